/*
 * Builds a dialog for editing three settings of the program's analysis engine: the VORN file path
 * and two optional checks. The constructor copies the current values from the engine into the
 * widgets, and edits stay there until the dialog is accepted. OK doubles as the record of change:
 * it starts disabled, an edit enables it, and accepting does nothing while it is disabled.
 * Cancelling therefore leaves the engine as it was.
 */
#include "Orvex/frmOptions.h"

#include "Orvex/modMain.h"
#include "common/gui/FileDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvex {

// The program is kept by reference, so it must outlive the dialog. The widgets get a parent as
// they are made, and Qt deletes them with it.
frmOptions::frmOptions(Program& program, QWidget* owner) : QDialog(owner), m_program(program)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    auto* Frame1 = new QGroupBox(QStringLiteral("Vorn.txt path"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtVornPath = new QLineEdit(Frame1);
    txtVornPath->setObjectName(QStringLiteral("txtVornPath"));
    // Measured in characters so that the width follows the font: at an average of 7 pixels, 48
    // characters give 336.
    txtVornPath->setMinimumWidth(txtVornPath->fontMetrics().averageCharWidth() * 48);
    cmdBrowseVornPath = new QPushButton(QStringLiteral("&Browse"), Frame1);
    cmdBrowseVornPath->setObjectName(QStringLiteral("cmdBrowseVornPath"));
    auto* Frame2 = new QGroupBox(QStringLiteral("Optional Checks"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    chkCheckTitles = new QCheckBox(QStringLiteral("Check &titles"), Frame2);
    chkCheckTitles->setObjectName(QStringLiteral("chkCheckTitles"));
    chkCheckAllTopics = new QCheckBox(QStringLiteral("Check &every topic"), Frame2);
    chkCheckAllTopics->setObjectName(QStringLiteral("chkCheckAllTopics"));
    chkCheckAllTopics->setToolTip(
        QStringLiteral("Every topic in every folder, everything it loads, the contents and the "
                       "index, and the topics nothing links to"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* path = new QHBoxLayout(Frame1);
    path->addWidget(txtVornPath, 1);
    path->addWidget(cmdBrowseVornPath);
    auto* checks = new QVBoxLayout(Frame2);
    checks->addWidget(chkCheckTitles);
    checks->addWidget(chkCheckAllTopics);
    // Made without a parent; adding it to the outer layout below gives it its owner.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addStretch();
    layout->addLayout(buttons);

    // Load: the current values, and OK only once something has changed.
    chkCheckTitles->setChecked(program.Engine.TitleCheck());
    chkCheckAllTopics->setChecked(program.Engine.AllTopicsCheck());
    txtVornPath->setText(program.Engine.VornFile());
    cmdOK->setEnabled(false);

    // Connected after the fill, so loading the stored path does not count as an edit. Nothing
    // disables OK again: a box ticked and then unticked leaves it enabled.
    connect(chkCheckTitles, &QCheckBox::clicked, this, [this] { cmdOK->setEnabled(true); });
    connect(chkCheckAllTopics, &QCheckBox::clicked, this, [this] { cmdOK->setEnabled(true); });
    connect(txtVornPath, &QLineEdit::textChanged, this, [this] { cmdOK->setEnabled(true); });
    connect(cmdBrowseVornPath, &QPushButton::clicked, this, &frmOptions::browseVornPath);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A chosen path goes into the text box alone. If it differs from the text there, textChanged
// enables OK, just as typing does; a cancelled choice changes nothing.
void frmOptions::browseVornPath()
{
    const auto chosen = skelder::ChooseFile(
        this, {skelder::FileDialogRequest::Kind::Open, QStringLiteral("Select a VORN file"),
               QStringLiteral("Plain text file(*.txt)|*.TXT|All files(*.*)|*.*"),
               QStringLiteral("Vorn.txt"), m_program.DefaultVornFolder});
    if (chosen)
        txtVornPath->setText(*chosen);
}

void frmOptions::accept()
{
    // Enter reaches here too: only a changed dialog takes over its values.
    if (!cmdOK->isEnabled())
        return;
    // The engine takes all three values together, before the base class closes the dialog with the
    // Accepted result.
    m_program.Engine.SetTitleCheck(chkCheckTitles->isChecked());
    m_program.Engine.SetAllTopicsCheck(chkCheckAllTopics->isChecked());
    m_program.Engine.SetVornFile(txtVornPath->text());
    QDialog::accept();
}

} // namespace orvex
