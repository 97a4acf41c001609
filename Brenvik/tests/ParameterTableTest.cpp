// Every row of Brenvik's parameter table through the real program: its lines in --help, its
// entry in the man page, a value the parser takes (on the command line and in an ini file, its
// name in any letter case), and the hint a near miss of its name gets.
#include "Brenvik/Parameters.h"
#include "Brenvik/tests/BatchFolder.h"
#include "DLLs/Tessary/tests/ParameterRowChecks.h"
#include "common/testsupport/TestSupport.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>

namespace skelder {

void PrintTo(const Parameter<brenvik::BatchRequest>& row, std::ostream* out)
{
    *out << row.name;
}

} // namespace skelder

namespace {

using brenvik::BatchParameters;
using Row = skelder::Parameter<brenvik::BatchRequest>;
using Kind = skelder::ParameterKind;
namespace test = skelder::test;

const char* const kRejected =
    "brenvik: nothing was checked: the parameters were not accepted (see brenvik --help)";

class BrenvikParameter : public brenvik::tests::BatchFolder,
                         public ::testing::WithParamInterface<Row>
{
protected:
    void SetUp() override
    {
        BatchFolder::SetUp();
        ASSERT_TRUE(
            QFile::copy(SKELDER_SOURCE_DIR "/examples/tav/help/Orders.tav", path("tav/a.tav")));
    }

    test::ProcessResult brenvik(const QStringList& args)
    {
        return test::Run(BRENVIK_BIN, args, m_env);
    }

    /** name=value with a value of the row's kind that its checks take. */
    QString accepted(const Row& row, const QString& name)
    {
        switch (row.kind) {
        case Kind::Folder:
            return name + '=' + path("tav");
        case Kind::Path:
            return name + '=' + path("out/" + name.toLower() + ".out");
        case Kind::Switch:
            return name + "=TRUE";
        case Kind::FileList:
            return name + "=a.tav";
        case Kind::IniFile:
            test::WriteBytes(path("parameters.ini"), required(row).join("\r\n").toUtf8());
            return name + '=' + path("parameters.ini");
        }
        return name;
    }

    /** The required parameters but the row's own, with accepted values. */
    QStringList required(const Row& other)
    {
        QStringList args;
        for (const Row& row : BatchParameters().Rows())
            if (row.required && &row != &other)
                args << accepted(row, row.name);
        return args;
    }
};

} // namespace

TEST_P(BrenvikParameter, IsListedInTheUsageText)
{
    const auto r = brenvik({"--help"});
    ASSERT_EQ(r.exitCode, 0);
    test::ExpectInUsageText(r.out, GetParam());
}

TEST_P(BrenvikParameter, HasAnEntryInTheManPage)
{
    test::ExpectInManPage(
        QString::fromUtf8(test::ReadBytes(SKELDER_SOURCE_DIR "/packaging/man/brenvik.1")),
        GetParam());
}

TEST_P(BrenvikParameter, IsAcceptedByTheParserInAnyLetterCase)
{
    const Row& row = GetParam();
    const QString name = QString::fromLatin1(row.name);
    // The Tav folder given as HELPDIR holds none of the help files the events name: the run
    // merges and says so.
    const int merged = name == QLatin1String("HELPDIR") ? 4 : 0;
    for (const QString& written : {name, name.toLower()}) {
        const auto r = brenvik(required(row) << accepted(row, written));
        EXPECT_EQ(r.exitCode, merged) << written.toStdString() << "\n" << r.err.toStdString();
        EXPECT_FALSE(test::ErrorLines(r.err).contains(kRejected)) << r.err.toStdString();
    }
}

TEST_P(BrenvikParameter, ANearMissOfItsNameGetsAHint)
{
    const QString name = QString::fromLatin1(GetParam().name);
    const auto r = brenvik(QStringList{"--" + name.toLower() + "=x"} << required(GetParam()));
    EXPECT_EQ(r.exitCode, 1);
    const QStringList lines = test::ErrorLines(r.err);
    EXPECT_TRUE(lines.contains("brenvik: \"--" + name.toLower() + "\" is not a valid parameter"))
        << r.err.toStdString();
    EXPECT_TRUE(lines.contains("brenvik: parameters are written NAME=value, without dashes: " +
                               name + "=... (see brenvik --help)"))
        << r.err.toStdString();
    EXPECT_TRUE(lines.contains(kRejected)) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, BrenvikParameter, ::testing::ValuesIn(BatchParameters().Rows()),
                         test::RowName());

TEST(BrenvikManPage, DescribesNoParameterTheTableLacks)
{
    const QString page =
        QString::fromUtf8(test::ReadBytes(SKELDER_SOURCE_DIR "/packaging/man/brenvik.1"));
    QStringList described;
    for (const auto& entry : QRegularExpression("\\n\\.TP\\n\\.B[IR]? ([A-Z]+)=").globalMatch(page))
        described << entry.captured(1);
    EXPECT_FALSE(described.isEmpty());
    for (const QString& name : described)
        EXPECT_NE(BatchParameters().Find(name), nullptr) << name.toStdString();
}
