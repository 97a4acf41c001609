/*
 * Writes the link report as a JUnit XML document in two passes over the same findings. suitesOf
 * first counts tests, failures, errors and skips, because the counts are attributes of start tags
 * and a stream writer cannot go back to them; writeSuite then walks the files again and writes the
 * test cases. Both passes have to follow the same rules, or the attributes disagree with the cases
 * below them. The document goes into an atomic file that is committed only after everything was
 * written and flushed.
 */
#include "DLLs/RvReportObjects/RvJUnitWriter.h"

#include "DLLs/RvReportObjects/RvFileDevice.h"
#include "DLLs/RvReportObjects/RvFindings.h"
#include "common/AtomicFile.h"
#include "common/XmlText.h"

#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>

namespace RvReportObjects {

namespace {

using skelder::XmlCharactersOnly;

// The numbers of one suite, and also the sums for the whole document. A test case counts in tests
// and in at most one of the other three; a case in none of them passed.
struct Counts
{
    int tests = 0;
    int failures = 0;
    int errors = 0;
    int skipped = 0;
};

/** A suite: its CHM file (none for one that was not checked) and the remarks of its errors. */
struct Suite
{
    // The CHM's name as spelled, which is also the key into chmSeconds and what run.unchecked and
    // run.skipped are matched against.
    QString name;
    std::shared_ptr<RvCHM> chm;
    QStringList unchecked;
    Counts counts;
    // Findings that were only counted. They get no test case and are not part of counts.
    int notCarried = 0;
    QString skipped; // what says that its topics were left out in part
};

QString seconds(double value)
{
    // Three decimals with a point in any locale: 1.5 becomes "1.500".
    return QString::number(value, 'f', 3);
}

void writeCounts(QXmlStreamWriter& xml, const Counts& counts, double time)
{
    xml.writeAttribute(QStringLiteral("tests"), QString::number(counts.tests));
    xml.writeAttribute(QStringLiteral("failures"), QString::number(counts.failures));
    xml.writeAttribute(QStringLiteral("errors"), QString::number(counts.errors));
    if (counts.skipped > 0)
        xml.writeAttribute(QStringLiteral("skipped"), QString::number(counts.skipped));
    xml.writeAttribute(QStringLiteral("time"), seconds(time));
}

// Leaves the testcase element open so that the caller can put a failure, error, skipped or output
// element into it; the caller has to end it. The time is zero because durations are held per CHM
// and per run, not per case.
void startCase(QXmlStreamWriter& xml, const QString& name, const QString& classname)
{
    xml.writeStartElement(QStringLiteral("testcase"));
    xml.writeAttribute(QStringLiteral("name"), XmlCharactersOnly(name));
    xml.writeAttribute(QStringLiteral("classname"), XmlCharactersOnly(classname));
    xml.writeAttribute(QStringLiteral("time"), seconds(0));
}

void writeProblem(QXmlStreamWriter& xml, const char* element, const QString& type,
                  const QString& message, const QString& text)
{
    xml.writeStartElement(QLatin1String(element));
    // The attributes have to come before the characters, which close the start tag.
    xml.writeAttribute(QStringLiteral("type"), XmlCharactersOnly(type));
    xml.writeAttribute(QStringLiteral("message"), XmlCharactersOnly(message));
    xml.writeCharacters(XmlCharactersOnly(text));
    xml.writeEndElement();
}

// The run itself as a test case that erred, in a suite of its own, when it did not deliver its
// whole result: a CI system would otherwise show a cancelled or partial run as passed.
void writeRunError(QXmlStreamWriter& xml, const RvJUnitRun& run)
{
    xml.writeStartElement(QStringLiteral("testsuite"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Orvex"));
    // One test and one error, the same that writeDocument adds to the totals for a run with an
    // errorType.
    writeCounts(xml, {1, 0, 1, 0}, run.seconds);
    startCase(xml, QStringLiteral("run"), QStringLiteral("Orvex"));
    writeProblem(xml, "error", run.errorType, run.errorMessage, run.errorText);
    xml.writeEndElement();
    xml.writeEndElement();
}

/** Whether a finding is a note, which fails no test: it passes with the note as its output. */
bool isNote(const RvFinding& finding)
{
    // A type without a catalogue row is no note, so such a finding is counted and written as a
    // failure.
    const RvFindingRow* row = RowNamed(finding.type);
    return row && IsNote(*row);
}

std::vector<Suite> suitesOf(const RvReportFindings& report, const RvJUnitRun& run)
{
    std::vector<Suite> suites;
    for (const auto& chm : report.chms) {
        Suite suite{chm->SpelledName(), chm, {}, {}, 0, {}};
        for (const auto& htm : chm->HTMFiles()->NewEnum()) {
            const int findings = CarriedFindings(report, *htm);
            int notes = 0;
            ForEachFinding(report, *htm, [&notes](const RvFinding& finding) {
                notes += isNote(finding) ? 1 : 0;
            });
            // A file without findings still counts as one test, its passing case. With 3 findings,
            // one of them a note, the file adds 3 tests and 2 failures.
            suite.counts.tests += findings > 0 ? findings : 1;
            suite.counts.failures += findings - notes;
            if (report.unlisted)
                suite.notCarried += report.unlisted->NotKeptOf(*htm);
        }
        suites.push_back(std::move(suite));
    }
    for (const RvUncheckedChm& unchecked : run.unchecked) {
        // A CHM checked in part already has a suite, and its error joins that one. Several remarks
        // on one CHM each add a test and an error to the same suite.
        auto suite = std::find_if(suites.begin(), suites.end(),
                                  [&](const Suite& s) { return s.name == unchecked.chm; });
        // The new suite has no chm, so writeSuite has no files to walk for it. The iterator is
        // taken from insert because growing the vector invalidates the old one.
        if (suite == suites.end())
            suite = suites.insert(suites.end(), Suite{unchecked.chm, nullptr, {}, {}, 0, {}});
        suite->unchecked << unchecked.remark;
        ++suite->counts.tests;
        ++suite->counts.errors;
    }
    // The first text for a suite wins, which keeps it to one skipped case. An entry that matches
    // no suite adds nothing.
    for (const auto& [chm, text] : run.skipped)
        for (Suite& suite : suites)
            if (suite.name.compare(chm, Qt::CaseInsensitive) == 0 && suite.skipped.isEmpty()) {
                suite.skipped = text;
                ++suite.counts.tests;
                ++suite.counts.skipped;
            }
    return suites;
}

void writeSuite(QXmlStreamWriter& xml, const RvReportFindings& report, const RvJUnitRun& run,
                const Suite& suite)
{
    xml.writeStartElement(QStringLiteral("testsuite"));
    xml.writeAttribute(QStringLiteral("name"), XmlCharactersOnly(suite.name));
    writeCounts(xml, suite.counts, run.chmSeconds.value(suite.name, run.seconds));
    // The number as a property, for programs that read the file; the suite's system-out gives it
    // again in words at the end.
    if (suite.notCarried > 0) {
        xml.writeStartElement(QStringLiteral("properties"));
        xml.writeStartElement(QStringLiteral("property"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("findingsNotGiven"));
        xml.writeAttribute(QStringLiteral("value"), QString::number(suite.notCarried));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // One case per remark, as suitesOf counted them. The suite's name serves as case and class,
    // since the remark concerns the CHM and no single file in it.
    for (const QString& remark : suite.unchecked) {
        startCase(xml, suite.name, suite.name);
        writeProblem(xml, "error", QStringLiteral("NotChecked"), remark, remark);
        xml.writeEndElement();
    }
    if (suite.chm)
        for (const auto& htm : suite.chm->HTMFiles()->NewEnum()) {
            const QString file = ShownName(*htm);
            const QString classname = suite.name + QLatin1Char('/') + file;
            bool found = false;
            ForEachFinding(report, *htm, [&](const RvFinding& finding) {
                found = true;
                const int line = LineOf(finding);
                const QString summary = FindingSummary(finding);
                startCase(xml,
                          line > 0 ? QStringLiteral("line ") + QString::number(line) +
                                         QStringLiteral(": ") + summary
                                   : summary,
                          classname);
                // A note leaves the test case without a failure element, so it passes. This has to
                // agree with suitesOf, which takes the notes off the failures.
                if (isNote(finding))
                    xml.writeTextElement(QStringLiteral("system-out"),
                                         XmlCharactersOnly(finding.type + QStringLiteral(": ") +
                                                           summary + QLatin1Char('\n') +
                                                           FindingArguments(finding)));
                else
                    writeProblem(xml, "failure", finding.type, summary, FindingArguments(finding));
                xml.writeEndElement();
            });
            // No visit means no findings, and the file gets the one passing case suitesOf counted
            // for it.
            if (!found) {
                startCase(xml, file, classname);
                xml.writeEndElement();
            }
        }
    if (!suite.skipped.isEmpty()) {
        // The topics the check left out, as a test case that did not run.
        startCase(xml, QStringLiteral("topics not checked"), suite.name);
        xml.writeStartElement(QStringLiteral("skipped"));
        xml.writeAttribute(QStringLiteral("message"), XmlCharactersOnly(suite.skipped));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // notCarried grows only where report.unlisted is set, so the pointer can be followed here.
    if (suite.notCarried > 0)
        xml.writeTextElement(QStringLiteral("system-out"),
                             NotCarriedRemark(suite.notCarried, *report.unlisted));
    xml.writeEndElement();
}

bool writeDocument(skelder::AtomicFile& file, const RvReportFindings& report, const RvJUnitRun& run)
{
    const bool erred = !run.errorType.isEmpty();
    const std::vector<Suite> suites = suitesOf(report, run);
    Counts total;
    for (const Suite& suite : suites) {
        total.tests += suite.counts.tests;
        total.failures += suite.counts.failures;
        total.errors += suite.counts.errors;
        total.skipped += suite.counts.skipped;
    }
    // The run's own suite is not among those from suitesOf, so it is added to the totals before
    // the root's attributes are written.
    if (erred) {
        ++total.tests;
        ++total.errors;
    }

    RvFileDevice device(file);
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Orvex"));
    // The root takes the run's duration, not the sum of the suites' times: a suite without a time
    // of its own shows the run's, and a sum would count that again.
    writeCounts(xml, total, run.seconds);
    for (const Suite& suite : suites) {
        writeSuite(xml, report, run, suite);
        // A failed write ends the work here instead of going through the remaining suites, and the
        // false result keeps the caller from committing.
        if (xml.hasError())
            return false;
    }
    if (erred)
        writeRunError(xml, run);
    xml.writeEndElement();
    xml.writeEndDocument();
    // Success needs both a writer without errors and a flush that worked, since the caller commits
    // on this result.
    return !xml.hasError() && device.Flush();
}

} // namespace

skelder::Expected<void> WriteRvJUnit(const RvReportFindings& report, const RvJUnitRun& run,
                                     const QString& path)
{
    skelder::AtomicFile file;
    // The chain keeps the order open, write, commit and stops at the first step that fails, so a
    // document written in part is not committed. The device on the file has ended with
    // writeDocument by the time of the commit.
    if (file.Open(path) && writeDocument(file, report, run) && file.Commit())
        return {};
    return file.NotWritten(path);
}

} // namespace RvReportObjects
