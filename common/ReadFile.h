#pragma once

#include "common/Failure.h"
#include "common/FileDescriptor.h"
#include "common/SkelderCommonExport.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace skelder {

class Folder;

/** Why a file could not be read: the system's code and its text, and whether it was opened. */
struct FileError
{
    int code = 0;
    QString message;
    bool opened = false; // it was opened, and the read failed
    /**
     * Of a file opened below a folder held open: the path from that folder of what stood in the
     * way, a folder on the path that is a link or no folder, or the file itself as a link; empty
     * when nothing did ("no such file" is not in the way).
     */
    QString inTheWay = {};
};

/** A file's bytes, or why they could not be had. */
using FileBytes = BasicExpected<QByteArray, FileError>;

/**
 * Reads a whole regular file with one open and as few reads as its size allows; a named pipe
 * or device is refused without waiting on it. The buffer given is reused for the bytes (one an
 * earlier, large file grew is let go).
 */
SKCOMMON_EXPORT FileBytes ReadWholeFile(const QString& path, QByteArray buffer = QByteArray());

/** A file opened for reading in pieces, or why it is not (a FileError, which says more). */
using OpenedFile = BasicExpected<FileDescriptor, FileError>;

/**
 * A regular file opened for reading in pieces, refused as ReadWholeFile refuses it (a folder, a
 * pipe, a device), with the reason where it cannot be had.
 */
SKCOMMON_EXPORT OpenedFile OpenRegularFile(const QString& path);

/**
 * The same for a file below a folder held open, by its path from there ("/" between folders):
 * each folder on the way and the file itself are opened as what they are, never through a
 * link, so nothing is read from outside the folder whatever was put in place of a name meanwhile;
 * a link or a non-folder on the way is refused with inTheWay. No length limit applies to the
 * path as a whole.
 */
SKCOMMON_EXPORT OpenedFile OpenRegularFile(const Folder& folder, const QString& relative);
/** Reads a whole regular file below a folder held open, opened as OpenRegularFile does. */
SKCOMMON_EXPORT FileBytes ReadWholeFile(const Folder& folder, const QString& relative,
                                        QByteArray buffer = QByteArray());

/** Reads up to most bytes; 0 at the end of the file, -1 with the reason on a failure. */
SKCOMMON_EXPORT qint64 ReadSome(const FileDescriptor& file, char* into, qint64 most,
                                FileError& error);

/** A file opened for reading, or the system's reason it could not be. */
SKCOMMON_EXPORT Expected<FileDescriptor> OpenForReading(const QString& path);

} // namespace skelder
