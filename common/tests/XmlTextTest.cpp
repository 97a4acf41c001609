#include "XmlText.h"

#include <gtest/gtest.h>

using namespace skelder;

TEST(XmlText, EscapesMarkupButKeepsReferences)
{
    struct Row
    {
        const char* in;
        const char* text;
        const char* attribute;
    };
    const Row rows[] = {
        {"plain", "plain", "plain"},
        {"a<b>c", "a&lt;b&gt;c", "a&lt;b&gt;c"},
        {"Tom & Jerry", "Tom &amp; Jerry", "Tom &amp; Jerry"},
        {"In &lt;Event&gt; number", "In &lt;Event&gt; number", "In &lt;Event&gt; number"},
        {"&amp; &#38; &#x26; &#X26;", "&amp; &#38; &#x26; &amp;#X26;",
         "&amp; &#38; &#x26; &amp;#X26;"},
        {"& &; &#; &#x; &1a; &a b;", "&amp; &amp;; &amp;#; &amp;#x; &amp;1a; &amp;a b;",
         "&amp; &amp;; &amp;#; &amp;#x; &amp;1a; &amp;a b;"},
        {"say \"hi\" 'x'", "say \"hi\" 'x'", "say &quot;hi&quot; 'x'"},
        {"trailing &", "trailing &amp;", "trailing &amp;"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EscapeXmlText(QString::fromUtf8(row.in)), QString::fromUtf8(row.text)) << row.in;
        EXPECT_EQ(EscapeXmlAttribute(QString::fromUtf8(row.in)), QString::fromUtf8(row.attribute))
            << row.in;
    }
}
