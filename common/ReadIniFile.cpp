#include "common/ReadIniFile.h"

#include "common/Errors.h"
#include "common/ShowError.h"
#include "common/SkError.h"
#include "common/TextCodec.h"

#include <QFileInfo>
#include <QStringList>

namespace skelder {
namespace {

const QString kComponent = QStringLiteral("ReadIniFile");

} // namespace

QString ReadIniFile(const QString& path)
{
    LineReader reader;
    // A folder opens as a file here but reads as nothing, so it is refused up front.
    if (QFileInfo(path).isDir() || !reader.Open(path)) {
        const QString why = reader.ErrorString().isEmpty() ? QStringLiteral("Path not found")
                                                           : reader.ErrorString();
        ShowError(QStringLiteral("Unable to parse inifile"), vbExclamation,
                  QStringLiteral("Error"));
        throw skelder::errors::FileNotFound(kComponent, why);
    }
    QString result;
    while (const auto line = reader.ReadLine())
        result += QLatin1Char(' ') + TrimBlanks(*line);
    if (reader.HasError()) {
        const QString why = reader.ErrorString();
        ShowError(QStringLiteral("Unable to parse inifile"), vbExclamation,
                  QStringLiteral("Error"));
        throw skelder::errors::DeviceIOError(kComponent, why);
    }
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
