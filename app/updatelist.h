// The update list: a signed manifest naming the application, its newest version and every
// file of that version. Read by the update check and by the swap at start-up; keeps no state.
#pragma once

#include "updater.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace updatelist {

// File name of the installed list in the program's folder and of the staged list.
inline constexpr char kList[] = "zanvo-update.json";
// File name of the record of a swap not yet final (swapjournal.h), beside the installed list.
inline constexpr char kSwapJournal[] = "zanvo-update.swap";
// The new program's copy while it is tried, beside the program so that it finds what the program
// finds (swapjournal.h).
inline constexpr char kTrialProgram[] = "zanvo-update.trial";
// What the tried program writes once its window is open: the token of its trial.
inline constexpr char kUpNote[] = "zanvo-update.up";
// The newest version taken back on this PC, not staged again until a list names a newer one.
inline constexpr char kTakenBack[] = "zanvo-update.taken-back";
// Held by the start that runs a hand-over from one version to the next (handover.h).
inline constexpr char kHandOverLock[] = "zanvo-update.lock";
// The only application a list may name.
inline constexpr char kApp[] = "zanvo-desktop";
// The most bytes an update list may take, from the server or on disk. A list of a few thousand
// files takes well under 1 MiB; anything longer is refused unread.
inline constexpr qint64 kMaxListSize = 4 * 1024 * 1024;

struct List {
    QString version;
    QList<Updater::File> files; // in the manifest's order, never empty
    // The list as the program keeps it: its "manifest" and "signature" alone, whatever else the
    // document carried.
    QByteArray document;
};

// Verifies and reads a list: strict base64, an ECDSA P-256 signature over the manifest bytes
// by publicKey (X then Y, 64 bytes), the application, the version and every file entry.
// Nothing when any of it fails; a refused list is logged with one warning.
std::optional<List> parseList(const QByteArray &bytes, const QByteArray &publicKey);
// The file read whole and parsed; nothing (and no log line) when it cannot be read or is longer
// than kMaxListSize.
std::optional<List> readList(const QString &path, const QByteArray &publicKey);

// -1, 0 or 1 as a is below, equal to or above b ("1.2" equals "1.2.0", "1.10" is above "1.9").
int compareVersions(const QString &a, const QString &b);

// Whether a list may name the path: relative, inside the program's folder, one name for one file
// on every system, and none of the updater's own files.
bool pathAllowed(const QString &path);

// The lowercase hexadecimal SHA-256 of the whole file; empty when it cannot be read.
QByteArray fileSha(const QString &path);
// Creates the file's folder and writes the bytes by save-and-replace; on failure the previous
// file stays as it was.
bool writeFile(const QString &path, const QByteArray &bytes);
// The staging folder of a program folder.
QString stageDir(const QString &programDir);

} // namespace updatelist
