#pragma once

#include "common/SkelderCommonExport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

class QStringDecoder;

namespace skelder {

/**
 * How a text file's bytes are read: a byte-order mark is honoured; UTF-16 without one when every
 * other byte of the start is zero; else UTF-8 when every byte of the file is; else Windows-1252.
 */
enum class TextEncoding {
    Utf8,
    Utf8Bom,
    Utf16LE,
    Utf16BE,
    Windows1252,
    Utf16LENoMark,
    Utf16BENoMark
};

/** The mark a text in this encoding starts with; none for those without one. */
SKCOMMON_EXPORT QByteArray ByteOrderMark(TextEncoding encoding);
/** Decodes bytes without their byte-order mark. */
SKCOMMON_EXPORT QString DecodeText(const QByteArray& bytes, TextEncoding encoding);
/** Encodes text; no byte-order mark. Characters Windows-1252 lacks become "?". */
SKCOMMON_EXPORT QByteArray EncodeText(const QString& text, TextEncoding encoding);
/** Decodes a whole byte sequence in the encoding TextDecoder decides for it. */
SKCOMMON_EXPORT QString DecodeAuto(const QByteArray& bytes);

class Utf8Validator;

/**
 * Decodes a text's bytes to UTF-8 piece after piece, with the decisions reading them whole
 * makes: the same text however the bytes are cut. The start (kSniff bytes) decides a mark or
 * UTF-16 without one; UTF-8 is checked to the last piece. A piece that is no UTF-8 (a sequence
 * cut between pieces included) makes the whole text Windows-1252: when only ASCII was given out
 * before it, the decoder goes on in Windows-1252; else it asks for a restart, and a decoder made
 * for Windows-1252 reads the bytes again from the start (files where that happens are rare).
 */
class SKCOMMON_EXPORT TextDecoder
{
public:
    /** The bytes of the start that decide UTF-16 without a mark. */
    static constexpr qsizetype kSniff = 1024;

    TextDecoder();
    /**
     * A decoder that reads the bytes in this encoding from the first byte: no mark looked for,
     * nothing checked (a restart's, or bytes whose encoding is known).
     */
    explicit TextDecoder(TextEncoding encoding);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    enum class Step { Decoded, Restart };
    /**
     * The next piece: its text is appended to out as UTF-8 (NUL bytes kept). Restart: what was
     * appended so far does not stand; the bytes are Windows-1252 (Encoding() says so).
     */
    Step Feed(QByteArrayView piece, QByteArray& out);
    /** The end of the bytes: what was held back is appended. */
    Step Finish(QByteArray& out);
    /** The encoding decided so far; final after Finish. */
    TextEncoding Encoding() const { return m_encoding; }
    /** Whether a later piece may still take back text given out (UTF-8 past ASCII). */
    bool MayRestart() const;

    /** The encoding of a whole byte sequence. */
    static TextEncoding EncodingOf(QByteArrayView bytes);
    /** The encoding of a file, read in pieces; nullopt when the file cannot be read. */
    static std::optional<TextEncoding> EncodingOfFile(const QString& path);

private:
    // Out none: the encoding is only decided, no text made.
    Step feed(QByteArrayView piece, QByteArray* out);
    Step finish(QByteArray* out);
    Step decide(QByteArray* out);
    Step decode(QByteArrayView bytes, QByteArray* out);
    Step notUtf8(bool givenOut, QByteArrayView bytes, QByteArray* out);

    bool m_decided = false;
    bool m_finished = false;
    TextEncoding m_encoding = TextEncoding::Utf8;
    QByteArray m_head;                     // the start, until it decides
    QByteArray m_held;                     // UTF-8: a sequence cut at a piece's end
    std::unique_ptr<Utf8Validator> m_utf8; // UTF-8 without a mark: the check so far
    std::unique_ptr<QStringDecoder> m_utf16;
};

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
    std::unique_ptr<TextDecoder> m_decoder;
    QByteArray m_buffer; // UTF-8, whatever the file's encoding
    qsizetype m_pos = 0;
    bool m_eof = true;
    bool m_error = false;
    QString m_errorString;
};

} // namespace skelder
