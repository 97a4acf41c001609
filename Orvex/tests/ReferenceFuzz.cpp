// Resolves arbitrary references as the help viewer does, from a topic and with a base the input
// names too: what comes out is a path from the CHM's root that never climbs above it, with "/"
// between its folders and nothing folded left in it, and a path resolved once resolves to itself.

#include "Orvex/engine/HelpRules.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdlib>

namespace {

/** A path as a resolved one is: no leading "/", no "\", no empty, "." or ".." folder. */
bool folded(const QString& path)
{
    if (path.isEmpty())
        return true;
    if (path.contains(QLatin1Char('\\')) || path.contains(QLatin1Char('#')) ||
        path.contains(QLatin1Char('?')))
        return false;
    for (const QString& part : path.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The value, the topic's path and the base, between NUL bytes; no base when there is no
    // second NUL. The topic is a path of the CHM, as its listing gives it: resolved from the root.
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0');
    const QString value = QString::fromUtf8(parts.value(0));
    const orvex::ResolvedReference topicAt =
        orvex::ResolveReference(QLatin1Char('/') + QString::fromUtf8(parts.value(1)), QString());
    const QString topic = topicAt.kind == orvex::ReferenceKind::File && topicAt.project.isEmpty()
                              ? topicAt.path
                              : QString();
    const std::optional<QString> base =
        parts.size() > 2 ? std::optional<QString>(QString::fromUtf8(parts.at(2))) : std::nullopt;

    const orvex::ResolvedReference r = orvex::ResolveReference(value, topic, base);
    check(r.hasAnchor == value.contains(QLatin1Char('#')));
    check(r.hasAnchor || r.anchor.isEmpty());
    switch (r.kind) {
    case orvex::ReferenceKind::File:
        check(folded(r.path));
        check(!r.project.contains(QLatin1Char('/')));
        break;
    case orvex::ReferenceKind::Self:
        check(r.path.isEmpty() && r.project.isEmpty());
        break;
    case orvex::ReferenceKind::External:
    case orvex::ReferenceKind::LocalFile:
    case orvex::ReferenceKind::ClimbsOut:
        check(r.path.isEmpty());
        break;
    }

    // Resolved once, a file of the topic's own CHM is where its path from the root leads, from
    // any topic and whatever the base: unless the path itself reads as something else again (a
    // link into a CHM, blanks at its ends that are dropped).
    if (r.kind == orvex::ReferenceKind::File && r.project.isEmpty() && !r.path.isEmpty() &&
        !r.path.contains(QLatin1String("::")) && r.path.trimmed() == r.path) {
        const orvex::ResolvedReference again =
            orvex::ResolveReference(QLatin1Char('/') + r.path, QStringLiteral("x/y/z.htm"), base);
        check(again.kind == orvex::ReferenceKind::File && again.project.isEmpty() &&
              again.path == r.path && !again.hasAnchor);
    }
    return 0;
}
