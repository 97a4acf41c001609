// What a batch run shows of its findings after its summary: the targets most often broken, and
// the first findings in a line each, with why each was made.

#include "Orvex/LinkAnalysis.h"
#include "Orvex/engine/TopicText.h"

#include "DLLs/RvReportObjects/RvFindings.h"

#include <algorithm>
#include <map>
#include <set>

namespace orvex {

using RvReportObjects::ArgumentOf;

namespace {

constexpr int kTargetsShown = 5;
constexpr int kFindingsShown = 10;

} // namespace

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text.simplified() + QLatin1Char('"');
}

// "broken link "Setup"", "missing file of img src": what is wrong, with what the topic wrote.
QString whatOf(const RvReportObjects::RvError& error, const RvReportObjects::RvFindingRow* row)
{
    if (!row)
        return error.ErrType();
    return RvReportObjects::FilledIn(row->digest, [&error](QLatin1String name, bool inQuotes) {
        const QString value = ArgumentOf(error, name);
        return inQuotes ? quoted(value) : value;
    });
}

} // namespace

RunDigest LinkAnalysis::digestOf(const RvReportObjects::RvReportFindings& findings) const
{
    RunDigest digest;
    struct Tally
    {
        QString shown;
        int references = 0;
        std::set<QString> files;
    };
    std::map<QString, Tally> tallies; // by the target in lower case
    for (const auto& chm : findings.chms)
        for (const auto& htm : chm->HTMFiles()->NewEnum())
            for (const auto& error : htm->Errors()->NewEnum()) {
                // A finding made without a note is shown by the names the report gives it.
                FindingNote note = m_findings.NoteOf(*error);
                // A project's file is named where it stands, from the folder of the run.
                if (note.source.isEmpty())
                    note.source =
                        m_projectShown.contains(chm->SpelledName())
                            ? m_projectShown.value(chm->SpelledName()) + htm->SpelledName()
                            : chm->SpelledName() + QStringLiteral("::/") + htm->SpelledName();
                if (note.target.isEmpty()) {
                    note.target = ArgumentOf(*error, "TargetFile");
                    if (const QString anchor = ArgumentOf(*error, "Anchor"); !anchor.isEmpty())
                        note.target += QLatin1Char('#') + anchor;
                }
                if (note.tallied.isEmpty() && !note.targetChm.isEmpty())
                    note.tallied = note.targetChm + QStringLiteral("::/") + note.target;
                const auto* row = RvReportObjects::RowNamed(error->ErrType());
                if (row && row->brokenTarget && !note.tallied.isEmpty()) {
                    Tally& tally = tallies[FoldedName(note.tallied)];
                    if (tally.shown.isEmpty())
                        tally.shown = note.tallied;
                    ++tally.references;
                    tally.files.insert(FoldedName(note.source));
                }
                if (digest.findings.size() >= kFindingsShown)
                    continue;
                const QString line = ArgumentOf(*error, "Line");
                QString text = note.source +
                               (line.isEmpty() ? QString() : QLatin1Char(':') + line) +
                               QStringLiteral(": ") + whatOf(*error, row);
                if ((!row || row->digestTarget) && !note.target.isEmpty())
                    text += QStringLiteral(" -> ") + note.target;
                if (!note.reason.isEmpty())
                    text += QStringLiteral(" (") + note.reason + QLatin1Char(')');
                digest.findings << text;
            }
    // A target broken once is among the first findings or no more than one of them.
    for (const auto& [key, tally] : tallies)
        if (tally.references > 1)
            digest.targets.push_back(
                {tally.shown, tally.references, static_cast<int>(tally.files.size())});
    // The most references first, then the most files, then by name.
    std::stable_sort(digest.targets.begin(), digest.targets.end(),
                     [](const RunDigest::Target& x, const RunDigest::Target& y) {
                         if (x.references != y.references)
                             return x.references > y.references;
                         return x.files > y.files;
                     });
    if (digest.targets.size() > static_cast<std::size_t>(kTargetsShown))
        digest.targets.resize(kTargetsShown);
    return digest;
}

} // namespace orvex
