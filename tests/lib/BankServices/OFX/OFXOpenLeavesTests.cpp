// OFX 2 answers that leave their leaves open as the OFX 1 form writes them ("<TRNAMT>-12.34"
// with no end tag): the answer reader reads them again through the OFX 1 conversion, with the
// character set of their XML declaration; what no conversion mends is refused with the error of
// the read that came further, in words.
#include "BankServices/OFX/ORVCOFXResponseNormaliser.h"
#include "BankServices/OFX/ORVCOFXServiceProfile.h"
#include "BankServices/OFX/ORVCOFXServiceResponse.h"
#include "BankServices/OFX/ORVCOFXStatement.h"
#include "BankServices/OFX/ORVCOFXTransaction.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

QByteArray openLeavesAnswer(const char* encoding, const QByteArray& payee)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding
        + "\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n"
          "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20240305</SONRS></SIGNONMSGSRSV1>\n"
          "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>USD\n"
          "<BANKACCTFROM><BANKID>1<ACCTID>42<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20240201<DTEND>20240305\n"
          "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240210<TRNAMT>-12.34<FITID>T1<NAME>"
        + payee + "</STMTTRN>\n</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

ORVCOFXBankTransactionRef onlyTransaction(const ORVCOFXServiceResponseRef& response)
{
    if (!response || response->statementTransactionResponses().size() != 1)
        return nullptr;
    const auto statement = response->statementTransactionResponses().first()->statement();
    if (!statement || statement->transactions().size() != 1)
        return nullptr;
    return std::dynamic_pointer_cast<ORVCOFXBankTransaction>(statement->transactions().first());
}

TEST(OFXOpenLeaves, AnOFX2AnswerWithOpenLeavesReadsInItsDeclaredCharacterSet)
{
    struct Case {
        const char* encoding;
        QByteArray payee;
    };
    for (const Case& testCase :
         {Case{"UTF-8", "Caf\xC3\xA9 M\xC3\xBCller"}, Case{"windows-1252", "Caf\xE9 M\xFCller"}, Case{"ISO-8859-1", "Caf\xE9 M\xFCller"}}) {
        SCOPED_TRACE(testCase.encoding);
        const QByteArray answer = openLeavesAnswer(testCase.encoding, testCase.payee);
        // The XML reading alone refuses it (an end tag that does not match its start tag).
        const auto asXML = ORVCOFXServiceResponse::standardizeOFXResponse(answer);
        ASSERT_TRUE(asXML);
        orv::Error xmlError;
        EXPECT_FALSE(ORVCOFXServiceResponse::standardOFXParser().processXML(*asXML, &xmlError));
        EXPECT_FALSE(xmlError.isNull());
        orv::Error error;
        QByteArray readXML;
        const auto transaction = onlyTransaction(ORVCOFXServiceResponse::standardOFXParser().processOFX(answer, &error, &readXML));
        ASSERT_TRUE(transaction) << error.debugDescription().toStdString();
        EXPECT_EQ(transaction->payee(), QStringLiteral("Caf\u00e9 M\u00fcller"));
        EXPECT_EQ(transaction->transactionAmount(), orv::Decimal::fromString(QStringLiteral("-12.34")));
        EXPECT_EQ(transaction->amountText(), QStringLiteral("-12.34"));
        EXPECT_TRUE(readXML.contains("<TRNAMT>-12.34</TRNAMT>")) << readXML.toStdString();
        // The XML that was read keeps the file's lines, so a later error names the file's line.
        EXPECT_EQ(readXML.count('\n'), answer.count('\n'));
        // The readers that walk the XML themselves (statuses, profiles) get the same form.
        const auto readable = ORVCOFXServiceResponse::readableOFXXML(answer);
        ASSERT_TRUE(readable);
        QXmlStreamReader reader(*readable);
        while (!reader.atEnd())
            reader.readNext();
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    }
}

TEST(OFXOpenLeaves, AWellFormedOFX2AnswerIsReadAsItStands)
{
    QByteArray answer = openLeavesAnswer("UTF-8", "Shop");
    // Every leaf closed: the plain XML reading, which the conversion would only repeat.
    for (const char* leaf : {"CODE", "SEVERITY", "DTSERVER", "TRNUID", "CURDEF", "BANKID", "ACCTID", "ACCTTYPE", "DTSTART", "DTEND",
                             "TRNTYPE", "DTPOSTED", "TRNAMT", "FITID", "NAME"}) {
        QByteArray open = QByteArray("<") + leaf + ">";
        qsizetype at = 0;
        while ((at = answer.indexOf(open, at)) >= 0) {
            const qsizetype valueEnd = answer.indexOf('<', at + open.size());
            answer.insert(valueEnd, QByteArray("</") + leaf + ">");
            at = valueEnd;
        }
    }
    const auto normalised = ORVCOFXServiceResponse::standardizeOFXResponse(answer);
    ASSERT_TRUE(normalised);
    QByteArray readXML;
    ASSERT_TRUE(onlyTransaction(ORVCOFXServiceResponse::standardOFXParser().processOFX(answer, nullptr, &readXML)));
    EXPECT_EQ(readXML, *normalised);
}

TEST(OFXOpenLeaves, WhatNoConversionMendsIsRefusedWithTheErrorOfTheReadThatCameFurther)
{
    // The XML read stops at the first open leaf (line 3); the conversion reads on to the
    // misspelt end tag (line 7), which is the damage the user is told of.
    QByteArray answer = openLeavesAnswer("UTF-8", "Shop");
    answer.replace("</BANKTRANLIST>", "</BANKTRANLIS>");
    orv::Error direct;
    const auto normalised = ORVCOFXServiceResponse::standardizeOFXResponse(answer);
    ASSERT_TRUE(normalised);
    EXPECT_FALSE(ORVCOFXServiceResponse::standardOFXParser().processXML(*normalised, &direct));
    orv::Error error;
    EXPECT_FALSE(ORVCOFXServiceResponse::standardOFXParser().processOFX(answer, &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, ORVCOFXCorruptDocumentError)) << error.debugDescription().toStdString();
    EXPECT_EQ(error.localizedDescription(),
              QStringLiteral("The file is damaged at line 7: it closes BANKTRANLIS, which is not open there, where the end of the "
                             "statement (begun on line 4) was expected."))
        << error.debugDescription().toStdString();
    EXPECT_NE(error.underlyingError(), std::optional(direct)) << "not the XML reader's stop at the first open leaf";
    // Cut short as well: the conversion's read comes to the cut and names it.
    QByteArray cut = openLeavesAnswer("UTF-8", "Shop");
    cut.truncate(cut.indexOf("</BANKTRANLIST>"));
    orv::Error cutError;
    EXPECT_FALSE(ORVCOFXServiceResponse::standardOFXParser().processOFX(cut, &cutError));
    EXPECT_TRUE(cutError.localizedDescription().startsWith(QStringLiteral("The file is cut off at line 7: it ends inside")))
        << cutError.debugDescription().toStdString();
    // An OFX 1 answer is never read twice.
    EXPECT_EQ(ORVCOFXResponseNormaliser::documentVersion("OFXHEADER:100\n<OFX>"), 1);
}

} // namespace
