#pragma once

// The title check's rule, for both checks: a link's text against its target's first heading,
// without the decoration the VORN object-name file gives each kind of object's headings, blanks
// folded, letter case ignored.

#include <QString>

#include <array>

namespace orvex {

/** The decoration of one object type's headings. */
struct HeadingTemplate
{
    QString prefix;
    QString suffix;
};

/** Object types 1 to 8 (index 0 unused; 4 has none). */
using HeadingTemplateTable = std::array<HeadingTemplate, 10>;

/** Reads the templates of a VORN file into table; false when it cannot be read or is damaged. */
bool LoadHeadingTemplates(const QString& vornFile, HeadingTemplateTable& table);

/** The object type a topic's file name gives it: 1 to 8, 9 for none, 0 for no name. */
int ObjectTypeOfFile(const QString& fileName);

/** The heading without the template of its object type. */
QString StripHeadingTemplate(const HeadingTemplateTable& table, const QString& heading,
                             int objectType);

/** A link's text as the title check compares it: trimmed, runs of blanks as one. */
QString ComparedLinkText(const QString& linkName);

/** A text without line breaks, runs of blanks as one, none at the start. */
QString NormalizeSpaces(const QString& text);

/** A heading as the title check compares it: without its template, trimmed, blanks folded. */
QString ComparedHeading(const HeadingTemplateTable& table, const QString& heading,
                        const QString& targetFileName);

/** Whether a link's compared text names its target's compared heading: letter case ignored. */
bool TitleMatches(const QString& comparedText, const QString& comparedHeading);

} // namespace orvex
