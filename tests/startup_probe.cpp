// Runs the program's start-up with the root document named on the command line.
#include "startup.h"

#include <QUrl>

int main(int argc, char **argv)
{
    const QUrl root = argc > 1 ? QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])) : mainDocument();
    return runProgram(argc, argv, root);
}
