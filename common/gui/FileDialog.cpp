/*
 * Lets the user pick one file through a replaceable presenter. ChooseFile passes the request to
 * whatever presenter the shared slot holds, and puts the Qt dialog there first when the slot is
 * empty. That dialog turns the request's filter, file name and start folder into its own settings
 * and returns the chosen path, or nullopt when cancelled.
 */
#include "common/gui/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace skelder {

namespace {

std::shared_ptr<FileDialogPresenter>& presenterSlot()
{
    static std::shared_ptr<FileDialogPresenter> presenter;
    return presenter;
}

} // namespace

QStringList QtNameFilters(const QString& filter)
{
    // Each description keeps its text; the pattern follows in parentheses, where Qt reads it.
    // Patterns match without regard to letter case, as on the system the filters were made for.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // "Text|*.txt|All|*.*" gives "Text (*.txt)" and "All (*.*)"; a last part without a partner is
    // dropped, so an empty filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    return filters;
}

std::optional<QString> QtFileDialog::Choose(QWidget* parent, const FileDialogRequest& request)
{
    QFileDialog dialog(parent, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(QtNameFilters(request.filter));
    const QFileInfo start(request.fileName);
    // An absolute file name decides the folder and startFolder is ignored; otherwise startFolder
    // is used if it is an existing folder.
    if (!request.fileName.isEmpty() && start.isAbsolute()) {
        if (start.isDir()) {
            dialog.setDirectory(start.absoluteFilePath());
        } else {
            dialog.setDirectory(start.absolutePath());
            dialog.selectFile(start.fileName());
        }
    } else {
        if (!request.startFolder.isEmpty() && QFileInfo(request.startFolder).isDir())
            dialog.setDirectory(request.startFolder);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

void SetFileDialogPresenter(std::shared_ptr<FileDialogPresenter> presenter)
{
    // Null brings the Qt dialog back, since ChooseFile refills an empty slot.
    presenterSlot() = std::move(presenter);
}

std::optional<QString> ChooseFile(QWidget* parent, const FileDialogRequest& request)
{
    if (!presenterSlot())
        presenterSlot() = std::make_shared<QtFileDialog>();
    return presenterSlot()->Choose(parent, request);
}

} // namespace skelder
