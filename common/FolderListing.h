#pragma once

#include "common/Failure.h"
#include "common/FileHandle.h"
#include "common/SkelderCommonExport.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace skelder {

/**
 * The files directly in a folder, hidden ones too, ordered by name ignoring letter case. Only
 * regular files and links to them count: a named pipe, a socket or a dangling link is no file
 * to read. Fails with the system's reason when the folder cannot be listed, so a folder that
 * cannot be read never passes for an empty one.
 */
SKCOMMON_EXPORT Expected<std::vector<FileHandle>> ListFolderFiles(const QString& folder);

/**
 * The files of a run, appended to selected: the named ones in their order, each the folder's
 * path, "/" and the name, which must be a file; without names every file of the folder. Fails
 * with a double quote, the path and `" does not exist`, or with a folder that cannot be listed;
 * files appended before a failure stay.
 */
SKCOMMON_EXPORT Expected<void> SelectFolderFiles(const QString& folder,
                                                 const std::optional<QStringList>& names,
                                                 std::vector<FileHandle>& selected);

/** Whether a path names a regular file or a link to one. */
SKCOMMON_EXPORT bool IsRegularFile(const QString& path);

/** Whether a folder can be used; why not as "No such folder: PATH". */
SKCOMMON_EXPORT Expected<void> CheckFolder(const QString& folder);

/**
 * Why a file cannot be written, as "No such folder: PARENT" or "Permission denied: PATH";
 * otherwise the reason given, with the path.
 */
SKCOMMON_EXPORT QString WriteProblem(const QString& path, const QString& reason = QString());

/** The folder's absolute path, cleaned ("sub/" and "./sub" give the same text). */
SKCOMMON_EXPORT QString AbsoluteFolderPath(const QString& folder);

} // namespace skelder
