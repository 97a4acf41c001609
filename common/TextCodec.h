#pragma once

#include "common/SkelderCommonExport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

class QStringDecoder;

namespace skelder {

/** How a text file's bytes are read: a byte-order mark is honoured, else UTF-8, else Windows-1252.
 */
enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

SKCOMMON_EXPORT QByteArray ByteOrderMark(TextEncoding encoding);
/** The encoding of a whole byte sequence. */
SKCOMMON_EXPORT TextEncoding DetectEncoding(const QByteArray& bytes);
/** The encoding of a file, read in chunks; nullopt when the file cannot be read. */
SKCOMMON_EXPORT std::optional<TextEncoding> DetectFileEncoding(const QString& path);
/** Decodes bytes without their byte-order mark. */
SKCOMMON_EXPORT QString DecodeText(const QByteArray& bytes, TextEncoding encoding);
/** Encodes text; no byte-order mark. Characters Windows-1252 lacks become "?". */
SKCOMMON_EXPORT QByteArray EncodeText(const QString& text, TextEncoding encoding);
/** Decodes a whole byte sequence after detecting its encoding. */
SKCOMMON_EXPORT QString DecodeAuto(const QByteArray& bytes);

/** Whether the bytes are valid UTF-8 (no overlong forms, surrogates or values past U+10FFFF). */
SKCOMMON_EXPORT bool IsValidUtf8(QByteArrayView bytes);

/**
 * The position of an ASCII needle, written in capitals, in the line as if the line were
 * upper-cased (A-Z only), or -1. Works on bytes: positions are those of the line itself.
 */
SKCOMMON_EXPORT qsizetype IndexOfUpper(QByteArrayView line, QByteArrayView upperNeedle);
inline bool ContainsUpper(QByteArrayView line, QByteArrayView upperNeedle)
{
    return IndexOfUpper(line, upperNeedle) >= 0;
}
/** The bytes upper-cased (A-Z only). */
SKCOMMON_EXPORT QByteArray UpperAscii(QByteArrayView bytes);
/** The bytes without leading and trailing spaces. */
SKCOMMON_EXPORT QByteArrayView TrimBlanks(QByteArrayView bytes);

/** Upper-cases A-Z only, so that positions in the text stay put. */
SKCOMMON_EXPORT QString UpperAscii(const QString& text);
/** Removes leading and trailing spaces (the space character only). */
SKCOMMON_EXPORT QString TrimBlanks(const QString& text);

/**
 * Reads a text file line by line in chunks. Lines end with LF or CR LF; the line end is not
 * part of the line. A last line without a line end is a line; a file ending in a line end has
 * no empty line after it.
 */
class SKCOMMON_EXPORT LineReader
{
public:
    LineReader();
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    /** Opens the file and detects its encoding; false (with ErrorString) when that fails. */
    bool Open(const QString& path);
    /** The next line, or nullopt at the end of the file or after a read error. */
    std::optional<QString> ReadLine();
    /** The next line as UTF-8 bytes, valid until the next read; false at the end or after an error.
     */
    bool ReadLineUtf8(QByteArrayView& line);
    bool AtEnd();
    bool HasError() const { return m_error; }
    QString ErrorString() const { return m_errorString; }
    TextEncoding Encoding() const { return m_encoding; }
    void Close();

private:
    bool fill();

    QFile m_file;
    TextEncoding m_encoding = TextEncoding::Utf8;
    std::unique_ptr<QStringDecoder> m_decoder;
    QByteArray m_buffer; // UTF-8, whatever the file's encoding
    qsizetype m_pos = 0;
    bool m_eof = true;
    bool m_error = false;
    QString m_errorString;
};

} // namespace skelder
