#include "common/gui/FileSelection.h"

#include "common/FolderListing.h"
#include "common/ShowError.h"
#include "common/gui/FileDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace skelder {

namespace {

template <typename Widget> Widget* named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

FileSelection::FileSelection(QWidget* owner, const FileSelectionTexts& texts)
    : QObject(owner), m_owner(owner), m_texts(texts)
{
    lblFolder = named(new QLabel(texts.folderLabelCaption, owner), texts.folderLabelName);
    txtFolder = named(new QLineEdit(owner), texts.folderBoxName);
    lblFolder->setBuddy(txtFolder);
    cmdBrowse = named(new QPushButton(QStringLiteral("Browse"), owner), texts.browseName);
    lblFilesInDir =
        named(new QLabel(QStringLiteral("Files in"), owner), QStringLiteral("lblFilesInDir"));
    lblFilesToCheck = named(new QLabel(QStringLiteral("Files to Check"), owner),
                            QStringLiteral("lblFilesToCheck"));
    lvwFiles = named(new FileList(owner), QStringLiteral("lvwFiles"));
    lvwSelFiles = named(new FileList(owner), QStringLiteral("lvwSelFiles"));
    lvwFiles->SetPartner(lvwSelFiles);
    lvwSelFiles->SetPartner(lvwFiles);
    lblFilesInDir->setBuddy(lvwFiles);
    lblFilesToCheck->setBuddy(lvwSelFiles);
    cmdAdd = named(new QPushButton(QStringLiteral("Add -->"), owner), QStringLiteral("cmdAdd"));
    cmdAddAll =
        named(new QPushButton(QStringLiteral("Add All -->"), owner), QStringLiteral("cmdAddAll"));
    cmdRemove =
        named(new QPushButton(QStringLiteral("<-- Remove"), owner), QStringLiteral("cmdRemove"));
    cmdRemoveAll = named(new QPushButton(QStringLiteral("<-- Remove All"), owner),
                         QStringLiteral("cmdRemoveAll"));
    tmrFileList = named(new QTimer(this), QStringLiteral("tmrFileList"));
    tmrFileList->setInterval(300);

    connect(txtFolder, &QLineEdit::textChanged, this, [this] {
        // Restarted on every change, so the folder is listed once, 300 ms after the last one.
        tmrFileList->stop();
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
    connect(lvwSelFiles, &FileList::droppedFromPartner, this, &FileSelection::Add);
    connect(lvwSelFiles, &QListWidget::itemDoubleClicked, this, &FileSelection::Remove);
    connect(lvwFiles, &FileList::droppedFromPartner, this, &FileSelection::Remove);
}

QLayout* FileSelection::MakeListsLayout()
{
    auto* lists = new QGridLayout;
    lists->setContentsMargins(0, 0, 0, 0);
    lists->addWidget(lblFilesInDir, 0, 0);
    lists->addWidget(lblFilesToCheck, 0, 2);
    lists->addWidget(lvwFiles, 1, 0);
    auto* moves = new QVBoxLayout;
    moves->addWidget(cmdAdd);
    moves->addWidget(cmdAddAll);
    moves->addSpacing(cmdAdd->sizeHint().height());
    moves->addWidget(cmdRemove);
    moves->addWidget(cmdRemoveAll);
    moves->addStretch();
    lists->addLayout(moves, 1, 1);
    lists->addWidget(lvwSelFiles, 1, 2);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(2, 1);
    return lists;
}

void FileSelection::Add()
{
    try {
        MoveSelectedItems(*lvwFiles, *lvwSelFiles);
        Q_EMIT selectionChanged();
    } catch (const std::exception&) {
        ShowError(QStringLiteral("Could not add item to list"), vbExclamation,
                  QStringLiteral("Error"));
    }
}

void FileSelection::AddAll()
{
    SelectAllItems(*lvwFiles);
    Add();
}

void FileSelection::Remove()
{
    try {
        MoveSelectedItems(*lvwSelFiles, *lvwFiles);
        Q_EMIT selectionChanged();
    } catch (const std::exception&) {
        ShowError(QStringLiteral("Could not remove item from list"), vbExclamation,
                  QStringLiteral("Error"));
    }
}

void FileSelection::RemoveAll()
{
    SelectAllItems(*lvwSelFiles);
    Remove();
}

void FileSelection::ListFiles()
{
    // Listing always empties the selection too; the timer runs once per change of the folder.
    tmrFileList->stop();
    lvwFiles->clear();
    lvwSelFiles->clear();
    const QString text = txtFolder->text();
    if (text.trimmed().isEmpty())
        return;
    const QString folder = AbsoluteFolderPath(text);
    std::vector<FileHandle> files;
    QString error;
    if (!QFileInfo(folder).isDir() || !ListFolderFiles(folder, files, error)) {
        lblFilesInDir->setText(QStringLiteral("Invalid directory"));
        lvwFiles->clear();
        Q_EMIT folderListed(std::nullopt);
        return;
    }
    for (const FileHandle& file : files) {
        if (HasKind(file.Name, m_texts.kind))
            lvwFiles->AddFile(file);
    }
    lvwFiles->update();
    lblFilesInDir->setText(FilesInCaption(text));
    Q_EMIT folderListed(folder);
}

void FileSelection::Browse()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.title = m_texts.browseTitle;
    request.filter = m_texts.browseFilter;
    request.fileName = txtFolder->text();
    const auto chosen = ChooseFile(m_owner, request);
    if (chosen)
        txtFolder->setText(QDir::toNativeSeparators(QFileInfo(*chosen).absolutePath()));
}

} // namespace skelder
