#include "TextCodec.h"

#include <QStringDecoder>

#include <array>

namespace skelder {
namespace {

// Windows-1252 0x80..0x9F; 0 where the code page has no character (kept as the C1 control).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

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
        for (std::size_t i = 0; i < kCp1252High.size(); ++i)
            if (kCp1252High[i] == unit || (kCp1252High[i] == 0 && unit == 0x80 + i))
                mapped = static_cast<char>(0x80 + i);
        out.append(mapped);
    }
    return out;
}

std::optional<TextEncoding> bomEncoding(const QByteArray& head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        return TextEncoding::Utf8Bom;
    if (head.startsWith("\xFF\xFE"))
        return TextEncoding::Utf16LE;
    if (head.startsWith("\xFE\xFF"))
        return TextEncoding::Utf16BE;
    return std::nullopt;
}

QStringConverter::Encoding qtEncoding(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case TextEncoding::Utf16BE:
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

TextEncoding DetectEncoding(const QByteArray& bytes)
{
    if (const auto bom = bomEncoding(bytes))
        return *bom;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString probe = decoder.decode(bytes);
    Q_UNUSED(probe);
    return decoder.hasError() ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

std::optional<TextEncoding> DetectFileEncoding(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.peek(3);
    if (const auto bom = bomEncoding(head))
        return *bom;
    QStringDecoder decoder(QStringConverter::Utf8);
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        if (chunk.isEmpty() && file.error() != QFile::NoError)
            return std::nullopt;
        const QString part = decoder.decode(chunk);
        Q_UNUSED(part);
        if (decoder.hasError())
            return TextEncoding::Windows1252;
    }
    // A multi-byte sequence cut off by the end of the file is not UTF-8 either.
    const QString rest = decoder.decode(QByteArray());
    Q_UNUSED(rest);
    return decoder.hasError() ? TextEncoding::Windows1252 : TextEncoding::Utf8;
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
    QStringEncoder encoder(qtEncoding(encoding));
    return encoder.encode(text);
}

QString DecodeAuto(const QByteArray& bytes)
{
    return DecodeText(bytes, DetectEncoding(bytes));
}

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
    const auto encoding = DetectFileEncoding(path);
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
    if (m_encoding != TextEncoding::Windows1252)
        m_decoder = std::make_unique<QStringDecoder>(qtEncoding(m_encoding));
    m_eof = false;
    return true;
}

bool LineReader::fill()
{
    if (m_eof)
        return false;
    const QByteArray chunk = m_file.read(1 << 16);
    if (chunk.isEmpty()) {
        if (m_file.error() != QFile::NoError) {
            m_error = true;
            m_errorString = m_file.errorString();
        }
        m_eof = true;
        if (m_decoder)
            m_buffer += m_decoder->decode(QByteArray());
        return false;
    }
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    m_buffer += m_decoder ? m_decoder->decode(chunk) : decode1252(chunk.constData(), chunk.size());
    return true;
}

bool LineReader::AtEnd()
{
    while (m_pos >= m_buffer.size()) {
        if (!fill())
            return m_pos >= m_buffer.size();
    }
    return false;
}

std::optional<QString> LineReader::ReadLine()
{
    qsizetype scanFrom = m_pos;
    for (;;) {
        const qsizetype lf = m_buffer.indexOf(QLatin1Char('\n'), scanFrom);
        if (lf >= 0) {
            qsizetype end = lf;
            if (end > m_pos && m_buffer.at(end - 1) == QLatin1Char('\r'))
                --end;
            QString line = m_buffer.mid(m_pos, end - m_pos);
            m_pos = lf + 1;
            return line;
        }
        scanFrom = m_buffer.size();
        const qsizetype before = m_pos;
        if (!fill()) {
            if (m_pos >= m_buffer.size())
                return std::nullopt;
            QString line = m_buffer.mid(m_pos);
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            m_pos = m_buffer.size();
            return line;
        }
        // fill() moved the unread text to the start of the buffer.
        scanFrom -= before;
    }
}

void LineReader::Close()
{
    if (m_file.isOpen())
        m_file.close();
    m_decoder.reset();
    m_buffer.clear();
    m_pos = 0;
    m_eof = true;
    m_error = false;
    m_errorString.clear();
}

} // namespace skelder
