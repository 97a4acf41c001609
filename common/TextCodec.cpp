/*
 * Converts bytes between UTF-8, UTF-16 and Windows-1252, and works out which of them a text is in.
 * TextDecoder gathers the first kSniff bytes, lets startEncoding look for a mark or a UTF-16
 * pattern, and otherwise takes the text as UTF-8 until Utf8Validator meets a fault, when it falls
 * back to Windows-1252. Its output is UTF-8 whatever went in. LineReader settles the encoding in a
 * first pass over the file, then decodes it in a second one and cuts lines from a buffer.
 */
#include "common/TextCodec.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace skelder {
namespace {

// Windows-1252 0x80..0x9F; 0 where the code page has no character (kept as the C1 control).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// One byte gives one unit, so the size is known beforehand. A byte without a table entry keeps its
// value: 0x80 becomes U+20AC, 0x81 stays U+0081.
QString decode1252(const char* data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        char16_t unit = byte;
        if (byte >= 0x80 && byte <= 0x9F && kCp1252High[byte - 0x80] != 0)
            unit = kCp1252High[byte - 0x80];
        dst[i] = QChar(unit);
    }
    return out;
}

// Reverses decode1252; a character the code page lacks becomes '?', and one outside the BMP
// becomes two, one for each surrogate.
QByteArray encode1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            out.append(static_cast<char>(unit));
            continue;
        }
        char mapped = '?';
        // An empty slot matches its own C1 control, so a byte such as 0x81 survives decoding and
        // encoding unchanged.
        for (std::size_t i = 0; i < kCp1252High.size(); ++i)
            if (kCp1252High[i] == unit || (kCp1252High[i] == 0 && unit == 0x80 + i))
                mapped = static_cast<char>(0x80 + i);
        out.append(mapped);
    }
    return out;
}

/** What the start of a text decides: a mark, or UTF-16 without one; none: UTF-8 is to be checked.
 */
std::optional<TextEncoding> startEncoding(QByteArrayView head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        return TextEncoding::Utf8Bom;
    if (head.startsWith("\xFF\xFE"))
        return TextEncoding::Utf16LE;
    if (head.startsWith("\xFE\xFF"))
        return TextEncoding::Utf16BE;
    // UTF-16 without a mark: markup is ASCII, so every other byte is zero.
    const auto* b = reinterpret_cast<const unsigned char*>(head.data());
    qsizetype evenZeros = 0, oddZeros = 0;
    const qsizetype sample = std::min<qsizetype>(head.size() & ~qsizetype(1), TextDecoder::kSniff);
    for (qsizetype i = 0; i < sample; i += 2) {
        evenZeros += b[i] == 0;
        oddZeros += b[i + 1] == 0;
    }
    // One side must be zero in at least 70 percent of the pairs and the other in at most 10
    // percent. "<?xml" in little-endian is 5 pairs with 5 odd zeros and no even ones: 50 >= 35 and
    // 0 <= 5. Fewer than two pairs decide nothing.
    const qsizetype pairs = sample / 2;
    if (pairs >= 2 && oddZeros * 10 >= pairs * 7 && evenZeros * 10 <= pairs)
        return TextEncoding::Utf16LENoMark;
    if (pairs >= 2 && evenZeros * 10 >= pairs * 7 && oddZeros * 10 <= pairs)
        return TextEncoding::Utf16BENoMark;
    return std::nullopt;
}

// Windows-1252 would fall to UTF-8 here, so callers deal with it before they ask.
QStringConverter::Encoding qtEncoding(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16LENoMark:
        return QStringConverter::Utf16LE;
    case TextEncoding::Utf16BE:
    case TextEncoding::Utf16BENoMark:
        return QStringConverter::Utf16BE;
    default:
        return QStringConverter::Utf8;
    }
}

} // namespace

QByteArray ByteOrderMark(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF");
    case TextEncoding::Utf16LE:
        return QByteArray("\xFF\xFE");
    case TextEncoding::Utf16BE:
        return QByteArray("\xFE\xFF");
    default:
        return QByteArray();
    }
}

/** A UTF-8 check that can be fed in chunks. */
class Utf8Validator
{
public:
    // Keeps its place between calls, so a sequence may be split over pieces. A lead byte sets how
    // many bytes must follow and the range of the next one.
    bool Feed(QByteArrayView bytes)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto* end = p + bytes.size();
        while (p < end) {
            if (m_need == 0) {
                // Runs of ASCII, eight bytes at a time.
                while (end - p >= 8) {
                    std::uint64_t word;
                    std::memcpy(&word, p, 8);
                    if (word & 0x8080808080808080ULL)
                        break;
                    p += 8;
                }
                if (p == end)
                    break;
                const unsigned char b = *p++;
                if (b < 0x80)
                    continue;
                m_length = 1;
                m_lo = 0x80;
                m_hi = 0xBF;
                // C0 and C1 are not accepted as leads: they could only spell ASCII in two bytes.
                if (b >= 0xC2 && b <= 0xDF) {
                    m_need = 1;
                } else if (b == 0xE0) {
                    m_need = 2;
                    // A lower second byte would make a three-byte form of a character below
                    // U+0800.
                    m_lo = 0xA0;
                } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
                    m_need = 2;
                } else if (b == 0xED) {
                    m_need = 2;
                    // ED A0 and up would encode the surrogates U+D800 to U+DFFF, which UTF-8 does
                    // not allow.
                    m_hi = 0x9F;
                } else if (b == 0xF0) {
                    m_need = 3;
                    // Below 0x90 the sequence would be an overlong form of a character under
                    // U+10000.
                    m_lo = 0x90;
                } else if (b >= 0xF1 && b <= 0xF3) {
                    m_need = 3;
                } else if (b == 0xF4) {
                    m_need = 3;
                    // Above 0x8F the value would pass U+10FFFF.
                    m_hi = 0x8F;
                } else {
                    return m_ok = false;
                }
            } else {
                const unsigned char b = *p++;
                if (b < m_lo || b > m_hi)
                    return m_ok = false;
                // Only the second byte can have a narrowed range; later ones take all of 80 to BF.
                m_lo = 0x80;
                m_hi = 0xBF;
                // After E2 82 of E2 82 AC this is 2 with m_need at 1, so Pending reports two bytes
                // to hold back.
                ++m_length;
                if (--m_need == 0)
                    m_beyondAscii = true;
            }
        }
        return m_ok;
    }
    // False when the bytes stop inside a sequence; true for no bytes at all.
    bool Finish() const { return m_ok && m_need == 0; }
    /** The bytes of a sequence begun and not yet complete. */
    int Pending() const { return m_need == 0 ? 0 : m_length; }
    /** Whether a sequence past ASCII was completed. */
    bool BeyondAscii() const { return m_beyondAscii; }

private:
    int m_need = 0;
    int m_length = 0;
    bool m_beyondAscii = false;
    unsigned char m_lo = 0x80;
    unsigned char m_hi = 0xBF;
    bool m_ok = true;
};

namespace {

// Goes straight to UTF-8. Three bytes are enough, as no table entry is above U+FFFF: 0x80 is
// U+20AC and gives E2 82 AC, 0xE9 gives C3 A9.
void append1252AsUtf8(QByteArray& out, QByteArrayView bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.append(c);
            continue;
        }
        char16_t unit = byte;
        if (byte <= 0x9F && kCp1252High[byte - 0x80] != 0)
            unit = kCp1252High[byte - 0x80];
        if (unit < 0x800) {
            out.append(static_cast<char>(0xC0 | (unit >> 6)));
        } else {
            out.append(static_cast<char>(0xE0 | (unit >> 12)));
            out.append(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        }
        out.append(static_cast<char>(0x80 | (unit & 0x3F)));
    }
}

} // namespace

bool IsValidUtf8(QByteArrayView bytes)
{
    Utf8Validator validator;
    validator.Feed(bytes);
    return validator.Finish();
}

// The needle must already be upper case, since only the line is folded. "HREF" in "<a href" is
// found at 3; an empty needle is found at 0, a missing one gives -1.
qsizetype IndexOfUpper(QByteArrayView line, QByteArrayView upperNeedle)
{
    const qsizetype n = line.size();
    const qsizetype m = upperNeedle.size();
    if (m == 0)
        return 0;
    if (m > n)
        return -1;
    const char* hay = line.data();
    const char* needle = upperNeedle.data();
    const auto upper = [](char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    };
    const char first = needle[0];
    // A letter can stand in the line in either case, which one memchr cannot search for; any other
    // first byte lets memchr jump ahead.
    const bool letter = first >= 'A' && first <= 'Z';
    const char* last = hay + (n - m);
    for (const char* p = hay; p <= last; ++p) {
        if (!letter) {
            p = static_cast<const char*>(
                std::memchr(p, first, static_cast<std::size_t>(last - p + 1)));
            if (!p)
                return -1;
        } else if (upper(*p) != first) {
            continue;
        }
        qsizetype k = 1;
        while (k < m && upper(p[k]) == needle[k])
            ++k;
        if (k == m)
            return p - hay;
    }
    return -1;
}

// Bytes outside a to z are kept, so UTF-8 sequences stay whole and offsets are the same in both
// texts.
QByteArray UpperAscii(QByteArrayView bytes)
{
    QByteArray out(bytes.data(), bytes.size());
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return out;
}

// The view points into the caller's bytes; tabs and line ends are not trimmed.
QByteArrayView TrimBlanks(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && bytes[begin] == ' ')
        ++begin;
    while (end > begin && bytes[end - 1] == ' ')
        --end;
    return bytes.sliced(begin, end - begin);
}

QString DecodeText(const QByteArray& bytes, TextEncoding encoding)
{
    QByteArray body = bytes;
    const QByteArray bom = ByteOrderMark(encoding);
    if (!bom.isEmpty() && body.startsWith(bom))
        body.remove(0, bom.size());
    if (encoding == TextEncoding::Windows1252)
        return decode1252(body.constData(), body.size());
    QStringDecoder decoder(qtEncoding(encoding));
    return decoder.decode(body);
}

QByteArray EncodeText(const QString& text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1252)
        return encode1252(text);
    // The encoder writes no mark by default; a caller that wants one puts ByteOrderMark in front.
    QStringEncoder encoder(qtEncoding(encoding));
    return encoder.encode(text);
}

QString DecodeAuto(const QByteArray& bytes)
{
    return DecodeText(bytes, TextDecoder::EncodingOf(bytes));
}

TextDecoder::TextDecoder() = default;

// With the encoding given there is no sniffing and no UTF-8 check, so this decoder never asks for
// a restart. It leaves a UTF-8 mark in the text, so the caller has to skip it.
TextDecoder::TextDecoder(TextEncoding encoding) : m_decided(true), m_encoding(encoding)
{
    if (encoding != TextEncoding::Utf8 && encoding != TextEncoding::Utf8Bom &&
        encoding != TextEncoding::Windows1252)
        m_utf16 = std::make_unique<QStringDecoder>(qtEncoding(encoding));
}

TextDecoder::~TextDecoder() = default;

// True while characters past ASCII may have been given out as UTF-8 and a later byte can still
// prove that wrong.
bool TextDecoder::MayRestart() const
{
    return !m_finished && m_utf8 && m_utf8->BeyondAscii();
}

TextDecoder::Step TextDecoder::decide(QByteArray* out)
{
    m_decided = true;
    m_encoding = startEncoding(m_head).value_or(TextEncoding::Utf8);
    // Only unmarked UTF-8 gets a validator; a UTF-8 mark is taken at its word.
    if (m_encoding == TextEncoding::Utf8)
        m_utf8 = std::make_unique<Utf8Validator>();
    else if (m_encoding != TextEncoding::Utf8Bom)
        m_utf16 = std::make_unique<QStringDecoder>(qtEncoding(m_encoding));
    const QByteArray head = std::exchange(m_head, QByteArray());
    const qsizetype mark = ByteOrderMark(m_encoding).size();
    return decode(QByteArrayView(head).sliced(std::min(mark, head.size())), out);
}

// When givenOut is true, characters past ASCII have already left as UTF-8 and cannot be taken
// back, so the caller gets Restart and nothing is written. Otherwise the held bytes and this piece
// go out as Windows-1252: a held E9 followed by a blank becomes C3 A9 20.
TextDecoder::Step TextDecoder::notUtf8(bool givenOut, QByteArrayView bytes, QByteArray* out)
{
    // Only ASCII given out so far: it reads the same in Windows-1252, which goes on from here.
    m_utf8.reset();
    m_encoding = TextEncoding::Windows1252;
    const QByteArray held = std::exchange(m_held, QByteArray());
    if (givenOut)
        return Step::Restart;
    if (out) {
        append1252AsUtf8(*out, held);
        append1252AsUtf8(*out, bytes);
    }
    return Step::Decoded;
}

TextDecoder::Step TextDecoder::decode(QByteArrayView bytes, QByteArray* out)
{
    if (m_utf8) {
        // Read before Feed, because a sequence completed within a failing piece has not been given
        // out and needs no restart.
        const bool before = m_utf8->BeyondAscii();
        if (!m_utf8->Feed(bytes))
            return notUtf8(before, bytes, out); // of this piece, nothing was given out

        if (!out)
            return Step::Decoded;
        // A sequence cut at the piece's end is held back until it is whole.
        const qsizetype pending = m_utf8->Pending();
        if (m_held.isEmpty()) {
            out->append(bytes.first(bytes.size() - pending));
            m_held = bytes.last(pending).toByteArray();
        } else {
            // A sequence can span more than two pieces. With E2 held and 82 arriving, two bytes
            // are pending and nothing goes out; AC then completes it and all three do.
            QByteArray all = m_held;
            all.append(bytes);
            out->append(QByteArrayView(all).first(all.size() - pending));
            m_held = all.right(pending);
        }
        return Step::Decoded;
    }
    switch (m_encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
        if (out)
            out->append(bytes);
        return Step::Decoded;
    case TextEncoding::Windows1252:
        if (out)
            append1252AsUtf8(*out, bytes);
        return Step::Decoded;
    default:
        // The decoder object keeps a unit or surrogate pair cut at the end of a piece for the next
        // call.
        if (out)
            out->append(QString(m_utf16->decode(bytes)).toUtf8());
        return Step::Decoded;
    }
}

TextDecoder::Step TextDecoder::feed(QByteArrayView piece, QByteArray* out)
{
    if (m_decided)
        return decode(piece, out);
    // The start is gathered until it decides; what is past it is fed as it comes.
    const qsizetype taken = std::min(piece.size(), kSniff - m_head.size());
    m_head.append(piece.first(taken));
    if (m_head.size() < kSniff)
        return Step::Decoded;
    if (decide(out) == Step::Restart)
        return Step::Restart;
    return decode(piece.sliced(taken), out);
}

TextDecoder::Step TextDecoder::finish(QByteArray* out)
{
    // An input shorter than kSniff was only gathered so far and is decided and decoded here.
    if (!m_decided && decide(out) == Step::Restart)
        return Step::Restart;
    m_finished = true;
    // A sequence the bytes end inside of is no UTF-8.
    if (m_utf8 && !m_utf8->Finish())
        return notUtf8(m_utf8->BeyondAscii(), QByteArrayView(), out);
    return Step::Decoded;
}

TextDecoder::Step TextDecoder::Feed(QByteArrayView piece, QByteArray& out)
{
    return feed(piece, &out);
}

TextDecoder::Step TextDecoder::Finish(QByteArray& out)
{
    return finish(&out);
}

// Without an output only the checks run. The steps can be ignored, as a fall-back to Windows-1252
// has already changed the encoding when Restart comes back.
TextEncoding TextDecoder::EncodingOf(QByteArrayView bytes)
{
    TextDecoder decoder;
    decoder.feed(bytes, nullptr);
    decoder.finish(nullptr);
    return decoder.Encoding();
}

std::optional<TextEncoding> TextDecoder::EncodingOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Unmarked UTF-8 has to be read to the end, since even the last byte can turn it into
    // Windows-1252.
    TextDecoder decoder;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        decoder.feed(QByteArrayView(chunk.constData(), got), nullptr);
        // Decided for good: nothing further changes it.
        if (decoder.m_decided && !decoder.m_utf8)
            return decoder.Encoding();
    }
    decoder.finish(nullptr);
    return decoder.Encoding();
}

// Unlike QString::toUpper this leaves letters past ASCII alone, so the length stays the same.
QString UpperAscii(const QString& text)
{
    QString out = text;
    for (QChar& ch : out) {
        const char16_t unit = ch.unicode();
        if (unit >= u'a' && unit <= u'z')
            ch = QChar(static_cast<char16_t>(unit - 32));
    }
    return out;
}

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

LineReader::LineReader() = default;
LineReader::~LineReader() = default;

bool LineReader::Open(const QString& path)
{
    Close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_error = true;
        m_errorString = m_file.errorString();
        return false;
    }
    // Reads the file through a handle of its own, so m_file is still at the start.
    const auto encoding = TextDecoder::EncodingOfFile(path);
    if (!encoding) {
        m_error = true;
        m_errorString = QStringLiteral("The file cannot be read");
        m_file.close();
        return false;
    }
    m_encoding = *encoding;
    const QByteArray bom = ByteOrderMark(m_encoding);
    if (!bom.isEmpty())
        m_file.read(bom.size());
    m_decoder = std::make_unique<TextDecoder>(m_encoding);
    // Cleared only once everything is ready: after a failed Open, AtEnd is true and no line is
    // read.
    m_eof = false;
    return true;
}

// False means that no more bytes come, not that the buffer is empty: a last line without LF may
// still wait in it.
bool LineReader::fill()
{
    if (m_eof)
        return false;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    const qint64 got = m_file.read(chunk.data(), chunk.size());
    // Drops what was read, which also ends the life of any view handed out earlier.
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    if (got <= 0) {
        if (got < 0) {
            m_error = true;
            m_errorString = m_file.errorString();
        }
        m_eof = true;
        m_decoder->Finish(m_buffer);
        return false;
    }
    // In the encoding the whole file was found to have: nothing is taken back.
    m_decoder->Feed(QByteArrayView(chunk.constData(), got), m_buffer);
    return true;
}

bool LineReader::AtEnd()
{
    // Loops because a piece can decode to nothing, such as a single byte of a UTF-16 unit.
    while (m_pos >= m_buffer.size()) {
        if (!fill())
            return m_pos >= m_buffer.size();
    }
    return false;
}

// The view points into m_buffer and holds until the next call that reads or closes. From "a\r\nb"
// come "a", with m_pos then at 3, and "b"; a CR inside a line is kept.
bool LineReader::ReadLineUtf8(QByteArrayView& line)
{
    qsizetype scanFrom = m_pos;
    for (;;) {
        const char* start = m_buffer.constData() + scanFrom;
        const auto* lf = static_cast<const char*>(
            std::memchr(start, '\n', static_cast<std::size_t>(m_buffer.size() - scanFrom)));
        if (lf) {
            const qsizetype at = lf - m_buffer.constData();
            qsizetype end = at;
            if (end > m_pos && m_buffer.at(end - 1) == '\r')
                --end;
            line = QByteArrayView(m_buffer.constData() + m_pos, end - m_pos);
            m_pos = at + 1;
            return true;
        }
        // These bytes were searched without finding LF: with 10 of them the next search starts at
        // 10.
        const qsizetype pending = m_buffer.size() - m_pos;
        if (!fill()) {
            if (m_pos >= m_buffer.size())
                return false;
            qsizetype end = m_buffer.size();
            if (m_buffer.endsWith('\r'))
                --end;
            line = QByteArrayView(m_buffer.constData() + m_pos, end - m_pos);
            m_pos = m_buffer.size();
            return true;
        }
        // fill() moved the unread bytes to the start of the buffer.
        scanFrom = pending;
    }
}

// Copies the line, so it outlasts later reads; an empty line gives an empty string, the end gives
// none.
std::optional<QString> LineReader::ReadLine()
{
    QByteArrayView line;
    if (!ReadLineUtf8(line))
        return std::nullopt;
    return QString::fromUtf8(line);
}

void LineReader::Close()
{
    if (m_file.isOpen())
        m_file.close();
    m_decoder.reset();
    m_buffer.clear();
    m_pos = 0;
    // Makes a closed reader report its end instead of using the decoder, which is gone.
    m_eof = true;
    m_error = false;
    m_errorString.clear();
}

} // namespace skelder
