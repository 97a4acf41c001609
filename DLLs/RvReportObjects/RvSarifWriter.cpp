#include "DLLs/RvReportObjects/RvSarifWriter.h"

#include "DLLs/RvReportObjects/RvFileDevice.h"
#include "DLLs/RvReportObjects/RvFindings.h"
#include "common/AtomicFile.h"
#include "common/XmlText.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

namespace RvReportObjects {

namespace {

const QString kSchema = QStringLiteral(
    "https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/schemas/sarif-schema-2.1.0.json");

QJsonObject message(const QString& text)
{
    return QJsonObject{{QStringLiteral("text"), text}};
}

/** The rules of the known finding types, and of any other type the report holds, by index. */
class Rules
{
public:
    explicit Rules(const QString& helpUri) : m_helpUri(helpUri)
    {
        for (const RvFindingRow& row : kRvFindingCatalogue)
            add(NameOf(row.type), QLatin1String(row.description),
                QLatin1String(row.fullDescription), QLatin1String(row.level));
    }

    int IndexOf(const QString& type)
    {
        if (const auto known = m_index.constFind(type); known != m_index.constEnd())
            return known.value();
        const QString description = QStringLiteral("A finding of type ") + type + QLatin1Char('.');
        return add(type, description, description, QStringLiteral("error"));
    }

    QString LevelOf(int index) const { return m_levels[index]; }
    const QJsonArray& Array() const { return m_rules; }

private:
    int add(const QString& type, const QString& description, const QString& full,
            const QString& level)
    {
        const int index = static_cast<int>(m_rules.size());
        QJsonObject rule{
            {QStringLiteral("id"), type},
            {QStringLiteral("shortDescription"), message(description)},
            {QStringLiteral("fullDescription"), message(full)},
            {QStringLiteral("defaultConfiguration"), QJsonObject{{QStringLiteral("level"), level}}},
        };
        if (!m_helpUri.isEmpty())
            rule.insert(QStringLiteral("helpUri"), m_helpUri);
        m_rules.append(rule);
        m_levels.append(level);
        m_index.insert(type, index);
        return index;
    }

    QString m_helpUri;
    QJsonArray m_rules;
    QStringList m_levels;
    QHash<QString, int> m_index;
};

/** The name of the base a project's files are located from. */
const QString kSourceRoot = QStringLiteral("SRCROOT");

/** A path as a relative URI: a "#" or a blank must not be taken for a fragment or break it. */
QString relativeUri(const QString& path)
{
    return QString::fromLatin1(
        QUrl::toPercentEncoding(skelder::LoneSurrogatesReplaced(path), QByteArrayLiteral("/")));
}

QJsonObject location(const QString& chm, const RvHTMFile& file, const RvFinding& finding,
                     const RvSarifRun& run)
{
    const QString spelled = file.SpelledName();
    const int line = LineOf(finding);
    const QJsonObject region{{QStringLiteral("startLine"), line > 0 ? line : 1}};
    // A project's file is located where the author keeps it: from SRCROOT when it lies below.
    if (const auto folder = run.sourceFolders.constFind(chm);
        folder != run.sourceFolders.constEnd()) {
        const QString path = folder.value() + QLatin1Char('/') + spelled;
        const QString relative = QDir(run.sourceRoot).relativeFilePath(path);
        const bool below =
            !relative.startsWith(QLatin1String("../")) && relative != QLatin1String("..");
        const QJsonObject artifact =
            below ? QJsonObject{{QStringLiteral("uri"), relativeUri(relative)},
                                {QStringLiteral("uriBaseId"), kSourceRoot}}
                  : QJsonObject{{QStringLiteral("uri"),
                                 QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}};
        return QJsonObject{{QStringLiteral("physicalLocation"),
                            QJsonObject{{QStringLiteral("artifactLocation"), artifact},
                                        {QStringLiteral("region"), region}}}};
    }
    // The system header and the context map are no files of the CHM's tree: their findings are
    // located by name.
    if (const QString shown = InternalEntryShown(spelled); !shown.isEmpty()) {
        return QJsonObject{
            {QStringLiteral("logicalLocations"),
             QJsonArray{
                 QJsonObject{{QStringLiteral("name"), shown},
                             {QStringLiteral("fullyQualifiedName"), chm + QLatin1Char('/') + shown},
                             {QStringLiteral("kind"), QStringLiteral("resource")}}}}};
    }
    // The path from the CHM's root as a relative URI.
    const QJsonObject physical{
        {QStringLiteral("artifactLocation"),
         QJsonObject{{QStringLiteral("uri"), relativeUri(spelled)},
                     {QStringLiteral("uriBaseId"), chm}}},
        {QStringLiteral("region"), region},
    };
    return QJsonObject{{QStringLiteral("physicalLocation"), physical}};
}

QJsonObject result(Rules& rules, const QString& chm, const RvHTMFile& file,
                   const RvFinding& finding, const RvSarifRun& run)
{
    const int rule = rules.IndexOf(finding.type);
    QJsonObject arguments;
    for (const auto& [name, value] : finding.arguments)
        arguments.insert(name, value);
    return QJsonObject{
        {QStringLiteral("ruleId"), finding.type},
        {QStringLiteral("ruleIndex"), rule},
        {QStringLiteral("level"), rules.LevelOf(rule)},
        {QStringLiteral("message"), message(FindingSummary(finding))},
        {QStringLiteral("locations"), QJsonArray{location(chm, file, finding, run)}},
        {QStringLiteral("properties"), arguments},
    };
}

QJsonValue withoutLoneSurrogates(const QJsonValue& value);

QJsonObject withoutLoneSurrogates(const QJsonObject& object)
{
    QJsonObject out;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        out.insert(skelder::LoneSurrogatesReplaced(it.key()), withoutLoneSurrogates(it.value()));
    return out;
}

// Every text of the log, keys too, with U+FFFD for each lone surrogate: the JSON writer would
// keep one as a "\udcXX" escape, which is no character and which strict readers refuse.
QJsonValue withoutLoneSurrogates(const QJsonValue& value)
{
    if (value.isString())
        return skelder::LoneSurrogatesReplaced(value.toString());
    if (value.isObject())
        return withoutLoneSurrogates(value.toObject());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& element : value.toArray())
            out.append(withoutLoneSurrogates(element));
        return out;
    }
    return value;
}

QByteArray compact(const QJsonObject& object)
{
    // Made again without them only where the text shows an escape that may be one: rebuilding
    // every object would take most of the time of a log of many results.
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (!json.contains("\\u"))
        return json;
    return QJsonDocument(withoutLoneSurrogates(object)).toJson(QJsonDocument::Compact);
}

QJsonObject notification(const char* level, const QString& text)
{
    return QJsonObject{{QStringLiteral("level"), QLatin1String(level)},
                       {QStringLiteral("message"), message(text)}};
}

/**
 * The log, written as it is made: the results one per line (a large run's would otherwise be
 * held twice, as JSON values and as text), then the run's tool and invocation, which know of
 * every result's rule and of the findings that were only counted.
 */
bool writeLog(skelder::AtomicFile& file, const RvReportFindings& report, const RvSarifRun& run)
{
    RvFileDevice out(file);
    const auto write = [&out](const QByteArray& bytes) { return out.write(bytes) == bytes.size(); };
    if (!write("{\"$schema\":\"" + kSchema.toUtf8() +
               "\",\"version\":\"2.1.0\",\"runs\":[{\"results\":["))
        return false;
    Rules rules(run.informationUri);
    QJsonObject bases;
    bool first = true;
    bool written = true;
    for (const auto& chm : report.chms) {
        const QString name = chm->SpelledName();
        if (run.sourceFolders.contains(name))
            bases.insert(kSourceRoot,
                         QJsonObject{{QStringLiteral("uri"),
                                      QUrl::fromLocalFile(QDir(run.sourceRoot).absolutePath() +
                                                          QLatin1Char('/'))
                                          .toString(QUrl::FullyEncoded)},
                                     {QStringLiteral("description"),
                                      message(QStringLiteral("The folder the help projects' "
                                                             "files are named from"))}});
        else
            bases.insert(
                name, QJsonObject{
                          {QStringLiteral("description"),
                           message(QStringLiteral("The root of the compiled help file ") + name)}});
        for (const auto& htm : chm->HTMFiles()->NewEnum())
            ForEachFinding(report, *htm, [&](const RvFinding& finding) {
                if (written)
                    written = write((first ? QByteArray("\n") : QByteArray(",\n")) +
                                    compact(result(rules, name, *htm, finding, run)));
                first = false;
            });
    }
    if (!written)
        return false;

    QJsonObject invocation{{QStringLiteral("executionSuccessful"), run.complete}};
    QJsonArray notifications;
    QStringList errors = run.errors;
    for (const auto& comment : report.comments) {
        const bool error = errors.removeOne(comment->CommentText());
        notifications.append(notification(error ? "error" : "note", comment->CommentText()));
    }
    for (const QString& error : errors)
        notifications.append(notification("error", error));
    if (!run.complete && run.errors.isEmpty())
        notifications.append(notification("error", run.verdict.isEmpty()
                                                       ? QStringLiteral("the run was not complete")
                                                       : run.verdict));
    if (report.unlisted && report.unlisted->NotKept() > 0)
        notifications.append(notification(
            "warning", NotCarriedRemark(report.unlisted->NotKept(), *report.unlisted)));
    for (const RvSarifNote& note : run.notes)
        notifications.append(QJsonObject{{QStringLiteral("level"), note.level},
                                         {QStringLiteral("message"), message(note.text)}});
    if (!notifications.isEmpty())
        invocation.insert(QStringLiteral("toolExecutionNotifications"), notifications);

    QJsonObject driver{{QStringLiteral("name"), QStringLiteral("Orvex")},
                       {QStringLiteral("rules"), rules.Array()}};
    if (!run.toolVersion.isEmpty())
        driver.insert(QStringLiteral("version"), run.toolVersion);
    if (!run.informationUri.isEmpty())
        driver.insert(QStringLiteral("informationUri"), run.informationUri);
    QJsonObject rest{
        {QStringLiteral("tool"), QJsonObject{{QStringLiteral("driver"), driver}}},
        {QStringLiteral("invocations"), QJsonArray{invocation}},
    };
    if (!bases.isEmpty())
        rest.insert(QStringLiteral("originalUriBaseIds"), bases);
    // The run's other members after its results: "{...}" less its braces.
    const QByteArray members = compact(rest);
    return write("\n],\n" + members.mid(1, members.size() - 2) + "}]}\n") && out.Flush();
}

} // namespace

skelder::Expected<void> WriteRvSarif(const RvReportFindings& report, const RvSarifRun& run,
                                     const QString& path)
{
    skelder::AtomicFile file;
    if (file.Open(path) && writeLog(file, report, run) && file.Commit())
        return {};
    return file.NotWritten(path);
}

} // namespace RvReportObjects
