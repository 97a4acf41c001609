#include "common/ReadIniFile.h"

#include "common/Errors.h"
#include "common/ShowError.h"
#include "common/SkError.h"
#include "common/TextCodec.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skelder {
namespace {

const QString kComponent = QStringLiteral("ReadIniFile");

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

IniReadFailure ReadIniLines(const QString& path, QStringList& lines, QString& why)
{
    lines.clear();
    why.clear();
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer. The
    // descriptor's own type decides, so a file swapped after a look at its name changes nothing.
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = systemReason(errno);
        return IniReadFailure::Open;
    }
    struct stat info
    {
    };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? systemReason(EISDIR) : QStringLiteral("Not a regular file");
        close(fd);
        return IniReadFailure::Open;
    }
    QByteArray bytes;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = read(fd, chunk.data(), static_cast<std::size_t>(chunk.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            why = systemReason(errno);
            close(fd);
            return IniReadFailure::Read;
        }
        if (got == 0)
            break;
        bytes.append(chunk.constData(), static_cast<qsizetype>(got));
    }
    close(fd);
    const QString text = DecodeAuto(bytes);
    if (text.isEmpty())
        return IniReadFailure::None;
    lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast(); // a last line end has no empty line after it
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return IniReadFailure::None;
}

QString ReadIniFile(const QString& path)
{
    QStringList lines;
    QString why;
    const IniReadFailure failure = ReadIniLines(path, lines, why);
    if (failure != IniReadFailure::None) {
        ShowError(QStringLiteral("Unable to parse inifile"), vbExclamation,
                  QStringLiteral("Error"));
        throw failure == IniReadFailure::Open ? skelder::errors::FileNotFound(kComponent, why)
                                              : skelder::errors::DeviceIOError(kComponent, why);
    }
    QString result;
    for (const QString& line : lines)
        result += QLatin1Char(' ') + TrimBlanks(line);
    return result;
}

QString JoinArguments(int argc, const char* const* argv)
{
    QStringList words;
    for (int i = 1; i < argc; ++i) {
        QString word = QString::fromLocal8Bit(argv[i]);
        // The parser drops every double quote and has no escape, so quotes that pair up can go
        // before the word is quoted as a whole; an unmatched one stays and fails the parse.
        if (word.count(QLatin1Char('"')) % 2 == 0)
            word.remove(QLatin1Char('"'));
        if (word.contains(QLatin1Char(' ')))
            word = QLatin1Char('"') + word + QLatin1Char('"');
        words << word;
    }
    return words.join(QLatin1Char(' '));
}

} // namespace skelder
