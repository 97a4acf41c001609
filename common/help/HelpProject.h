#pragma once

// A help project (.hhp) as a help compiler reads it: its options, the files it lists, its
// window types and its context map ([ALIAS], and [MAP] with the header files it includes), each
// with the file and line it was written on.

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace skelder {

/** Where something of a project was written: the .hhp or a header file, and its line. */
struct ProjectPlace
{
    QString file; // the path as given or included, "/" between folders
    int line = 0;
};

/** A window type of [WINDOWS]: its name and the files it names (empty: none). */
struct ProjectWindow
{
    QString name;
    QString caption;
    QString contents;
    QString index;
    QString defaultTopic;
    QString home;
    ProjectPlace place;
};

/** NAME=topic of [ALIAS]. */
struct ProjectAlias
{
    QString name;
    QString topic;
    ProjectPlace place;
};

/** A context number of [MAP]: "#define NAME NUMBER" there or in a header file it includes. */
struct ProjectMapping
{
    QString name;
    std::uint32_t number = 0;
    ProjectPlace place;
};

/** What could not be read as the compiler reads it, or is left unchecked, and where. */
struct ProjectRemark
{
    ProjectPlace place;
    QString text;
};

struct HelpProject
{
    bool readable = false; // the .hhp could be read at all
    QString error;         // why not
    // [OPTIONS]
    QString compiledFile;
    QString contentsFile;
    QString indexFile;
    QString defaultTopic;
    QString defaultWindow;
    QString title;
    /** Where each option above was written, by its name in lower case ("default topic"). */
    QHash<QString, ProjectPlace> optionPlaces;
    /** Where the option of that name (lower case) was written; line 0 when it was not. */
    ProjectPlace PlaceOf(const QString& option) const { return optionPlaces.value(option); }
    // [FILES]: each file or wildcard pattern as written
    std::vector<std::pair<QString, ProjectPlace>> files;
    std::vector<ProjectWindow> windows;
    std::vector<ProjectAlias> aliases;
    std::vector<ProjectMapping> mappings;
    std::vector<ProjectRemark> remarks;
};

/** The longest line read; a longer one is a remark and left out. */
inline constexpr qsizetype kProjectLineLimit = 64 * 1024;
/** How deep header files may include one another. */
inline constexpr int kIncludeDepth = 16;

/**
 * Reads the project at path. Its text is decoded as the compiler's ANSI input: a byte-order mark
 * is honoured, UTF-8 taken as UTF-8, anything else as Windows-1252. Sections are found in any
 * letter case; [INFOTYPES] and others the check does not use are said in a remark, once each.
 * A header file [MAP] includes ("#include ids.h", or in quotes or angle brackets) is read from
 * the folder of the file that includes it; one that cannot be read, includes itself or goes
 * deeper than kIncludeDepth is a remark, the rest is still read.
 */
HelpProject ReadHelpProject(const QString& path);

/** The same for a project's text in memory, named name, its header files read from folder. */
HelpProject ParseHelpProject(const QByteArray& bytes, const QString& name, const QString& folder);

} // namespace skelder
