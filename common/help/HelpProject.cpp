/*
 * Turns the text of a help project into a HelpProject, going line by line and remembering which
 * section it is in. The two public functions end in one path: the file's bytes, or bytes given by
 * the caller, are decoded and handed to a Reader, which appends to the project it was given. [MAP]
 * lines may include header files; these are read by the same map code, calling itself through
 * include with the chain of open headers. A line or header that can't be used becomes a remark or
 * is passed over, and reading goes on; only an unreadable project file gives a result with
 * readable false.
 */
#include "common/help/HelpProject.h"

#include "common/ReadFile.h"
#include "common/TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace skelder {
namespace {

/** A header file or a project at most this large is read; no one writes larger ones. */
constexpr qint64 kProjectFileBytes = 16 << 20;

/** A file's bytes, within kProjectFileBytes; or why not. */
BasicExpected<QByteArray, QString> readBounded(const QString& path)
{
    // The size is looked at before the bytes are loaded, so an oversized file costs no memory. A
    // path that is no regular file passes this test and is left to ReadWholeFile.
    if (const QFileInfo info(path); info.isFile() && info.size() > kProjectFileBytes)
        return Unexpected(QStringLiteral("it is larger than ") +
                          QString::number(kProjectFileBytes >> 20) + QStringLiteral(" MiB"));
    FileBytes read = ReadWholeFile(path);
    if (!read)
        return Unexpected(read.error().message);
    return std::move(*read);
}

/** The lines of a text, without their line ends. */
QStringList linesOf(const QString& text)
{
    // "a\r\nb\n" gives "a" and "b": the split leaves an empty string after the last line end, and
    // just that one is dropped. Blank lines elsewhere stay, because callers count line numbers
    // from the index.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

/** The fields of a [WINDOWS] value: separated by commas outside quotes, the quotes taken off. */
QStringList windowFields(const QString& value)
{
    // Empty fields are kept, since a field's meaning is its position: "Help,
    // main","c.hhc",,"t.htm" gives four fields, the first holding its comma and the third empty.
    // After a quote that is never closed, commas count as text up to the end of the line.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (const QChar c : value) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted) {
            fields << field.trimmed();
            field.clear();
        } else
            field += c;
    }
    // No comma follows the last field, so it is added here; an empty value therefore gives one
    // empty field.
    fields << field.trimmed();
    return fields;
}

/** A number as C writes it: decimal or 0x hexadecimal, an L or U after it allowed. */
std::optional<std::uint32_t> numberOf(QString text)
{
    // Neither L nor U is a hexadecimal digit, so taking them off can't shorten the number itself:
    // "0x10UL" becomes "0x10", which is 16.
    while (!text.isEmpty() && (text.endsWith(QLatin1Char('L'), Qt::CaseInsensitive) ||
                               text.endsWith(QLatin1Char('U'), Qt::CaseInsensitive)))
        text.chop(1);
    bool ok = false;
    const qulonglong number = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                                  ? text.mid(2).toULongLong(&ok, 16)
                                  : text.toULongLong(&ok, 10);
    // Parsing in 64 bits lets a value past 32 bits be refused here: 0x100000000 gives nothing,
    // where a plain cast would turn it into 0.
    if (!ok || number > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

// Holds the project by reference, so the project must outlive it. The folder is that of the .hhp:
// the first level of includes starts from it, and header names in places are shown relative to it.
class Reader
{
public:
    Reader(HelpProject& project, const QString& folder) : m_project(project), m_folder(folder) {}

    void project(const QString& text, const QString& name)
    {
        QString section;
        QSet<QString> unchecked;
        const QStringList lines = linesOf(text);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const ProjectPlace place{name, static_cast<int>(i + 1)};
            const QString line = lines[i].trimmed();
            // Tested on the untrimmed line and before the section test, so an overlong line can't
            // change the section.
            if (lines[i].size() > kProjectLineLimit) {
                remark(place, QStringLiteral("the line is longer than ") +
                                  QString::number(kProjectLineLimit) +
                                  QStringLiteral(" characters; it was not read"));
                continue;
            }
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                // Upper case and trimmed, so "[ Map ]" is matched as "MAP" by the comparisons
                // below.
                section = line.mid(1, line.size() - 2).trimmed().toUpper();
                static const QStringList read = {QStringLiteral("OPTIONS"), QStringLiteral("FILES"),
                                                 QStringLiteral("WINDOWS"), QStringLiteral("ALIAS"),
                                                 QStringLiteral("MAP")};
                if (!read.contains(section) && !unchecked.contains(section)) {
                    unchecked.insert(section);
                    remark(place, QStringLiteral("the section [") + section +
                                      QStringLiteral("] is not checked"));
                }
                continue;
            }
            // Lines of a section that isn't checked match no branch and are dropped without a
            // remark, as the section's heading has already had one.
            if (section.isEmpty())
                remark(place, QStringLiteral("the line is in no section; it was not read"));
            else if (section == QLatin1String("OPTIONS"))
                option(line, place);
            else if (section == QLatin1String("FILES"))
                m_project.files.emplace_back(line, place);
            else if (section == QLatin1String("WINDOWS"))
                window(line, place);
            else if (section == QLatin1String("ALIAS"))
                alias(line, place);
            else if (section == QLatin1String("MAP"))
                map(line, place, true, {});
        }
    }

private:
    void remark(const ProjectPlace& place, const QString& text)
    {
        m_project.remarks.push_back({place, text});
    }

    void option(const QString& line, const ProjectPlace& place)
    {
        // The first "=" divides name from value, so a title may hold further ones: "Title=a=b"
        // gives "a=b".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            return; // an option the check has no use for, written without a value
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        // Recorded for every option with a value, known or not. When an option is repeated, the
        // later line replaces both place and value, so the two stay in step.
        m_project.optionPlaces.insert(key, place);
        if (key == QLatin1String("compiled file"))
            m_project.compiledFile = value;
        else if (key == QLatin1String("contents file"))
            m_project.contentsFile = value;
        else if (key == QLatin1String("index file"))
            m_project.indexFile = value;
        else if (key == QLatin1String("default topic"))
            m_project.defaultTopic = value;
        else if (key == QLatin1String("default window"))
            m_project.defaultWindow = value;
        else if (key == QLatin1String("title"))
            m_project.title = value;
    }

    void window(const QString& line, const ProjectPlace& place)
    {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            remark(place, QStringLiteral("a [WINDOWS] line is NAME=\"caption\",\"contents\",... "
                                         "and this one has no NAME="));
            return;
        }
        const QStringList fields = windowFields(line.mid(equals + 1));
        // A line may stop after any field; those left out read as empty, which means none.
        const auto field = [&](qsizetype i) { return i < fields.size() ? fields[i] : QString(); };
        m_project.windows.push_back(
            {line.left(equals).trimmed(), field(0), field(1), field(2), field(3), field(4), place});
    }

    void alias(const QString& line, const ProjectPlace& place)
    {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || line.mid(equals + 1).trimmed().isEmpty()) {
            remark(place, QStringLiteral("an [ALIAS] line is NAME=topic"));
            return;
        }
        m_project.aliases.push_back(
            {line.left(equals).trimmed(), line.mid(equals + 1).trimmed(), place});
    }

    /**
     * A line of [MAP] or of a header file it includes: "#define NAME NUMBER", "NAME NUMBER" in
     * the project itself, or "#include FILE". What else a header holds (guards, comments,
     * declarations) is no business of the map.
     */
    void map(const QString& line, const ProjectPlace& place, bool inProject,
             const QStringList& including)
    {
        QString text = line;
        if (const qsizetype comment = text.indexOf(QLatin1String("//")); comment >= 0)
            text = text.left(comment).trimmed();
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            return;
        if (words[0] == QLatin1String("#include")) {
            // Taken from the text and not from words[1], so that a file name with blanks stays
            // whole; 8 is the length of "#include".
            QString file = text.mid(text.indexOf(QLatin1String("#include")) + 8).trimmed();
            if ((file.startsWith(QLatin1Char('"')) && file.endsWith(QLatin1Char('"'))) ||
                (file.startsWith(QLatin1Char('<')) && file.endsWith(QLatin1Char('>'))))
                file = file.mid(1, file.size() - 2).trimmed();
            include(file, place, including);
            return;
        }
        QString name;
        QString number;
        if (words[0] == QLatin1String("#define") && words.size() >= 3) {
            name = words[1];
            number = words[2];
        } else if (inProject && !words[0].startsWith(QLatin1Char('#')) && words.size() == 2) {
            name = words[0];
            number = words[1];
        } else {
            if (inProject && words[0] != QLatin1String("#define"))
                remark(place, QStringLiteral("a [MAP] line is \"#define NAME NUMBER\" or "
                                             "\"#include FILE\""));
            return; // a header's guard ("#define IDS_H") or a declaration
        }
        const auto value = numberOf(number);
        if (!value) {
            // A macro defined as something else is no context number.
            if (inProject)
                remark(place, QStringLiteral("the context number of ") + name +
                                  QStringLiteral(" is no number: ") + number);
            return;
        }
        m_project.mappings.push_back({name, *value, place});
    }

    // The chain is passed by value: the path appended below is seen by headers nested in this one,
    // not by its siblings. A header included twice side by side is thus read twice and adds its
    // mappings each time.
    void include(const QString& file, const ProjectPlace& place, QStringList including)
    {
        const QString from =
            including.isEmpty() ? m_folder : QFileInfo(including.last()).absolutePath();
        QString relative = file;
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Cleaned so that one file has one spelling: "sub/../ids.h" and "ids.h" give the same
        // path, which the search of the chain relies on to end a cycle.
        const QString path = QDir::cleanPath(QDir(from).absoluteFilePath(relative));
        if (including.contains(path)) {
            remark(place, QStringLiteral("the header file ") + file +
                              QStringLiteral(" includes itself; it was read once"));
            return;
        }
        // The chain holds the headers now open, without this one. With a limit of 16, the
        // sixteenth level finds 15 entries and is read; the seventeenth finds 16 and is refused.
        if (including.size() >= kIncludeDepth) {
            remark(place, QStringLiteral("the header file ") + file +
                              QStringLiteral(" is included more than ") +
                              QString::number(kIncludeDepth) +
                              QStringLiteral(" deep; it was not read"));
            return;
        }
        const auto read = readBounded(path);
        if (!read) {
            remark(place, QStringLiteral("the header file ") + file +
                              QStringLiteral(" cannot be read: ") + read.error());
            return;
        }
        including << path;
        const QString shown = QDir(m_folder).relativeFilePath(path);
        const QStringList lines = linesOf(DecodeAuto(*read));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const ProjectPlace at{shown, static_cast<int>(i + 1)};
            if (lines[i].size() > kProjectLineLimit) {
                remark(at, QStringLiteral("the line is longer than ") +
                               QString::number(kProjectLineLimit) +
                               QStringLiteral(" characters; it was not read"));
                continue;
            }
            // False marks the line as a header's, so guards, declarations and macros that are no
            // number pass without a remark.
            map(lines[i].trimmed(), at, false, including);
        }
    }

    HelpProject& m_project;
    QString m_folder;
};

} // namespace

// The bytes are already at hand, so readable is true whatever they hold; trouble inside them shows
// in remarks alone.
HelpProject ParseHelpProject(const QByteArray& bytes, const QString& name, const QString& folder)
{
    HelpProject project;
    project.readable = true;
    Reader(project, folder).project(DecodeAuto(bytes), name);
    return project;
}

HelpProject ReadHelpProject(const QString& path)
{
    const auto read = readBounded(path);
    if (!read) {
        HelpProject project;
        project.error = read.error();
        return project;
    }
    return ParseHelpProject(*read, QFileInfo(path).fileName(), QFileInfo(path).absolutePath());
}

} // namespace skelder
