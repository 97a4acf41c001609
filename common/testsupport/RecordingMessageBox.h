#pragma once

#include "common/ShowError.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace skelder::test {

/** A message box that records what it was asked to show and gives a preset answer. */
class RecordingMessageBox : public MessageBoxPresenter
{
public:
    struct Shown
    {
        QString text;
        int style;
        QString title;
    };

    int Show(const QString& text, int style, const QString& title) override
    {
        shown.push_back({text, style, title});
        return answer;
    }

    std::vector<Shown> shown;
    int answer = vbOK;
};

/** Installs a RecordingMessageBox for the lifetime of this object. */
class ScopedRecordingMessageBox
{
public:
    ScopedRecordingMessageBox() : box(std::make_shared<RecordingMessageBox>())
    {
        SetMessageBoxPresenter(box);
    }
    ~ScopedRecordingMessageBox() { SetMessageBoxPresenter(nullptr); }
    std::shared_ptr<RecordingMessageBox> box;
};

} // namespace skelder::test
