/*
 * Turns a filled report into an XML document and sends it line by line to a stream the caller has
 * already opened. WriteTavReport wraps the stream in a LineWriter, which indents each line and
 * turns a stream problem into an exception, and writeDocument then walks the report once, from the
 * XML declaration to the closing root tag. Nothing is buffered here, so a failure halfway leaves
 * earlier lines already handed to the stream. The two handlers in WriteTavReport therefore mark
 * the stream as failed before they tell the user, and the caller gets no return value or exception
 * for the failures they catch.
 */
#include "DLLs/TavReportObjects/TavReportWriter.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/ShowError.h"
#include "common/SkError.h"
#include "common/XmlText.h"

namespace TavReportObjects {
namespace {

const QString kComponent = QStringLiteral("TavReportObjects");

using skelder::EscapeXmlAttribute;
using skelder::EscapeXmlText;
using skelder::SkError;

// Holds no position or open-element state: the caller passes the level for each line and must
// write the closing tags itself.
class LineWriter
{
public:
    LineWriter(skelder::LineSink* stream, const QString& shownPath)
        : m_stream(stream), m_shownPath(shownPath)
    {
    }

    // Indents by three blanks per level, so level 2 starts with six. The text goes out as it is,
    // so callers must have escaped it. The stream is checked again for every line, and a null or
    // closed one raises an error instead of being dereferenced.
    void line(int level, const QString& text)
    {
        if (!m_stream || !m_stream->IsOpen())
            throw skelder::errors::ObjectVariableNotSet(kComponent);
        // The message is the stream's own error text, preceded by the path and a colon when a path
        // was given.
        if (!m_stream->WriteLine(QString(level * 3, QLatin1Char(' ')) + text))
            throw skelder::errors::DeviceIOError(
                kComponent, m_shownPath.isEmpty()
                                ? m_stream->ErrorString()
                                : m_shownPath + QStringLiteral(": ") + m_stream->ErrorString());
    }

private:
    // Borrowed from the caller, may be null, and must outlive this object.
    skelder::LineSink* m_stream;
    QString m_shownPath;
};

// Only the text is escaped; the name is put into both tags unchanged, so it has to be a valid
// element name already.
QString element(const QString& name, const QString& text)
{
    return QLatin1Char('<') + name + QLatin1Char('>') + EscapeXmlText(text) + QStringLiteral("</") +
           name + QLatin1Char('>');
}

void writeDocument(const TavReport& report, LineWriter& out)
{
    out.line(0, QStringLiteral("<?xml version=\"1.0\"?>"));
    // The href points into the library's folder, not beside the report, so the report depends on
    // the stylesheet staying there.
    out.line(0, QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"") +
                    EscapeXmlAttribute(LibraryFolder()) + QStringLiteral("/Brenvik.xsl\"?>"));
    out.line(0, QStringLiteral("<Brenvik>"));
    out.line(1, element(QStringLiteral("NoOfFiles"), QString::number(report.NoOfFiles())));
    out.line(1, element(QStringLiteral("Duration"), report.Duration()));
    out.line(1, element(QStringLiteral("Date"), report.ReportDate()));
    out.line(1, element(QStringLiteral("Time"), report.ReportTime()));

    const auto comments = report.Comments();
    // The Report element is left out when there are no comments, whereas Files and Errors are
    // written even when empty.
    if (comments->Count() > 0) {
        out.line(1, QStringLiteral("<Report>"));
        for (const auto& comment : comments->NewEnum())
            out.line(2, element(QStringLiteral("Section"), comment->CommentText()));
        out.line(1, QStringLiteral("</Report>"));
    }

    out.line(1, QStringLiteral("<Files>"));
    for (const auto& file : report.Files()->NewEnum())
        out.line(2, QStringLiteral("<File Name=\"") + EscapeXmlAttribute(file->FileName()) +
                        QStringLiteral("\" Entries=\"") + QString::number(file->Entries()) +
                        QStringLiteral("\"/>"));
    out.line(1, QStringLiteral("</Files>"));

    out.line(1, QStringLiteral("<Errors>"));
    for (const auto& error : report.Errors()->NewEnum()) {
        // Errors of other types are passed over and leave no trace in the document.
        if (error->ErrType() != ertErrDuplicate)
            continue;
        // The cast gives null if the data is missing or of another class. The throw then abandons
        // the document with Errors still open, and WriteTavReport marks the stream as failed.
        const auto duplicates = std::dynamic_pointer_cast<TavDuplicates>(error->ErrData().Object());
        if (!duplicates)
            throw skelder::errors::TypeMismatch(kComponent);
        out.line(2, QStringLiteral("<Error Type=\"Duplicate\">"));
        out.line(3, QStringLiteral("<Duplicates EventID=\"") +
                        EscapeXmlAttribute(duplicates->EventID()) + QStringLiteral("\">"));
        for (const auto& duplicate : duplicates->NewEnum()) {
            out.line(4, QStringLiteral("<Duplicate>"));
            // Argument names are element names as given.
            for (const auto& argument : duplicate->Arguments()->NewEnum())
                out.line(5, element(argument->ArgName(), argument->ArgValue()));
            out.line(4, QStringLiteral("</Duplicate>"));
        }
        out.line(3, QStringLiteral("</Duplicates>"));
        out.line(2, QStringLiteral("</Error>"));
    }
    out.line(1, QStringLiteral("</Errors>"));
    // Only a run that checked the events' help targets says anything of them.
    const auto targets = report.Targets();
    // An empty help folder stands for a run without the check. With a folder set, the element is
    // written even if no target is broken, and then says Broken="0" beside the number of events
    // checked.
    if (!targets->HelpDir().isEmpty()) {
        out.line(1, QStringLiteral("<Targets HelpDir=\"") + EscapeXmlAttribute(targets->HelpDir()) +
                        QStringLiteral("\" Events=\"") + QString::number(targets->EventsChecked()) +
                        QStringLiteral("\" Broken=\"") + QString::number(targets->Count()) +
                        QStringLiteral("\">"));
        for (const QString& remark : targets->Remarks())
            out.line(2, element(QStringLiteral("Remark"), remark));
        for (const auto& target : targets->NewEnum())
            out.line(2, QStringLiteral("<Target EventID=\"") +
                            EscapeXmlAttribute(target->EventID()) + QStringLiteral("\" File=\"") +
                            EscapeXmlAttribute(target->FileName()) + QStringLiteral("\" Line=\"") +
                            QString::number(target->LineNumber()) +
                            QStringLiteral("\" Element=\"") +
                            EscapeXmlAttribute(target->Element()) + QStringLiteral("\" Value=\"") +
                            EscapeXmlAttribute(target->Value()) + QStringLiteral("\" HelpFile=\"") +
                            EscapeXmlAttribute(target->HelpFile()) + QStringLiteral("\">") +
                            EscapeXmlText(target->Reason()) + QStringLiteral("</Target>"));
        out.line(1, QStringLiteral("</Targets>"));
    }
    out.line(0, QStringLiteral("</Brenvik>"));
}

} // namespace

void WriteTavReport(const TavReport& report, skelder::LineSink* stream, const QString& shownPath)
{
    LineWriter out(stream, skelder::DisplayName(shownPath));
    // A null stream ends up in the handlers too, because the first line written throws for it;
    // that is why they test the pointer before marking it.
    try {
        writeDocument(report, out);
    } catch (const SkError& e) {
        // Half a report is no report: the stream puts nothing in place.
        if (stream)
            stream->MarkFailed(e.Description());
        // The box comes after the mark, so the stream already counts as failed while the message
        // is shown.
        skelder::MsgBox(QStringLiteral("There was an error while generating the report : ") +
                            e.Description(),
                        skelder::vbExclamation, QStringLiteral("Error"));
    } catch (const std::exception& e) {
        if (stream)
            stream->MarkFailed(QString::fromLocal8Bit(e.what()));
        skelder::MsgBox(QStringLiteral("There was an error while generating the report : ") +
                            QString::fromLocal8Bit(e.what()),
                        skelder::vbExclamation, QStringLiteral("Error"));
    }
}

} // namespace TavReportObjects
