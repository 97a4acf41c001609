/*
 * Keeps the user's paths between runs as stored settings, and turns a finished batch run into an
 * exit status and lines of text. Loading hands the stored values to a view, while saving takes
 * them from the Program, so the two sides meet only through the shared setting names. The status
 * and the summary both read what the merge run left behind: its result, its figures and the flags
 * for the written files. They are therefore of use only after the command line has been processed.
 * The summary takes the status as an argument, so a caller should pass the one worked out for the
 * same Program.
 */
#include "Brenvik/modMain.h"

#include "common/modRegistry.h"

#include <QFileInfo>

#include <QLocale>

namespace brenvik {
namespace {

// The names of the stored settings.
const QString kTavDirPath = QStringLiteral("TavDirPath");
const QString kReportFilePath = QStringLiteral("ReportFilePath");
const QString kTavDest = QStringLiteral("TavDest");
const QString kHelpDir = QStringLiteral("HelpDirPath");

} // namespace

void LoadSettings(SettingsView& view)
{
    view.SetTavDir(skelder::LoadRegSetting(QLatin1String(kSettingsKey), kTavDirPath));
    view.SetReportPath(skelder::LoadRegSetting(QLatin1String(kSettingsKey), kReportFilePath));
    view.SetDestTavFilePath(skelder::LoadRegSetting(QLatin1String(kSettingsKey), kTavDest));
    view.SetHelpDir(skelder::LoadRegSetting(QLatin1String(kSettingsKey), kHelpDir));
}

// An empty Tav folder, report path or destination leaves the value stored earlier in place, so
// ending the program before these are filled in does not wipe the last used paths.
void SaveSettings(const Program& program)
{
    const QString key = QLatin1String(kSettingsKey);
    skelder::CreateRegKey(key, skelder::RegRoot::CurrentUser);
    if (program.TavFolder && !program.TavFolder->isEmpty())
        skelder::SaveRegSetting(key, kTavDirPath, *program.TavFolder, skelder::RegType::String);
    if (!program.Engine.ReportFilePath.isEmpty())
        skelder::SaveRegSetting(key, kReportFilePath, program.Engine.ReportFilePath,
                                skelder::RegType::String);
    if (!program.Engine.TavDest.isEmpty())
        skelder::SaveRegSetting(key, kTavDest, program.Engine.TavDest, skelder::RegType::String);
    // Unlike the paths above, a help folder that is set but empty is stored too. Empty means that
    // targets are not checked, and that choice has to replace a folder remembered from before.
    if (program.Engine.HelpDir)
        skelder::SaveRegSetting(key, kHelpDir, *program.Engine.HelpDir, skelder::RegType::String);
}

void EndProgram(Program& program)
{
    SaveSettings(program);
}

// The result is empty when the parameters were refused before the merge began. An empty selection
// or a failed report page outranks the merge's own result, so even a merge that returned 1 ends as
// Failed then.
ExitStatus BatchExitStatus(const Program& program)
{
    if (!program.MergeResult || program.NothingSelected || program.ReportPage.Failed())
        return ExitStatus::Failed;
    // A run whose report (or the JUnit file it was asked for) could not be written has not
    // delivered its result.
    if (*program.MergeResult != -1 &&
        (!program.Engine.ReportWritten() || !program.Engine.JUnitWritten()))
        return ExitStatus::Failed;
    // Duplicates win over broken targets, because the target check also runs when duplicates stop
    // the merge: 3 duplicate IDs and 5 broken targets give DuplicateIDs. A result of -1, for a
    // cancelled or failed run, falls to the default.
    switch (*program.MergeResult) {
    case 1:
        return program.Engine.LastRunFigures().brokenTargets > 0 ? ExitStatus::BrokenTargets
                                                                 : ExitStatus::Merged;
    case 2:
        return ExitStatus::FormatError;
    case 0:
        return ExitStatus::DuplicateIDs;
    default:
        return ExitStatus::Failed;
    }
}

// With 12 events, 1 broken target and 3 help files read, the line says "1 broken target in 12
// events, looked for in", then the absolute folder and "(3 help files read)".
QString TargetsLine(const RunFigures& figures, const QString& helpDir)
{
    // The C locale keeps the figures in one form whatever the system's language, unlike the date
    // and time in the report, which follow the system locale.
    const QLocale c = QLocale::c();
    const QString events =
        c.toString(figures.targetsChecked) +
        (figures.targetsChecked == 1 ? QStringLiteral(" event") : QStringLiteral(" events"));
    const QString where = QStringLiteral(" in ") + QFileInfo(helpDir).absoluteFilePath() +
                          QStringLiteral(" (") + c.toString(figures.helpFiles) +
                          (figures.helpFiles == 1 ? QStringLiteral(" help file read)")
                                                  : QStringLiteral(" help files read)"));
    if (figures.brokenTargets == 0)
        return QStringLiteral("help targets: every target of the ") + events +
               QStringLiteral(" was found") + where;
    return QStringLiteral("help targets: ") + c.toString(figures.brokenTargets) +
           (figures.brokenTargets == 1 ? QStringLiteral(" broken target")
                                       : QStringLiteral(" broken targets")) +
           QStringLiteral(" in ") + events + QStringLiteral(", looked for") + where +
           QStringLiteral("; the report lists them");
}

QStringList BatchSummary(const Program& program, ExitStatus status)
{
    const MergeEngine& engine = program.Engine;
    const RunFigures& figures = engine.LastRunFigures();
    const QLocale c = QLocale::c();
    const QString checked =
        QStringLiteral("checked ") + c.toString(figures.files) +
        (figures.files == 1 ? QStringLiteral(" Tav file, ") : QStringLiteral(" Tav files, ")) +
        c.toString(figures.events) +
        (figures.events == 1 ? QStringLiteral(" event") : QStringLiteral(" events"));
    QStringList lines;
    if (!program.MergeResult) {
        lines << QStringLiteral("nothing was checked: the parameters were not accepted (see "
                                "brenvik --help)");
    } else {
        // Tested first because an empty selection is still run and so has a result of its own,
        // which would otherwise be described as a merge.
        if (program.NothingSelected)
            lines << QStringLiteral("nothing was checked: no file was selected in ") +
                         program.TavFolder.value_or(QString());
        else if (*program.MergeResult == 1)
            lines << checked + QStringLiteral(": no duplicate IDs; combined into ") +
                         QFileInfo(engine.TavDest).absoluteFilePath();
        else if (*program.MergeResult == 0)
            lines << checked + QStringLiteral(": ") + c.toString(figures.duplicateIds) +
                         (figures.duplicateIds == 1 ? QStringLiteral(" duplicate ID")
                                                    : QStringLiteral(" duplicate IDs")) +
                         QStringLiteral("; nothing combined");
        else if (*program.MergeResult == 2)
            lines << QStringLiteral("a Tav file is not in the Tav format (the report says "
                                    "where); the duplicate check did not run, nothing combined");
        else if (engine.CancelRequested)
            lines << QStringLiteral("the merge was cancelled before the end; nothing combined");
        else
            lines << QStringLiteral("the merge failed (the messages above say why); nothing "
                                    "combined");
        // The flag is set only after ChecksTargets found a non-empty HelpDir, and the dereference
        // relies on this; HelpDir must not be reset between the run and the summary.
        if (figures.targetsRan)
            lines << TargetsLine(figures, *engine.HelpDir);
        lines << QStringLiteral("report: ") + QFileInfo(engine.ReportFilePath).absoluteFilePath() +
                     (engine.ReportWritten() ? QString() : QStringLiteral(" (not written)"));
        if (!engine.JUnitFilePath.isEmpty())
            lines << QStringLiteral("JUnit file: ") +
                         QFileInfo(engine.JUnitFilePath).absoluteFilePath();
        if (!program.ReportPage.Path.isEmpty())
            lines << program.ReportPage.SummaryLine();
    }
    // This line can differ in tone from the outcome above: a merge that returned 1 but could not
    // write its JUnit file is listed as combined, yet ends with exit status 1.
    switch (status) {
    case ExitStatus::Merged:
        lines << QStringLiteral("exit status 0: merged");
        break;
    case ExitStatus::FormatError:
        lines << QStringLiteral("exit status 2: a format error, nothing combined");
        break;
    case ExitStatus::DuplicateIDs:
        lines << QStringLiteral("exit status 3: duplicate IDs, nothing combined");
        break;
    case ExitStatus::BrokenTargets:
        lines << QStringLiteral("exit status 4: merged, but help targets are broken");
        break;
    case ExitStatus::Failed:
        lines << QStringLiteral("exit status 1: the run did not deliver a whole result");
        break;
    }
    return lines;
}

} // namespace brenvik
