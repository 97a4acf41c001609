/*
 * Turns findings into the text the CI files carry. FindingOf copies a finding of the report model
 * into the same plain form the unlisted ones have, so ForEachFinding can hand both to one visitor,
 * the listed ones first. Lookups give an empty text for an absent argument, and the summary builds
 * on them: a catalogue row supplies the sentence and the finding's arguments fill its places.
 * CarriedFindings has to equal the number of calls ForEachFinding makes, since the JUnit counts
 * come from the one and the test cases from the other.
 */
#include "DLLs/RvReportObjects/RvFindings.h"

#include <QRegularExpression>
#include <QStringList>

namespace RvReportObjects {

namespace {

QString argumentOf(const RvFinding& finding, QLatin1String name)
{
    // The first argument of that name wins. An absent argument and one with an empty value look
    // the same to callers that test isEmpty.
    for (const auto& [argument, value] : finding.arguments)
        if (argument == name)
            return value;
    return QString();
}

// Line breaks and tabs (a heading across lines, say) as single blanks.
QString oneLine(const QString& text)
{
    // A run of breaks becomes one blank, so "A\r\n\tB" reads "A B"; ordinary blanks beside the
    // break are kept.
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
QString target(const RvFinding& error)
{
    QString text = oneLine(ArgumentOf(error, "TargetFile"));
    const QString anchor = ArgumentOf(error, "Anchor");
    if (!anchor.isEmpty())
        text += QLatin1Char('#') + oneLine(anchor);
    // With neither file nor anchor a placeholder stands in, and a project still follows it: "(no
    // target) in b.chm". With all three the text is "a.htm#top in b.chm".
    if (text.isEmpty())
        text = QStringLiteral("(no target)");
    const QString project = ArgumentOf(error, "TargetProject");
    if (!project.isEmpty())
        text += QStringLiteral(" in ") + oneLine(project);
    return text;
}

} // namespace

RvFinding FindingOf(const RvError& error)
{
    RvFinding finding{error.ErrType(), {}};
    for (const auto& argument : error.Arguments()->NewEnum())
        finding.arguments.emplace_back(argument->ArgName(), argument->ArgValue());
    return finding;
}

QString ArgumentOf(const RvFinding& finding, const char* name)
{
    return argumentOf(finding, QLatin1String(name));
}

QString ArgumentOf(const RvError& error, const char* name)
{
    return ArgumentOf(error, QLatin1String(name));
}

QString ArgumentOf(const RvError& error, QLatin1String name)
{
    for (const auto& argument : error.Arguments()->NewEnum())
        if (argument->ArgName() == name)
            return argument->ArgValue();
    return QString();
}

int LineOf(const RvFinding& finding)
{
    bool numeric = false;
    // A text that is no whole number leaves numeric false: "12" gives 12, while "", "12a" and "-3"
    // give 0.
    const int line = ArgumentOf(finding, RvLineArgument).toInt(&numeric);
    return numeric && line > 0 ? line : 0;
}

QString FindingSummary(const RvFinding& error)
{
    if (const RvFindingRow* row = RowNamed(error.type))
        return FilledIn(row->summary, [&error](QLatin1String name, bool inQuotes) {
            // "target" is put together from up to three arguments instead of being looked up, and
            // gets no quotes whatever inQuotes says.
            if (name == QLatin1String("target"))
                return target(error);
            const QString value = argumentOf(error, name);
            return inQuotes ? quoted(value) : oneLine(value);
        });
    // A type of its own: its name and arguments as they are.
    QStringList parts;
    for (const auto& [name, value] : error.arguments)
        parts << name + QLatin1Char('=') + oneLine(value);
    const QString& type = error.type;
    return parts.isEmpty() ? type : type + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

QString FindingArguments(const RvFinding& finding)
{
    QStringList lines;
    // Values keep their line breaks here, unlike in the summary. An empty value gives "Name:"
    // without a trailing blank.
    for (const auto& [name, value] : finding.arguments)
        lines << name + QLatin1Char(':') + (value.isEmpty() ? QString() : QLatin1Char(' ') + value);
    return lines.join(QLatin1Char('\n'));
}

int CarriedFindings(const RvReportFindings& report, const RvHTMFile& file)
{
    return file.Errors()->Count() + (report.unlisted ? report.unlisted->KeptOf(file) : 0);
}

void ForEachFinding(const RvReportFindings& report, const RvHTMFile& file,
                    const std::function<void(const RvFinding&)>& visit)
{
    for (const auto& error : file.Errors()->NewEnum())
        visit(FindingOf(*error));
    if (report.unlisted)
        report.unlisted->ForEach(file, visit);
}

QString NotCarriedRemark(int notCarried, const RvUnlistedFindings& unlisted)
{
    return QString::number(notCarried) +
           QStringLiteral(" more findings not given here (of those the report does not list, the "
                          "first ") +
           QString::number(unlisted.Bound()) + QStringLiteral(" are)");
}

QString InternalEntryShown(const QString& spelledName)
{
    if (spelledName == QLatin1String(RvSystemHeaderEntry))
        return QString::fromLatin1(RvSystemHeaderShown);
    if (spelledName == QLatin1String(RvContextMapEntry))
        return QString::fromLatin1(RvContextMapShown);
    return QString();
}

QString ShownName(const RvHTMFile& file)
{
    const QString name = file.SpelledName();
    const QString internal = InternalEntryShown(name);
    return internal.isEmpty() ? name : internal;
}

} // namespace RvReportObjects
