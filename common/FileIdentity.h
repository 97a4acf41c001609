#pragma once

#include "common/SkelderCommonExport.h"

#include <QString>

#include <optional>

namespace skelder {

/** What tells two paths to one file apart from two files: its device and its number there. */
struct FileId
{
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileId&) const = default;
};

/** The file (or folder) a path names, links followed; none when there is none. */
SKCOMMON_EXPORT std::optional<FileId> IdentityOf(const QString& path);

} // namespace skelder
