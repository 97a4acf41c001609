#include "Orvex/engine/FindingSink.h"

#include <algorithm>

namespace orvex {

using RvReportObjects::ArgumentNameOf;
using RvReportObjects::NameOf;

FindingSink::Arguments FindingSink::ArgumentsOf(Type type, std::initializer_list<QString> values,
                                                int line)
{
    Arguments arguments;
    arguments.reserve(values.size() + (line > 0 ? 1 : 0));
    std::size_t at = 0;
    for (const QString& value : values)
        arguments.emplace_back(ArgumentNameOf(type, at++), value);
    if (line > 0)
        arguments.emplace_back(RvReportObjects::LineArgumentName(), QString::number(line));
    return arguments;
}

void FindingSink::Start(int unlistedBound)
{
    m_found = 0;
    m_unlisted = std::make_shared<RvReportObjects::RvUnlistedFindings>(unlistedBound);
    ForgetNotes();
}

std::shared_ptr<RvReportObjects::RvError> FindingSink::Record(RvReportObjects::RvHTMFile& entry,
                                                              Type type,
                                                              std::initializer_list<QString> values)
{
    const auto error = entry.Errors()->Add(NameOf(type));
    std::size_t at = 0;
    for (const QString& value : values)
        error->Arguments()->Add(ArgumentNameOf(type, at++), value);
    ++m_found;
    return error;
}

std::shared_ptr<RvReportObjects::RvError> FindingSink::Record(RvReportObjects::RvHTMFile& entry,
                                                              Type type,
                                                              std::initializer_list<QString> values,
                                                              FindingNote note)
{
    auto error = Record(entry, type, values);
    Note(error, std::move(note));
    return error;
}

void FindingSink::Note(const std::shared_ptr<const RvReportObjects::RvError>& finding,
                       FindingNote note)
{
    m_notes.insert(finding.get(), std::move(note));
    m_noted.push_back(finding);
}

FindingNote FindingSink::NoteOf(const RvReportObjects::RvError& finding) const
{
    return m_notes.value(&finding);
}

void FindingSink::ForgetNotes()
{
    m_notes.clear();
    m_noted.clear();
}

void FindingSink::Held::Take(RvReportObjects::RvHTMFile& entry, qsizetype rank, qsizetype at,
                             Type type, Arguments arguments, FindingNote note)
{
    ++m_sink.m_found;
    Tally& tally = m_tallies[rank];
    tally.entry = &entry;
    // A file with thousands of findings has one fault repeated: the report lists the first ones
    // and a remark counts the rest by type, so that it stays readable; the CI files carry the
    // rest too, kept compact beside the report (up to a bound of their own).
    if (++tally.found > kListedPerFile) {
        m_sink.m_unlisted->Add(entry, {NameOf(type), std::move(arguments)});
        return;
    }
    m_findings.push_back({&entry, rank, at, type, std::move(arguments), std::move(note)});
}

bool FindingSink::Held::OnlyCounted(qsizetype rank, Type type)
{
    // Past the report's bound of its file and past the CI files' bound: only counted, as a topic
    // at the bound of its references may be broken a quarter of a million times. They are
    // tallied here and handed over with the rest.
    if (m_sink.m_unlisted->HasRoom())
        return false;
    const auto known = m_tallies.find(rank);
    if (known == m_tallies.end() || known->second.found < kListedPerFile)
        return false;
    Tally& tally = known->second;
    ++tally.found;
    ++m_sink.m_found;
    ++tally.onlyCounted[static_cast<std::size_t>(type)];
    return true;
}

void FindingSink::Held::Record(
    const std::function<void(qsizetype, int, const RvReportObjects::RvFindingCounts&)>& over)
{
    RvReportObjects::RvUnlistedFindings& unlisted = *m_sink.m_unlisted;
    for (const auto& [rank, tally] : m_tallies) {
        for (std::size_t type = 0; type < tally.onlyCounted.size(); ++type)
            if (tally.onlyCounted[type] > 0)
                unlisted.Count(*tally.entry, NameOf(static_cast<Type>(type)),
                               tally.onlyCounted[type]);
        if (tally.found > kListedPerFile)
            over(rank, tally.found - kListedPerFile, unlisted.CountsOf(*tally.entry));
    }
    m_tallies.clear();
    std::stable_sort(m_findings.begin(), m_findings.end(), [](const Finding& x, const Finding& y) {
        return x.rank != y.rank ? x.rank < y.rank : x.at < y.at;
    });
    for (Finding& finding : m_findings) {
        const auto error = finding.entry->Errors()->Add(NameOf(finding.type));
        for (const auto& [name, value] : finding.arguments)
            error->Arguments()->Add(name, value);
        m_sink.Note(error, std::move(finding.note));
    }
    m_findings.clear();
}

void FindingSink::Held::Drop()
{
    m_findings.clear();
    for (const auto& [rank, tally] : m_tallies)
        m_sink.m_unlisted->Forget(*tally.entry);
    m_tallies.clear();
}

} // namespace orvex
