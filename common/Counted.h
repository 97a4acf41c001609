#pragma once

#include <QLocale>
#include <QString>

namespace skelder {

/** The word that goes with a count: the singular for one ("was", "were"). */
inline QLatin1String Plural(qint64 count, const char* one, const char* many)
{
    return QLatin1String(count == 1 ? one : many);
}

/** A number as the summaries and remarks write it: "20,200", whatever the system's locale. */
inline QString Figure(qint64 count)
{
    QLocale english = QLocale::c();
    english.setNumberOptions(QLocale::DefaultNumberOptions);
    return english.toString(count);
}

/** A count with its noun, singular for one: "1 topic file", "20,200 topic files". */
inline QString Counted(qint64 count, const char* one, const char* many)
{
    return Figure(count) + QLatin1Char(' ') + Plural(count, one, many);
}

} // namespace skelder
