#include "common/AtomicFile.h"

namespace skelder {

QString WriteFileWhole(const QString& path, const QByteArray& bytes)
{
    AtomicFile file;
    if (file.Open(path) && file.Write(bytes.constData(), bytes.size()) && file.Commit())
        return QString();
    // A failed write or commit has removed the temporary file; an unopened one made none.
    return file.ErrorString().isEmpty() ? QStringLiteral("Unknown error") : file.ErrorString();
}

} // namespace skelder
