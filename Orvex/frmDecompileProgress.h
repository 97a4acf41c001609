#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace orvex {

class LinkAnalysis;

/**
 * The window shown while the decompiler writes a CHM's files: a busy indicator and the count of
 * files written so far, every 100 ms. It closes itself at its next tick after a cancel.
 */
class frmDecompileProgress : public QWidget
{
    Q_OBJECT
public:
    frmDecompileProgress(LinkAnalysis& engine, QWidget* owner);

    void StartFolderWatch(const QString& SelFolder, const QString& CHMFileName);
    void EndFolderWatch();
    /** The watched folder; empty when no watch is active. */
    QString WatchedFolder() const { return m_folder; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void tick();

    LinkAnalysis& m_engine;
    QString m_folder;
    QString m_chmFileName;
    QLabel* lblFileCount;
    QProgressBar* AviPlayer;
    QTimer* tmrDecompile;
};

} // namespace orvex
