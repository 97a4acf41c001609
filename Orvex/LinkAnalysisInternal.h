#pragma once

// What the scanning and the verification of one folder share.

#include "Orvex/LinkAnalysis.h"

#include <QSet>

#include <memory>

namespace orvex {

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
