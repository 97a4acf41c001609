#include "common/ReadIniFile.h"
#include "common/SkError.h"
#include "common/testsupport/RecordingMessageBox.h"
#include "common/testsupport/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace skelder;

namespace {

struct IniRow : test::Row
{
    QByteArray bytes;
    QString text;
};

class ReadIniFileLines : public ::testing::TestWithParam<IniRow>
{
};

} // namespace

TEST_P(ReadIniFileLines, JoinsTrimmedLinesEachAfterOneBlank)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("run.ini");
    test::WriteBytes(path, GetParam().bytes);
    EXPECT_EQ(ReadIniFile(path), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadIniFileLines,
    ::testing::Values(IniRow{{"TwoLines"},
                             "TAVDIR=/help\r\n   REPORTFILE=/help/r.xml   \r\n",
                             " TAVDIR=/help REPORTFILE=/help/r.xml"},
                      IniRow{{"NoLine"}, "", ""}, IniRow{{"OneEmptyLine"}, "\r\n", " "},
                      IniRow{{"QuoteAcrossLines"}, "A=\"x\ny\"\n", " A=\"x y\""},
                      IniRow{{"TabsStay"}, "\tA=1\t\n", " \tA=1\t"},
                      IniRow{{"Windows1252"},
                             "DESTTAVFILE=/tmp/caf\xE9.tav\n",
                             QString::fromUtf8(" DESTTAVFILE=/tmp/café.tav")}),
    test::RowName());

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

namespace {

struct JoinRow : test::Row
{
    const char* argument;
    const char* word;
};

class JoinArgumentWords : public ::testing::TestWithParam<JoinRow>
{
};

} // namespace

TEST_P(JoinArgumentWords, EachArgumentStaysOneWordWhateverQuotesItHolds)
{
    const char* argv[] = {"brenvik", GetParam().argument};
    EXPECT_EQ(JoinArguments(2, argv), QString::fromUtf8(GetParam().word));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, JoinArgumentWords,
    ::testing::Values(
        JoinRow{{"QuotedPathWithBlank"}, "DESTTAVFILE=\"D/x y.tav\"", "\"DESTTAVFILE=D/x y.tav\""},
        JoinRow{{"QuotedNameAndValues"}, "\"A\"=\"b c\";\"d e\"", "\"A=b c;d e\""},
        JoinRow{{"QuotedValue"}, "A=\"x\"", "A=x"}, JoinRow{{"EmptyQuotes"}, "A=\"\"", "A="},
        // Unmatched: still fails the parse, as typed.
        JoinRow{{"UnmatchedWithBlank"}, "A=\"x y", "\"A=\"x y\""},
        JoinRow{{"Unmatched"}, "A=\"x", "A=\"x"}),
    test::RowName());
