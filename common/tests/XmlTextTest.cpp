#include "common/XmlText.h"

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
        // Only XML's five entities stand; other names are not defined in a report.
        {"&quot;&apos;&gt;", "&quot;&apos;&gt;", "&quot;&apos;&gt;"},
        {"&AMP; &Lt; &nbsp; &copy;", "&amp;AMP; &amp;Lt; &amp;nbsp; &amp;copy;",
         "&amp;AMP; &amp;Lt; &amp;nbsp; &amp;copy;"},
        // References only to characters XML can hold.
        {"&#9;&#x1F600;&#65533;", "&#9;&#x1F600;&#65533;", "&#9;&#x1F600;&#65533;"},
        {"&#1; &#x0; &#xD800; &#xFFFE; &#1114112; &#99999999999999999999;",
         "&amp;#1; &amp;#x0; &amp;#xD800; &amp;#xFFFE; &amp;#1114112; &amp;#99999999999999999999;",
         "&amp;#1; &amp;#x0; &amp;#xD800; &amp;#xFFFE; &amp;#1114112; &amp;#99999999999999999999;"},
        {"]]>", "]]&gt;", "]]&gt;"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EscapeXmlText(QString::fromUtf8(row.in)), QString::fromUtf8(row.text)) << row.in;
        EXPECT_EQ(EscapeXmlAttribute(QString::fromUtf8(row.in)), QString::fromUtf8(row.attribute))
            << row.in;
    }
}

TEST(XmlText, CharactersXmlCannotHoldBecomeTheReplacementCharacter)
{
    const QChar bad(0xFFFD);
    struct Row
    {
        QString in;
        QString out;
    };
    const Row rows[] = {
        {QString("a") + QChar(1) + "b" + QChar(0x1F) + "c", QString("a") + bad + "b" + bad + "c"},
        {QString(QChar(0)), QString(bad)},
        {"tab\tLF\nCR\r", "tab\tLF\nCR\r"},
        {QString(QChar(0xFFFE)) + QChar(0xFFFF), QString(bad) + bad},
        {QString("x") + QChar(0xD800) + "y", QString("x") + bad + "y"}, // lone high
        {QString(QChar(0xDC00)) + QChar(0xD800), QString(bad) + bad},   // reversed pair
        {QString::fromUtf8("\xF0\x9F\x98\x80 \xC3\xA9"),
         QString::fromUtf8("\xF0\x9F\x98\x80 \xC3\xA9")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(XmlCharactersOnly(row.in), row.out);
        EXPECT_EQ(EscapeXmlText(row.in), row.out);
        EXPECT_EQ(EscapeXmlAttribute(row.in), row.out);
    }
    // The check reaches into references too.
    EXPECT_EQ(EscapeXmlText(QString("&") + QChar(1) + ";"), QString("&amp;") + bad + ";");
}
