// Extracts the references of HTML help topics with libxml2's HTML parser (SAX, push and pull)
// and with gumbo, and prints for each input the time, throughput, peak memory and what was found.
//
//   compare bench DIR      the tricky cases, then every mode on the inputs that gen.py wrote
//                          into DIR (a child process each), then a conclusion table
//   compare cases          the table of tricky snippets, for every mode
//   compare run MODE PATH  (the child) parses PATH (a file, or every file of a folder) 5 times
//   compare dump MODE FILE the items one mode finds in FILE
#include <gumbo.h>
#include <libxml/HTMLparser.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const kModes[] = {"gumbo", "xml-push", "xml-pull", "xml-push-guard", "xml-pull-guard"};
const size_t kChunk = 65536;
// Guard: the input stops after this much without a SAX callback (TOKBENCH_CUTOFF_MB, default 8).
size_t cutoff()
{
    static const size_t bytes =
        size_t(getenv("TOKBENCH_CUTOFF_MB") ? atoi(getenv("TOKBENCH_CUTOFF_MB")) : 8) << 20;
    return bytes;
}

// What one parse found. Digests are sums of item hashes, so tree reordering does not matter.
struct Facts
{
    size_t refs = 0, anchors = 0, texts = 0;
    uint64_t digest = 0, lines = 0;
    bool cut = false;
    bool keep = false;              // the tricky cases keep the items themselves
    std::vector<std::string> items; // "href=VALUE@LINE", "#ANCHOR", "a:TEXT", "h:TEXT"
    bool heading_done = false;

    static uint64_t hash(const std::string& s, uint64_t h = 1469598103934665603ull)
    {
        for (unsigned char c : s)
            h = (h ^ c) * 1099511628211ull;
        return h;
    }
    void item(const std::string& s, long line)
    {
        digest += hash(s);
        lines += hash(std::to_string(line), hash(s));
        if (keep)
            items.push_back(line >= 0 ? s + "@" + std::to_string(line) : s);
    }
    void ref(const char* attr, const std::string& v, long line)
    {
        refs++;
        item(std::string(attr) + "=" + v, line);
    }
    void anchor(const std::string& v)
    {
        anchors++;
        item("#" + v, -1);
    }
    void text(const std::string& t)
    {
        texts++;
        item("a:" + t, -1);
    }
    void heading(const std::string& t)
    {
        heading_done = true;
        item("h:" + t, -1);
    }
};

// Link and heading texts are kept to this many bytes (raw) and then 4096 (squeezed), so an
// element that never closes does not make the harness itself hold the rest of the input.
const size_t kTextCap = 16384;

// Runs of white space become one space; ends trimmed; at most 4096 bytes.
std::string squeeze(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        bool ws = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        if (ws) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else
            out += char(c);
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (out.size() > 4096)
        out.resize(4096);
    return out;
}

// The reference attribute of an element (names in lower case), or nullptr.
const char* ref_attr(const char* el)
{
    static const std::map<std::string, const char*> table = {
        {"a", "href"},  {"area", "href"},  {"link", "href"}, {"base", "href"},
        {"img", "src"}, {"script", "src"}, {"frame", "src"}, {"iframe", "src"}};
    auto it = table.find(el);
    return it == table.end() ? nullptr : it->second;
}
bool is_heading(const char* el)
{
    return el[0] == 'h' && el[1] >= '1' && el[1] <= '6' && !el[2];
}

// ---- gumbo: builds the tree of the whole document, then walks it.
void gumbo_text(const GumboNode* n, std::string& out)
{
    if (out.size() >= kTextCap)
        return;
    if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE ||
        n->type == GUMBO_NODE_CDATA) {
        out.append(n->v.text.text, std::min(strlen(n->v.text.text), kTextCap - out.size()));
    } else if (n->type == GUMBO_NODE_ELEMENT && n->v.element.tag != GUMBO_TAG_SCRIPT &&
               n->v.element.tag != GUMBO_TAG_STYLE) {
        for (unsigned i = 0; i < n->v.element.children.length; i++)
            gumbo_text(static_cast<const GumboNode*>(n->v.element.children.data[i]), out);
    }
}

void gumbo_parse_buffer(const std::string& buf, Facts& f)
{
    GumboOptions opt = kGumboDefaultOptions;
    opt.max_errors = 0; // do not keep a list of parse errors
    GumboOutput* out = gumbo_parse_with_options(&opt, buf.data(), buf.size());
    std::vector<const GumboNode*> stack{out->document};
    while (!stack.empty()) {
        const GumboNode* n = stack.back();
        stack.pop_back();
        const GumboVector* kids = n->type == GUMBO_NODE_DOCUMENT  ? &n->v.document.children
                                  : n->type == GUMBO_NODE_ELEMENT ? &n->v.element.children
                                                                  : nullptr;
        if (!kids)
            continue;
        for (unsigned i = kids->length; i-- > 0;)
            stack.push_back(static_cast<const GumboNode*>(kids->data[i]));
        if (n->type != GUMBO_NODE_ELEMENT)
            continue;
        // Formatting elements re-opened by the tree builder are copies, not references of their
        // own.
        if (n->parse_flags & (GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT |
                              GUMBO_INSERTION_ADOPTION_AGENCY_CLONED))
            continue;
        std::string name =
            n->v.element.tag == GUMBO_TAG_UNKNOWN ? "" : gumbo_normalized_tagname(n->v.element.tag);
        const char* want = ref_attr(name.c_str()); // the line of a reference: its value's
        const GumboVector& attrs = n->v.element.attributes;
        for (unsigned i = 0; i < attrs.length; i++) {
            auto* a = static_cast<const GumboAttribute*>(attrs.data[i]);
            if (want && !strcmp(a->name, want))
                f.ref(want, a->value, a->value_start.line);
            if (!strcmp(a->name, "name") || !strcmp(a->name, "id"))
                f.anchor(a->value);
        }
        if (name == "a" || (is_heading(name.c_str()) && !f.heading_done)) {
            std::string t;
            gumbo_text(n, t);
            if (name == "a")
                f.text(squeeze(t));
            else
                f.heading(squeeze(t));
        }
    }
    gumbo_destroy_output(&kGumboDefaultOptions, out);
}

// ---- libxml2: SAX callbacks, no tree.
struct Sax
{
    xmlParserCtxtPtr ctxt = nullptr;
    Facts* f = nullptr;
    bool in_a = false;
    std::string a_text, h_name, h_text;
    size_t fed = 0,
           last_cb = 0; // input bytes given to the parser, and that count at the last callback
    long line = 1;      // the line where the last callback ended: where a tag's '<' is
    void seen()
    {
        last_cb = fed;
        line = ctxt->input->line;
    }
};
Sax* g_sax; // the callbacks' state (htmlCtxtReadIO resets the context's user data)

void on_start(void*, const xmlChar* name, const xmlChar** atts)
{
    Sax& s = *g_sax;
    // libxml2 calls back at the end of the start tag; the previous callback ended at its '<'.
    long line = s.line;
    s.seen();
    const char* el = reinterpret_cast<const char*>(name);
    const char* want = ref_attr(el);
    for (; atts && atts[0]; atts += 2) {
        const char* k = reinterpret_cast<const char*>(atts[0]);
        std::string v = atts[1] ? reinterpret_cast<const char*>(atts[1]) : "";
        if (want && !strcmp(k, want))
            s.f->ref(want, v, line);
        if (!strcmp(k, "name") || !strcmp(k, "id"))
            s.f->anchor(v);
    }
    if (!strcmp(el, "a")) {
        s.in_a = true;
        s.a_text.clear();
    }
    if (is_heading(el) && !s.f->heading_done && s.h_name.empty()) {
        s.h_name = el;
        s.h_text.clear();
    }
}
void on_end(void*, const xmlChar* name)
{
    Sax& s = *g_sax;
    s.seen();
    const char* el = reinterpret_cast<const char*>(name);
    if (!strcmp(el, "a") && s.in_a) {
        s.f->text(squeeze(s.a_text));
        s.in_a = false;
    }
    if (!s.h_name.empty() && s.h_name == el) {
        s.f->heading(squeeze(s.h_text));
        s.h_name.clear();
    }
}
void on_chars(void*, const xmlChar* ch, int len)
{
    Sax& s = *g_sax;
    s.seen();
    auto add = [&](std::string& t) {
        t.append(reinterpret_cast<const char*>(ch), std::min(size_t(len), kTextCap - t.size()));
    };
    if (s.in_a && s.a_text.size() < kTextCap)
        add(s.a_text);
    if (!s.h_name.empty() && s.h_text.size() < kTextCap)
        add(s.h_text);
}
void on_other(void*, const xmlChar*, int)
{
    g_sax->seen();
} // script/style text
void on_comment(void*, const xmlChar*)
{
    g_sax->seen();
}
void quiet(void*, const char*, ...)
{
}

xmlSAXHandler make_sax()
{
    xmlSAXHandler h;
    memset(&h, 0, sizeof h);
    h.startElement = on_start;
    h.endElement = on_end;
    h.characters = on_chars;
    h.ignorableWhitespace = on_chars;
    h.cdataBlock = on_other;
    h.comment = on_comment;
    h.warning = quiet;
    h.error = quiet;
    h.fatalError = quiet;
    return h;
}
const int kOptions =
    HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;

// Input for libxml2: a memory buffer or a file, read in pieces. The guard turns NUL bytes
// into spaces (not in UTF-16) and ends the input once cutoff() bytes brought no callback.
struct Source
{
    const std::string* mem = nullptr;
    size_t pos = 0;
    int fd = -1;
    bool guard = false, utf16 = false;

    int read(char* buf, size_t len)
    {
        if (guard && g_sax->fed - g_sax->last_cb > cutoff()) {
            g_sax->f->cut = true;
            return 0;
        }
        long n;
        if (mem) {
            n = std::min(len, mem->size() - pos);
            memcpy(buf, mem->data() + pos, n);
            pos += n;
        } else
            n = ::read(fd, buf, len);
        if (n <= 0)
            return n < 0 ? -1 : 0;
        if (guard && !utf16)
            std::replace(buf, buf + n, '\0', ' ');
        g_sax->fed += n;
        return int(n);
    }
};
int io_read(void* ctx, char* buf, int len)
{
    return static_cast<Source*>(ctx)->read(buf, len);
}
int io_close(void*)
{
    return 0;
}

// Encoding the guard passes when there is no byte-order mark but the text looks like UTF-16LE.
const char* sniff_utf16(Source& src, const char* head, size_t n)
{
    if (n >= 2 && ((uint8_t(head[0]) == 0xFF && uint8_t(head[1]) == 0xFE) ||
                   (uint8_t(head[0]) == 0xFE && uint8_t(head[1]) == 0xFF)))
        src.utf16 = true;
    else if (n >= 8 && head[0] && !head[1] && head[2] && !head[3] && head[4] && !head[5] &&
             head[6] && !head[7])
        src.utf16 = true;
    else
        return nullptr;
    return (uint8_t(head[0]) == 0xFF || uint8_t(head[0]) == 0xFE) ? nullptr : "UTF-16LE";
}

void xml_parse(Source& src, bool push, xmlParserCtxtPtr& pull_ctxt, Facts& f)
{
    Sax s;
    s.f = &f;
    g_sax = &s;
    xmlSAXHandler h = make_sax();
    char head[8];
    size_t nh = 0;
    const char* enc = nullptr;
    if (src.guard) { // look at the first bytes for UTF-16 without a byte-order mark
        if (src.mem) {
            nh = std::min<size_t>(8, src.mem->size());
            memcpy(head, src.mem->data(), nh);
        } else {
            nh = std::max<long>(0, pread(src.fd, head, 8, 0));
        }
        enc = sniff_utf16(src, head, nh);
    }
    if (push) {
        std::vector<char> buf(kChunk);
        // The push parser neither detects a byte-order mark nor skips one (it would be text
        // before <html>), so the first bytes are looked at here and the mark dropped.
        int n = std::max(src.read(buf.data(), 4), 0);
        xmlCharEncoding ce = enc      ? XML_CHAR_ENCODING_UTF16LE
                             : n >= 4 ? xmlDetectCharEncoding((const xmlChar*)buf.data(), n)
                                      : XML_CHAR_ENCODING_NONE;
        const uint8_t* b = reinterpret_cast<const uint8_t*>(buf.data());
        int bom = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3
                  : n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))
                      ? 2
                      : 0;
        htmlParserCtxtPtr ctxt =
            htmlCreatePushParserCtxt(&h, nullptr, buf.data() + bom, n - bom, nullptr, ce);
        s.ctxt = ctxt;
        htmlCtxtUseOptions(ctxt, kOptions);
        while ((n = src.read(buf.data(), kChunk)) > 0)
            htmlParseChunk(ctxt, buf.data(), n, 0);
        htmlParseChunk(ctxt, nullptr, 0, 1);
        htmlFreeParserCtxt(ctxt);
    } else {
        if (!pull_ctxt)
            pull_ctxt = htmlNewParserCtxt();
        s.ctxt = pull_ctxt;
        *pull_ctxt->sax = h;
        htmlCtxtReadIO(pull_ctxt, io_read, io_close, &src, nullptr, enc, kOptions);
    }
    g_sax = nullptr;
}

// Parses one document (in memory) with a mode; the tricky cases use it.
Facts parse_mem(const std::string& mode, const std::string& doc)
{
    Facts f;
    f.keep = true;
    if (mode == "gumbo") {
        gumbo_parse_buffer(doc, f);
        return f;
    }
    Source src;
    src.mem = &doc;
    src.guard = mode.find("guard") != std::string::npos;
    xmlParserCtxtPtr pull = nullptr;
    xml_parse(src, mode.find("push") != std::string::npos, pull, f);
    if (pull)
        htmlFreeParserCtxt(pull);
    return f;
}

std::vector<std::string> files_of(const std::string& path)
{
    std::vector<std::string> out;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                out.push_back(path + "/" + e->d_name);
        closedir(d);
        std::sort(out.begin(), out.end());
    } else {
        out.push_back(path);
    }
    return out;
}

// The child: parses every file of PATH with MODE, 5 times, and prints
// "seconds bytes refs anchors texts digest lines cut" for the fastest run.
int run(const std::string& mode, const std::string& path)
{
    std::vector<std::string> files = files_of(path);
    bool guard = mode.find("guard") != std::string::npos,
         push = mode.find("push") != std::string::npos;
    double best = 1e30;
    Facts f;
    size_t bytes = 0;
    xmlParserCtxtPtr pull = nullptr;
    for (int r = 0; r < 5; r++) {
        f = Facts();
        bytes = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (const std::string& file : files) {
            int fd = open(file.c_str(), O_RDONLY);
            if (fd < 0) {
                perror(file.c_str());
                return 1;
            }
            if (mode == "gumbo") { // gumbo takes the whole document in memory
                std::string buf;
                char tmp[kChunk];
                for (long n; (n = read(fd, tmp, sizeof tmp)) > 0;)
                    buf.append(tmp, n);
                bytes += buf.size();
                gumbo_parse_buffer(buf, f);
            } else {
                Source src;
                src.fd = fd;
                src.guard = guard;
                xml_parse(src, push, pull, f);
                bytes += lseek(fd, 0, SEEK_END);
            }
            close(fd);
            f.heading_done = false;
        }
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    printf("%.6f %zu %zu %zu %zu %016llx %016llx %d\n", best, bytes, f.refs, f.anchors, f.texts,
           (unsigned long long)f.digest, (unsigned long long)f.lines, f.cut ? 1 : 0);
    return 0;
}

// Runs "run MODE PATH" in a child of its own; its output and its peak resident memory in KB.
std::string in_child(const char* self, const char* mode, const std::string& path, long& maxrss_kb)
{
    int p[2];
    if (pipe(p))
        return "";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(p[1], 1);
        close(p[0]);
        execl(self, self, "run", mode, path.c_str(), (char*)nullptr);
        _exit(127);
    }
    close(p[1]);
    std::string out;
    char buf[512];
    for (long n; (n = read(p[0], buf, sizeof buf)) > 0;)
        out.append(buf, n);
    close(p[0]);
    int status;
    rusage ru;
    wait4(pid, &status, 0, &ru);
    maxrss_kb = ru.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status))
        out = "failed: status " + std::to_string(status);
    return out;
}

std::map<std::string, int> g_passed; // tricky cases passed, per mode
size_t g_cases = 0;
int cases();

int bench(const char* self, const std::string& dir)
{
    cases();
    printf("\nguard cut-off: %zu MB without a SAX callback\n\n", cutoff() >> 20);
    std::vector<std::pair<std::string, std::string>> inputs; // name, expected references
    std::ifstream ex(dir + "/expected.txt");
    for (std::string name, count; ex >> name >> count;)
        inputs.push_back({name, count});
    struct Row
    {
        double mbs = 0, peak = 0;
        size_t refs = 0;
        bool cut = false, ok = false;
    };
    std::map<std::string, std::map<std::string, Row>> rows; // input, mode
    printf("%-16s %-15s %9s %8s %9s %8s %8s %7s %6s %-8s %-8s %s\n", "input", "mode", "best s",
           "MB/s", "peak MB", "refs", "expect", "anchors", "a-text", "facts", "lines", "cut");
    for (auto& [name, expect] : inputs) {
        for (const char* mode : kModes) {
            long rss = 0;
            std::string out = in_child(self, mode, dir + "/" + name, rss);
            double secs;
            size_t bytes, refs, anchors, texts;
            char dg[17], ln[17];
            int cut;
            if (sscanf(out.c_str(), "%lf %zu %zu %zu %zu %16s %16s %d", &secs, &bytes, &refs,
                       &anchors, &texts, dg, ln, &cut) != 8) {
                printf("%-16s %-15s %s\n", name.c_str(), mode, out.c_str());
                continue;
            }
            Row r{bytes / 1e6 / secs, rss / 1024.0, refs, cut != 0, true};
            printf("%-16s %-15s %9.3f %8.1f %9.1f %8zu %8s %7zu %6zu %.8s %.8s %s\n", name.c_str(),
                   mode, secs, r.mbs, r.peak, refs, expect.c_str(), anchors, texts, dg, ln,
                   cut ? "yes" : "-");
            fflush(stdout);
            rows[name][mode] = r;
        }
    }
    // A mode fits when it passes every tricky case, finds every expected reference in the
    // topics, the big topic, the comment and both UTF-16 topics, and stays under 64 MB.
    std::map<std::string, size_t> expect;
    for (auto& [name, count] : inputs)
        expect[name] = std::strtoul(count.c_str(), nullptr, 10);
    printf("\nconclusion (peak memory in MB)\n%-15s %8s %8s %8s %9s %9s %6s %11s %6s  %s\n", "mode",
           "topics", "big", "big", "comment", "noise", "noise", "UTF-16 refs", "cases", "fits");
    printf("%-15s %8s %8s %8s %9s %9s %6s %11s %6s\n", "", "MB/s", "MB/s", "peak", "peak", "peak",
           "refs", "bom/no-bom", "");
    const char* best = nullptr;
    for (const char* m : kModes) {
        auto R = [&](const char* in) { return rows[in][m]; };
        bool complete = true, bounded = true;
        for (const char* in :
             {"topics", "big.htm", "comment.htm", "utf16-bom.htm", "utf16-nobom.htm"})
            complete = complete && R(in).ok && R(in).refs == expect[in];
        for (const char* in : {"topics", "big.htm", "comment.htm", "noise.bin"})
            bounded = bounded && R(in).ok && R(in).peak < 64;
        bool fits = complete && bounded && g_passed[m] == int(g_cases);
        if (fits && (!best || R("topics").mbs > rows["topics"][best].mbs))
            best = m;
        printf("%-15s %8.1f %8.1f %8.1f %9.1f %9.1f %6zu %5zu/%-5zu %3d/%-2zu  %s\n", m,
               R("topics").mbs, R("big.htm").mbs, R("big.htm").peak, R("comment.htm").peak,
               R("noise.bin").peak, R("noise.bin").refs, R("utf16-bom.htm").refs,
               R("utf16-nobom.htm").refs, g_passed[m], g_cases,
               fits        ? "yes"
               : !complete ? "no: misses references"
               : !bounded  ? "no: memory"
                           : "no: cases");
    }
    printf("choice: %s\n", best ? best : "none fits");
    return 0;
}

// Tricky snippets: the items that must be found, those that must not, and how many references.
struct Case
{
    const char* what;
    std::string doc;
    std::vector<std::string> must, must_not;
    size_t refs;
};

// Push mode: a 64 KB chunk that ends inside a quoted attribute value, or just before a tag.
// Prints how many of the references after it are reported before the end of the input.
void push_split()
{
    const std::string tail_p = "<p><a href=\"x.htm\">x</a></p>\n";
    for (int inside : {0, 1}) {
        std::string doc = "<html><body><p>";
        doc.append(kChunk - doc.size() - (inside ? 12 : 0),
                   'x'); // boundary at <img src="sp|lit.png">
        doc += "<img src=\"split.png\"></p>\n";
        for (int i = 0; i < 5000; i++)
            doc += tail_p;
        Facts f;
        Sax s;
        s.f = &f;
        g_sax = &s;
        xmlSAXHandler h = make_sax();
        htmlParserCtxtPtr ctxt =
            htmlCreatePushParserCtxt(&h, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_NONE);
        s.ctxt = ctxt;
        htmlCtxtUseOptions(ctxt, kOptions);
        for (size_t at = 0; at < doc.size(); at += kChunk)
            htmlParseChunk(ctxt, doc.data() + at, int(std::min(kChunk, doc.size() - at)), 0);
        size_t before = f.refs;
        htmlParseChunk(ctxt, nullptr, 0, 1);
        printf("xml-push, chunk boundary %-22s %5zu of %zu references reported before the end of "
               "input\n",
               inside ? "inside a quoted value:" : "before a tag:", before, f.refs);
        htmlFreeParserCtxt(ctxt);
        g_sax = nullptr;
    }
}

int cases()
{
    const std::string nul = std::string("<p><a href=\"before.htm\">b</a>") + std::string(3, '\0') +
                            "x" + std::string(1, '\0') +
                            "y</p>\n<p><a href=\"after.htm\">after</a></p>";
    const std::vector<Case> table = {
        {"unquoted value",
         "<p><a href=topic1.htm>t</a> <img src=pic.gif alt=x>",
         {"href=topic1.htm", "src=pic.gif"},
         {},
         2},
        {"capitals",
         "<P><A HREF=\"Topic2.htm\" NAME=\"Top\">T</A><IMG SRC=\"Pic.GIF\">",
         {"href=Topic2.htm", "src=Pic.GIF", "#Top"},
         {},
         2},
        {"char refs in value",
         "<a href=\"a.htm?x=1&amp;y=2\">1</a><a href=\"&#x41;.htm\">2</a><a "
         "href=\"caf&eacute;.htm\">3</a>",
         {"href=a.htm?x=1&y=2", "href=A.htm", "href=caf\xC3\xA9.htm"},
         {},
         3},
        {"link in comment",
         "<p><!-- <a href=\"hidden.htm\">h</a> --><a href=\"shown.htm\">s</a>",
         {"href=shown.htm"},
         {"href=hidden.htm"},
         1},
        {"link in script",
         "<script>var s='<a href=\"fake1.htm\">';</script><a href=\"real.htm\">r</a>",
         {"href=real.htm"},
         {"href=fake1.htm"},
         1},
        {"</tag> in script",
         "<script>document.write('</p><a href=\"fake2.htm\">x</a>');</script><p><a "
         "href=\"real.htm\">r</a>",
         {"href=real.htm"},
         {"href=fake2.htm"},
         1},
        {"srcset",
         "<img src=\"a.png\" srcset=\"b.png 2x, c.png 3x\">",
         {"src=a.png"},
         {"src=b.png", "srcset="},
         1},
        {"NUL bytes mid-file", nul, {"href=before.htm", "href=after.htm", "a:after"}, {}, 2},
        {"a text, heading",
         "<h2>First &amp; <i>main</i></h2><h1>Second</h1><a href=\"x.htm\">Hello "
         "<b>World</b>\n!</a>",
         {"h:First & main", "a:Hello World !"},
         {"h:Second"},
         1},
        {"line numbers",
         "<p>\n<a href=\"l2.htm\">x</a>\n\n<img\n src=\"l5.gif\"\n alt=\"y\">",
         {"href=l2.htm@2", "src=l5.gif@4|src=l5.gif@5"},
         {},
         2},
        {"misnested a",
         "<p><a href=\"once.htm\">one</p><p>two</a></p>",
         {"href=once.htm", "a:one"},
         {"a:two"},
         1},
        {"frameset",
         "<html><frameset cols=\"50%,*\"><frame src=\"left.htm\"><frame "
         "src=\"right.htm\"></frameset></html>",
         {"src=left.htm", "src=right.htm"},
         {},
         2},
        {"all elements",
         "<base href=\"http://h/\"><link href=\"s.css\"><script src=\"j.js\"></script><map><area "
         "href=\"m.htm\"></map>"
         "<iframe src=\"i.htm\"></iframe><div id=\"d1\"><span name=\"n1\">s</span></div>",
         {"href=http://h/", "href=s.css", "src=j.js", "href=m.htm", "src=i.htm", "#d1", "#n1"},
         {},
         5},
    };
    // "KEY" matches "KEY@LINE" too; "NAME=" matches any value; "A|B": either will do.
    auto has_one = [](const Facts& f, const std::string& want) {
        for (const std::string& it : f.items)
            if (it == want || it.compare(0, want.size() + 1, want + "@") == 0 ||
                (want.back() == '=' && it.compare(0, want.size(), want) == 0))
                return true;
        return false;
    };
    auto has = [&](const Facts& f, const std::string& want) {
        for (size_t from = 0;;) {
            size_t bar = want.find('|', from);
            if (has_one(f, want.substr(from, bar - from)))
                return true;
            if (bar == std::string::npos)
                return false;
            from = bar + 1;
        }
    };
    printf("%-20s", "case");
    for (const char* m : kModes)
        printf(" %-15s", m);
    printf("\n");
    g_passed.clear();
    g_cases = table.size();
    std::vector<std::string> notes;
    for (const Case& c : table) {
        printf("%-20s", c.what);
        for (const char* m : kModes) {
            Facts f = parse_mem(m, c.doc);
            std::string wrong;
            for (const std::string& w : c.must)
                if (!has(f, w))
                    wrong += " missing " + w + ";";
            for (const std::string& w : c.must_not)
                if (has(f, w))
                    wrong += " found " + w + ";";
            if (f.refs != c.refs)
                wrong += " " + std::to_string(f.refs) + " references;";
            printf(" %-15s", wrong.empty() ? "ok" : "WRONG");
            if (wrong.empty())
                g_passed[m]++;
            else {
                std::string got;
                for (const std::string& it : f.items)
                    got += " " + it;
                notes.push_back(std::string(m) + " / " + c.what + ":" + wrong + " got:" + got);
            }
        }
        printf("\n");
    }
    printf("%-20s", "passed");
    for (const char* m : kModes)
        printf(" %2d of %-9zu", g_passed[m], table.size());
    printf("\n");
    for (const std::string& n : notes)
        printf("  %s\n", n.c_str());
    printf("\n");
    push_split();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    xmlSetGenericErrorFunc(nullptr, quiet);
    std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "run" && argc == 4)
        return run(argv[2], argv[3]);
    if (cmd == "bench" && argc == 3)
        return bench("/proc/self/exe", argv[2]);
    if (cmd == "cases")
        return cases();
    if (cmd == "dump" && argc == 4) { // the items one mode finds in one file, one a line
        std::ifstream in(argv[3], std::ios::binary);
        std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& it : parse_mem(argv[2], doc).items)
            printf("%s\n", it.c_str());
        return 0;
    }
    fprintf(stderr, "usage: compare bench DIR | cases | run MODE PATH | dump MODE FILE\n");
    return 2;
}
