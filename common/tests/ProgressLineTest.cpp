// The progress line of a batch run: redrawn at most ten times a second within a stage, at once
// when the stage changes, kept under a line said above it, as wide as the terminal, and never
// drawn without a stage.

#include "common/Progress.h"

#include <QElapsedTimer>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <pty.h>
#include <unistd.h>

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

// A line drawn on a terminal of 79 columns: padded to 78, the last column left free.
QByteArray drawn(const char* line, int width = 78)
{
    return "\r" + QString::asprintf("%-*s", width, line).toUtf8();
}

QByteArray cleared(int width = 78)
{
    return drawn("", width) + "\r";
}

/** COLUMNS set while it lives: the width of a stream that is no terminal. */
class ScopedColumns
{
public:
    explicit ScopedColumns(const char* columns) : m_old(qgetenv("COLUMNS"))
    {
        qputenv("COLUMNS", columns);
    }
    ~ScopedColumns() { qputenv("COLUMNS", m_old); }

private:
    QByteArray m_old;
};

TEST(ProgressLine, RedrawsAtMostTenTimesASecondWithinAStage)
{
    const ScopedColumns columns("79");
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
    // The line is taken away at the end: two more.
    EXPECT_LE(bytes.count('\r'), static_cast<qsizetype>(seconds * 10) + 4);
}

TEST(ProgressLine, ANewStageIsDrawnAtOnceAndASaidLineStaysAbove)
{
    const ScopedColumns columns("79");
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
    // replaces the progress line, which is drawn again under it, and taken away at the end.
    EXPECT_EQ(readBack(out.get()), drawn("Decompiling Guide.chm: 10 files written") +
                                       drawn("Processing Guide.chm: file 1 of 5") + cleared() +
                                       "orvex: a remark\n" +
                                       drawn("Processing Guide.chm: file 1 of 5") + cleared());
}

TEST(ProgressLine, ACaptionWithoutAStageTakesTheLineAwayInsteadOfDrawingIt)
{
    const ScopedColumns columns("79");
    const std::unique_ptr<std::FILE, FileCloser> out(std::tmpfile());
    ASSERT_TRUE(out);
    {
        skelder::TerminalProgress progress(out.get());
        progress.SetCaption(QStringLiteral(" 12 "));
        progress.SetCaption(QString());
        progress.SetCaption(QStringLiteral("Processing Guide.chm"));
        progress.SetCaption(QString());
        progress.Say(QStringLiteral("orvex: the summary"));
    }
    EXPECT_EQ(readBack(out.get()),
              drawn("Processing Guide.chm") + cleared() + "orvex: the summary\n");
}

TEST(ProgressLine, WithoutATerminalTheWidthIsColumnsOrEighty)
{
    for (const char* columns : {"41", "", "wide"}) {
        const ScopedColumns set(columns);
        const std::unique_ptr<std::FILE, FileCloser> out(std::tmpfile());
        ASSERT_TRUE(out);
        {
            skelder::TerminalProgress progress(out.get());
            progress.SetCaption(QString(100, QLatin1Char('x')));
        }
        const int width = columns == QByteArray("41") ? 40 : 79;
        EXPECT_EQ(readBack(out.get()), "\r" + QByteArray(width - 3, 'x') + "..." + cleared(width))
            << columns;
    }
}

TEST(ProgressLine, FitsTheWidthOfItsTerminal)
{
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 60;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    cfmakeraw(&raw); // the bytes as written, without CR LF for LF
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
    std::FILE* terminal = fdopen(slave, "w");
    ASSERT_TRUE(terminal);
    const ScopedColumns columns("200"); // the terminal's own width wins
    {
        skelder::TerminalProgress progress(terminal);
        progress.SetCaption(QStringLiteral("Processing lcl.chm: file 20 of 20,200, 3 findings  "
                                           "(Total 1% finished)"));
        progress.Say(QString::fromUtf8("orvex: Caf\u00E9.chm: a remark"));
    }
    std::fclose(terminal);
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(master);
    const QByteArray line = "Processing lcl.chm: file 20 of 20,200, 3 findings  (Tota...";
    ASSERT_EQ(line.size(), 59);
    EXPECT_EQ(bytes, "\r" + line + cleared(59) +
                         QString::fromUtf8("orvex: Caf\u00E9.chm: a remark\n").toUtf8() + "\r" +
                         line + cleared(59));
}

} // namespace
