// The title check: a link's text against the first heading of its target, without the
// decoration the VORN object-name file gives each kind of object.

#include "Orvex/LinkAnalysis.h"

#include "Orvex/described/DescribedScanner.h"
#include "Orvex/engine/DecompileFolderName.h"

#include "common/Errors.h"
#include "common/ReadIniFile.h"
#include "common/TextCodec.h"

#include <QDir>
#include <QFileInfo>

namespace orvex {

namespace {

struct Section
{
    const char* header;
    const char* placeholder;
    int objectType;
};

constexpr Section kSections[] = {
    {"[TABLE]", "<table>", 1},
    {"[TABLE FIELD]", "<field>", 2},
    {"[FORM]", "<form>", 3},
    {"[REPORT]", "<report>", 5},
    {"[REPORT FIELD]", "<field>", 6},
    {"[BATCH JOB]", "<batch job>", 7},
    {"[BATCH JOB FIELD]", "<field>", 8},
};

} // namespace

bool LinkAnalysis::LoadVornFile()
{
    // Read whole and only when it is a regular file: a named pipe would wait for a writer.
    const skelder::IniLines read = skelder::ReadIniLines(VORNFilePath);
    if (!read)
        return false;
    const QStringList& lines = *read;
    qsizetype next = 0;
    const auto readLine = [&]() -> std::optional<QString> {
        if (next >= lines.size())
            return std::nullopt;
        return lines.at(next++);
    };
    std::optional<QString> line = readLine();
    while (line) {
        const Section* section = nullptr;
        const QString upper = line->toUpper();
        for (const Section& candidate : kSections)
            if (upper == QLatin1String(candidate.header))
                section = &candidate;
        if (!section) {
            line = readLine();
            continue;
        }
        // The section's heading line: the first that starts with "heading". A section that
        // reaches the next header without one keeps its template; that header is read next.
        line = readLine();
        while (line && !line->startsWith(QLatin1String("heading"), Qt::CaseInsensitive) &&
               !line->startsWith(QLatin1Char('[')))
            line = readLine();
        if (!line)
            return false; // the file ends inside the section
        if (line->startsWith(QLatin1Char('[')))
            continue;
        const QStringList pieces = line->split(QLatin1Char('='));
        const QString value = skelder::TrimBlanks(pieces.mid(1).join(QString()));
        if (value.size() < 2)
            return false;
        const QString text = value.mid(1, value.size() - 2);
        if (text.isEmpty())
            return false;
        HeadingTemplate& row = HeadingTemplates[static_cast<std::size_t>(section->objectType)];
        const QString placeholder = QLatin1String(section->placeholder);
        const qsizetype at = text.indexOf(placeholder);
        if (at < 0) {
            row.suffix = text;
        } else {
            row.prefix = text.left(at);
            row.suffix = text.mid(at + placeholder.size()).section(placeholder, 0, 0);
        }
        line = readLine();
    }
    return true;
}

int LinkAnalysis::ObjectTypeOfFile(const QString& fileName)
{
    const QString base = skelder::TrimBlanks(fileName).section(QLatin1Char('.'), 0, 0);
    if (base.isEmpty())
        return 0;
    const bool field = base.count(QLatin1Char('_')) >= 2;
    switch (base.at(0).unicode()) {
    case 'T':
        return field ? 2 : 1;
    case 'F':
        return field ? 4 : 3;
    case 'R':
        return field ? 6 : 5;
    case 'B':
        return field ? 8 : 7;
    default:
        return 9;
    }
}

QString LinkAnalysis::StripHeadingTemplate(const QString& heading, int objectType) const
{
    if (objectType < 1 || objectType > 8 || objectType == 4)
        return heading;
    const HeadingTemplate& row = HeadingTemplates[static_cast<std::size_t>(objectType)];
    if (heading.size() < row.prefix.size() + row.suffix.size())
        return heading;
    return heading.mid(row.prefix.size(), heading.size() - row.prefix.size() - row.suffix.size());
}

QString LinkAnalysis::NormalizeSpaces(const QString& text)
{
    return orvex::NormalizeSpaces(text);
}

void LinkAnalysis::CheckLinkTitle(const clsHREF& link, const QString& targetPath,
                                  RvReportObjects::RvHTMFile& entry)
{
    CheckLinkTitle(link, ComparedLinkText(link.LinkName), targetPath, entry);
}

void LinkAnalysis::CheckLinkTitle(const clsHREF& link, const QString& comparedText,
                                  const QString& targetPath, RvReportObjects::RvHTMFile& entry)
{
    TopicFacts& facts = factsOf(targetPath);
    if (!facts.readable)
        throw skelder::errors::FileNotFound(kComponent,
                                            targetPath + QStringLiteral(": ") + facts.error);
    if (!facts.heading)
        throw ScanPastEnd(); // a heading without its closing tag
    const QString targetName = targetPath.mid(targetPath.lastIndexOf(QLatin1Char('/')) + 1);
    // The heading without its template, worked out once per target and run.
    if (!facts.comparedHeading)
        facts.comparedHeading = NormalizeSpaces(skelder::TrimBlanks(
            StripHeadingTemplate(*facts.heading, ObjectTypeOfFile(targetName))));
    if (comparedText.compare(*facts.comparedHeading, Qt::CaseInsensitive) == 0)
        return;
    const QFileInfo target(targetPath);
    const QString heading =
        StripHeadingTemplate(*facts.heading, ObjectTypeOfFile(target.fileName()));
    // The decompile folder that holds the target, also when the target is in its subfolder.
    QString folderName = target.dir().dirName();
    if (!m_decompileRootPath.isEmpty() &&
        targetPath.startsWith(m_decompileRootPath + QLatin1Char('/')))
        folderName = targetPath.mid(m_decompileRootPath.size() + 1).section(QLatin1Char('/'), 0, 0);
    const auto error = entry.Errors()->Add(QStringLiteral("LinkMismatch"));
    error->Arguments()->Add(QStringLiteral("TargetFile"), target.fileName());
    error->Arguments()->Add(QStringLiteral("LinkText"), link.LinkName);
    error->Arguments()->Add(QStringLiteral("TargetHeading"), heading);
    error->Arguments()->Add(QStringLiteral("TargetProject"), ChmNameOfFolder(folderName));
    ++m_errors;
}

} // namespace orvex
