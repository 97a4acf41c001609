#pragma once

// What the window tests answer and observe: the file dialogs, and the window's state at the
// moments a running engine lets events run.

#include "common/gui/FileDialog.h"
#include "common/testsupport/WindowDriving.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QMap>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace skelder::test {

/** A file dialog that records what it was asked and gives a preset answer (none: cancelled). */
class RecordingFileDialog : public FileDialogPresenter
{
public:
    std::optional<QString> Choose(QWidget*, const FileDialogRequest& request) override
    {
        asked.push_back(request);
        return answer;
    }

    std::vector<FileDialogRequest> asked;
    std::optional<QString> answer;
};

/** Installs a RecordingFileDialog for the lifetime of this object. */
class ScopedRecordingFileDialog
{
public:
    ScopedRecordingFileDialog() : dialog(std::make_shared<RecordingFileDialog>())
    {
        SetFileDialogPresenter(dialog);
    }
    ~ScopedRecordingFileDialog() { SetFileDialogPresenter(nullptr); }
    std::shared_ptr<RecordingFileDialog> dialog;
};

/**
 * What is wrong with a window's access keys: each button and check box without one, and each
 * key that two of them, or one of them and a menu of the window's menu bar, share. Empty when
 * every one has a key of its own.
 */
inline QStringList AccessKeyProblems(const QWidget& window)
{
    QStringList problems;
    QMap<QKeySequence, QStringList> owners;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->objectName().startsWith(QLatin1String("qt_")))
            continue; // Qt's own, such as the menu bar's extension button
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        if (key.isEmpty())
            problems << button->objectName() + QStringLiteral(" \"") + button->text() +
                            QStringLiteral("\" has no access key");
        else
            owners[key] << button->objectName();
    }
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>())
        for (const QAction* menu : bar->actions())
            if (!menu->isSeparator())
                owners[QKeySequence::mnemonic(menu->text())] << menu->text();
    for (auto key = owners.cbegin(); key != owners.cend(); ++key)
        if (key.value().size() > 1)
            problems << key.key().toString() + QStringLiteral(" is shared by ") +
                            key.value().join(QStringLiteral(", "));
    return problems;
}

/** A window's widgets by their object names, for a test fixture: a missing one fails the test. */
class WindowLookup : public WidgetLookup
{
public:
    explicit WindowLookup(const QWidget& window)
        : WidgetLookup(window, [](const char* name) { ADD_FAILURE() << "no widget " << name; })
    {
    }
};

} // namespace skelder::test
