#pragma once

// The part both main windows share: a folder box with its Browse button, the folder's files of
// one kind on the left, the files chosen for a run on the right, the four move buttons, and
// the 300 ms timer that lists the folder once its text has stopped changing.

#include "common/gui/FileLists.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace skelder {

/** The names and texts that make the shared part Brenvik's or Orvex's. */
struct FileSelectionTexts
{
    const char* folderLabelName; // lblTavDir
    QString folderLabelCaption;  // "Tav Directory"
    const char* folderBoxName;   // txtTavDir
    const char* browseName;      // cmdBrowseTav
    QString kind;                // "tav": the second dot-piece of the files listed
    QString browseTitle;
    QString browseFilter;
    QString kindName; // "Tav": how the hints name the files
};

/**
 * Makes the widgets of the shared part, children of owner, with their object names and
 * captions, and serves their events. The owning window lays them out and reacts to the signals.
 */
class FileSelection : public QObject
{
    Q_OBJECT
public:
    FileSelection(QWidget* owner, const FileSelectionTexts& texts);

    QLabel* lblFolder;
    QLineEdit* txtFolder;
    QPushButton* cmdBrowse;
    QLabel* lblFilesInDir;
    QLabel* lblFilesToCheck;
    FileList* lvwFiles;
    FileList* lvwSelFiles;
    QPushButton* cmdAdd;
    QPushButton* cmdAddAll;
    QPushButton* cmdRemove;
    QPushButton* cmdRemoveAll;
    QTimer* tmrFileList;

    /**
     * Places the folder row and, below it, the two lists with their labels and the move buttons
     * between them in the first three rows of a two-column grid; the lists' row stretches.
     */
    void AddTo(QGridLayout& grid);
    /** Its widgets in their tab order: folder box, Browse, left list, buttons, right list. */
    std::vector<QWidget*> TabChain() const;

    void Add();
    void AddAll();
    void Remove();
    void RemoveAll();
    /** The timer's tick: lists the folder's files of the kind into the left list. */
    void ListFiles();
    /**
     * Why there is nothing to add when the folder listed last holds no file of the kind: "No Tav
     * files in this folder", or, when some of its subfolders hold such files, that the files
     * must be directly in the folder and how many subfolders hold them. Empty otherwise.
     */
    QString NothingToAdd() const;
    void Browse();

Q_SIGNALS:
    /** The folder text changed; the listing follows 300 ms after the last change. */
    void folderTextChanged();
    /** Items moved between the lists. */
    void selectionChanged();
    /** The folder was listed (its absolute path), or could not be (none). */
    void folderListed(const std::optional<QString>& folder);

private:
    void move(QListWidget& from, QListWidget& to, const QString& failure);

    /** The left list's hint: what to choose, or why the folder shows no files. */
    void showHint();

    QWidget* m_owner;
    FileSelectionTexts m_texts;
    bool m_listed = false;         // the folder text names a folder that was listed
    int m_filesListed = 0;         // its files of the kind
    int m_subfoldersWithFiles = 0; // its subfolders that hold files of the kind
};

} // namespace skelder
