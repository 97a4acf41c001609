#pragma once

// What the window tests answer and observe: the file dialogs, and the window's state at the
// moments a running engine lets events run.

#include "common/gui/FileDialog.h"
#include "common/testsupport/WindowDriving.h"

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
