/*
 * Turns a report model into an indented XML document, sent line by line to a sink. WriteRvReport
 * starts the walk: header texts first, then the remarks, then each CHM file with its files,
 * findings and arguments. The document's lines go through writeLine, which throws on a missing or
 * closed sink or a failed write, so the walk needs no checks of its own. WriteRvReport catches the
 * exception and ends the output with the marker line. Argument elements are made by a
 * QDomDocument, since their names come from the model; the other element names are fixed here.
 */
#include "DLLs/RvReportObjects/RvReportWriter.h"

#include "common/Errors.h"
#include "common/SkError.h"
#include "common/XmlText.h"

#include <QDomDocument>
#include <QTextStream>

namespace RvReportObjects {
namespace {

const QString kComponent = QStringLiteral("RvReportObjects");

using skelder::EscapeXmlAttribute;
using skelder::EscapeXmlText;
using skelder::SkError;

void writeLine(skelder::LineSink* stream, int indent, const QString& text)
{
    // The null test comes first, so the sink is asked for its state only when there is one.
    if (!stream || !stream->IsOpen())
        throw skelder::errors::ObjectVariableNotSet(kComponent);
    if (!stream->WriteLine(QString(indent, QLatin1Char(' ')) + text))
        throw skelder::errors::DeviceIOError(kComponent, stream->ErrorString());
}

// Only the text is escaped. The name goes into both tags as given, so callers must pass a valid
// element name.
QString element(const QString& name, const QString& text)
{
    return QLatin1Char('<') + name + QLatin1Char('>') + EscapeXmlText(text) + QStringLiteral("</") +
           name + QLatin1Char('>');
}

void writeDocument(const RvReport& report, skelder::LineSink* out)
{
    // One document object makes every argument element; none is inserted into it.
    QDomDocument doc;
    writeLine(out, 0, QStringLiteral("<?xml version=\"1.0\"?>"));
    // The folder is escaped as an attribute because a path may hold characters such as an
    // ampersand that would break the quoted href.
    writeLine(out, 0,
              QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"") +
                  EscapeXmlAttribute(LibraryFolder()) + QStringLiteral("/Orvex.xsl\"?>"));
    writeLine(out, 0, QStringLiteral("<Orvex>"));
    writeLine(out, 3, element(QStringLiteral("Time"), report.ReportTime()));
    writeLine(out, 3, element(QStringLiteral("NoOfFiles"), report.NoOfFiles()));
    writeLine(out, 3, element(QStringLiteral("Duration"), report.Duration()));
    writeLine(out, 3, element(QStringLiteral("Date"), report.ReportDate()));
    writeLine(out, 3, QStringLiteral("<Report>"));
    for (const auto& comment : report.Comments()->NewEnum())
        writeLine(out, 6, element(QStringLiteral("Section"), comment->CommentText()));
    writeLine(out, 3, QStringLiteral("</Report>"));
    writeLine(out, 3, QStringLiteral("<Projects>"));
    for (const auto& chm : report.CHMS()->NewEnum()) {
        // Name is upper-cased while Spelled keeps the letter case, so a file "Guide.chm" spelled
        // the same way appears as "GUIDE.CHM" and "Guide.chm".
        writeLine(out, 6,
                  QStringLiteral("<Project Name=\"") +
                      EscapeXmlAttribute(chm->FileName().toUpper()) +
                      QStringLiteral("\" Spelled=\"") + EscapeXmlAttribute(chm->SpelledName()) +
                      QStringLiteral("\" Files=\"") + QString::number(chm->FileCount()) +
                      QStringLiteral("\">"));
        writeLine(out, 9, QStringLiteral("<Files>"));
        for (const auto& htm : chm->HTMFiles()->NewEnum()) {
            // A file without findings gets no element. Its project is still written, possibly with
            // an empty Files element, and Files="..." shows the CHM's FileCount, not the number of
            // elements below.
            if (htm->Errors()->Count() == 0)
                continue;
            writeLine(out, 12,
                      QStringLiteral("<File Name=\"") +
                          EscapeXmlAttribute(htm->FileName().toUpper()) +
                          QStringLiteral("\" Spelled=\"") + EscapeXmlAttribute(htm->SpelledName()) +
                          QStringLiteral("\">"));
            writeLine(out, 15, QStringLiteral("<Errors>"));
            for (const auto& error : htm->Errors()->NewEnum()) {
                writeLine(out, 18,
                          QStringLiteral("<Error Type=\"") + EscapeXmlAttribute(error->ErrType()) +
                              QStringLiteral("\">"));
                for (const auto& argument : error->Arguments()->NewEnum()) {
                    QString xml;
                    // An invalid name stops the whole document: the elements opened so far stay
                    // open and the marker line follows them.
                    if (!SerializeArgument(doc, argument->ArgName(), argument->ArgValue(), xml))
                        throw skelder::errors::InvalidProcedureCall(
                            kComponent,
                            QStringLiteral("not an element name: ") + argument->ArgName());
                    writeLine(out, 21, xml);
                }
                writeLine(out, 18, QStringLiteral("</Error>"));
            }
            writeLine(out, 15, QStringLiteral("</Errors>"));
            writeLine(out, 12, QStringLiteral("</File>"));
        }
        writeLine(out, 9, QStringLiteral("</Files>"));
        writeLine(out, 6, QStringLiteral("</Project>"));
    }
    writeLine(out, 3, QStringLiteral("</Projects>"));
    writeLine(out, 0, QStringLiteral("</Orvex>"));
}

} // namespace

bool SerializeArgument(const QString& name, const QString& value, QString& xml)
{
    QDomDocument doc;
    return SerializeArgument(doc, name, value, xml);
}

bool SerializeArgument(QDomDocument& doc, const QString& name, const QString& value, QString& xml)
{
    // The document object refuses invalid element names instead of writing them.
    QDomImplementation::setInvalidDataPolicy(QDomImplementation::ReturnNullNode);
    // The policy is a static setting of Qt for the whole process, so it is set before each element
    // is created. With it an invalid name yields a null element, and the caller's xml is left as
    // it was.
    QDomElement element = doc.createElement(name);
    if (element.isNull())
        return false;
    // The document object escapes markup but passes control characters through.
    if (!value.isEmpty())
        element.appendChild(doc.createTextNode(skelder::XmlCharactersOnly(value)));
    xml.clear();
    QTextStream stream(&xml);
    element.save(stream, 0);
    // The serialiser ends the element with a line break and the sink adds its own, so without this
    // a blank line would follow each argument.
    while (xml.endsWith(QLatin1Char('\n')))
        xml.chop(1);
    return true;
}

void WriteRvReport(const RvReport& report, skelder::LineSink* stream)
{
    try {
        writeDocument(report, stream);
    } catch (const std::exception&) {
        // With no open sink there is nowhere to put the marker, and the failure ends here
        // silently. If the marker cannot be written either, the caller gets the exception.
        if (stream && stream->IsOpen() &&
            !stream->WriteLine(QString::fromLatin1(RvReportFailedMarker)))
            throw skelder::errors::DeviceIOError(kComponent, stream->ErrorString());
    }
}

} // namespace RvReportObjects
