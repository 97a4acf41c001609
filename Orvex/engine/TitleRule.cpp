// The heading templates of the VORN object-name file and the object type of a topic.

#include "Orvex/engine/TitleRule.h"

#include "common/ReadIniFile.h"
#include "common/TextCodec.h"

#include <QStringList>

#include <optional>

namespace orvex {

namespace {

// Ties a section header to a row of the table: objectType is the index LoadHeadingTemplates writes
// and StripHeadingTemplate reads.
struct Section
{
    const char* header;
    const char* placeholder;
    int objectType;
};

// The headers stand in capitals because a line is upper-cased before it is compared with them.
// Type 4 has no entry, so its row stays as the caller passed it.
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

// Walks the lines with one cursor and changes only the rows whose section has a heading line. On
// false, rows filled before the damaged section keep their new values, so the table is not as it
// was.
bool LoadHeadingTemplates(const QString& vornFile, HeadingTemplateTable& table)
{
    // Read whole and only when it is a regular file: a named pipe would wait for a writer.
    const skelder::IniLines read = skelder::ReadIniLines(vornFile);
    if (!read)
        return false;
    const QStringList& lines = *read;
    qsizetype next = 0;
    // An empty optional means the end of the lines; an empty line is still a line.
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
        // A line without "=" gives an empty value and fails here. The cut below takes one
        // character off each end, so two are the least it needs.
        if (value.size() < 2)
            return false;
        const QString text = value.mid(1, value.size() - 2);
        if (text.isEmpty())
            return false;
        HeadingTemplate& row = table[static_cast<std::size_t>(section->objectType)];
        const QString placeholder = QLatin1String(section->placeholder);
        const qsizetype at = text.indexOf(placeholder);
        if (at < 0) {
            row.suffix = text;
        } else {
            row.prefix = text.left(at);
            // A text of "Form ", the placeholder and " layout" gives the prefix "Form " and the
            // suffix " layout"; a second placeholder would end the suffix.
            row.suffix = text.mid(at + placeholder.size()).section(placeholder, 0, 0);
        }
        line = readLine();
    }
    return true;
}

int ObjectTypeOfFile(const QString& fileName)
{
    const QString base = skelder::TrimBlanks(fileName).section(QLatin1Char('.'), 0, 0);
    if (base.isEmpty())
        return 0;
    // "T_Customer_Name.htm" has two underscores and is type 2, "T_Customer.htm" has one and is
    // type 1. The switch knows capitals only, so "t_customer.htm" gives 9.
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

QString StripHeadingTemplate(const HeadingTemplateTable& table, const QString& heading,
                             int objectType)
{
    // Types 0 and 9 have no template either, so their headings come back whole.
    if (objectType < 1 || objectType > 8 || objectType == 4)
        return heading;
    const HeadingTemplate& row = table[static_cast<std::size_t>(objectType)];
    if (heading.size() < row.prefix.size() + row.suffix.size())
        return heading;
    // The cut goes by length: with the prefix "Form " and no suffix, "Form Customers" loses five
    // characters and becomes "Customers".
    return heading.mid(row.prefix.size(), heading.size() - row.prefix.size() - row.suffix.size());
}

QString ComparedHeading(const HeadingTemplateTable& table, const QString& heading,
                        const QString& targetFileName)
{
    return ComparedHeading(StripHeadingTemplate(table, heading, ObjectTypeOfFile(targetFileName)));
}

} // namespace orvex
