#pragma once

// What drives a shown window from outside, with no test framework: its widgets by their object
// names, waiting while events run, and a check at each moment a running engine lets events run.
// The window tests use it through WindowTestSupport.h, the screenshot maker directly.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace skelder::test {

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

/** Lets events run for the given time, so that a window just shown lays itself out and paints. */
inline void LetEventsRun(int milliseconds)
{
    WaitFor([] { return false; }, milliseconds);
}

/** A window's widgets by their object names; one that is missing is reported to the caller. */
class WidgetLookup
{
public:
    /** missing is told the name of each widget looked up in vain. */
    WidgetLookup(const QWidget& window, std::function<void(const char* name)> missing)
        : m_window(window), m_missing(std::move(missing))
    {
    }

    /** The child of that kind and name; null, after telling the caller, when there is none. */
    template <typename Widget> Widget* find(const char* name) const
    {
        auto* widget = m_window.findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr)
            m_missing(name);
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
    std::function<void(const char* name)> m_missing;
};

} // namespace skelder::test
