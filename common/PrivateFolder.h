#pragma once

#include "common/Failure.h"
#include "common/Folder.h"
#include "common/SkelderCommonExport.h"

#include <QString>

namespace skelder {

/** A folder only this user can reach, held open, and the path it was found at. */
struct PrivateFolder
{
    Folder folder;
    QString path;
};

/** Where a private folder may be: the runtime folder first, or the temporary folder only. */
enum class PrivatePlace { RuntimeOrTemporary, Temporary };

/**
 * The user's own folder for a program's scratch files, which nobody else may read, replace or
 * block: the folder name in the user's runtime folder where the system gives one that is the
 * user's alone, else name-<user id> in the temporary folder. It is made, reachable by the user
 * only, when it is missing; one that is there must be a folder, not a link, of this user that
 * nobody else can reach. When it is not, the failure names the folder and says why ("... is not
 * a private folder: owned by another user"); a link is never followed.
 * With PrivatePlace::Temporary it is always name-<user id> in the temporary folder: the place for
 * large files, which a runtime folder in memory could not hold.
 */
SKCOMMON_EXPORT Expected<PrivateFolder>
OpenPrivateFolder(const QString& name, PrivatePlace place = PrivatePlace::RuntimeOrTemporary);

} // namespace skelder
