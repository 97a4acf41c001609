/*
 * Checks the report model in memory, without writing a report. Each test builds its own report
 * with CreateTavReport and changes it through the Files, Errors and Comments collections. These
 * hand out shared pointers, so a change made through one pointer is seen through another. The
 * tests settle what clearing keeps, whether an error's data is a value or a reference, and how
 * keys and positions behave after a failed Add or a Remove.
 */
#include "DLLs/TavReportObjects/TavReportObjects.h"
#include "common/SkError.h"

#include <gtest/gtest.h>

using namespace TavReportObjects;

TEST(TavReportModel, NewReportIsEmpty)
{
    auto report = CreateTavReport();
    EXPECT_EQ(report->NoOfFiles(), 0);
    EXPECT_EQ(report->Duration(), "");
    EXPECT_EQ(report->ReportDate(), "");
    EXPECT_EQ(report->ReportTime(), "");
    EXPECT_EQ(report->Files()->Count(), 0);
    EXPECT_EQ(report->Errors()->Count(), 0);
    EXPECT_EQ(report->Comments()->Count(), 0);
}

TEST(TavReportModel, ClearReportKeepsCommentsOnly)
{
    auto report = CreateTavReport();
    report->Comments()->Add("kept");
    report->Files()->Add("a.tav", 3);
    report->Errors()->AddDuplicate("ID1");
    report->setNoOfFiles(4);
    report->setDuration("00:00:01");
    report->setReportDate("d");
    report->setReportTime("t");
    // Held across ClearReport to tell a replaced collection from an emptied one: had the report
    // emptied this one in place, its count would drop to 0 too.
    const auto oldFiles = report->Files();
    EXPECT_FALSE(report->ClearReport().isValid());
    EXPECT_EQ(report->Files()->Count(), 0);
    EXPECT_EQ(report->Errors()->Count(), 0);
    EXPECT_EQ(report->Comments()->Count(), 1);
    EXPECT_EQ(report->NoOfFiles(), 0);
    // The joined text is empty only if all three fields are.
    EXPECT_EQ(report->Duration() + report->ReportDate() + report->ReportTime(), "");
    EXPECT_EQ(oldFiles->Count(), 1); // still holds the old files, no longer the report's
    EXPECT_NE(oldFiles, report->Files());
}

TEST(TavReportModel, AddDuplicateReturnsTheErrorsData)
{
    auto report = CreateTavReport();
    auto duplicates = report->Errors()->AddDuplicate("EVT_OPEN");
    // Positions start at 1, so Item(Count()) is the error added last.
    auto last = report->Errors()->Item(report->Errors()->Count());
    EXPECT_EQ(last->ErrType(), ertErrDuplicate);
    // Pins the enumerator's number, because error types are also passed as plain numbers, as in
    // the next test.
    EXPECT_EQ(last->ErrType(), 1);
    ASSERT_TRUE(last->ErrData().IsObject());
    EXPECT_EQ(last->ErrData().Object(), duplicates); // the very object
    EXPECT_EQ(duplicates->EventID(), "EVT_OPEN");
    auto first = duplicates->Add();
    first->Arguments()->Add("Location", "a.tav");
    EXPECT_EQ(std::dynamic_pointer_cast<TavDuplicates>(last->ErrData().Object())
                  ->Item(1)
                  ->Arguments()
                  ->Item(1)
                  ->ArgValue(),
              "a.tav");
}

TEST(TavReportModel, ErrDataByValueAndByReference)
{
    auto report = CreateTavReport();
    auto byNumber = report->Errors()->Add(2, TavVariant(QVariant(42)));
    auto byText = report->Errors()->Add(3, TavVariant(QVariant(QStringLiteral("text"))));
    EXPECT_FALSE(byNumber->ErrData().IsObject());
    EXPECT_EQ(byNumber->ErrData().Value().toInt(), 42);
    EXPECT_EQ(byText->ErrData().Value().toString(), "text");
    auto file = report->Files()->Add("x.tav", 1);
    auto byRef = report->Errors()->Add(4, TavVariant(std::static_pointer_cast<TavObject>(file)));
    // Changed after the error was added: reading 9 and not 1 through ErrData shows that the error
    // refers to the file and holds no copy.
    file->setEntries(9);
    EXPECT_EQ(std::dynamic_pointer_cast<TavFile>(byRef->ErrData().Object())->Entries(), 9);
    byRef->setErrData(QVariant(7)); // by value replaces the reference
    EXPECT_FALSE(byRef->ErrData().IsObject());
    EXPECT_EQ(byRef->ErrData().Value().toInt(), 7);
    EXPECT_TRUE(report->Errors()->Add(5, TavVariant())->ErrData().IsEmpty());
}

TEST(TavReportModel, CollectionsKeepOrderKeysAndPositions)
{
    auto report = CreateTavReport();
    auto files = report->Files();
    files->Add("one.tav", 1, "K");
    // Keys match in any letter case, so "k" collides with "K", and the refused file must not be
    // counted.
    EXPECT_THROW(files->Add("two.tav", 2, "k"), skelder::SkError);
    EXPECT_EQ(files->Count(), 1);
    files->Add("two.tav", 2);
    files->Add("three.tav", 3);
    EXPECT_EQ(files->Item(1)->FileName(), "one.tav");
    // The later files move up: position 1 now gives two.tav, and with two files left position 3
    // throws.
    files->Remove(1);
    EXPECT_EQ(files->Item(1)->FileName(), "two.tav");
    QStringList order;
    for (const auto& f : files->NewEnum())
        order << f->FileName();
    EXPECT_EQ(order, QStringList({"two.tav", "three.tav"}));
    EXPECT_THROW(files->Item(3), skelder::SkError);
    // Both calls stand in one EXPECT_THROW; the count of 1 below shows that the first succeeded
    // and the second threw.
    EXPECT_THROW(report->Errors()->AddDuplicate("X", "a");
                 report->Errors()->AddDuplicate("Y", "A"), skelder::SkError);
    EXPECT_EQ(report->Errors()->Count(), 1); // the failed append discarded its error
}
