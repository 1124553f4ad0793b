/*
 * Drives the XML writer through sequences of start, attribute, text and end calls and compares the
 * exact bytes that land in a buffer shared by test and writer, so output can be looked at between
 * two calls. The order of calls matters throughout: a start tag stays open for attributes until
 * text, a child or an end closes it. The escaping and unescaping functions are checked on their
 * own with small tables of input and result. The last test joins both halves by letting
 * QXmlStreamReader parse what the writer produced.
 */
#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "Foundation/XML/ORVFXMLWriter.h"
#include "lib/Foundation/FoundationTestPrinting.h"
#include "support/CallError.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

namespace {

struct Written {
    // Members are initialised in declaration order, and the writer's initialiser reads data, so
    // data has to stay declared first. Both then hold the same byte array, which is how a test
    // sees the output through w.data.
    std::shared_ptr<QByteArray> data = std::make_shared<QByteArray>();
    ORVFXMLWriter writer{data};
};

// Reads the attribute "v" and the text of the single element of a document.
std::pair<QString, QString> readBack(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    QString attribute;
    QString text;
    // A reader may report one run of text as several Characters tokens, so text is appended to.
    // The attribute is simply overwritten at each start element, which is why this helper suits
    // documents with a single element.
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            attribute = reader.attributes().value(QStringLiteral("v")).toString();
        else if (token == QXmlStreamReader::Characters)
            text += reader.text();
    }
    // atEnd() also turns true when parsing fails, so the loop ends quietly on malformed XML.
    // Without this check, a broken document would show up only as a puzzling difference in the
    // returned strings.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << " in " << xml.toStdString();
    return {attribute, text};
}

QString fromCodePoints(std::initializer_list<char32_t> codePoints)
{
    QString text;
    for (const char32_t c : codePoints) {
        // The surrogate range is appended as one raw code unit, while the other branch may add
        // two: 0x1F4B0 becomes the pair D83D DCB0.
        if (c >= 0xD800 && c <= 0xDFFF)
            text.append(QChar(char16_t(c))); // an unpaired surrogate, as broken input may hold
        else
            text.append(QString::fromUcs4(&c, 1));
    }
    return text;
}

} // namespace

TEST(ORVFXMLWriter, EmptyElementsCloseWithASlashUnlessForced)
{
    Written w;
    ASSERT_TRUE(w.writer.writeStartElementName(QStringLiteral("a")));
    ASSERT_TRUE(w.writer.writeStartElementName(QStringLiteral("b")));
    // b and c are equally empty, and only the flag decides between <b/> and <c></c>. The last
    // unforced end still writes </a>, because a has children and its start tag was closed long
    // before.
    ASSERT_TRUE(w.writer.writeEndElementForced(false));
    ASSERT_TRUE(w.writer.writeStartElementName(QStringLiteral("c")));
    ASSERT_TRUE(w.writer.writeEndElementForced(true));
    ASSERT_TRUE(w.writer.writeEndElementForced(false));
    EXPECT_EQ(*w.data, QByteArray("<a><b/><c></c></a>"));
    // No open element: nothing written, still a success.
    EXPECT_TRUE(w.writer.writeEndElementForced(true));
    EXPECT_EQ(*w.data, QByteArray("<a><b/><c></c></a>"));
}

TEST(ORVFXMLWriter, AttributesOnlyWhileTheStartTagIsOpen)
{
    Written w;
    // With no element started there is no tag to hold an attribute, so the call is refused. The
    // comparison at the end also proves that this refusal left no bytes in the buffer.
    EXPECT_FALSE(w.writer.writeAttribue(QStringLiteral("k"), QStringLiteral("v")));
    ASSERT_TRUE(w.writer.writeStartElementName(QStringLiteral("a")));
    ASSERT_TRUE(w.writer.writeAttribue(QStringLiteral("k"), QStringLiteral("1 < 2 & \"3\"")));
    // Text closes the start tag with ">", so the attribute that follows comes too late and is
    // refused. The element itself stays usable and can still be ended.
    ASSERT_TRUE(w.writer.writeCharacters(QStringLiteral("t")));
    EXPECT_FALSE(w.writer.writeAttribue(QStringLiteral("late"), QStringLiteral("x")));
    ASSERT_TRUE(w.writer.writeEndElementForced(false));
    EXPECT_EQ(*w.data, QByteArray("<a k=\"1 &lt; 2 &amp; &quot;3&quot;\">t</a>"));
}

TEST(ORVFXMLWriter, PrettyPrintingIndentsElementsButNeverText)
{
    // Each level indents by two spaces, and an end tag goes on its own line only after child
    // elements. </c> directly follows its text, since a line break there would become part of the
    // content.
    Written w;
    w.writer.setPrettyPrinted(true);
    EXPECT_TRUE(w.writer.writeStartElementName(QStringLiteral("a"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(w.writer.writeStartElementName(QStringLiteral("b"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(w.writer.writeAttribue(QStringLiteral("k"), QStringLiteral("1"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(w.writer.writeEndElementForced(false, orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(w.writer.writeStartElementName(QStringLiteral("c"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(w.writer.writeCharacters(QStringLiteral("t"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(w.writer.writeEndElementForced(false, orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(w.writer.writeEndElementForced(false, orvtest::callError())) << orvtest::callErrorText();
    EXPECT_EQ(*w.data, QByteArray("<a>\n  <b k=\"1\"/>\n  <c>t</c>\n</a>"));
}

TEST(ORVFXMLWriter, TextBeforeAChildSuppressesIndentationUntilEnoughElementsEnded)
{
    Written w;
    w.writer.setPrettyPrinted(true);
    EXPECT_TRUE(w.writer.writeStartElementName(QStringLiteral("a"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(w.writer.writeCharacters(QStringLiteral("x"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(w.writer.writeCharacters(QStringLiteral("y"), orvtest::callError())) << orvtest::callErrorText();
    // The counter goes up with each writeCharacters call, not with each element that holds text: x
    // and y both belong to a, yet give 2. While it is above zero, no line breaks or indentation
    // are added.
    EXPECT_EQ(w.writer.openCDataElementsCount(), 2u);
    EXPECT_TRUE(w.writer.writeStartElementName(QStringLiteral("b"), orvtest::callError())) << orvtest::callErrorText();
    // Each ended element takes one off the counter, whichever element the text was in. Ending b
    // gives 1, so c is still written inline; ending c gives 0, so d gets a new line and two
    // spaces, and </a> a line of its own.
    EXPECT_TRUE(w.writer.writeEndElementForced(false, orvtest::callError())) << orvtest::callErrorText();
    EXPECT_EQ(w.writer.openCDataElementsCount(), 1u);
    EXPECT_TRUE(w.writer.writeStartElementName(QStringLiteral("c"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(w.writer.writeEndElementForced(false, orvtest::callError())) << orvtest::callErrorText();
    EXPECT_EQ(w.writer.openCDataElementsCount(), 0u);
    EXPECT_TRUE(w.writer.writeStartElementName(QStringLiteral("d"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(w.writer.writeEndElementForced(false, orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(w.writer.writeEndElementForced(false, orvtest::callError())) << orvtest::callErrorText();
    EXPECT_EQ(*w.data, QByteArray("<a>xy<b/><c/>\n  <d/>\n</a>"));
}

TEST(ORVFXMLWriter, AppendsToTheCallersBufferAndReportsEncodingFailures)
{
    // The buffer already holds a declaration before the writer is made. The writer must append to
    // it and neither clear nor replace it, as the final comparison starts with these bytes.
    auto data = std::make_shared<QByteArray>("<?xml version=\"1.0\"?>");
    ORVFXMLWriter writer(data);
    EXPECT_EQ(writer.encoding(), ORVFUTF8StringEncoding);
    ASSERT_TRUE(writer.writeStartElementName(QStringLiteral("r")));
    // A null string is a success that writes nothing. appendBytes then adds its two bytes as they
    // are, and since the start tag of r is still open they land inside it.
    EXPECT_TRUE(writer.appendString(QString(), false));
    EXPECT_TRUE(writer.appendBytes(" x", 2));
    writer.setEncoding(ORVFASCIIStringEncoding);
    EXPECT_FALSE(writer.appendString(QStringLiteral("\u00e9"), false));
    EXPECT_TRUE(writer.appendString(QStringLiteral("\u00e9"), true));
    EXPECT_EQ(*data, QByteArray("<?xml version=\"1.0\"?><r x?"));
}

TEST(ORVFXMLWriter, WritesInEachEncodingAndRefusesWhatItCannotHold)
{
    // An empty optional in the last member means that the write must fail. The first three rows
    // use one text to show the encodings apart: the euro sign takes three bytes in UTF-8, but a
    // single byte, with different values, in Mac Roman and CP1252.
    const struct {
        ORVFStringEncoding encoding;
        QString text;
        std::optional<QByteArray> written;
    } cases[] = {
        {ORVFUTF8StringEncoding, QStringLiteral("\u00e9 & \u20ac"), QByteArray("<t v=\"\xc3\xa9 &amp; \xe2\x82\xac\">")},
        {ORVFMacOSRomanStringEncoding, QStringLiteral("\u00e9 & \u20ac"), QByteArray("<t v=\"\x8e &amp; \xdb\">")},
        {ORVFWindowsCP1252StringEncoding, QStringLiteral("\u00e9 & \u20ac"), QByteArray("<t v=\"\xe9 &amp; \x80\">")},
        {ORVFASCIIStringEncoding, QStringLiteral("a < b"), QByteArray("<t v=\"a &lt; b\">")},
        // No character references: a character the encoding cannot hold fails the write.
        {ORVFASCIIStringEncoding, QStringLiteral("\u00e9"), std::nullopt},
        {ORVFWindowsCP1252StringEncoding, QStringLiteral("\u0142"), std::nullopt},
        {ORVFMacOSRomanStringEncoding, QStringLiteral("\U0001F600"), std::nullopt},
    };
    for (const auto& c : cases) {
        auto data = std::make_shared<QByteArray>();
        ORVFXMLWriter writer(data);
        writer.setEncoding(c.encoding);
        ASSERT_TRUE(writer.writeStartElementName(QStringLiteral("t")));
        const bool attributeWritten = writer.writeAttribue(QStringLiteral("v"), c.text);
        EXPECT_EQ(attributeWritten, c.written.has_value()) << c.text.toStdString() << " in " << c.encoding;
        if (c.written) {
            // The expected bytes end in ">", which is not written until the start tag is closed.
            // The refused rows skip this step, so their buffer must still be the bare "<t",
            // without even the space or name of the attribute.
            EXPECT_TRUE(writer.closeStartElementIfNeeded());
            EXPECT_EQ(*data, *c.written) << c.text.toStdString() << " in " << c.encoding;
        } else {
            EXPECT_EQ(*data, QByteArray("<t")) << "nothing of a refused text is written";
        }
    }
}

TEST(XMLEntities, EscapingExamples)
{
    // Escaping does not recognise text that is already escaped: "&amp;" becomes "&amp;amp;", so
    // applying it twice changes the result. Apostrophes stay as they are, tabs and line breaks
    // become numeric references, and the soft hyphen and zero-width space are dropped.
    const struct {
        QString text;
        QString escaped;
    } cases[] = {
        {QStringLiteral("a<b & \"c\""), QStringLiteral("a&lt;b &amp; &quot;c&quot;")},
        {QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
        {QStringLiteral("it's > 1"), QStringLiteral("it's &gt; 1")},
        {QStringLiteral("tab\there\nline\r"), QStringLiteral("tab&#9;here&#10;line&#13;")},
        {QStringLiteral("soft\u00adhyphen zero\u200bwidth"), QStringLiteral("softhyphen zerowidth")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvfStringByEscapingStandardXMLEntities(c.text), c.escaped);
}

TEST(XMLEntities, UnescapingRecognisesOnlyTheTable)
{
    EXPECT_EQ(orvfStringByUnescapingStandardXMLEntities(QStringLiteral("&lt;a&gt; &amp; &quot;q&quot;")), QStringLiteral("<a> & \"q\""));
    // Replacement is a single pass. "&amp;lt;" gives "&lt;" and stops there; a second look at the
    // result would turn it into "<" and corrupt text that was about markup.
    EXPECT_EQ(orvfStringByUnescapingStandardXMLEntities(QStringLiteral("&amp;lt;")), QStringLiteral("&lt;"));
    EXPECT_EQ(orvfStringByUnescapingStandardXMLEntities(QStringLiteral("&apos; &#38; &#x26;")), QStringLiteral("&apos; &#38; &#x26;"));
}

TEST(XMLEntities, ExtraTablesReplaceOrAddEntities)
{
    // Each pair maps a character to its entity. The apostrophe is an addition, the tab overrides
    // the built-in "&#9;", and the newline, absent here, keeps its built-in "&#10;". Unescaping
    // takes the same table and applies it backwards.
    const ORVFXMLEntityTable extra{{QStringLiteral("'"), QStringLiteral("&apos;")}, {QStringLiteral("\t"), QStringLiteral("&#x9;")}};
    const QString text = QStringLiteral("it's\ta & b\n");
    const QString escaped = orvfStringByEscapingEntities(text, extra);
    EXPECT_EQ(escaped, QStringLiteral("it&apos;s&#x9;a &amp; b&#10;"));
    EXPECT_EQ(orvfStringByUnescapingEntities(QStringLiteral("it&apos;s &amp;apos;"), extra), QStringLiteral("it's &apos;"));
}

// What the writer writes, a reader reads back: as it was, or without the characters escaping
// deletes, for every kind of character.
TEST(XMLEntities, WriterOutputReadsBackForEveryCharacterCategory)
{
    // Tabs and line breaks survive only because they are written as numeric references. An XML
    // parser turns a literal CR LF into LF, and literal line breaks and tabs in an attribute into
    // spaces, so "c\r\nd" would otherwise come back changed.
    const struct {
        const char* category;
        QString text;
        QString readBack;
    } cases[] = {
        {"letters Lu Ll Lo", QStringLiteral("Abc \u00c9t\u00e9 \u4e2d\u6587"), QStringLiteral("Abc \u00c9t\u00e9 \u4e2d\u6587")},
        {"combining marks Mn", QStringLiteral("e\u0301"), QStringLiteral("e\u0301")},
        {"digits and symbols Nd Sm Sc", QStringLiteral("\u0663 \u00b1 \u20ac 12.50"), QStringLiteral("\u0663 \u00b1 \u20ac 12.50")},
        {"astral symbol So", fromCodePoints({0x1F4B0, U'!'}), fromCodePoints({0x1F4B0, U'!'})},
        {"XML specials", QStringLiteral("<a href=\"x\">&amp;'</a>"), QStringLiteral("<a href=\"x\">&amp;'</a>")},
        {"spaces Zs, line separator Zl", QStringLiteral(" \u00a0x\u2028y "), QStringLiteral(" \u00a0x\u2028y ")},
        {"tab and line breaks", QStringLiteral("a\tb\nc\r\nd\re"), QStringLiteral("a\tb\nc\r\nd\re")},
        {"private use Co", QStringLiteral("\ue000"), QStringLiteral("\ue000")},
        {"other controls Cc", QStringLiteral("a\u0001b\u007fc\u0085d"), QStringLiteral("abcd")},
        {"format Cf", QStringLiteral("a\u00adb\u200bc\u200ed\ufeff"), QStringLiteral("abcd")},
        {"unassigned Cn", QStringLiteral("a\u0378b"), QStringLiteral("ab")},
        {"non-characters", fromCodePoints({U'a', 0xFDD0, U'b', 0xFFFE, 0x1FFFF, U'c'}), QStringLiteral("abc")},
        {"unpaired surrogates Cs", fromCodePoints({U'a', 0xD800, U'b', 0xDC00}), QStringLiteral("ab")},
    };
    for (const auto& c : cases) {
        Written w;
        ASSERT_TRUE(w.writer.writeStartElementName(QStringLiteral("e")));
        // The same text goes into the attribute and the element content, because a parser
        // normalises the two differently. The attribute has to come first, while the start tag is
        // open.
        ASSERT_TRUE(w.writer.writeAttribue(QStringLiteral("v"), c.text)) << c.category;
        ASSERT_TRUE(w.writer.writeCharacters(c.text)) << c.category;
        ASSERT_TRUE(w.writer.writeEndElementForced(false));
        const auto [attribute, text] = readBack(*w.data);
        EXPECT_EQ(attribute, c.readBack) << c.category;
        EXPECT_EQ(text, c.readBack) << c.category;
    }
}
