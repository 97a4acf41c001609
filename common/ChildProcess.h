#pragma once

#include "common/FileDescriptor.h"
#include "common/SkelderCommonExport.h"

#include <QString>

class QProcess;

namespace skelder {

class Folder;

/** What a started program gets besides its arguments. */
struct ChildSetup
{
    /** Its working folder, as a folder held open (none: the caller's). */
    const Folder* workingFolder = nullptr;
    /** A file it inherits open, named to it by InheritedFileArgument (none: no file). */
    const FileDescriptor* passedFile = nullptr;
};

/**
 * Prepares a process before its start: the child gets its working folder and file, and ends
 * when its parent does, however the parent ends.
 */
SKCOMMON_EXPORT void PrepareChildProcess(QProcess& process, const ChildSetup& setup);

/** The argument that names an inherited file to the child. */
SKCOMMON_EXPORT QString InheritedFileArgument(const FileDescriptor& file);

} // namespace skelder
