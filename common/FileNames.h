#pragma once

#include "common/SkelderCommonExport.h"

#include <QByteArray>
#include <QString>

namespace skelder {

/**
 * File names are the bytes the file system holds. A name that is valid UTF-8 becomes its text;
 * each byte of one that is not becomes U+DC80 + (byte - 0x80), a code that no text holds, so that
 * EncodeFileName gives back the very bytes and every file operation finds the file.
 */
SKCOMMON_EXPORT QString DecodeFileName(const char* name, qsizetype size);
SKCOMMON_EXPORT QString DecodeFileName(const char* name);
/** The bytes of a name or path made by DecodeFileName (or typed: UTF-8). */
SKCOMMON_EXPORT QByteArray EncodeFileName(const QString& name);
/** Whether a name holds bytes that are not UTF-8 (EncodeFileName differs from toUtf8). */
SKCOMMON_EXPORT bool HoldsRawBytes(const QString& name);
/** A name as texts show it: each byte that is not UTF-8 becomes U+FFFD. */
SKCOMMON_EXPORT QString DisplayName(const QString& name);
/**
 * A name as the help viewer would read it in a topic that is not UTF-8: each such byte taken as
 * Windows-1252, so that a link written in that encoding finds the file.
 */
SKCOMMON_EXPORT QString Windows1252Name(const QString& name);

} // namespace skelder
