// A child's working folder, inherited file and end with its parent, on Linux.

#include "common/ChildProcess.h"
#include "common/Folder.h"

#include <QProcess>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace skelder {

void PrepareChildProcess(QProcess& process, const ChildSetup& setup)
{
    const pid_t parent = getpid();
    const int workingFd = setup.workingFolder ? setup.workingFolder->Descriptor().Get() : -1;
    const int passedFd = setup.passedFile ? setup.passedFile->Get() : -1;
    // In the child, between fork and exec: only calls that are safe there.
    process.setChildProcessModifier([workingFd, passedFd, parent]() {
        // Ends when its parent does, however the parent ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        if (workingFd >= 0 && fchdir(workingFd) != 0) {
            static const char message[] = "cannot enter its working folder\n";
            (void)!write(STDERR_FILENO, message, sizeof message - 1);
            _exit(1);
        }
        if (passedFd >= 0)
            fcntl(passedFd, F_SETFD, 0);
    });
}

QString InheritedFileArgument(const FileDescriptor& file)
{
    return QStringLiteral("/dev/fd/") + QString::number(file.Get());
}

} // namespace skelder
