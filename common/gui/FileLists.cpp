/*
 * Shows file names whose items also carry their paths, and moves such items between two partnered
 * lists. A drag carries just the object name of the list it started in; the list under the pointer
 * compares that with its partner's name, and a matching drop ends in a signal whose handler does
 * the moving. The free functions select, move and filter items or names, and hold no state of
 * their own.
 */
#include "common/gui/FileLists.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

namespace skelder {

const char* const FileList::kMimeType = "application/x-skelder-file-list";

FileList::FileList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setDropIndicatorShown(false);
}

void FileList::AddFile(const FileHandle& file)
{
    // Passing the list as parent appends the item to it and makes the list its owner.
    auto* item = new QListWidgetItem(file.Name, this);
    item->setData(Qt::UserRole, file.Path);
    item->setToolTip(file.Path);
}

FileHandle FileList::FileAt(int row) const
{
    // The row must lie in 0 to count() - 1: item() gives null outside that range, and the entry is
    // used at once.
    const QListWidgetItem* entry = item(row);
    return {entry->text(), entry->data(Qt::UserRole).toString()};
}

std::vector<FileHandle> FileList::Files() const
{
    std::vector<FileHandle> files;
    for (int row = 0; row < count(); ++row)
        files.push_back(FileAt(row));
    return files;
}

void FileList::SetPlaceholder(const QString& text)
{
    if (text == m_placeholder)
        return;
    m_placeholder = text;
    // Painting happens on the viewport, so the repaint is asked of it and not of the list itself.
    viewport()->update();
}

void FileList::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (count() > 0 || m_placeholder.isEmpty())
        return;
    // In the placeholder colour of line edits, wrapped to the list's width, a little in from
    // its edges.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const int margin = fontMetrics().averageCharWidth();
    painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignCenter | Qt::TextWordWrap, m_placeholder);
}

QStringList FileList::mimeTypes() const
{
    return {QString::fromLatin1(kMimeType)};
}

QMimeData* FileList::mimeData(const QList<QListWidgetItem*>&) const
{
    // The drop acts on the selection of the list it comes from, so the name is all it carries.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kMimeType), objectName().toUtf8());
    return data;
}

bool FileList::fromPartner(const QMimeData* data) const
{
    // A list without a partner refuses every drop. Its own items carry its own name, so they are
    // refused too, as long as the two lists have different object names.
    return m_partner && data && data->hasFormat(QString::fromLatin1(kMimeType)) &&
           data->data(QString::fromLatin1(kMimeType)) == m_partner->objectName().toUtf8();
}

void FileList::dragEnterEvent(QDragEnterEvent* event)
{
    if (fromPartner(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileList::dragMoveEvent(QDragMoveEvent* event)
{
    if (fromPartner(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileList::dropEvent(QDropEvent* event)
{
    if (!fromPartner(event->mimeData())) {
        event->ignore();
        return;
    }
    // The items are moved by the window's handler, not by the drag.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    Q_EMIT droppedFromPartner();
}

void MoveSelectedItems(QListWidget& from, QListWidget& to)
{
    // Each pass scans again from row 0, because taking an item shifts the rows after it. With A,
    // B, C listed and A and C selected, the first pass takes row 0, the second finds C at row 1,
    // and the third finds none and returns.
    for (;;) {
        int found = -1;
        for (int row = 0; row < from.count(); ++row) {
            if (from.item(row)->isSelected()) {
                found = row;
                break;
            }
        }
        if (found < 0)
            return;
        // takeItem gives up ownership and addItem passes it to the other list, so the item keeps
        // its path and tooltip without being copied.
        QListWidgetItem* item = from.takeItem(found);
        item->setSelected(false);
        to.addItem(item);
    }
}

void SelectAllItems(QListWidget& list)
{
    for (int row = 0; row < list.count(); ++row)
        list.item(row)->setSelected(true);
}

bool HasKind(const QString& fileName, QStringView kind)
{
    const qsizetype first = fileName.indexOf(QLatin1Char('.'));
    if (first < 0)
        return false;
    const qsizetype second = fileName.indexOf(QLatin1Char('.'), first + 1);
    // For c.tav.bak the dots are at 1 and 5, so 3 characters from index 2 give "tav"; for B.TAV
    // there is no second dot, and 5 - 1 - 1 = 3 characters run to the end.
    const QStringView piece = QStringView(fileName).mid(
        first + 1, second < 0 ? fileName.size() - first - 1 : second - first - 1);
    return piece.compare(kind, Qt::CaseInsensitive) == 0;
}

QString FilesInCaption(const QString& folderText)
{
    // A shortened text is again 30 characters long: three dots and the last 27.
    if (folderText.size() > 30)
        return QStringLiteral("Files in ...") + folderText.right(27);
    return QStringLiteral("Files in ") + folderText;
}

} // namespace skelder
