// Benchmark helper: makes a report's page with the program's own transform (the one Show Report
// and HTMLFILE use) and prints how long it took.
//   skelder-report-page REPORT PAGE [RUNS]   prints one line per run: "seconds bytes"
#include "common/ReportPage.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: skelder-report-page REPORT PAGE [RUNS]\n");
        return 2;
    }
    const int runs = args.size() > 2 ? args[2].toInt() : 1;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const auto written = skelder::WriteReportPage(args[0], args[1]);
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        if (!written) {
            std::fprintf(stderr, "%s\n", written.error().message.toUtf8().constData());
            return 1;
        }
        std::printf("%.3f\n", seconds);
        std::fflush(stdout);
    }
    return 0;
}
