// Feeds arbitrary bytes to the whole-set check's HTML reader twice: once as the reader takes bytes
// in memory, once in pieces whose sizes the input's first bytes give (as libxml2's own HTML
// fuzzer cuts its input). Both must find the same references, anchors, heading and counts.

#include "Orvex/engine/HelpRules.h"
#include "Orvex/tests/FuzzPieces.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orvex::tests::PiecedInput input(data, size);
    const orvex::HtmlDocument whole = orvex::ParseHtml(input.Document());
    const orvex::HtmlDocument pieces = orvex::ParseHtmlPieces(input.Source(), input.Rewind());
    orvex::tests::ExpectSame(whole, pieces);
    return 0;
}
