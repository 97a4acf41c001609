#include "DLLs/RvReportObjects/RvSarifWriter.h"

#include "DLLs/RvReportObjects/RvFindings.h"
#include "common/AtomicFile.h"
#include "common/XmlText.h"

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
    Rules()
    {
        for (const RvFindingKind& kind : kRvFindingKinds)
            add(QLatin1String(kind.type), QLatin1String(kind.description),
                QLatin1String(kind.level));
    }

    int IndexOf(const QString& type)
    {
        if (const auto known = m_index.constFind(type); known != m_index.constEnd())
            return known.value();
        return add(type, QStringLiteral("A finding of type ") + type + QLatin1Char('.'),
                   QStringLiteral("error"));
    }

    QString LevelOf(int index) const { return m_levels[index]; }
    const QJsonArray& Array() const { return m_rules; }

private:
    int add(const QString& type, const QString& description, const QString& level)
    {
        const int index = static_cast<int>(m_rules.size());
        m_rules.append(QJsonObject{
            {QStringLiteral("id"), type},
            {QStringLiteral("shortDescription"), message(description)},
            {QStringLiteral("defaultConfiguration"), QJsonObject{{QStringLiteral("level"), level}}},
        });
        m_levels.append(level);
        m_index.insert(type, index);
        return index;
    }

    QJsonArray m_rules;
    QStringList m_levels;
    QHash<QString, int> m_index;
};

QJsonObject location(const QString& chm, const QString& file, const RvError& error)
{
    // The path from the CHM's root as a relative URI: "#SYSTEM" or a blank must not be taken
    // for a fragment or break the reference, nor a lone surrogate for a "?".
    QJsonObject physical{
        {QStringLiteral("artifactLocation"),
         QJsonObject{{QStringLiteral("uri"),
                      QString::fromLatin1(QUrl::toPercentEncoding(
                          skelder::LoneSurrogatesReplaced(file), QByteArrayLiteral("/")))},
                     {QStringLiteral("uriBaseId"), chm}}}};
    bool numeric = false;
    const int line = ArgumentOf(error, "Line").toInt(&numeric);
    if (numeric && line > 0)
        physical.insert(QStringLiteral("region"), QJsonObject{{QStringLiteral("startLine"), line}});
    return QJsonObject{{QStringLiteral("physicalLocation"), physical}};
}

QJsonObject result(Rules& rules, const QString& chm, const QString& file, const RvError& error)
{
    const int rule = rules.IndexOf(error.ErrType());
    QJsonObject arguments;
    for (const auto& argument : error.Arguments()->NewEnum())
        arguments.insert(argument->ArgName(), argument->ArgValue());
    return QJsonObject{
        {QStringLiteral("ruleId"), error.ErrType()},
        {QStringLiteral("ruleIndex"), rule},
        {QStringLiteral("level"), rules.LevelOf(rule)},
        {QStringLiteral("message"), message(FindingSummary(error))},
        {QStringLiteral("locations"), QJsonArray{location(chm, file, error)}},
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

QByteArray sarifLog(const RvReportFindings& report, const RvSarifRun& run)
{
    Rules rules;
    QJsonArray results;
    QJsonObject bases;
    for (const auto& chm : report.chms) {
        const QString name = chm->FileName();
        bases.insert(
            name,
            QJsonObject{{QStringLiteral("description"),
                         message(QStringLiteral("The root of the compiled help file ") + name)}});
        for (const auto& htm : chm->HTMFiles()->NewEnum())
            for (const auto& error : htm->Errors()->NewEnum())
                results.append(result(rules, name, htm->FileName(), *error));
    }

    QJsonObject invocation{{QStringLiteral("executionSuccessful"), run.complete}};
    QJsonArray notifications;
    for (const auto& comment : report.comments)
        notifications.append(
            QJsonObject{{QStringLiteral("level"), QStringLiteral("note")},
                        {QStringLiteral("message"), message(comment->CommentText())}});
    for (const RvSarifNote& note : run.notes)
        notifications.append(QJsonObject{{QStringLiteral("level"), note.level},
                                         {QStringLiteral("message"), message(note.text)}});
    if (!notifications.isEmpty())
        invocation.insert(QStringLiteral("toolExecutionNotifications"), notifications);

    QJsonObject driver{{QStringLiteral("name"), QStringLiteral("Orvex")},
                       {QStringLiteral("rules"), rules.Array()}};
    if (!run.toolVersion.isEmpty())
        driver.insert(QStringLiteral("version"), run.toolVersion);
    QJsonObject sarifRun{
        {QStringLiteral("tool"), QJsonObject{{QStringLiteral("driver"), driver}}},
        {QStringLiteral("invocations"), QJsonArray{invocation}},
        {QStringLiteral("results"), results},
    };
    if (!bases.isEmpty())
        sarifRun.insert(QStringLiteral("originalUriBaseIds"), bases);
    const QJsonObject log{
        {QStringLiteral("$schema"), kSchema},
        {QStringLiteral("version"), QStringLiteral("2.1.0")},
        {QStringLiteral("runs"), QJsonArray{sarifRun}},
    };
    return QJsonDocument(withoutLoneSurrogates(log)).toJson(QJsonDocument::Indented);
}

} // namespace

QString WriteRvSarif(const RvReportFindings& report, const RvSarifRun& run, const QString& path)
{
    return skelder::WriteFileWhole(path, sarifLog(report, run));
}

} // namespace RvReportObjects
