#include "Orvex/frmDecompileProgress.h"

#include "Orvex/LinkAnalysis.h"
#include "Orvex/TerminalAnalysisView.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace orvex {

frmDecompileProgress::frmDecompileProgress(LinkAnalysis& engine, QWidget* owner)
    : QWidget(owner, Qt::Tool), m_engine(engine)
{
    setObjectName(QStringLiteral("frmDecompileProgress"));
    setWindowTitle(QStringLiteral("Decompiling"));
    lblFileCount = new QLabel(this);
    lblFileCount->setObjectName(QStringLiteral("lblFileCount"));
    lblFileCount->setMinimumWidth(lblFileCount->fontMetrics().averageCharWidth() * 48);
    // A busy indicator stands in for an animation clip: nothing is written to disk for it.
    AviPlayer = new QProgressBar(this);
    AviPlayer->setObjectName(QStringLiteral("AviPlayer"));
    AviPlayer->setTextVisible(false);
    AviPlayer->setRange(0, 1);
    tmrDecompile = new QTimer(this);
    tmrDecompile->setObjectName(QStringLiteral("tmrDecompile"));
    tmrDecompile->setInterval(100);
    connect(tmrDecompile, &QTimer::timeout, this, &frmDecompileProgress::tick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AviPlayer);
    layout->addWidget(lblFileCount);
}

void frmDecompileProgress::StartFolderWatch(const QString& SelFolder, const QString& CHMFileName)
{
    m_folder = SelFolder;
    m_chmFileName = CHMFileName;
    tmrDecompile->start();
    AviPlayer->setRange(0, 0); // busy, until stopped
    repaint();
}

void frmDecompileProgress::EndFolderWatch()
{
    tmrDecompile->stop();
    tmrDecompile->setInterval(100);
    m_folder.clear();
    AviPlayer->setRange(0, 1);
    AviPlayer->setValue(0);
    lblFileCount->setText(QStringLiteral("Decompiling"));
}

void frmDecompileProgress::tick()
{
    if (m_engine.CancelIsRequested()) {
        EndFolderWatch();
        hide();
        close();
        return;
    }
    if (m_folder.isEmpty())
        return;
    // Every file written so far, also those in the CHM's folders. A large tree takes a while to
    // walk: the count is then taken less often, so that it never takes more than a fifth of
    // the time.
    QElapsedTimer walk;
    walk.start();
    const qsizetype written = FilesWrittenBelow(m_folder);
    tmrDecompile->setInterval(std::max<int>(100, static_cast<int>(walk.elapsed() * 5)));
    lblFileCount->setText(QStringLiteral("Decompiling ") + m_chmFileName + QStringLiteral(" : ") +
                          QString::number(written) + QStringLiteral(" files written"));
    setWindowTitle(QStringLiteral("Decompiling ") + m_chmFileName);
    lblFileCount->repaint();
}

void frmDecompileProgress::closeEvent(QCloseEvent* event)
{
    EndFolderWatch();
    event->accept();
}

} // namespace orvex
