// The record of a swap that is not final yet. A swap moves the new files in and keeps every
// previous copy (path + ".old") and the previous update list; the record names what moved, so
// that the swap can be undone until the new program has started and said so.
#pragma once

#include "updatelist.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace swapjournal {

// One file the swap moved in: its path below the program's folder, and whether a previous copy
// of it was kept (path + ".old"); a file that is new in the update had none.
struct Moved {
    QString path;
    bool hadPrevious = false;
};

// Puts the moves back, newest first: each moved-in file is deleted and its previous copy, if it
// had one, renamed back. Failures are ignored.
void undoMoves(const QString &programDir, const QList<Moved> &moved);

// Records a swap: the moves made, in order, and the update list the program had before it.
bool write(const QString &programDir, const QList<Moved> &moved, const QByteArray &previousList);
// Whether a swap waits for its program to say it started.
bool pending(const QString &programDir);
// Notes that the swapped-in program is starting. False when a start was noted already: the new
// program started once before and never said it was up, so it cannot be relied on.
bool noteStart(const QString &programDir);
// The record goes: the new program is up and the swap is final (its previous copies may go), or
// the swap was undone.
void drop(const QString &programDir);
// Undoes a pending swap: the previous files and the previous list are back, the record gone.
// False when there was no readable record (nothing is touched then).
bool rollBack(const QString &programDir);

} // namespace swapjournal
