#pragma once

// The pair of file lists both main windows show: the files of a folder on the left, the files
// chosen for a run on the right, moved between them by buttons, double-clicks and drops.

#include "common/FileHandle.h"

#include <QListWidget>
#include <QString>

#include <vector>

namespace skelder {

/**
 * A list of file names, each item carrying its file's path. Several items can be selected. Its
 * items can be dragged onto its partner list; a drop from the partner is announced by
 * droppedFromPartner and moves nothing by itself. While it is empty it shows its placeholder, a
 * hint on what to do, in its middle.
 */
class FileList : public QListWidget
{
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    void SetPartner(const FileList* partner) { m_partner = partner; }
    void AddFile(const FileHandle& file);
    FileHandle FileAt(int row) const;
    std::vector<FileHandle> Files() const;

    /** The hint shown while the list is empty; an empty text shows nothing. */
    void SetPlaceholder(const QString& text);
    QString Placeholder() const { return m_placeholder; }

    /** The drag format: the name of the list the items come from. */
    static const char* const kMimeType;

Q_SIGNALS:
    void droppedFromPartner();

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool fromPartner(const QMimeData* data) const;

    const FileList* m_partner = nullptr;
    QString m_placeholder;
};

/**
 * Moves every selected item of from to the end of to, in list order, one at a time: the first
 * selected item is moved until none is left.
 */
void MoveSelectedItems(QListWidget& from, QListWidget& to);

/** Selects every item of the list. */
void SelectAllItems(QListWidget& list);

/**
 * Whether a file name's second dot-piece (between the first and the second dot, or up to the
 * end) is kind, ignoring case: a.tav, B.TAV and c.tav.bak are Tav files, d.x.tav and a name
 * without a dot are not.
 */
bool HasKind(const QString& fileName, QStringView kind);

/** The caption naming a listed folder: "Files in " and the text, or its last 27 characters. */
QString FilesInCaption(const QString& folderText);

} // namespace skelder
