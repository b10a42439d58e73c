// The hand-over from one version of the program to the next, at start-up and before any window.
// A program that cannot show that it comes up never judges itself: the program that was working
// swaps the staged version in, starts the new program from its trial copy and watches it until it
// notes that it is up: its first frame was shown and it kept running through its probation (or
// ended cleanly, with 0, after that frame). A new program that ends otherwise first, cannot be
// started, or has not come up within the bound is ended and swapped back out, and the watching
// program goes on as the previous version. A start after a cut at any step finishes the swap or
// undoes it as a whole and leaves the program running. One start at a time runs a hand-over: it
// holds a lock beside the program for all of it (a lock its process holds while it lives, so a cut
// never leaves it held), and a start that finds the lock held (another user's hand-over in the same
// program folder, or this user's being undone) waits for it with the note on, then starts the
// program that came out of it. The program's one-at-a-time guard (instanceguard.h) goes to the
// tried program while it is tried: a start that finds that one running shows it and starts no other.
#pragma once

#include <QByteArray>
#include <functional>

namespace handover {

// How long a new program may take to open its window. A slow PC with a cold disk that scans every
// new file before it runs takes tens of seconds; the program on a usual PC takes about one.
inline constexpr int kTrialBoundMs = 120000;
// How long a new program must keep running after its first frame before it counts as up: long
// enough for what it does in its first seconds (the sign-in screen, the saved session, the first
// requests to the server), short enough that the previous version stays in charge only briefly.
// Counted anew at each start until one start has run through it.
inline constexpr int kProbationMs = 10000;

struct Options {
    QByteArray updateKey;          // the key staged lists must be signed with; empty: the release key
    int trialBoundMs = kTrialBoundMs;
    int probationMs = kProbationMs;
    std::function<void()> firstFrame; // also called once the window's first frame is shown
    // Shows (true) or takes away (false) what tells the user that an update is being installed,
    // while a new program is tried; the hand-over runs the event loop meanwhile.
    std::function<void(bool)> note;
    // Lets the program's one-at-a-time guard go (false) just before the new program is started,
    // which takes it; takes it back (true) when this process runs on.
    std::function<void(bool)> guard;
};

enum class Start {
    Run,      // this process goes on and shows the program
    RunTried, // the same, as the new program under trial: it notes its first frame and when it is up
    End,      // another process runs the program now (or was started to): end with 0
};

// Whether this process was started as the new program under trial (it waits for the guard, which
// its watcher lets go as it starts it).
bool startedForTrial();

// Decides what this start does with a swap under way or a staged version. Needs the application
// object with its names; uses no event loop.
Start takeOver(const Options &options);

// The window's first frame is shown: a tried program notes it and is up once the probation is
// over while it runs. Needs the event loop.
void firstFrameShown(const Options &options);
// The event loop ended with the code: a tried program that showed its first frame and ends with 0
// ended by its own choice and is up.
void eventLoopEnded(int code);

} // namespace handover
