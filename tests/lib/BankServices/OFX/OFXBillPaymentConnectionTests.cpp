// The bill-payment exchanges against the fake OFX server's scripted bill-payment mode: each of
// the eleven calls posts one request and hands back the answer's synchronisation responses,
// the TRNUID it sent and the error.
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "BankServices/OFX/ORVCOFXServiceRequestConnection.h"
#include "OFXTestSupport.h"
#include "platform/UserDefaults.h"
#include "support/FakeOfxServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using orvtest::FakeOfxServer;
using Responses = ORVCOFXServiceRequestConnection::PaymentResponses;

// Gives each test its own running server, cache folder and request writer. The test authority is
// set up once for the suite, before the first server starts. User defaults and the cache directory
// are process-wide, so whatever SetUp changes there TearDown has to put back.
class OFXBillPaymentConnectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orvtest::FakeHttpServer::trustTestAuthority(); }

    void SetUp() override
    {
        // A failed ASSERT here skips the test body, but GoogleTest still runs TearDown, which
        // therefore relies on nothing SetUp built.
        ASSERT_TRUE(m_folder.isValid());
        auto& defaults = orv::UserDefaults::standard();
        defaults.setInteger(0, ORVCOFXRequestPauseDefault);
        defaults.setDouble(20, ORVCOFXRequestTimeoutDefault);
        // The directory is a static setting of the connection class. A new temporary folder for
        // each test keeps files cached by one test from influencing the next.
        ORVCOFXServiceRequestConnection::setProfileCacheDirectory(m_folder.filePath(QStringLiteral("cache")));
        // The server has to be listening before a test body asks for its url().
        ASSERT_TRUE(m_server.start());
        m_writer = ORVCOFXServiceRequestTransformer::serviceRequestTransformerWithCredentials(
            std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("s3cr3tpass")), QStringLiteral("FAKEBANK"),
            QStringLiteral("1234"));
    }

    void TearDown() override
    {
        auto& defaults = orv::UserDefaults::standard();
        for (const QString& key : {ORVCOFXRequestPauseDefault, ORVCOFXRequestTimeoutDefault})
            defaults.removeObjectForKey(key);
        // m_folder deletes its directory when the fixture is destroyed, shortly after this, so the
        // static setting must not go on naming it.
        ORVCOFXServiceRequestConnection::setProfileCacheDirectory({});
    }

    QTemporaryDir m_folder;
    FakeOfxServer m_server{QStringLiteral(ORV_OFX_TESTDATA_DIR)};
    ORVCOFXServiceRequestTransformerRef m_writer;
};

// The account the payments are drawn on. Its number is text, so the leading zeros survive; the
// AddPayment case looks for exactly 000123456789 after ACCTID.
ORVCOFXBankAccountInfo connectionPayer()
{
    ORVCOFXBankAccountInfo account;
    account.setAccountType(ORVCOFXBankAccountTypeChecking);
    account.setAccountNumber(QStringLiteral("000123456789"));
    account.setRoutingNumber(QStringLiteral("021000021"));
    return account;
}

// Names the payee by standard id and list id instead of by address, which is why the AddPayment
// case expects PAYEEID with STD-9. The payer account gets its own shared object, so a change to
// one payment's account does not reach another.
ORVCOFXPaymentInfoRef connectionPaymentInfo()
{
    auto info = std::make_shared<ORVCOFXPaymentInfo>(QStringLiteral("STD-9"), QStringLiteral("L-1"));
    info->setTransactionAmount(ofxtest::dec("20.00"));
    info->setPaymentDueDate(ofxtest::utc("2024-03-15T17:00:00.000Z"));
    info->setAccountNumber(QStringLiteral("ACC-1"));
    info->setPayerBankAccount(std::make_shared<ORVCOFXBankAccountInfo>(connectionPayer()));
    return info;
}

// Fills the six fields that ORVCOFXPayeeAddress::isComplete() asks for and leaves out the optional
// ones, namely the further street lines and the country.
ORVCOFXPayeeAddressRef connectionAddress()
{
    auto address = std::make_shared<ORVCOFXPayeeAddress>();
    address->setRecipient(QStringLiteral("Gym"));
    address->setStreet1(QStringLiteral("2 Main"));
    address->setCity(QStringLiteral("Town"));
    address->setState(QStringLiteral("CA"));
    address->setPostalCode(QStringLiteral("90000"));
    address->setPhone(QStringLiteral("555"));
    return address;
}

// An answer to every kind of synchronisation, in the order a server might send them.
QByteArray everySyncAnswer(const QByteArray& payeeTransactions = {}, const QByteArray& paymentTransactions = {})
{
    // The parts stand as mail, model, payment, payee, the reverse of the order the tests expect
    // back, so a reader that merely kept document order would fail. TOKEN has no closing tag, as
    // OFX SGML allows for value elements; the next tag ends its value, and extra transactions can
    // therefore be appended directly behind it.
    return FakeOfxServer::billPaymentAnswer("<PMTMAILSYNCRS><TOKEN>mail</PMTMAILSYNCRS>"
                                            "<RECPMTSYNCRS><TOKEN>model</RECPMTSYNCRS>"
                                            "<PMTSYNCRS><TOKEN>pay"
                                            + paymentTransactions + "</PMTSYNCRS><PAYEESYNCRS><TOKEN>payee" + payeeTransactions
                                            + "</PAYEESYNCRS>");
}

// Flattens the responses to their tokens so that order and completeness can be compared in one
// line. A missing list and an empty one both give an empty result; a test that needs the
// difference has to look at the optional itself.
QStringList tokensOf(const Responses& responses)
{
    QStringList tokens;
    for (const ORVCOFXSynchronizedResponseRef& response : responses.value_or(QList<ORVCOFXSynchronizedResponseRef>{}))
        tokens.append(response->token());
    return tokens;
}

struct SubmitCase {
    // Also becomes the last part of the GoogleTest name, so it must be unique within the suite and
    // made of letters and digits.
    const char* name;
    // Brings calls with different argument lists to one signature: each lambda fixes its own
    // arguments and passes on the writer, the address and the two output pointers.
    std::function<Responses(ORVCOFXServiceRequestTransformer&, const QUrl&, QString*, orv::Error*)> call;
    QList<QByteArray> expectedParts; // in the posted request, in this order
};

// Joins the server fixture with the parameter, so each case runs against a fresh server and writer
// and cannot see another case's requests.
class OFXBillPaymentSubmitTest : public OFXBillPaymentConnectionTest, public ::testing::WithParamInterface<SubmitCase> {};

TEST_P(OFXBillPaymentSubmitTest, OneExchangeWithTheRequestAndTheAnswersResponses)
{
    const SubmitCase& c = GetParam();
    // The answer must be queued before the call, because the exchange is complete when the call
    // returns.
    m_server.queueBillPaymentAnswer(everySyncAnswer());
    // Puts a foreign request into the writer first, so that the PROFRQ check below proves the call
    // discards what was there.
    m_writer->addRequest(ORVCOFXMessageRequest::profile()); // replaced, never sent
    QString transactionId;
    orv::Error error;
    const Responses responses = c.call(*m_writer, m_server.url(), &transactionId, &error);
    EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    EXPECT_EQ(tokensOf(responses), (QStringList{"payee", "pay", "model", "mail"}));
    const QList<QByteArray> posted = m_server.postedRequests();
    // Fatal on purpose, since first() on an empty list is not allowed.
    ASSERT_EQ(posted.size(), 1);
    const QByteArray& request = posted.first();
    EXPECT_FALSE(request.contains("<PROFRQ>"));
    ASSERT_FALSE(transactionId.isEmpty());
    // The line break after the id makes this a match of the whole value and not of a prefix.
    // Together with the count of one below, it shows that the id handed back is the one
    // transaction id in the request.
    EXPECT_TRUE(request.contains(QByteArray("<TRNUID>" + transactionId.toLatin1() + "\r\n"))) << request.toStdString();
    EXPECT_EQ(request.count("<TRNUID>"), 1);
    // Searches for each part behind the end of the previous match, which checks order as well as
    // presence. If a part is missing, the position stays where it was, so the later parts are
    // still looked for and reported separately.
    qsizetype from = 0;
    for (const QByteArray& part : c.expectedParts) {
        const qsizetype at = request.indexOf(part, from);
        EXPECT_GE(at, 0) << c.name << ": " << part.toStdString() << " missing or out of order in\n" << request.toStdString();
        if (at >= 0)
            from = at + part.size();
    }
}

using Connection = ORVCOFXServiceRequestConnection;

// Covers nine of the eleven calls; the two synchronisation-only calls have tests of their own
// below. The number passed in each lambda picks how the synchronisation starts: 1 writes a TOKEN
// with REJECTIFMISSING N, 2 writes TOKENONLY Y and 3 writes REFRESH Y.
INSTANTIATE_TEST_SUITE_P(
    Calls, OFXBillPaymentSubmitTest,
    ::testing::Values(
        SubmitCase{"AddPayee",
                   [](auto& writer, const QUrl& url, QString* id, orv::Error* error) {
                       // Option 1 with a given token writes that token as it is, T-5. The null
                       // pointer stands where a payee bank account could be passed.
                       return Connection::submitAddPayee(connectionAddress(), nullptr, {QStringLiteral("A-1"), QString()}, 1,
                                                         QStringLiteral("T-5"), url, writer, id, error);
                   },
                   {"<PAYEESYNCRQ>", "<TOKEN>T-5", "<REJECTIFMISSING>N", "<PAYEERQ>", "<NAME>Gym", "<PAYACCT>A-1", "</PAYEERQ>"}},
        SubmitCase{"AddPayment",
                   [](auto& writer, const QUrl& url, QString* id, orv::Error* error) {
                       // Option 2 leads to TOKENONLY in front of the account. The TRNAMT part is
                       // matched as a prefix, so it accepts 20 as well as 20.00.
                       return Connection::submitAddPayment(connectionPaymentInfo(), 2, {}, url, writer, id, error);
                   },
                   {"<PMTSYNCRQ>", "<TOKENONLY>Y", "<BANKACCTFROM>", "<ACCTID>000123456789", "<PMTRQ>", "<PMTINFO>",
                    "<TRNAMT>20", "<PAYEEID>STD-9"}},
        SubmitCase{"AddPaymentModel",
                   [](auto& writer, const QUrl& url, QString* id, orv::Error* error) {
                       // The 6 is the number of payments and comes back as NINSTS; the 3 after the
                       // frequency is the synchronisation option and gives REFRESH Y. Swapping the
                       // two integers would still compile, so the expected parts guard their
                       // order.
                       return Connection::submitAddPaymentModelForPayment(connectionPaymentInfo(), 6, ORVCOFXPaymentFrequencyWeekly, 3,
                                                                          {}, url, writer, id, error);
                   },
                   {"<RECPMTSYNCRQ>", "<REFRESH>Y", "<BANKACCTFROM>", "<RECPMTRQ>", "<NINSTS>6", "<FREQ>WEEKLY", "<PMTINFO>"}},
        SubmitCase{"CancelPaymentModel",
                   [](auto& writer, const QUrl& url, QString* id, orv::Error* error) {
                       // An empty token under option 1 is written as TOKEN 0. CANPENDING N is
                       // expected although no argument of the call provides it.
                       return Connection::submitCancelPaymentModelWithId(QStringLiteral("M-1"), connectionPayer(), 1, {}, url, writer,
                                                                         id, error);
                   },
                   {"<RECPMTSYNCRQ>", "<TOKEN>0", "<BANKACCTFROM>", "<RECPMTCANCRQ>", "<RECSRVRTID>M-1", "<CANPENDING>N"}},
        SubmitCase{"CancelPayment",
                   [](auto& writer, const QUrl& url, QString* id, orv::Error* error) {
                       // The counterpart with a token: "9" takes the place of the 0 that an empty
                       // token produces.
                       return Connection::submitCancelPaymentWithId(QStringLiteral("P-1"), connectionPayer(), 1, QStringLiteral("9"),
                                                                    url, writer, id, error);
                   },
                   {"<PMTSYNCRQ>", "<TOKEN>9", "<BANKACCTFROM>", "<PMTCANCRQ>", "<SRVRTID>P-1"}},
        SubmitCase{"DeletePayee",
                   [](auto& writer, const QUrl& url, QString* id, orv::Error* error) {
                       // Payee calls take no payer account, so unlike the payment and model cases
                       // this one lists no BANKACCTFROM.
                       return Connection::submitDeletePayeeWithListId(QStringLiteral("L-4"), 1, {}, url, writer, id, error);
                   },
                   {"<PAYEESYNCRQ>", "<TOKEN>0", "<PAYEEDELRQ>", "<PAYEELSTID>L-4"}},
        SubmitCase{"ModifyPayee",
                   [](auto& writer, const QUrl& url, QString* id, orv::Error* error) {
                       // Expects the list id before the address and the address before the account
                       // number, because the scan accepts the parts in that order alone.
                       return Connection::submitModifyPayeeWithListId(QStringLiteral("L-5"), connectionAddress(), nullptr,
                                                                      {QStringLiteral("A-2")}, 1, {}, url, writer, id, error);
                   },
                   {"<PAYEESYNCRQ>", "<PAYEEMODRQ>", "<PAYEELSTID>L-5", "<PAYEE>", "<PAYACCT>A-2"}},
        SubmitCase{"ModifyPaymentModel",
                   [](auto& writer, const QUrl& url, QString* id, orv::Error* error) {
                       // The payment count is an empty optional here, so the expected parts go
                       // from the model id straight to FREQ with no NINSTS between them.
                       return Connection::submitModifyPaymentModelWithId(QStringLiteral("M-2"), connectionPaymentInfo(), std::nullopt,
                                                                         ORVCOFXPaymentFrequencyAnnually, 1, {}, url, writer, id, error);
                   },
                   {"<RECPMTSYNCRQ>", "<BANKACCTFROM>", "<RECPMTMODRQ>", "<RECSRVRTID>M-2", "<FREQ>ANNUALLY", "<PMTINFO>",
                    "<MODPENDING>N"}},
        SubmitCase{"ModifyPayment",
                   [](auto& writer, const QUrl& url, QString* id, orv::Error* error) {
                       // The payment id must come before PMTINFO, which holds the new details; the
                       // id says which payment they replace.
                       return Connection::submitModifyPaymentWithId(QStringLiteral("P-2"), connectionPaymentInfo(), 1, {}, url, writer,
                                                                    id, error);
                   },
                   {"<PMTSYNCRQ>", "<BANKACCTFROM>", "<PMTMODRQ>", "<SRVRTID>P-2", "<PMTINFO>"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OFXBillPaymentConnectionTest, PayeeListSyncAnswersThePayeeResponse)
{
    // Places a deleted payee behind the payee token, so the test can see that transactions survive
    // the way through the connection. The other kinds of answer are present too and have to be
    // passed over.
    m_server.queueBillPaymentAnswer(everySyncAnswer("<PAYEETRNRS><TRNUID>x<STATUS><CODE>0<SEVERITY>INFO</STATUS>"
                                                    "<PAYEEDELRS><PAYEELSTID>L-1</PAYEEDELRS></PAYEETRNRS>"));
    orv::Error error;
    const ORVCOFXPayeeSyncResponseRef payees =
        ORVCOFXServiceRequestConnection::syncPayeeListWithOption(1, QStringLiteral("P-3"), m_server.url(), *m_writer, &error);
    // The pointer is dereferenced from here on, so a failed call has to end the test with its
    // error text.
    ASSERT_TRUE(payees) << error.debugDescription().toStdString();
    EXPECT_EQ(payees->token(), QStringLiteral("payee"));
    ASSERT_EQ(payees->payeeTransactions().size(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<ORVCOFXDeletedPayee>(payees->payeeTransactions().first()->payee()));
    // value(0) gives an empty array when nothing was posted, which makes the next check fail
    // normally instead of reading past the list.
    const QByteArray request = m_server.postedRequests().value(0);
    // Matches the whole element without a gap: closing directly after REJECTIFMISSING shows that a
    // plain synchronisation carries no payee transaction inside.
    EXPECT_TRUE(request.contains("<PAYEESYNCRQ>\r\n<TOKEN>P-3\r\n<REJECTIFMISSING>N\r\n</PAYEESYNCRQ>")) << request.toStdString();
}

TEST_F(OFXBillPaymentConnectionTest, PayeeListSyncWithoutPayeeAnswerIsAnError)
{
    // A well-formed answer that has payments but no PAYEESYNCRS. The exchange itself succeeds, so
    // the error has to come from finding no payee response to return.
    m_server.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer("<PMTSYNCRS><TOKEN>1</PMTSYNCRS>"));
    orv::Error error;
    EXPECT_FALSE(ORVCOFXServiceRequestConnection::syncPayeeListWithOption(2, {}, m_server.url(), *m_writer, &error));
    EXPECT_EQ(error.domain(), ORVCOFXServiceErrorDomain);
}

TEST_F(OFXBillPaymentConnectionTest, ScheduledPaymentsSyncSendsBothSynchronisationsInOneExchange)
{
    m_server.queueBillPaymentAnswer(everySyncAnswer());
    orv::Error error;
    // The first token belongs to the payments and the second to the payment models; the empty
    // second one must appear as TOKEN 0.
    const Responses responses = ORVCOFXServiceRequestConnection::syncScheduledPaymentsForAccount(
        connectionPayer(), 1, QStringLiteral("PT"), QString(), m_server.url(), *m_writer, &error);
    EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    EXPECT_EQ(tokensOf(responses), (QStringList{"payee", "pay", "model", "mail"}));
    const QList<QByteArray> posted = m_server.postedRequests();
    ASSERT_EQ(posted.size(), 1);
    const QByteArray& request = posted.first();
    const qsizetype payments = request.indexOf("<PMTSYNCRQ>\r\n<TOKEN>PT\r\n<REJECTIFMISSING>N\r\n<BANKACCTFROM>");
    // Each search text contains its own token, so exchanging the two tokens would make both
    // searches fail.
    const qsizetype models = request.indexOf("<RECPMTSYNCRQ>\r\n<TOKEN>0\r\n<REJECTIFMISSING>N\r\n<BANKACCTFROM>");
    EXPECT_GE(payments, 0) << request.toStdString();
    EXPECT_GT(models, payments) << request.toStdString();
    // Both synchronisations share one message set; writing each in a wrapper of its own would
    // raise the count to 2.
    EXPECT_EQ(request.count("<BILLPAYMSGSRQV1>"), 1);
}

TEST_F(OFXBillPaymentConnectionTest, RejectedSignonGivesNoResponsesAndTheOFXError)
{
    m_server.setFault(FakeOfxServer::Fault::WrongPassword);
    QString transactionId;
    orv::Error error;
    const Responses responses = ORVCOFXServiceRequestConnection::submitCancelPaymentWithId(
        QStringLiteral("P-1"), connectionPayer(), 1, {}, m_server.url(), *m_writer, &transactionId, &error);
    // Accepts a missing list as well as an empty one, since for a refused sign-on it matters just
    // that no response comes back.
    EXPECT_TRUE(responses.value_or(QList<ORVCOFXSynchronizedResponseRef>{}).isEmpty());
    // 15500 is the OFX status for an invalid sign-on, passed on unchanged as the error code.
    EXPECT_TRUE(error.is(ORVCOFXServiceErrorDomain, 15500)) << error.debugDescription().toStdString();
    // The id is handed back even when the exchange fails, so a caller can still tell which
    // transaction was tried.
    EXPECT_FALSE(transactionId.isEmpty());
}

TEST_F(OFXBillPaymentConnectionTest, ServerFailureGivesNoResponsesAndBadServerResponse)
{
    m_server.setFault(FakeOfxServer::Fault::Http500Html);
    orv::Error error;
    QString transactionId;
    const Responses responses = ORVCOFXServiceRequestConnection::submitDeletePayeeWithListId(QStringLiteral("L-1"), 1, {}, m_server.url(),
                                                                                             *m_writer, &transactionId, &error);
    // Here the optional itself must be empty. No OFX answer could be read from the HTML page,
    // which is different from an answer without synchronisations.
    EXPECT_FALSE(responses);
    EXPECT_EQ(error.code(), ORVCOFXURLErrorBadServerResponse) << error.debugDescription().toStdString();
    orv::Error syncError;
    // The fault stays in force for a second request, so the synchronisation call is checked
    // against the same failure as the submit call.
    EXPECT_FALSE(ORVCOFXServiceRequestConnection::syncScheduledPaymentsForAccount(connectionPayer(), 1, {}, {}, m_server.url(), *m_writer,
                                                                                  &syncError));
    EXPECT_EQ(syncError.code(), ORVCOFXURLErrorBadServerResponse);
}

TEST_F(OFXBillPaymentConnectionTest, ErrorStatusOfTheSentTransactionKeepsTheResponses)
{
    // The server answers the request's TRNUID with an error; the responses still come back.
    m_writer->setIdentifierGenerator([] { return QStringLiteral("FIXED2"); });
    // The answer is written before the request exists, so the generator is fixed to let both carry
    // FIXED2. The second transaction, under another id and with a good status, shows later that
    // the failing one does not push out its neighbours.
    m_server.queueBillPaymentAnswer(everySyncAnswer({},
                                                    "<PMTTRNRS><TRNUID>FIXED2<STATUS><CODE>10500<SEVERITY>ERROR"
                                                    "<MESSAGE>Too late to cancel</STATUS></PMTTRNRS>"
                                                    "<PMTTRNRS><TRNUID>other<STATUS><CODE>0<SEVERITY>INFO</STATUS>"
                                                    "<PMTCANCRS><SRVRTID>P-9</PMTCANCRS></PMTTRNRS>"));
    QString transactionId;
    orv::Error error;
    const Responses responses = ORVCOFXServiceRequestConnection::submitCancelPaymentWithId(
        QStringLiteral("P-1"), connectionPayer(), 1, {}, m_server.url(), *m_writer, &transactionId, &error);
    EXPECT_TRUE(m_server.postedRequests().value(0).contains(QByteArray("<TRNUID>" + transactionId.toLatin1() + "\r\n")));
    EXPECT_EQ(transactionId, QStringLiteral("FIXED2"));
    // The status under the sent id becomes the call's error, while the responses are returned
    // beside it. A caller must therefore not take a non-null error to mean that there are no
    // responses.
    EXPECT_TRUE(error.is(ORVCOFXServiceErrorDomain, 10500)) << error.debugDescription().toStdString();
    EXPECT_EQ(tokensOf(responses), (QStringList{"payee", "pay", "model", "mail"}));
    ASSERT_TRUE(responses);
    // Index 1 is the payment response because the kinds are ordered payee, payment, model, mail;
    // the cast would give null for another kind.
    const auto payments = std::dynamic_pointer_cast<ORVCOFXPaymentSyncResponse>(responses->at(1));
    ASSERT_TRUE(payments);
    // Counts the refused transaction too: it stays in the list next to the successful one.
    EXPECT_EQ(payments->paymentTransactions().size(), 2);
}

TEST_F(OFXBillPaymentConnectionTest, ErrorStatusOfAnotherTransactionIsNoError)
{
    // The id differs from the one the writer generates, so status 2000 belongs to a transaction
    // this call did not send. An answer can report on other transactions, and their failures must
    // not be taken for a failure of this payment.
    m_server.queueBillPaymentAnswer(everySyncAnswer({},
                                                    "<PMTTRNRS><TRNUID>someone-else<STATUS><CODE>2000<SEVERITY>ERROR"
                                                    "</STATUS></PMTTRNRS>"));
    QString transactionId;
    orv::Error error;
    const Responses responses = ORVCOFXServiceRequestConnection::submitAddPayment(connectionPaymentInfo(), 1, {}, m_server.url(), *m_writer,
                                                                                  &transactionId, &error);
    EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    EXPECT_TRUE(responses);
}

} // namespace
