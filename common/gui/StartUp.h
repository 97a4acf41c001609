#pragma once

// What both programs do first: answer --help and --version, and make the Qt application the
// start needs, a widget one only where a window may be shown.

#include <QCoreApplication>
#include <QWidget>

#include <functional>

#include <memory>
#include <optional>

namespace skelder {

/** The exit status when the command line asks for --help (-h) or --version, else none. */
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const char* usage,
                                       const char* program, const char* version);

/**
 * A widget application, with message boxes as windows, when a window is wanted and a display
 * is there; else a core application, so batch mode never needs a display.
 */
std::unique_ptr<QCoreApplication> CreateApplication(int& argc, char** argv, bool wantsWindow);

/** Names the application (organisation "Quorvel Skelder") and the program for the event log. */
void NameApplication(const QString& applicationName, const QString& programName,
                     const char* version);

/**
 * An interactive start without a display: says so on standard error with a pointer to batch
 * mode, and gives the exit status 1.
 */
int NoMainWindow(const char* program);

/**
 * The interactive program: makes the main window with makeWindow, shows it and serves its events
 * until it is closed, and gives the exit status. Where the start made no widget application (an
 * ini file without lines asked for batch mode first), one is made now; without a display,
 * NoMainWindow.
 */
int RunMainWindow(std::unique_ptr<QCoreApplication>& app, int& argc, char** argv,
                  const char* program, const std::function<std::unique_ptr<QWidget>()>& makeWindow);

} // namespace skelder
