/*
 * Checks the conversion of OFX-style SGML, whose leaf elements may lack end tags, into XML. Small
 * inputs are compared with exact output strings, while statement files go through readFile,
 * convert and leavesOfXml, which flattens the result into pairs of path and value. A second
 * reading, sgmlDataValues, takes the values straight from the SGML with regular expressions and
 * without the converter, so comparing it with xmlDataValues shows data that was lost, added or
 * reordered. The helpers use non-fatal checks and still return a value after a failure.
 */
#include "Foundation/XML/NSData_ORVFNSString_XML.h"
#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "lib/Foundation/FoundationTestPrinting.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// One childless element: its path from the root, such as OFX/STATUS/CODE, and its text as the
// reader gave it, untrimmed.
struct Leaf {
    QString path;
    QString value;
    // The contains and count calls below need this. Path and value must both match, and a null
    // QString equals an empty one.
    bool operator==(const Leaf&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Leaf& leaf)
{
    return out << leaf.path.toStdString() << "=" << leaf.value.toStdString();
}

// Reads XML; answers its elements without children as slash-separated paths with their text.
// Fails the test when the XML is not well-formed.
QList<Leaf> leavesOfXml(const QByteArray& xml)
{
    QList<Leaf> leaves;
    QStringList path;
    QString text;
    // One flag is enough for all depths: a start tag clears it and an end tag sets it, so at an
    // end tag it tells whether another element was closed since the matching start tag.
    bool hadChild = false;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            path.append(reader.name().toString());
            // Text gathered before a child starts belongs to a parent that is no leaf any more, so
            // it can be dropped.
            text.clear();
            hadChild = false;
            break;
        case QXmlStreamReader::Characters:
            // Appended, not assigned, because the reader may hand over the text of one element in
            // several pieces.
            text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            // For <A><B>1</B></A>, the end of B records A/B with 1 and sets the flag, so the end
            // of A records nothing.
            if (!hadChild)
                leaves.append({path.join(QLatin1Char('/')), text});
            path.removeLast();
            hadChild = true;
            text.clear();
            break;
        default:
            break;
        }
    }
    // A fatal ASSERT needs a function that returns void, so this is an EXPECT, and the leaves read
    // before the error are still returned.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << " at line " << reader.lineNumber();
    return leaves;
}

QString readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // Latin-1 maps each byte to the character with the same number, so decoding cannot fail. Both
    // sides of the value comparisons start from this same string.
    return QString::fromLatin1(file.readAll());
}

QByteArray convert(const QString& sgml)
{
    const std::optional<QByteArray> xml = orvfXMLDataWithSGMLString(sgml);
    EXPECT_TRUE(xml.has_value());
    return xml.value_or(QByteArray());
}

QString resolveReferences(QString text)
{
    // Group 1 tells hexadecimal from decimal and group 2 holds the digits. Only a lowercase x is
    // accepted.
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    QRegularExpressionMatch match;
    // Each round searches from the start again, because the replacement shifts all later
    // positions. A match is at least four characters long and becomes one character, so the text
    // shrinks and the loop ends.
    while ((match = numeric.match(text)).hasMatch()) {
        // For &#233; the base is 10 and the code 233; for &#x21; the base is 16 and the code 33,
        // an exclamation mark.
        const uint code = match.captured(2).toUInt(nullptr, match.captured(1).isEmpty() ? 10 : 16);
        text.replace(match.capturedStart(), match.capturedLength(), QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1));
    }
    text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&apos;"), QLatin1String("'"));
    // The ampersand must come last. Resolved first, &amp;lt; would turn into &lt; and then into a
    // less-than sign, although the text stands for the four characters &lt;.
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// What a reader of the SGML document takes as the leaf values, in order: every start tag
// followed by data other than whitespace. Compared trimmed, as OFX readers take them.
QList<QPair<QString, QString>> sgmlDataValues(QString sgml)
{
    // CDATA sections (in the XML form of the samples) hold data as it is.
    static const QRegularExpression cdata(QStringLiteral("<!\\[CDATA\\[(.*?)\\]\\]>"));
    QRegularExpressionMatch section;
    // The ampersands of a section are escaped while it is unpacked, so that resolveReferences
    // gives them back unchanged: &lt; inside CDATA becomes &amp;lt; here and ends as &lt; again.
    while ((section = cdata.match(sgml)).hasMatch())
        sgml.replace(section.capturedStart(), section.capturedLength(),
                     section.captured(1).replace(QLatin1Char('&'), QLatin1String("&amp;")));
    // The first character after the bracket must be a letter, an underscore or a colon, so end
    // tags, declarations and processing instructions do not match. The data runs up to the next
    // opening bracket: <CODE>0 followed by <SEVERITY>INFO gives CODE with 0 and SEVERITY with
    // INFO.
    static const QRegularExpression tagAndData(QStringLiteral("<([A-Za-z_:][^>\\s/]*)[^>]*>([^<]*)"));
    QList<QPair<QString, QString>> values;
    for (auto it = tagAndData.globalMatch(sgml); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString data = match.captured(2);
        // Line breaks and tabs are deleted, not turned into spaces, to agree with what the
        // converter does inside data.
        data.remove(QRegularExpression(QStringLiteral("[\\r\\n\\t]")));
        // An aggregate's start tag is usually followed by nothing but a line break, and this test
        // keeps it out of the list.
        if (!data.trimmed().isEmpty())
            values.append({match.captured(1), resolveReferences(data).trimmed()});
    }
    return values;
}

QList<QPair<QString, QString>> xmlDataValues(const QList<Leaf>& leaves)
{
    QList<QPair<QString, QString>> values;
    for (const Leaf& leaf : leaves) {
        // Leaves without data are skipped here because sgmlDataValues skips them too. Only the
        // last path component is kept, since that reading knows tag names but not their nesting:
        // OFX/STATUS/CODE becomes CODE.
        if (!leaf.value.trimmed().isEmpty())
            values.append({leaf.path.section(QLatin1Char('/'), -1), leaf.value.trimmed()});
    }
    return values;
}

} // namespace

TEST(SGMLConversion, WorkedExampleClosesLeavesRightAfterTheirData)
{
    const QString sgml = QStringLiteral("<OFX>\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n</OFX>\n");
    // OFX and STATUS have end tags, so only the two leaves are orphans. The set is checked apart
    // from the output, which shows whether a failure lies in finding the orphans or in closing
    // them.
    EXPECT_EQ(orvfXMLStringConvertBuildOrphanedTagSet(sgml), (QSet<QString>{QStringLiteral("CODE"), QStringLiteral("SEVERITY")}));
    EXPECT_EQ(orvfXMLStringConvertedFromSGMLStringError(sgml),
              QStringLiteral("<OFX><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS></OFX>"));
}

TEST(SGMLConversion, EdgeCases)
{
    // Outputs are compared as plain strings because some are not well-formed XML, such as the lone
    // open B or the text without a tag. In the case closed once, B counts as an orphan through its
    // last tag, yet its first occurrence already has an end tag and must not get a second one.
    const struct {
        const char* what;
        QString sgml;
        QString xml;
    } cases[] = {
        {"bare ampersand becomes an entity", QStringLiteral("<A><B>Smith & Sons\n</A>"), QStringLiteral("<A><B>Smith &amp; Sons</B></A>")},
        {"existing entity stays one entity", QStringLiteral("<A><B>Smith &amp; Sons\n</A>"),
         QStringLiteral("<A><B>Smith &amp; Sons</B></A>")},
        {"greater-than and quote become entities", QStringLiteral("<A><B>a > \"b\"</A>"),
         QStringLiteral("<A><B>a &gt; &quot;b&quot;</B></A>")},
        {"numeric reference resolves and is written as its character", QStringLiteral("<A><B>Caf&#233;&#x21;</A>"),
         QStringLiteral("<A><B>Caf\u00e9!</B></A>")},
        {"apostrophe entity stays an apostrophe", QStringLiteral("<A><B>Joe&apos;s</A>"), QStringLiteral("<A><B>Joe's</B></A>")},
        {"unknown entity is kept as text", QStringLiteral("<A><B>x&nbsp;y</A>"), QStringLiteral("<A><B>x&amp;nbsp;y</B></A>")},
        {"leaf without data gets an empty body", QStringLiteral("<A><B><C>1</A>"), QStringLiteral("<A><B></B><C>1</C></A>")},
        {"spaces kept, line breaks and tabs deleted", QStringLiteral("<A><B> two  words \t\r\n</A>"),
         QStringLiteral("<A><B> two  words </B></A>")},
        {"last unclosed leaf at the very end stays open", QStringLiteral("<A></A><B>"), QStringLiteral("<A></A><B>")},
        {"empty-element tag copied and never closed", QStringLiteral("<A><BR/><C />x</A>"), QStringLiteral("<A><BR/><C />x</A>")},
        {"text without any tag comes back unchanged", QStringLiteral("no tags\there"), QStringLiteral("no tags\there")},
        {"closed at one occurrence, open at the last: closed once", QStringLiteral("<A><B>1</B><B>2</A>"),
         QStringLiteral("<A><B>1</B><B>2</B></A>")},
        {"document end tag matched without regard to case", QStringLiteral("<A><B>1</b><B>2</A>"),
         QStringLiteral("<A><B>1</B><B>2</B></A>")},
        {"comments and declarations change nothing", QStringLiteral("<!-- note --><A><B>1</A>"),
         QStringLiteral("<!-- note --><A><B>1</B></A>")},
        {"end tag lands before a trailing line separator", QStringLiteral("<A><B>1\u2028</A>"), QStringLiteral("<A><B>1</B>\u2028</A>")},
    };
    // The description is printed on failure, since the loop would otherwise not tell which case
    // broke.
    for (const auto& c : cases)
        EXPECT_EQ(orvfXMLStringConvertedFromSGMLStringError(c.sgml), c.xml) << c.what;
}

TEST(SGMLConversion, LeafClosedAtItsLastOccurrenceButOpenEarlierMakesInvalidXml)
{
    // B's last tag is an end tag, so B is not an orphan; the earlier open B stays open.
    const QString sgml = QStringLiteral("<A><B>1<C>x</C><B>2</B></A>");
    EXPECT_FALSE(orvfXMLStringConvertBuildOrphanedTagSet(sgml).contains(QStringLiteral("B")));
    QXmlStreamReader reader(orvfXMLStringConvertedFromSGMLStringError(sgml));
    // The loop also ends on an error, because atEnd turns true then. The output has two start tags
    // for B and one end tag, so the end tag of A arrives while the first B is still open.
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_TRUE(reader.hasError());
}

TEST(SGMLConversion, OrphanSetLearnsFromTheLastTagOfEachName)
{
    // X and Y end with an end tag and are no orphans, although the first Y was left open. The
    // instruction, the declaration, the name starting with a digit and the two empty-element tags
    // must not enter the set either.
    const QString sgml = QStringLiteral("<OFX><X>1</X><Y>2<Y>3</Y><Z>4<?pi x?><!DOCTYPE q><1bad>5<w/><v />"
                                        "<_u>6<:t>7</OFX>");
    EXPECT_EQ(orvfXMLStringConvertBuildOrphanedTagSet(sgml),
              (QSet<QString>{QStringLiteral("Z"), QStringLiteral("_u"), QStringLiteral(":t")}));
}

TEST(SGMLConversion, EndOfNameCharacters)
{
    const ORVFCharacterSet endOfName = orvfXMLStringConvertEndTagNameCharacterSet();
    // Unicode white space such as the line separator and the no-break space ends a name too, not
    // only the ASCII kinds.
    for (const char32_t c : {U' ', U'\t', U'\n', U'\r', U'>', U'\u2028', U'\u00a0'})
        EXPECT_TRUE(endOfName.characterIsMember(c)) << uint(c);
    // The slash is not a member, so a scan that stops at this set reads the slash of <BR/> as part
    // of the name. The cast prints the code point as a number, as C++20 deletes the stream
    // operator for char32_t.
    for (const char32_t c : {U'A', U'/', U'<', U'.'})
        EXPECT_FALSE(endOfName.characterIsMember(c)) << uint(c);
}

TEST(SGMLConversion, DataOperationsDropTheHeaderAndEncodeUtf8)
{
    // A null string gives no data at all, unlike text without any tag, which comes back whole as
    // UTF-8.
    EXPECT_FALSE(orvfXMLDataWithSGMLString(QString()).has_value());
    EXPECT_EQ(orvfXMLDataWithSGMLString(QStringLiteral("OFXHEADER:100\nDATA:OFXSGML\n\n<A><B>\u00e9</A>")),
              QByteArray("<A><B>\xc3\xa9</B></A>"));
    EXPECT_EQ(orvfXMLDataWithSGMLString(QStringLiteral("header only")), QByteArray("header only"));

    // Byte E9 is é in code page 1252 and becomes the two bytes C3 A9 in UTF-8.
    EXPECT_EQ(orvfXMLDataConvertedFromSGMLEncoding(QByteArray("H:1\r\n<A><B>caf\xe9</A>"), ORVFWindowsCP1252StringEncoding),
              QByteArray("<A><B>caf\xc3\xa9</B></A>"));
    // In UTF-8 the byte E9 opens a three-byte sequence, but a less-than sign follows, so decoding
    // fails and there is no result.
    EXPECT_FALSE(orvfXMLDataConvertedFromSGMLEncoding(QByteArray("<A>caf\xe9</A>"), ORVFUTF8StringEncoding).has_value());
    // Empty input is no failure: the result holds a value, an empty array.
    EXPECT_EQ(orvfXMLDataConvertedFromSGMLEncoding(QByteArray(), ORVFUTF8StringEncoding), QByteArray(""));
}

TEST(SGMLConversion, BankStatementFixture)
{
    const QList<Leaf> leaves = leavesOfXml(convert(readFile(orvtest::fixturePath(QStringLiteral("ofx-sgml/bank-statement.ofx")))));
    const QString statement = QStringLiteral("OFX/BANKMSGSRSV1/STMTTRNRS/STMTRS/");
    const QString transaction = statement + QStringLiteral("BANKTRANLIST/STMTTRN/");
    // The full paths check where each leaf was closed, since one closed too late would show up as
    // a parent in the path of its successors. The null value for MEMO asks for a transaction whose
    // MEMO has an empty body.
    const Leaf expected[] = {
        {QStringLiteral("OFX/SIGNONMSGSRSV1/SONRS/STATUS/CODE"), QStringLiteral("0")},
        {QStringLiteral("OFX/SIGNONMSGSRSV1/SONRS/DTSERVER"), QStringLiteral("20260301120000.000[-5:EST]")},
        {statement + QStringLiteral("BANKACCTFROM/ACCTID"), QStringLiteral("000123456789")},
        {transaction + QStringLiteral("TRNAMT"), QStringLiteral("-42.17")},
        {transaction + QStringLiteral("NAME"), QStringLiteral("Smith & Sons Hardware")},
        {transaction + QStringLiteral("MEMO"), QStringLiteral("Paint > primer, 2 \"gallons\"")},
        {transaction + QStringLiteral("NAME"), QStringLiteral("PAYROLL ACME & CO")},
        {transaction + QStringLiteral("MEMO"), QString()},
        {statement + QStringLiteral("LEDGERBAL/BALAMT"), QStringLiteral("3120.55")},
    };
    for (const Leaf& leaf : expected)
        EXPECT_TRUE(leaves.contains(leaf)) << leaf;
    // A count is needed here, because contains would not notice a transaction that was written
    // twice.
    EXPECT_EQ(leaves.count(Leaf{transaction + QStringLiteral("TRNTYPE"), QStringLiteral("DEBIT")}), 1);
}

TEST(SGMLConversion, CreditCardFixtureKeepsInnerSpacesAndClosesMixedLeavesOnce)
{
    const QString sgml = readFile(orvtest::fixturePath(QStringLiteral("ofx-sgml/credit-card-statement.ofx")));
    const QList<Leaf> leaves = leavesOfXml(convert(sgml));
    const QString list = QStringLiteral("OFX/CREDITCARDMSGSRSV1/CCSTMTTRNRS/CCSTMTRS/BANKTRANLIST/STMTTRN/");
    QStringList fitIds;
    QString streamingName;
    for (const Leaf& leaf : leaves) {
        if (leaf.path == list + QStringLiteral("FITID"))
            fitIds.append(leaf.value.trimmed());
        // The name is kept untrimmed for the checks on its spaces. If no leaf matches, it stays
        // empty and the startsWith check fails.
        if (leaf.path == list + QStringLiteral("NAME") && leaf.value.startsWith(QLatin1String("STREAMING")))
            streamingName = leaf.value;
    }
    // The whole list is compared, so an identifier that is missing, doubled or out of order fails
    // the test.
    EXPECT_EQ(fitIds, (QStringList{QStringLiteral("CC-0001"), QStringLiteral("CC-0002")}));
    // Spaces inside and after the data stay; the line break before the indentation goes.
    EXPECT_TRUE(streamingName.startsWith(QLatin1String("STREAMING  SERVICE  "))) << streamingName.toStdString();
    EXPECT_FALSE(streamingName.contains(QLatin1Char('\n')));
    EXPECT_EQ(xmlDataValues(leaves), sgmlDataValues(sgml));
    EXPECT_TRUE(xmlDataValues(leaves).contains({QStringLiteral("NAME"), QStringLiteral("Refund: Caf\u00e9 Nord")}));
}

TEST(SGMLConversion, InvestmentFixtureWithNestedAggregates)
{
    const QString sgml = readFile(orvtest::fixturePath(QStringLiteral("ofx-sgml/investment-statement.ofx")));
    const QList<Leaf> leaves = leavesOfXml(convert(sgml));
    const QString transactions = QStringLiteral("OFX/INVSTMTMSGSRSV1/INVSTMTTRNRS/INVSTMTRS/INVTRANLIST/");
    // FITID and UNIQUEID sit at different depths below the same INVBUY, so a wrongly closed
    // aggregate changes their paths. The angle brackets in SECNAME survive only if the converter
    // writes them escaped.
    const Leaf expected[] = {
        {transactions + QStringLiteral("BUYSTOCK/INVBUY/INVTRAN/FITID"), QStringLiteral("B-100")},
        {transactions + QStringLiteral("BUYSTOCK/INVBUY/SECID/UNIQUEID"), QStringLiteral("037833100")},
        {transactions + QStringLiteral("BUYSTOCK/INVBUY/TOTAL"), QStringLiteral("-1857.45")},
        {transactions + QStringLiteral("BUYSTOCK/BUYTYPE"), QStringLiteral("BUY")},
        {transactions + QStringLiteral("INCOME/INCOMETYPE"), QStringLiteral("DIV")},
        {QStringLiteral("OFX/INVSTMTMSGSRSV1/INVSTMTTRNRS/INVSTMTRS/INVPOSLIST/POSSTOCK/INVPOS/MKTVAL"), QStringLiteral("1901.00")},
        {QStringLiteral("OFX/SECLISTMSGSRSV1/SECLIST/STOCKINFO/SECINFO/SECNAME"), QStringLiteral("Example Computer Co. <Common>")},
    };
    for (const Leaf& leaf : expected)
        EXPECT_TRUE(leaves.contains(leaf)) << leaf;
    EXPECT_EQ(xmlDataValues(leaves), sgmlDataValues(sgml));
}

TEST(SGMLConversion, RealSamplesConvertToWellFormedXmlWithTheSameValues)
{
    const QDir samples(orvtest::sharedTestDataDir() + QStringLiteral("/ofx"));
    const QStringList files = samples.entryList({QStringLiteral("*.ofx")}, QDir::Files, QDir::Name);
    // Fatal, because the loop below would pass without checking anything if the directory held no
    // samples.
    ASSERT_FALSE(files.isEmpty()) << samples.absolutePath().toStdString();
    for (const QString& name : files) {
        // Names the sample in failures raised inside readFile, convert and leavesOfXml, which do
        // not know it.
        SCOPED_TRACE(name.toStdString());
        const QString sgml = readFile(samples.filePath(name));
        // The XML form's own prologue lines are declarations, not data; they stay as they are.
        const QList<Leaf> leaves = leavesOfXml(convert(sgml));
        // Two empty lists would compare as equal below, so a conversion that yields no elements
        // has to be caught here.
        EXPECT_FALSE(leaves.isEmpty());
        EXPECT_EQ(xmlDataValues(leaves), sgmlDataValues(sgml));
    }
}
