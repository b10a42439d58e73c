// The record of a swap that is not final yet (zanvo-update.swap beside the installed list). It is
// written before the first file moves and names every move, so that a start after a cut at any
// step can finish the swap or undo it as a whole. The program file itself is not replaced until
// the new program has shown it comes up: its new copy waits beside it under the trial name, and
// the program known to work starts it from there and watches it (handover.h).
#pragma once

#include "updatelist.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace swapjournal {

// One file the swap puts in place: its path below the program's folder, and whether a previous
// copy of it is kept (path + ".old"); a file that is new in the update has none.
struct Moved {
    QString path;
    bool hadPrevious = false;
};

// Where a swap stands.
enum class Phase {
    Swapping, // files are being moved in; the program at its path is the previous one
    Trial,    // every other file is in; the new program waits at the trial path to be tried
    Placing,  // the new program came up: it is being put at the program's path
    Undoing,  // the swap is being taken back
};

struct Swap {
    QList<Moved> moves;      // every file but the program, in the list's order
    QString program;         // the program file below the folder when the update replaces it, else empty
    QByteArray previousList; // the installed list before the swap
    QByteArray newList;      // the staged list, installed by the swap
    QString version;         // the version being swapped in
    Phase phase = Phase::Swapping;
    QByteArray token;        // names the trial under way: the tried program gets it and notes it when up
};

// The path of the new program's copy while it is tried.
QString trialPath(const QString &programDir);

// Writes the record of a swap about to start (its phase Swapping); the previous copies its moves
// will make and a trial copy left by an earlier swap go first, so that every ".old" file a later
// undo finds was made by this swap, and the previous list is kept as "zanvo-update.json.old" until
// the swap is final or undone.
bool begin(const QString &programDir, const Swap &swap);
// The record of a swap under way; nothing when there is none, or it is damaged or of the earlier
// form (below).
std::optional<Swap> read(const QString &programDir);
// Moves what is left to move (a file whose staged copy is gone was moved already), puts the new
// program's copy at the trial path, installs the new list and enters the Trial phase with the
// no token yet. False when a file could not be moved; the swap must then be undone.
bool finish(const QString &programDir, Swap &swap);
// Enters the Trial phase with the token of a new trial (also when one that was cut is tried anew).
bool retry(const QString &programDir, Swap &swap, const QByteArray &token);
// The new program came up: it replaces the program (the previous copy kept as ".old") and the
// swap is final. False when it could not be put in place; the swap must then be undone.
bool place(const QString &programDir, Swap &swap);
// Takes the swap back from wherever it stands: the previous files and list are back, the new
// files, the trial copy, the staged files and the record are gone; a version whose program failed
// its trial is noted as taken back (takenBack). Failures of single steps are ignored.
void undo(const QString &programDir, Swap &swap, bool takeBack);
// Takes back a swap whose record cannot be read, from what the folder shows: the previous copy of
// each file either list (signed by the key) names goes back, a file the new list added goes, and so
// do the trial copy and the staged files; the previous list is installed again, so that the version
// comes again. Not noted as taken back: it may never have been tried.
void undoUnread(const QString &programDir, const QByteArray &publicKey);

// The tried program notes that its first frame is shown, then that it is up (it kept running
// through its probation, or ended cleanly after that frame); the watching program reads both.
// Only a note of the given token counts: a note left by another trial is not this one's.
bool noteShown(const QString &programDir, const QByteArray &token);
bool noteUp(const QString &programDir, const QByteArray &token);
bool upNoted(const QString &programDir, const QByteArray &token);
// Shown, or up already.
bool shownNoted(const QString &programDir, const QByteArray &token);

// Notes a version taken back on this PC, unless a newer one is noted already.
void noteTakenBack(const QString &programDir, const QString &version);

// The newest version taken back on this PC ("zanvo-update.taken-back"), or empty: a list is not
// staged again until it names a newer one.
QString takenBack(const QString &programDir);

// Whether a record of any form stands beside the list.
bool pending(const QString &programDir);
// The record goes, whatever it holds.
void drop(const QString &programDir);
// Removes what a write cut short left of the updater's own files (their save-and-replace
// temporaries), and the tried program's note when no swap is under way.
void sweep(const QString &programDir);

// The earlier form of the record, written by programs that started the new program themselves and
// left the judging to it: the moves made and the previous list, and how often the new program
// started. Followed as it was: the first start of the new program is noted, a second one undoes it.
bool isEarlierForm(const QString &programDir);
// False when a start was noted already (or the record is unreadable).
bool noteStart(const QString &programDir);
// Undoes a record of the earlier form; false when it cannot be read (nothing is touched then).
bool rollBack(const QString &programDir);

// Called with the name of each file step just before it is made (tests cut a swap there).
void setStepHook(std::function<void(const QString &step)> hook);

} // namespace swapjournal
