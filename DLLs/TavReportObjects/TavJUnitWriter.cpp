/*
 * Turns a finished report model into a JUnit XML document. The comments are first grouped into
 * format errors and the duplicate errors into IDs with their occurrences; both are then matched,
 * together with the broken help targets, against the report's files to give one test case per
 * file. The test cases are counted and serialised into memory, and only the complete document is
 * handed on for writing. The model is only read, so this has to run while it is still filled.
 */
#include "DLLs/TavReportObjects/TavJUnitWriter.h"

#include "common/AtomicFile.h"
#include "common/XmlText.h"

#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

namespace TavReportObjects {

namespace {

using skelder::XmlCharactersOnly;

const QString kSuite = QStringLiteral("Tav files");

/**
 * A text of the model as the XML report shows it: the report writes the texts with the entity
 * references they hold (comments carry "&lt;Event&gt;"), which a reader resolves.
 */
QString shown(const QString& text)
{
    // The added root element makes the text a complete document for the reader, which must stand
    // on a start element before readElementText can collect the content.
    QXmlStreamReader xml(QStringLiteral("<t>") + skelder::EscapeXmlText(text) +
                         QStringLiteral("</t>"));
    xml.readNextStartElement();
    return xml.readElementText();
}

/** A failure of a test case. */
struct Failure
{
    QString type;
    QString message;
    QString text;
};

/** The format error the comments name: the file, and the comments that say what is wrong. */
struct FormatError
{
    QString file;
    QStringList lines;
};

// Relies on the order of the comments: one that starts with the remark opens a new entry, and
// those after it belong to that entry. "Error in Tav file : a.tav" followed by "bad tag" gives
// file "a.tav" with the line "bad tag". Comments before the first remark belong to no file and are
// dropped.
std::vector<FormatError> formatErrors(const TavReport& report)
{
    const QString remark = QLatin1String(TavFormatErrorRemark);
    std::vector<FormatError> errors;
    for (const auto& comment : report.Comments()->NewEnum()) {
        const QString text = shown(comment->CommentText());
        if (text.startsWith(remark))
            errors.push_back({text.mid(remark.size()), {}});
        else if (!errors.empty())
            errors.back().lines << text;
    }
    return errors;
}

/** One occurrence of a duplicated ID: its file and its details as the report lists them. */
struct Occurrence
{
    QString file;
    QString line;
    QStringList details;
};

struct DuplicateId
{
    QString id;
    std::vector<Occurrence> occurrences;
};

// Collects the duplicate errors in report order; errors of another type are passed over.
std::vector<DuplicateId> duplicateIds(const TavReport& report)
{
    std::vector<DuplicateId> ids;
    for (const auto& error : report.Errors()->NewEnum()) {
        if (error->ErrType() != ertErrDuplicate)
            continue;
        const auto group = std::dynamic_pointer_cast<TavDuplicates>(error->ErrData().Object());
        if (!group)
            continue; // no duplicate the report could list either
        DuplicateId id{shown(group->EventID()), {}};
        for (const auto& duplicate : group->NewEnum()) {
            Occurrence occurrence;
            for (const auto& argument : duplicate->Arguments()->NewEnum()) {
                const QString value = shown(argument->ArgValue());
                if (argument->ArgName() == QLatin1String("Location"))
                    occurrence.file = argument->ArgValue();
                else if (argument->ArgName() == QLatin1String("LineNumber"))
                    occurrence.line = value;
                // Location and LineNumber are listed here as well, so the details repeat all the
                // arguments in their order.
                occurrence.details << argument->ArgName() + QStringLiteral(": ") + value;
            }
            id.occurrences.push_back(std::move(occurrence));
        }
        ids.push_back(std::move(id));
    }
    return ids;
}

Failure duplicateFailure(const DuplicateId& id)
{
    QStringList places;
    QStringList details;
    for (const Occurrence& occurrence : id.occurrences) {
        places << shown(occurrence.file) + (occurrence.line.isEmpty()
                                                ? QString()
                                                : QStringLiteral(" line ") + occurrence.line);
        details << occurrence.details.join(QLatin1Char('\n'));
    }
    return {QStringLiteral("DuplicateID"),
            QStringLiteral("ID \"") + id.id + QStringLiteral("\" is used ") +
                QString::number(id.occurrences.size()) + QStringLiteral(" times: ") +
                places.join(QStringLiteral(", ")),
            details.join(QStringLiteral("\n\n"))};
}

struct TestCase
{
    QString name;
    std::vector<Failure> failures;
};

std::vector<TestCase> testCases(const TavReport& report)
{
    const std::vector<FormatError> format = formatErrors(report);
    const std::vector<DuplicateId> ids = duplicateIds(report);
    std::vector<TestCase> cases;
    for (const auto& file : report.Files()->NewEnum()) {
        const QString name = shown(file->FileName());
        TestCase test{name, {}};
        bool stopped = false;
        for (const FormatError& error : format) {
            // Both sides are in the converted form here, since formatErrors takes the file name
            // out of a converted comment. The two comparisons further down use the model's
            // spelling on both sides.
            if (error.file != name)
                continue;
            test.failures.push_back({QStringLiteral("FormatError"),
                                     error.lines.join(QStringLiteral("; ")),
                                     error.lines.join(QLatin1Char('\n'))});
            stopped = true;
        }
        for (const DuplicateId& id : ids)
            for (const Occurrence& occurrence : id.occurrences)
                if (occurrence.file == file->FileName()) {
                    test.failures.push_back(duplicateFailure(id));
                    // Leaves only the inner loop: an ID used twice in this file gives one failure,
                    // whose message still lists both places. An ID shared by two files gives a
                    // failure in each of them.
                    break;
                }
        // A failure per broken help target of the file's events.
        for (const auto& target : report.Targets()->NewEnum())
            if (target->FileName() == file->FileName())
                test.failures.push_back(
                    {QStringLiteral("BrokenTarget"),
                     QStringLiteral("event ") + target->EventID() + QStringLiteral(" (line ") +
                         QString::number(target->LineNumber()) + QStringLiteral("): ") +
                         target->Reason(),
                     QStringLiteral("Element: ") + target->Element() + QStringLiteral("\nValue: ") +
                         target->Value() + QStringLiteral("\nHelp file: ") + target->HelpFile()});
        // Added before the check for stopping, so the file with the format error is itself the
        // last test case.
        cases.push_back(std::move(test));
        // The format check stops at the file with the error; the files after it were not read.
        if (stopped)
            break;
    }
    return cases;
}

QByteArray junitDocument(const TavReport& report)
{
    const std::vector<TestCase> cases = testCases(report);
    // Counts test cases, not findings: a file with three failures adds 1.
    int failed = 0;
    for (const TestCase& test : cases)
        if (!test.failures.empty())
            ++failed;
    // There is a single suite, so the root and the suite carry the same totals. Call it straight
    // after writeStartElement, as attributes cannot follow an element's content.
    const auto counts = [&](QXmlStreamWriter& xml) {
        xml.writeAttribute(QStringLiteral("tests"), QString::number(cases.size()));
        xml.writeAttribute(QStringLiteral("failures"), QString::number(failed));
        xml.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    };

    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Brenvik"));
    counts(xml);
    xml.writeStartElement(QStringLiteral("testsuite"));
    xml.writeAttribute(QStringLiteral("name"), kSuite);
    counts(xml);
    for (const TestCase& test : cases) {
        xml.writeStartElement(QStringLiteral("testcase"));
        // The stream writer escapes markup itself, but a control character such as U+0001 has no
        // legal form in XML 1.0, not even as a reference, so the texts are filtered first. The
        // failure type needs no filter because it is a fixed word.
        xml.writeAttribute(QStringLiteral("name"), XmlCharactersOnly(test.name));
        xml.writeAttribute(QStringLiteral("classname"), kSuite);
        for (const Failure& failure : test.failures) {
            xml.writeStartElement(QStringLiteral("failure"));
            xml.writeAttribute(QStringLiteral("type"), failure.type);
            xml.writeAttribute(QStringLiteral("message"), XmlCharactersOnly(failure.message));
            xml.writeCharacters(XmlCharactersOnly(failure.text));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace

// The document is complete in memory before the path is touched, so building it cannot leave half
// a file behind.
skelder::Expected<void> WriteTavJUnit(const TavReport& report, const QString& path)
{
    return skelder::WriteFileWhole(path, junitDocument(report));
}

} // namespace TavReportObjects
