// The references of an HTML file by libxml2's HTML parser, in its SAX mode with the input read in
// pieces, so that no file is ever held whole.

#include "Orvex/wholeset/WholeSetHtml.h"

#include "common/ReadFile.h"
#include "common/Termination.h"
#include "common/TextCodec.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>

namespace orvex {

namespace {

// A construct that swallows this much input without anything coming out of the parser is not
// HTML anyone wrote: the parser would hold all of it.
constexpr qint64 kStallLimit = 4 << 20;
constexpr qsizetype kPiece = 64 << 10;
constexpr qsizetype kTextLimit = 4096; // of a link's text or a heading

enum class Decoding { Utf8, Windows1252, Utf16LE, Utf16BE };

/** An element with a reference: the attribute that is one, and the reference's name. */
struct Referring
{
    const char* element;
    const char* attribute;
    QString name; // "a href": one string, shared by every reference of the element
};

/** Which attribute of an element is a reference; none for the others. */
const Referring* referring(const char* element)
{
    static const Referring rows[] = {{"a", "href", QStringLiteral("a href")},
                                     {"area", "href", QStringLiteral("area href")},
                                     {"img", "src", QStringLiteral("img src")},
                                     {"link", "href", QStringLiteral("link href")},
                                     {"script", "src", QStringLiteral("script src")},
                                     {"frame", "src", QStringLiteral("frame src")},
                                     {"iframe", "src", QStringLiteral("iframe src")},
                                     {"base", "href", QStringLiteral("base href")}};
    for (const Referring& row : rows)
        if (std::strcmp(row.element, element) == 0)
            return &row;
    return nullptr;
}

bool isHeading(const char* name)
{
    return name[0] == 'h' && name[1] >= '1' && name[1] <= '6' && name[2] == '\0';
}

QString fromUtf8(const xmlChar* text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

/**
 * Leaves out of the UTF-8 bytes for the parser the attributes of a tag past kAttributeLimit, as
 * the parser would tokenize them: text, tags with quoted and unquoted values, comments and other
 * markup declarations, the raw text of script and style. The line breaks of what is left out stay,
 * so that the lines the parser counts stay the file's. Fed piece after piece, a tag may be cut
 * anywhere.
 */
class TagBound
{
public:
    /** The bytes of this piece the parser is to see. */
    QByteArray Filter(const QByteArray& piece);
    qsizetype LeftOut() const { return m_leftOut; }

private:
    enum class State {
        Text,
        Open,         // after "<"
        Name,         // of a start tag
        Space,        // in a start tag, before an attribute
        Slash,        // in a start tag, after a "/" that may close it
        Attribute,    // an attribute's name (or what the parser skips as one)
        AfterName,    // blanks after it, before "=" or the next
        BeforeValue,  // after "="
        DoubleQuoted, // the value
        SingleQuoted,
        Unquoted,
        EndTag,   // "</" to ">"
        Bang,     // after "<!"
        BangDash, // after "<!-"
        Comment,  // to "-->"
        Markup,   // a declaration or processing instruction, to ">"
        Raw,      // the text of script or style
        RawOpen,  // after "<" in it
        RawClose, // after "</" in it
    };

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    /** The start tag ends here: its content is raw text for script and style. */
    State endOfTag() const
    {
        return m_name == "script" || m_name == "style" ? State::Raw : State::Text;
    }
    /** An attribute starts: past the limit it is left out, to the end of the tag. */
    void attributeStarts()
    {
        if (++m_attributes > kAttributeLimit) {
            m_dropping = true;
            ++m_leftOut;
        }
    }

    State m_state = State::Text;
    QByteArray m_name; // of the start tag, lower-cased, while it is short
    qsizetype m_attributes = 0;
    bool m_dropping = false;
    int m_dashes = 0; // "-" in a row, in a comment
    qsizetype m_leftOut = 0;
};

QByteArray TagBound::Filter(const QByteArray& piece)
{
    // The piece itself unless something of it is left out: then a copy without it.
    QByteArray out;
    char* to = nullptr;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (m_state == State::Text || m_state == State::Raw) {
            // Text is kept whole, up to the next "<": the bulk of a topic, passed at once.
            const char* from = piece.constData() + i;
            const auto* at = static_cast<const char*>(
                std::memchr(from, '<', static_cast<std::size_t>(piece.size() - i)));
            const qsizetype span = at ? at - from : piece.size() - i;
            if (to) {
                std::memcpy(to, from, static_cast<std::size_t>(span));
                to += span;
            }
            i += span;
            if (i == piece.size())
                break;
        }
        const char c = piece[i];
        switch (m_state) {
        case State::Text:
            if (c == '<')
                m_state = State::Open;
            break;
        case State::Open:
            if (isLetter(c)) {
                m_state = State::Name;
                m_name = QByteArray(1, static_cast<char>(c | 0x20));
                m_attributes = 0;
                m_dropping = false;
            } else if (c == '/') {
                m_state = State::EndTag;
            } else if (c == '!') {
                m_state = State::Bang;
            } else if (c == '?') {
                m_state = State::Markup;
            } else if (c != '<') {
                m_state = State::Text;
            }
            break;
        case State::Name:
            if (isBlank(c)) {
                m_state = State::Space;
            } else if (c == '>') {
                m_state = endOfTag();
            } else if (c == '/') {
                m_state = State::Slash;
            } else if (m_name.size() < 8) {
                m_name += static_cast<char>(isLetter(c) ? c | 0x20 : c);
            }
            break;
        case State::Slash:
            if (c == '>') {
                m_state = State::Text; // an empty element: no raw text follows
                break;
            }
            attributeStarts(); // what a "/" starts, the parser skips as an attribute
            m_state = isBlank(c) ? State::Space : c == '/' ? State::Slash : State::Attribute;
            break;
        case State::Space:
        case State::AfterName:
            if (c == '>') {
                m_state = endOfTag();
            } else if (c == '/') {
                m_state = State::Slash;
            } else if (c == '=' && m_state == State::AfterName) {
                m_state = State::BeforeValue;
            } else if (!isBlank(c)) {
                m_state = State::Attribute;
                attributeStarts();
            }
            break;
        case State::Attribute:
            if (isBlank(c))
                m_state = State::AfterName;
            else if (c == '=')
                m_state = State::BeforeValue;
            else if (c == '>')
                m_state = endOfTag();
            else if (c == '/')
                m_state = State::Slash;
            break;
        case State::BeforeValue:
            if (c == '"')
                m_state = State::DoubleQuoted;
            else if (c == '\'')
                m_state = State::SingleQuoted;
            else if (c == '>')
                m_state = endOfTag();
            else if (!isBlank(c))
                m_state = State::Unquoted;
            break;
        case State::DoubleQuoted:
            if (c == '"')
                m_state = State::Space;
            break;
        case State::SingleQuoted:
            if (c == '\'')
                m_state = State::Space;
            break;
        case State::Unquoted:
            if (isBlank(c))
                m_state = State::Space;
            else if (c == '>')
                m_state = endOfTag();
            break;
        case State::EndTag:
        case State::Markup:
            if (c == '>')
                m_state = State::Text;
            break;
        case State::Bang:
            m_state = c == '-' ? State::BangDash : c == '>' ? State::Text : State::Markup;
            break;
        case State::BangDash:
            m_state = c == '-' ? State::Comment : c == '>' ? State::Text : State::Markup;
            m_dashes = 0;
            break;
        case State::Comment:
            if (c == '>' && m_dashes >= 2)
                m_state = State::Text;
            m_dashes = c == '-' ? m_dashes + 1 : 0;
            break;
        case State::Raw:
            if (c == '<')
                m_state = State::RawOpen;
            break;
        case State::RawOpen:
            m_state = c == '/' ? State::RawClose : c == '<' ? State::RawOpen : State::Raw;
            break;
        case State::RawClose:
            m_state = isLetter(c) ? State::EndTag : c == '<' ? State::RawOpen : State::Raw;
            break;
        }
        // What is left out ends where its tag does; the tag's ">" is the parser's again. Its
        // line breaks stay, so that lines are counted as written.
        const bool kept =
            !m_dropping || m_state == State::Text || m_state == State::Raw || c == '\n';
        if (!kept && !to) {
            out.resize(piece.size());
            std::memcpy(out.data(), piece.constData(), static_cast<std::size_t>(i));
            to = out.data() + i;
        } else if (kept && to) {
            *to++ = c;
        }
        if (m_state == State::Text || m_state == State::Raw)
            m_dropping = false;
    }
    if (!to)
        return piece;
    out.truncate(to - out.constData());
    return out;
}

/** Where the bytes come from: a function that reads up to n bytes, 0 at the end, -1 on a failure.
 */
using Source = std::function<qint64(char*, qint64)>;

/** One parse: the input handed to libxml2 in pieces, and what its callbacks find. */
class Scan
{
public:
    Scan(Source source, HtmlDocument& document, bool siteMap, const SiteMapSink* sink = nullptr,
         const std::atomic<bool>* stop = nullptr)
        : m_source(std::move(source)), m_document(document), m_siteMap(siteMap), m_sink(sink),
          m_stop(stop)
    {
    }

    void Run();

    static int Read(void* context, char* buffer, int length)
    {
        return static_cast<Scan*>(context)->read(buffer, length);
    }
    static int Close(void*) { return 0; }

private:
    static Scan* current(void*) { return t_current; }
    static void startElement(void* context, const xmlChar* name, const xmlChar** attributes);
    void siteMapElement(const char* element, const xmlChar** attributes);
    static void endElement(void* context, const xmlChar* name);
    static void characters(void* context, const xmlChar* text, int length);
    static void progress(void* context, const xmlChar*, int) { current(context)->heard(); }
    static void comment(void* context, const xmlChar*) { current(context)->heard(); }
    /** The parser gave something: it is not stuck, and what it gives next starts here. */
    void heard()
    {
        m_quiet = 0;
        m_lastLine = line();
    }
    void element(const char* name, const xmlChar** attributes);
    static void ignore(void*, const char*, ...) {}

    int read(char* buffer, int length);
    bool fill();
    void decodePiece(QByteArrayView piece);
    int line() const { return m_context && m_context->input ? m_context->input->line : 0; }

    Source m_source;
    HtmlDocument& m_document;
    const bool m_siteMap;
    const SiteMapSink* m_sink; // none: the entries are kept
    const std::atomic<bool>* m_stop;
    TagBound m_tags;
    // The sitemap object being read, and its first Name.
    bool m_inObject = false;
    std::optional<QString> m_objectName;
    htmlParserCtxtPtr m_context = nullptr;
    bool m_started = false;
    bool m_ended = false;
    Decoding m_decoding = Decoding::Utf8;
    std::optional<QStringDecoder> m_utf16;
    QByteArray m_raw;
    QByteArray m_out; // UTF-8 for the parser
    qsizetype m_outAt = 0;
    qint64 m_quiet = 0; // bytes given since the parser last gave something
    // Where the parser was when it last gave something: a tag's first line. The parser itself
    // is at the tag's end when it gives the tag.
    int m_lastLine = 1;
    // The a or area element whose text is being gathered, and the first heading's.
    qsizetype m_openLink = -1;
    bool m_inHeading = false;
    bool m_headingDone = false;

    static thread_local Scan* t_current;
};

thread_local Scan* Scan::t_current = nullptr;

Decoding detect(QByteArray& raw)
{
    const auto* b = reinterpret_cast<const unsigned char*>(raw.constData());
    const qsizetype n = raw.size();
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        raw.remove(0, 3);
        return Decoding::Utf8;
    }
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        raw.remove(0, 2);
        return Decoding::Utf16LE;
    }
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        raw.remove(0, 2);
        return Decoding::Utf16BE;
    }
    // UTF-16 without a mark: markup is ASCII, so every other byte is zero.
    qsizetype evenZeros = 0, oddZeros = 0;
    const qsizetype sample = std::min<qsizetype>(n & ~qsizetype(1), 1024);
    for (qsizetype i = 0; i < sample; i += 2) {
        evenZeros += b[i] == 0;
        oddZeros += b[i + 1] == 0;
    }
    const qsizetype pairs = sample / 2;
    if (pairs >= 2 && oddZeros * 10 >= pairs * 7 && evenZeros * 10 <= pairs)
        return Decoding::Utf16LE;
    if (pairs >= 2 && evenZeros * 10 >= pairs * 7 && oddZeros * 10 <= pairs)
        return Decoding::Utf16BE;
    // UTF-8 when the first piece is (a character cut at its end allowed), else Windows-1252.
    qsizetype checked = n;
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char c = b[n - back];
        if ((c & 0xC0) == 0xC0) {
            checked = n - back;
            break;
        }
        if ((c & 0xC0) != 0x80)
            break;
    }
    return skelder::IsValidUtf8(QByteArrayView(raw.constData(), checked)) ? Decoding::Utf8
                                                                          : Decoding::Windows1252;
}

bool Scan::fill()
{
    m_raw.resize(kPiece);
    qint64 got = 0;
    // The first piece decides the encoding: it is read whole unless the file is smaller.
    while (got < kPiece) {
        const qint64 n = m_source(m_raw.data() + got, kPiece - got);
        if (n < 0) {
            m_ended = true;
            m_document.readable = false;
            return false;
        }
        if (n == 0)
            break;
        got += n;
        if (m_started)
            break;
    }
    m_raw.truncate(got);
    if (!m_started) {
        m_started = true;
        m_decoding = detect(m_raw);
        if (m_decoding == Decoding::Utf16LE)
            m_utf16.emplace(QStringConverter::Utf16LE);
        else if (m_decoding == Decoding::Utf16BE)
            m_utf16.emplace(QStringConverter::Utf16BE);
    }
    if (got == 0) {
        m_ended = true;
        return false;
    }
    decodePiece(m_raw);
    return true;
}

void Scan::decodePiece(QByteArrayView piece)
{
    m_outAt = 0;
    switch (m_decoding) {
    case Decoding::Utf8:
        m_out = piece.toByteArray();
        m_document.holdsNul = m_document.holdsNul || m_out.contains('\0');
        m_out.replace('\0', ' ');
        break;
    case Decoding::Windows1252: {
        QByteArray bytes = piece.toByteArray();
        m_document.holdsNul = m_document.holdsNul || bytes.contains('\0');
        bytes.replace('\0', ' ');
        m_out = skelder::DecodeText(bytes, skelder::TextEncoding::Windows1252).toUtf8();
        break;
    }
    case Decoding::Utf16LE:
    case Decoding::Utf16BE: {
        QString text = m_utf16->decode(piece);
        m_document.holdsNul = m_document.holdsNul || text.contains(QChar(u'\0'));
        text.replace(QChar(u'\0'), QChar(u' '));
        m_out = text.toUtf8();
        break;
    }
    }
    m_out = m_tags.Filter(m_out);
}

int Scan::read(char* buffer, int length)
{
    if (m_document.stoppedAt != 0 || m_document.interrupted || length <= 0)
        return 0;
    // Asked for every few kilobytes: Cancel and signals reach a reader within a moment.
    if ((m_stop && m_stop->load(std::memory_order_relaxed)) || skelder::SignalReceived()) {
        m_document.interrupted = true;
        return 0;
    }
    while (m_outAt >= m_out.size()) {
        if (m_ended || !fill())
            return 0;
    }
    if (m_quiet > kStallLimit) {
        m_document.stoppedAt = std::max(line(), 1);
        m_document.stopReason =
            QStringLiteral("more than 4 MB without an end (an unclosed comment or tag)");
        return 0;
    }
    const int n = static_cast<int>(std::min<qsizetype>(length, m_out.size() - m_outAt));
    std::memcpy(buffer, m_out.constData() + m_outAt, static_cast<std::size_t>(n));
    m_outAt += n;
    m_quiet += n;
    return n;
}

void Scan::startElement(void* context, const xmlChar* name, const xmlChar** attributes)
{
    Scan* scan = current(context);
    const char* element = reinterpret_cast<const char*>(name);
    if (scan->m_siteMap)
        scan->siteMapElement(element, attributes);
    else
        scan->element(element, attributes);
    scan->heard();
}

void Scan::element(const char* element, const xmlChar** attributes)
{
    Scan* scan = this;
    HtmlDocument& document = scan->m_document;
    const Referring* refers = referring(element);
    const char* wanted = refers ? refers->attribute : nullptr;
    const bool link = std::strcmp(element, "a") == 0 || std::strcmp(element, "area") == 0;
    const bool area = link && element[1] == 'r';
    bool referenced = false;
    QString alt;
    for (const xmlChar** at = attributes; at && at[0]; at += 2) {
        const char* attribute = reinterpret_cast<const char*>(at[0]);
        if (!at[1])
            continue;
        if (std::strcmp(attribute, "id") == 0 || std::strcmp(attribute, "name") == 0) {
            const QString anchor = fromUtf8(at[1]);
            if (!anchor.isEmpty())
                document.anchors.Add(anchor.toLower());
        } else if (area && std::strcmp(attribute, "alt") == 0) {
            alt = fromUtf8(at[1]);
        }
        if (!wanted || referenced || std::strcmp(attribute, wanted) != 0)
            continue;
        referenced = true;
        if (element[0] == 'b') { // base: where the others resolve from
            if (!document.base)
                document.base = fromUtf8(at[1]).trimmed();
            continue;
        }
        if (static_cast<qsizetype>(document.references.size()) >= kReferenceLimit) {
            ++document.referencesLeftOut;
            continue;
        }
        document.references.push_back({refers->name, fromUtf8(at[1]), QString(), scan->m_lastLine});
        if (link)
            scan->m_openLink = static_cast<qsizetype>(document.references.size()) - 1;
    }
    if (area && referenced && scan->m_openLink >= 0) {
        alt.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        document.references[static_cast<std::size_t>(scan->m_openLink)].text = alt;
        scan->m_openLink = -1; // an area has no content
    }
    if (!scan->m_headingDone && isHeading(element))
        scan->m_inHeading = true;
}

void Scan::siteMapElement(const char* element, const xmlChar** attributes)
{
    const auto value = [attributes](const char* wanted) -> std::optional<QString> {
        for (const xmlChar** at = attributes; at && at[0]; at += 2)
            if (std::strcmp(reinterpret_cast<const char*>(at[0]), wanted) == 0 && at[1])
                return fromUtf8(at[1]);
        return std::nullopt;
    };
    if (std::strcmp(element, "object") == 0) {
        m_document.holdsObjects = true;
        m_inObject = value("type").value_or(QString()).compare(QLatin1String("text/sitemap"),
                                                               Qt::CaseInsensitive) == 0;
        m_objectName.reset();
        return;
    }
    if (!m_inObject || std::strcmp(element, "param") != 0)
        return;
    const QString name = value("name").value_or(QString());
    if (name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
        if (!m_objectName)
            m_objectName = value("value").value_or(QString());
    } else if (name.compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0) {
        SiteMapEntry entry{m_objectName.value_or(QString()), value("value").value_or(QString()),
                           m_lastLine};
        if (m_sink)
            (*m_sink)(entry);
        else
            m_document.entries.push_back(std::move(entry));
    }
}

void Scan::endElement(void* context, const xmlChar* name)
{
    Scan* scan = current(context);
    scan->heard();
    const char* element = reinterpret_cast<const char*>(name);
    if (std::strcmp(element, "object") == 0)
        scan->m_inObject = false;
    if (std::strcmp(element, "a") == 0)
        scan->m_openLink = -1;
    if (scan->m_inHeading && isHeading(element)) {
        scan->m_inHeading = false;
        scan->m_headingDone = true;
    }
}

void Scan::characters(void* context, const xmlChar* text, int length)
{
    Scan* scan = current(context);
    scan->heard();
    HtmlDocument& document = scan->m_document;
    const auto append = [&](QString& into) {
        if (into.size() >= kTextLimit)
            return;
        QString piece = QString::fromUtf8(reinterpret_cast<const char*>(text), length);
        piece.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        into += piece.left(kTextLimit - into.size());
    };
    if (scan->m_openLink >= 0)
        append(document.references[static_cast<std::size_t>(scan->m_openLink)].text);
    if (scan->m_inHeading)
        append(document.heading);
}

void Scan::Run()
{
    m_document.readable = true;
    m_context = htmlNewParserCtxt();
    if (!m_context) {
        m_document.readable = false;
        m_document.error = QStringLiteral("Out of memory");
        return;
    }
    htmlSAXHandler* sax = m_context->sax;
    std::memset(sax, 0, sizeof(*sax));
    sax->startElement = startElement;
    sax->endElement = endElement;
    sax->characters = characters;
    sax->ignorableWhitespace = characters;
    // Script and style content is text of their own, never markup: it gives no references.
    sax->cdataBlock = progress;
    sax->comment = comment;
    sax->warning = ignore;
    sax->error = ignore;
    sax->fatalError = ignore;
    sax->initialized = 1;
    t_current = this;
    // What the parser's lower layers would print (encoding errors) is no message for the user.
    xmlSetGenericErrorFunc(nullptr, ignore);
    const htmlDocPtr tree =
        htmlCtxtReadIO(m_context, Read, Close, this, nullptr, "UTF-8",
                       HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                           HTML_PARSE_NODEFDTD | HTML_PARSE_NOIMPLIED);
    t_current = nullptr;
    if (tree)
        xmlFreeDoc(tree);
    htmlFreeParserCtxt(m_context);
    m_context = nullptr;
    m_document.heading = m_document.heading.simplified();
    m_document.anchors.Finish();
    m_document.attributesLeftOut = m_tags.LeftOut();
}

} // namespace

bool IsHtmlFileName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(name).mid(dot + 1);
    return extension.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0 ||
           extension.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0;
}

void PrepareHtmlParser()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

namespace {

// Reads what was opened; a file that could not be opened gives its reason.
HtmlDocument readFile(const skelder::FileDescriptor& file, skelder::FileError error, bool siteMap,
                      const SiteMapSink* sink, const std::atomic<bool>* stop)
{
    PrepareHtmlParser();
    HtmlDocument document;
    if (!file.IsOpen()) {
        document.error = error.message;
        document.inTheWay = error.inTheWay;
        return document;
    }
    Scan scan([&](char* into, qint64 most) { return skelder::ReadSome(file, into, most, error); },
              document, siteMap, sink, stop);
    scan.Run();
    if (!document.readable && document.error.isEmpty())
        document.error = error.message;
    return document;
}

HtmlDocument parseBytes(QByteArrayView bytes, bool siteMap)
{
    PrepareHtmlParser();
    HtmlDocument document;
    qsizetype at = 0;
    Scan scan(
        [&](char* into, qint64 most) {
            const qint64 n = std::min<qint64>(most, bytes.size() - at);
            if (n > 0)
                std::memcpy(into, bytes.data() + at, static_cast<std::size_t>(n));
            at += n;
            return n;
        },
        document, siteMap);
    scan.Run();
    return document;
}

HtmlDocument readFile(const QString& path, bool siteMap, const SiteMapSink* sink = nullptr,
                      const std::atomic<bool>* stop = nullptr)
{
    const skelder::OpenedFile opened = skelder::OpenRegularFile(path);
    return opened ? readFile(*opened, {}, siteMap, sink, stop)
                  : readFile(skelder::FileDescriptor(), opened.error(), siteMap, sink, stop);
}

HtmlDocument readFile(const skelder::Folder& folder, const QString& relative, bool siteMap,
                      const SiteMapSink* sink = nullptr, const std::atomic<bool>* stop = nullptr)
{
    const skelder::OpenedFile opened = skelder::OpenRegularFile(folder, relative);
    return opened ? readFile(*opened, {}, siteMap, sink, stop)
                  : readFile(skelder::FileDescriptor(), opened.error(), siteMap, sink, stop);
}

} // namespace

HtmlDocument ReadHtmlFile(const QString& path, const std::atomic<bool>* stop)
{
    return readFile(path, false, nullptr, stop);
}

HtmlDocument ReadHtmlFile(const skelder::Folder& folder, const QString& relative,
                          const std::atomic<bool>* stop)
{
    return readFile(folder, relative, false, nullptr, stop);
}

HtmlDocument ParseHtml(QByteArrayView bytes)
{
    return parseBytes(bytes, false);
}

HtmlDocument ReadSiteMap(const QString& path)
{
    return readFile(path, true);
}

HtmlDocument ParseSiteMap(QByteArrayView bytes)
{
    return parseBytes(bytes, true);
}

HtmlDocument ReadSiteMap(const QString& path, const SiteMapSink& sink,
                         const std::atomic<bool>* stop)
{
    return readFile(path, true, &sink, stop);
}

HtmlDocument ReadSiteMap(const skelder::Folder& folder, const QString& relative,
                         const SiteMapSink& sink, const std::atomic<bool>* stop)
{
    return readFile(folder, relative, true, &sink, stop);
}

} // namespace orvex
