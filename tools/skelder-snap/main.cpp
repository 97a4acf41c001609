// Photographs the windows of both programs on the running display, idle and during a run, for
// the screenshots in docs/. Usage: skelder-snap OUTPUT_FOLDER WORK_FOLDER SOURCE_DIR BUILD_DIR
// The work folder receives copies of the examples, the settings and the reports. Exits 1, naming
// the shot, when a shot could not be written or its moment never came.

#include "Brenvik/frmMain.h"
#include "Orvex/frmDecompileProgress.h"
#include "Orvex/frmMain.h"
#include "Orvex/frmOptions.h"
#include "common/ShowError.h"
#include "common/testsupport/RecordingMessageBox.h"
#include "common/testsupport/WindowDriving.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <cstdio>
#include <functional>

namespace test = skelder::test;

namespace {

QString output;
bool failed = false;

/** A widget the photographs need is missing: nothing sensible can be photographed. */
struct MissingWidget
{
    QString name;
};

/** The window's widgets; a missing one ends the run. */
test::WidgetLookup Widgets(const QWidget& window)
{
    return test::WidgetLookup(
        window, [](const char* name) { throw MissingWidget{QString::fromLatin1(name)}; });
}

// The window as the display shows it, photographed from the screen.
void Photograph(QWidget& window, const QString& name)
{
    window.raise();
    window.activateWindow();
    window.repaint();
    QCoreApplication::processEvents();
    const QRect frame = window.frameGeometry();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(
        0, frame.x(), frame.y(), frame.width(), frame.height());
    const QString path = output + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!shot.save(path)) {
        std::fprintf(stderr, "skelder-snap: could not write %s\n", qPrintable(path));
        failed = true;
    }
}

// Presses start and photographs the window once, the first time the condition holds while the
// engine lets events run.
void PhotographDuringRun(QWidget& window, const QString& name, QPushButton* start,
                         const std::function<bool()>& when)
{
    bool taken = false;
    const test::WhileEventsRun snap([&] {
        if (!taken && when()) {
            taken = true;
            Photograph(window, name);
        }
    });
    start->click();
    if (!taken) {
        std::fprintf(stderr, "skelder-snap: %s was not taken: the run ended before its moment\n",
                     qPrintable(name));
        failed = true;
    }
}

// The last question a run asked (answered No by the recorder), shown as the window shows it:
// a question box with its text, its figures under it and Yes and No.
void PhotographLastQuestion(const test::RecordingMessageBox& boxes, QWidget& over,
                            const QString& name)
{
    if (boxes.shown.empty()) {
        std::fprintf(stderr, "skelder-snap: %s was not taken: no question was asked\n",
                     qPrintable(name));
        failed = true;
        return;
    }
    const auto& asked = boxes.shown.back();
    QMessageBox box(QMessageBox::Question, asked.title, asked.text,
                    QMessageBox::Yes | QMessageBox::No, &over);
    box.setInformativeText(asked.informative);
    box.show();
    test::LetEventsRun(200);
    box.move(over.frameGeometry().center() - box.rect().center());
    test::LetEventsRun(200);
    Photograph(box, name);
}

void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
}

// A first start: no folder chosen yet, then a folder whose files are in its subfolders.
void PhotographBrenvikFirstStart(const QString& work, const QString& source)
{
    QCoreApplication::setApplicationName(QStringLiteral("Brenvik"));
    brenvik::frmMain window;
    brenvik::Program program(window);
    window.Load(program);
    window.show();
    test::LetEventsRun(400);
    Photograph(window, QStringLiteral("brenvik-fresh"));
    for (const char* name : {"help", "duplicates"})
        CopyFolder(source + QStringLiteral("/examples/tav/") + QLatin1String(name),
                   work + QStringLiteral("/sets/") + QLatin1String(name));
    window.SetTavDir(work + QStringLiteral("/sets"));
    test::LetEventsRun(600);
    Photograph(window, QStringLiteral("brenvik-subfolders"));
    window.hide();
}

void PhotographBrenvik(const QString& work, const QString& source,
                       const test::RecordingMessageBox* boxes)
{
    QCoreApplication::setApplicationName(QStringLiteral("Brenvik"));
    CopyFolder(source + QStringLiteral("/examples/tav/help"), work + QStringLiteral("/help"));
    brenvik::frmMain window;
    brenvik::Program program(window);
    const test::WidgetLookup widgets = Widgets(window);
    window.Load(program);
    window.SetTavDir(work + QStringLiteral("/help"));
    window.SetDestTavFilePath(work + QStringLiteral("/out/Combined.tav"));
    window.SetReportPath(work + QStringLiteral("/out/Merge report.xml"));
    QDir().mkpath(work + QStringLiteral("/out"));
    window.show();
    test::LetEventsRun(400);
    widgets.button("cmdAdd")->setFocus();
    Photograph(window, QStringLiteral("brenvik-idle"));
    widgets.button("cmdAddAll")->click();
    test::LetEventsRun(100);
    QLabel* caption = widgets.label("lblPBar");
    PhotographDuringRun(window, QStringLiteral("brenvik-running"), widgets.button("cmdStart"),
                        [caption] { return caption->text().startsWith(QLatin1String("Parsing")); });
    PhotographLastQuestion(*boxes, window, QStringLiteral("brenvik-result"));
    window.hide();
}

void PhotographOrvex(const QString& work, const QString& source, const QString& build,
                     const test::RecordingMessageBox* boxes)
{
    QCoreApplication::setApplicationName(QStringLiteral("Orvex"));
    {
        // A first start: no folder chosen yet.
        orvex::frmMain fresh;
        orvex::Program freshProgram(fresh);
        fresh.Load(freshProgram);
        fresh.show();
        test::LetEventsRun(400);
        Photograph(fresh, QStringLiteral("orvex-fresh"));
        fresh.hide();
    }
    const QString chm = work + QStringLiteral("/chm");
    QDir().mkpath(chm);
    for (const char* name : {"Sales.chm", "Stock.chm"})
        QFile::copy(build + QStringLiteral("/examples/chm/") + QLatin1String(name),
                    chm + QLatin1Char('/') + QLatin1String(name));
    orvex::frmMain window;
    orvex::Program program(window);
    const test::WidgetLookup widgets = Widgets(window);
    program.Engine.DecompilerPath = build + QStringLiteral("/bin/skelder-hh");
    program.Engine.VORNFilePath = source + QStringLiteral("/examples/chm/vorn/ObjectNames.ini");
    program.Engine.CheckTitles = true;
    window.Load(program);
    window.SetCHMDir(chm);
    window.SetReportPath(work + QStringLiteral("/out/Link report.xml"));
    window.LoadProgressWindow();
    window.show();
    test::LetEventsRun(400);
    Photograph(window, QStringLiteral("orvex-idle"));
    {
        orvex::frmOptions options(program, &window);
        options.show();
        test::LetEventsRun(200);
        Photograph(options, QStringLiteral("orvex-options"));
    }
    widgets.button("cmdAddAll")->click();
    // The progress window beside the main window, with a folder of files to count.
    orvex::frmDecompileProgress* progress = window.ProgressWindow();
    const QString watched = work + QStringLiteral("/TEMPGuide.chm");
    QDir().mkpath(watched);
    for (int i = 0; i < 37; ++i)
        QFile(watched + QStringLiteral("/T_%1.htm").arg(i)).open(QIODevice::WriteOnly);
    window.StartFolderWatch(watched, QStringLiteral("Guide.chm"));
    progress->move(window.frameGeometry().center() - progress->rect().center());
    test::LetEventsRun(300);
    Photograph(*progress, QStringLiteral("orvex-progress"));
    window.EndFolderWatch();
    QLabel* caption = widgets.label("lblPBar");
    PhotographDuringRun(
        window, QStringLiteral("orvex-running"), widgets.button("cmdStart"),
        [caption] { return caption->text().startsWith(QLatin1String("Processing")); });
    PhotographLastQuestion(*boxes, window, QStringLiteral("orvex-result"));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("Usage: skelder-snap OUTPUT_FOLDER WORK_FOLDER SOURCE_DIR BUILD_DIR\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel Skelder"));
    output = QString::fromLocal8Bit(argv[1]);
    const QString work = QString::fromLocal8Bit(argv[2]);
    const QString source = QString::fromLocal8Bit(argv[3]);
    const QString build = QString::fromLocal8Bit(argv[4]);
    QDir().mkpath(output);
    // Every question (the success box's "Display report?") is answered No.
    test::ScopedRecordingMessageBox boxes;
    boxes.box->answer = skelder::vbNo;
    skelder::SetBatchMode(false);

    try {
        PhotographBrenvikFirstStart(work, source);
        PhotographBrenvik(work, source, boxes.box.get());
        PhotographOrvex(work, source, build, boxes.box.get());
    } catch (const MissingWidget& missing) {
        std::fprintf(stderr, "skelder-snap: the window has no widget %s\n",
                     qPrintable(missing.name));
        return 1;
    }
    return failed ? 1 : 0;
}
