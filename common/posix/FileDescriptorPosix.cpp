// Letting go of an open file descriptor.

#include "common/FileDescriptor.h"

#include <unistd.h>

namespace skelder {

void CloseFileDescriptor(int fd) noexcept
{
    ::close(fd);
}

} // namespace skelder
