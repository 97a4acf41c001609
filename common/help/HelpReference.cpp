#include "common/help/HelpReference.h"

#include <QRegularExpression>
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

ResolvedReference ResolveContextTopic(const QString& stored,
                                      const std::function<bool(const QString&)>& lists)
{
    QString value = stored;
    const bool drive = value.size() > 2 && value[0].isLetter() && value[1] == QLatin1Char(':') &&
                       (value[2] == QLatin1Char('/') || value[2] == QLatin1Char('\\'));
    if (drive || value.startsWith(QLatin1Char('/')) || value.startsWith(QLatin1Char('\\'))) {
        QString path = value;
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const qsizetype tail = path.indexOf(QRegularExpression(QStringLiteral("[#?]")));
        const QString rest = tail < 0 ? QString() : path.mid(tail);
        const QStringList parts =
            (tail < 0 ? path : path.left(tail)).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (qsizetype i = drive ? 1 : 0; i < parts.size(); ++i) {
            const QString end = parts.mid(i).join(QLatin1Char('/'));
            if (lists(end)) {
                value = end + rest;
                break;
            }
        }
    }
    return ResolveReference(value, QString());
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
