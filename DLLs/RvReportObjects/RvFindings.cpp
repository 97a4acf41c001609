#include "DLLs/RvReportObjects/RvFindings.h"

#include <QRegularExpression>
#include <QStringList>

namespace RvReportObjects {

namespace {

// Line breaks and tabs (a heading across lines, say) as single blanks.
QString oneLine(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\t]+"));
    QString line = text;
    line.replace(breaks, QStringLiteral(" "));
    return line;
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + oneLine(text) + QLatin1Char('"');
}

// The target with its anchor, and the CHM file it is looked for in where the finding names one.
QString target(const RvError& error)
{
    QString text = oneLine(ArgumentOf(error, "TargetFile"));
    const QString anchor = ArgumentOf(error, "Anchor");
    if (!anchor.isEmpty())
        text += QLatin1Char('#') + oneLine(anchor);
    if (text.isEmpty())
        text = QStringLiteral("(no target)");
    const QString project = ArgumentOf(error, "TargetProject");
    if (!project.isEmpty())
        text += QStringLiteral(" in ") + oneLine(project);
    return text;
}

} // namespace

QString ArgumentOf(const RvError& error, const char* name)
{
    const QLatin1String wanted(name);
    for (const auto& argument : error.Arguments()->NewEnum())
        if (argument->ArgName() == wanted)
            return argument->ArgValue();
    return QString();
}

QString FindingSummary(const RvError& error)
{
    const QString type = error.ErrType();
    if (type == QLatin1String("BrokenLink"))
        return QStringLiteral("Broken link ") + quoted(ArgumentOf(error, "LinkText")) +
               QStringLiteral(": ") + target(error) + QStringLiteral(" is not there");
    if (type == QLatin1String("BrokenEntry"))
        return QStringLiteral("Broken entry ") + quoted(ArgumentOf(error, "EntryName")) +
               QStringLiteral(": ") + target(error) + QStringLiteral(" is not there");
    if (type == QLatin1String("MissingFile"))
        return QStringLiteral("Missing file of ") + oneLine(ArgumentOf(error, "Element")) +
               QStringLiteral(": ") + target(error) + QStringLiteral(" is not there");
    if (type == QLatin1String("LinkMismatch"))
        return QStringLiteral("Link text ") + quoted(ArgumentOf(error, "LinkText")) +
               QStringLiteral(" differs from the heading ") +
               quoted(ArgumentOf(error, "TargetHeading")) + QStringLiteral(" of ") + target(error);
    if (type == QLatin1String("UnreferencedTopic"))
        return QStringLiteral("Unreferenced topic: nothing reaches ") +
               oneLine(ArgumentOf(error, "TargetFile"));
    // A type of its own: its name and arguments as they are.
    QStringList parts;
    for (const auto& argument : error.Arguments()->NewEnum())
        parts << argument->ArgName() + QLatin1Char('=') + oneLine(argument->ArgValue());
    return parts.isEmpty() ? type : type + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

QString FindingArguments(const RvError& error)
{
    QStringList lines;
    for (const auto& argument : error.Arguments()->NewEnum())
        lines << argument->ArgName() + QLatin1Char(':') +
                     (argument->ArgValue().isEmpty() ? QString()
                                                     : QLatin1Char(' ') + argument->ArgValue());
    return lines.join(QLatin1Char('\n'));
}

} // namespace RvReportObjects
