#pragma once

// What the window tests answer and observe: the file dialogs, and the window's state at the
// moments a running engine lets events run.

#include "common/gui/FileDialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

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
