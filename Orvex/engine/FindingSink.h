#pragma once

// Where the checks record their findings: into the report's entries (a file's up to a bound when
// a check holds them to its end, the rest kept beside the report for the CI files), counted, and
// each with a note of where it is and why it was made, for the lines a batch run ends with.

#include "DLLs/RvReportObjects/RvFindingCatalogue.h"
#include "DLLs/RvReportObjects/RvReportObjects.h"
#include "DLLs/RvReportObjects/RvUnlistedFindings.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace orvex {

/**
 * Where a finding is and why it was made, as the files are spelled, for the lines a batch run
 * ends with; the report has none of it.
 */
struct FindingNote
{
    QString source;  // "Guide.chm::/html/a.htm"
    QString target;  // as the finding names it, with the anchor not found
    QString tallied; // the target in its CHM: "Guide.chm::/css/site.css"; empty: none
    QString reason;  // "no such file in Guide.chm", "the file exists, no anchor #x", ...
    /**
     * The CHM the target is looked for in, where tallied is left to be made from it and the
     * target; a source or target left empty is made from the report's names and arguments.
     */
    QString targetChm = {};
};

class FindingSink
{
public:
    using Arguments = std::vector<std::pair<QString, QString>>;
    using Type = RvReportObjects::RvFindingType;

    /** How many findings of a file the report lists when a check holds them to its end. */
    static constexpr int kListedPerFile = 1000;

    /**
     * The type's arguments with these values, in the order of its row; a value left out leaves
     * out its argument, and a line above 0 is added as the Line argument.
     */
    static Arguments ArgumentsOf(Type type, std::initializer_list<QString> values, int line = 0);

    /** A run's start: nothing found; findings past the report's bound kept up to that bound. */
    void Start(int unlistedBound);

    /** Records a finding of the entry into the report, with its type's arguments, and counts it. */
    std::shared_ptr<RvReportObjects::RvError> Record(RvReportObjects::RvHTMFile& entry, Type type,
                                                     std::initializer_list<QString> values);
    /** The same with its note. */
    std::shared_ptr<RvReportObjects::RvError> Record(RvReportObjects::RvHTMFile& entry, Type type,
                                                     std::initializer_list<QString> values,
                                                     FindingNote note);
    /** Keeps where a finding is and why it was made, beside the report. */
    void Note(const std::shared_ptr<const RvReportObjects::RvError>& finding, FindingNote note);
    /** The finding's note; an empty one for a finding made without. */
    FindingNote NoteOf(const RvReportObjects::RvError& finding) const;
    /** Lets the notes go, once the digest is made of them. */
    void ForgetNotes();

    /** The findings of the run so far, of every type, listed or not. */
    int Found() const { return m_found; }
    /** Takes the count back to what it was: the findings since were dropped. */
    void Rewind(int found) { m_found = found; }
    /** The findings past the report's bound of their file, for the CI files and the summary. */
    const std::shared_ptr<RvReportObjects::RvUnlistedFindings>& Unlisted() const
    {
        return m_unlisted;
    }

    /**
     * A check's findings, held to its end so that each file's are recorded in the order of its
     * lines; past kListedPerFile of a file they are kept unlisted, and past the unlisted bound
     * too only counted.
     */
    class Held
    {
    public:
        explicit Held(FindingSink& sink) : m_sink(sink) {}

        /**
         * Takes a finding of the entry, the check's rank-th, at its place in the file; counted
         * now, recorded by Record.
         */
        void Take(RvReportObjects::RvHTMFile& entry, qsizetype rank, qsizetype at, Type type,
                  Arguments arguments, FindingNote note);
        /**
         * Counts a finding of that entry, and is true, when nothing more of it would be kept:
         * past both bounds. The path of millions: nothing is made of the finding.
         */
        bool OnlyCounted(qsizetype rank, Type type);
        /**
         * Records what it holds into the report, each entry's by place, with their notes; calls
         * over with each entry that has findings past the report's bound, how many and their
         * counts by type (of those the report does not list).
         */
        void
        Record(const std::function<void(qsizetype rank, int notListed,
                                        const RvReportObjects::RvFindingCounts& counts)>& over);
        /** Forgets what it holds and what it kept unlisted: it was found untrue. */
        void Drop();

    private:
        struct Finding
        {
            RvReportObjects::RvHTMFile* entry = nullptr;
            qsizetype rank = 0;
            qsizetype at = 0;
            Type type = {};
            Arguments arguments;
            FindingNote note;
        };
        /** An entry's findings, and of those past both bounds how many of each type. */
        struct Tally
        {
            RvReportObjects::RvHTMFile* entry = nullptr;
            int found = 0;
            std::array<int, RvReportObjects::kRvFindingTypes> onlyCounted{};
        };

        FindingSink& m_sink;
        std::vector<Finding> m_findings;
        std::map<qsizetype, Tally> m_tallies; // by rank
    };

private:
    int m_found = 0;
    std::shared_ptr<RvReportObjects::RvUnlistedFindings> m_unlisted =
        std::make_shared<RvReportObjects::RvUnlistedFindings>();
    QHash<const RvReportObjects::RvError*, FindingNote> m_notes;
    std::vector<std::shared_ptr<const RvReportObjects::RvError>> m_noted; // kept while noted
};

} // namespace orvex
