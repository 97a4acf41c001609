// The folder index: files below a folder found as the help viewer finds them.
#include "Orvex/engine/FolderIndex.h"
#include "common/testsupport/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvex;
namespace test = skelder::test;

TEST(FolderIndex, FindsFilesIgnoringCaseAndPercentEncoding)
{
    QTemporaryDir dir;
    test::WriteBytes(dir.filePath("T_12.htm"), "x");
    test::WriteBytes(dir.filePath("My Page.htm"), "x");
    test::WriteBytes(dir.filePath("Sub/Page.HTM"), "x");
    test::WriteBytes(dir.filePath(QString::fromUtf8("Über Äpfel.htm")), "x");
    // Enough files that the table grows more than once while it is filled.
    for (int i = 0; i < 300; ++i)
        test::WriteBytes(dir.filePath(QString("Many/F_%1.htm").arg(i)), "x");
    const FolderIndex index(dir.path());
    EXPECT_EQ(index.Find("t_12.HTM"), dir.filePath("T_12.htm"));
    EXPECT_EQ(index.Find(QString::fromUtf8("über äPFEL.HTM")),
              dir.filePath(QString::fromUtf8("Über Äpfel.htm")));
    EXPECT_EQ(index.Find("%C3%BCber%20%C3%A4pfel.htm"),
              dir.filePath(QString::fromUtf8("Über Äpfel.htm")));
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(index.Find(QString("MANY/f_%1.HTM").arg(i)),
                  dir.filePath(QString("Many/F_%1.htm").arg(i)));
    EXPECT_EQ(index.FileCount(), 304);
    EXPECT_EQ(index.Find("My%20Page.htm"), dir.filePath("My Page.htm"));
    EXPECT_EQ(index.Find("sub/page.htm"), dir.filePath("Sub/Page.HTM"));
    EXPECT_EQ(index.Find("SUB\\Page.htm"), dir.filePath("Sub/Page.HTM"));
    EXPECT_EQ(index.Find("./sub/x/../page.htm"), dir.filePath("Sub/Page.HTM"));
    // A leading "/" starts at the folder's root, as in the help viewer.
    EXPECT_EQ(index.Find("/T_12.htm"), dir.filePath("T_12.htm"));
    EXPECT_EQ(index.Find("/sub/page.htm"), dir.filePath("Sub/Page.HTM"));
    for (const char* missing : {"", "Missing.htm", "../T_12.htm", "//T_12.htm", "/../T_12.htm",
                                "Sub", "T_12.htmx", "T_12.ht", "Many/F_300.htm", "Uber Apfel.htm"})
        EXPECT_FALSE(index.Find(missing).has_value()) << missing;
    EXPECT_FALSE(FolderIndex(dir.path(), false).Find("sub/page.htm").has_value());
}
