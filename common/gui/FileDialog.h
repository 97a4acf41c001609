#pragma once

// The file dialogs of both programs, behind an interface that tests answer.

#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace skelder {

/** What a Browse button asks for. Filters are written "description|pattern|description|pattern". */
struct FileDialogRequest
{
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    QString filter;
    /** The file name the dialog starts with: a path, or a name in startFolder. */
    QString fileName;
    /** Where the dialog starts when fileName names no folder; empty: the current one. */
    QString startFolder;
};

/** Shows a modal file dialog; the chosen path, or none when the user cancelled. */
class FileDialogPresenter
{
public:
    virtual ~FileDialogPresenter() = default;
    virtual std::optional<QString> Choose(QWidget* parent, const FileDialogRequest& request) = 0;
};

/** Qt's own file dialog, the same on every desktop. */
class QtFileDialog : public FileDialogPresenter
{
public:
    std::optional<QString> Choose(QWidget* parent, const FileDialogRequest& request) override;
};

/** The presenter every Browse button goes through; QtFileDialog until one is set. */
void SetFileDialogPresenter(std::shared_ptr<FileDialogPresenter> presenter);
std::optional<QString> ChooseFile(QWidget* parent, const FileDialogRequest& request);

/** "Text files(*.txt)|*.TXT|All(*.*)|*.*" as Qt's name filters, one per pair. */
QStringList QtNameFilters(const QString& filter);

} // namespace skelder
