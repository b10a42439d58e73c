// The hand-over from one version of the program to the next, at start-up and before any window.
// A program that cannot show that it comes up never judges itself: the program that was working
// swaps the staged version in, starts the new program from its trial copy and watches it until it
// notes that its window is open. A new program that ends first, cannot be started, or has not
// come up within the bound is ended and swapped back out, and the watching program goes on as the
// previous version. A start after a cut at any step finishes the swap or undoes it as a whole.
#pragma once

#include <QByteArray>

namespace handover {

// How long a new program may take to open its window. A slow PC with a cold disk that scans every
// new file before it runs takes tens of seconds; the program on a usual PC takes about one.
inline constexpr int kTrialBoundMs = 120000;

struct Options {
    QByteArray updateKey;          // the key staged lists must be signed with; empty: the release key
    int trialBoundMs = kTrialBoundMs;
};

enum class Start {
    Run,      // this process goes on and shows the program
    RunTried, // the same, as the new program under trial: it notes when its window is open
    End,      // another process runs the program now: end with 0
};

// Decides what this start does with a swap under way or a staged version. Needs the application
// object with its names; uses no event loop.
Start takeOver(const Options &options);

// The tried program's window is open: the program that watches it makes the swap final.
void noteUp();

} // namespace handover
