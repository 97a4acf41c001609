// The references of an HTML file by libxml2's HTML parser, in its SAX mode with the input read in
// pieces, so that no file is ever held whole.

#include "common/help/HelpHtml.h"

#include "common/help/HelpReference.h"

#include "common/ReadFile.h"
#include "common/Termination.h"
#include "common/TextCodec.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>

namespace skelder {

namespace {

// A construct that swallows this much input without anything coming out of the parser is not
// HTML anyone wrote: the parser would hold all of it.
constexpr qint64 kStallLimit = 4 << 20;
constexpr qsizetype kPiece = 64 << 10;
constexpr qsizetype kTextLimit = 4096; // of a link's text or a heading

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
    /** again: a second parse, in Windows-1252, after the first handed on entries to the sink. */
    Scan(Source source, HtmlDocument& document, bool siteMap, const SiteMapSink* sink,
         const std::atomic<bool>* stop, std::optional<qsizetype> again = std::nullopt)
        : m_source(std::move(source)), m_document(document), m_siteMap(siteMap), m_sink(sink),
          m_stop(stop),
          m_decoder(again
                        ? std::make_unique<skelder::TextDecoder>(skelder::TextEncoding::Windows1252)
                        : std::make_unique<skelder::TextDecoder>()),
          m_skip(again.value_or(0))
    {
    }

    void Run();
    /** The file turned out Windows-1252 after UTF-8 was parsed: it is to be parsed again. */
    bool Restarts() const { return m_restart; }
    /** The entries handed to the sink, which a second parse does not hand on again. */
    qsizetype Sent() const { return m_sent; }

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
    /** The parser's bytes of the next piece, or of the end with none; false: restart. */
    bool decodePiece(const QByteArray* piece);
    void entryFound(SiteMapEntry entry);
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
    bool m_restart = false;
    std::unique_ptr<skelder::TextDecoder> m_decoder;
    // Entries found while the text given to the parser may yet be taken back, held until the end.
    std::vector<SiteMapEntry> m_held;
    qsizetype m_sent = 0;
    qsizetype m_skip = 0; // entries a first parse sent already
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

bool Scan::fill()
{
    m_raw.resize(kPiece);
    qint64 got = 0;
    // The first piece is read whole unless the file is smaller: its start decides the encoding.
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
    m_started = true;
    if (got == 0) {
        // What the decoder held back, a sequence cut at the end, comes now.
        m_ended = true;
        return decodePiece(nullptr) && !m_out.isEmpty();
    }
    return decodePiece(&m_raw);
}

bool Scan::decodePiece(const QByteArray* piece)
{
    m_outAt = 0;
    QByteArray text;
    const auto step = piece ? m_decoder->Feed(*piece, text) : m_decoder->Finish(text);
    if (step == skelder::TextDecoder::Step::Restart) {
        m_restart = true;
        m_ended = true;
        m_out.clear();
        return false;
    }
    if (text.contains('\0')) {
        m_document.holdsNul = true;
        text.replace('\0', ' ');
    }
    m_out = m_tags.Filter(text);
    return true;
}

void Scan::entryFound(SiteMapEntry entry)
{
    if (m_restart)
        return; // the parse is read again
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    if (!m_sink) {
        m_document.entries.push_back(std::move(entry));
    } else if (m_decoder->MayRestart()) {
        m_held.push_back(std::move(entry));
    } else {
        for (const SiteMapEntry& held : m_held)
            (*m_sink)(held);
        m_sent += static_cast<qsizetype>(m_held.size()) + 1;
        m_held.clear();
        (*m_sink)(entry);
    }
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
                document.anchors.Add(FoldedName(anchor));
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
        entryFound(
            {m_objectName.value_or(QString()), value("value").value_or(QString()), m_lastLine});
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
    if (m_restart)
        return;
    if (m_sink)
        for (const SiteMapEntry& held : m_held)
            (*m_sink)(held);
    m_held.clear();
    m_document.heading = m_document.heading.simplified();
    m_document.anchors.Finish();
    m_document.attributesLeftOut = m_tags.LeftOut();
}

} // namespace

void PrepareHtmlParser()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

namespace {

/**
 * Parses what a source gives. A file found Windows-1252 only after UTF-8 past ASCII went to the
 * parser is parsed again from its start (rewind: false when it cannot go back), as Windows-1252.
 */
void parse(const Source& source, const std::function<bool()>& rewind, HtmlDocument& document,
           bool siteMap, const SiteMapSink* sink, const std::atomic<bool>* stop)
{
    Scan scan(source, document, siteMap, sink, stop);
    scan.Run();
    if (!scan.Restarts() || document.interrupted)
        return;
    document = HtmlDocument();
    if (!rewind()) {
        document.error = QStringLiteral("the file could not be read again from its start");
        return;
    }
    Scan again(source, document, siteMap, sink, stop, scan.Sent());
    again.Run();
}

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
    parse([&](char* into, qint64 most) { return skelder::ReadSome(file, into, most, error); },
          [&] { return ::lseek(file.Get(), 0, SEEK_SET) == 0; }, document, siteMap, sink, stop);
    if (!document.readable && document.error.isEmpty())
        document.error = error.message;
    return document;
}

// Pieces from a source; a file found Windows-1252 late is read again where rewind can go back.
HtmlDocument parseSource(const Source& source, const HtmlRewind& rewind, bool siteMap)
{
    PrepareHtmlParser();
    HtmlDocument document;
    const auto back = [&] { return rewind && rewind(); };
    parse(source, back, document, siteMap, nullptr, nullptr);
    return document;
}

HtmlDocument parseBytes(QByteArrayView bytes, bool siteMap)
{
    PrepareHtmlParser();
    HtmlDocument document;
    qsizetype at = 0;
    parse(
        [&](char* into, qint64 most) {
            const qint64 n = std::min<qint64>(most, bytes.size() - at);
            if (n > 0)
                std::memcpy(into, bytes.data() + at, static_cast<std::size_t>(n));
            at += n;
            return n;
        },
        [&] {
            at = 0;
            return true;
        },
        document, siteMap, nullptr, nullptr);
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

HtmlDocument ParseSiteMap(QByteArrayView bytes)
{
    return parseBytes(bytes, true);
}

HtmlDocument ParseHtmlPieces(const HtmlSource& source, const HtmlRewind& rewind)
{
    return parseSource(source, rewind, false);
}

HtmlDocument ParseSiteMapPieces(const HtmlSource& source, const HtmlRewind& rewind)
{
    return parseSource(source, rewind, true);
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

} // namespace skelder
