#pragma once

// What the window tests answer and observe: the file dialogs, and the window's state at the
// moments a running engine lets events run.

#include "common/gui/FileDialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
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
 * Runs a check each time pending events run (a zero timer), for as long as it lives: what a
 * running engine shows, and a click at the moment of choice.
 */
class WhileEventsRun
{
public:
    explicit WhileEventsRun(std::function<void()> check)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(check));
        m_timer.start();
    }

private:
    QTimer m_timer;
};

/** A window's widgets by their object names, for a test fixture that shows the window. */
class WindowLookup
{
public:
    explicit WindowLookup(const QWidget& window) : m_window(window) {}

    /** The child of that kind and name; a test failure when there is none. */
    template <typename Widget> Widget* find(const char* name) const
    {
        auto* widget = m_window.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* box(const char* name) const { return find<QLineEdit>(name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    QListWidget* list(const char* name) const { return find<QListWidget>(name); }
    QLabel* label(const char* name) const { return find<QLabel>(name); }

    /** A list's item texts, in order. */
    static QStringList names(const QListWidget* list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }

private:
    const QWidget& m_window;
};

/** Lets events run until the condition holds or the time is up; whether it holds. */
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace skelder::test
