/*
 * Runs the checks inside a Qt application and lets the test find and start its own program, the
 * start taking its path from the same lookup that the checks use.
 */
#include "contract.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

int runWithPlatform(int argc, char **argv, int (*checks)())
{
    // Lives on this frame, so it outlasts the checks run below.
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
    return checks();
}

// The inhibition lives in the desktop's screen-saver service, if there is one.
int heldKeepAwake()
{
    return -1;
}

std::string ownProgramPath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toStdString();
}

std::int64_t startOwnProgram(const char *argument)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(QString::fromStdString(ownProgramPath()), {QString::fromLatin1(argument)}, QString(),
                                 &pid))
        return 0;
    return pid;
}
