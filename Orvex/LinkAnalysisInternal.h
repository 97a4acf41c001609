#pragma once

// What the scanning and the verification of one folder share, and what the whole-set check keeps
// for a run.

#include "DLLs/RvReportObjects/RvFindings.h"
#include "Orvex/LinkAnalysis.h"
#include "Orvex/wholeset/WholeSetAnchors.h"

#include <QSet>

#include <memory>

namespace orvex {

using RvReportObjects::ArgumentOf;

struct LinkAnalysis::FolderReplaced : skelder::SkError
{
    explicit FolderReplaced(skelder::SkError e) : skelder::SkError(std::move(e)) {}
};

/** What the anchor and title checks need of a file, read once. */
struct FileFacts
{
    bool known = false;
    bool readable = false;
    QString error;
    HtmlAnchors anchors;
    QString heading;
    std::optional<QString> comparedHeading;
};

/** The facts and reach of one decompile folder's files, by their number in its index. */
struct FolderFacts
{
    std::vector<FileFacts> files;
    std::vector<bool> reached;
};

struct LinkAnalysis::WholeSet
{
    QHash<QString, std::shared_ptr<FolderFacts>> facts; // by folder
    QHash<QString, std::shared_ptr<TopicTree>> trees;
    /** A CHM file checked whole: its topics' numbers and report entries. */
    struct Checked
    {
        QString folder;
        std::shared_ptr<TopicTree> tree;
        std::vector<qsizetype> numbers;
        std::vector<std::shared_ptr<RvReportObjects::RvHTMFile>> entries;
    };
    std::vector<Checked> checked;
    bool complete = true; // every CHM file was checked to its end

    FolderFacts& factsOf(const QString& folder, const FolderIndex& index)
    {
        std::shared_ptr<FolderFacts>& slot = facts[folder];
        if (!slot) {
            slot = std::make_shared<FolderFacts>();
            slot->files.resize(static_cast<std::size_t>(index.FileCount()));
            slot->reached.resize(static_cast<std::size_t>(index.FileCount()));
        }
        return *slot;
    }
};

struct LinkAnalysis::FolderState
{
    QString folder; // the decompile folder being analysed
    std::shared_ptr<RvReportObjects::RvCHM> chm;
    std::shared_ptr<RvReportObjects::RvHTMFile> htm; // the entry of the file being scanned
    QString filePath;                                // the file being scanned
    QString fileName;
    std::unique_ptr<Bookmark> bookmark; // made on first use, reused for the folder
    std::optional<QString> targetFolder;
    // The CHM the previous link pointed into, and its decompile folder: most links stay in one.
    QString lastProject;
    std::optional<QString> lastChmFile;
    std::optional<QString> lastTargetFolder;
    // Targets in this folder already looked up, by the text of the link: a topic is linked to
    // from many others.
    QHash<QString, std::optional<QString>> localTargets;
    const FolderIndex* localIndex = nullptr;
    // The decompile folders its links were checked in.
    QSet<QString> usedFolders;
};

} // namespace orvex
