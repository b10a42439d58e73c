// Runs the program's start-up with the root document named on the command line.
// For the update tests: PROBE_UPDATE_KEY (hexadecimal X then Y) is the key staged update lists
// must be signed with, and PROBE_START_LOG names a file to which every start appends a line
// with its process id and its arguments (tab-separated).
#include "startup.h"

#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (const char *log = std::getenv("PROBE_START_LOG")) {
        if (FILE *file = std::fopen(log, "a")) {
            std::fprintf(file, "%ld", static_cast<long>(::getpid()));
            for (int i = 1; i < argc; ++i)
                std::fprintf(file, "\t%s", argv[i]);
            std::fprintf(file, "\n");
            std::fclose(file);
        }
    }
    const QUrl root = argc > 1 ? QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])) : mainDocument();
    return runProgram(argc, argv, root, QByteArray::fromHex(qgetenv("PROBE_UPDATE_KEY")));
}
