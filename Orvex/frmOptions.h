#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace orvex {

struct Program;

/** The two settings the analysis needs besides the paths: the VORN file and the title check. */
class frmOptions : public QDialog
{
    Q_OBJECT
public:
    frmOptions(Program& program, QWidget* owner);

private:
    void browseVornPath();
    void accept() override;

    Program& m_program;
    QLineEdit* txtVornPath;
    QPushButton* cmdBrowseVornPath;
    QCheckBox* chkCheckTitles;
    QCheckBox* chkCheckAllTopics;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

} // namespace orvex
