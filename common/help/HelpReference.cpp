#include "common/help/HelpReference.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

namespace skelder {

namespace {

const QLatin1String kLongForms[] = {QLatin1String("ms-its:"), QLatin1String("mk:@msitstore:"),
                                    QLatin1String("its:")};

/** The scheme before the first ":" (a letter, then letters, digits, "+", "-" or "."), or none. */
std::optional<QStringView> schemeOf(const QString& value)
{
    if (value.isEmpty() || !value.at(0).isLetter() || value.at(0).unicode() > 0x7F)
        return std::nullopt;
    for (qsizetype i = 1; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if (c == u':')
            return QStringView(value).left(i);
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                        (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!ok)
            return std::nullopt;
    }
    return std::nullopt;
}

/** A path folded onto a folder: "." and empty parts dropped, ".." climbing; none above the root. */
std::optional<QString> fold(const QString& folder, const QString& path)
{
    QStringList parts;
    const auto add = [&parts](const QString& text) {
        for (const QString& part : text.split(QLatin1Char('/'))) {
            if (part.isEmpty() || part == QLatin1String("."))
                continue;
            if (part == QLatin1String("..")) {
                if (parts.isEmpty())
                    return false;
                parts.removeLast();
                continue;
            }
            parts << part;
        }
        return true;
    };
    if (!add(folder) || !add(path))
        return std::nullopt;
    return parts.join(QLatin1Char('/'));
}

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

} // namespace

ResolvedReference ResolveReference(const QString& value, const QString& topicPath,
                                   const std::optional<QString>& base)
{
    ResolvedReference resolved;
    // Browsers drop blanks around an address and tabs and line breaks inside it.
    QString text = value.trimmed();
    text.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    if (const qsizetype hash = text.indexOf(QLatin1Char('#')); hash >= 0) {
        resolved.hasAnchor = true;
        resolved.anchor = text.mid(hash + 1);
        text.truncate(hash);
    }
    if (const qsizetype query = text.indexOf(QLatin1Char('?')); query >= 0)
        text.truncate(query);
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (text.isEmpty()) {
        resolved.kind = ReferenceKind::Self;
        return resolved;
    }

    // A link into a CHM: a long form before it, "::" after the CHM's name.
    bool longForm = false;
    for (const QLatin1String& form : kLongForms) {
        if (text.startsWith(form, Qt::CaseInsensitive)) {
            text = text.mid(form.size());
            longForm = true;
            break;
        }
    }
    const qsizetype separator = text.indexOf(QLatin1String("::"));
    if (longForm || (separator > 0 &&
                     text.left(separator).endsWith(QLatin1String(".chm"), Qt::CaseInsensitive))) {
        const QString chm = separator < 0 ? text : text.left(separator);
        resolved.project = chm.mid(chm.lastIndexOf(QLatin1Char('/')) + 1);
        const auto path = fold(QString(), separator < 0 ? QString() : text.mid(separator + 2));
        if (!path)
            resolved.kind = ReferenceKind::ClimbsOut;
        else
            resolved.path = *path;
        return resolved;
    }
    // A scheme's letter case does not matter: "File::Find" has the scheme "file" as well.
    if (const auto scheme = schemeOf(text)) {
        resolved.kind = scheme->compare(QLatin1String("file"), Qt::CaseInsensitive) == 0
                            ? ReferenceKind::LocalFile
                            : ReferenceKind::External;
        return resolved;
    }
    if (text.startsWith(QLatin1String("//"))) {
        resolved.kind = ReferenceKind::External;
        return resolved;
    }

    // Relative to the topic's folder, or to the base the document names.
    QString folder = folderOf(topicPath);
    QString baseFolder = base ? base->trimmed() : QString();
    for (const QChar end : {QLatin1Char('#'), QLatin1Char('?')})
        if (const qsizetype at = baseFolder.indexOf(end); at >= 0)
            baseFolder.truncate(at);
    if (!baseFolder.isEmpty() && !text.startsWith(QLatin1Char('/'))) {
        // The folder of the base: what comes before the last "/" of its path.
        const ResolvedReference from = ResolveReference(baseFolder + QLatin1String("x"), topicPath);
        if (from.kind == ReferenceKind::External || from.kind == ReferenceKind::LocalFile ||
            from.kind == ReferenceKind::ClimbsOut) {
            resolved.kind = from.kind;
            return resolved;
        }
        resolved.project = from.project;
        folder = folderOf(from.path);
    }
    const auto path =
        text.startsWith(QLatin1Char('/')) ? fold(QString(), text) : fold(folder, text);
    if (!path)
        resolved.kind = ReferenceKind::ClimbsOut;
    else
        resolved.path = *path;
    return resolved;
}

namespace {

/** A stored context topic that is an absolute path: "/" between its parts, its "#"/"?" part. */
struct AbsoluteTopic
{
    QStringList parts; // of the path, without a drive
    QString rest;      // from "#" or "?" on
    QString drive;     // "C:" or empty
};

std::optional<AbsoluteTopic> absoluteTopic(const QString& stored)
{
    const bool drive = stored.size() > 2 && stored[0].isLetter() && stored[1] == QLatin1Char(':') &&
                       (stored[2] == QLatin1Char('/') || stored[2] == QLatin1Char('\\'));
    if (!drive && !stored.startsWith(QLatin1Char('/')) && !stored.startsWith(QLatin1Char('\\')))
        return std::nullopt;
    QString path = stored;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    qsizetype tail = -1;
    for (qsizetype i = 0; i < path.size() && tail < 0; ++i)
        if (path[i] == QLatin1Char('#') || path[i] == QLatin1Char('?'))
            tail = i;
    AbsoluteTopic topic;
    topic.rest = tail < 0 ? QString() : path.mid(tail);
    topic.parts = (tail < 0 ? path : path.left(tail)).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (drive && !topic.parts.isEmpty())
        topic.drive = topic.parts.takeFirst();
    return topic;
}

} // namespace

std::vector<ResolvedReference>
ResolveContextTopics(const QStringList& stored, const std::function<bool(const QString&)>& lists)
{
    std::vector<QString> values(stored.begin(), stored.end());
    std::vector<std::optional<AbsoluteTopic>> absolute;
    // The folder each found absolute path was compiled in, and how often.
    QHash<QString, int> folders;
    QString lastFolder; // with its "/"
    for (qsizetype i = 0; i < stored.size(); ++i) {
        absolute.push_back(absoluteTopic(stored[i]));
        const auto& topic = absolute.back();
        if (!topic)
            continue;
        // The folder the last one was found below is tried first: a map is compiled in one.
        const QString path = topic->drive + QLatin1Char('/') + topic->parts.join(QLatin1Char('/'));
        if (!lastFolder.isEmpty() && path.startsWith(lastFolder) &&
            lists(path.mid(lastFolder.size()))) {
            values[static_cast<std::size_t>(i)] = path.mid(lastFolder.size()) + topic->rest;
            ++folders[lastFolder.chopped(1)];
            absolute.back().reset();
            continue;
        }
        for (qsizetype at = 0; at < topic->parts.size(); ++at) {
            const QString end = topic->parts.mid(at).join(QLatin1Char('/'));
            if (lists(end)) {
                values[static_cast<std::size_t>(i)] = end + topic->rest;
                const QString folder = topic->drive + QLatin1Char('/') +
                                       topic->parts.mid(0, at).join(QLatin1Char('/'));
                ++folders[folder];
                lastFolder = folder + QLatin1Char('/');
                absolute.back().reset(); // found
                break;
            }
        }
    }
    // The folder most of them were compiled in names the ones the CHM lacks.
    QString folder;
    int most = 0;
    for (auto it = folders.constBegin(); it != folders.constEnd(); ++it)
        if (it.value() > most || (it.value() == most && it.key() < folder)) {
            folder = it.key();
            most = it.value();
        }
    std::vector<ResolvedReference> resolved;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (const auto& topic = absolute[i]; topic && most > 0) {
            const QString path =
                topic->drive + QLatin1Char('/') + topic->parts.join(QLatin1Char('/'));
            if (path.startsWith(folder + QLatin1Char('/')))
                values[i] = path.mid(folder.size() + 1) + topic->rest;
        }
        resolved.push_back(ResolveReference(values[i], QString()));
    }
    return resolved;
}

ResolvedReference ResolveContextTopic(const QString& stored,
                                      const std::function<bool(const QString&)>& lists)
{
    return ResolveContextTopics({stored}, lists).front();
}

QString FoldedName(const QString& name)
{
    return name.toLower();
}

QString PercentDecoded(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace skelder
