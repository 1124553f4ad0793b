// Writing bill-payment requests: golden documents of the nine payee, payment and payment-model
// requests in both forms, the synchronisation options and the reuse of a synchronisation
// request for the same account.
#include "BankServices/OFX/ORVCOFXServiceRequestTransformer.h"
#include "OFXTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The directory comes from __FILE__, so the golden files are looked up beside this source file and
// not in a build or install directory. The source tree must therefore still be present where the
// tests run.
QString billPayGoldenPath(const QString& name)
{
    return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/golden/") + name;
}

// A writer with a fixed clock and numbered identifiers, so its output compares byte for byte.
ORVCOFXServiceRequestTransformerRef billPayWriter(const QString& version)
{
    auto writer = ORVCOFXServiceRequestTransformer::serviceRequestTransformerWithCredentials(
        std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("secret")), QStringLiteral("MYBANK"),
        QStringLiteral("1234"));
    writer->setServiceVersion(version);
    writer->setServiceClient(ORVCOFXServiceRequestClient::serviceRequestClientWithName(QStringLiteral("Client"), QStringLiteral("QWIN"),
                                                                                       QStringLiteral("2500")));
    // The clock returns one constant instant, so any time written from it is the same on each run
    // and cannot disturb a byte comparison.
    writer->setClock([] { return ofxtest::utc("2024-03-05T14:07:09.250Z"); });
    // The generator outlives this function, so the counter lives on the heap and the lambda holds
    // a share of it. Capturing a local int by reference would dangle, and a plain int captured by
    // value would give each copy of the generator its own count.
    auto counter = std::make_shared<int>(0);
    // The count is raised before it is formatted, in base ten and padded with zeros to four
    // digits: the first call gives ID0001, the second ID0002. Each writer has its own counter, so
    // documents do not depend on which tests ran earlier.
    writer->setIdentifierGenerator([counter] { return QStringLiteral("ID%1").arg(++*counter, 4, 10, QLatin1Char('0')); });
    return writer;
}

// A failure is recorded with the writer's error text, but the test goes on with an empty byte
// array. The caller's checks for expected content then fail as well, instead of an empty optional
// being read.
QByteArray billPayWrite(const ORVCOFXServiceRequestTransformer& writer)
{
    orv::Error error;
    const auto data = writer.serviceRequestData(&error);
    EXPECT_TRUE(data) << error.debugDescription().toStdString();
    return data.value_or(QByteArray());
}

// Returned by value, so a test can change its copy, as the reuse test does with the account
// number. The leading zeros matter: they show that the number is handled as text.
ORVCOFXBankAccountInfo payerChecking()
{
    ORVCOFXBankAccountInfo account;
    account.setAccountType(ORVCOFXBankAccountTypeChecking);
    account.setAccountNumber(QStringLiteral("000123456789"));
    account.setRoutingNumber(QStringLiteral("021000021"));
    return account;
}

// The ampersand in the recipient is there to be escaped, since a bare one would be malformed in
// the XML form. Each call builds a new object, so cases share no address.
ORVCOFXPayeeAddressRef cityPower()
{
    auto address = std::make_shared<ORVCOFXPayeeAddress>();
    address->setRecipient(QStringLiteral("City Power & Light"));
    address->setStreet1(QStringLiteral("1 Grid Way"));
    address->setStreet2(QStringLiteral("Suite 5"));
    address->setCity(QStringLiteral("Springfield"));
    address->setState(QStringLiteral("IL"));
    address->setPostalCode(QStringLiteral("62701"));
    address->setCountryCode(QStringLiteral("USA"));
    address->setPhone(QStringLiteral("555-0100"));
    return address;
}

// Type, account number and routing number all differ from those of the payer, so a writer that
// mixed up the two accounts would not match the golden document.
ORVCOFXBankAccountInfoRef payeeSavings()
{
    auto account = std::make_shared<ORVCOFXBankAccountInfo>();
    account->setAccountType(ORVCOFXBankAccountTypeSavings);
    account->setAccountNumber(QStringLiteral("998877"));
    account->setRoutingNumber(QStringLiteral("121000248"));
    return account;
}

// The payee is given by identifiers alone, without an address or a payee bank account. The
// optional texts, memo and biller reference, are filled in here; paymentInfoByAddress leaves them
// out.
ORVCOFXPaymentInfoRef paymentInfoByPayeeId()
{
    auto info = std::make_shared<ORVCOFXPaymentInfo>(QStringLiteral("STD-9"), QStringLiteral("L-1"));
    info->setTransactionAmount(ofxtest::dec("125.40"));
    info->setPaymentDueDate(ofxtest::utc("2024-03-15T17:00:00.000Z"));
    info->setAccountNumber(QStringLiteral("ACC-1"));
    info->setMemo(QStringLiteral("March bill"));
    info->setBillerReferenceInfo(QStringLiteral("REF-3"));
    info->setPayerBankAccount(std::make_shared<ORVCOFXBankAccountInfo>(payerChecking()));
    return info;
}

ORVCOFXPaymentInfoRef paymentInfoByAddress()
{
    auto info = std::make_shared<ORVCOFXPaymentInfo>(cityPower(), payeeSavings(), QString());
    // A negative amount without decimals complements the 125.40 of the other payment, so the
    // golden documents cover both the sign and a whole number.
    info->setTransactionAmount(ofxtest::dec("-10"));
    info->setPaymentDueDate(ofxtest::utc("2024-04-01T12:00:00.000Z"));
    info->setAccountNumber(QStringLiteral("G-1"));
    info->setPayerBankAccount(std::make_shared<ORVCOFXBankAccountInfo>(payerChecking()));
    return info;
}

// The name serves twice: it forms the golden file name and the transaction identifier. The sync
// kind must suit the item, because it selects the synchronisation request that the item is put
// into.
struct BillPayGoldenCase {
    const char* name;
    ORVCOFXMessageRequest::Kind sync;
    ORVCOFXPaymentItemRequest item;
};

QList<BillPayGoldenCase> billPayGoldenCases()
{
    using Kind = ORVCOFXPaymentItemRequest::Kind;
    using Sync = ORVCOFXMessageRequest::Kind;
    QList<BillPayGoldenCase> cases;
    ORVCOFXPaymentItemRequest item;

    // The one variable is reset before each case, so nothing carries over. Without this,
    // payment-cancel would still hold the payment information set for payment-modify.
    item = {};
    item.kind = Kind::AddPayee;
    item.payeeAddress = cityPower();
    item.payeeBankAccount = payeeSavings();
    // The null string stands between two real account numbers, so the golden document also pins
    // how a blank entry in the middle of the list is treated.
    item.accountNumbers = {QStringLiteral("ACC-1"), QString(), QStringLiteral("ACC-2")};
    cases.append({"payee-add", Sync::PayeeSynchronization, item});

    item = {};
    item.kind = Kind::ModifyPayee;
    // A change names the existing payee by its list identifier and carries the new address with
    // it; the deletion below needs the identifier alone.
    item.payeeListId = QStringLiteral("L-1");
    item.payeeAddress = cityPower();
    item.accountNumbers = {QStringLiteral("ACC-1")};
    cases.append({"payee-modify", Sync::PayeeSynchronization, item});

    item = {};
    item.kind = Kind::DeletePayee;
    item.payeeListId = QStringLiteral("L-1");
    cases.append({"payee-delete", Sync::PayeeSynchronization, item});

    item = {};
    item.kind = Kind::AddPayment;
    item.paymentInfo = paymentInfoByPayeeId();
    cases.append({"payment-add", Sync::PaymentSynchronization, item});

    item = {};
    item.kind = Kind::ModifyPayment;
    item.serverId = QStringLiteral("PAY-2");
    item.paymentInfo = paymentInfoByAddress();
    cases.append({"payment-modify", Sync::PaymentSynchronization, item});

    item = {};
    item.kind = Kind::CancelPayment;
    item.serverId = QStringLiteral("PAY-3");
    cases.append({"payment-cancel", Sync::PaymentSynchronization, item});

    item = {};
    item.kind = Kind::AddPaymentModel;
    item.paymentInfo = paymentInfoByPayeeId();
    item.totalPayments = 12;
    item.frequency = ORVCOFXPaymentFrequencyMonthly;
    // The first payment differs from the regular 125.40, so the two amounts cannot be swapped
    // unnoticed. The modification below sets a final amount instead and leaves the number of
    // payments unset.
    item.firstPaymentAmount = ofxtest::dec("75.00");
    cases.append({"model-add", Sync::PaymentModelSynchronization, item});

    item = {};
    item.kind = Kind::ModifyPaymentModel;
    item.serverId = QStringLiteral("MODEL-2");
    item.paymentInfo = paymentInfoByPayeeId();
    item.frequency = ORVCOFXPaymentFrequencyQuarterly;
    item.finalPaymentAmount = ofxtest::dec("25.5");
    cases.append({"model-modify", Sync::PaymentModelSynchronization, item});

    item = {};
    item.kind = Kind::CancelPaymentModel;
    item.serverId = QStringLiteral("MODEL-3");
    cases.append({"model-cancel", Sync::PaymentModelSynchronization, item});
    return cases;
}

// The parameter is the service version. It selects the form that is written and is also the last
// part of the golden file name.
class OFXBillPaymentGoldenTest : public ::testing::TestWithParam<const char*> {};

TEST_P(OFXBillPaymentGoldenTest, EachRequestMatchesItsGoldenDocument)
{
    const QString version = QString::fromLatin1(GetParam());
    // The entry is a copy because its transaction identifier is filled in below.
    for (BillPayGoldenCase entry : billPayGoldenCases()) {
        // A new writer for each case keeps the document to a single item and starts the
        // identifiers again at ID0001. Adding or reordering cases therefore leaves the other
        // golden documents unchanged.
        const auto writer = billPayWriter(version);
        entry.item.transactionId = QStringLiteral("TRN-%1").arg(QString::fromLatin1(entry.name));
        writer->addPaymentItem(entry.sync, payerChecking(), ORVCOFXSyncOptionToken, QStringLiteral("T-41"), entry.item);
        const QByteArray written = billPayWrite(*writer);
        // For the first case in version 102 this gives billpay-payee-add-102.ofx.
        const QString path = billPayGoldenPath(QStringLiteral("billpay-%1-%2.ofx").arg(QString::fromLatin1(entry.name), version));
        // With this variable set, the golden file is replaced first and then read back, so the
        // comparison below cannot show a difference in such a run. Differences have to be looked
        // for in the changed files themselves. The inner block closes the file, which flushes it
        // before it is opened for reading.
        if (qEnvironmentVariableIsSet("ORV_WRITE_GOLDEN")) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(written);
        }
        QFile golden(path);
        // A missing golden file ends the test for this version, so the cases after it are not run.
        // A mismatch is only recorded and the loop goes on.
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(golden.readAll(), written) << entry.name << " " << version.toStdString();
        // This check and the next do not use the golden file, so they still count when it has just
        // been rewritten: the transaction identifier must be present and the parser must accept
        // the document.
        EXPECT_TRUE(written.contains(QByteArray("TRN-" + QByteArray(entry.name)))) << entry.name;
        EXPECT_TRUE(ofxtest::parse(written)) << entry.name;
    }
}

// Nine cases in two versions make eighteen golden documents.
INSTANTIATE_TEST_SUITE_P(Forms, OFXBillPaymentGoldenTest, ::testing::Values("102", "211"));

// The expected text must be the first line inside the payee synchronisation; the absent text may
// not occur anywhere in the document.
struct SyncOptionCase {
    qint32 option;
    const char* token; // null: none
    const char* expected;
    const char* absent;
};

class OFXBillPaymentSyncOptionTest : public ::testing::TestWithParam<SyncOptionCase> {};

TEST_P(OFXBillPaymentSyncOptionTest, OptionChoosesTokenTokenOnlyOrRefresh)
{
    const SyncOptionCase& c = GetParam();
    const auto writer = billPayWriter(QStringLiteral("211"));
    // The account is left empty, and a null token in the table becomes a null string, for which
    // the token option writes 0.
    writer->addSynchronization(ORVCOFXMessageRequest::Kind::PayeeSynchronization, {}, c.option,
                               c.token ? QString::fromLatin1(c.token) : QString());
    const QByteArray written = billPayWrite(*writer);
    // The line breaks on both sides tie the expected element to its place, directly after the
    // opening tag and directly before REJECTIFMISSING. A second choice written between them would
    // fail the test.
    EXPECT_TRUE(written.contains(QByteArray(QByteArray("<PAYEESYNCRQ>\r\n") + c.expected + "\r\n<REJECTIFMISSING>N</REJECTIFMISSING>\r\n")))
        << written.toStdString();
    EXPECT_FALSE(written.contains(c.absent)) << written.toStdString();
    EXPECT_FALSE(written.contains("<BANKACCTFROM>")); // a payee list belongs to no account
}

// Options 2 and 3 are given T-77 but must not write it. Option 0 falls back to a refresh. Its
// absent text has no closing bracket, so it rules out both TOKEN and TOKENONLY, whereas "<TOKEN>"
// in the rows above does not match "<TOKENONLY>".
INSTANTIATE_TEST_SUITE_P(Options, OFXBillPaymentSyncOptionTest,
                         ::testing::Values(SyncOptionCase{1, "T-77", "<TOKEN>T-77</TOKEN>", "<REFRESH>"},
                                           SyncOptionCase{1, nullptr, "<TOKEN>0</TOKEN>", "<TOKENONLY>"},
                                           SyncOptionCase{2, "T-77", "<TOKENONLY>Y</TOKENONLY>", "<TOKEN>"},
                                           SyncOptionCase{3, "T-77", "<REFRESH>Y</REFRESH>", "<TOKEN>"},
                                           SyncOptionCase{0, nullptr, "<REFRESH>Y</REFRESH>", "<TOKEN"}));

TEST(OFXBillPaymentWriterTest, SynchronisationForTheSameAccountIsReused)
{
    using Kind = ORVCOFXPaymentItemRequest::Kind;
    const auto writer = billPayWriter(QStringLiteral("211"));
    ORVCOFXPaymentItemRequest cancel;
    cancel.kind = Kind::CancelPayment;
    cancel.serverId = QStringLiteral("P-1");
    writer->addPaymentItem(ORVCOFXMessageRequest::Kind::PaymentSynchronization, payerChecking(), ORVCOFXSyncOptionToken,
                           QStringLiteral("T-1"), cancel);
    cancel.serverId = QStringLiteral("P-2");
    // Same kind and same account as the first call, so the item joins the existing request
    // although the option and the token differ.
    writer->addPaymentItem(ORVCOFXMessageRequest::Kind::PaymentSynchronization, payerChecking(), ORVCOFXSyncOptionRefresh, QString(),
                           cancel);
    // Only the account number changes. Type and routing number stay equal, so the search for an
    // existing request has to compare the number too.
    ORVCOFXBankAccountInfo savings = payerChecking();
    savings.setAccountNumber(QStringLiteral("555"));
    cancel.serverId = QStringLiteral("P-3");
    writer->addPaymentItem(ORVCOFXMessageRequest::Kind::PaymentSynchronization, savings, ORVCOFXSyncOptionToken, QString(), cancel);
    // An assertion that stops the test, because the lines below index both requests.
    ASSERT_EQ(writer->requests().size(), 2);
    EXPECT_EQ(writer->requests()[0].paymentItems.size(), 2);
    EXPECT_EQ(writer->requests()[0].token, QStringLiteral("T-1")); // the first request's option stands
    EXPECT_EQ(writer->requests()[1].paymentItems.size(), 1);
    const QByteArray written = billPayWrite(*writer);
    // Two accounts give two synchronisations, holding two and one transactions, and all of them
    // share one bill-payment message set.
    EXPECT_EQ(written.count("<PMTSYNCRQ>"), 2);
    EXPECT_EQ(written.count("<PMTTRNRQ>"), 3);
    EXPECT_EQ(written.count("<BILLPAYMSGSRQV1>"), 1);
}

TEST(OFXBillPaymentWriterTest, PaymentAndModelSynchronisationsCarryThePayerAccountInOneDocument)
{
    const auto writer = billPayWriter(QStringLiteral("102"));
    writer->addSynchronization(ORVCOFXMessageRequest::Kind::PaymentSynchronization, payerChecking(), ORVCOFXSyncOptionToken,
                               QStringLiteral("P-5"));
    writer->addSynchronization(ORVCOFXMessageRequest::Kind::PaymentModelSynchronization, payerChecking(), ORVCOFXSyncOptionToken,
                               QString());
    const QByteArray written = billPayWrite(*writer);
    const qsizetype payments = written.indexOf("<PMTSYNCRQ>");
    const qsizetype models = written.indexOf("<RECPMTSYNCRQ>");
    // indexOf gives -1 for text that is not found, so the first position is checked before the
    // order of the two. The search for the payment tag cannot hit the model tag, because its "<"
    // must stand directly before PMT.
    ASSERT_GE(payments, 0);
    ASSERT_GT(models, payments);
    EXPECT_EQ(written.count("<BANKACCTFROM>"), 2);
    EXPECT_EQ(written.count("<ACCTID>000123456789"), 2);
    // In this form a value runs to the end of its line without a closing tag, so the line break
    // shows that the token is complete. The empty token of the second synchronisation is written
    // as 0, as in the 211 form.
    EXPECT_TRUE(written.contains("<TOKEN>P-5\r\n"));
    EXPECT_TRUE(written.contains("<TOKEN>0\r\n"));
}

TEST(OFXBillPaymentWriterTest, PartsLeftEmptyAreNotWritten)
{
    const auto writer = billPayWriter(QStringLiteral("211"));
    ORVCOFXPaymentItemRequest item;
    item.kind = ORVCOFXPaymentItemRequest::Kind::AddPayment;
    item.transactionId = QStringLiteral("T");
    // Payee address, payee account and the third argument are all empty, and neither a due date
    // nor a memo is set. The amount is the only part left to write.
    item.paymentInfo = std::make_shared<ORVCOFXPaymentInfo>(ORVCOFXPayeeAddressRef(), ORVCOFXBankAccountInfoRef(), QString());
    item.paymentInfo->setTransactionAmount(ofxtest::dec("1"));
    writer->addPaymentItem(ORVCOFXMessageRequest::Kind::PaymentSynchronization, payerChecking(), 1, QString(), item);
    const QByteArray written = billPayWrite(*writer);
    // Opening and closing tags are matched together with the one line between them, so any further
    // element in the payment information fails here, including the payer account that was given to
    // the synchronisation.
    EXPECT_TRUE(written.contains("<PMTINFO>\r\n<TRNAMT>1</TRNAMT>\r\n</PMTINFO>")) << written.toStdString();
    for (const char* absent : {"<PAYEE>", "<BANKACCTTO>", "<PAYEELSTID>", "<PAYEEID>", "<DTDUE>", "<MEMO>"})
        EXPECT_FALSE(written.contains(absent)) << absent;
}

} // namespace
