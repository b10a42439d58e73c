#include "contract.h"

#include <QCoreApplication>

int runWithPlatform(int argc, char **argv, int (*checks)())
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
    return checks();
}
