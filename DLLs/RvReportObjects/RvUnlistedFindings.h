#pragma once

// The findings a link report does not list (a file's past its bound), kept compact for the CI
// files, which carry every finding up to a bound of their own and count the rest.

#include "DLLs/RvReportObjects/RvReportObjects.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace RvReportObjects {

/** A finding as the CI files need it: its type and its arguments, in their order. */
struct RvFinding
{
    QString type;
    std::vector<std::pair<QString, QString>> arguments;
};

/** Findings by the name of their type, which counts them. */
using RvFindingCounts = QMap<QString, int>;

/**
 * The findings past a report's per-file bound, by the report entry of their file: packed one
 * after another into one block of bytes a file, up to a bound for all files together; past that
 * only counted. Every finding added is counted by type, kept or not.
 */
class RVREPORT_EXPORT RvUnlistedFindings
{
public:
    /** How many the CI files carry besides the report's own, in all. */
    static constexpr int kDefaultBound = 50000;

    explicit RvUnlistedFindings(int bound = kDefaultBound) : m_bound(bound) {}

    int Bound() const { return m_bound; }
    /** Whether a finding added now would be kept. */
    bool HasRoom() const { return m_kept < m_bound; }
    /** Keeps the finding of that file while there is room; counts it either way. */
    void Add(const RvHTMFile& file, const RvFinding& finding);
    /** Counts findings of that file and type without keeping them, as Add does past the bound. */
    void Count(const RvHTMFile& file, const QString& type, int findings = 1);
    /** Forgets the file's findings, kept and counted. */
    void Forget(const RvHTMFile& file);
    /** Calls visit with each finding kept of the file, in the order they were added. */
    void ForEach(const RvHTMFile& file, const std::function<void(const RvFinding&)>& visit) const;
    int KeptOf(const RvHTMFile& file) const;
    /** The file's findings counted past the bound. */
    int NotKeptOf(const RvHTMFile& file) const;
    /** Every finding added of the file, by type. */
    RvFindingCounts CountsOf(const RvHTMFile& file) const;
    /** Every finding added, by type. */
    RvFindingCounts Counts() const;
    int Kept() const { return m_kept; }
    int NotKept() const { return m_notKept; }

private:
    struct OfFile
    {
        QByteArray packed;
        int kept = 0;
        int notKept = 0;
        RvFindingCounts counts;
    };
    const OfFile* find(const RvHTMFile& file) const;

    std::unordered_map<const RvHTMFile*, OfFile> m_files;
    int m_bound;
    int m_kept = 0;
    int m_notKept = 0;
};

} // namespace RvReportObjects
