// The progress line of a batch run: redrawn at most ten times a second within a stage, at once
// when the stage changes, and kept under a line said above it.

#include "common/Progress.h"

#include <QElapsedTimer>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

QByteArray readBack(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    QByteArray bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, static_cast<qsizetype>(n));
    return bytes;
}

QByteArray drawn(const char* line)
{
    return "\r" + QString::asprintf("%-78s", line).toUtf8();
}

TEST(ProgressLine, RedrawsAtMostTenTimesASecondWithinAStage)
{
    const std::unique_ptr<std::FILE, FileCloser> out(std::tmpfile());
    ASSERT_TRUE(out);
    QElapsedTimer clock;
    clock.start();
    {
        skelder::TerminalProgress progress(out.get());
        progress.SetRange(0, 20000);
        progress.SetCaption(QStringLiteral("Loading"));
        for (int i = 1; i <= 20000; ++i)
            progress.SetValue(i);
    }
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const QByteArray bytes = readBack(out.get());
    EXPECT_TRUE(bytes.startsWith(drawn("Loading [0/20000]"))) << bytes.left(100).toStdString();
    EXPECT_LE(bytes.count('\r'), static_cast<qsizetype>(seconds * 10) + 2);
}

TEST(ProgressLine, ANewStageIsDrawnAtOnceAndASaidLineStaysAbove)
{
    const std::unique_ptr<std::FILE, FileCloser> out(std::tmpfile());
    ASSERT_TRUE(out);
    {
        skelder::TerminalProgress progress(out.get());
        progress.SetCaption(QStringLiteral("Decompiling Guide.chm: 10 files written"));
        progress.SetCaption(QStringLiteral("Decompiling Guide.chm: 20 files written"));
        progress.SetCaption(QStringLiteral("Processing Guide.chm: file 1 of 5"));
        progress.Say(QStringLiteral("orvex: a remark"));
    }
    // The second count came too soon to be drawn; the new stage did not wait. The said line
    // replaces the progress line, which is drawn again under it.
    EXPECT_EQ(readBack(out.get()), drawn("Decompiling Guide.chm: 10 files written") +
                                       drawn("Processing Guide.chm: file 1 of 5") + drawn("") +
                                       "\rorvex: a remark\n" +
                                       drawn("Processing Guide.chm: file 1 of 5") + "\n");
}

} // namespace
