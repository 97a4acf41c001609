/*
 * Provides the About box and the small layout helpers from which windows are put together.
 * MakePathRow creates three widgets and AddPathRow places them, so a window can create its widgets
 * first and lay them out later.
 */
#include "common/gui/WindowParts.h"

#include "common/ShowError.h"
#include "common/modRegistry.h"

#include <QCoreApplication>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace skelder {

void ShowAbout(const QString& program, const QString& command, const QString& purpose,
               const QString& settingsKey)
{
    MsgBox(program + QLatin1Char(' ') + QCoreApplication::applicationVersion(),
           purpose + QStringLiteral("\n\nSettings: ") + SettingsFileOf(settingsKey) +
               QStringLiteral("\n\nBatch mode and its parameters: ") + command +
               QStringLiteral(" --help, or man ") + command + QLatin1Char('.'),
           vbInformation, QStringLiteral("About ") + program);
}

PathRow MakePathRow(QWidget* parent, const QString& caption, const char* labelName,
                    const char* boxName, const char* browseName, const QString& browseCaption)
{
    PathRow path{Named(new QLabel(caption, parent), labelName),
                 Named(new QLineEdit(parent), boxName),
                 Named(new QPushButton(browseCaption, parent), browseName)};
    // An access key in the caption, if it has one, then moves the focus to the box.
    path.label->setBuddy(path.box);
    return path;
}

void AddPathRow(QGridLayout& grid, int row, const PathRow& path)
{
    // A path row takes two grid rows, so whatever comes below it starts at row + 2.
    grid.addWidget(path.label, row, 0, 1, 2);
    grid.addWidget(path.box, row + 1, 0);
    grid.addWidget(path.browse, row + 1, 1);
}

QHBoxLayout* MakeFootButtons(QPushButton* report, QPushButton* cancel, QPushButton* start)
{
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(report);
    // The stretch takes up the spare width, which pushes the last two buttons to the right.
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(start);
    return buttons;
}

void ChainTabOrder(const std::vector<QWidget*>& widgets)
{
    // Links neighbours from front to back: a, b, c gives a to b, then b to c. Writing i + 1 <
    // size() keeps an empty list from wrapping around, as size() - 1 would.
    for (std::size_t i = 0; i + 1 < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i], widgets[i + 1]);
}

} // namespace skelder
