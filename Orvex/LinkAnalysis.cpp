// The run's state and its steps: each a call of the CHM set or of one of the checks, and what
// they report kept for the report's remarks, the summary and the digest.

#include "Orvex/LinkAnalysis.h"

#include "Orvex/described/DescribedCheck.h"
#include "Orvex/engine/ChmSet.h"
#include "Orvex/engine/DecompileFolderName.h"
#include "Orvex/wholeset/WholeSetCheck.h"
#include "common/ShowError.h"

namespace orvex {

// Holds one run's state and passes its steps on to the CHM set and the checks, which report back
// to this same object through its private RunSink base. Remarks go into the report's comments;
// those that mean a result is missing are also kept with their CHM, so that the run counts as
// incomplete. Start takes marks before a check, and ReplacedDuringAnalysis uses them to take back
// what was recorded since.
LinkAnalysis::LinkAnalysis(AnalysisView& view)
    : LinkReport(RvReportObjects::CreateRvReport()), m_view(&view),
      m_set(std::make_unique<ChmSet>(static_cast<RunSink&>(*this)))
{
}

// Defined here because the header only forward-declares the classes its unique_ptr members own,
// and deleting them needs the complete types.
LinkAnalysis::~LinkAnalysis() = default;

void LinkAnalysis::Analyze(std::vector<skelder::FileHandle> files)
{
    // Comes before the inputs are touched, so a call made during a run cannot replace the files
    // that run is working on.
    if (AnalysisRunning)
        return;
    SelectedFiles = std::move(files);
    RunAnalysis();
    SelectedFiles.clear();
}

void LinkAnalysis::AnalyzeProjects(const QStringList& projects)
{
    if (AnalysisRunning)
        return;
    ProjectFiles = projects;
    RunAnalysis();
    // Left set, the list would turn a later run over CHM files into a project run.
    ProjectFiles.reset();
}

int LinkAnalysis::LastRunErrors() const
{
    // A note says what only some compilers get wrong: it never fails a run alone.
    int errors = 0;
    for (auto it = m_figures.findings.constBegin(); it != m_figures.findings.constEnd(); ++it) {
        const RvReportObjects::RvFindingRow* row = RvReportObjects::RowNamed(it.key());
        // A type without a row counts as an error: 3 findings of an unknown type and 2 of a note
        // type give 3.
        if (!row || !RvReportObjects::IsNote(*row))
            errors += it.value();
    }
    return errors;
}

void LinkAnalysis::RequestCancel()
{
    // A repeated request adds no second remark to the report.
    if (CancelRequested)
        return;
    CancelRequested = true;
    comment(QStringLiteral("ANALYSIS CANCELLED"));
}

void LinkAnalysis::comment(const QString& text)
{
    LinkReport->Comments()->Add(text);
}

std::optional<std::vector<std::optional<QString>>> LinkAnalysis::DecompileAll()
{
    std::vector<std::optional<QString>> folders;
    try {
        folders = m_set->DecompileAll(SelectedFiles);
    } catch (const skelder::SkError& e) {
        skelder::ShowError(
            QStringLiteral("An error occurred while decompiling files for analysis : ") +
                e.Description(),
            skelder::vbExclamation, QStringLiteral("Error"));
        m_decompileFailure = e; // the run's failure carries the reason
        // None means failure, which an empty list would not tell apart from a run without files.
        return std::nullopt;
    }
    return folders;
}

std::optional<QString> LinkAnalysis::DecompileCHM(const skelder::FileHandle& chm)
{
    return m_set->Decompile(chm);
}

void LinkAnalysis::DeleteDecompileFolders()
{
    m_set->DeleteDecompileFolders();
}

void LinkAnalysis::AnalyzeFolder(const QString& folder)
{
    m_described->AnalyzeFolder(folder);
}

std::optional<std::vector<clsHREF>> LinkAnalysis::ParseLinks(const QByteArray& bytes,
                                                             const QString& path)
{
    // The flag goes by address, so a cancel requested while the parser works is visible to it.
    return ParseTopicLinks(bytes, path, &CancelRequested);
}

bool LinkAnalysis::LoadVornFile()
{
    return LoadHeadingTemplates(VORNFilePath, HeadingTemplates);
}

int LinkAnalysis::ObjectTypeOfFile(const QString& fileName)
{
    // Without the qualifier the name would find this member and call itself forever.
    return orvex::ObjectTypeOfFile(fileName);
}

QString LinkAnalysis::StripHeadingTemplate(const QString& heading, int objectType) const
{
    return orvex::StripHeadingTemplate(HeadingTemplates, heading, objectType);
}

QString LinkAnalysis::NormalizeSpaces(const QString& text)
{
    return orvex::NormalizeSpaces(text);
}

void LinkAnalysis::RemarkIncomplete(const QString& text, const QString& chm)
{
    m_incomplete = true;
    m_incompleteWhy << text;
    // Both lists grow together: the same index gives a remark and its CHM.
    m_incompleteChm << chm;
    comment(text);
}

void LinkAnalysis::LeftOut(const QString& chm, qint64 count, const QString& remark)
{
    // The remark is kept without the CHM's name, which only the shown text carries. The run is not
    // marked incomplete here.
    m_leftOut.push_back({chm, count, remark});
    const QString text = chm + QStringLiteral(": ") + remark;
    comment(text);
    m_view->Say(QStringLiteral("orvex: ") + text);
}

AnalysisStart LinkAnalysis::Start() const
{
    return {m_findings.Found(), LinkReport->Comments()->Count(), m_incompleteWhy.size()};
}

void LinkAnalysis::ReplacedDuringAnalysis(const QString& folder, const FolderReplaced& e,
                                          RvReportObjects::RvCHM* chm, const AnalysisStart& start)
{
    // What the analysis said of the files it read is no more true than what it found.
    const auto comments = LinkReport->Comments();
    // Comments are numbered from 1 and removed from the end, so the rest keep their numbers: with
    // 4 at the start and 6 now, 6 and 5 go.
    for (int n = comments->Count(); n > start.comments; --n)
        comments->Remove(n);
    m_incompleteWhy.resize(start.incompleteWhy);
    m_incompleteChm.resize(start.incompleteWhy);
    if (!chm) {
        FolderFailed(folder, e); // replaced before anything was found
        return;
    }
    m_findings.Rewind(start.errors);
    const auto files = chm->HTMFiles();
    for (int n = files->Count(); n > 0; --n)
        files->Remove(n);
    // Reported last, since the roll-back above would otherwise remove this remark too. Number and
    // source stay those of the original error.
    FolderFailed(folder,
                 skelder::SkError(e.Number(), e.Source(),
                                  e.Description() + QStringLiteral(", and the findings of ") +
                                      ChmNameOfFolder(folder) + QStringLiteral(" were dropped")));
}

void LinkAnalysis::FolderFailed(const QString& folder, const skelder::SkError& e)
{
    RemarkIncomplete(QStringLiteral("An error occurred during analysis of folder ") +
                         ShortChmNameOfFolder(folder) + QStringLiteral(": ") + e.Description(),
                     ChmNameOfFolder(folder));
    skelder::ShowError(QStringLiteral("An error occurred while analyzing folder"),
                       skelder::vbExclamation, QStringLiteral("ApplicationError"));
}

} // namespace orvex
