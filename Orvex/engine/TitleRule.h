#pragma once

// The heading templates of the title check, for both checks: the decoration the VORN
// object-name file gives each kind of object's headings, taken off before a heading is compared
// with a link's text (TopicText).

#include "Orvex/engine/TopicText.h"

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

/** A heading as the title check compares it, its object type's template taken off first. */
QString ComparedHeading(const HeadingTemplateTable& table, const QString& heading,
                        const QString& targetFileName);

} // namespace orvex
