#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Keeps the program up to date while it runs: reads the installed update list, fetches the
// server's signed list soon after start and every four hours, downloads the files of a newer
// version into the staging folder and marks it ready; the next start swaps it in (applyStaged).
class Updater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString pendingVersion READ pendingVersion NOTIFY changed)
    QML_ELEMENT
    QML_SINGLETON

public:
    // One file of an update list: its path below the program's folder ("/" as separator),
    // the lowercase hexadecimal SHA-256 of its contents and its length in bytes.
    struct File {
        QString path;
        QByteArray sha256;
        qint64 size = -1;
    };

    // Works on the program's own folder and trusts lists signed by the release key.
    explicit Updater(QObject *parent = nullptr);
    // Works on the given program folder and trusts lists signed by the given P-256 public
    // key (64 bytes, X then Y).
    Updater(const QString &programDir, const QByteArray &publicKey, QObject *parent = nullptr);

    // Swaps a staged, complete and verified newer version into the program's folder, up to its
    // trial: every file is in place but the program file (named below the folder), whose new copy
    // waits at the trial path, and the swap's record says so (swapjournal.h). True when a swap
    // waits for its trial; false when nothing was staged, the stage was refused, a file could not
    // be moved (all is undone), or no file needed moving (the list alone changed). Runs before
    // any window.
    static bool applyStaged();
    static bool applyStaged(const QString &programDir, const QByteArray &publicKey, const QString &program = {});

    // The release public key: X then Y of a P-256 point, 64 bytes.
    static QByteArray releaseKey();
    // The key that an updater made by the default constructor trusts: the release key unless
    // start-up was given another one (empty: the release key again).
    static void setListKey(const QByteArray &publicKey);

    QString version() const { return m_version; }
    QString status() const { return m_status; }
    QString pendingVersion() const { return m_pendingVersion; }

    // Assigns both and emits changed() once when either differs.
    void setStatus(const QString &status, const QString &pendingVersion);
    // Starts one check unless a check or download is under way.
    void check();
    // Handles the list the server returned from url.
    void onList(const QByteArray &bytes, const QUrl &url);
    // Fetches the first queued file, or marks the stage ready when none is left.
    void downloadNext();

signals:
    void changed();

private:
    QString m_programDir;
    QByteArray m_publicKey;
    QNetworkAccessManager m_network;
    QTimer m_checkTimer { this };
    QUrl m_listUrl;
    QUrl m_filesUrl;
    QString m_version;
    QString m_status;
    QString m_pendingVersion;
    QList<File> m_queue;
};
