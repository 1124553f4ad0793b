// The refresh and set-up forms of the OFX import operation against the fake OFX server and the
// catalogue's documents: the edge cases of a refresh, the answers about credentials and the loop
// after a sign-on the institution refuses.

#include "lib/Finance/Support/OFXDocumentFixture.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Import/ORVCAccountingOFXImporter.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "Finance/OFX/ORVSOFXImportOperation.h"
#include "platform/UserDefaults.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>

namespace {

using orvtest::FakeOfxServer;
using orvtest::OFXDocumentFixture;
using orvtest::ScriptedChallengeResolver;
using Kind = FakeOfxServer::RequestKind;

const orv::Date refreshNow = OFXDocumentFixture::utc(2024, 3, 20, 12);

struct Outcome {
    std::optional<QStringList> ids;
    orv::Error error;
};

class OFXRefreshTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(doc.ready()); }

    std::shared_ptr<ORVSOFXImportOperation> refresh(const QStringList& ids, const std::shared_ptr<ScriptedChallengeResolver>& delegate = {})
    {
        auto operation = ORVSOFXImportOperation::makeWithPrimaryAccountIDs(ids);
        operation->setBankServicesController(doc.catalogue);
        // Delegate and store in either order.
        if (delegate)
            operation->setDelegate(delegate);
        operation->setCredentialStore(doc.store);
        operation->setClock([] { return refreshNow; });
        return operation;
    }

    Outcome run(const std::shared_ptr<ORVSOFXImportOperation>& operation)
    {
        doc.run(operation);
        Outcome outcome;
        outcome.ids = operation->resultingAccountIDs(&outcome.error);
        return outcome;
    }

    // A checking account connected at source "1001"; its unique id.
    QString connectedChecking(const QString& name, const QString& number = QStringLiteral("000123456789"))
    {
        const auto account = doc.account(ORVCAccountClassChecking, name);
        doc.connect(account, 1, number);
        return idOf(account);
    }

    QString idOf(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account)
    {
        QString id;
        doc.perform([&] { id = account->uniqueId(); });
        return id;
    }

    QList<Kind> kinds() const { return doc.ofx.postedKinds(); }
    int count(Kind kind) const { return int(kinds().count(kind)); }

    ORVCAccountingImportResult resultOf(const QString& accountID)
    {
        ORVCAccountingImportResult result{-1, -1};
        doc.perform([&] {
            if (const auto info = importContextExtension(*doc.context)->importBankServiceInfoForPrimaryAccountID(accountID))
                result = info->importSessionResult();
        });
        return result;
    }

    std::optional<orv::Date> sessionDateOf(const QString& accountID)
    {
        std::optional<orv::Date> date;
        doc.perform([&] { date = importContextExtension(*doc.context)->importBankServiceInfoForPrimaryAccountID(accountID)->importSessionDate(); });
        return date;
    }

    ORVCAccountingOFXPaymentServiceRef paymentService()
    {
        ORVCAccountingOFXPaymentServiceRef service;
        doc.perform([&] { service = paymentContextExtension(*doc.context)->paymentServiceForSourceId(QStringLiteral("1001")); });
        return service;
    }

    // The DTSTART of the n-th statement request.
    QString statementStart(int n) const
    {
        int seen = 0;
        for (const QByteArray& request : doc.ofx.postedRequests()) {
            if (FakeOfxServer::kindOf(request) != Kind::BankStatement || seen++ != n)
                continue;
            const auto match = QRegularExpression(QStringLiteral("<DTSTART>(\\d{8})")).match(QString::fromLatin1(request));
            return match.hasMatch() ? match.captured(1) : QString();
        }
        return {};
    }

    std::shared_ptr<ORVCAccountingImportExtension> updates()
    {
        std::shared_ptr<ORVCAccountingImportExtension> extension;
        doc.perform([&] { extension = importContextExtension(*doc.context)->importExtension(); });
        return extension;
    }

    static QByteArray profileWithBillPay(const QByteArray& syncMode, bool byAddress)
    {
        QByteArray profile = FakeOfxServer::profileAnswer();
        const QByteArray billPay = "<SIGNONREALM>REALM2<LANGUAGE>ENG<SYNCMODE>LITE<RESPFILEER>N</MSGSETCORE><DAYSWITH>2";
        EXPECT_TRUE(profile.contains(billPay));
        QByteArray replaced = billPay;
        replaced.replace("<SYNCMODE>LITE", syncMode.isEmpty() ? QByteArray() : "<SYNCMODE>" + syncMode);
        profile.replace(billPay, replaced);
        if (!byAddress)
            profile.replace("<PMTBYADDR>Y", "<PMTBYADDR>N");
        return profile;
    }

    OFXDocumentFixture doc;
};

// ---- Edge cases ----

TEST_F(OFXRefreshTest, NoIdsAndNoSpecsAnswerAnEmptyListAndSendNothing)
{
    const Outcome outcome = run(refresh({}));
    ASSERT_TRUE(outcome.ids);
    EXPECT_TRUE(outcome.ids->isEmpty());
    EXPECT_TRUE(outcome.error.isNull());
    EXPECT_TRUE(kinds().isEmpty());
    EXPECT_EQ(doc.documents.siteRequests(), 0);
}

TEST_F(OFXRefreshTest, AccountsNotConnectedByOFXOrLoansAreSkippedButTheirUpdateMarkEnds)
{
    const QString plain = idOf(doc.account(ORVCAccountClassChecking, QStringLiteral("Offline")));
    const auto loanAccount = doc.account(ORVCAccountClassLoan, QStringLiteral("Loan"));
    doc.connect(loanAccount, 4, QStringLiteral("L-1"));
    const QString loan = idOf(loanAccount);
    const QString checking = connectedChecking(QStringLiteral("Everyday"));

    // The third account's question holds the run: the first two are no longer marked by then.
    auto delegate = std::make_shared<ScriptedChallengeResolver>();
    delegate->setHold(true);
    // Without stored credentials for the checking account the delegate is asked.
    const auto operation = refresh({plain, loan, checking}, delegate);
    std::thread runner([&] { doc.run(operation); });
    ASSERT_TRUE(delegate->waitForQuestion(1));
    const auto marks = updates();
    EXPECT_FALSE(marks->isUpdatingAccountID(plain));
    EXPECT_FALSE(marks->isUpdatingAccountID(loan));
    EXPECT_TRUE(marks->isUpdatingAccountID(checking));
    EXPECT_EQ(marks->updateCount(), 1);
    delegate->answerHeld({ORVSOFXAuthChallengeUseCredential, QStringLiteral("jdoe"), QStringLiteral("secret")});
    runner.join();
    orv::Error error;
    const auto ids = operation->resultingAccountIDs(&error);
    ASSERT_TRUE(ids) << error.debugDescription().toStdString();
    EXPECT_EQ(*ids, QStringList{checking});
    EXPECT_EQ(marks->updateCount(), 0);
    EXPECT_FALSE(marks->isUpdatingAccountID(checking));
    EXPECT_EQ(doc.documents.siteRequests(), 1); // only the OFX account looked into the catalogue
}

TEST_F(OFXRefreshTest, ACatalogueFailureOnTheSecondAccountKeepsTheFirstAndLeavesTheThirdUntouched)
{
    const QString first = connectedChecking(QStringLiteral("First"));
    const QString second = connectedChecking(QStringLiteral("Second"), QStringLiteral("2"));
    const QString third = connectedChecking(QStringLiteral("Third"), QStringLiteral("3"));
    for (const QString& id : {first, second, third})
        doc.storeCredentials(id, QStringLiteral("jdoe"), QStringLiteral("secret"));
    doc.documents.failSiteRequests(2);

    const Outcome outcome = run(refresh({first, second, third}));
    EXPECT_FALSE(outcome.ids);
    EXPECT_EQ(outcome.error.domain(), orv::NSURLErrorDomain);
    EXPECT_EQ(outcome.error.code(), -1011);
    EXPECT_EQ(resultOf(first), (ORVCAccountingImportResult{0, 0}));
    EXPECT_GT(doc.lineItemCount(first), 0);
    EXPECT_EQ(doc.lineItemCount(third), 0);
    EXPECT_FALSE(sessionDateOf(third));
    EXPECT_EQ(doc.documents.siteRequests(), 2);
    EXPECT_EQ(count(Kind::BankStatement), 1);
    EXPECT_EQ(updates()->updateCount(), 0);
    EXPECT_FALSE(updates()->isUpdatingAccountID(third));
}

TEST_F(OFXRefreshTest, WithoutDelegateAndStoredCredentialsNothingIsSent)
{
    const QString checking = connectedChecking(QStringLiteral("Everyday"));
    const Outcome outcome = run(refresh({checking}));
    ASSERT_TRUE(outcome.ids);
    EXPECT_TRUE(outcome.ids->isEmpty());
    EXPECT_TRUE(outcome.error.isNull());
    EXPECT_TRUE(kinds().isEmpty());
}

TEST_F(OFXRefreshTest, CancellingThePasswordQuestionCancelsTheRunAndCommitsNothingOfTheAccount)
{
    const QString checking = connectedChecking(QStringLiteral("Everyday"));
    auto delegate = std::make_shared<ScriptedChallengeResolver>();
    delegate->script({{ORVSOFXAuthChallengeCancelled, {}, {}}});
    const auto operation = refresh({checking}, delegate);
    const Outcome outcome = run(operation);
    EXPECT_TRUE(operation->isCancelled());
    EXPECT_FALSE(outcome.ids);
    EXPECT_TRUE(outcome.error.isNull());
    EXPECT_EQ(delegate->questions(), 1);
    EXPECT_EQ(count(Kind::BankStatement), 0);
    EXPECT_EQ(doc.lineItemCount(checking), 0);
    EXPECT_FALSE(sessionDateOf(checking));
    EXPECT_FALSE(doc.storedCredentials(checking));
}

TEST_F(OFXRefreshTest, CancelWhileTheQuestionIsUpResumesAtOnceAndTheLateAnswerChangesNothing)
{
    const QString checking = connectedChecking(QStringLiteral("Everyday"));
    auto delegate = std::make_shared<ScriptedChallengeResolver>();
    delegate->setHold(true);
    const auto operation = refresh({checking}, delegate);
    std::thread runner([&] { doc.run(operation); });
    ASSERT_TRUE(delegate->waitForQuestion(1));
    operation->cancel();
    runner.join(); // returns without the answer
    EXPECT_FALSE(operation->delegate());
    delegate->answerHeld({ORVSOFXAuthChallengeUseCredential, QStringLiteral("jdoe"), QStringLiteral("secret")});
    orv::Error error;
    EXPECT_FALSE(operation->resultingAccountIDs(&error));
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(count(Kind::BankStatement), 0);
    EXPECT_FALSE(doc.storedCredentials(checking));
    EXPECT_FALSE(sessionDateOf(checking));
}

TEST_F(OFXRefreshTest, ARefreshImportsStoresTheCredentialsAndGivesTheAccountItsOrganization)
{
    const QString checking = connectedChecking(QStringLiteral("Everyday"));
    doc.storeCredentials(checking, QStringLiteral("jdoe"), QStringLiteral("secret"));
    const Outcome outcome = run(refresh({checking}));
    ASSERT_TRUE(outcome.ids) << outcome.error.debugDescription().toStdString();
    EXPECT_EQ(*outcome.ids, QStringList{checking});
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::Profile, Kind::BankStatement}));
    // A first download without transactions starts on 1 January of the year before, exactly.
    EXPECT_EQ(statementStart(0), QStringLiteral("20230101"));
    // The profile's last realm requires a client UID: the statement request carries one.
    const QByteArray statement = doc.ofx.postedRequests().last();
    EXPECT_TRUE(statement.contains("<CLIENTUID>")) << statement.constData();
    EXPECT_TRUE(statement.contains("<APPID>QWIN")) << statement.constData();
    EXPECT_EQ(resultOf(checking), (ORVCAccountingImportResult{0, 0}));
    EXPECT_GT(doc.lineItemCount(checking), 0);
    const auto stored = doc.storedCredentials(checking);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userpass(), QStringLiteral("secret"));
    QString organization;
    doc.perform([&] {
        const auto account = doc.context->primaryAccountForId(checking);
        organization = account->organization() ? account->organization()->name() : QString();
    });
    EXPECT_EQ(organization, QStringLiteral("Example Online"));

    // The next refresh starts at the last imported date, widened by the client (not exact).
    std::optional<orv::Date> last;
    doc.perform([&] { last = importContextExtension(*doc.context)->importBankServiceInfoForPrimaryAccountID(checking)->lastImportedTransactionDate(); });
    ASSERT_TRUE(last);
    const Outcome again = run(refresh({checking}));
    ASSERT_TRUE(again.ids);
    const QDate widened = last->toQDateTime().toUTC().date().addDays(-3);
    EXPECT_EQ(statementStart(1), widened.toString(QStringLiteral("yyyyMMdd")));
}

TEST_F(OFXRefreshTest, PaymentServiceFollowsTheConnectionAndTheProfile)
{
    const struct {
        const char* name;
        std::optional<bool> supportsPayment;
        bool withProfile;
        QByteArray syncMode;
        bool byAddress;
        std::optional<qint64> existingSyncMode;
        bool created;
        bool active;
        qint64 syncModeAfter;
    } cases[] = {
        {"connection says no, profile pays by address", false, true, "LITE", true, {}, true, false, 0},
        {"connection silent, profile FULL", {}, true, "FULL", true, {}, true, true, 1},
        {"profile LITE over full", true, true, "LITE", true, 1, true, true, 0},
        {"profile without mode keeps it", true, true, "", true, 1, true, true, 1},
        {"profile without payments by address", true, true, "LITE", false, 1, true, false, 1},
        {"no profile URL", true, false, "", true, {}, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OFXDocumentFixture fresh;
        ASSERT_TRUE(fresh.ready());
        orvtest::FakeConnectionDocument connection;
        connection.url = fresh.ofx.url();
        connection.profileURL = c.withProfile ? fresh.ofx.url() : QUrl();
        connection.supportsPayment = c.supportsPayment;
        fresh.documents.setConnection(QStringLiteral("c-bank"), connection);
        fresh.ofx.setAnswer(Kind::Profile, profileWithBillPay(c.syncMode, c.byAddress));
        const auto account = fresh.account(ORVCAccountClassChecking, QStringLiteral("Everyday"));
        fresh.connect(account, 1, QStringLiteral("000123456789"));
        QString id;
        fresh.perform([&] {
            id = account->uniqueId();
            if (c.existingSyncMode) {
                const auto service = paymentContextExtension(*fresh.context)->insertNewOFXPaymentServiceWithName(QStringLiteral("Old"), QStringLiteral("1001"));
                ASSERT_TRUE(service);
                service->setSyncMode(*c.existingSyncMode);
            }
        });
        fresh.storeCredentials(id, QStringLiteral("jdoe"), QStringLiteral("secret"));
        auto operation = ORVSOFXImportOperation::makeWithPrimaryAccountIDs({id});
        operation->setBankServicesController(fresh.catalogue);
        operation->setCredentialStore(fresh.store);
        operation->setClock([] { return refreshNow; });
        fresh.run(operation);
        ASSERT_TRUE(operation->resultingAccountIDs());
        const QList<Kind> sent = fresh.ofx.postedKinds();
        EXPECT_EQ(sent.count(Kind::Profile), c.withProfile ? 1 : 0);
        if (!c.withProfile) {
            EXPECT_FALSE(fresh.ofx.postedRequests().last().contains("<CLIENTUID>"));
        }
        fresh.perform([&] {
            const auto service = paymentContextExtension(*fresh.context)->paymentServiceForSourceId(QStringLiteral("1001"));
            ASSERT_EQ(bool(service), c.created);
            if (service) {
                EXPECT_EQ(service->serviceActive(), c.active);
                EXPECT_EQ(service->syncMode(), c.syncModeAfter);
                if (c.byAddress) {
                    EXPECT_EQ(service->withdrawalDaysOffset(), 2);
                    EXPECT_EQ(service->minimumCheckProcessingDays(), 5);
                    EXPECT_TRUE(service->canAddPayees());
                }
            }
        });
    }
}

TEST_F(OFXRefreshTest, OnlyTheFirstBatchAfterALastImportedDateIsWidened)
{
    orv::UserDefaults::standard().setInteger(100, ORVCAccountingOFXTransactionBatchDaysDefault);
    doc.ofx.setAnswer(Kind::BankStatement, FakeOfxServer::bankStatementAnswer());
    const QString checking = connectedChecking(QStringLiteral("Everyday"));
    doc.perform([&] {
        const auto info = importContextExtension(*doc.context)->importBankServiceInfoForPrimaryAccountID(checking);
        ASSERT_TRUE(info->setLastImportedTransactionDate(OFXDocumentFixture::utc(2023, 6, 1, 12)));
    });
    doc.storeCredentials(checking, QStringLiteral("jdoe"), QStringLiteral("secret"));
    const Outcome outcome = run(refresh({checking}));
    orv::UserDefaults::standard().removeObjectForKey(ORVCAccountingOFXTransactionBatchDaysDefault);
    ASSERT_TRUE(outcome.ids) << outcome.error.debugDescription().toStdString();
    // Batches of 100 days from the last imported date: the first request is widened by the
    // client (three days before the start of its day), the later ones start where asked.
    const QStringList expected{QStringLiteral("20230529"), QStringLiteral("20230909"), QStringLiteral("20231218")};
    for (int n = 0; n < expected.size(); ++n)
        EXPECT_EQ(statementStart(n), expected[n]) << n;
}

TEST_F(OFXRefreshTest, StoreAndDelegateMayBeSetInEitherOrder)
{
    const QString checking = connectedChecking(QStringLiteral("Everyday"));
    doc.storeCredentials(checking, QStringLiteral("jdoe"), QStringLiteral("secret"));
    auto delegate = std::make_shared<ScriptedChallengeResolver>();
    auto operation = ORVSOFXImportOperation::makeWithPrimaryAccountIDs({checking});
    operation->setBankServicesController(doc.catalogue);
    operation->setCredentialStore(doc.store);
    operation->setDelegate(delegate);
    operation->setClock([] { return refreshNow; });
    ASSERT_TRUE(operation->credentialProvider());
    EXPECT_EQ(operation->credentialProvider()->credentialStore(), doc.store);
    const Outcome outcome = run(operation);
    ASSERT_TRUE(outcome.ids);
    EXPECT_EQ(*outcome.ids, QStringList{checking});
    EXPECT_EQ(delegate->questions(), 0); // the stored credentials answered
    EXPECT_FALSE(operation->delegate());  // dropped at the end of the run
}

// ---- A refused sign-on ----

TEST_F(OFXRefreshTest, AStoredWrongPasswordIsReplacedByTheOneTypedInTheQuestion)
{
    const QString checking = connectedChecking(QStringLiteral("Everyday"));
    doc.storeCredentials(checking, QStringLiteral("jdoe"), QStringLiteral("wrong"));
    doc.ofx.rejectPassword("wrong");
    auto delegate = std::make_shared<ScriptedChallengeResolver>();
    delegate->script({{ORVSOFXAuthChallengeUseCredential, QStringLiteral("jdoe"), QStringLiteral("right")}});
    const Outcome outcome = run(refresh({checking}, delegate));
    ASSERT_TRUE(outcome.ids) << outcome.error.debugDescription().toStdString();
    EXPECT_EQ(*outcome.ids, QStringList{checking});
    EXPECT_EQ(delegate->questions(), 1);
    EXPECT_EQ(resultOf(checking), (ORVCAccountingImportResult{0, 0}));
    const auto stored = doc.storedCredentials(checking);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userpass(), QStringLiteral("right"));
    EXPECT_EQ(count(Kind::BankStatement), 2);
    // The profile read signed on with the refused password failed too, so the second attempt reads it.
    EXPECT_EQ(count(Kind::Profile), 2);
    EXPECT_GT(doc.lineItemCount(checking), 0);
}

TEST_F(OFXRefreshTest, AWrongTypedPasswordThenCancelLeavesNothingStoredOrCommitted)
{
    const QString checking = connectedChecking(QStringLiteral("Everyday"));
    doc.ofx.rejectPassword("wrong");
    auto delegate = std::make_shared<ScriptedChallengeResolver>();
    delegate->script({{ORVSOFXAuthChallengeUseCredential, QStringLiteral("jdoe"), QStringLiteral("wrong")},
                      {ORVSOFXAuthChallengeCancelled, {}, {}}});
    const Outcome outcome = run(refresh({checking}, delegate));
    EXPECT_FALSE(outcome.ids);
    EXPECT_TRUE(outcome.error.isNull());
    EXPECT_EQ(delegate->questions(), 2);
    EXPECT_FALSE(doc.storedCredentials(checking));
    EXPECT_FALSE(sessionDateOf(checking));
    EXPECT_EQ(resultOf(checking), (ORVCAccountingImportResult{0, 0})); // never recorded
    EXPECT_EQ(doc.lineItemCount(checking), 0);
}

TEST_F(OFXRefreshTest, WithoutDelegateARefusedStoredPasswordIsRemovedRecordedAndTheRunGoesOn)
{
    const QString refused = connectedChecking(QStringLiteral("Refused"));
    const QString next = connectedChecking(QStringLiteral("Next"), QStringLiteral("2"));
    doc.storeCredentials(refused, QStringLiteral("jdoe"), QStringLiteral("wrong"));
    doc.storeCredentials(next, QStringLiteral("other"), QStringLiteral("right"));
    doc.ofx.rejectPassword("wrong");
    const Outcome outcome = run(refresh({refused, next}));
    ASSERT_TRUE(outcome.ids) << outcome.error.debugDescription().toStdString();
    EXPECT_EQ(*outcome.ids, QStringList{next});
    EXPECT_FALSE(doc.storedCredentials(refused));
    EXPECT_EQ(resultOf(refused), (ORVCAccountingImportResult{3, ORVCOFXStatusSignonInvalid}));
    EXPECT_TRUE(sessionDateOf(refused));
    EXPECT_EQ(resultOf(next), (ORVCAccountingImportResult{0, 0}));
    EXPECT_EQ(count(Kind::BankStatement), 2); // one attempt each
}

// ---- Set-up ----

class OFXSetupTest : public OFXRefreshTest {
protected:
    std::shared_ptr<ORVSOFXImportOperation> setup(const QList<ORVCAccountingImportAccountSpecRef>& specs)
    {
        auto operation = ORVSOFXImportOperation::makeWithImportAccountSpecs(specs, QStringLiteral("1001"),
                                                                            ORVCOFXUserCredentials(QStringLiteral("jdoe"), QStringLiteral("secret")));
        operation->setBankServicesController(doc.catalogue);
        operation->setCredentialStore(doc.store);
        operation->setClock([] { return refreshNow; });
        return operation;
    }

    ORVCAccountingImportAccountSpecRef newCheckingSpec()
    {
        ORVCAccountingImportAccountSpecRef spec;
        const auto account = std::make_shared<ORVCOFXBankAccount>(QStringLiteral("Everyday"), ORVCOFXServiceStatusActive, QStringLiteral("USD"), 1,
                                                                  QStringLiteral("000123456789"), QStringLiteral("021000021"), QString(), QString());
        doc.perform([&] { spec = ORVCAccountingOFXImporter::importAccountSpecForOFXAccount(account, *doc.context); });
        return spec;
    }
};

TEST_F(OFXSetupTest, SetUpImportsTheChosenAccountAndStoresTheCredentials)
{
    const auto spec = newCheckingSpec();
    const auto operation = setup({spec});
    EXPECT_TRUE(operation->updateMatchedTransactions());
    const Outcome outcome = run(operation);
    ASSERT_TRUE(outcome.ids) << outcome.error.debugDescription().toStdString();
    ASSERT_EQ(outcome.ids->size(), 1);
    const QString id = outcome.ids->first();
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::Profile, Kind::SignonOnly, Kind::BankStatement}));
    const auto stored = doc.storedCredentials(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userid(), QStringLiteral("jdoe"));
    EXPECT_GT(doc.lineItemCount(id), 0);
    const auto info = doc.infoOf(id);
    ASSERT_TRUE(info);
    EXPECT_EQ(resultOf(id), (ORVCAccountingImportResult{0, 0}));
    ASSERT_TRUE(paymentService());
}

TEST_F(OFXSetupTest, ARejectedValidationEndsWithItsErrorAndImportsNothing)
{
    doc.ofx.setFault(FakeOfxServer::Fault::WrongPassword);
    const Outcome outcome = run(setup({newCheckingSpec()}));
    EXPECT_FALSE(outcome.ids);
    EXPECT_TRUE(orvcIsOFXSignonInvalidError(outcome.error)) << outcome.error.debugDescription().toStdString();
    EXPECT_EQ(count(Kind::BankStatement), 0);
    bool made = true;
    doc.perform([&] { made = bool(doc.context->primaryAccountForName(QStringLiteral("Everyday"))); });
    EXPECT_FALSE(made);
}

} // namespace
