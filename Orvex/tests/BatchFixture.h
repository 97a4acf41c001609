#pragma once

// What the batch tests of the real orvex program share: a sealed folder with a CHM folder, a
// VORN file and a report folder, CHM files compiled there with chmcmd, and the report read back.

#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace orvex::tests {

namespace test = skelder::test;

inline const QString kVorn =
    QStringLiteral("[TABLE]\r\nHeading=\"<table> Table\"\r\n[TABLE FIELD]\r\nHeading=\"<field> "
                   "Field\"\r\n[FORM]\r\nHeading=\"<form> Form\"\r\n[REPORT]\r\nHeading=\"Report "
                   "<report>\"\r\n[BATCH JOB]\r\nHeading=\"<batch job> Batch Job\"\r\n");

/** A report's contents: its header texts, comments, projects and one line per finding. */
struct Report
{
    QString noOfFiles;
    QStringList comments;
    QStringList projects; // "NAME Files=N"
    QStringList htmFiles; // "PROJECT/FILE" of every file with findings
    QStringList findings; // "PROJECT/FILE Type Arg=value|Arg=value..."
    bool parsed = false;
};

inline Report readReport(const QString& path)
{
    Report report;
    const QString text = test::ReadUtf16File(path);
    QXmlStreamReader xml(text);
    QString project, file, finding;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            if (name == "NoOfFiles") {
                report.noOfFiles = xml.readElementText();
            } else if (name == "Section") {
                report.comments << xml.readElementText();
            } else if (name == "Project") {
                project = xml.attributes().value("Name").toString();
                report.projects << project + " Files=" + xml.attributes().value("Files").toString();
            } else if (name == "File") {
                file = xml.attributes().value("Name").toString();
                report.htmFiles << project + "/" + file;
            } else if (name == "Error") {
                finding = project + "/" + file + " " + xml.attributes().value("Type").toString();
            } else if (!finding.isEmpty() && name != "Errors") {
                finding += (finding.contains('=') ? "|" : " ") + name + "=" + xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("Error")) {
            report.findings << finding;
            finding.clear();
        }
    }
    report.parsed = !xml.hasError();
    return report;
}

class OrvexBatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* sub : {"out", "chm", "src"})
            QDir(m_dir.path()).mkpath(sub);
        m_env = test::SealedEnvironment(m_dir.path());
        test::WriteBytes(path("ObjectNames.ini"), kVorn.toUtf8());
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    test::ProcessResult orvex(const QStringList& args) { return test::Run(ORVEX_BIN, args, m_env); }

    /** Compiles a CHM into the CHM folder. */
    void makeChm(const QString& name, const std::vector<test::HelpFile>& files,
                 const test::ChmOptions& options = {})
    {
        const QString built = test::MakeChm(path("src"), name, files, options);
        ASSERT_FALSE(built.isEmpty());
        QFile::remove(path("chm/" + name));
        ASSERT_TRUE(QFile::rename(built, path("chm/" + name)));
    }

    QStringList standardArgs(bool titles = false) const
    {
        return {"CHMDIR=" + path("chm"), "REPORTFILE=" + path("out/report.xml"),
                "VORNFILE=" + path("ObjectNames.ini"),
                QString("NAMECHECK=") + (titles ? "TRUE" : "FALSE")};
    }

    QString setting(const char* name) const
    {
        QSettings s(path("config/Quorvel Skelder/Orvex.conf"), QSettings::IniFormat);
        return s.value(QLatin1String(name)).toString();
    }

    /** The described messages on standard error (the summary and detail lines left out). */
    static QStringList lines(const QByteArray& err) { return test::DescribedErrorLines(err); }

    /** What is left in the CHM folder besides the CHM files. */
    QStringList leftovers() const
    {
        QStringList left;
        for (const QString& name :
             QDir(path("chm")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            if (!name.endsWith(".chm"))
                left << name;
        return left;
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
};

/** An XPath expression's value on an HTML page, read with xmllint's HTML parser. */
inline QString pageValue(const QString& page, const QString& xpath)
{
    const auto r = test::Run(SKELDER_XMLLINT, {"--html", "--nowarning", "--xpath", xpath, page});
    QString value = QString::fromUtf8(r.out);
    if (value.endsWith('\n'))
        value.chop(1);
    return value;
}
inline int pageCount(const QString& page, const QString& xpath)
{
    return pageValue(page, "count(" + xpath + ")").toInt();
}

inline QByteArray page(const QByteArray& heading, const QByteArray& body)
{
    return "<html><head><title>t</title></head><body>\r\n<h1>" + heading + "</h1>\r\n" + body +
           "\r\n</body></html>\r\n";
}

} // namespace orvex::tests
