#pragma once

// Pieces both main windows are built from: named widgets, a path row (label above, box and
// Browse below), the buttons at the foot, and a tab order given as one list.

#include <QString>

#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace skelder {

/**
 * The About box of a program: its name and version, what it does, where its settings are and
 * where its batch mode is described.
 */
void ShowAbout(const QString& program, const QString& command, const QString& purpose,
               const QString& settingsKey);

/** The widget, with its object name set: the name tests and the description use. */
template <typename Widget> Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

/** A path box with its caption above it and a Browse button beside it. */
struct PathRow
{
    QLabel* label;
    QLineEdit* box;
    QPushButton* browse;
};

/**
 * Makes a path row's three widgets, children of parent, named as given; the label's buddy is the
 * box. browseCaption is "Browse" with the access key the window gives this row's button.
 */
PathRow MakePathRow(QWidget* parent, const QString& caption, const char* labelName,
                    const char* boxName, const char* browseName, const QString& browseCaption);

/** Places a path row in a two-column grid: the label across row, box and Browse in row + 1. */
void AddPathRow(QGridLayout& grid, int row, const PathRow& path);

/**
 * The access keys both main windows give their buttons, one letter each: the move buttons, the
 * buttons at the foot, and the Browse buttons of up to three path rows.
 */
namespace captions {
inline const QString kAdd = QStringLiteral("&Add -->");
inline const QString kAddAll = QStringLiteral("Add A&ll -->");
inline const QString kRemove = QStringLiteral("<-- &Remove");
inline const QString kRemoveAll = QStringLiteral("<-- Remo&ve All");
inline const QString kShowReport = QStringLiteral("Show Re&port");
inline const QString kCancel = QStringLiteral("&Cancel");
inline const QString kStart = QStringLiteral("&Start");
inline const QString kBrowseFolder = QStringLiteral("&Browse");
inline const QString kBrowseReport = QStringLiteral("Bro&wse");
inline const QString kBrowseOther = QStringLiteral("Br&owse");
} // namespace captions

/** Show Report on the left, Cancel and Start on the right. */
QHBoxLayout* MakeFootButtons(QPushButton* report, QPushButton* cancel, QPushButton* start);

/** Tab moves through the widgets in this order. */
void ChainTabOrder(const std::vector<QWidget*>& widgets);

} // namespace skelder
