// A body the XML reader cannot read is refused in words: the line, and what was expected there,
// for each way a body is damaged; the reader's own text never reaches the description.
#include "BankServices/OFX/ORVCOFXReadError.h"
#include "BankServices/OFX/ORVCOFXResponseNormaliser.h"
#include "BankServices/OFX/ORVCOFXServiceResponse.h"
#include "Foundation/XML/ORVFXMLParser.h"
#include "OFXTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Feeds damaged OFX files to the answer reader and compares the whole sentence it reports, line
// numbers included. The two constants join into one small OFX 1 file whose line breaks fix those
// numbers: nine header lines and a blank one come first, so adding or dropping a line shifts the
// numbers expected further down. One test damages a copy of that file row by row, and another cuts
// up shared samples to lose the header or the body. The remaining tests call the wording and
// comparing functions directly, with errors they make themselves.
const char* const kReadErrorHeader = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
                                     "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n";

// Lines 11 to 19 of an OFX 1 file (the header takes ten).
const char* const kReadErrorBody = "<OFX>\n"
                                   "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1\n"
                                   "<STMTRS><CURDEF>USD\n"
                                   "<BANKTRANLIST><DTSTART>20240201<DTEND>20240305\n"
                                   "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240210\n"
                                   "<TRNAMT>-12.34<FITID>T1<NAME>Shop\n"
                                   "</STMTTRN>\n"
                                   "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>\n"
                                   "</OFX>\n";

// In each row the damage is found by the text of a tag, so a tag must occur just once in the body.
// "</STMTTRN>" does, because "</STMTTRNRS>" goes on with other letters before its bracket.
TEST(OFXReadError, EachDamageIsNamedWithItsLineAndWhatWasExpected)
{
    const QByteArray whole = QByteArray(kReadErrorHeader) + kReadErrorBody;
    struct Case {
        const char* damage;
        QByteArray file;
        QString description;
    };
    const QList<Case> cases{
        {"cut inside a transaction", whole.left(whole.indexOf("</STMTTRN>")),
         QStringLiteral("The file is cut off at line 17: it ends inside a transaction (begun on line 15), where the rest of the "
                        "statement was expected.")},
        {"cut after the transaction list", whole.left(whole.indexOf("</STMTRS>")),
         QStringLiteral("The file is cut off at line 18: it ends inside the statement (begun on line 13), where the rest of the "
                        "statement was expected.")},
        {"an end tag of another element", QByteArray(whole).replace("</STMTTRN>", "</STMTRS>"),
         // The transaction, never closed now, reads as an empty element: the list is what is open.
         QStringLiteral("The file is damaged at line 17: it closes STMTRS where the end of the list of transactions (begun on line "
                        "14) was expected.")},
        {"more after the document", whole + "</OFX>\n",
         QStringLiteral("The file is damaged at line 20: more follows the end of the OFX document, where the file was expected to "
                        "end.")},
        // The reader stops where the stray "<" leaves it, at the next line.
        {"a stray character in a value", QByteArray(whole).replace("Shop", "Sh<op"),
         QStringLiteral("The file is damaged at line 17, column 1, inside the list of transactions: the text there cannot be read as "
                        "OFX markup.")},
    };
    for (const Case& entry : cases) {
        orv::Error error;
        EXPECT_FALSE(ORVCOFXServiceResponse::standardOFXParser().processOFX(entry.file, &error)) << entry.damage;
        EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, ORVCOFXCorruptDocumentError)) << entry.damage;
        EXPECT_EQ(error.localizedDescription(), entry.description) << entry.damage << ": " << error.debugDescription().toStdString();
        // The advice text is only required to exist; its wording is free to change without
        // touching this test.
        EXPECT_FALSE(error.localizedRecoverySuggestion().isEmpty()) << entry.damage;
        // The reader's own error stays attached beneath the worded one, for diagnosis. The
        // assertion has to come before the two checks below, which dereference the optional.
        const std::optional<orv::Error> underlying = error.underlyingError();
        ASSERT_TRUE(underlying) << entry.damage;
        EXPECT_EQ(underlying->domain(), NSXMLParserErrorDomain) << entry.damage;
        // An empty reader text would fail here too, because a QString contains the empty string.
        EXPECT_FALSE(error.localizedDescription().contains(underlying->localizedDescription())) << entry.damage;
    }
}

// Files that do not begin as OFX files do, or end after their header, say which of the two it is;
// the bank's own files, read in place, damaged as downloads are.
TEST(OFXReadError, AMissingHeaderOrBodyIsNamed)
{
    const QByteArray checking = ofxtest::readSample(QStringLiteral("checking.ofx"));
    const QByteArray suncorp = ofxtest::readSample(QStringLiteral("suncorp.ofx"));
    // An empty sample would turn the rows cut from it into empty files, and they would then fail
    // with a sentence about something else.
    ASSERT_FALSE(checking.isEmpty());
    ASSERT_FALSE(suncorp.isEmpty());
    // Shared by two rows: an OFX 1 header and an XML header that lead nowhere have to give the
    // same sentence.
    const QString noBody = QStringLiteral("The file has an OFX header but no OFX body: it ends after its header, where the <OFX> "
                                          "element with the statement was expected.");
    struct Case {
        const char* damage;
        QByteArray file;
        QString description;
    };
    // Line breaks alone count as an empty file. The last sentence chosen depends on whether an
    // <OFX> element is present: with one, only the header is missed; without one, a web page is
    // told apart from other text.
    const QList<Case> cases{
        {"an empty file", QByteArray("\r\n\r\n"), QStringLiteral("The file is empty: it holds no OFX header and no statement.")},
        {"a body without its header", checking.mid(checking.indexOf("<OFX>")),
         QStringLiteral("The file has no OFX header: it begins with other text where an OFX file begins with \u201COFXHEADER:100\u201D "
                        "or an \u201C<?OFX \u2026?>\u201D line before its <OFX> element.")},
        {"a web page", QByteArray("<html><body>Maintenance</body></html>"),
         QStringLiteral("The file has no OFX header and no <OFX> element: it is a web page, not an OFX file.")},
        {"other text", QByteArray("Date,Amount\n2024-01-01,5\n"),
         QStringLiteral("The file has no OFX header and no <OFX> element: it is not an OFX file.")},
        {"a header without a body", checking.left(checking.indexOf("<OFX>")), noBody},
        {"an XML header without a body", suncorp.left(suncorp.indexOf("<OFX>")), noBody},
    };
    for (const Case& entry : cases) {
        orv::Error error;
        EXPECT_FALSE(ORVCOFXServiceResponse::standardOFXParser().processOFX(entry.file, &error)) << entry.damage;
        EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, ORVCOFXCorruptDocumentError)) << entry.damage;
        EXPECT_EQ(error.localizedDescription(), entry.description) << entry.damage << ": " << error.debugDescription().toStdString();
        EXPECT_FALSE(error.localizedRecoverySuggestion().isEmpty()) << entry.damage;
    }
}

TEST(OFXReadError, ErrorsOfOtherKindsAndWellFormedDocumentsKeepTheirOwnWords)
{
    const orv::Error foreign = orv::Error::make(orv::NSCocoaErrorDomain, 261, QStringLiteral("Not in the declared encoding."));
    // The error comes from another domain than the XML reader's, so it must come back unchanged,
    // whatever the document holds.
    EXPECT_EQ(orvcOFXReadErrorInWords("<OFX></OFX>", foreign), foreign);
    // The handlers refused a well-formed document (its root): that refusal already says why.
    const orv::Error refusal = orv::Error::make(NSXMLParserErrorDomain, 1, QStringLiteral("The root is HTML."));
    // This one does carry the reader's domain, so the domain alone cannot decide; the document has
    // no damage to put into words.
    EXPECT_EQ(orvcOFXReadErrorInWords("<HTML></HTML>", refusal), refusal);
}

TEST(OFXReadError, TheLaterPlaceOfTwoErrorsIsTold)
{
    const orv::Error parser = orv::Error::make(NSXMLParserErrorDomain, 111, QStringLiteral("reader"));
    const orv::Error early = orvcOFXReadErrorInWords("<OFX>\n<A>\n</B>\n</OFX>", parser);
    const orv::Error late = orvcOFXReadErrorInWords("<OFX>\n<A>\n</A>\n<B>\n</C>\n</OFX>", parser);
    EXPECT_TRUE(orvcOFXReadErrorIsLater(late, early));
    EXPECT_FALSE(orvcOFXReadErrorIsLater(early, late));
    // The comparison is strict: an error is not later than one at the same place.
    EXPECT_FALSE(orvcOFXReadErrorIsLater(early, early));
    EXPECT_TRUE(orvcOFXReadErrorIsLater(early, parser)) << "an error without a place comes first";
}

} // namespace
