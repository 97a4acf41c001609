#pragma once

// A device that writes into an AtomicFile through a buffer, for the CI files, which are written
// as they are made: a large run's would otherwise be held whole, or written a few bytes a call.

#include "common/AtomicFile.h"

#include <QByteArray>
#include <QIODevice>

namespace RvReportObjects {

class RvFileDevice : public QIODevice
{
public:
    explicit RvFileDevice(skelder::AtomicFile& file) : m_file(file) { open(QIODevice::WriteOnly); }

    /** Writes what the buffer holds; false when the file failed. */
    bool Flush()
    {
        const bool written =
            m_buffer.isEmpty() || m_file.Write(m_buffer.constData(), m_buffer.size());
        m_buffer.clear();
        return written && !m_file.Failed();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_buffer.append(data, size);
        if (m_buffer.size() >= kBuffer && !Flush())
            return -1;
        return size;
    }

private:
    static constexpr qsizetype kBuffer = 1 << 16;
    skelder::AtomicFile& m_file;
    QByteArray m_buffer;
};

} // namespace RvReportObjects
