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

/** Makes a path row's three widgets, children of parent, named as given; the label's buddy is the
 * box. */
PathRow MakePathRow(QWidget* parent, const QString& caption, const char* labelName,
                    const char* boxName, const char* browseName);

/** Places a path row in a two-column grid: the label across row, box and Browse in row + 1. */
void AddPathRow(QGridLayout& grid, int row, const PathRow& path);

/** Show Report on the left, Cancel and Start on the right. */
QHBoxLayout* MakeFootButtons(QPushButton* report, QPushButton* cancel, QPushButton* start);

/** Tab moves through the widgets in this order. */
void ChainTabOrder(const std::vector<QWidget*>& widgets);

} // namespace skelder
