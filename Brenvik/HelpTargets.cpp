#include "Brenvik/HelpTargets.h"

#include "common/Threads.h"
#include "common/help/HelpDecompiler.h"
#include "common/help/HelpHtml.h"
#include "common/help/HelpReference.h"
#include "common/help/HtmlAnchors.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

namespace brenvik {

using skelder::FoldedName;

struct HelpTargetCheck::HelpFile
{
    QString name; // as in the folder
    QString path;
    QString unusable;              // why it cannot be read as a CHM file; empty: it can
    QHash<QString, QString> files; // folded path -> path as stored

    bool contextsRead = false;
    QString contextsError;
    QHash<std::uint32_t, QString> contexts;                 // number -> topic as stored
    QHash<std::uint32_t, skelder::ResolvedReference> opens; // number -> the topic it opens

    bool windowsRead = false;
    QString windowsError;
    QHash<QString, QString> windows; // folded name -> name

    bool decompiled = false;
    QString anchorsError;
    std::unique_ptr<QTemporaryDir> folder;
    QHash<QString, std::shared_ptr<skelder::HtmlDocument>> topics; // folded path -> what was read

    /** The path of a file of the CHM as the viewer finds it: case ignored, percent-decoding. */
    std::optional<QString> find(const QString& path) const
    {
        return skelder::LookUpAsTheViewerDoes(path, [&](const QString& form) {
            const auto it = files.constFind(FoldedName(form));
            return it == files.constEnd() ? std::optional<QString>() : *it;
        });
    }
};

struct HelpTargetCheck::Named
{
    std::shared_ptr<HelpFile> file;
    QString shown;  // its last name, as the event spells it
    QString reason; // why it is no help file to look in; empty: it is one
};

namespace {

/** The last name of a path, "\" taken as "/". */
QString lastName(const QString& named)
{
    QString path = named;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

HelpTargetCheck::HelpTargetCheck(const QString& helpDir, const QString& decompiler,
                                 std::function<void()> processEvents)
    : m_helpDir(helpDir), m_decompiler(decompiler), m_processEvents(std::move(processEvents))
{
    const QDir folder(helpDir);
    if (!QFileInfo(helpDir).isDir()) {
        m_folderError = QStringLiteral("the HELPDIR folder ") + QDir::toNativeSeparators(helpDir) +
                        QStringLiteral(" does not exist");
        return;
    }
    if (m_decompiler.isEmpty()) {
        m_folderError = QStringLiteral("the decompiler skelder-hh was not found beside Brenvik "
                                       "nor on the PATH");
        return;
    }
    for (const QString& name :
         folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        m_namesInFolder.insert(FoldedName(name), name);
}

HelpTargetCheck::~HelpTargetCheck() = default;

void HelpTargetCheck::remark(const QString& text)
{
    if (!m_remarks.contains(text))
        m_remarks << text;
}

QString HelpTargetCheck::said(const HelpFile& file, const skelder::ProcessOutcome& outcome) const
{
    if (!outcome.started)
        return QStringLiteral("the decompiler ") + m_decompiler +
               QStringLiteral(" could not be started");
    if (outcome.messages.isEmpty())
        return outcome.exitCode < 0 ? QStringLiteral("the decompiler ended abnormally")
                                    : QStringLiteral("the decompiler ended with exit status ") +
                                          QString::number(outcome.exitCode);
    QString message = outcome.messages.first();
    if (message.startsWith(QLatin1String("skelder-hh: ")))
        message.remove(0, 12);
    // The decompiler names the file by the path it was given: the finding names it as listed.
    const QString path = QFileInfo(file.path).absoluteFilePath();
    if (message.startsWith(path + QStringLiteral(": ")))
        message.remove(0, path.size() + 2);
    message.replace(path, file.name);
    return message;
}

QString HelpTargetCheck::unreadable(const HelpFile& file,
                                    const skelder::ProcessOutcome& outcome) const
{
    const QString message = said(file, outcome);
    if (message == QLatin1String("not a CHM file"))
        return file.name + QStringLiteral(" in HELPDIR is not a CHM file");
    return file.name + QStringLiteral(" in HELPDIR cannot be read: ") + message;
}

HelpTargetCheck::Named HelpTargetCheck::helpFile(const QString& named)
{
    Named result;
    result.shown = lastName(named);
    const auto name = m_namesInFolder.constFind(FoldedName(result.shown));
    if (result.shown.isEmpty() || name == m_namesInFolder.constEnd()) {
        result.reason =
            QStringLiteral("no help file ") + result.shown + QStringLiteral(" in HELPDIR");
        if (result.shown != named)
            result.reason += QStringLiteral(" (of ") + named +
                             QStringLiteral(" only the last name is looked for there)");
        return result;
    }
    auto& file = m_files[name.key()];
    if (!file) {
        file = std::make_shared<HelpFile>();
        file->name = *name;
        file->path = QDir(m_helpDir).filePath(*name);
        list(*file);
    }
    result.file = file;
    result.reason = file->unusable;
    return result;
}

void HelpTargetCheck::list(HelpFile& file)
{
    const QFileInfo info(file.path);
    if (info.isDir()) {
        file.unusable = file.name + QStringLiteral(" in HELPDIR is a folder, not a CHM file");
        return;
    }
    skelder::ChildSetup setup;
    skelder::FileDescriptor open;
    const QString argument = skelder::ChmArgument(file.path, setup, open);
    const skelder::ProcessOutcome outcome = skelder::RunToTheEnd(
        m_decompiler, {QStringLiteral("-list"), argument}, true, m_processEvents, setup);
    ++m_helpFilesRead;
    const QStringList paths = skelder::ParseListLines(outcome.output);
    if (outcome.exitCode != 0 && paths.isEmpty()) {
        file.unusable = unreadable(file, outcome);
        return;
    }
    if (outcome.exitCode != 0)
        remark(file.name + QStringLiteral(": ") + said(file, outcome) +
               QStringLiteral("; its topics were looked for among the ") +
               QString::number(paths.size()) + QStringLiteral(" files it lists"));
    for (const QString& path : paths)
        file.files.insert(FoldedName(path), path);
}

void HelpTargetCheck::readContexts(HelpFile& file)
{
    if (file.contextsRead)
        return;
    file.contextsRead = true;
    skelder::ChildSetup setup;
    skelder::FileDescriptor open;
    const QString argument = skelder::ChmArgument(file.path, setup, open);
    const skelder::ProcessOutcome outcome = skelder::RunToTheEnd(
        m_decompiler, {QStringLiteral("-contexts"), argument}, true, m_processEvents, setup);
    const auto contexts = skelder::ParseContextLines(outcome.output);
    if (!outcome.started || (outcome.exitCode != 0 && contexts.empty())) {
        file.contextsError = said(file, outcome);
        return;
    }
    if (outcome.exitCode != 0)
        remark(file.name + QStringLiteral(": ") + said(file, outcome) +
               QStringLiteral("; the contexts it maps were read up to there"));
    QStringList stored;
    for (const skelder::ChmContext& context : contexts)
        stored << context.topic;
    const std::vector<skelder::ResolvedReference> opened = skelder::ResolveContextTopics(
        stored, [&file](const QString& path) { return file.find(path).has_value(); });
    for (std::size_t i = 0; i < contexts.size(); ++i) {
        file.contexts.insert(contexts[i].number, contexts[i].topic);
        file.opens.insert(contexts[i].number, opened[i]);
    }
}

void HelpTargetCheck::readWindows(HelpFile& file)
{
    if (file.windowsRead)
        return;
    file.windowsRead = true;
    skelder::ChildSetup setup;
    skelder::FileDescriptor open;
    const QString argument = skelder::ChmArgument(file.path, setup, open);
    const skelder::ProcessOutcome outcome = skelder::RunToTheEnd(
        m_decompiler, {QStringLiteral("-system"), argument}, true, m_processEvents, setup);
    const skelder::ChmSystem system = skelder::ParseSystemLines(outcome.output);
    if (!outcome.started || (outcome.exitCode != 0 && system.windows.empty())) {
        file.windowsError = said(file, outcome);
        return;
    }
    if (outcome.exitCode != 0)
        remark(file.name + QStringLiteral(": ") + said(file, outcome) +
               QStringLiteral("; the window types it defines were read up to there"));
    for (const skelder::ChmWindowType& window : system.windows)
        file.windows.insert(FoldedName(window.name), window.name);
}

void HelpTargetCheck::readAnchors(HelpFile& file, const QString& path)
{
    if (!file.decompiled) {
        file.decompiled = true;
        file.folder = std::make_unique<QTemporaryDir>(
            QDir(QDir::tempPath()).filePath(QStringLiteral("brenvik-XXXXXX")));
        if (!file.folder->isValid()) {
            file.anchorsError = file.name +
                                QStringLiteral(": no temporary folder could be made to read its "
                                               "topics in (") +
                                file.folder->errorString() + QLatin1Char(')');
            return;
        }
        skelder::ChildSetup setup;
        skelder::FileDescriptor open;
        const QString argument = skelder::ChmArgument(file.path, setup, open);
        const skelder::ProcessOutcome outcome = skelder::RunToTheEnd(
            m_decompiler,
            {QStringLiteral("-decompile"), file.folder->path(), argument, QStringLiteral("-jobs"),
             QString::number(std::min(skelder::UsableCores(), 256U))},
            false, m_processEvents, setup);
        if (!outcome.started || outcome.exitCode != 0)
            file.anchorsError = file.name + QStringLiteral(" could not be decompiled (") +
                                said(file, outcome) + QLatin1Char(')');
    }
    auto& topic = file.topics[FoldedName(path)];
    if (topic || !file.anchorsError.isEmpty())
        return;
    topic = std::make_shared<skelder::HtmlDocument>(
        skelder::ReadHtmlFile(QDir(file.folder->path()).filePath(path)));
}

void HelpTargetCheck::Check(const EventTarget& event, std::vector<TargetFinding>& findings)
{
    if (!Usable())
        return;
    const auto broken = [&](const QString& element, const QString& value, const QString& helpFile,
                            const QString& reason) {
        findings.push_back(
            {event.id, event.fileName, event.line, element, value, helpFile, reason});
    };
    const Named master = helpFile(event.master);
    if (!master.reason.isEmpty())
        broken(QStringLiteral("MASTER"), event.master, event.master, master.reason);
    std::optional<Named> slave;
    if (!event.slave.isEmpty()) {
        slave = helpFile(event.slave);
        if (!slave->reason.isEmpty())
            broken(QStringLiteral("SLAVE"), event.slave, event.slave, slave->reason);
    }
    // The topic and the context are in the second help file when the event names one.
    const Named& holder = slave ? *slave : master;
    const QString holderNamed = slave ? event.slave : event.master;

    // The topic, as the event names it and as the help file holds it.
    QString topicShown;
    std::optional<QString> topicFound;
    const HelpFile* topicFile = nullptr;
    if (!event.topic.isEmpty()) {
        const skelder::ResolvedReference resolved =
            skelder::ResolveReference(event.topic, QString());
        std::optional<Named> named;
        const Named* in = &holder;
        QString inNamed = holderNamed;
        if (resolved.kind == skelder::ReferenceKind::File && !resolved.project.isEmpty()) {
            named = helpFile(resolved.project);
            in = &*named;
            inNamed = resolved.project;
            if (!named->reason.isEmpty())
                broken(QStringLiteral("TOPIC"), event.topic, resolved.project, named->reason);
        }
        switch (resolved.kind) {
        case skelder::ReferenceKind::External:
        case skelder::ReferenceKind::LocalFile:
            remark(QStringLiteral("a topic that is a web, mail or file address is not looked "
                                  "for in the help files (") +
                   event.topic + QStringLiteral(", event ") + event.id + QLatin1Char(')'));
            break;
        case skelder::ReferenceKind::ClimbsOut:
            broken(QStringLiteral("TOPIC"), event.topic, inNamed,
                   event.topic + QStringLiteral(" climbs above the root of ") + in->shown);
            break;
        case skelder::ReferenceKind::Self:
            broken(QStringLiteral("TOPIC"), event.topic, inNamed,
                   event.topic + QStringLiteral(" names no topic, only an anchor"));
            break;
        case skelder::ReferenceKind::File:
            if (!in->reason.isEmpty())
                break;
            topicShown = resolved.path;
            topicFile = in->file.get();
            topicFound = in->file->find(resolved.path);
            if (!topicFound) {
                broken(QStringLiteral("TOPIC"), event.topic, inNamed,
                       QStringLiteral("no topic ") + resolved.path + QStringLiteral(" in ") +
                           in->shown);
                break;
            }
            if (resolved.hasAnchor && !skelder::NamesPageTop(resolved.anchor)) {
                readAnchors(*in->file, *topicFound);
                const auto& read = in->file->topics.value(FoldedName(*topicFound));
                if (!in->file->anchorsError.isEmpty())
                    remark(in->file->anchorsError + QStringLiteral("; the anchors of its topics "
                                                                   "were not checked"));
                else if (!read || !read->readable)
                    remark(in->shown + QStringLiteral(": its topic ") + *topicFound +
                           QStringLiteral(" could not be read (") +
                           (read ? read->error : QString()) +
                           QStringLiteral("); its anchors were not checked"));
                else if (!skelder::HoldsAnchor(read->anchors, resolved.anchor))
                    broken(QStringLiteral("TOPIC"), event.topic, inNamed,
                           QStringLiteral("no anchor #") + resolved.anchor +
                               QStringLiteral(" in ") + resolved.path);
            }
            break;
        }
    }

    if (event.context && holder.reason.isEmpty()) {
        HelpFile& file = *holder.file;
        readContexts(file);
        const QString number = QString::number(*event.context);
        const bool inRange =
            *event.context >= 0 && *event.context <= std::numeric_limits<std::uint32_t>::max();
        const auto mapped = inRange ? file.contexts.constFind(std::uint32_t(*event.context))
                                    : file.contexts.constEnd();
        if (!file.contextsError.isEmpty()) {
            broken(QStringLiteral("CONTEXT"), number, holderNamed,
                   QStringLiteral("the context map of ") + holder.shown +
                       QStringLiteral(" cannot be read: ") + file.contextsError);
        } else if (mapped == file.contexts.constEnd()) {
            broken(QStringLiteral("CONTEXT"), number, holderNamed,
                   QStringLiteral("context ") + number + QStringLiteral(" is not mapped in ") +
                       holder.shown);
        } else {
            const skelder::ResolvedReference opens = file.opens.value(mapped.key());
            const auto found = opens.kind == skelder::ReferenceKind::File && opens.project.isEmpty()
                                   ? file.find(opens.path)
                                   : std::nullopt;
            const QString shown = found ? opens.path : *mapped;
            if (!found)
                broken(QStringLiteral("CONTEXT"), number, holderNamed,
                       QStringLiteral("context ") + number + QStringLiteral(" opens ") + shown +
                           QStringLiteral(", no such topic in ") + holder.shown);
            else if (topicFound &&
                     (topicFile != &file || FoldedName(*found) != FoldedName(*topicFound)))
                broken(QStringLiteral("CONTEXT"), number, holderNamed,
                       QStringLiteral("context ") + number + QStringLiteral(" opens ") + shown +
                           QStringLiteral(", the event names ") + topicShown);
        }
    }

    if (!event.window.isEmpty() && master.reason.isEmpty()) {
        HelpFile& file = *master.file;
        readWindows(file);
        QString window = event.window;
        if (window.startsWith(QLatin1Char('>')))
            window.remove(0, 1);
        if (!file.windowsError.isEmpty())
            broken(QStringLiteral("WINDOW"), event.window, event.master,
                   QStringLiteral("the window types of ") + master.shown +
                       QStringLiteral(" cannot be read: ") + file.windowsError);
        else if (!file.windows.contains(FoldedName(window)))
            broken(QStringLiteral("WINDOW"), event.window, event.master,
                   QStringLiteral("no window ") + window + QStringLiteral(" in ") + master.shown);
    }
}

} // namespace brenvik
