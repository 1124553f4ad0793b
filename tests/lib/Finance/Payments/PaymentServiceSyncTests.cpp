// The payment service sync against the fake OFX server and the catalogue's documents (source
// "1001" is the site "Example Online", whose bank connection is the fake server with its profile).

#include "Finance/Payments/ORVSPaymentServiceSyncOperation.h"
#include "lib/Finance/Support/BillPaymentAnswers.h"
#include "lib/Finance/Support/OFXDocumentFixture.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace orvtest;
using Kind = FakeOfxServer::RequestKind;

// Carries both outputs of a run because neither is enough alone: a finished run gives a result and
// no error, while a canceled run gives an invalid result and also no error.
struct PaymentSyncOutcome {
    QVariant result;
    orv::Error error;
};

// Tests go in a fixed order: connect accounts, optionally fill a service, queue server answers,
// run the operation, then read the document and the posted requests. Reads and writes of model
// objects are wrapped in doc.perform, so a new test should fetch a reference with a helper such as
// infoOf and look into it only inside another perform block.
class PaymentServiceSyncTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a document that
    // isn't ready.
    void SetUp() override { ASSERT_TRUE(doc.ready()); }

    // A checking account connected by OFX at the source, of the OFX account type (1 checking).
    QString connectedAccount(const QString& name, const QString& number, qint64 kind = 1, qint64 bankType = 1,
                             const QString& sourceId = QStringLiteral("1001"), const QString& user = QStringLiteral("jdoe"),
                             const QString& password = QStringLiteral("secret"))
    {
        const auto account = doc.account(ORVCAccountClassChecking, name);
        // Declared outside the block so that the id survives it. The import info, the credentials
        // and the later sync are all tied to the account by this id.
        QString id;
        doc.perform([&] {
            id = account->uniqueId();
            orv::Error error;
            // EXPECT rather than ASSERT lets the helper go on and return the id, with the failure
            // already recorded along with the error's description.
            EXPECT_TRUE(ORVCAccountingImportBankServiceAccountInfo::insertNewOFXImportBankServiceInfo(
                id, kind, number, QStringLiteral("021000021"), bankType, QString(), QString(), QString(), sourceId, QString(),
                doc.context->managedObjectContext(), &error))
                << error.debugDescription().toStdString();
        });
        // Credentials are kept per account id, not per source. Two accounts of source "1001" can
        // therefore sign on with different users and passwords, which the invalid sign-on test
        // needs.
        doc.storeCredentials(id, user, password);
        return id;
    }

    // A service of the source with a payee, a payment and a schedule paid from the account.
    ORVCAccountingOFXPaymentServiceRef filledService(const QString& accountId, const QString& sourceId = QStringLiteral("1001"))
    {
        // An ASSERT inside the block leaves only the lambda, not this helper or the test. After
        // such a failure the helper still returns whatever is here, which may be null or only
        // partly filled.
        ORVCAccountingOFXPaymentServiceRef service;
        doc.perform([&] {
            const auto payments = paymentContextExtension(*doc.context);
            service = payments->insertNewOFXPaymentServiceWithName(QStringLiteral("Bank"), sourceId);
            ASSERT_TRUE(service);
            service->setServiceActive(true);
            // The three tokens, PT here and MT and ST on the account info below, are distinct and
            // not null. A test can then tell a token that was cleared or replaced from one that
            // was never there.
            service->setPayeeSyncToken(QStringLiteral("PT"));
            // The account number is fixed, whatever account id is passed. Callers should therefore
            // connect the account with the number 000123456789, or the info and the account will
            // disagree.
            const auto info = service->insertNewOFXPaymentAccountInfoWithAccountId(
                accountId, QStringLiteral("CHECKING"), QStringLiteral("000123456789"), QStringLiteral("021000021"), QString(), QString());
            ASSERT_TRUE(info);
            info->setPaymentSyncToken(QStringLiteral("MT"));
            info->setPaymentScheduleSyncToken(QStringLiteral("ST"));
            const auto payee = payments->insertNewPayeeWithInfo(payments->insertNewPayeeInfoWithName(QStringLiteral("Gas")));
            // With this payee, the payment P1 and the schedule M1 the document counts {1, 1, 1,
            // 1}. Server answers in the tests refer to these ids, for instance the cancellation of
            // P1.
            ASSERT_TRUE(service->insertNewOFXPayeeWithPayeeListId(QStringLiteral("L1"), payee));
            ASSERT_TRUE(service->insertNewOFXPaymentWithId(QStringLiteral("P1"), info));
            ASSERT_TRUE(service->insertNewOFXPaymentScheduleWithId(QStringLiteral("M1"), info));
            ASSERT_TRUE(doc.context->commitChanges());
        });
        return service;
    }

    // The date given to the operation is fixed at 3 May 2024, so dates that the run writes can be
    // compared exactly. Both setters have to be called before the operation is run.
    std::shared_ptr<ORVSPaymentServiceSyncOperation> makeSync(const QStringList& ids, bool reset)
    {
        auto operation = std::make_shared<ORVSPaymentServiceSyncOperation>(ids, OFXDocumentFixture::utc(2024, 5, 3), reset);
        operation->setCredentialStore(doc.store);
        operation->setBankServicesController(doc.catalogue);
        return operation;
    }

    PaymentSyncOutcome run(const std::shared_ptr<ORVSPaymentServiceSyncOperation>& operation)
    {
        doc.run(operation);
        PaymentSyncOutcome outcome;
        // Read after doc.run has returned, since the outcome belongs to the finished operation.
        // The error comes back through the pointer and stays empty when there is none.
        outcome.result = operation->operationResultError(&outcome.error);
        return outcome;
    }

    // {services, payees, payments, schedules} of the document.
    std::array<qsizetype, 4> counts()
    {
        std::array<qsizetype, 4> found{};
        doc.perform([&] {
            const auto payments = paymentContextExtension(*doc.context);
            found = {payments->OFXPaymentServices().size(), payments->OFXPayees().size(), payments->OFXPayments().size(),
                     payments->OFXPaymentSchedules().size()};
        });
        return found;
    }

    // Gives null when the account has no payment info, and several tests use that as the sign that
    // the run made none.
    ORVCAccountingOFXPaymentAccountInfoRef infoOf(const QString& accountId)
    {
        ORVCAccountingOFXPaymentAccountInfoRef info;
        doc.perform([&] { info = paymentContextExtension(*doc.context)->paymentAccountInfoForPrimaryAccountId(accountId); });
        return info;
    }

    // Holds the bill payment requests posted up to the moment of the call, so take the list after
    // the run. Profile requests are not among them; a test that wants those counts them through
    // postedKinds.
    QList<QByteArray> billPayments() const { return postedBillPaymentRequests(doc.ofx); }

    // gtest builds a new fixture object for each test, so each one starts with its own document
    // fixture.
    OFXDocumentFixture doc;
};

// No answer is queued, so nothing refills the service after it is emptied and no new token
// replaces the cleared ones. The final state shows the reset alone.
TEST_F(PaymentServiceSyncTest, AResetEmptiesTheServiceAndClearsTheTokensThenAsksForEverything)
{
    const QString id = connectedAccount(QStringLiteral("Checking"), QStringLiteral("000123456789"));
    filledService(id);
    const PaymentSyncOutcome outcome = run(makeSync({id}, true));
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.result.toList(), QVariantList());
    // The service itself survives; only its payee, payment and schedule go. The parentheses keep
    // the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(counts(), (std::array<qsizetype, 4>{1, 0, 0, 0}));
    const auto info = infoOf(id);
    doc.perform([&] {
        EXPECT_TRUE(info->paymentSyncToken().isNull());
        EXPECT_TRUE(info->paymentScheduleSyncToken().isNull());
        EXPECT_TRUE(info->paymentService()->payeeSyncToken().isNull());
    });
    const auto requests = billPayments();
    // One request syncs the payees of the service and one syncs the payments and schedules of its
    // single account, which makes two. ASSERT ends the test here if the number is wrong, as the
    // counts below build on it.
    ASSERT_EQ(requests.size(), 2);
    // A full refresh takes the place of a token: both requests ask for it, and neither carries PT,
    // MT or any other token.
    EXPECT_EQ(countRequestsContaining(requests, "<REFRESH>Y"), 2);
    EXPECT_EQ(countRequestsContaining(requests, "<TOKEN>"), 0);
}

// A stored token of "-1" asks for a reset even though the operation is made with reset false.
// Unlike the explicit reset, the requests then start from token 0 instead of asking for a refresh.
TEST_F(PaymentServiceSyncTest, AStoredResetTokenEmptiesThatAccountsServiceButStillSendsTokens)
{
    const QString id = connectedAccount(QStringLiteral("Checking"), QStringLiteral("000123456789"));
    filledService(id);
    doc.perform([&] {
        // Only the schedule token is changed, while the payee token PT and the payment token MT
        // stay as they were. The one marked token is enough to empty the whole service and to
        // restart the payee sync too.
        paymentContextExtension(*doc.context)->paymentAccountInfoForPrimaryAccountId(id)->setPaymentScheduleSyncToken(QStringLiteral("-1"));
        ASSERT_TRUE(doc.context->commitChanges());
    });
    // The payee request is the first bill payment request of a run, so it takes this answer.
    // Nothing is queued for the payment request that follows.
    doc.ofx.queueBillPaymentAnswer(
        FakeOfxServer::billPaymentAnswer(payeeSync("P2", billPaymentTransaction("PAYEETRNRS", "1", addedPayee("L5", "Water")))));
    EXPECT_FALSE(run(makeSync({id}, false)).error);
    // The single payee is L5 from the answer. Had the old rows been kept, L1 would still be there
    // and the counts would be {1, 2, 1, 1}.
    EXPECT_EQ(counts(), (std::array<qsizetype, 4>{1, 1, 0, 0}));
    const auto requests = billPayments();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(countRequestsContaining(requests, "<TOKEN>0"), 2);
    EXPECT_EQ(countRequestsContaining(requests, "<REFRESH>Y"), 0);
    // P2 here is the sync token of the payee answer, not a payment id. infoOf enters doc.perform
    // itself, so this line relies on perform blocks being able to nest.
    doc.perform([&] { EXPECT_EQ(infoOf(id)->paymentService()->payeeSyncToken(), QStringLiteral("P2")); });
}

// One row of the account kind table. The two numbers go straight to connectedAccount, and the name
// also becomes part of the test's name, so it may hold only letters and digits.
struct PaymentSyncAccountCase {
    const char* name;
    qint64 kind;
    qint64 bankType;
    bool getsInfo;
};

// Failures name the case.
void PrintTo(const PaymentSyncAccountCase& row, std::ostream* out)
{
    *out << row.name;
}

class PaymentSyncAccountKindTest : public PaymentServiceSyncTest, public testing::WithParamInterface<PaymentSyncAccountCase> {};

// No service exists beforehand, so an info found afterwards was made by the run, together with its
// service.
TEST_P(PaymentSyncAccountKindTest, OnlyBankAccountsThatCanPayGetAPaymentAccountInfo)
{
    const PaymentSyncAccountCase& row = GetParam();
    const QString id = connectedAccount(QStringLiteral("Account"), QStringLiteral("000123456789"), row.kind, row.bankType);
    // An account that cannot pay is passed over without an error; the run succeeds in all four
    // rows.
    EXPECT_FALSE(run(makeSync({id}, false)).error);
    const auto info = infoOf(id);
    EXPECT_EQ(bool(info), row.getsInfo);
    // Only the row that gets an info reaches these checks. They show which values are copied from
    // the connection: type 1 becomes the text CHECKING, and the account and routing numbers are
    // kept unchanged, leading zeros included.
    if (info) {
        doc.perform([&] {
            EXPECT_EQ(info->paymentService()->name(), QStringLiteral("Example Online"));
            EXPECT_EQ(info->paymentService()->sourceId(), QStringLiteral("1001"));
            EXPECT_EQ(info->bankAccountType(), QStringLiteral("CHECKING"));
            EXPECT_EQ(info->bankAccountNumber(), QStringLiteral("000123456789"));
            EXPECT_EQ(info->bankRoutingNumber(), QStringLiteral("021000021"));
        });
    }
}

// The first three rows share kind 1 and differ only in bank type, so they show that type 1 passes
// while 4 and 0 do not. The last row changes the kind as well.
INSTANTIATE_TEST_SUITE_P(Kinds, PaymentSyncAccountKindTest,
                         testing::Values(PaymentSyncAccountCase{"Checking", 1, 1, true}, PaymentSyncAccountCase{"CreditLine", 1, 4, false},
                                         PaymentSyncAccountCase{"NoType", 1, 0, false}, PaymentSyncAccountCase{"CreditCard", 2, 0, false}),
                         [](const testing::TestParamInfo<PaymentSyncAccountCase>& info) { return info.param.name; });

// The service is found by its source id, so the second account must not create another one for
// "1001". Only the second account is synced, which shows that the first need not take part.
TEST_F(PaymentServiceSyncTest, ANewAccountJoinsItsInstitutionsServiceWhoseParametersAreRefreshed)
{
    const QString first = connectedAccount(QStringLiteral("Checking"), QStringLiteral("000123456789"));
    const auto service = filledService(first);
    const QString second = connectedAccount(QStringLiteral("Savings"), QStringLiteral("000555"));
    EXPECT_FALSE(run(makeSync({second}, false)).error);
    EXPECT_EQ(counts()[0], 1);
    const auto info = infoOf(second);
    ASSERT_TRUE(info);
    doc.perform([&] {
        EXPECT_EQ(info->paymentService(), paymentContextExtension(*doc.context)->paymentServiceForSourceId(QStringLiteral("1001")));
        const auto refreshed = info->paymentService();
        // filledService sets none of these three values, so they can only have come from the run.
        EXPECT_EQ(refreshed->withdrawalDaysOffset(), 2);
        EXPECT_EQ(refreshed->minimumCheckProcessingDays(), 5);
        EXPECT_TRUE(refreshed->canAddPayees());
    });
}

// A row pairs what the connection document says with what the profile says. The optional has three
// states, since a connection may support payments, refuse them or say nothing. The active column
// is read only when a service is made.
struct PaymentSyncServiceCase {
    const char* name;
    std::optional<bool> supportsPayment;
    bool paymentsByAddress;
    bool makesService;
    bool active;
};

// Failures name the case.
void PrintTo(const PaymentSyncServiceCase& row, std::ostream* out)
{
    *out << row.name;
}

class PaymentSyncServiceCreationTest : public PaymentServiceSyncTest, public testing::WithParamInterface<PaymentSyncServiceCase> {};

// The connection's statement comes first and the profile fills in when there is none. A refusal
// together with payments by address still makes a service, but an inactive one.
TEST_P(PaymentSyncServiceCreationTest, TheConnectionAndTheProfileDecideWhetherAServiceIsMade)
{
    const PaymentSyncServiceCase& row = GetParam();
    // Replaces the catalogue's connection document for this test. Both addresses must point at the
    // fake server, because the profile is fetched as well as the bill payment sync.
    FakeConnectionDocument bank;
    bank.url = doc.ofx.url();
    bank.profileURL = doc.ofx.url();
    bank.supportsPayment = row.supportsPayment;
    doc.documents.setConnection(QStringLiteral("c-bank"), bank);
    // The stock profile answer allows payments by address, so only the rows that forbid them need
    // a changed copy.
    if (!row.paymentsByAddress)
        doc.ofx.setAnswer(Kind::Profile, FakeOfxServer::profileAnswer().replace("<PMTBYADDR>Y", "<PMTBYADDR>N"));
    const QString id = connectedAccount(QStringLiteral("Checking"), QStringLiteral("000123456789"));
    EXPECT_FALSE(run(makeSync({id}, false)).error);
    const auto info = infoOf(id);
    ASSERT_EQ(bool(info), row.makesService);
    // For rows without a service the missing info is the whole expectation, and there is nothing
    // further to read.
    if (!info)
        return;
    doc.perform([&] {
        const auto service = info->paymentService();
        EXPECT_EQ(service->serviceActive(), row.active);
        EXPECT_EQ(service->syncMode(), 0); // the profile's LITE
        EXPECT_EQ(service->withdrawalDaysOffset(), 2);
    });
}

// Rows are meant to be read in pairs. The second and fourth differ only in the connection's
// statement, which turns no service into an active one; the first and third differ only in the
// same field, which turns an active service into an inactive one.
INSTANTIATE_TEST_SUITE_P(Connections, PaymentSyncServiceCreationTest,
                         testing::Values(PaymentSyncServiceCase{"UnstatedAndPaymentsByAddress", std::nullopt, true, true, true},
                                         PaymentSyncServiceCase{"UnstatedWithoutPaymentsByAddress", std::nullopt, false, false, false},
                                         PaymentSyncServiceCase{"RefusedButPaymentsByAddress", false, true, true, false},
                                         PaymentSyncServiceCase{"SupportedWithoutPaymentsByAddress", true, false, true, true}),
                         [](const testing::TestParamInfo<PaymentSyncServiceCase>& info) { return info.param.name; });

// Payees belong to the service and are asked for once, while payments and schedules are asked for
// per account: 1 + 2 = 3 requests. The queued answers are consumed in that order, so their
// sequence has to match payees, first account, second account.
TEST_F(PaymentServiceSyncTest, TwoAccountsOfOneServiceMakeOnePayeeRequestAndTwoPaymentRequests)
{
    const QString first = connectedAccount(QStringLiteral("Checking"), QStringLiteral("000123456789"));
    const QString second = connectedAccount(QStringLiteral("Savings"), QStringLiteral("000555"));
    doc.ofx.queueBillPaymentAnswer(
        FakeOfxServer::billPaymentAnswer(payeeSync("P1", billPaymentTransaction("PAYEETRNRS", "1", addedPayee("L1", "Gas")))));
    // The payment names payee L1, which the preceding answer has added. P1 is a payment id here,
    // unrelated to the equal payee sync token above.
    doc.ofx.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
        paymentSync("A1", billPaymentTransaction("PMTTRNRS", "2", addedPayment("P1", "L1"))) + paymentModelSync("S1")));
    // The schedule comes only in the second account's answer, and S2 differs from the first
    // account's S1, so a mix-up between the accounts would show.
    doc.ofx.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
        paymentSync("A2") + paymentModelSync("S2", billPaymentTransaction("RECPMTTRNRS", "3", addedPaymentModel("M1", "L1")))));
    EXPECT_FALSE(run(makeSync({first, second}, false)).error);
    const auto requests = billPayments();
    EXPECT_EQ(countRequestsContaining(requests, "<PAYEESYNCRQ>"), 1);
    EXPECT_EQ(countRequestsContaining(requests, "<PMTSYNCRQ>"), 2);
    EXPECT_EQ(countRequestsContaining(requests, "<ACCTID>000555"), 1);
    EXPECT_EQ(counts(), (std::array<qsizetype, 4>{1, 1, 1, 1}));
    doc.perform([&] {
        const auto payments = paymentContextExtension(*doc.context);
        const auto paid = payments->paymentForPaymentId(QStringLiteral("P1"));
        ASSERT_TRUE(paid);
        // The answers as queued here name no account for P1 or M1 beyond their place in the queue;
        // each row is tied to the account whose request was answered.
        EXPECT_EQ(paid->payerBankAccount()->primaryAccountId(), first);
        // The status check date is the date handed to the operation in makeSync, not the clock's
        // time.
        EXPECT_EQ(paid->lastStatusCheckDate(), OFXDocumentFixture::utc(2024, 5, 3));
        EXPECT_EQ(payments->paymentScheduleForPaymentScheduleId(QStringLiteral("M1"))->payerBankAccount()->primaryAccountId(), second);
        EXPECT_EQ(payments->paymentAccountInfoForPrimaryAccountId(second)->paymentScheduleSyncToken(), QStringLiteral("S2"));
    });
}

// The account itself is still connected at source "1001", yet the requests carry the organisation
// and id set on the service, so the service's own values win.
TEST_F(PaymentServiceSyncTest, AServiceWithoutSourceUsesItsOwnServerAndNoClientUID)
{
    const QString id = connectedAccount(QStringLiteral("Checking"), QStringLiteral("000123456789"));
    const auto service = filledService(id, QString(""));
    doc.perform([&] {
        service->setUrl(doc.ofx.url());
        service->setOrg(QStringLiteral("OWNORG"));
        service->setFid(QStringLiteral("777"));
        ASSERT_TRUE(doc.context->commitChanges());
    });
    EXPECT_FALSE(run(makeSync({id}, false)).error);
    const auto requests = billPayments();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(countRequestsContaining(requests, "<ORG>OWNORG"), 2);
    EXPECT_EQ(countRequestsContaining(requests, "<FID>777"), 2);
    // Contrast with the invalid sign-on test, where the catalogue's connection leads to a
    // CLIENTUID being sent.
    EXPECT_EQ(countRequestsContaining(requests, "<CLIENTUID>"), 0);
    // The service's profile comes from its own address, anonymously.
    EXPECT_EQ(doc.ofx.postedKinds().count(Kind::Profile), 1);
    doc.perform([&] { EXPECT_EQ(service->withdrawalDaysOffset(), 2); });
}

// Both accounts share the source but sign on separately. The rejected password costs only the
// second account its credentials, and the run as a whole still ends without an error.
TEST_F(PaymentServiceSyncTest, AnInvalidSignOnRemovesThatAccountsCredentials)
{
    const QString first = connectedAccount(QStringLiteral("Checking"), QStringLiteral("000123456789"));
    const QString second = connectedAccount(QStringLiteral("Savings"), QStringLiteral("000555"), 1, 1, QStringLiteral("1001"),
                                            QStringLiteral("jdoe2"), QStringLiteral("wrong"));
    doc.ofx.rejectPassword("wrong");
    EXPECT_FALSE(run(makeSync({first, second}, false)).error);
    EXPECT_TRUE(doc.storedCredentials(first));
    EXPECT_FALSE(doc.storedCredentials(second));
    // The catalogue connection asks for CLIENTUID (its last sign-on realm does), which goes with the document's id.
    EXPECT_GE(countRequestsContaining(billPayments(), "<CLIENTUID>" + doc.dataStore->uniqueID().toUtf8()), 1);
}

// The register entry and the OFX payment are separate objects joined by the payment id. Cancelling
// removes the entry but keeps the payment, marked as canceled.
TEST_F(PaymentServiceSyncTest, ACanceledPaymentLeavesTheRegisterAndTheRunCommits)
{
    const QString id = connectedAccount(QStringLiteral("Checking"), QStringLiteral("000123456789"));
    filledService(id);
    doc.perform([&] {
        const auto account = doc.context->primaryAccountForId(id);
        orv::Error error;
        const auto lineItem = account->insertNewTransactionOfType(nullptr, OFXDocumentFixture::utc(2024, 5, 1), orv::Decimal(-125), &error);
        ASSERT_TRUE(lineItem) << error.debugDescription().toStdString();
        // This source record is the link: it ties the line item of -125 to payment P1, which
        // filledService has created. Without it the cancellation would have no way from P1 to the
        // line item.
        ASSERT_TRUE(ORVCAccountingLineItemSource::insertNewSourceForLineItem(
            lineItem, kORVCAccountingLineItemSourceOFXPayment, QStringLiteral("P1"), OFXDocumentFixture::utc(2024, 5, 1),
            orv::Decimal(-125), QString(), 0, true, doc.context->managedObjectContext()));
        ASSERT_TRUE(doc.context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    // Checked before the run so that the later count of 0 proves a removal and not an entry that
    // never existed.
    ASSERT_EQ(doc.lineItemCount(id), 1);
    // An answer without payee changes is queued just to be taken by the payee request, so that the
    // cancellation goes to the payment request.
    doc.ofx.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(payeeSync("P2")));
    doc.ofx.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
        paymentSync("A2", billPaymentTransaction("PMTTRNRS", "2", "<PMTCANCRS><SRVRTID>P1</PMTCANCRS>")) + paymentModelSync("S2")));
    const PaymentSyncOutcome outcome = run(makeSync({id}, false));
    EXPECT_FALSE(outcome.error) << outcome.error.debugDescription().toStdString();
    EXPECT_EQ(doc.lineItemCount(id), 0);
    doc.perform([&] {
        const auto payments = paymentContextExtension(*doc.context);
        EXPECT_EQ(payments->paymentForPaymentId(QStringLiteral("P1"))->status(), ORVCAccountingOFXPayment::Canceled);
        // The payment token has moved from MT to A2, so the next sync continues after the
        // cancellation.
        EXPECT_EQ(payments->paymentAccountInfoForPrimaryAccountId(id)->paymentSyncToken(), QStringLiteral("A2"));
    });
}

// Canceling is not reported as a failure: the result is invalid and the error stays empty.
TEST_F(PaymentServiceSyncTest, ACancelDuringThePayeeStepCommitsNothing)
{
    const QString id = connectedAccount(QStringLiteral("Checking"), QStringLiteral("000123456789"));
    const auto operation = makeSync({id}, false);
    // Profile requests pass untouched, so the cancel falls exactly on the payee request. The
    // lambda holds its own share of the operation, which keeps it alive for as long as the server
    // keeps the observer.
    doc.ofx.setRequestObserver([operation](Kind kind) {
        if (kind == Kind::BillPayment)
            operation->cancel();
    });
    doc.ofx.queueBillPaymentAnswer(
        FakeOfxServer::billPaymentAnswer(payeeSync("P1", billPaymentTransaction("PAYEETRNRS", "1", addedPayee("L1", "Gas")))));
    const PaymentSyncOutcome outcome = run(operation);
    EXPECT_FALSE(outcome.result.isValid());
    EXPECT_FALSE(outcome.error);
    // The queued answer would have added a payee, but neither it nor the service and account info
    // that a normal run makes remain.
    EXPECT_EQ(counts(), (std::array<qsizetype, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(infoOf(id));
    // The single request is the payee sync; the payment request for the account is no longer sent.
    EXPECT_EQ(billPayments().size(), 1);
}

} // namespace
