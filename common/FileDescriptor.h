#pragma once

#include "common/SkelderCommonExport.h"

#include <utility>

namespace skelder {

/** Closes an open file descriptor; what closing it says is of no use to anyone here. */
SKCOMMON_EXPORT void CloseFileDescriptor(int fd) noexcept;

/** An open file descriptor, owned: closed when let go. -1 holds none. */
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    ~FileDescriptor() { Reset(); }

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    /** Gives the descriptor up without closing it. */
    int Release() { return std::exchange(m_fd, -1); }
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            CloseFileDescriptor(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

} // namespace skelder
