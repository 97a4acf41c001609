// Every row of Orvex's parameter table through the real program: its lines in --help, its entry
// in the man page, a value the parser takes (on the command line and in an ini file), and the
// hint a near miss of its name gets.
#include "DLLs/Tessary/tests/ParameterRowChecks.h"
#include "Orvex/Parameters.h"
#include "Orvex/tests/BatchFixture.h"

#include <QRegularExpression>

#include <ostream>

namespace skelder {

// Takes the rows of the parameter table as test parameters and runs orvex, or reads its man page,
// once or more for each. The fixture builds arguments that the parser should take: one method
// makes a value for a row by its kind and creates the files it names, the other collects what a
// run needs besides. Tests then look for the parser's rejection line or its absence. PrintTo lets
// GoogleTest show a row by its name in failure messages.
void PrintTo(const Parameter<orvex::BatchRequest>& row, std::ostream* out)
{
    *out << row.name;
}

} // namespace skelder

namespace {

using orvex::BatchParameters;
using orvex::tests::OrvexBatch;
using Row = skelder::Parameter<orvex::BatchRequest>;
using Kind = skelder::ParameterKind;
namespace test = skelder::test;

// The marker for both outcomes: it must be missing when the arguments are accepted and present
// when a name is wrong.
const char* const kRejected =
    "orvex: nothing was checked: the parameters were not accepted (see orvex --help)";

class OrvexParameter : public OrvexBatch, public ::testing::WithParamInterface<Row>
{
protected:
    /** NAME=value with a value of the row's kind that its checks take. */
    QString accepted(const Row& row)
    {
        const QString name = QString::fromLatin1(row.name);
        switch (row.kind) {
        case Kind::Folder:
            return name + '=' + path("chm");
        case Kind::Path:
            // The file name comes from the parameter's name, so a row called REPORTFILE would get
            // out/reportfile.out. Each parameter thus has a file of its own, and two outputs never
            // share a path.
            return name + '=' + path("out/" + name.toLower() + ".out");
        case Kind::Switch:
            return name + "=TRUE";
        case Kind::FileList:
            // PROJECTFILE gets a full path to a project written here, while other file lists get
            // the bare name of a file that is put in the chm folder, the one CHMDIR names.
            if (name == "PROJECTFILE") {
                test::WriteBytes(path("help/a.hhp"), "[OPTIONS]\r\n");
                return name + '=' + path("help/a.hhp");
            }
            test::WriteBytes(path("chm/a.chm"), "not a CHM file");
            return name + "=a.chm";
        case Kind::IniFile:
            // Puts the other parameters in the file, one per line, so that the same kind of values
            // is also read from an ini file.
            test::WriteBytes(path("parameters.ini"), required(row).join("\r\n").toUtf8());
            return name + '=' + path("parameters.ini");
        }
        return name;
    }

    /**
     * The required parameters but the row's own, with accepted values, and the CHM folder unless
     * the row is the projects that stand in for it.
     */
    QStringList required(const Row& other)
    {
        QStringList args;
        // qstrcmp gives 0 for equal names, so the folder is left out for two rows: PROJECTFILE,
        // and CHMDIR, whose value the caller adds itself.
        if (qstrcmp(other.name, "PROJECTFILE") != 0 && qstrcmp(other.name, "CHMDIR") != 0)
            args << "CHMDIR=" + path("chm");
        for (const Row& row : BatchParameters().Rows())
            if (row.required && &row != &other)
                args << accepted(row);
        return args;
    }
};

} // namespace

TEST_P(OrvexParameter, IsListedInTheUsageText)
{
    const auto r = orvex({"--help"});
    ASSERT_EQ(r.exitCode, 0);
    test::ExpectInUsageText(r.out, GetParam());
}

TEST_P(OrvexParameter, HasAnEntryInTheManPage)
{
    test::ExpectInManPage(
        QString::fromUtf8(test::ReadBytes(SKELDER_SOURCE_DIR "/packaging/man/orvex.1")),
        GetParam());
}

TEST_P(OrvexParameter, IsAcceptedByTheParser)
{
    const Row& row = GetParam();
    const QStringList args = required(row) << accepted(row);
    const auto r = orvex(args);
    EXPECT_FALSE(r.crashed);
    // Only the parser's refusal is looked for. The exit code isn't compared, because a.chm holds
    // plain text and the analysis after parsing may well report problems.
    EXPECT_FALSE(test::ErrorLines(r.err).contains(kRejected)) << r.err.toStdString();
}

TEST_P(OrvexParameter, ANearMissOfItsNameGetsAHint)
{
    const QString name = QString::fromLatin1(GetParam().name);
    struct NearMiss
    {
        QString written;
        QString hint;
    };
    // For CHMDIR these are "--CHMDIR=x" and "chmdir=x", each with its own hint.
    const NearMiss misses[] = {
        {"--" + name + "=x", "orvex: parameters are written NAME=value, without dashes: " + name +
                                 "=... (see orvex --help)"},
        {name.toLower() + "=x",
         "orvex: parameter names are written in capitals: " + name + " (see orvex --help)"},
    };
    for (const NearMiss& miss : misses) {
        const auto r = orvex(QStringList{miss.written} << required(GetParam()));
        EXPECT_EQ(r.exitCode, 1);
        const QStringList lines = test::ErrorLines(r.err);
        // The message quotes only the part before the first "=", such as "--CHMDIR".
        EXPECT_TRUE(lines.contains("orvex: \"" + miss.written.section('=', 0, 0) +
                                   "\" is not a valid parameter"))
            << r.err.toStdString();
        EXPECT_TRUE(lines.contains(miss.hint)) << r.err.toStdString();
        EXPECT_TRUE(lines.contains(kRejected)) << r.err.toStdString();
    }
}

// The rows are read from the table itself, so a new parameter gets all four tests without a change
// here.
INSTANTIATE_TEST_SUITE_P(Table, OrvexParameter, ::testing::ValuesIn(BatchParameters().Rows()),
                         skelder::test::RowName());

TEST_F(OrvexBatch, TheManPageDescribesNoParameterTheTableLacks)
{
    const QString page =
        QString::fromUtf8(test::ReadBytes(SKELDER_SOURCE_DIR "/packaging/man/orvex.1"));
    QStringList described;
    // Matches a .TP line followed by .B, .BI or .BR and a name in capitals up to "=": ".BI
    // CHMDIR=" yields CHMDIR.
    for (const auto& entry : QRegularExpression("\\n\\.TP\\n\\.B[IR]? ([A-Z]+)=").globalMatch(page))
        described << entry.captured(1);
    // Without this, an unreadable page or a new layout would leave the list empty and the loop
    // below would pass without checking a name.
    EXPECT_FALSE(described.isEmpty());
    for (const QString& name : described)
        EXPECT_NE(BatchParameters().Find(name), nullptr) << name.toStdString();
}
