#pragma once

#include "common/ShowError.h"

#include <QHash>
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
        QString informative = QString();
    };

    int Show(const QString& text, int style, const QString& title) override
    {
        shown.push_back({text, style, title});
        return answers.value(title, answer);
    }
    int ShowWithDetails(const QString& text, const QString& informative, int style,
                        const QString& title) override
    {
        shown.push_back({text, style, title, informative});
        return answers.value(title, answer);
    }

    /** The texts shown, in order. */
    QStringList Texts() const
    {
        QStringList texts;
        for (const Shown& box : shown)
            texts << box.text;
        return texts;
    }

    std::vector<Shown> shown;
    /** The answer by the box's title; answer for every other box. */
    QHash<QString, int> answers;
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

/** An event log that records its entries instead of writing them anywhere. */
class RecordingEventLog : public EventLogSink
{
public:
    void Start(const QString& ident) override { started = ident; }
    void Write(const QString& message) override { entries << message; }

    QString started;
    QStringList entries;
};

/** Installs a RecordingEventLog for the lifetime of this object. */
class ScopedRecordingEventLog
{
public:
    ScopedRecordingEventLog() : log(std::make_shared<RecordingEventLog>()) { SetEventLogSink(log); }
    ~ScopedRecordingEventLog() { SetEventLogSink(nullptr); }
    std::shared_ptr<RecordingEventLog> log;
};

} // namespace skelder::test
