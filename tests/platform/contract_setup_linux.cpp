#include "contract.h"

#include <QCoreApplication>
#include <QFileInfo>

int runWithPlatform(int argc, char **argv, int (*checks)())
{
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
