// The merge run: the stages in their order, the report's figures, the report file.

#include "Brenvik/modBrenvik.h"

#include "Brenvik/MergeOutputs.h"
#include "DLLs/TavReportObjects/TavJUnitWriter.h"
#include "common/Errors.h"
#include "common/ShowError.h"
#include "common/SkError.h"
#include "common/Termination.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QLockFile>
#include <QRegularExpression>
#include <QScopeGuard>

namespace brenvik {

using skelder::SkError;

MergeEngine::MergeEngine(skelder::Progress& progress) : m_progress(&progress)
{
}

MergeEngine::~MergeEngine() = default;

bool MergeEngine::cancelled()
{
    m_progress->ProcessEvents();
    // SIGINT and SIGTERM stop the run as Cancel does.
    if (skelder::SignalReceived())
        CancelRequested = true;
    return CancelRequested;
}

const skelder::PrivateFolder& MergeEngine::scratchFolder()
{
    if (!m_scratch.folder.IsOpen()) {
        auto opened = skelder::OpenPrivateFolder(kScratchFolderName);
        if (!opened)
            throw skelder::errors::PermissionDenied(kComponent, opened.error().message);
        m_scratch = std::move(*opened);
    }
    return m_scratch;
}

bool MergeEngine::lockScratchDatabase(QLockFile& lock)
{
    // Held for the whole run; a lock left by a run that died is taken over.
    lock.setStaleLockTime(0);
    bool waiting = false;
    while (!lock.tryLock(100)) {
        if (lock.error() != QLockFile::LockFailedError) {
            ShowStageFailure(skelder::errors::PermissionDenied(kComponent, lock.fileName()),
                             QStringLiteral("Error while creating database or table"));
            return false;
        }
        if (!waiting) {
            m_progress->SetCaption(
                QStringLiteral("Waiting for another Brenvik run to finish with ") +
                QDir::toNativeSeparators(
                    QDir(m_scratch.path).filePath(QLatin1String(kDatabaseFileName))));
            waiting = true;
        }
        if (cancelled())
            return false;
    }
    return true;
}

int MergeEngine::RunMerge()
{
    // Whole seconds of the wall clock, so that a run across midnight still counts forward.
    const QDateTime start = QDateTime::currentDateTime();
    const skelder::CancelOnSignals signals; // so that a signalled run still cleans up
    startRun();
    if (refused() || !openScratchFolder())
        return -1;
    // It has one name there: one run of the user at a time uses it.
    QLockFile lock(QDir(m_scratch.path).filePath(QLatin1String(kDatabaseFileName)) +
                   QStringLiteral(".lock"));
    if (!lockScratchDatabase(lock))
        return -1;
    // Removed however the run ends, after the report's counts were read from it, before the
    // lock lets the next run in.
    const auto removeDatabase = qScopeGuard([this]() { removeScratchDatabase(); });

    const StagesOutcome stages = runStages();
    const QDateTime end = QDateTime::currentDateTime();
    int result = !stages.failed ? stages.duplicateResult : (stages.checkResult == 0 ? 2 : -1);
    if (!stages.failed || stages.checkResult == 0) {
        try {
            fillReport(start, end, stages);
            writeReportFiles();
        } catch (const SkError& e) {
            ShowStageFailure(e, QStringLiteral("Error while running Brenvik"));
            result = -1;
        }
    }
    return result;
}

void MergeEngine::startRun()
{
    m_reportWritten = false;
    m_junitWritten = true;
    m_figures = RunFigures{};
    MergeReport = TavReportObjects::CreateTavReport();
}

bool MergeEngine::refused()
{
    // Refused before anything is read: a report written over the destination, or a run that
    // reads its own outputs.
    const auto refusal =
        MergeRefusal(MergeOutputs(ReportFilePath, TavDest, JUnitFilePath), SelectedFiles);
    if (!refusal)
        skelder::ShowError(refusal.error().message, skelder::vbExclamation,
                           QStringLiteral("Error while running Brenvik"));
    return !refusal;
}

bool MergeEngine::openScratchFolder()
{
    // The scratch database lives in a folder of the user's own, looked at anew for every run,
    // so that no other user can read it, replace it or block it; refused before anything is
    // read when that folder is not the user's alone.
    m_scratch = skelder::PrivateFolder();
    try {
        scratchFolder();
    } catch (const SkError& e) {
        ShowStageFailure(e, QStringLiteral("Error while creating database or table"));
        return false;
    }
    return true;
}

MergeEngine::StagesOutcome MergeEngine::runStages()
{
    StagesOutcome stages;
    stages.checkResult = CheckTavFiles();
    stages.failed = stages.checkResult != 1;
    if (!stages.failed)
        stages.failed = CreateEventTable() == -1;
    if (!stages.failed)
        stages.failed = ConnectEventDatabase() == -1;
    if (!stages.failed) {
        const int load = LoadTavFiles();
        stages.failed = load == -1;
        stages.loaded = load == 1;
    }
    if (!stages.failed) {
        stages.duplicateResult = FindDuplicateIDs();
        stages.failed = stages.duplicateResult == -1;
    }
    // Also when duplicates stop the merge, so that one run shows both; a broken target does not
    // stop it.
    if (!stages.failed && ChecksTargets()) {
        stages.brokenTargets = CheckHelpTargets();
        stages.failed = stages.brokenTargets == -1;
        m_figures.targetsRan = !stages.failed;
    }
    // Whether to replace an earlier destination is asked only now that it is about to be
    // written: a run that found duplicates or a format error writes none. A No ends the run as
    // a cancel does, with nothing written.
    if (!stages.failed && stages.duplicateResult == 1)
        stages.failed = !VerifyDestTavFile() || CombineTavFiles() == -1;
    return stages;
}

void MergeEngine::fillReport(const QDateTime& start, const QDateTime& end,
                             const StagesOutcome& stages)
{
    MergeReport->setNoOfFiles(static_cast<std::int32_t>(SelectedFiles.size()));
    MergeReport->setDuration(FormatDuration(start.secsTo(end)));
    const QDateTime now = QDateTime::currentDateTime();
    MergeReport->setReportDate(QLocale::system().toString(now.date(), QLocale::ShortFormat));
    // The locale's long time format without its time zone.
    QString timeFormat = QLocale::system().timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    MergeReport->setReportTime(QLocale::system().toString(now.time(), timeFormat));
    for (const skelder::FileHandle& file : SelectedFiles) {
        // The rows the load stored for the file, by its exact name: "a.tav" is not "A.tav".
        const std::int32_t entries = stages.loaded ? m_loaded.rowsOfFile.value(file.Name) : 0;
        MergeReport->Files()->Add(file.Name, entries);
        m_figures.events += entries;
    }
    m_figures.files = static_cast<int>(SelectedFiles.size());
    m_figures.duplicateIds = static_cast<int>(MergeReport->Errors()->Count());
    m_figures.formatError = stages.checkResult == 0;
}

void MergeEngine::writeReportFiles()
{
    m_reportWritten = MergeReport->OpenReport(ReportFilePath);
    if (m_reportWritten)
        MergeReport->WriteReport();
    else
        skelder::ShowError(QStringLiteral("There was an error while generating the report : ") +
                               NamedReason(ReportFilePath, TavReportObjects::LastReportFailure()),
                           skelder::vbExclamation, QStringLiteral("Error"));
    // Closing the report clears its model, which the JUnit file is written from.
    if (!JUnitFilePath.isEmpty()) {
        const auto junit = TavReportObjects::WriteTavJUnit(*MergeReport, JUnitFilePath);
        m_junitWritten = junit.has_value();
        if (!m_junitWritten)
            skelder::ShowError(
                QStringLiteral("There was an error while writing the JUnit file : ") +
                    NamedReason(JUnitFilePath, junit.error().message),
                skelder::vbExclamation, QStringLiteral("Error"));
    }
    MergeReport->CloseReport();
    // The report is put in place only when written whole; say why it is not.
    const QString failure = TavReportObjects::LastReportFailure();
    if (m_reportWritten && !failure.isEmpty()) {
        m_reportWritten = false;
        ShowStageFailure(skelder::errors::DeviceIOError(QStringLiteral("TavReportObjects"),
                                                        NamedReason(ReportFilePath, failure)),
                         QStringLiteral("Error while writing report : ") + ReportFilePath);
    }
}

void MergeEngine::removeScratchDatabase()
{
    EventRecordset.reset();
    EventConnection.reset();
    // What cannot be removed is replaced by the next run, which waits for this one's lock.
    if (m_scratch.folder.IsOpen())
        (void)m_scratch.folder.RemoveFile(kDatabaseFileName);
}

} // namespace brenvik
