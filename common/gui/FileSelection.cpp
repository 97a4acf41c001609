/*
 * Builds the folder row, the two lists and their buttons, and keeps the lists in step with the
 * folder text. A change of the text restarts a timer, whose tick runs ListFiles; this empties both
 * lists, fills the left one and announces the outcome. Buttons, double-clicks, Enter and drops all
 * end in move(), which shifts the selected items and emits selectionChanged. Each listing rewrites
 * m_listed and the two counts, from which NothingToAdd and showHint choose their texts. Browse
 * just sets the folder text, so its folder is listed by way of the timer as well.
 */
#include "common/gui/FileSelection.h"

#include "common/FolderListing.h"
#include "common/ShowError.h"
#include "common/gui/FileDialog.h"
#include "common/gui/WindowParts.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace skelder {

namespace {

/** How many subfolders of a folder (one level down) hold a file of the kind directly. */
int SubfoldersWithFilesOfKind(const QString& folder, QStringView kind)
{
    int found = 0;
    // Hidden folders and files count too. The entries "." and ".." are left out, since they would
    // bring in the folder itself and its parent as if they were subfolders.
    QDirIterator subfolders(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (subfolders.hasNext()) {
        // Only as far as the first such file of each.
        QDirIterator files(subfolders.next(), QDir::Files | QDir::Hidden);
        while (files.hasNext()) {
            if (HasKind(files.nextFileInfo().fileName(), kind)) {
                ++found;
                break;
            }
        }
    }
    return found;
}

} // namespace

FileSelection::FileSelection(QWidget* owner, const FileSelectionTexts& texts)
    : QObject(owner), m_owner(owner), m_texts(texts)
{
    // The widgets are children of owner, which deletes them; the timer is a child of this object.
    const PathRow folder =
        MakePathRow(owner, texts.folderLabelCaption, texts.folderLabelName, texts.folderBoxName,
                    texts.browseName, captions::kBrowseFolder);
    lblFolder = folder.label;
    txtFolder = folder.box;
    cmdBrowse = folder.browse;
    lblFilesInDir = Named(new QLabel(QStringLiteral("Files in"), owner), "lblFilesInDir");
    lblFilesToCheck = Named(new QLabel(QStringLiteral("Files to Check"), owner), "lblFilesToCheck");
    lvwFiles = Named(new FileList(owner), "lvwFiles");
    lvwSelFiles = Named(new FileList(owner), "lvwSelFiles");
    // Partners are set in both directions, so that each list accepts drops from the other. The
    // drop test compares object names, so the names given to the two lists must stay different.
    lvwFiles->SetPartner(lvwSelFiles);
    lvwSelFiles->SetPartner(lvwFiles);
    lblFilesInDir->setBuddy(lvwFiles);
    lblFilesToCheck->setBuddy(lvwSelFiles);
    cmdAdd = Named(new QPushButton(captions::kAdd, owner), "cmdAdd");
    cmdAddAll = Named(new QPushButton(captions::kAddAll, owner), "cmdAddAll");
    cmdRemove = Named(new QPushButton(captions::kRemove, owner), "cmdRemove");
    cmdRemoveAll = Named(new QPushButton(captions::kRemoveAll, owner), "cmdRemoveAll");
    tmrFileList = Named(new QTimer(this), "tmrFileList");
    tmrFileList->setInterval(300);

    connect(txtFolder, &QLineEdit::textChanged, this, [this] {
        // Restarted on every change, so the folder is listed once, 300 ms after the last one.
        tmrFileList->stop();
        // Pending events, perhaps another text change, are served between the stop and the start.
        // With the timer stopped first, a tick already due for the earlier text does not list the
        // folder here; if a nested change has started it again, start() merely begins its 300 ms
        // anew.
        QCoreApplication::processEvents();
        tmrFileList->start();
        Q_EMIT folderTextChanged();
    });
    connect(tmrFileList, &QTimer::timeout, this, &FileSelection::ListFiles);
    connect(cmdBrowse, &QPushButton::clicked, this, &FileSelection::Browse);
    connect(cmdAdd, &QPushButton::clicked, this, &FileSelection::Add);
    connect(cmdAddAll, &QPushButton::clicked, this, &FileSelection::AddAll);
    connect(cmdRemove, &QPushButton::clicked, this, &FileSelection::Remove);
    connect(cmdRemoveAll, &QPushButton::clicked, this, &FileSelection::RemoveAll);
    connect(lvwFiles, &QListWidget::itemDoubleClicked, this, &FileSelection::Add);
    // The list that receives the drop sends the signal, so a drop on the right list means Add and
    // one on the left list means Remove.
    connect(lvwSelFiles, &FileList::droppedFromPartner, this, &FileSelection::Add);
    connect(lvwSelFiles, &QListWidget::itemDoubleClicked, this, &FileSelection::Remove);
    connect(lvwFiles, &FileList::droppedFromPartner, this, &FileSelection::Remove);
    // Enter on a list moves its selected files as a double-click does.
    for (const auto& [list, move] :
         {std::pair<QListWidget*, void (FileSelection::*)()>{lvwFiles, &FileSelection::Add},
          std::pair<QListWidget*, void (FileSelection::*)()>{lvwSelFiles, &FileSelection::Remove}})
        for (const int key : {Qt::Key_Return, Qt::Key_Enter})
            connect(new QShortcut(QKeySequence(key), list, nullptr, nullptr, Qt::WidgetShortcut),
                    &QShortcut::activated, this, move);
    // Nothing is listed yet, so this shows the request to choose a folder.
    showHint();
}

void FileSelection::AddTo(QGridLayout& grid)
{
    // The path row fills grid rows 0 and 1, which is why the lists go into row 2 below.
    AddPathRow(grid, 0, {lblFolder, txtFolder, cmdBrowse});
    auto* lists = new QGridLayout;
    lists->setContentsMargins(0, 0, 0, 0);
    lists->addWidget(lblFilesInDir, 0, 0);
    lists->addWidget(lblFilesToCheck, 0, 2);
    lists->addWidget(lvwFiles, 1, 0);
    auto* moves = new QVBoxLayout;
    moves->addWidget(cmdAdd);
    moves->addWidget(cmdAddAll);
    // A gap one button high separates the two Add buttons from the two Remove buttons.
    moves->addSpacing(cmdAdd->sizeHint().height());
    moves->addWidget(cmdRemove);
    moves->addWidget(cmdRemoveAll);
    moves->addStretch();
    lists->addLayout(moves, 1, 1);
    lists->addWidget(lvwSelFiles, 1, 2);
    // The columns of the lists share the spare width equally; the button column between them has
    // no stretch and stays narrow.
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(2, 1);
    grid.addLayout(lists, 2, 0, 1, 2);
    grid.setRowStretch(2, 1);
}

std::vector<QWidget*> FileSelection::TabChain() const
{
    return {txtFolder, cmdBrowse, lvwFiles,     cmdAdd,
            cmdAddAll, cmdRemove, cmdRemoveAll, lvwSelFiles};
}

void FileSelection::move(QListWidget& from, QListWidget& to, const QString& failure)
{
    try {
        // The signal follows the move, so its receivers see both lists in their new state. It is
        // emitted even when no item was selected and nothing moved.
        MoveSelectedItems(from, to);
        Q_EMIT selectionChanged();
    } catch (const std::exception&) {
        ShowError(failure, vbExclamation, QStringLiteral("Error"));
    }
}

void FileSelection::Add()
{
    move(*lvwFiles, *lvwSelFiles, QStringLiteral("Could not add item to list"));
}

void FileSelection::AddAll()
{
    // Selecting everything first lets Add do the move, with the same signal and the same error
    // message; what was selected before makes no difference.
    SelectAllItems(*lvwFiles);
    Add();
}

void FileSelection::Remove()
{
    // Returned files go to the end of the left list, not back to the rows they came from.
    move(*lvwSelFiles, *lvwFiles, QStringLiteral("Could not remove item from list"));
}

void FileSelection::RemoveAll()
{
    SelectAllItems(*lvwSelFiles);
    Remove();
}

// Works from the current text of the folder box, not from a stored path. The timer is not
// single-shot, so without the stop it would tick again every 300 ms and empty the selection each
// time.
void FileSelection::ListFiles()
{
    // Listing always empties the selection too; the timer runs once per change of the folder.
    tmrFileList->stop();
    lvwFiles->clear();
    lvwSelFiles->clear();
    // The state is reset before the early returns below, so a blank or invalid folder leaves no
    // counts from the one listed before.
    m_listed = false;
    m_filesListed = 0;
    m_subfoldersWithFiles = 0;
    const QString text = txtFolder->text();
    // Blank text counts as no folder chosen yet: the hint asks for one, the caption stays as it
    // was and folderListed is not emitted.
    if (text.trimmed().isEmpty()) {
        showHint();
        return;
    }
    const QString folder = AbsoluteFolderPath(text);
    // A missing path or one that names a file is turned into a failure here, so both cases reach
    // the same branch as a listing that fails.
    const auto files = QFileInfo(folder).isDir() ? ListFolderFiles(folder)
                                                 : Fail(QStringLiteral("Not a folder"), folder);
    if (!files) {
        lblFilesInDir->setText(QStringLiteral("Invalid directory"));
        lvwFiles->clear();
        showHint();
        Q_EMIT folderListed(std::nullopt);
        return;
    }
    // The matching files are counted in m_filesListed because the list's own count drops as files
    // are moved to the right.
    for (const FileHandle& file : *files) {
        if (HasKind(file.Name, m_texts.kind)) {
            lvwFiles->AddFile(file);
            ++m_filesListed;
        }
    }
    m_listed = true;
    // Files kept in subfolders are a common mistake; say so rather than only "none here".
    if (m_filesListed == 0)
        m_subfoldersWithFiles = SubfoldersWithFilesOfKind(folder, m_texts.kind);
    // Must come after m_listed and both counts are set, since the hint is built from them.
    showHint();
    lvwFiles->update();
    lblFilesInDir->setText(FilesInCaption(text));
    // Receivers get the absolute path, while the caption above shows the text as typed.
    Q_EMIT folderListed(folder);
}

QString FileSelection::NothingToAdd() const
{
    // An empty text means there is no complaint: either no folder is listed, or it did hold files
    // of the kind, even if all have since been moved.
    if (!m_listed || m_filesListed > 0)
        return QString();
    const QString files = m_texts.kindName + QStringLiteral(" files");
    if (m_subfoldersWithFiles == 0)
        return QStringLiteral("No ") + files + QStringLiteral(" in this folder");
    // With the kind name "Tav" and a count of 3 this ends in "3 of its subfolders hold Tav files";
    // with a count of 1, in "1 of its subfolders holds Tav files".
    return QStringLiteral("The ") + files +
           QStringLiteral(" must be directly in the folder: %1 of its subfolders %2 ")
               .arg(m_subfoldersWithFiles)
               .arg(m_subfoldersWithFiles == 1 ? QStringLiteral("holds") : QStringLiteral("hold")) +
           files;
}

void FileSelection::showHint()
{
    // Once the folder's files are listed, an emptied list needs no hint: they were all added.
    if (!m_listed)
        lvwFiles->SetPlaceholder(QStringLiteral("Choose the folder of your ") + m_texts.kindName +
                                 QStringLiteral(" files"));
    else
        lvwFiles->SetPlaceholder(NothingToAdd());
}

void FileSelection::Browse()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.title = m_texts.browseTitle;
    request.filter = m_texts.browseFilter;
    request.fileName = txtFolder->text();
    // The user picks a file, and its folder is what counts: choosing /data/run/a.tav puts
    // /data/run into the box. A changed text starts the timer through textChanged; on cancel the
    // box keeps its text.
    const auto chosen = ChooseFile(m_owner, request);
    if (chosen)
        txtFolder->setText(QDir::toNativeSeparators(QFileInfo(*chosen).absolutePath()));
}

} // namespace skelder
