#include "Brenvik/MergeOutputs.h"

#include "common/EarlierOutput.h"
#include "common/ReportPage.h"
#include "common/XmlText.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringList>
#include <QXmlStreamReader>

namespace brenvik {
namespace {

const QString kReportFile = QStringLiteral("report file");
const QString kDestination = QStringLiteral("destination Tav file");
const QString kJUnitFile = QStringLiteral("JUnit file");

// An earlier report lists the files it merged within its first lines; a list of tens of
// thousands of files fits. More is not read.
constexpr qint64 kMostReportBytes = 16 * 1024 * 1024;

/** A file name as a reader of the report reads it back. */
QString shownInReport(const QString& name)
{
    QXmlStreamReader xml(QStringLiteral("<t n=\"") + skelder::EscapeXmlAttribute(name) +
                         QStringLiteral("\"/>"));
    xml.readNextStartElement();
    return xml.attributes().value(QLatin1String("n")).toString();
}

/** What the start of a file says of it as an earlier report of Brenvik's. */
struct EarlierReport
{
    bool isReport = false;    // UTF-16LE with its byte-order mark, XML, root element Brenvik
    bool filesListed = false; // its list of files was read to its end, within the bound
    QStringList files;        // the names of the files it lists, as a reader reads them
};

/** Reads at most the first 16 MiB of a file: a huge one costs no more. */
EarlierReport readEarlierReport(const QString& path)
{
    EarlierReport report;
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    QXmlStreamReader xml;
    bool started = false;
    bool rootSeen = false;
    bool inFiles = false;
    skelder::ReadFirstPieces(path, kMostReportBytes, [&](QByteArrayView piece) {
        if (!started) {
            started = true;
            if (piece.size() < 2 || piece[0] != '\xFF' || piece[1] != '\xFE')
                return true;
            piece = piece.sliced(2);
        }
        xml.addData(QString(decoder(piece)));
        for (;;) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::Invalid)
                // Out of bytes: read on; anything else is no report, or no more of one.
                return xml.error() != QXmlStreamReader::PrematureEndOfDocumentError;
            if (token == QXmlStreamReader::StartElement) {
                if (!rootSeen) {
                    rootSeen = true;
                    report.isReport = xml.name() == QLatin1String("Brenvik");
                    if (!report.isReport)
                        return true;
                } else if (xml.name() == QLatin1String("Files")) {
                    inFiles = true;
                } else if (inFiles && xml.name() == QLatin1String("File")) {
                    report.files << xml.attributes().value(QLatin1String("Name")).toString();
                }
            } else if (token == QXmlStreamReader::EndElement &&
                       xml.name() == QLatin1String("Files")) {
                report.filesListed = true;
                return true;
            }
        }
    });
    return report;
}

} // namespace

skelder::RunOutputs MergeOutputs(const QString& reportFilePath, const QString& tavDest,
                                 const QString& junitFilePath, const QString& pageFilePath)
{
    return skelder::RunOutputs({{kReportFile, reportFilePath},
                                {kDestination, tavDest},
                                {kJUnitFile, junitFilePath},
                                {skelder::ReportPageWhat(), pageFilePath}});
}

skelder::Expected<void> MergeRefusal(const skelder::RunOutputs& outputs,
                                     const std::vector<skelder::FileHandle>& files)
{
    if (auto conflict = outputs.Conflict(); !conflict)
        return conflict;
    for (const skelder::FileHandle& file : files)
        if (const skelder::RunOutput* output = outputs.OutputAt(file.Path))
            return skelder::Fail(QLatin1Char('"') + file.Path +
                                     QStringLiteral("\" is this run's ") + output->what +
                                     QStringLiteral(", not a file to merge"),
                                 file.Path);
    return {};
}

skelder::Expected<void> LeaveOutEarlierOutputs(const skelder::RunOutputs& outputs,
                                               const QString& reportFilePath,
                                               std::vector<skelder::FileHandle>& files)
{
    std::optional<EarlierReport> report; // read once, when an output is in the directory
    const auto earlierReport = [&]() -> const EarlierReport& {
        if (!report)
            report = readEarlierReport(reportFilePath);
        return *report;
    };
    const auto earlier = [&](const skelder::FileHandle& file, const skelder::RunOutput& output) {
        if (output.what == kReportFile)
            return earlierReport().isReport;
        if (output.what == kJUnitFile)
            return skelder::IsJUnitFileOf(file.Path, QStringLiteral("Brenvik"));
        if (output.what == skelder::ReportPageWhat())
            return skelder::IsReportPageOf(file.Path, QStringLiteral("Brenvik"));
        // Every file of the directory that an earlier run merged is listed in its report; its
        // destination, left out then as now, is not.
        return earlierReport().isReport && earlierReport().filesListed &&
               !earlierReport().files.contains(shownInReport(file.Name));
    };
    return outputs.LeaveOut(
        files,
        [&](const skelder::FileHandle& file,
            const skelder::RunOutput& output) -> skelder::Expected<void> {
            if (earlier(file, output))
                return {};
            return skelder::Fail(
                skelder::RunOutputs::WouldReplace(file, output, QStringLiteral("Tav directory")),
                file.Path);
        });
}

} // namespace brenvik
