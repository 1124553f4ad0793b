// The reader over small hand-made answers: the quirks and damage real files show.

#include "BankServices/OFX/ORVCOFXResponseNormaliser.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "Foundation/XML/ORVFXMLParser.h"
#include "OFXTestSupport.h"
#include "platform/UserDefaults.h"

namespace {

using ofxtest::dec;
using ofxtest::utc;

// Builds small bank-file documents as text, passes them to the OFX reader and checks either the
// values read or the error returned. The three helpers chain together: one writes a 1.x header,
// the next wraps transaction elements in a full statement using that header, and the last pulls
// the bank transactions back out of the parsed response. Tests that need another message set write
// the body by hand, and a few alter or cut a sample file instead. The tests keep no shared fixture
// state; the one that touches the process-wide user defaults removes its key again before it ends.
QByteArray ofxFixtureHeader(const char* charsetLines = "ENCODING:USASCII\nCHARSET:1252\n")
{
    // The charset lines land in the middle of the header, so a caller can vary them alone. They
    // must end in a newline, because COMPRESSION follows directly. The blank line at the end
    // separates the header from the body.
    return QByteArray("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\n") + charsetLines
        + "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n";
}

// A 1.x bank statement answer around the given STMTTRN elements.
QByteArray ofxFixtureStatement(const QByteArray& transactions, const char* charsetLines = "ENCODING:USASCII\nCHARSET:1252\n")
{
    // The caller's elements go inside BANKTRANLIST of the only statement, so they must be complete
    // STMTTRN elements. An empty value still gives a well-formed statement, which lets a test put
    // the whole cause of a failure in the header.
    return ofxFixtureHeader(charsetLines)
        + "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20240102</SONRS></SIGNONMSGSRSV1>\n"
          "<BANKMSGSRSV1><STMTTRNRS><TRNUID>7<STATUS><CODE>0<SEVERITY>INFO</STATUS>\n"
          "<STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>1<ACCTID>42<ACCTTYPE>SAVINGS</BANKACCTFROM>\n"
          "<BANKTRANLIST><DTSTART>20240101<DTEND>20240102\n"
        + transactions + "</BANKTRANLIST><LEDGERBAL><BALAMT>10<DTASOF>20240102</LEDGERBAL></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

// Reads the first statement only. A transaction of another kind stays in the list as a null
// pointer, so the size still equals the statement's count.
QList<ORVCOFXBankTransactionRef> ofxFixtureTransactions(const ORVCOFXServiceResponseRef& response)
{
    QList<ORVCOFXBankTransactionRef> transactions;
    // The order matters: each test guards the next dereference. A failed parse comes back as an
    // empty list, so callers assert the size before they index.
    if (!response || response->statementTransactionResponses().isEmpty() || !response->statementTransactionResponses().first()->statement())
        return transactions;
    for (const ORVCOFXTransactionRef& transaction : response->statementTransactionResponses().first()->statement()->transactions())
        transactions.append(std::dynamic_pointer_cast<ORVCOFXBankTransaction>(transaction));
    return transactions;
}

// Both forms of NAME and MEMO occur in one document, so a reader that decided once per element
// name whether it has a closing tag would misread one of the two transactions.
TEST(OFXFixtureTest, LeafOpenInOnePlaceAndClosedInAnotherReads)
{
    const auto transactions = ofxFixtureTransactions(ofxtest::parse(
        ofxFixtureStatement("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240101<TRNAMT>-1<FITID>a<NAME>Closed</NAME><MEMO>one</MEMO></STMTTRN>\n"
                            "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240102<TRNAMT>-2<FITID>b<NAME>Open<MEMO>two</STMTTRN>\n")));
    ASSERT_EQ(transactions.size(), 2);
    EXPECT_EQ(transactions[0]->payee(), QStringLiteral("Closed"));
    EXPECT_EQ(transactions[0]->detail(), QStringLiteral("one"));
    EXPECT_EQ(transactions[1]->payee(), QStringLiteral("Open"));
    EXPECT_EQ(transactions[1]->detail(), QStringLiteral("two"));
    // FITID comes before the unclosed NAME. Its value must stop at the next tag and not take in
    // what follows.
    EXPECT_EQ(transactions[1]->identifier(), QStringLiteral("b"));
}

TEST(OFXFixtureTest, BareAmpersandsAndCharacterReferencesReadAsWritten)
{
    // The ampersand in AT&T starts no reference and must survive as text, while &#233; is
    // character 233, é, and &amp; and &lt; become & and <. The decoded < must stay text and not
    // open a tag.
    const auto transactions = ofxFixtureTransactions(ofxtest::parse(ofxFixtureStatement(
        "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240101<TRNAMT>-1<FITID>a<NAME>AT&T<MEMO>Caf&#233; &amp; bar &lt;3</STMTTRN>\n")));
    ASSERT_EQ(transactions.size(), 1);
    EXPECT_EQ(transactions[0]->payee(), QStringLiteral("AT&T"));
    EXPECT_EQ(transactions[0]->detail(), QStringLiteral(u"Café & bar <3"));
}

TEST(OFXFixtureTest, HeaderCharacterSetDecidesTheDecoding)
{
    // The byte E9 is é in Windows-1252. A hex escape runs on for as long as hex digits follow, so
    // the character after it has to be something else, here the < of the closing tag.
    const QByteArray cafe1252 = "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240101<TRNAMT>-1<FITID>a<NAME>Caf\xE9</STMTTRN>\n";
    auto transactions = ofxFixtureTransactions(ofxtest::parse(ofxFixtureStatement(cafe1252)));
    ASSERT_EQ(transactions.size(), 1);
    EXPECT_EQ(transactions[0]->payee(), QStringLiteral(u"Café"));

    // No character set named: Windows-1252 as well.
    transactions = ofxFixtureTransactions(ofxtest::parse(ofxFixtureStatement(cafe1252, "ENCODING:USASCII\n")));
    ASSERT_EQ(transactions.size(), 1);
    EXPECT_EQ(transactions[0]->payee(), QStringLiteral(u"Café"));

    // The same é is two bytes in UTF-8, C3 A9. Read as Windows-1252 they would give two
    // characters, so this passes only if the ENCODING line is obeyed.
    const QByteArray cafeUtf8 = "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240101<TRNAMT>-1<FITID>a<NAME>Caf\xC3\xA9</STMTTRN>\n";
    transactions = ofxFixtureTransactions(ofxtest::parse(ofxFixtureStatement(cafeUtf8, "ENCODING:UTF-8\nCHARSET:NONE\n")));
    ASSERT_EQ(transactions.size(), 1);
    EXPECT_EQ(transactions[0]->payee(), QStringLiteral(u"Café"));
}

TEST(OFXFixtureTest, BytesInvalidInTheDeclaredEncodingFailClearly)
{
    // In UTF-8, E9 opens a three-byte sequence, but a < follows instead of a continuation byte.
    // The reader must report this and not put a replacement character into the payee.
    const QByteArray latinInUtf8 = "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240101<TRNAMT>-1<FITID>a<NAME>Caf\xE9</STMTTRN>\n";
    orv::Error error = ofxtest::parseError(ofxFixtureStatement(latinInUtf8, "ENCODING:UTF-8\nCHARSET:NONE\n"));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, ORVCOFXUnreadableEncodingError)) << error.debugDescription().toStdString();

    // This statement has no transactions and is plain ASCII, so the failure can come only from the
    // character set name. The message has to repeat that name.
    error = ofxtest::parseError(ofxFixtureStatement("", "ENCODING:USASCII\nCHARSET:KOI8-R\n"));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, ORVCOFXUnreadableEncodingError));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("KOI8-R")));

    // The XML form takes its encoding from the XML declaration. E9 lies above 7F, the highest
    // ASCII value, so the declared us-ascii cannot hold it.
    const QByteArray xmlLatin = "<?xml version=\"1.0\" encoding=\"us-ascii\"?><?OFX OFXHEADER=\"200\"?><OFX><X>Caf\xE9</X></OFX>";
    error = ofxtest::parseError(xmlLatin);
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, ORVCOFXUnreadableEncodingError));
}

TEST(OFXFixtureTest, XMLFormDeclaredInLatin1IsDecodedToUTF8)
{
    // In Latin-1, E9 is é and E0 is à, one byte each. Neither is valid UTF-8 where it stands, so
    // the text comes out right only if it is converted by the declared encoding.
    const QByteArray document = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>\n"
                                "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY>"
                                "<MESSAGE>D\xE9j\xE0 vu</MESSAGE></STATUS></SONRS></SIGNONMSGSRSV1></OFX>";
    const ORVCOFXServiceResponseRef response = ofxtest::parse(document);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->signonStatus().message, QStringLiteral(u"Déjà vu"));
}

// Every cut of a real file fails with an error; none reads as a shorter answer.
TEST(OFXFixtureTest, TruncatedFilesNeverReadAsWhole)
{
    const QByteArray whole = ofxtest::readSample(QStringLiteral("checking.ofx"));
    const qsizetype end = whole.lastIndexOf("</OFX>");
    // lastIndexOf gives -1 when the sample has no closing root tag. The loop below would then run
    // zero times and the test would pass without checking anything.
    ASSERT_GT(end, 0);
    // Lengths 1, 8, 15 and so on are tried, all below the start of the closing root tag, so each
    // piece lacks that tag. The cuts fall in the header, inside tags and inside values alike.
    for (qsizetype cut = 1; cut < end; cut += 7) {
        // A fresh error for each cut, so one left by an earlier pass cannot satisfy the check
        // below.
        orv::Error error;
        const ORVCOFXServiceResponseRef response = ORVCOFXServiceResponse::standardOFXParser().processOFX(whole.left(cut), &error);
        EXPECT_FALSE(response) << "cut at " << cut;
        EXPECT_FALSE(error.isNull()) << "cut at " << cut;
    }
}

TEST(OFXFixtureTest, ReaderErrorsNameLineAndColumn)
{
    QByteArray whole = ofxtest::readSample(QStringLiteral("checking.ofx"));
    // Line 71 closes an element that is not open: the position is the file's, header included, and
    // the words say what was expected there; the reader's own text stays underneath, for logs.
    const orv::Error error = ofxtest::parseError(QByteArray(whole).replace("</BANKTRANLIST>", "</BANKTRANLIS>"));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, ORVCOFXCorruptDocumentError)) << error.debugDescription().toStdString();
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("The file is damaged at line 71: it closes BANKTRANLIS, which "
                                                                       "is not open there, where the end of ")))
        << error.debugDescription().toStdString();
    // Asserted, not just expected, because the next lines dereference it.
    ASSERT_TRUE(error.underlyingError());
    EXPECT_EQ(error.underlyingError()->domain(), NSXMLParserErrorDomain);
    EXPECT_TRUE(error.underlyingError()->localizedDescription().contains(QStringLiteral("line 71,")));
    // The XML-form sample gets the same damage, to show that its line numbers also refer to the
    // file as stored.
    const orv::Error xmlForm =
        ofxtest::parseError(ofxtest::readSample(QStringLiteral("suncorp.ofx")).replace("</BANKTRANLIST>", "</BANKTRANLIS>"));
    EXPECT_TRUE(xmlForm.localizedDescription().contains(QStringLiteral("at line 44:"))) << xmlForm.debugDescription().toStdString();

    // Adding 4 keeps just <LED of the tag, so the file ends inside a tag name. The reported column
    // 5 is the place right after those four characters.
    const orv::Error cutTag = ofxtest::parseError(whole.left(whole.indexOf("<LEDGERBAL>") + 4));
    EXPECT_TRUE(cutTag.is(orv::NSCocoaErrorDomain, ORVCOFXCorruptDocumentError));
    EXPECT_TRUE(cutTag.localizedDescription().contains(QStringLiteral("line 72, column 5"))) << cutTag.debugDescription().toStdString();
}

TEST(OFXFixtureTest, DocumentTypeDeclarationIsRefused)
{
    // Entity b holds eight references to a, each ten characters long, so MESSAGE would grow to
    // only 80 characters. That is small enough that the refusal has to come from the declaration
    // itself and not from the amount of text.
    const QByteArray document = "<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>\n"
                                "<!DOCTYPE OFX [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
                                "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY>"
                                "<MESSAGE>&b;</MESSAGE></STATUS></SONRS></SIGNONMSGSRSV1></OFX>";
    const orv::Error error = ofxtest::parseError(document);
    // This error carries the XML parser's own domain at the top level, unlike the damaged files
    // above, where that domain appears on the underlying error.
    EXPECT_TRUE(error.is(NSXMLParserErrorDomain, ORVFXMLParserInternalError)) << error.debugDescription().toStdString();
}

TEST(OFXFixtureTest, AnswersOverTheByteBoundAreRefused)
{
    const QByteArray whole = ofxtest::readSample(QStringLiteral("checking.ofx"));
    orv::Error error;
    // The bound is inclusive: a limit one byte below the size refuses the answer, and a limit
    // equal to the size accepts it. The second call also shows that the error pointer may be null.
    EXPECT_FALSE(ORVCOFXServiceResponse::standardizeOFXResponse(whole, whole.size() - 1, &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, ORVCOFXDocumentTooLargeError));
    EXPECT_TRUE(ORVCOFXServiceResponse::standardizeOFXResponse(whole, whole.size(), nullptr));

    orv::UserDefaults& defaults = orv::UserDefaults::standard();
    // The same limit is now set through the user defaults, the way an ordinary parse picks it up.
    defaults.setInteger(whole.size() - 1, ORVCOFXMaximumResponseSizeDefault);
    const orv::Error bounded = ofxtest::parseError(whole);
    // The defaults are shared by the whole process, so the key is removed straight after the
    // parse. Left in place, it would make later parses of larger samples fail.
    defaults.removeObjectForKey(ORVCOFXMaximumResponseSizeDefault);
    EXPECT_TRUE(bounded.is(orv::NSCocoaErrorDomain, ORVCOFXDocumentTooLargeError));
    EXPECT_EQ(ORVCOFXServiceResponse::maximumResponseSize(), ORVCOFXDefaultMaximumResponseSize);
    // The same bytes read once the setting is gone, so the refusal above was due to the limit and
    // not to the content.
    EXPECT_TRUE(ofxtest::parse(whole));
}

TEST(OFXFixtureTest, DataThatIsNoOFXIsRefused)
{
    // Nothing at all, plain text, a web page in place of an answer, and a header with no body
    // after it. All four count as a corrupt document.
    for (const QByteArray& data : {QByteArray(), QByteArray("hello"), QByteArray("<html><body>Maintenance</body></html>"),
                                   QByteArray("\n\nOFXHEADER:100\nDATA:OFXSGML\n")}) {
        const orv::Error error = ofxtest::parseError(data);
        EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, ORVCOFXCorruptDocumentError)) << data.toStdString();
    }
    // With an XML declaration in front, the input is well-formed XML and gets as far as the XML
    // parser. The wrong root element is therefore reported in that parser's domain, and the
    // message names it.
    const orv::Error wrongRoot = ofxtest::parseError("<?xml version=\"1.0\"?><HTML><BODY>x</BODY></HTML>");
    EXPECT_EQ(wrongRoot.domain(), NSXMLParserErrorDomain);
    EXPECT_TRUE(wrongRoot.localizedDescription().contains(QStringLiteral("HTML")));
}

TEST(OFXFixtureTest, DeepNestingIsRefusedWithoutCrashing)
{
    // 300 is just past the limit of 256 that the message states. 100000 is deep enough that a
    // reader recursing once per level could run out of stack before it reported anything.
    for (const int depth : {300, 100000}) {
        QByteArray body;
        body.reserve(depth * 8);
        for (int i = 0; i < depth; ++i)
            body.append("<AGG>");
        body.append("<LEAF>x");
        // As many closing tags as opening ones, so the depth is the only thing to object to.
        for (int i = 0; i < depth; ++i)
            body.append("</AGG>");
        const orv::Error error = ofxtest::parseError(ofxFixtureHeader() + "<OFX>" + body + "</OFX>");
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("256"))) << error.debugDescription().toStdString();
    }
}

TEST(OFXFixtureTest, UnreadableNumbersAndDatesAreAbsent)
{
    // The first date has month 13 and day 45, and the first amount has 48 digits. The second
    // transaction has a word for a date and an amount in exponent form.
    const auto transactions = ofxFixtureTransactions(ofxtest::parse(ofxFixtureStatement(
        "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20241345<TRNAMT>123456789012345678901234567890123456789012345678<FITID>a</STMTTRN>\n"
        "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>yesterday<TRNAMT>1e5<FITID>b</STMTTRN>\n")));
    // The bad fields do not cost the transaction itself: both are still listed, with date and
    // amount absent instead of zero or a guess.
    ASSERT_EQ(transactions.size(), 2);
    for (const ORVCOFXBankTransactionRef& transaction : transactions) {
        EXPECT_FALSE(transaction->transactionDate());
        EXPECT_FALSE(transaction->transactionAmount());
    }
}

TEST(OFXFixtureTest, BillPayStatusJoinsTheBankAccountItNames)
{
    // The bill-pay entry and the Checking entry name the same bank, number and type (9, 77,
    // CHECKING). The bill-pay entry comes first, so the join cannot rely on the bank account
    // having been read already.
    const QByteArray document = ofxFixtureHeader()
        + "<OFX><SIGNUPMSGSRSV1><ACCTINFOTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><ACCTINFORS>"
          "<ACCTINFO><DESC>Bill pay<BPACCTINFO><BANKACCTFROM><BANKID>9<ACCTID>77<ACCTTYPE>CHECKING"
          "</BANKACCTFROM><SVCSTATUS>PEND</BPACCTINFO></ACCTINFO>"
          "<ACCTINFO><DESC>Checking<BANKACCTINFO><BANKACCTFROM><BANKID>9<ACCTID>77<ACCTTYPE>CHECKING"
          "</BANKACCTFROM><SVCSTATUS>ACTIVE</BANKACCTINFO></ACCTINFO>"
          "<ACCTINFO><DESC>Other<BANKACCTINFO><BANKACCTFROM><BANKID>9<ACCTID>78<ACCTTYPE>SAVINGS"
          "</BANKACCTFROM><SVCSTATUS>ACTIVE</BANKACCTINFO></ACCTINFO>"
          "<ACCTINFO><DESC>Brokerage<INVACCTINFO><INVACCTFROM><BROKERID>b.com<ACCTID>5</INVACCTFROM>"
          "<USPRODUCTTYPE>NORMAL<INVACCTTYPE>INDIVIDUAL<SVCSTATUS>AVAIL</INVACCTINFO></ACCTINFO>"
          "<ACCTINFO><DESC>Mortgage<LOANACCTINFO><LOANACCTFROM><ACCTID>6<LOANACCTTYPE>MORTGAGE</LOANACCTFROM>"
          "<SVCSTATUS>ACTIVE</LOANACCTINFO></ACCTINFO>"
          "</ACCTINFORS></ACCTINFOTRNRS></SIGNUPMSGSRSV1></OFX>";
    const ORVCOFXServiceResponseRef response = ofxtest::parse(document);
    ASSERT_TRUE(response);
    // Five ACCTINFO entries give four accounts, because the bill-pay entry is merged into the
    // checking account. The others keep document order, which the indexes below rely on.
    ASSERT_EQ(response->accounts().size(), 4);
    const auto* checking = dynamic_cast<ORVCOFXBankAccount*>(response->accounts()[0].get());
    const auto* other = dynamic_cast<ORVCOFXBankAccount*>(response->accounts()[1].get());
    ASSERT_TRUE(checking && other);
    EXPECT_EQ(checking->billPayStatus(), ORVCOFXServiceStatusPending);
    EXPECT_EQ(checking->accountTypeString(), QStringLiteral("CHECKING"));
    // Account 78 is at the same bank but has another number, so the pending status must not spread
    // to it.
    EXPECT_EQ(other->billPayStatus(), ORVCOFXServiceStatusNone);
    const auto* brokerage = dynamic_cast<ORVCOFXInvestmentAccount*>(response->accounts()[2].get());
    ASSERT_TRUE(brokerage);
    EXPECT_EQ(brokerage->brokerId(), QStringLiteral("b.com"));
    EXPECT_EQ(brokerage->investmentType(), ORVCOFXInvestmentAccountTypeNormal);
    EXPECT_EQ(brokerage->holdingType(), ORVCOFXInvestmentHoldingTypeIndividual);
    EXPECT_EQ(brokerage->status(), ORVCOFXServiceStatusAvailable);
    EXPECT_EQ(response->accounts()[3]->accountKind(), ORVCOFXAccountKindLoan);
    EXPECT_EQ(response->accounts()[3]->accountNumber(), QStringLiteral("6"));
}

TEST(OFXFixtureTest, InvestmentTransactionsComputeTheirDerivedValues)
{
    // The security list comes after the transactions that refer to it, so a transaction can be
    // matched to its security only once the list has been read. The match uses UNIQUEID together
    // with its type.
    const QByteArray document = ofxFixtureHeader()
        + "<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><TRNUID>3<STATUS><CODE>0<SEVERITY>INFO</STATUS><INVSTMTRS><CURDEF>USD"
          "<INVACCTFROM><BROKERID>b<ACCTID>9</INVACCTFROM><INVTRANLIST><DTSTART>20240101<DTEND>20240131"
          "<BUYMF><INVBUY><INVTRAN><FITID>1<DTTRADE>20240102</INVTRAN><SECID><UNIQUEID>X1<UNIQUEIDTYPE>ISIN</SECID>"
          "<UNITS>10<UNITPRICE>5.00<MARKUP>0.10<MARKDOWN>0.02<COMMISSION>1<TAXES>0.5<LOAD>2<TOTAL>-53.30</INVBUY>"
          "<BUYTYPE>BUYTOCOVER</BUYMF>"
          "<INVEXPENSE><INVTRAN><FITID>2<DTTRADE>20240103</INVTRAN><SECID><UNIQUEID>X1<UNIQUEIDTYPE>ISIN</SECID>"
          "<TOTAL>4.25</INVEXPENSE>"
          "<MARGININTEREST><INVTRAN><FITID>3<DTTRADE>20240104</INVTRAN><TOTAL>-1.5</MARGININTEREST>"
          "<SPLIT><INVTRAN><FITID>4<DTTRADE>20240105</INVTRAN><SECID><UNIQUEID>123456789<UNIQUEIDTYPE>CUSIP</SECID>"
          "<NEWUNITS>2<OLDUNITS>1</SPLIT>"
          "<SELLDEBT><INVSELL><INVTRAN><FITID>5<DTTRADE>20240106</INVTRAN><SECID><UNIQUEID>D1<UNIQUEIDTYPE>CUSIP</SECID>"
          "<UNITS>-1<UNITPRICE>99<TOTAL>99</INVSELL><SELLREASON>maturity</SELLREASON></SELLDEBT>"
          "<CLOSUREOPT><INVTRAN><FITID>6<DTTRADE>20240107</INVTRAN><SECID><UNIQUEID>O1<UNIQUEIDTYPE>CUSIP</SECID>"
          "<OPTACTION>Expire<UNITS>1</CLOSUREOPT>"
          "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>"
          "<SECLISTMSGSRSV1><SECLIST><MFINFO><SECINFO><SECID><UNIQUEID>X1<UNIQUEIDTYPE>ISIN</SECID><SECNAME>Fund"
          "<TICKER>FND</SECINFO></MFINFO><OPTINFO><SECINFO><SECID><UNIQUEID>O1<UNIQUEIDTYPE>CUSIP</SECID><SECNAME>Call"
          "</SECINFO><SHPERCTRCT>100<SECID><UNIQUEID>U1<UNIQUEIDTYPE>CUSIP</SECID></OPTINFO></SECLIST></SECLISTMSGSRSV1></OFX>";
    const ORVCOFXServiceResponseRef response = ofxtest::parse(document);
    ASSERT_TRUE(response);
    const ORVCOFXStatementRef statement = response->statementTransactionResponses().first()->statement();
    ASSERT_TRUE(statement);
    ASSERT_EQ(statement->transactions().size(), 6);
    QList<ORVCOFXInvestmentTransactionRef> t;
    for (const ORVCOFXTransactionRef& transaction : statement->transactions())
        t.append(std::dynamic_pointer_cast<ORVCOFXInvestmentTransaction>(transaction));

    EXPECT_EQ(t[0]->type(), ORVCOFXInvestmentTransactionTypeBuyMutualFund);
    EXPECT_EQ(t[0]->buyType(), 2);
    // Unit price plus markup minus markdown: 5.00 + 0.10 - 0.02 = 5.08.
    EXPECT_EQ(t[0]->adjustedUnitPrice(), dec("5.08"));
    // Commission, taxes and load added up: 1 + 0.5 + 2 = 3.5.
    EXPECT_EQ(t[0]->expenses(), dec("3.5"));
    ASSERT_TRUE(t[0]->security());
    EXPECT_EQ(t[0]->security()->securityName(), QStringLiteral("Fund"));
    EXPECT_EQ(t[0]->security()->securityIdType(), 2);
    EXPECT_EQ(t[0]->security()->securityType(), ORVCOFXSecurityTypeMutualFund);
    // Both transactions name X1 under ISIN, so they resolve to the same listed security.
    EXPECT_EQ(t[1]->security(), t[0]->security());

    EXPECT_EQ(t[1]->transactionAmount(), dec("-4.25")); // an expense written positive is money out
    // This total is already negative and stays so; the sign is not simply flipped. MARGININTEREST
    // carries no SECID, hence no security below.
    EXPECT_EQ(t[2]->transactionAmount(), dec("-1.5"));
    EXPECT_FALSE(t[2]->security());

    EXPECT_EQ(t[3]->splitNewUnits(), dec("2"));
    EXPECT_EQ(t[3]->splitOldUnits(), dec("1"));
    ASSERT_TRUE(t[3]->security()); // named but not listed: its identity only
    EXPECT_EQ(t[3]->security()->securityId(), QStringLiteral("123456789"));
    EXPECT_EQ(t[3]->security()->securityIdType(), 1);
    EXPECT_TRUE(t[3]->security()->securityName().isNull());
    // A split has no fee elements, so its expenses are absent and not zero.
    EXPECT_FALSE(t[3]->expenses());

    // The document spells this reason in lower case, and the option action below in mixed case.
    // Both must still be recognised.
    EXPECT_EQ(t[4]->sellReason(), 3);
    EXPECT_EQ(t[4]->transactionAmount(), dec("99"));
    EXPECT_EQ(t[5]->optionActionType(), 3);
    ASSERT_TRUE(t[5]->security());
    // The option's list entry holds a second SECID, U1, after its SECINFO. The entry must stay
    // filed under O1, or this lookup would not find its name.
    EXPECT_EQ(t[5]->security()->securityName(), QStringLiteral("Call"));
    EXPECT_EQ(t[5]->security()->sharesPerContract(), dec("100"));
}

TEST(OFXFixtureTest, CreditCardStatementsAndTransactionErrors)
{
    // The first answer pairs code 0 with severity ERROR and has no statement; the second pairs
    // code 2003 with WARN and has one. Severity, not the code, decides which of them counts as an
    // error.
    const QByteArray document = ofxFixtureHeader()
        + "<OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>c1<STATUS><CODE>0<SEVERITY>ERROR</STATUS>"
          "</CCSTMTTRNRS><CCSTMTTRNRS><TRNUID>c2<STATUS><CODE>2003<SEVERITY>WARN<MESSAGE>Hmm</STATUS>"
          "<CCSTMTRS><CURDEF>GBP<CCACCTFROM><ACCTID>4000</CCACCTFROM><BANKTRANLIST><DTSTART>20240101"
          "<DTEND>20240201120000[+1:CET]<STMTTRN><TRNTYPE>PAYMENT<DTPOSTED>20240105<TRNAMT>+0012,50"
          "<FITID>p<PAYEE><NAME>Shop<ADDR1>1 Road</PAYEE></STMTTRN></BANKTRANLIST>"
          "<LEDGERBAL><BALAMT>-50.00<DTASOF>20240201</LEDGERBAL></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>";
    const ORVCOFXServiceResponseRef response = ofxtest::parse(document);
    ASSERT_TRUE(response);
    const auto& answers = response->statementTransactionResponses();
    ASSERT_EQ(answers.size(), 2);
    EXPECT_FALSE(answers[0]->statement());
    const orv::Error failed = answers[0]->transactionError();
    EXPECT_TRUE(failed.is(ORVCOFXServiceErrorDomain, ORVCOFXStatusUnspecifiedError));
    EXPECT_TRUE(answers[1]->transactionError().isNull());
    const auto* card = dynamic_cast<ORVCOFXCreditCardStatement*>(answers[1]->statement().get());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->accountNumber(), QStringLiteral("4000"));
    EXPECT_EQ(card->currencyCode(), QStringLiteral("GBP"));
    // Noon at an offset of +1 hour is 11:00 UTC.
    EXPECT_EQ(card->endDate(), utc("2024-02-01T11:00:00.000Z"));
    EXPECT_EQ(card->ledgerBalance(), dec("-50"));
    ASSERT_EQ(card->transactions().size(), 1);
    const auto payment = std::dynamic_pointer_cast<ORVCOFXBankTransaction>(card->transactions().first());
    // The payee name sits inside a PAYEE aggregate here, not in a NAME directly under the
    // transaction.
    EXPECT_EQ(payment->payee(), QStringLiteral("Shop"));
    // The amount is written +0012,50: the plus sign and leading zeros are accepted, and the comma
    // serves as the decimal separator.
    EXPECT_EQ(payment->transactionAmount(), dec("12.5"));
    EXPECT_EQ(payment->type(), ORVCOFXBankTransactionTypePayment);
}

TEST(OFXFixtureTest, PasswordChangeAnswerIsRead)
{
    // The password answer sits beside SONRS in the same message set and has a status of its own.
    // The two statuses must not mix: 15000 belongs to the sign-on, 15503 to the password change.
    const QByteArray document = ofxFixtureHeader()
        + "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>15000<SEVERITY>WARN</STATUS><DTSERVER>20240102"
          "</SONRS><PINCHTRNRS><TRNUID>pw<STATUS><CODE>15503<SEVERITY>ERROR</STATUS><PINCHRS>"
          "<USERID>me</PINCHRS></PINCHTRNRS></SIGNONMSGSRSV1></OFX>";
    const ORVCOFXServiceResponseRef response = ofxtest::parse(document);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->signonStatus().code, std::optional<qint64>(15000));
    EXPECT_TRUE(response->signonStatus().error().isNull()); // WARN is no error
    ASSERT_TRUE(response->passwordChangeResponse());
    EXPECT_EQ(response->passwordChangeResponse()->transactionId(), QStringLiteral("pw"));
    // The server's code is kept as the error's code within the service domain.
    EXPECT_TRUE(response->passwordChangeResponse()->transactionError().is(ORVCOFXServiceErrorDomain, 15503));
    // An ordinary statement download has no password answer, and the accessor then gives null and
    // not an empty object.
    const ORVCOFXServiceResponseRef statement = ofxtest::parse(ofxtest::readSample(QStringLiteral("checking.ofx")));
    ASSERT_TRUE(statement);
    EXPECT_FALSE(statement->passwordChangeResponse());
}

} // namespace

namespace {

TEST(OFXFixtureHeaderTest, HeaderLinesEndingInALoneCarriageReturnStillNameTheCharacterSet)
{
    // Written out by hand because the shared header helper ends its lines with newlines. If a lone
    // carriage return did not end a line, ENCODING would go unnoticed and the text would fall back
    // to Windows-1252. The pairs C3 BC and C3 9F, ü and ß in UTF-8, would then read as two
    // characters each.
    const QByteArray document = "OFXHEADER:100\rDATA:OFXSGML\rVERSION:102\rENCODING:UTF-8\rCHARSET:NONE\r\r"
                                "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO<MESSAGE>Gr\xC3\xBC\xC3\x9F"
                                "</STATUS></SONRS></SIGNONMSGSRSV1></OFX>";
    const ORVCOFXServiceResponseRef response = ofxtest::parse(document);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->signonStatus().message, QStringLiteral(u"Grüß"));
}

} // namespace
