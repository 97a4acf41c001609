// Photographs the windows of both programs on the running display, idle and during a run, for
// the screenshots in docs/. Usage: skelder-snap OUTPUT_FOLDER WORK_FOLDER SOURCE_DIR BUILD_DIR
// The work folder receives copies of the examples, the settings and the reports.

#include "Brenvik/frmMain.h"
#include "Orvex/frmDecompileProgress.h"
#include "Orvex/frmMain.h"
#include "Orvex/frmOptions.h"
#include "common/ShowError.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

QString output;

void settle(int milliseconds = 400)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The window as the display shows it, photographed from the screen.
void photograph(QWidget& window, const QString& name)
{
    window.raise();
    window.activateWindow();
    window.repaint();
    QCoreApplication::processEvents();
    const QRect frame = window.frameGeometry();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(
        0, frame.x(), frame.y(), frame.width(), frame.height());
    const QString path = output + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!shot.save(path))
        std::fprintf(stderr, "skelder-snap: could not write %s\n", qPrintable(path));
}

// Takes the photograph once the condition holds while the engine lets events run.
class SnapDuringRun
{
public:
    SnapDuringRun(std::function<bool()> when, std::function<void()> snap)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, when, snap] {
            if (!m_done && when()) {
                m_done = true;
                snap();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    bool m_done = false;
};

class AnswerNo : public skelder::MessageBoxPresenter
{
public:
    int Show(const QString&, int, const QString&) override { return skelder::vbNo; }
};

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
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
    skelder::SetMessageBoxPresenter(std::make_shared<AnswerNo>());
    skelder::SetBatchMode(false);

    {
        QCoreApplication::setApplicationName(QStringLiteral("Brenvik"));
        copyFolder(source + QStringLiteral("/examples/tav/help"), work + QStringLiteral("/help"));
        brenvik::frmMain window;
        brenvik::Program program(window);
        window.Load(program);
        window.SetTavDir(work + QStringLiteral("/help"));
        window.SetDestTavFilePath(work + QStringLiteral("/out/Combined.tav"));
        window.SetReportPath(work + QStringLiteral("/out/Merge report.xml"));
        QDir().mkpath(work + QStringLiteral("/out"));
        window.show();
        settle();
        window.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->setFocus();
        photograph(window, QStringLiteral("brenvik-idle"));
        window.findChild<QPushButton*>(QStringLiteral("cmdAddAll"))->click();
        settle(100);
        auto* caption = window.findChild<QLabel*>(QStringLiteral("lblPBar"));
        SnapDuringRun snap(
            [caption] { return caption->text().startsWith(QLatin1String("Parsing")); },
            [&window] { photograph(window, QStringLiteral("brenvik-running")); });
        window.findChild<QPushButton*>(QStringLiteral("cmdStart"))->click();
        window.hide();
    }
    {
        QCoreApplication::setApplicationName(QStringLiteral("Orvex"));
        const QString chm = work + QStringLiteral("/chm");
        QDir().mkpath(chm);
        for (const char* name : {"Sales.chm", "Stock.chm"})
            QFile::copy(build + QStringLiteral("/examples/chm/") + QLatin1String(name),
                        chm + QLatin1Char('/') + QLatin1String(name));
        orvex::frmMain window;
        orvex::Program program(window);
        program.Engine.DecompilerPath = build + QStringLiteral("/bin/skelder-hh");
        program.Engine.VORNFilePath = source + QStringLiteral("/examples/chm/vorn/ObjectNames.ini");
        program.Engine.CheckTitles = true;
        window.Load(program);
        window.SetCHMDir(chm);
        window.SetReportPath(work + QStringLiteral("/out/Link report.xml"));
        window.LoadProgressWindow();
        window.show();
        settle();
        photograph(window, QStringLiteral("orvex-idle"));
        {
            orvex::frmOptions options(program, &window);
            options.show();
            settle(200);
            photograph(options, QStringLiteral("orvex-options"));
        }
        window.findChild<QPushButton*>(QStringLiteral("cmdAddAll"))->click();
        // The progress window beside the main window, with a folder of files to count.
        orvex::frmDecompileProgress* progress = window.ProgressWindow();
        const QString watched = work + QStringLiteral("/TEMPGuide.chm");
        QDir().mkpath(watched);
        for (int i = 0; i < 37; ++i)
            QFile(watched + QStringLiteral("/T_%1.htm").arg(i)).open(QIODevice::WriteOnly);
        window.StartFolderWatch(watched, QStringLiteral("Guide.chm"));
        progress->move(window.frameGeometry().center() - progress->rect().center());
        settle(300);
        photograph(*progress, QStringLiteral("orvex-progress"));
        window.EndFolderWatch();
        auto* caption = window.findChild<QLabel*>(QStringLiteral("lblPBar"));
        SnapDuringRun snap(
            [caption] { return caption->text().startsWith(QLatin1String("Processing")); },
            [&window] { photograph(window, QStringLiteral("orvex-running")); });
        window.findChild<QPushButton*>(QStringLiteral("cmdStart"))->click();
    }
    return 0;
}
