#include "startup.h"

#if defined(Q_OS_WIN) && defined(QT_NEEDS_QMAIN)
// On Windows Qt's entry point (WinMain) turns the command line into argc and argv and calls
// qMain in a MinGW build, main in any other.
int qMain(int argc, char **argv)
#else
int main(int argc, char **argv)
#endif
{
    return runProgram(argc, argv, mainDocument());
}
