// Runs the program's start-up with the root document named on the command line.
// For the update tests: PROBE_UPDATE_KEY (hexadecimal X then Y) is the key staged update lists
// must be signed with, PROBE_TRIAL_MS the bound of a new program's trial, PROBE_START_LOG names a
// file to which every start appends a line with its process id and its arguments (tab-separated),
// and PROBE_CUT_AT names a file step of a swap at which the process ends at once, as in a power
// cut (exit code 99).
#include "startup.h"
#include "swapjournal.h"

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
    if (const QByteArray cut = qgetenv("PROBE_CUT_AT"); !cut.isEmpty()) {
        // Only the process started by the test is cut; the programs it starts run whole.
        qunsetenv("PROBE_CUT_AT");
        swapjournal::setStepHook([cut](const QString &step) {
            if (step.toUtf8() == cut)
                ::_exit(99);
        });
    }
    handover::Options update;
    update.updateKey = QByteArray::fromHex(qgetenv("PROBE_UPDATE_KEY"));
    if (const int bound = qEnvironmentVariableIntValue("PROBE_TRIAL_MS"); bound > 0)
        update.trialBoundMs = bound;
    const QUrl root = argc > 1 ? QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])) : mainDocument();
    return runProgram(argc, argv, root, update);
}
