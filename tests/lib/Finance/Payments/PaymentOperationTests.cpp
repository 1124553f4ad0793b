// The bill-payment operations against the fake OFX server scripted with bill-payment answers:
// the frame (through single payments), payment schedules and payees, with the requests the
// server recorded.

#include "Finance/Payments/ORVCAccountingPaymentContextExtension_ORVSPayment.h"
#include "Finance/Payments/ORVSOFXPayeeOperations.h"
#include "Finance/Payments/ORVSOFXPaymentOperations.h"
#include "Finance/Payments/ORVSOFXPaymentScheduleOperations.h"
#include "lib/Finance/Support/BillPaymentAnswers.h"
#include "lib/Finance/Support/OFXDocumentFixture.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <thread>

namespace {

using namespace orvtest;
using Kind = FakeOfxServer::RequestKind;

// Keeps the returned value and the error handed out through a pointer together. Both can be empty
// at once: an operation that found nothing to send has neither a result nor an error.
struct PaymentOperationOutcome {
    QVariant result;
    orv::Error error;
};

// Answers every question with credentials whose status bits are given.
class PaymentOperationResolver : public ORVSOFXAuthChallengeResolving {
public:
    explicit PaymentOperationResolver(qint64 status) : m_status(status) {}
    // Answers within the call itself, so an operation using this resolver never has to wait. The
    // status travels with the credentials and, as the profile test shows, decides whether the
    // profile is read before the payment is sent.
    void providerDidReceiveChallenge(ORVSOFXCredentialProvider&, const std::shared_ptr<ORVSOFXAuthChallenge>&, const QString&,
                                     Completion completion) override
    {
        auto credentials = std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("secret"));
        credentials->setStatus(m_status);
        completion(ORVSOFXAuthChallengeUseCredential, credentials);
    }

private:
    qint64 m_status;
};

// A test first calls payingAccount, which fills service and payer, then adds payees or payments,
// queues an answer and passes an operation to run. What was sent is read back from the server's
// record, and what was stored is read from the document.
class PaymentOperationTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.ready());
        // One answer for one question. A test whose further operations ask again has to script
        // another answer before each of them.
        delegate->script({{ORVSOFXAuthChallengeUseCredential, QStringLiteral("jdoe"), QStringLiteral("secret")}});
    }

    // A paying account in a service of the source; returns the account id.
    QString payingAccount(const QString& type = QStringLiteral("CHECKING"), bool active = true,
                          const QString& sourceId = QStringLiteral("1001"))
    {
        const auto account = doc.account(ORVCAccountClassChecking, QStringLiteral("Checking"));
        QString id;
        doc.perform([&] {
            id = account->uniqueId();
            const auto payments = paymentContextExtension(*doc.context);
            service = payments->insertNewOFXPaymentServiceWithName(QStringLiteral("Bank"), sourceId);
            // A failed ASSERT leaves only the lambda: the helper would still return the id, with
            // service or payer unset and the failure recorded.
            ASSERT_TRUE(service);
            service->setServiceActive(active);
            payer = service->insertNewOFXPaymentAccountInfoWithAccountId(id, type, QStringLiteral("000123456789"),
                                                                         QStringLiteral("021000021"), QString(), QString());
            ASSERT_TRUE(payer);
            // Committed here so that the setup is not left as pending changes when an operation
            // starts.
            ASSERT_TRUE(doc.context->commitChanges());
        });
        return id;
    }

    // Needs service and therefore a call of payingAccount beforehand. An empty payeeId makes a
    // payee known by its list id alone; a filled one makes a payee that the server has named, and
    // the requests for the two differ.
    void addPayee(const QString& listId, const QString& payeeId)
    {
        doc.perform([&] {
            const auto payments = paymentContextExtension(*doc.context);
            const auto info = payments->insertNewPayeeInfoWithName(QStringLiteral("Gas Co"));
            info->setStreet1(QStringLiteral("1 Main St"));
            // The payee is built in three layers: the info with name and address, the payee around
            // it, and the entry under the list id that ties the payee to this service.
            const auto payee = service->insertNewOFXPayeeWithPayeeListId(listId, payments->insertNewPayeeWithInfo(info));
            ASSERT_TRUE(payee);
            payee->setPayeeId(payeeId);
            ASSERT_TRUE(doc.context->commitChanges());
        });
    }

    // Needs service and payer from payingAccount. The payment is stored without a payee, so a test
    // that needs one must set it.
    void storePayment(const QString& paymentId)
    {
        doc.perform([&] {
            ASSERT_TRUE(service->insertNewOFXPaymentWithId(paymentId, payer));
            ASSERT_TRUE(doc.context->commitChanges());
        });
    }

    // The amount, account and memo are the values that tests look for in the recorded request, so
    // a change here must be matched there.
    static ORVSPaymentData paymentData()
    {
        ORVSPaymentData data(OFXDocumentFixture::utc(2024, 5, 10), orv::Decimal(125), QStringLiteral("ACCT-9"));
        data.setMemo(QStringLiteral("rent"));
        return data;
    }

    // Only builds the operation, so that a test can attach an observer or start it by itself. The
    // list id need not belong to a stored payee: several tests leave L1 unknown on purpose.
    // Without a resolver of its own the operation asks the shared delegate.
    std::shared_ptr<ORVSOFXPaymentAddOperation> add(const QString& accountId, const QString& listId = QStringLiteral("L1"),
                                                    const ORVCOFXPayeeAddressRef& address = nullptr,
                                                    std::shared_ptr<ORVSOFXAuthChallengeResolving> resolver = nullptr)
    {
        auto operation = std::make_shared<ORVSOFXPaymentAddOperation>(resolver ? resolver : delegate, accountId, listId, address, nullptr,
                                                                      paymentData());
        // Also set in run, but needed here for the test that starts its operation on a thread
        // without going through run.
        operation->setBankServicesController(doc.catalogue);
        return operation;
    }

    // Works for any operation that has these two methods, which lets payments, schedules and
    // payees share it. The result is asked for after the run, in the same call that fills in the
    // error.
    template <typename Operation>
    PaymentOperationOutcome run(const std::shared_ptr<Operation>& operation)
    {
        operation->setBankServicesController(doc.catalogue);
        doc.run(operation);
        PaymentOperationOutcome outcome;
        outcome.result = operation->operationResultError(&outcome.error);
        return outcome;
    }

    // Counts the payments of the whole document, not just those of service, so a test must allow
    // for the payments it stored itself.
    qsizetype storedPayments()
    {
        qsizetype count = 0;
        doc.perform([&] { count = paymentContextExtension(*doc.context)->OFXPayments().size(); });
        return count;
    }

    // Leaves out the profile requests, which the server records as well. Tests that care about
    // those look at postedKinds or postedRequests instead.
    QList<QByteArray> billPayments() const { return postedBillPaymentRequests(doc.ofx); }

    OFXDocumentFixture doc;
    std::shared_ptr<ScriptedChallengeResolver> delegate = std::make_shared<ScriptedChallengeResolver>();
    ORVCAccountingOFXPaymentServiceRef service;
    ORVCAccountingOFXPaymentAccountInfoRef payer;
};

// ---- The frame ----

TEST_F(PaymentOperationTest, AnAcceptedPaymentIsStoredAndItsIdIsTheResult)
{
    const QString id = payingAccount();
    addPayee(QStringLiteral("L1"), QString());
    // {TRNUID} in the scripted answer stands for the transaction id of the request, so the
    // operation recognises the answer as the one to its own transaction. A fixed id in its place
    // would leave the payment unconfirmed.
    doc.ofx.queueBillPaymentAnswer(
        FakeOfxServer::billPaymentAnswer(paymentSync("T2", billPaymentTransaction("PMTTRNRS", "{TRNUID}", addedPayment("P-NEW", "L1")))));
    const auto operation = add(id);
    const PaymentOperationOutcome outcome = run(operation);
    EXPECT_FALSE(outcome.error) << outcome.error.debugDescription().toStdString();
    EXPECT_EQ(operation->resultingPaymentID(), QStringLiteral("P-NEW"));
    EXPECT_EQ(storedPayments(), 1);
    const auto requests = billPayments();
    ASSERT_EQ(requests.size(), 1);
    // The payer has no sync token yet, so the request starts from 0. The token T2 of the answer is
    // stored on the payer, as the end of the test checks.
    EXPECT_TRUE(requests[0].contains("<PMTSYNCRQ><TOKEN>0"));
    EXPECT_TRUE(requests[0].contains("<TRNAMT>125"));
    EXPECT_TRUE(requests[0].contains("<PAYACCT>ACCT-9"));
    EXPECT_TRUE(requests[0].contains("<MEMO>rent"));
    EXPECT_TRUE(requests[0].contains("<ACCTID>000123456789"));
    // The payee without a server id goes by its stored address and its list id.
    EXPECT_TRUE(requests[0].contains("<NAME>Gas Co"));
    EXPECT_TRUE(requests[0].contains("<PAYEELSTID>L1"));
    // The catalogue connection's client and its profile's CLIENTUID requirement.
    EXPECT_TRUE(requests[0].contains("<APPID>QWIN"));
    EXPECT_TRUE(requests[0].contains(QByteArray("<CLIENTUID>" + doc.dataStore->uniqueID().toUtf8())));
    doc.perform([&] { EXPECT_EQ(payer->paymentSyncToken(), QStringLiteral("T2")); });
}

TEST_F(PaymentOperationTest, ACancelOnceTheRequestIsSentStillFoldsAndCommits)
{
    const QString id = payingAccount();
    doc.ofx.queueBillPaymentAnswer(
        FakeOfxServer::billPaymentAnswer(paymentSync("T2", billPaymentTransaction("PMTTRNRS", "{TRNUID}", addedPayment("P-NEW", "L1")))));
    const auto operation = add(id);
    // The observer hears of each request, so the kind is checked: a cancel during the profile
    // request would come before the payment is sent. Once the payment is out, the server may have
    // carried it out, and dropping the answer would lose a payment that exists.
    doc.ofx.setRequestObserver([operation](Kind kind) {
        if (kind == Kind::BillPayment)
            operation->cancel();
    });
    const PaymentOperationOutcome outcome = run(operation);
    // The operation counts as cancelled and still has a result, so isCancelled alone does not tell
    // that nothing happened.
    EXPECT_TRUE(operation->isCancelled());
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(operation->resultingPaymentID(), QStringLiteral("P-NEW"));
    EXPECT_EQ(storedPayments(), 1);
}

TEST_F(PaymentOperationTest, AFailedRequestIsTheErrorAndNothingIsCommitted)
{
    const QString id = payingAccount();
    doc.ofx.setFault(FakeOfxServer::Fault::Http500Html);
    const PaymentOperationOutcome outcome = run(add(id));
    EXPECT_TRUE(outcome.error.is(orv::NSURLErrorDomain, ORVCOFXURLErrorBadServerResponse))
        << outcome.error.debugDescription().toStdString();
    EXPECT_EQ(storedPayments(), 0);
    // The request did go out, once: the failure lies in the answer, and the payment is not sent a
    // second time, which could pay twice.
    EXPECT_EQ(billPayments().size(), 1);
}

// Each row breaks a single condition for sending and keeps the others met, so a row that fails
// points to the condition it names.
struct PaymentNoRequestCase {
    const char* name;
    QString type;
    bool active;
    bool knownAccount;
};

// Failures name the case.
void PrintTo(const PaymentNoRequestCase& row, std::ostream* out)
{
    *out << row.name;
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PaymentNoRequestTest : public PaymentOperationTest, public testing::WithParamInterface<PaymentNoRequestCase> {};

TEST_P(PaymentNoRequestTest, NothingIsSentAndThereIsNeitherResultNorError)
{
    const PaymentNoRequestCase& row = GetParam();
    const QString id = payingAccount(row.type, row.active);
    const PaymentOperationOutcome outcome = run(add(row.knownAccount ? id : QStringLiteral("no-such-account")));
    // An invalid value and an empty string both count as no result here.
    EXPECT_FALSE(outcome.result.isValid() && !outcome.result.toString().isEmpty());
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(doc.ofx.postedRequests().isEmpty());
    // The conditions are checked before the credentials, so the user is not asked for a password
    // that would serve no purpose.
    EXPECT_EQ(delegate->questions(), 0);
}

// The name of a row also becomes the end of the test's name, which GoogleTest limits to letters,
// digits and underscores and requires to be unique.
INSTANTIATE_TEST_SUITE_P(Cases, PaymentNoRequestTest,
                         testing::Values(PaymentNoRequestCase{"NoPaymentAccountInfo", QStringLiteral("CHECKING"), true, false},
                                         PaymentNoRequestCase{"InactiveService", QStringLiteral("CHECKING"), false, true},
                                         PaymentNoRequestCase{"CreditLine", QStringLiteral("CREDITLINE"), true, true}),
                         [](const testing::TestParamInfo<PaymentNoRequestCase>& info) { return info.param.name; });

// The connection data comes from the service's own fields instead of the catalogue. The url points
// at the fake server so that the request is recorded there.
TEST_F(PaymentOperationTest, AServiceWithoutCatalogueSourceIsReachedAtItsOwnServer)
{
    const QString id = payingAccount(QStringLiteral("CHECKING"), true, QString(""));
    doc.perform([&] {
        service->setUrl(doc.ofx.url());
        service->setOrg(QStringLiteral("OWNORG"));
        service->setFid(QStringLiteral("777"));
        ASSERT_TRUE(doc.context->commitChanges());
    });
    (void)run(add(id));
    const auto posted = doc.ofx.postedRequests();
    // A single request: no profile is read ahead of the payment on this path.
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(FakeOfxServer::kindOf(posted[0]), Kind::BillPayment);
    EXPECT_TRUE(posted[0].contains("<ORG>OWNORG"));
    EXPECT_TRUE(posted[0].contains("<FID>777"));
    EXPECT_FALSE(posted[0].contains("QWIN"));
    EXPECT_TRUE(posted[0].contains("VERSION:102"));
    // No connection document was asked for, which shows that the catalogue was passed over and not
    // merely overruled.
    EXPECT_EQ(doc.documents.connectionRequests(), 0);
}

TEST_F(PaymentOperationTest, AFailedCatalogueDownloadIsTheErrorAndNothingIsSentOrCommitted)
{
    const QString id = payingAccount();
    // The connection is needed before anything else, so the failure comes ahead of the credential
    // question as well; the count of questions below stays at 0.
    doc.documents.setDocumentStatus(500);
    const PaymentOperationOutcome outcome = run(add(id));
    EXPECT_TRUE(outcome.error);
    EXPECT_TRUE(doc.ofx.postedRequests().isEmpty());
    EXPECT_EQ(delegate->questions(), 0);
}

TEST_F(PaymentOperationTest, ARefusedChallengeSendsNothing)
{
    const QString id = payingAccount();
    // Takes the place of the answer scripted in SetUp. Refusing the question cancels the operation
    // itself, and that is reported as a cancel and not as an error.
    delegate->script({{ORVSOFXAuthChallengeCancelled, {}, {}}});
    const auto operation = add(id);
    const PaymentOperationOutcome outcome = run(operation);
    EXPECT_EQ(delegate->questions(), 1);
    EXPECT_TRUE(operation->isCancelled());
    EXPECT_TRUE(operation->resultingPaymentID().isEmpty());
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(doc.ofx.postedRequests().isEmpty());
}

TEST_F(PaymentOperationTest, ACancelDuringTheCredentialWaitWakesItAtOnce)
{
    const QString id = payingAccount();
    // The delegate takes the question but holds back its answer, which keeps the operation waiting
    // for credentials.
    delegate->setHold(true);
    const auto operation = add(id);
    // The test starts the operation itself, because it must cancel from this thread while the
    // other one waits. The parent context therefore has to be set by hand.
    operation->setParentContext(doc.context);
    std::thread runner([operation] { operation->start(); });
    // Waits until the question was asked, so that the cancel meets the wait and not the time
    // before it.
    ASSERT_TRUE(delegate->waitForQuestion(1));
    operation->cancel();
    // Returns only if the cancel wakes the waiting thread, since no answer ever comes. After the
    // join the result can be read here without a race.
    runner.join();
    orv::Error error;
    EXPECT_TRUE(operation->resultingPaymentID(&error).isEmpty());
    EXPECT_FALSE(error);
    EXPECT_TRUE(doc.ofx.postedRequests().isEmpty());
}

TEST_F(PaymentOperationTest, APayeeWithAServerIdIsNamedByIdAndTheAddressIsLeftOut)
{
    const QString id = payingAccount();
    addPayee(QStringLiteral("L1"), QStringLiteral("STD-7"));
    // The address names a different recipient than the stored payee, so it would be noticeable if
    // it reached the request.
    auto address = std::make_shared<ORVCOFXPayeeAddress>();
    address->setRecipient(QStringLiteral("Somebody Else"));
    // Must exist before the run, since it is the run that writes the message.
    LogCapture log;
    (void)run(add(id, QStringLiteral("L1"), address));
    EXPECT_TRUE(log.contains(
        QStringLiteral("Condition Failed: m_payeeAddress == nullptr This payee address cannot be changed as it has a payeeId")));
    const auto requests = billPayments();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].contains("<PAYEEID>STD-7"));
    EXPECT_TRUE(requests[0].contains("<PAYEELSTID>L1"));
    // The closing bracket matters: without it the search would also find PAYEEID and PAYEELSTID,
    // which the request does contain.
    EXPECT_FALSE(requests[0].contains("<PAYEE>"));
}

TEST_F(PaymentOperationTest, AnUnknownListIdWithoutAddressSendsTheListIdAlone)
{
    // No payee was added, so L9 has neither a stored address nor a server id that could be sent
    // with it.
    const QString id = payingAccount();
    (void)run(add(id, QStringLiteral("L9")));
    const auto requests = billPayments();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].contains("<PAYEELSTID>L9"));
    EXPECT_FALSE(requests[0].contains("<PAYEE>"));
    EXPECT_FALSE(requests[0].contains("<PAYEEID>"));
}

TEST_F(PaymentOperationTest, ARefusedTransactionIsTheServersErrorAndNothingIsCommitted)
{
    const QString id = payingAccount();
    // The answer is complete and names the sent transaction, but that transaction carries the
    // status 10000. Code and message are passed on as the error.
    doc.ofx.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
        paymentSync("T2", billPaymentTransaction("PMTTRNRS", "{TRNUID}", addedPayment("P-NEW", "L1"), 10000, "Payee unknown"))));
    const auto operation = add(id);
    const PaymentOperationOutcome outcome = run(operation);
    EXPECT_EQ(outcome.error.domain(), ORVCOFXServiceErrorDomain);
    EXPECT_EQ(outcome.error.code(), 10000);
    EXPECT_TRUE(outcome.error.localizedDescription().contains(QStringLiteral("Payee unknown")));
    EXPECT_TRUE(operation->resultingPaymentID().isEmpty());
    // The answer brought the token T2, yet the payer has none: a refusal discards the whole
    // answer, including the parts that are not about the payment.
    doc.perform([&] { EXPECT_TRUE(payer->paymentSyncToken().isNull()); });
}

TEST_F(PaymentOperationTest, AnAnswerWithoutTheSentTransactionIsNoConfirmationButItsDataIsKept)
{
    const QString id = payingAccount();
    // The transaction in this answer has the id OTHER, which is not the one that was sent. The
    // operation cannot tell what became of its own payment and says so, but unlike a refusal this
    // does not discard the answer.
    doc.ofx.queueBillPaymentAnswer(
        FakeOfxServer::billPaymentAnswer(paymentSync("T2", billPaymentTransaction("PMTTRNRS", "OTHER", addedPayment("P-OLD", "L1")))));
    const auto operation = add(id);
    const PaymentOperationOutcome outcome = run(operation);
    EXPECT_TRUE(outcome.error.is(ORVSOFXPaymentErrorDomain, ORVSOFXPaymentErrorNotConfirmed));
    EXPECT_TRUE(operation->resultingPaymentID().isEmpty());
    // The stored payment is P-OLD from the answer, not the one this operation tried to add.
    EXPECT_EQ(storedPayments(), 1);
    doc.perform([&] { EXPECT_EQ(payer->paymentSyncToken(), QStringLiteral("T2")); });
}

TEST_F(PaymentOperationTest, CredentialsThatHaveSeenTheProfileAreUsedWithoutReadingIt)
{
    const QString id = payingAccount();
    (void)run(add(id, QStringLiteral("L1"), nullptr, std::make_shared<PaymentOperationResolver>(ORVCOFXUserCredentialsProfileReadStatus)));
    EXPECT_EQ(doc.ofx.postedKinds(), (QList<Kind>{Kind::BillPayment}));
    // The need for a CLIENTUID is learned from the profile. Without reading it, the request goes
    // out without the element.
    EXPECT_FALSE(doc.ofx.postedRequests()[0].contains("<CLIENTUID>"));
    (void)run(add(id, QStringLiteral("L1"), nullptr, std::make_shared<PaymentOperationResolver>(0)));
    // The record covers both runs: the first entry is from the run before, the other two show that
    // status 0 has the profile read ahead of the payment.
    EXPECT_EQ(doc.ofx.postedKinds(), (QList<Kind>{Kind::BillPayment, Kind::Profile, Kind::BillPayment}));
}

TEST_F(PaymentOperationTest, ModifyAndCancelNameTheStoredPayment)
{
    const QString id = payingAccount();
    addPayee(QStringLiteral("L1"), QStringLiteral("STD-7"));
    storePayment(QStringLiteral("P1"));
    doc.perform([&] {
        // The stored payment has no payee so far. Linking it to L1 is what lets the modify request
        // name STD-7, although the operation is given only the payment id and the data.
        ASSERT_TRUE(paymentContextExtension(*doc.context)
                        ->paymentForPaymentId(QStringLiteral("P1"))
                        ->setPayee(paymentContextExtension(*doc.context)->payeeForPayeeListId(QStringLiteral("L1"))));
        ASSERT_TRUE(doc.context->commitChanges());
    });
    doc.ofx.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
        paymentSync("T3", billPaymentTransaction("PMTTRNRS", "{TRNUID}", "<PMTCANCRS><SRVRTID>P1</PMTCANCRS>"))));
    EXPECT_FALSE(run(std::make_shared<ORVSOFXPaymentModifyOperation>(delegate, QStringLiteral("P1"), paymentData())).error);
    // The answer from SetUp served the first operation; the second asks again and needs its own.
    delegate->script({{ORVSOFXAuthChallengeUseCredential, QStringLiteral("jdoe"), QStringLiteral("secret")}});
    EXPECT_FALSE(run(std::make_shared<ORVSOFXPaymentCancelOperation>(delegate, QStringLiteral("P1"))).error);
    const auto requests = billPayments();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].contains("<PMTMODRQ><SRVRTID>P1"));
    EXPECT_TRUE(requests[0].contains("<PAYEEID>STD-7"));
    EXPECT_TRUE(requests[1].contains("<PMTCANCRQ><SRVRTID>P1"));
    doc.perform([&] {
        EXPECT_EQ(paymentContextExtension(*doc.context)->paymentForPaymentId(QStringLiteral("P1"))->status(),
                  ORVCAccountingOFXPayment::Canceled);
    });
    // A payment the model does not hold: nothing is sent.
    EXPECT_FALSE(run(std::make_shared<ORVSOFXPaymentCancelOperation>(delegate, QStringLiteral("P9"))).error);
    EXPECT_EQ(billPayments().size(), 2);
}

// ---- Schedules ----

TEST_F(PaymentOperationTest, ScheduleFrequenciesTotalsAndTokens)
{
    const QString id = payingAccount();
    // Each row holds a frequency, an optional number of payments and the expected element. The
    // value 9 lies outside the known ones and is sent as monthly, like 0. A total such as 12 adds
    // an NINSTS element, and without a total the element is left out.
    const QList<std::tuple<qint64, std::optional<qint64>, QByteArray>> table{
        {0, 12, "<FREQ>MONTHLY"}, {9, std::nullopt, "<FREQ>MONTHLY"}, {3, 4, "<FREQ>FOURWEEKS"}, {4, std::nullopt, "<FREQ>TWICEMONTHLY"}};
    for (const auto& [frequency, total, freqText] : table) {
        delegate->script({{ORVSOFXAuthChallengeUseCredential, QStringLiteral("jdoe"), QStringLiteral("secret")}});
        const auto operation =
            std::make_shared<ORVSOFXPaymentScheduleAddOperation>(delegate, id, QStringLiteral("L1"), paymentData(), total, frequency);
        EXPECT_FALSE(run(operation).error);
        // The server's record grows with each round, so the request of this round is the last one.
        const QByteArray request = billPayments().last();
        EXPECT_TRUE(request.contains(freqText)) << frequency;
        EXPECT_EQ(request.contains("<RECURRINST>"), true);
        EXPECT_EQ(request.contains("<NINSTS>"), total.has_value()) << frequency;
        EXPECT_TRUE(request.contains("<RECPMTSYNCRQ><TOKEN>0")) << frequency;
    }
    EXPECT_EQ(billPayments().size(), 4);
}

TEST_F(PaymentOperationTest, ARejectedModelEndsWithCodeOneAndNoCommitAfterCleanPayeeAndPaymentAnswers)
{
    const QString id = payingAccount();
    // The answer has three parts: a payee sync that brings L5, a payment sync without
    // transactions, and a schedule that is refused with status 10000. The first two are in order,
    // so any failure must come from the third.
    doc.ofx.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
        payeeSync("P2", billPaymentTransaction("PAYEETRNRS", "1", addedPayee("L5", "Water"))) + paymentSync("T2")
        + paymentModelSync("S2", billPaymentTransaction("RECPMTTRNRS", "{TRNUID}", addedPaymentModel("M1", "L5"), 10000, "No"))));
    const PaymentOperationOutcome outcome =
        run(std::make_shared<ORVSOFXPaymentScheduleAddOperation>(delegate, id, QStringLiteral("L5"), paymentData(), std::nullopt, 0));
    EXPECT_TRUE(outcome.error.is(ORVSOFXPaymentErrorDomain, ORVSOFXPaymentErrorItemsFailed));
    // The error carries the refused items with it; here that is the one schedule.
    EXPECT_EQ(orvsPaymentErrorUnderlyingObjects(outcome.error).size(), 1);
    doc.perform([&] {
        // L5 arrived in a part that was in order, but it is not kept: one refused item holds back
        // the commit of the whole answer, the schedule token included.
        EXPECT_TRUE(paymentContextExtension(*doc.context)->OFXPayees().isEmpty());
        EXPECT_TRUE(payer->paymentScheduleSyncToken().isNull());
    });
}

TEST_F(PaymentOperationTest, AScheduleCancelWhoseScheduleIsMissingSendsNothing)
{
    (void)payingAccount();
    const PaymentOperationOutcome outcome = run(std::make_shared<ORVSOFXPaymentScheduleCancelOperation>(delegate, QStringLiteral("M9")));
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(doc.ofx.postedRequests().isEmpty());
}

// ---- Payees ----

TEST_F(PaymentOperationTest, APayeeAddForAnUnknownServiceDoesNothing)
{
    (void)payingAccount();
    // The only service in the document has the source id 1001, so 9999 finds none. Payee
    // operations take their credentials from a store and not from a resolver, hence doc.store as
    // the last argument.
    const auto operation = std::make_shared<ORVSOFXPayeeAddOperation>(QStringLiteral("9999"), std::make_shared<ORVCOFXPayeeAddress>(),
                                                                      nullptr, QStringList(), doc.store);
    const PaymentOperationOutcome outcome = run(operation);
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(doc.ofx.postedRequests().isEmpty());
}

TEST_F(PaymentOperationTest, WrongStoredCredentialsAreRefusedAndRemoved)
{
    const QString id = payingAccount();
    // The password is stored as if from an earlier sign-on, and the server is then told to reject
    // exactly this one.
    doc.storeCredentials(id, QStringLiteral("jdoe"), QStringLiteral("wrong"));
    doc.ofx.rejectPassword("wrong");
    auto address = std::make_shared<ORVCOFXPayeeAddress>();
    address->setRecipient(QStringLiteral("Water"));
    const PaymentOperationOutcome outcome = run(std::make_shared<ORVSOFXPayeeAddOperation>(
        QStringLiteral("1001"), address, nullptr, QStringList{QStringLiteral("N1"), QString()}, doc.store));
    EXPECT_TRUE(orvcIsOFXSignonInvalidError(outcome.error)) << outcome.error.debugDescription().toStdString();
    // Removing the refused credentials keeps a later run from signing on with them again.
    EXPECT_FALSE(doc.storedCredentials(id));
    const auto requests = billPayments();
    // The refusal ends the run: there is no second attempt with the same password.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].contains("<PAYEERQ>"));
    EXPECT_EQ(countRequestsContaining(requests, "<PAYACCT>"), 1);
}

TEST_F(PaymentOperationTest, WithoutProfileURLACancelledPayeeRequestIsStillSentAndFolded)
{
    // This connection has a url but no profile url, and it must be in place before the run loads
    // it. With no profile to read, the first request is already the one that changes the payees.
    FakeConnectionDocument bank;
    bank.url = doc.ofx.url();
    doc.documents.setConnection(QStringLiteral("c-bank"), bank);
    const QString id = payingAccount();
    addPayee(QStringLiteral("L1"), QString());
    doc.storeCredentials(id, QStringLiteral("jdoe"), QStringLiteral("secret"));
    doc.ofx.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
        payeeSync("P7", billPaymentTransaction("PAYEETRNRS", "{TRNUID}", "<PAYEEDELRS><PAYEELSTID>L1</PAYEEDELRS>"))));
    const auto operation = std::make_shared<ORVSOFXPayeeDeleteOperation>(QStringLiteral("L1"), doc.store);
    // The kind need not be checked here, as the payee request is the only one. The cancel comes
    // after it was sent, so the answer is still taken in.
    doc.ofx.setRequestObserver([operation](Kind) { operation->cancel(); });
    EXPECT_FALSE(run(operation).error);
    EXPECT_TRUE(operation->isCancelled());
    EXPECT_EQ(doc.ofx.postedKinds(), (QList<Kind>{Kind::BillPayment}));
    doc.perform([&] {
        // The delete answer took L1 out of the document and its token was stored, both in spite of
        // the cancel.
        EXPECT_TRUE(paymentContextExtension(*doc.context)->OFXPayees().isEmpty());
        EXPECT_EQ(service->payeeSyncToken(), QStringLiteral("P7"));
    });
}

TEST_F(PaymentOperationTest, WithAProfileURLACancelAfterTheProfileSendsAndCommitsNothing)
{
    const QString id = payingAccount();
    addPayee(QStringLiteral("L1"), QString());
    doc.storeCredentials(id, QStringLiteral("jdoe"), QStringLiteral("secret"));
    const auto operation = std::make_shared<ORVSOFXPayeeModifyOperation>(QStringLiteral("L1"), std::make_shared<ORVCOFXPayeeAddress>(),
                                                                         nullptr, QStringList(), doc.store);
    doc.ofx.setRequestObserver([operation](Kind kind) {
        // The cancel falls between the two requests. Nothing has been changed at the server yet,
        // so stopping here loses nothing.
        if (kind == Kind::Profile)
            operation->cancel();
    });
    // This answer is meant to stay unused. If the payee request were sent after all, the service
    // would end up with the token P7 and the last check would fail.
    doc.ofx.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
        payeeSync("P7", billPaymentTransaction("PAYEETRNRS", "{TRNUID}", "<PAYEEDELRS><PAYEELSTID>L1</PAYEEDELRS>"))));
    const PaymentOperationOutcome outcome = run(operation);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(doc.ofx.postedKinds(), (QList<Kind>{Kind::Profile}));
    doc.perform([&] { EXPECT_TRUE(service->payeeSyncToken().isNull()); });
}

} // namespace
