#include "DLLs/RvReportObjects/RvJUnitWriter.h"

#include "DLLs/RvReportObjects/RvFindings.h"
#include "common/AtomicFile.h"
#include "common/XmlText.h"

#include <QXmlStreamWriter>

namespace RvReportObjects {

namespace {

using skelder::XmlCharactersOnly;

struct Counts
{
    int tests = 0;
    int failures = 0;
    int errors = 0;
    int skipped = 0;
};

// What says that the topics of a CHM were left out in part; none: an empty text.
QString skippedOf(const RvCHM& chm, const RvJUnitRun& run)
{
    for (const auto& [name, text] : run.skipped)
        if (name.compare(chm.FileName(), Qt::CaseInsensitive) == 0)
            return text;
    return QString();
}

Counts countsOf(const RvCHM& chm, const RvJUnitRun& run)
{
    Counts counts;
    for (const auto& htm : chm.HTMFiles()->NewEnum()) {
        ++counts.tests;
        if (htm->Errors()->Count() > 0)
            ++counts.failures;
    }
    if (!skippedOf(chm, run).isEmpty()) {
        ++counts.tests;
        ++counts.skipped;
    }
    return counts;
}

void writeCounts(QXmlStreamWriter& xml, const Counts& counts)
{
    xml.writeAttribute(QStringLiteral("tests"), QString::number(counts.tests));
    xml.writeAttribute(QStringLiteral("failures"), QString::number(counts.failures));
    xml.writeAttribute(QStringLiteral("errors"), QString::number(counts.errors));
    if (counts.skipped > 0)
        xml.writeAttribute(QStringLiteral("skipped"), QString::number(counts.skipped));
}

// The topics the check left out, as a test case that did not run.
void writeSkipped(QXmlStreamWriter& xml, const QString& chm, const QString& text)
{
    xml.writeStartElement(QStringLiteral("testcase"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("topics not checked"));
    xml.writeAttribute(QStringLiteral("classname"), chm);
    xml.writeStartElement(QStringLiteral("skipped"));
    xml.writeAttribute(QStringLiteral("message"), XmlCharactersOnly(text));
    xml.writeEndElement();
    xml.writeEndElement();
}

// The run itself as a test case that erred, in a suite of its own, when it did not deliver its
// whole result: a CI system would otherwise show a cancelled or partial run as passed.
void writeRunError(QXmlStreamWriter& xml, const RvJUnitRun& run)
{
    xml.writeStartElement(QStringLiteral("testsuite"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Orvex"));
    writeCounts(xml, {1, 0, 1});
    xml.writeStartElement(QStringLiteral("testcase"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("run"));
    xml.writeAttribute(QStringLiteral("classname"), QStringLiteral("Orvex"));
    xml.writeStartElement(QStringLiteral("error"));
    xml.writeAttribute(QStringLiteral("type"), XmlCharactersOnly(run.errorType));
    xml.writeAttribute(QStringLiteral("message"), XmlCharactersOnly(run.errorMessage));
    xml.writeCharacters(XmlCharactersOnly(run.errorText));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

QByteArray junitDocument(const RvReportFindings& report, const RvJUnitRun& run)
{
    const auto& chms = report.chms;
    const bool erred = !run.errorType.isEmpty();
    Counts total;
    for (const auto& chm : chms) {
        const Counts counts = countsOf(*chm, run);
        total.tests += counts.tests;
        total.failures += counts.failures;
        total.skipped += counts.skipped;
    }
    if (erred) {
        ++total.tests;
        ++total.errors;
    }

    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Orvex"));
    writeCounts(xml, total);
    for (const auto& chm : chms) {
        const QString name = XmlCharactersOnly(chm->FileName());
        xml.writeStartElement(QStringLiteral("testsuite"));
        xml.writeAttribute(QStringLiteral("name"), name);
        writeCounts(xml, countsOf(*chm, run));
        for (const auto& htm : chm->HTMFiles()->NewEnum()) {
            xml.writeStartElement(QStringLiteral("testcase"));
            xml.writeAttribute(QStringLiteral("name"), XmlCharactersOnly(htm->FileName()));
            xml.writeAttribute(QStringLiteral("classname"), name);
            for (const auto& error : htm->Errors()->NewEnum()) {
                xml.writeStartElement(QStringLiteral("failure"));
                xml.writeAttribute(QStringLiteral("type"), XmlCharactersOnly(error->ErrType()));
                xml.writeAttribute(QStringLiteral("message"),
                                   XmlCharactersOnly(FindingSummary(*error)));
                xml.writeCharacters(XmlCharactersOnly(FindingArguments(*error)));
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        if (const QString skipped = skippedOf(*chm, run); !skipped.isEmpty())
            writeSkipped(xml, name, skipped);
        xml.writeEndElement();
    }
    if (erred)
        writeRunError(xml, run);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace

QString WriteRvJUnit(const RvReportFindings& report, const RvJUnitRun& run, const QString& path)
{
    return skelder::WriteFileWhole(path, junitDocument(report, run));
}

} // namespace RvReportObjects
