#include "common/ReadIniFile.h"

#include "common/Errors.h"
#include "common/ShowError.h"
#include "common/SkError.h"
#include "common/TextCodec.h"

namespace skelder {
namespace {

const QString kComponent = QStringLiteral("ReadIniFile");

} // namespace

IniLines ReadIniLines(const QString& path)
{
    const FileBytes read = ReadWholeFile(path);
    if (!read)
        return Unexpected(read.error());
    const QString text = DecodeAuto(*read);
    if (text.isEmpty())
        return QStringList();
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast(); // a last line end has no empty line after it
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

QString ReadIniFile(const QString& path)
{
    const IniLines read = ReadIniLines(path);
    if (!read) {
        ShowError(QStringLiteral("Unable to parse inifile"), vbExclamation,
                  QStringLiteral("Error"));
        // The file and the system's reason: "File not found: a.ini: Permission denied".
        const QString why = path + QStringLiteral(": ") + read.error().message;
        throw read.error().opened ? skelder::errors::DeviceIOError(kComponent, why)
                                  : skelder::errors::FileNotFound(kComponent, why);
    }
    QString result;
    for (const QString& line : *read)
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
