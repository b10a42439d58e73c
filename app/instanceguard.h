// One program per user of the PC: the process holding the guard is the program; a start that
// finds it held asks that program to bring its windows to the front and ends. The guard is a lock
// the system lets go with its process, however that ends, so a start is never blocked by what an
// earlier one left.
#pragma once

#include <QLocalServer>
#include <QString>

#include <functional>

class InstanceGuard
{
public:
    // Guards the given data folder (the user's: one program per folder).
    explicit InstanceGuard(const QString &dataDir);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard &) = delete;
    InstanceGuard &operator=(const InstanceGuard &) = delete;

    enum class Take {
        Taken,         // this process holds the guard
        HeldElsewhere, // another process holds it
        Unavailable,   // its file cannot be made or opened (unavailable() says why): nobody can hold it
    };
    // Takes the guard, waiting up to waitMs while another process holds it.
    Take take(int waitMs = 0);
    void release();
    bool held() const { return m_lock >= 0; }
    // Why the guard could not be had, after take() gave Unavailable.
    QString unavailable() const { return m_unavailable; }

    // While held: `show` runs whenever another start asks for the program's window.
    void listen(std::function<void()> show);
    // Asks the process holding the guard to show its window, waiting up to waitMs for it to
    // listen (it may still be starting); true once it said it did.
    bool askHolderToShow(int waitMs) const;

private:
    QString m_lockPath;
    QString m_serverName;
    qint64 m_lock = -1;
    QString m_unavailable;
    QLocalServer m_server;
};
