#include "common/ReadIniFile.h"
#include "common/SkError.h"
#include "common/testsupport/RecordingMessageBox.h"
#include "common/testsupport/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace skelder;

TEST(ReadIniFile, JoinsTrimmedLinesEachAfterOneBlank)
{
    QTemporaryDir dir;
    struct Row
    {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    const Row rows[] = {
        {"two lines", "TAVDIR=/help\r\n   REPORTFILE=/help/r.xml   \r\n",
         " TAVDIR=/help REPORTFILE=/help/r.xml"},
        {"no line", "", ""},
        {"one empty line", "\r\n", " "},
        {"quote across lines", "A=\"x\ny\"\n", " A=\"x y\""},
        {"tabs stay", "\tA=1\t\n", " \tA=1\t"},
        {"windows-1252", "DESTTAVFILE=/tmp/caf\xE9.tav\n",
         QString::fromUtf8(" DESTTAVFILE=/tmp/café.tav")},
    };
    for (const Row& row : rows) {
        const QString path = dir.filePath(QString::fromLatin1(row.name) + ".ini");
        test::WriteBytes(path, row.bytes);
        EXPECT_EQ(ReadIniFile(path), row.text) << row.name;
    }
}

TEST(ReadIniFile, UnreadableFileShowsItsMessageAndFails)
{
    QTemporaryDir dir;
    test::ScopedRecordingMessageBox recorder;
    SetBatchMode(false);
    for (const QString& path : {dir.filePath("missing.ini"), dir.path()}) {
        recorder.box->shown.clear();
        EXPECT_THROW(ReadIniFile(path), SkError) << path.toStdString();
        ASSERT_EQ(recorder.box->shown.size(), 1u);
        EXPECT_EQ(recorder.box->shown[0].text, "Unable to parse inifile");
        EXPECT_EQ(recorder.box->shown[0].title, "Error");
        EXPECT_EQ(recorder.box->shown[0].style, 48);
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing.ini"))); // not created
}

TEST(JoinArguments, QuotesWordsWithBlanks)
{
    const char* argv[] = {"brenvik", "TAVDIR=/help", "DESTTAVFILE=/tmp/My Files/all.tav", "A=1"};
    EXPECT_EQ(JoinArguments(4, argv), "TAVDIR=/help \"DESTTAVFILE=/tmp/My Files/all.tav\" A=1");
    EXPECT_EQ(JoinArguments(1, argv), "");
}

TEST(JoinArguments, EachArgumentStaysOneWordWhateverQuotesItHolds)
{
    struct Row
    {
        const char* argument;
        const char* word;
    };
    const Row rows[] = {
        {"DESTTAVFILE=\"D/x y.tav\"", "\"DESTTAVFILE=D/x y.tav\""},
        {"\"A\"=\"b c\";\"d e\"", "\"A=b c;d e\""},
        {"A=\"x\"", "A=x"},
        {"A=\"\"", "A="},
        {"A=\"x y", "\"A=\"x y\""}, // unmatched: still fails the parse, as typed
        {"A=\"x", "A=\"x"},
    };
    for (const Row& row : rows) {
        const char* argv[] = {"brenvik", row.argument};
        EXPECT_EQ(JoinArguments(2, argv), QString::fromUtf8(row.word)) << row.argument;
    }
}
