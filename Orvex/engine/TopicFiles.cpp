#include "Orvex/engine/TopicFiles.h"

#include "common/Threads.h"

#include <QStringView>

#include <algorithm>

namespace orvex {

bool IsTopicFile(const QString& fileName)
{
    // The extension is the piece after the first dot; a name without a dot is counted and
    // skipped like any other file that is not a topic.
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const qsizetype next = fileName.indexOf(QLatin1Char('.'), dot + 1);
    const QStringView extension =
        QStringView(fileName).mid(dot + 1, next < 0 ? fileName.size() - dot - 1 : next - dot - 1);
    return extension.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0;
}

bool IsHtmlFileName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(name).mid(dot + 1);
    return extension.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0 ||
           extension.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0;
}

unsigned ReaderWorkers()
{
    // The analysis itself waits for the reads most of the time: a worker per core, even on two.
    // Past four, topics at the bound of their references, read at once, hold too much memory.
    return std::clamp(skelder::UsableCores(), 1U, 4U);
}

} // namespace orvex
