#pragma once

// The references, anchors and first heading of an HTML file, found by libxml2's HTML parser as a
// browser's tokenizer finds them: values with or without quotes, any letter case, character
// references decoded, nothing in comments, scripts or style sheets.

#include "common/help/HtmlAnchors.h"

#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace skelder {

class Folder;

/** One reference of a topic: the element and attribute, the value, the line it is on. */
struct HtmlReference
{
    QString element; // "a href", "img src", ...
    QString value;   // the attribute's value, character references decoded
    QString text;    // for a and area: the visible text (area: its alt), line breaks removed
    int line = 0;
};

/** One entry of a contents or index file with a file to show: its name, its Local value. */
struct SiteMapEntry
{
    QString name;
    QString local;
    int line = 0;
};

/** What the whole-set check needs of one HTML file. */
struct HtmlDocument
{
    bool readable = false;
    QString error; // why the file could not be read
    /** Read below a folder held open: what stood in the way, a link or no folder (see ReadFile). */
    QString inTheWay;
    std::vector<HtmlReference> references;
    std::optional<QString> base; // the first base href
    /** name and id values, lower-cased, sorted, each once: a few per topic, kept for many. */
    HtmlAnchors anchors;
    QString heading; // the text of the first h1 to h6, empty when there is none
    /** The line where reading stopped early, 0 when the whole file was read. */
    int stoppedAt = 0;
    QString stopReason;
    /** References past the limit a topic may hold, not kept (its memory stays bounded). */
    qsizetype referencesLeftOut = 0;
    /** Attributes of tags that held more than kAttributeLimit, not read. */
    qsizetype attributesLeftOut = 0;
    /** Reading was stopped (Cancel, a signal): what was found is not the whole file's. */
    bool interrupted = false;
    /** Whether NUL bytes were found: text files hold none. */
    bool holdsNul = false;
    /** Read as a contents or index file: its entries, and whether it had any object at all. */
    std::vector<SiteMapEntry> entries;
    bool holdsObjects = false;
};

/** The references of one topic that are kept; no topic anyone wrote holds this many. */
inline constexpr qsizetype kReferenceLimit = 250000;

/**
 * The attributes of one tag that are read; those past it never reach the parser, which compares
 * each attribute of a tag with every earlier one.
 */
inline constexpr qsizetype kAttributeLimit = 1000;

/**
 * Reads an HTML file in pieces: its memory stays bounded whatever its size. Its text is what a
 * whole-file decode gives (skelder::TextDecoder: a mark, UTF-16 without one, UTF-8 to the last
 * byte, else Windows-1252; a file found no UTF-8 late is parsed again); NUL bytes count as spaces.
 * A construct that holds more than a few megabytes without giving anything (an unclosed comment)
 * ends the reading there, with stoppedAt and stopReason. Reading also ends, interrupted, soon
 * after stop turns true or a signal arrives (CancelOnSignals).
 */
HtmlDocument ReadHtmlFile(const QString& path, const std::atomic<bool>* stop = nullptr);
/** The same for a file below a folder held open, never read through a link. */
HtmlDocument ReadHtmlFile(const skelder::Folder& folder, const QString& relative,
                          const std::atomic<bool>* stop = nullptr);
/** The same for bytes in memory. */
HtmlDocument ParseHtml(QByteArrayView bytes);

/** Where bytes come from: up to n of them into the buffer, 0 at the end, -1 on a failure. */
using HtmlSource = std::function<qint64(char* buffer, qint64 n)>;
/** Goes back to the source's first byte; false when it cannot. */
using HtmlRewind = std::function<bool()>;
/**
 * The same for bytes handed over in pieces of whatever sizes the source gives; a file found
 * Windows-1252 late is read again from its start where rewind can go back.
 */
HtmlDocument ParseHtmlPieces(const HtmlSource& source, const HtmlRewind& rewind = {});

/**
 * Reads a contents (.hhc) or index (.hhk) file: the entries of its sitemap objects, one per
 * Local value, named by the object's first Name (an index keyword with several topics gives one
 * entry per topic). Its references and anchors are left out. These are the bytes of one in memory.
 */
HtmlDocument ParseSiteMap(QByteArrayView bytes);
HtmlDocument ParseSiteMapPieces(const HtmlSource& source, const HtmlRewind& rewind = {});
/**
 * The same, each entry handed on as it is read rather than kept (an index holds tens of
 * thousands); entries stays empty.
 */
using SiteMapSink = std::function<void(const SiteMapEntry&)>;
HtmlDocument ReadSiteMap(const QString& path, const SiteMapSink& sink,
                         const std::atomic<bool>* stop = nullptr);
HtmlDocument ReadSiteMap(const skelder::Folder& folder, const QString& relative,
                         const SiteMapSink& sink, const std::atomic<bool>* stop = nullptr);

/** Makes the parser ready for use on several threads; called once before the first use. */
void PrepareHtmlParser();

} // namespace skelder
