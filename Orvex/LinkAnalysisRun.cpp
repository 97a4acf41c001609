// The link analysis run: templates, report, decompilation, analysis of every folder, clean-up.

#include "Orvex/LinkAnalysis.h"

#include "Orvex/AnalysisOutputs.h"
#include "Orvex/described/DescribedCheck.h"
#include "Orvex/engine/ChmSet.h"
#include "Orvex/engine/Component.h"
#include "Orvex/engine/DecompileFolderName.h"
#include "Orvex/engine/HelpRules.h"
#include "Orvex/engine/TopicFiles.h"
#include "Orvex/wholeset/WholeSetCheck.h"

#include "DLLs/RvReportObjects/RvJUnitWriter.h"
#include "DLLs/RvReportObjects/RvSarifWriter.h"

#include "common/Counted.h"
#include "common/Duration.h"
#include "common/Errors.h"
#include "common/FolderListing.h"
#include "common/ShowError.h"
#include "common/Termination.h"
#include "common/Threads.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <optional>
#include <thread>

namespace orvex {

namespace {

// Asked after LoadVornFile has failed, to put the reason in words. A missing path is ruled out
// first and a folder next, because a folder may well count as readable and would otherwise get the
// wrong text. An empty path gives an empty text, which cannotStart takes as having no detail, so
// its message then carries no brackets.
QString readProblem(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty())
        return QString();
    if (!info.exists())
        return QStringLiteral("No such file: ") + path;
    if (info.isDir())
        return QStringLiteral("Is a folder: ") + path;
    if (!info.isReadable())
        return QStringLiteral("Permission denied: ") + path;
    // The file exists, is no folder and may be read, so what remains is its content.
    return QStringLiteral("Cannot be read as a VORN file: ") + path;
}

} // namespace

namespace {

using skelder::Counted;

} // namespace

// The keys of the map are the names of finding types. The parts follow the order of the catalogue,
// not that of the map. A type the catalogue lacks is not mentioned and a count of zero is passed
// over; when no part is left the text says so instead of being empty.
QString FindingsText(const QMap<QString, int>& findings)
{
    QStringList parts;
    for (const auto& row : RvReportObjects::kRvFindingCatalogue)
        if (const int n = findings.value(RvReportObjects::NameOf(row.type)); n > 0)
            parts << Counted(n, row.one, row.many);
    return parts.isEmpty() ? QStringLiteral("no findings") : parts.join(QStringLiteral(", "));
}

// With projects set, the same chmFiles count is worded as help projects. Two CHM files with 40
// topics and an empty findings map read "checked 2 CHM files, 40 topics: no findings".
QString FiguresText(const RunFigures& figures)
{
    // Topics left out are said beside those checked: "5 of 12 topics".
    const QString topics =
        figures.topicsLeftOut > 0
            ? skelder::Figure(figures.topics) + QStringLiteral(" of ") +
                  Counted(figures.topics + figures.topicsLeftOut, "topic", "topics")
            : Counted(figures.topics, "topic", "topics");
    const QString files = figures.projects
                              ? Counted(figures.chmFiles, "help project", "help projects")
                              : Counted(figures.chmFiles, "CHM file", "CHM files");
    return QStringLiteral("checked ") + files + QStringLiteral(", ") + topics +
           QStringLiteral(": ") + FindingsText(figures.findings);
}

// Serves both as the SARIF note on topics left out and as the reason of a NothingChecked
// shortfall, so the wording has to hold for a figure of 0 as well as for a part of the topics.
QString TopicsLeftOutText(const RunFigures& figures)
{
    return QStringLiteral("checked ") + skelder::Figure(figures.topics) + QStringLiteral(" of ") +
           Counted(figures.topics + figures.topicsLeftOut, "topic file", "topic files") +
           QStringLiteral(": the described check reads the .htm files directly inside each CHM; "
                          "ALLTOPICS=TRUE checks every topic");
}

// Without a shortfall the figures are the whole text. Where nothing was checked the figures are
// left out, as they would only show zeros; a cancelled, failed or incomplete run names its
// shortfall first and then gives the figures it reached.
QString OutcomeText(const std::optional<RunShortfall>& shortfall, const RunFigures& figures)
{
    using Kind = RunShortfall::Kind;
    const QString checked = FiguresText(figures);
    if (!shortfall)
        return checked;
    switch (shortfall->kind) {
    case Kind::NothingSelected:
    case Kind::NothingChecked:
        return shortfall->what;
    case Kind::CouldNotStart:
        return shortfall->what +
               QStringLiteral(" (the messages above say why); nothing was checked");
    case Kind::Cancelled:
        return shortfall->what + QStringLiteral("; ") + checked;
    case Kind::Failed:
    case Kind::Incomplete:
        return shortfall->what + QStringLiteral(" (the report's remarks say why); ") + checked;
    // LastRunShortfall gives these two kinds when the analysis itself was completed, so the
    // figures stand unqualified. The failed write has been shown as an error of its own by then.
    case Kind::ReportNotWritten:
    case Kind::CiFileNotWritten:
        break;
    }
    return checked;
}

// With 7 reasons the first 5 are kept and a sixth line reads "2 more in the report"; with exactly
// 5 no such line is added.
QStringList WhyLines(const RunShortfall& shortfall)
{
    constexpr qsizetype kShown = 5;
    QStringList lines = shortfall.why.mid(0, kShown);
    if (shortfall.why.size() > kShown)
        lines << skelder::Figure(shortfall.why.size() - kShown) +
                     QStringLiteral(" more in the report");
    return lines;
}

// Has to be called while the report still holds its model, since closing the report clears it.
// Findings the report does not list are added by type, so 3 listed and 2 unlisted of one type
// count as 5; a null unlisted adds nothing. Findings on entries that are not topics count too,
// though those entries do not raise the topic figure.
RunFigures FiguresOf(const RvReportObjects::RvReport& report, int chmFiles,
                     const RvReportObjects::RvUnlistedFindings* unlisted)
{
    RunFigures figures;
    figures.chmFiles = chmFiles;
    for (const auto& chm : report.CHMS()->NewEnum())
        for (const auto& file : chm->HTMFiles()->NewEnum()) {
            // The contents, the index and the system header have entries of their own.
            if (IsHtmlFileName(file->FileName()) || IsTopicFile(file->FileName()))
                ++figures.topics;
            for (const auto& error : file->Errors()->NewEnum())
                ++figures.findings[error->ErrType()];
        }
    if (unlisted) {
        const RvReportObjects::RvFindingCounts counts = unlisted->Counts();
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
            figures.findings[it.key()] += it.value();
    }
    return figures;
}

// Filled by position, so the order here has to match the fields of RunProgress: each maximum comes
// before its value.
RunProgress LinkAnalysis::progress() const
{
    return {m_currentChmName, m_fileMax, m_fileValue, m_totalMax, m_totalValue, m_findings.Found()};
}

// A step without files gets a maximum of 1, so that the view shows 0 of 1 and not 0 of 0.
void LinkAnalysis::ResetFileProgress(int files)
{
    m_fileMax = files == 0 ? 1 : files;
    m_fileValue = 0;
    m_view->ChmStarted(progress());
}

// Both values stop at their maximum, because the number of files was worked out beforehand and may
// be too low: with 3 files announced, a fourth topic leaves the figure at 3 of 3. The view is told
// even then, as the findings may have changed.
void LinkAnalysis::StepProgress()
{
    if (m_fileValue + 1 <= m_fileMax)
        m_fileValue += 1;
    if (m_totalValue + 1 <= m_totalMax)
        m_totalValue += 1;
    m_view->TopicChecked(progress());
}

// A received signal is turned into CancelRequested, the flag whose address the described check
// gets in its options, so a signal and a cancel by the user take the same path from here on.
bool LinkAnalysis::cancelled()
{
    if (skelder::SignalReceived())
        RequestCancel();
    return CancelRequested;
}

// Returns false when the run cannot go on, and tells through reportOpen whether the report was
// opened. The report is tried even when the VORN file could not be loaded, so one run names both
// problems. The set is held last, and only when both have succeeded.
bool LinkAnalysis::setUpRun(bool& reportOpen)
{
    bool go = true;
    m_couldNotStart = false;
    const auto cannotStart = [&](const QString& message, const QString& title,
                                 const QString& detail) {
        m_couldNotStart = true;
        skelder::ShowError(message, skelder::vbExclamation, title);
        m_view->Detail(detail);
        // Kept for LastRunShortfall, which hands the problems on to the summary and the CI files.
        m_startProblems << (detail.isEmpty()
                                ? message
                                : message + QStringLiteral(" (") + detail + QLatin1Char(')'));
        CancelRequested = true;
        go = false;
    };
    if (!LoadVornFile())
        cannotStart(QStringLiteral("Unable to open VORN ini file"), QStringLiteral("No VORN file"),
                    readProblem(VORNFilePath));
    reportOpen = LinkReport->OpenReport(ReportFilePath);
    if (!reportOpen)
        cannotStart(QStringLiteral("Unable to open Report file"), QStringLiteral("No report file"),
                    skelder::WriteProblem(ReportFilePath, RvReportObjects::LastReportFailure()));
    if (go && !m_set->Hold())
        go = false;
    return go;
}

void LinkAnalysis::analyzeProjects()
{
    const auto found = FindHelpProjects(*ProjectFiles);
    if (!found)
        throw skelder::errors::PathNotFound(kComponent, found.error().message);
    // Links name a CHM file by its name: of two projects that compile to one name, the second
    // is not checked.
    QHash<QString, QString> compiledBy;
    for (const QString& path : *found) {
        ProjectToCheck project = ReadProjectToCheck(path);
        const QString key = FoldedName(project.compiled);
        // The first project found for a compiled name wins. If one.prj and two.prj both compile to
        // help.chm, two.prj gets a remark that names one.prj and stays out of m_projects, so it
        // counts neither in the number of files nor in the progress.
        if (const auto other = compiledBy.constFind(key); other != compiledBy.constEnd()) {
            RemarkIncomplete(path + QStringLiteral(" was not checked: it compiles to ") +
                                 project.compiled + QStringLiteral(", as ") + other.value() +
                                 QStringLiteral(" does"),
                             project.compiled);
            continue;
        }
        compiledBy.insert(key, path);
        m_projects.push_back(std::move(project));
    }
    LinkReport->setNoOfFiles(QString::number(m_projects.size()));
    // The summary names the author's files from where the run was started, as a terminal or an
    // editor opens them.
    const QDir root(QDir::currentPath());
    for (const ProjectToCheck& project : m_projects) {
        const QString shown = root.relativeFilePath(project.folder);
        // A project in docs/guide below the current folder gets the prefix "docs/guide/". One in
        // the current folder itself gets an empty prefix, so that its files are named without a
        // leading "./".
        m_projectShown.insert(project.compiled,
                              shown == QLatin1String(".") ? QString() : shown + '/');
    }
    m_whole->SetProjects(&m_projects);
    // The topics to come, as far as [FILES] tells: the HTML files it names.
    const auto topicsListed = [](const ProjectToCheck& project) {
        return static_cast<int>(
            std::count_if(project.project.files.begin(), project.project.files.end(),
                          [](const auto& entry) { return IsHtmlFileName(entry.first); }));
    };
    std::vector<Step> steps;
    // The progress names the author's file.
    for (const ProjectToCheck& project : m_projects)
        steps.push_back({project.name, project.compiled, topicsListed(project),
                         [this, &project] { m_whole->AnalyzeProject(project); }});
    runSteps(steps);
    // Comes after the last step, when the links of the projects checked have been followed. The
    // findings are shown once more because runSteps sent its last count before this.
    m_whole->ListUnreferencedTopics();
    showFindings();
}

void LinkAnalysis::analyzeAll()
{
    if (ProjectFiles) {
        analyzeProjects();
        return;
    }
    m_set->IndexChmFiles();

    const auto folders = DecompileAll();
    if (!folders) {
        // The decompilation's own failure, with its reason, where it had one.
        if (m_decompileFailure)
            throw *m_decompileFailure;
        throw skelder::errors::ObjectVariableNotSet(kComponent,
                                                    QStringLiteral("no decompile folders"));
    }
    LinkReport->setNoOfFiles(QString::number(folders->size()));
    for (std::size_t i = 0; i < folders->size(); ++i) {
        // A missing folder is passed over here and throws in the loop that builds the steps. The
        // folders that do exist are with m_set by then, and cleanUp still releases it on that
        // path.
        if ((*folders)[i])
            m_set->Adopt(SelectedFiles[i].Name, *(*folders)[i]);
    }
    // The whole-set check counts the topics of every folder, the default check the files.
    const auto filesToCount = [this](const QString& folder) {
        return CheckAllTopics ? m_set->TreeOf(folder)->topics.size()
                              : m_set->FilesOf(folder).size();
    };
    std::vector<Step> steps;
    for (const auto& folder : *folders) {
        if (!folder)
            throw skelder::errors::ObjectVariableNotSet(
                kComponent, QStringLiteral("a CHM file without decompile folder"));
        const QString chm = ChmNameOfFolder(*folder);
        // The lambda refers to an element of folders, so the steps have to be run before this
        // function returns and folders goes away.
        steps.push_back({chm, chm, static_cast<int>(filesToCount(*folder)), [this, &folder] {
                             if (CheckAllTopics)
                                 m_whole->AnalyzeFolder(*folder);
                             else
                                 AnalyzeFolder(*folder);
                         }});
    }
    runSteps(steps);
    if (CheckAllTopics) {
        m_whole->ListUnreferencedTopics();
        showFindings();
    }
}

// Runs the steps one after another on this thread. The total is the sum of their files: steps of
// 10 and 30 files give a maximum of 40, and after the first, with one StepProgress for each file,
// the total stands at 10 of 40.
void LinkAnalysis::runSteps(const std::vector<Step>& steps)
{
    double total = 0;
    for (const Step& step : steps)
        total += step.files;
    // Without any files the maximum stays at the 1 that resetRun gave it, so a share can still be
    // worked out.
    if (total != 0) {
        m_totalMax = total;
        m_view->TotalKnown(progress());
    }
    for (const Step& step : steps) {
        // Asked before each step. Steps already run keep their findings and times, and RunAnalysis
        // marks the run as cancelled afterwards.
        if (cancelled())
            break;
        m_currentChmName = step.shown;
        ResetFileProgress(step.files);
        QElapsedTimer checking;
        checking.start();
        step.check();
        // Added and not set, so that steps with the same CHM name sum up: 1500 ms and 500 ms give
        // 2.0 seconds. The JUnit file gets these times.
        m_chmSeconds[step.chm] += static_cast<double>(checking.elapsed()) / 1000.0;
        showFindings();
        m_view->ProcessEvents();
    }
}

void LinkAnalysis::showFindings()
{
    m_view->FindingsCounted(progress());
}

// The order matters: figures and digest are taken from the model of the report, then the report is
// written and closed, and the CI files come last. A cancelled or failed run passes through here
// too, so what it found is still reported.
void LinkAnalysis::writeReport(bool reportOpen)
{
    m_figures = FiguresOf(*LinkReport,
                          static_cast<int>(ProjectFiles ? m_projects.size() : SelectedFiles.size()),
                          m_findings.Unlisted().get());
    m_figures.projects = ProjectFiles.has_value();
    for (const TopicsLeftOut& left : m_leftOut)
        m_figures.topicsLeftOut += left.count;
    m_digest = digestOf(*LinkReport);
    m_findings.ForgetNotes();
    bool writeFailed = false;
    try {
        LinkReport->WriteReport();
    } catch (const skelder::SkError& e) {
        // Caught here so that a failed write still closes the report and lets the CI files be
        // written.
        writeFailed = true;
        skelder::ShowError(QStringLiteral("There was an error while generating the report : ") +
                               e.Description(),
                           skelder::vbExclamation, QStringLiteral("Error"));
    }
    // Closing the report clears its model: the CI files are written from its findings kept
    // here, after the close, so that they know whether the report is in place.
    RvReportObjects::RvReportFindings findings(*LinkReport);
    findings.unlisted = m_findings.Unlisted();
    LinkReport->CloseReport();
    // Asked after the close, so that closing has had its chance to fail as well.
    const QString failure = RvReportObjects::LastReportFailure();
    m_reportWritten = reportOpen && failure.isEmpty();
    m_reportFailure = failure;
    // A failure the write already reported is not reported again.
    if (reportOpen && !failure.isEmpty() && !writeFailed)
        skelder::ShowError(QStringLiteral("There was an error while generating the report : ") +
                               failure,
                           skelder::vbExclamation, QStringLiteral("Error"));
    writeCiFiles(findings);
}

void LinkAnalysis::writeCiFiles(const RvReportObjects::RvReportFindings& findings)
{
    // Both start as written, so a file that was not asked for does not count as a shortfall.
    m_sarifWritten = m_junitWritten = true;
    // Turns the result of a write into the flag for its file. A failure is shown as an error and
    // explained with its path in the detail, but does not throw, so the SARIF file is still tried
    // after a failed JUnit file.
    const auto said = [this](const skelder::Expected<void>& written, const char* file,
                             const QString& path) {
        if (written)
            return true;
        const QString& failure = written.error().message;
        skelder::ShowError(QStringLiteral("There was an error while writing the ") +
                               QLatin1String(file) + QStringLiteral(" : ") + failure,
                           skelder::vbExclamation, QStringLiteral("Error"));
        m_view->Detail(skelder::WriteProblem(path, failure));
        return false;
    };
    // A cancelled or failed run still writes what it found, and says it is not whole. The SARIF
    // file comes last, so that its verdict on the run knows of the other files.
    if (!JUnitFilePath.isEmpty()) {
        RvReportObjects::RvJUnitRun run;
        // Neither CI flag can be false yet, so this shortfall speaks of the analysis and the
        // report, not of the file being written.
        if (const auto shortfall = LastRunShortfall()) {
            run.errorType = ShortfallName(shortfall->kind);
            run.errorMessage = shortfall->what;
            run.errorText = shortfall->why.join(QLatin1Char('\n'));
        }
        run.seconds = m_runSeconds;
        run.chmSeconds = m_chmSeconds;
        // m_incompleteChm and m_incompleteWhy run in parallel, one CHM name for each reason. A
        // reason with an empty name belongs to no single CHM and is left out of this list; when
        // the run counts as incomplete it still stands in errorText.
        for (qsizetype i = 0; i < m_incompleteWhy.size(); ++i)
            if (!m_incompleteChm[i].isEmpty())
                run.unchecked.push_back({m_incompleteChm[i], m_incompleteWhy[i]});
        for (const TopicsLeftOut& left : m_leftOut)
            run.skipped.push_back({left.chm, left.remark});
        m_junitWritten = said(RvReportObjects::WriteRvJUnit(findings, run, JUnitFilePath),
                              "JUnit file", JUnitFilePath);
    }
    if (!SarifFilePath.isEmpty()) {
        RvReportObjects::RvSarifRun run;
        run.toolVersion = QCoreApplication::applicationVersion();
        run.informationUri = QStringLiteral(SKELDER_HOMEPAGE_URL);
        // Asked anew after the JUnit file: if that one failed and no earlier reason holds, the
        // verdict here says that a SARIF or JUnit file was not written.
        if (const auto shortfall = LastRunShortfall()) {
            run.complete = false;
            run.verdict = shortfall->what;
            run.errors = shortfall->why;
        }
        // Topics left out: an error when none was checked, else a warning.
        if (m_figures.topicsLeftOut > 0)
            run.notes.push_back(
                {m_figures.topics == 0 ? QStringLiteral("error") : QStringLiteral("warning"),
                 TopicsLeftOutText(m_figures)});
        if (ProjectFiles) {
            // Without a SourceRoot the current folder serves; either is made absolute.
            run.sourceRoot = QDir(SourceRoot.value_or(QDir::currentPath())).absolutePath();
            for (const ProjectToCheck& project : m_projects)
                run.sourceFolders.insert(project.compiled, project.folder);
        }
        m_sarifWritten = said(RvReportObjects::WriteRvSarif(findings, run, SarifFilePath),
                              "SARIF file", SarifFilePath);
    }
    // Findings past both bounds are counted in the summary but in neither file.
    if (m_findings.Unlisted() && m_findings.Unlisted()->NotKept() > 0 &&
        (!JUnitFilePath.isEmpty() || !SarifFilePath.isEmpty()))
        m_view->Say(QStringLiteral("orvex: the SARIF and JUnit files give the first ") +
                    skelder::Figure(m_findings.Unlisted()->Bound()) +
                    QStringLiteral(" findings the report does not list; ") +
                    skelder::Figure(m_findings.Unlisted()->NotKept()) +
                    QStringLiteral(" more are counted in the summary only"));
}

// These names become the error type in the JUnit file, so renaming one changes what its readers
// see. The switch has no default, which lets a compiler point out a new kind without a name; the
// empty text is for a value outside the enum.
QString ShortfallName(RunShortfall::Kind kind)
{
    switch (kind) {
    case RunShortfall::Kind::NothingSelected:
        return QStringLiteral("NothingSelected");
    case RunShortfall::Kind::CouldNotStart:
        return QStringLiteral("CouldNotStart");
    case RunShortfall::Kind::Cancelled:
        return QStringLiteral("Cancelled");
    case RunShortfall::Kind::Failed:
        return QStringLiteral("Failed");
    case RunShortfall::Kind::Incomplete:
        return QStringLiteral("Incomplete");
    case RunShortfall::Kind::NothingChecked:
        return QStringLiteral("NothingChecked");
    case RunShortfall::Kind::ReportNotWritten:
        return QStringLiteral("ReportNotWritten");
    case RunShortfall::Kind::CiFileNotWritten:
        return QStringLiteral("CiFileNotWritten");
    }
    return QString();
}

// The first reason that holds wins, so the order of the tests is a ranking: a cancelled run that
// also left CHM files incomplete is Cancelled, and an unwritten report is named when the analysis
// had nothing worse to say. It reads the state as it is now, so the answer can change until
// writeCiFiles is done. No value means that the run passed without a shortfall.
std::optional<RunShortfall> LinkAnalysis::LastRunShortfall() const
{
    using Kind = RunShortfall::Kind;
    // An empty selection is still run, with its report, but is no pass.
    if (m_nothingSelected)
        return RunShortfall{Kind::NothingSelected,
                            QStringLiteral("nothing was checked: no file was selected in ") +
                                CHMFolder.value_or(QString()),
                            {}};
    // Stands before Cancelled, because a failed setup also sets CancelRequested and ends with the
    // outcome Cancelled; the other way round its reasons would be lost.
    if (m_couldNotStart)
        return RunShortfall{Kind::CouldNotStart, QStringLiteral("the run could not start"),
                            m_startProblems};
    if (m_outcome == RunOutcome::Cancelled)
        return RunShortfall{Kind::Cancelled, QStringLiteral("cancelled before the end"), {}};
    // Takes in NotRun as well as Failed; without a failure text the list of reasons stays empty.
    if (m_outcome != RunOutcome::Completed)
        return RunShortfall{Kind::Failed, QStringLiteral("the analysis could not be completed"),
                            m_failure.isEmpty() ? QStringList() : QStringList{m_failure}};
    if (m_incomplete)
        return RunShortfall{Kind::Incomplete,
                            QStringLiteral("incomplete: not every CHM file could be checked whole"),
                            m_incompleteWhy};
    // Topic files were there, but the described check read none of them.
    if (m_figures.topics == 0 && m_figures.topicsLeftOut > 0) {
        QStringList why;
        for (const TopicsLeftOut& left : m_leftOut)
            why << left.chm + QStringLiteral(": ") + left.remark;
        // Reached when not one topic was read. With a single topic read, the topics left out are
        // no shortfall and the SARIF file carries them as a warning.
        return RunShortfall{Kind::NothingChecked, TopicsLeftOutText(m_figures), why};
    }
    if (!m_reportWritten)
        return RunShortfall{Kind::ReportNotWritten, QStringLiteral("the report was not written"),
                            m_reportFailure.isEmpty() ? QStringList()
                                                      : QStringList{m_reportFailure}};
    if (!m_sarifWritten || !m_junitWritten)
        return RunShortfall{
            Kind::CiFileNotWritten, QStringLiteral("a SARIF or JUnit file was not written"), {}};
    return std::nullopt;
}

// Puts back what the last run left, so that a second run in the same program starts afresh;
// m_couldNotStart is cleared by setUpRun instead. The checks are built last, since they are handed
// m_set, m_findings and the report, which have been prepared by then.
void LinkAnalysis::resetRun()
{
    AnalysisRunning = true;
    m_fileMax = m_totalMax = 1;
    m_fileValue = m_totalValue = 0;
    m_currentChmName.clear();
    // Kept only for the CI files; the summary needs their counts alone.
    m_findings.Start(SarifFilePath.isEmpty() && JUnitFilePath.isEmpty()
                         ? 0
                         : RvReportObjects::RvUnlistedFindings::kDefaultBound);
    m_view->RunStarted(progress());
    CancelRequested = false;
    m_set->Reset(CHMFolder, DecompilerPath);
    m_decompileFailure.reset();
    m_outcome = RunOutcome::NotRun;
    m_incomplete = false;
    m_incompleteWhy.clear();
    m_incompleteChm.clear();
    m_chmSeconds.clear();
    m_runSeconds = 0;
    m_startProblems.clear();
    m_failure.clear();
    // An empty selection of CHM files matters only when no projects were given.
    m_nothingSelected = !ProjectFiles && SelectedFiles.empty();
    m_projects.clear();
    m_projectShown.clear();
    m_reportWritten = false;
    m_reportFailure.clear();
    m_sarifWritten = m_junitWritten = true;
    m_figures = RunFigures();
    m_leftOut.clear();
    m_digest = RunDigest();
    // The options carry the addresses of HeadingTemplates and CancelRequested, not copies, so
    // changes made to them after this point can reach the check.
    m_described = std::make_unique<DescribedCheck>(
        *m_set, static_cast<RunSink&>(*this), m_findings, *LinkReport,
        DescribedOptions{CheckTitles, &HeadingTemplates, &CancelRequested});
    m_whole = std::make_unique<WholeSetCheck>(*m_set, static_cast<RunSink&>(*this), m_findings,
                                              *LinkReport,
                                              WholeSetOptions{CheckTitles, &HeadingTemplates});
}

// Both checks are moved out of their members, which stay null until resetRun builds new ones.
void LinkAnalysis::cleanUp()
{
    // What the checks kept is let go on a thread of their own while the folders are deleted:
    // nothing after the analysis needs it.
    struct Checks
    {
        std::unique_ptr<DescribedCheck> described;
        std::unique_ptr<WholeSetCheck> whole;
    };
    const auto checks =
        std::make_shared<Checks>(Checks{std::move(m_described), std::move(m_whole)});
    if (checks->whole)
        checks->whole->ReleaseCompiled(); // before the CHM folders they hold are let go
    // Holds the shared pointer by value, so the checks' holder lives as long as the thread or this
    // function needs it.
    const auto release = [checks]() {
        checks->described.reset();
        checks->whole.reset();
    };
    std::vector<std::thread> releasing;
    if (skelder::StartThreads(releasing, 1, release) == 0)
        release(); // no thread to be had: let go here
    m_set->Release();
    // Waits for the release to end, so that no thread of this run is left when the next one
    // begins.
    for (std::thread& thread : releasing)
        thread.join();
}

// The values go back to 0 before the progress is taken, so the view ends on an empty one.
// AnalysisRunning falls last and is therefore still true while the view handles RunEnded. The
// shortfall can be asked here because the report and the CI files have been written.
void LinkAnalysis::endRun()
{
    m_totalValue = 0;
    m_fileValue = 0;
    RunEnd end;
    end.outcome = m_outcome;
    end.cancelRequested = CancelRequested;
    end.reportWritten = m_reportWritten;
    end.shortfall = LastRunShortfall();
    end.figures = m_figures;
    end.progress = progress();
    m_view->RunEnded(end);
    AnalysisRunning = false;
}

// Runs refusal, reset, setup, analysis, clean-up, report, unlocking and end in this order.
// Exceptions from setup and analysis are caught, so the steps after them still take place.
void LinkAnalysis::RunAnalysis()
{
    // SIGINT and SIGTERM stop the run as Cancel does, so that it still cleans up.
    const skelder::CancelOnSignals signals;
    // Refused before anything is read or written: an output that is another output, the VORN
    // file or a CHM file of the selection would replace it.
    if (const auto refusal =
            AnalysisRefusal(AnalysisOutputs(ReportFilePath, SarifFilePath, JUnitFilePath),
                            VORNFilePath, SelectedFiles);
        !refusal) {
        // A refused run stops before resetRun: the report is not opened and the view gets neither
        // RunStarted nor RunEnded.
        m_outcome = RunOutcome::NotRun;
        m_couldNotStart = true;
        m_reportWritten = false;
        skelder::ShowError(refusal.error().message, skelder::vbExclamation,
                           QStringLiteral("Error"));
        return;
    }
    resetRun();
    // Whole seconds of the wall clock, so that a run across midnight still counts forward.
    const QDateTime start = QDateTime::currentDateTime();
    bool reportOpen = false;
    bool cancelledBySetup = false;
    try {
        // The analysis is entered even after a failed setup. cannotStart has set CancelRequested
        // by then, so runSteps stops before its first step.
        cancelledBySetup = !setUpRun(reportOpen);
        LinkReport->setReportTime(start.time().toString(QStringLiteral("HH:mm:ss")));
        analyzeAll();
        m_outcome = cancelled() ? RunOutcome::Cancelled : RunOutcome::Completed;
    } catch (const std::exception& e) {
        // The run cannot go on; it still cleans up, says so in its report and gives the window
        // back, so that a new run can start.
        const QString why = QString::fromLocal8Bit(e.what());
        skelder::ShowError(QStringLiteral("Could not complete analysis : ") + why,
                           skelder::vbExclamation, QStringLiteral("Error"));
        m_failure = QStringLiteral("Could not complete analysis : ") + why;
        comment(m_failure);
        m_outcome = RunOutcome::Failed;
    }
    // A setup that returned false counts as cancelled, unless an exception has already made the
    // run Failed.
    if (cancelledBySetup && m_outcome != RunOutcome::Failed)
        m_outcome = RunOutcome::Cancelled;

    const QDateTime end = QDateTime::currentDateTime();
    // A run from 23:59:50 to 00:00:20 gives 30 seconds, as both ends carry their date.
    LinkReport->setDuration(skelder::FormatDuration(start.secsTo(end)));
    m_runSeconds = static_cast<double>(start.msecsTo(end)) / 1000.0;
    LinkReport->setReportDate(
        QLocale::system().toString(end.date(), QStringLiteral("MMMM dd, yyyy")));
    // The checks can go before the report is written, because their findings are already in the
    // report's model and in m_findings.
    cleanUp();
    writeReport(reportOpen);
    m_set->Unlock(); // the next run on this folder may start
    endRun();
}

} // namespace orvex
