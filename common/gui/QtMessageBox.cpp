/*
 * Shows message boxes as modal QMessageBox windows: the style number is split into an icon and a
 * set of buttons, and the button pressed is turned back into a vb result. Show goes through
 * ShowWithDetails with an empty informative text.
 */
#include "common/gui/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace skelder {

int QtMessageBox::Show(const QString& text, int style, const QString& title)
{
    return ShowWithDetails(text, QString(), style, title);
}

int QtMessageBox::ShowWithDetails(const QString& text, const QString& informative, int style,
                                  const QString& title)
{
    QMessageBox box;
    box.setText(text);
    box.setInformativeText(informative);
    box.setWindowTitle(title);
    // Bits 4 to 7 of the style choose the icon and bits 0 to 3 the buttons. An unknown icon value
    // leaves the box without one, and an unknown button value gives OK alone.
    switch (style & 0xF0) {
    case vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (style & 0x0F) {
    case vbOKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case 3:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case vbYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // Blocks until the box is closed. Closing it without a button counts as its escape button, for
    // example Cancel where there is one.
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return vbCancel;
    case QMessageBox::Yes:
        return vbYes;
    case QMessageBox::No:
        return vbNo;
    default:
        return vbOK;
    }
}

void UseQtMessageBoxIfPossible()
{
    // The cast gives null for a core application, and also when no application exists yet; in both
    // cases the presenter stays as it was.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        SetMessageBoxPresenter(std::make_shared<QtMessageBox>());
}

} // namespace skelder
