/*
 * Saves a byte array through a short-lived AtomicFile.
 */
#include "common/AtomicFile.h"

namespace skelder {

Expected<void> WriteFileWhole(const QString& path, const QByteArray& bytes)
{
    AtomicFile file;
    // Stops at the first failing step, so NotWritten reports that step's reason.
    if (file.Open(path) && file.Write(bytes.constData(), bytes.size()) && file.Commit())
        return {};
    return file.NotWritten(path);
}

} // namespace skelder
