// The document refresh with fake operations on the document's serial input queue (their notes give
// the order they ran in), a clock and modifier keys the test holds, and timers it moves: the queued
// order for each combination of parts, the progress item, a request while one runs and a restart,
// the timer handler and the hour after a download, Shift and Option, the server refresh and its
// second pass, the operation makers and their settings, and the status domains.
#include "RefreshTestSupport.h"
#include "Shell/Document/ORVDocumentCredentials.h"
#include "Shell/Document/ORVDocumentRefresher.h"
#include "app/Support/AppTestHarness.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"
#include "Shell/Public/ORVDocumentStatus.h"
#include "Shell/Public/ORVSyncSetAsideWarning.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRate.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "BankServices/Quotes/ORVCQuoteServiceRequestToken.h"
#include "Finance/DirectAccess/ORVSDirectAccessImportOperation.h"
#include "Finance/DirectAccess/ORVSDirectAccessRefreshOperation.h"
#include "Finance/OFX/ORVSOFXImportOperation.h"
#include "Finance/Payments/ORVSPaymentServiceSyncOperation.h"
#include "Finance/Quotes/ORVSCurrencyExchangeRateUpdateOperation.h"
#include "Finance/Quotes/ORVSHistoricalPriceUpdateBehavior.h"
#include "Finance/Quotes/ORVSSecuritiesPriceUpdateOperation.h"
#include "Finance/Sync/ORVSSyncOperation.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Foundation/Progress/ORVFProgressIndicator.h"
#include "Shell/ORVShellActions.h"
#include "platform/UserDefaults.h"
#include "support/FakeQuoteService.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Records which questions reached it and declines them.
class DocumentRefreshTestsCoordinator : public ORVDirectAccessLoginCoordinator {
public:
    // The questions are noted in the order they arrive, so a test can check both that a question
    // was passed on and which one came first.
    QStringList asked;
    void setSupportsPromptForIdentity(bool) override {}
    void setSupportsSkip(bool) override {}
    void requestAuthenticationToken(TokenHandler handler) override
    {
        asked << QStringLiteral("token");
        // The token question is answered inside the call with a token whose text is "t". The
        // sign-in and multi-factor questions below get a null answer instead, which stands for a
        // refusal.
        handler(std::make_shared<ORVCAuthenticationToken>(QStringLiteral("t"), std::nullopt), orv::Error());
    }
    void requestLoginCredentials(const QList<std::shared_ptr<ORVCContentService>>&, const std::shared_ptr<ORVCBankServicesSiteData>&,
                                 const orv::Error&, LoginFormHandler handler) override
    {
        asked << QStringLiteral("login");
        handler(nullptr);
    }
    void requestMfaResponse(const std::shared_ptr<ORVCContentService>&, const std::shared_ptr<ORVCBankServicesSiteData>&,
                            const std::shared_ptr<ORVCMfaRefreshInfo>&, MfaResponseHandler handler) override
    {
        asked << QStringLiteral("mfa");
        handler(nullptr);
    }
};

// The OFX connection and the payment account are both made with this ID, so the import and payment
// tests can expect the same value from either maker.
const QString DocumentRefreshTestsOFXAccount = QStringLiteral("OFX-ACCOUNT-1");
const QString DocumentRefreshTestsSyncedDocument = QStringLiteral("SYNCED-1");

// The fixture gives each document the same replaceable surroundings: settings in a temporary file,
// a clock and modifier keys read through callbacks, timers moved by hand, and a factory whose
// operations follow scripts. Documents are locals of the tests, so they are destroyed before the
// members they refer to.
class DocumentRefreshTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings live in the fixture's temporary folder, so a test can change switches
        // without touching the user's own.
        defaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("settings.defaults")));
        orvRegisterApplicationDefaults(*defaults, false, {});
        environment = testEnvironment(presenter);
        environment.setUserDefaults(*defaults);
        // The callback captures the fixture and reads the clock anew at each call. Moving
        // timers.clock therefore also changes the time for documents that already exist; the
        // modifier keys below work the same way.
        environment.setClock([this] { return timers.clock; });
        environment.setKeyboardModifiers([this] { return modifiers; });
    }

    // The values are bits to be combined. Everything is 1 + 2 + 4 + 8 + 16 = 31 and leaves out
    // PaymentAccount, so a test that expects a payment sync has to add 32 itself, giving 63.
    enum Holds {
        Currencies = 1,
        DirectAccess = 2,
        OFX = 4,
        Synced = 8,
        HeldSecurity = 16,
        Everything = 31,
        PaymentAccount = 32
    };

    // An open untitled document on the test's services holding what is asked.
    std::unique_ptr<ORVDocument> makeDocument(int holds)
    {
        // Environment, timers and factory are handed over before initWithType, so nothing the
        // document does while opening can reach the program's own services. A null factory selects
        // the program's own operations, which one test uses on purpose.
        auto document = std::make_unique<ORVDocument>();
        document->setEnvironment(environment);
        document->refresher().setApplicationTimers(&timers.timers);
        document->refresher().setRefreshOperationFactory(factory);
        orv::Error error;
        EXPECT_TRUE(document->initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        const auto context = document->accountingContext();
        // The flag stays false unless the block reaches its commit. A failed assertion inside the
        // block leaves only the lambda, so the check of this flag is what reports a half-filled
        // document.
        bool committed = false;
        context->performBlockAndWait([&] {
            // The dollar is created for every document, even with no bits set. One currency gives
            // no pair to convert, so exchange rates have work only once Currencies adds the euro.
            const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
            if (holds & Currencies)
                context->currencyForCurrencyCode(QStringLiteral("EUR"), true);
            // Here 7 is the account's ID at the service and 70 the ID of the item it belongs to.
            // Later tests expect 7 in itemAccountIDs and 70 in itemIDs.
            if (holds & DirectAccess)
                (void)importContextExtension(*context)->insertNewImportBankServiceInfoWithPrimaryAccountID(QStringLiteral("DA-ACCOUNT-1"),
                                                                                                           7, 70, 1, QString());
            if (holds & OFX)
                (void)importContextExtension(*context)->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
                    DocumentRefreshTestsOFXAccount, 1, QStringLiteral("1234"), QStringLiteral("021000021"), 1, {}, {}, {},
                    QStringLiteral("bank"), QString());
            if (holds & Synced)
                (void)orvcSyncContextExtension(*context)->syncedDocumentWithID(DocumentRefreshTestsSyncedDocument, true);
            if (holds & HeldSecurity)
                holdSecurity(*context, usd);
            if (holds & PaymentAccount) {
                const auto service =
                    paymentContextExtension(*context)->insertNewOFXPaymentServiceWithName(QStringLiteral("Bank"), QStringLiteral("bank"));
                ASSERT_TRUE(service);
                ASSERT_TRUE(service->insertNewOFXPaymentAccountInfoWithAccountId(DocumentRefreshTestsOFXAccount, QStringLiteral("CHECKING"),
                                                                                 QStringLiteral("1234"), QStringLiteral("021000021"), {},
                                                                                 {}));
            }
            committed = context->commitChanges(&error);
        });
        // This is an EXPECT because a fatal assertion can only be used in a function that returns
        // void, and this one returns the document.
        EXPECT_TRUE(committed) << error.debugDescription().toStdString();
        return document;
    }

    // Ten shares of a security bought in an investment account.
    static void holdSecurity(ORVCAccountingContext& context, const ORVCAccountingCurrencyRef& usd)
    {
        // The caller runs this inside its context block. A fatal assertion here returns to that
        // block, which still goes on to commit whatever was inserted before the failure.
        const auto moc = context.managedObjectContext();
        orv::Error error;
        const auto brokerage = ORVCAccountingAccountBase::insertNewAccountOfClass(
            ORVCAccountClassInvestment, nullptr, QStringLiteral("Brokerage"), false, usd, QString(), moc, &error);
        ASSERT_TRUE(brokerage) << error.debugDescription().toStdString();
        const auto security = insertNewSecurity(context, QStringLiteral("Acme"), QStringLiteral("ACME"), {}, usd, false, QString());
        ASSERT_TRUE(security);
        auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc));
        ASSERT_TRUE(transaction);
        // The currency, date, type and line item are all set between beginEditing and endEditing.
        // The security details are filled in before the edit ends and brought up to date from the
        // transaction after it.
        transaction->beginEditing();
        ASSERT_TRUE(transaction->setCurrency(usd, &error));
        // The product is 691,200,000, which is 8,000 days of 86,400 seconds each. A fixed date
        // keeps the fixture independent of the day the tests run.
        ASSERT_TRUE(transaction->setDate(orv::Date(86400.0 * 8000), &error));
        ASSERT_TRUE(
            transaction->setTransactionType(ORVCAccountingTransactionType::transactionTypeForBaseType(100, QString(), *moc), &error));
        const auto lineItem = transaction->insertNewLineItem();
        lineItem->setAccount(brokerage);
        ASSERT_TRUE(lineItem->findSecurityLineItemCreate(true));
        const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
        ASSERT_TRUE(data);
        data->setSecurity(security);
        data->setShares(orv::Decimal::fromString(QStringLiteral("10")), orv::Decimal::fromString(QStringLiteral("5")), std::nullopt,
                        orv::Decimal::fromString(QStringLiteral("0")), std::nullopt);
        ASSERT_TRUE(transaction->endEditing());
        data->updateFromTransaction();
    }

    // Runs a refresh to its end; the finished flag, or none when it never ended.
    std::optional<bool> refresh(ORVDocument& document, bool restart, bool server, bool accounts, bool sync, bool prices, bool rates)
    {
        // The result is shared with the completion because a refresh may still end after this
        // function has given up waiting. A reference to a local would dangle then.
        auto finished = std::make_shared<std::optional<bool>>();
        document.refresher().refreshDocument(restart, server, accounts, sync, prices, rates, [finished](bool done) {
            EXPECT_FALSE(finished->has_value()) << "a refresh ends once";
            *finished = done;
        });
        // No value means that the refresh never reported an end. That is kept apart from false,
        // which is what a cancelled refresh reports.
        if (!processEventsUntil([&] { return finished->has_value(); }))
            return std::nullopt;
        return *finished;
    }
    QStringList ran() const { return factory->log->entries(); }
    // The progress items the document's indicator shows.
    static bool noProgressShown(ORVDocument& document)
    {
        // The removal of the item is awaited and not checked once, because it may come through the
        // event loop after the completion was called.
        return processEventsUntil([&] { return document.progressIndicator()->progressItems().isEmpty(); });
    }

    QTemporaryDir folder;
    std::unique_ptr<orv::UserDefaults> defaults;
    std::shared_ptr<refreshtest::CredentialsPresenter> presenter = std::make_shared<refreshtest::CredentialsPresenter>();
    // The harness is built from the presenter, so the presenter must stay declared above it:
    // members are initialised in the order of their declaration.
    AppHarness shell{presenter};
    ORVApplicationEnvironment environment;
    refreshtest::Keychain keychain;
    refreshtest::Timers timers;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Tests that need clean scripts put a new factory here. They must do so before makeDocument,
    // which hands the current one to the document's refresher.
    std::shared_ptr<refreshtest::Factory> factory = std::make_shared<refreshtest::Factory>();
};

} // namespace

// The parts run one after another in their fixed order; the local-changes sync follows whenever
// prices, downloads or rates were asked for, and the server refresh comes last on its own queue.
TEST_F(DocumentRefreshTests, ThePartsRunInTheirFixedOrderForEachCombination)
{
    // The row "accounts only" shows the rule at work: the two downloads run, prices, history and
    // rates do not, and the local sync follows because downloads were asked for. "sync only" gets
    // the server sync and no local one after it.
    const struct {
        const char* name;
        bool server, accounts, sync, prices, rates;
        QStringList order;
    } cases[] = {
        {"everything",
         true,
         true,
         true,
         true,
         true,
         {"prices", "sync-server", "direct-access", "ofx", "history", "rates", "sync-local", "server"}},
        {"accounts only", false, true, false, false, false, {"direct-access", "ofx", "sync-local"}},
        {"prices and rates only", false, false, false, true, true, {"prices", "history", "rates", "sync-local"}},
        {"sync only", false, false, true, false, false, {"sync-server"}},
    };
    // One document serves all rows, so a refresh that left something queued or marked as running
    // would upset the row after it.
    auto document = makeDocument(Everything);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Clearing the log leaves the recorded requests alone. The first two price requests
        // examined after the loop are therefore those of the row "everything".
        factory->log->clear();
        const auto finished = refresh(*document, false, each.server, each.accounts, each.sync, each.prices, each.rates);
        ASSERT_TRUE(finished.has_value());
        EXPECT_TRUE(*finished);
        EXPECT_EQ(ran(), each.order);
        EXPECT_FALSE(document->refresher().refreshInProgress());
        EXPECT_TRUE(noProgressShown(*document)) << "the progress item goes when the last part ended";
    }
    ASSERT_FALSE(factory->priceRequests.isEmpty());
    // The price work comes as two requests: the first asks for current prices and no history, the
    // second for the history since the last stored price. They appear in the log as "prices" and
    // "history".
    EXPECT_EQ(factory->priceRequests.first().historicalPriceUpdateBehavior, ORVSHistoricalPriceUpdateNone);
    EXPECT_EQ(factory->priceRequests.at(1).historicalPriceUpdateBehavior, ORVSHistoricalPriceUpdateSinceLastStoredPrice);
    EXPECT_EQ(factory->priceRequests.first().marketPriceSecurityIDs.size(), 1) << "the held security's current price";
}

// Every part works under the refresh's one progress item, "Updating Document...", shown until the
// last part ended.
TEST_F(DocumentRefreshTests, ThePartsShareOneProgressItem)
{
    // A gated operation starts and then holds until it is released. That keeps the refresh open
    // long enough to look at its progress item.
    factory->scripts[QStringLiteral("rates")].gated = true;
    auto document = makeDocument(Everything);
    std::optional<bool> finished;
    document->refresher().refreshDocument(false, false, true, true, true, true, [&finished](bool done) { finished = done; });
    // The count is tested first because the map access would create an empty entry for a missing
    // name, and the arrow would then follow a null pointer.
    ASSERT_TRUE(processEventsUntil(
        [&] { return factory->operations.count(QStringLiteral("rates")) && factory->operations[QStringLiteral("rates")]->started; }));
    const QList<ORVFProgressItemRef> shown = document->progressIndicator()->progressItems();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->message(), QStringLiteral("Updating Document..."));
    EXPECT_TRUE(shown.first()->isIndeterminate());
    // These compare the item itself and not its text: the OFX import and the sync must have been
    // given the very item that the indicator shows.
    EXPECT_EQ(factory->lastOFX->progress, shown.first());
    EXPECT_EQ(factory->lastSync->progress, shown.first());
    EXPECT_TRUE(document->refresher().refreshInProgress());
    factory->operations[QStringLiteral("rates")]->release();
    ASSERT_TRUE(processEventsUntil([&] { return finished.has_value(); }));
    EXPECT_TRUE(noProgressShown(*document));
}

// A request while a refresh runs is dropped (its completion is never called); a restart cancels
// what is queued and running, whose completion then hears it did not finish.
TEST_F(DocumentRefreshTests, ARequestWhileOneRunsIsDroppedAndARestartCancelsIt)
{
    // Prices are the first part to run, so holding them keeps every other part of this refresh
    // waiting in the queue when the restart comes.
    factory->scripts[QStringLiteral("prices")].gated = true;
    auto document = makeDocument(Everything);
    std::optional<bool> first;
    bool secondCalled = false;
    document->refresher().refreshDocument(false, false, true, true, true, true, [&first](bool done) { first = done; });
    // The entry is looked up at each call, because it is still empty when the waiting begins.
    const auto prices = [&] { return factory->operations[QStringLiteral("prices")]; };
    ASSERT_TRUE(processEventsUntil([&] { return prices() && prices()->started; }));
    const int madeBefore = int(factory->made.size());
    document->refresher().refreshDocument(false, true, true, true, true, true, [&secondCalled](bool) { secondCalled = true; });
    // The count is compared straight after the call, with no events processed in between, so it
    // also covers a request that would have made its operations inside the call.
    EXPECT_EQ(factory->made.size(), madeBefore) << "nothing of the dropped request is made";

    // The cancelled operation is held here so that its cancel flag can still be read after the
    // restart has finished.
    const auto firstPrices = prices();
    const auto third = refresh(*document, true, false, false, true, false, false);
    ASSERT_TRUE(third.has_value());
    EXPECT_TRUE(*third);
    ASSERT_TRUE(processEventsUntil([&] { return first.has_value(); }));
    EXPECT_FALSE(*first) << "the cancelled refresh did not finish";
    EXPECT_TRUE(firstPrices->sawCancel.load());
    // An operation is logged when it runs, even if it is cancelled later, so "prices" stays from
    // the first refresh. "sync-server" is the one part the restart asked for.
    EXPECT_EQ(ran(), (QStringList{"prices", "sync-server"})) << "the cancelled refresh's other parts never ran";
    // This comes after two waits on the event loop, so a completion that was merely late would
    // have shown by now.
    EXPECT_FALSE(secondCalled);
    EXPECT_FALSE(document->refresher().refreshInProgress());
}

// A restart while the server refresh runs cancels it too: the first refresh ends unfinished, with
// no second pass.
TEST_F(DocumentRefreshTests, ARestartCancelsTheRunningServerRefresh)
{
    // The gate keeps the server refresh running until it is cancelled. The three refreshed items
    // make the test meaningful, since without the cancel they would start a second pass.
    factory->scripts[QStringLiteral("server")].gated = true;
    factory->scripts[QStringLiteral("server")].refreshedItems = 3;
    auto document = makeDocument(Everything);
    std::optional<bool> first;
    document->refresher().refreshDocument(false, true, true, false, false, false, [&first](bool done) { first = done; });
    ASSERT_TRUE(processEventsUntil([&] { return factory->lastServer && factory->lastServer->op->started; }));
    // The server operation is kept because its state is read after the restart, when the document
    // may have let go of it.
    const auto server = factory->lastServer;
    // The restart asks for no part at all. It still cancels what is running, and as it has nothing
    // to wait for it ends as finished.
    const auto restarted = refresh(*document, true, false, false, false, false, false);
    ASSERT_TRUE(restarted.has_value());
    EXPECT_TRUE(*restarted);
    ASSERT_TRUE(processEventsUntil([&] { return first.has_value(); }));
    EXPECT_FALSE(*first);
    EXPECT_TRUE(server->op->sawCancel.load());
    // The first pass logged one "direct-access". A second pass would have downloaded again and
    // made the count 2.
    EXPECT_EQ(ran().count(QStringLiteral("direct-access")), 1) << "no second pass after a cancelled server refresh";
    EXPECT_FALSE(document->refresher().refreshInProgress());
}

// The server refresh's delegate is the login coordinator (the declining stand-in here), allowed
// to skip items and let go when the refresh ends. Items it refreshed are downloaded in a second
// pass; none, or a cancel, end the refresh.
TEST_F(DocumentRefreshTests, TheServerRefreshDownloadsWhatItRefreshedInASecondPass)
{
    // In the first row, entries one to four are the first pass and the other four the second. The
    // request passes false for sync, yet "sync-server" appears in the second pass, because that
    // pass goes by the settings and not by the original request.
    const struct {
        const char* name;
        int refreshed;
        bool cancelled;
        bool finished;
        QStringList order;
    } cases[] = {
        // The second pass reads the switches again: cloud sync is on.
        {"items refreshed",
         2,
         false,
         true,
         {"direct-access", "ofx", "sync-local", "server", "sync-server", "direct-access", "ofx", "sync-local"}},
        {"nothing refreshed", 0, false, true, {"direct-access", "ofx", "sync-local", "server"}},
        {"cancelled", 2, true, false, {"direct-access", "ofx", "sync-local", "server"}},
    };
    // This document has one currency and no security. Price, history and rate work therefore
    // cannot appear in the second pass, although it reads the switches anew.
    auto document = makeDocument(DirectAccess | OFX | Synced);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        factory->log->clear();
        // The script is replaced for each row, so nothing set for an earlier row, such as its gate
        // or item count, carries over.
        factory->scripts[QStringLiteral("server")] = refreshtest::Script();
        factory->scripts[QStringLiteral("server")].refreshedItems = each.refreshed;
        factory->scripts[QStringLiteral("server")].gated = each.cancelled;
        std::optional<bool> finished;
        // The first row goes through two passes but must report its end once. The counter would
        // show a completion called at the end of each pass.
        int ends = 0;
        document->refresher().refreshDocument(false, true, true, false, false, false, [&](bool done) {
            finished = done;
            ++ends;
        });
        if (each.cancelled) {
            // The cancel waits until the operation has started, so the row covers a running server
            // refresh and not one that is still queued.
            ASSERT_TRUE(processEventsUntil([&] { return factory->lastServer && factory->lastServer->op->started; }));
            factory->lastServer->op->cancel();
        }
        ASSERT_TRUE(processEventsUntil([&] { return finished.has_value(); }));
        EXPECT_EQ(*finished, each.finished);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(ran(), each.order);
        // By now the coordinator has been taken away from the operation. everHadCoordinator keeps
        // the one it was given, which is what allows the type to be checked after the end.
        const auto server = factory->lastServer;
        ASSERT_TRUE(server);
        const auto coordinator = std::dynamic_pointer_cast<ORVDecliningDirectAccessLoginCoordinator>(server->everHadCoordinator);
        ASSERT_TRUE(coordinator) << "until the online-banking assistants lend theirs";
        EXPECT_TRUE(coordinator->supportsSkip());
        // The operation guards its coordinator with this mutex, so the field is read under it. The
        // locker gives the mutex back at the end of each round.
        QMutexLocker locker(&server->mutex);
        EXPECT_FALSE(server->coordinator) << "the coordinator is let go when the refresh ended";
    }
    // The declining coordinator answers no sign-in and no multi-factor question.
    const auto coordinator = std::make_shared<ORVDecliningDirectAccessLoginCoordinator>(document->authenticationController());
    // The flag starts as false and turns true only if the handler is called with a null form. It
    // is read right after the call, so the refusal must come at once and not through the event
    // loop.
    bool declined = false;
    coordinator->requestLoginCredentials({}, nullptr, {}, [&declined](std::shared_ptr<ORVCLoginForm> form) { declined = !form; });
    EXPECT_TRUE(declined);
    declined = false;
    coordinator->requestMfaResponse(nullptr, nullptr, nullptr, [&declined](std::shared_ptr<ORVCMfaForm> answer) { declined = !answer; });
    EXPECT_TRUE(declined);
}

// A document with only OFX connections makes no server refresh: the refresh ends finished.
TEST_F(DocumentRefreshTests, OnlyOFXConnectionsMakeNoServerRefresh)
{
    // The server refresh and the downloads are both asked for here. No "sync-local" follows "ofx"
    // because the document has no synced document to send changes to.
    auto document = makeDocument(OFX);
    const auto finished = refresh(*document, false, true, true, false, false, false);
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(*finished);
    EXPECT_TRUE(factory->serverRequests.isEmpty());
    EXPECT_EQ(ran(), QStringList{"ofx"});
}

// Option held when the refresh starts forces the server refresh.
TEST_F(DocumentRefreshTests, OptionForcesTheServerRefresh)
{
    auto document = makeDocument(DirectAccess);
    for (const auto held : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        // The keys are set before the refresh because they are read when it starts. The same
        // document is used twice, so the last request is the one that belongs to the current
        // round.
        modifiers = held;
        ASSERT_TRUE(refresh(*document, false, true, false, false, false, false).has_value());
        ASSERT_FALSE(factory->serverRequests.isEmpty());
        EXPECT_EQ(factory->serverRequests.last().forceRefresh, held == Qt::AltModifier);
        // 70 is the item ID makeDocument gave the connection. The server refresh is addressed to
        // items and not to the single account 7 within them.
        EXPECT_EQ(factory->serverRequests.last().itemIDs, QSet<qint64>{70});
    }
}

// Shift held when refreshing starts keeps the handlers from firing at once.
TEST_F(DocumentRefreshTests, ShiftAtStartKeepsTheHandlersFromFiringAtOnce)
{
    for (const auto held : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        // The keys have to be held before autorefresh is turned on, since that is when the first
        // fire dates are set.
        modifiers = held;
        auto document = makeDocument(0);
        document->setAutorefresh(true);
        const double delay = held == Qt::ShiftModifier ? 900 : 2;
        // A timer is looked up by its interval in seconds: 900 is a quarter of an hour and 14,400
        // is four hours. Without Shift both are due 2 seconds from now; with Shift each waits for
        // its full interval.
        EXPECT_EQ(timers.timers.fireDate(900), timers.clock.addingTimeInterval(delay));
        EXPECT_EQ(timers.timers.fireDate(14400), timers.clock.addingTimeInterval(held == Qt::ShiftModifier ? 14400 : 2));
        // Autorefresh is switched off before the document goes, so that its handlers do not stay
        // on the timers that the next round's document uses.
        document->setAutorefresh(false);
    }
}

// Timed refreshes: the first one downloads; one within an hour of a successful download, once a
// refresh ran in this run, skips downloads and sync but not prices.
TEST_F(DocumentRefreshTests, ATimedRefreshWithinAnHourOfADownloadSkipsDownloadsAndSync)
{
    // The OFX script reports an account as downloaded. The date of the last successful download,
    // on which the second half of this test depends, is noted for a download that brought an
    // account back.
    factory->scripts[QStringLiteral("ofx")].accountIDs = QStringList{DocumentRefreshTestsOFXAccount};
    auto document = makeDocument(Everything);
    document->setAutorefresh(true);
    // The counter is connected before the clock moves, so the end of the first timed refresh
    // cannot be missed.
    SignalCount ended(document.get(), &ORVDocument::documentRefreshEnded);
    timers.timers.applicationDidBecomeActive();
    // Two seconds is the delay after which a newly added handler is due. reschedule makes the
    // timers look at the moved clock, as no real time passes in this test.
    timers.clock = timers.clock.addingTimeInterval(2);
    timers.timers.reschedule();
    ASSERT_TRUE(ended.waitFor(1));
    EXPECT_EQ(ran(), (QStringList{"prices", "sync-server", "direct-access", "ofx", "history", "rates", "sync-local", "server"}));
    // The test's clock stands still during the refresh, so the noted date can be compared exactly
    // and not within a margin.
    const orv::Date downloaded = timers.clock;
    const auto context = document->accountingContext();
    // The date is read inside the context's own block, as for other access to that context. It is
    // polled because it may be stored after the refresh has reported its end.
    const auto lastDownload = [&] {
        std::optional<orv::Date> date;
        context->performBlockAndWait([&] { date = ORVAccountingContextUIState::lastSuccessfulAccountRefreshDate(*context); });
        return date;
    };
    ASSERT_TRUE(processEventsUntil([&] { return lastDownload() == downloaded; })) << "an account came back: the download is noted";

    factory->log->clear();
    // The clock moves on by 900 seconds, which makes the quarter-hour timer due again but is well
    // within the 3,600 seconds after the download. The downloads, the sync with the server and the
    // server refresh are therefore left out.
    timers.clock = timers.clock.addingTimeInterval(900);
    timers.timers.reschedule();
    // The count is a running total, so 2 means the end of the second refresh.
    ASSERT_TRUE(ended.waitFor(2));
    EXPECT_EQ(ran(), (QStringList{"prices", "history", "rates", "sync-local"}));
    document->setAutorefresh(false);
}

// The makers answer none when there is nothing to do.
TEST_F(DocumentRefreshTests, TheMakersAnswerNoneWhenThereIsNothingToDo)
{
    auto document = makeDocument(0); // one currency, no connections, no synced document, no securities
    EXPECT_FALSE(document->refresher().makeNewDirectAccessRefreshOperationWithAccountIDs(std::nullopt, false));
    EXPECT_FALSE(document->refresher().makeNewDirectAccessImportOperationWithAccountIDs(std::nullopt));
    EXPECT_FALSE(document->refresher().makeNewOFXImportOperationWithAccountIDs(std::nullopt));
    EXPECT_FALSE(document->refresher().makeNewPaymentSyncOperationWithAccountIDs(std::nullopt, false));
    // Here both sets are given and empty. The next call gives no list at all, which stands for
    // everything the document holds, and that is nothing either.
    EXPECT_FALSE(document->refresher().makeNewSecurityPriceUpdateOperationWithMarketSecurities({}, {}));
    EXPECT_FALSE(document->refresher().makeNewSecurityPriceUpdateOperationWithSecurityIDs(std::nullopt,
                                                                                          ORVSHistoricalPriceUpdateSinceLastStoredPrice));
    EXPECT_FALSE(document->refresher().makeNewCurrencyExchangeUpdateOperationWithCurrencyIDs(std::nullopt));
    // Naming a currency explicitly does not help: a single one still leaves no pair to fetch a
    // rate for.
    EXPECT_FALSE(document->refresher().makeNewCurrencyExchangeUpdateOperationWithCurrencyIDs(QStringList{QStringLiteral("ONE")}));
    EXPECT_FALSE(document->refresher().makeNewSyncOperationWithServerCheck(true));
    EXPECT_TRUE(factory->made.isEmpty()) << "the factory is not even asked";

    // Each part still ends, on the main thread.
    int ended = 0;
    // The makers above return nothing for this document, so these calls test the path without an
    // operation. Each of them must still call its completion, with no error, or a caller waiting
    // for it would hang.
    document->refresher().refreshAccounts(std::nullopt, nullptr, [&ended](const QStringList& ids, const orv::Error& error) {
        EXPECT_TRUE(ids.isEmpty());
        EXPECT_TRUE(error.isNull());
        ++ended;
    });
    document->refresher().refreshExchangeRates([&ended](const orv::Error& error) {
        EXPECT_TRUE(error.isNull());
        ++ended;
    });
    document->refresher().refreshSync(true, nullptr, [&ended](bool succeeded, const orv::Error& error) {
        EXPECT_TRUE(succeeded) << "a document never set up for sync answers success";
        EXPECT_TRUE(error.isNull());
        ++ended;
    });
    document->refresher().refreshPaymentsForAccounts(std::nullopt, nullptr, [&ended] { ++ended; });
    // No events have been processed since the four calls, so a completion called directly inside
    // one of them would already have raised the count.
    EXPECT_EQ(ended, 0) << "later, not inside the call";
    // The four ends are those of accounts, exchange rates, sync and payments. They are counted
    // together because their order is not part of the test.
    ASSERT_TRUE(processEventsUntil([&] { return ended == 4; }));
    EXPECT_FALSE(document->documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::cloudSync));
}

// The makers take their switches and endpoints from the user defaults.
TEST_F(DocumentRefreshTests, TheMakersTakeTheirSettingsFromTheDefaults)
{
    // The switches are a mixture of true and false, so a maker that ignored them or gave every
    // option the same value would fail at least one check below.
    defaults->setBool(true, ORVCleanImportedTransactionsDefault);
    defaults->setBool(true, ORVAutoMatchTransfersDefault);
    defaults->setBool(false, ORVApplyImportRulesDefault);
    defaults->setBool(true, ORVUseImportedBankCategoriesDefault);
    defaults->setBool(false, ORVImportPendingTransactionsDefault);
    defaults->setObject(QStringLiteral("https://bank.example.test/services"), ORVBankServicesURLEndpointDefault);
    defaults->setObject(QStringLiteral("7"), ORVBankServicesCompatibilityVersionDefault);
    defaults->setObject(QStringLiteral("https://quotes.example.test/"), ORVQuoteServicesURLEndpointDefault);
    defaults->setObject(QStringLiteral("https://sync.example.test/"), ORVSyncServicesURLEndpointDefault);
    auto document = makeDocument(Everything);

    ASSERT_TRUE(document->refresher().makeNewDirectAccessImportOperationWithAccountIDs(std::nullopt));
    // Earlier requests may already be in the list, so the test asks for at least one and looks at
    // the last.
    ASSERT_GE(factory->directAccessRequests.size(), 1) << "the request just made last";
    const ORVDirectAccessImportRequest directAccess = factory->directAccessRequests.last();
    EXPECT_EQ(directAccess.itemIDs, QSet<qint64>{70});
    // The IDs come from the connection made by makeDocument: account 7 within item 70. Passing no
    // account list selected everything the document has.
    EXPECT_EQ(directAccess.itemAccountIDs, QSet<qint64>{7});
    EXPECT_EQ(directAccess.serviceURL, QUrl(QStringLiteral("https://bank.example.test/services")));
    EXPECT_EQ(directAccess.version, QStringLiteral("7"));
    EXPECT_TRUE(directAccess.autoMatchTransfers);
    EXPECT_FALSE(directAccess.applyTemplateImportRules);
    EXPECT_TRUE(directAccess.useImportedBankCategories);
    EXPECT_FALSE(directAccess.importPendingTransactions);
    // The download is given the document as its delegate, while the OFX import below gets the
    // resolver held by the document's credentials.
    EXPECT_EQ(directAccess.delegate, document.get());

    ASSERT_TRUE(document->refresher().makeNewOFXImportOperationWithAccountIDs(std::nullopt));
    ASSERT_GE(factory->ofxRequests.size(), 1) << "the request just made last";
    const ORVOFXImportRequest ofx = factory->ofxRequests.last();
    EXPECT_EQ(ofx.primaryAccountIDs, QStringList{DocumentRefreshTestsOFXAccount});
    EXPECT_TRUE(ofx.autoMatchTransfers);
    EXPECT_FALSE(ofx.applyTemplateImportRules);
    EXPECT_TRUE(ofx.useImportedBankCategories);
    EXPECT_EQ(ofx.credentialStore, document->keyStore());
    EXPECT_EQ(ofx.delegate, document->credentials().ofxChallengeResolver());

    ASSERT_TRUE(document->refresher().makeNewCurrencyExchangeUpdateOperationWithCurrencyIDs(std::nullopt));
    ASSERT_GE(factory->rateRequests.size(), 1) << "the request just made last";
    EXPECT_EQ(factory->rateRequests.last().serviceURL, QUrl(QStringLiteral("https://quotes.example.test/")));
    // Two currencies are expected: the dollar every document has and the euro added by the
    // Currencies bit.
    EXPECT_EQ(factory->rateRequests.last().currencyIDs.size(), 2);
    ASSERT_TRUE(document->refresher().makeNewSecurityPriceUpdateOperationWithSecurityIDs(QStringList{QStringLiteral("S1")},
                                                                                         ORVSHistoricalPriceUpdateNone));
    ASSERT_GE(factory->priceRequests.size(), 1) << "the request just made last";
    // The given ID is passed on as it stands, although the document's own security was not asked
    // for by that name.
    EXPECT_EQ(factory->priceRequests.last().marketPriceSecurityIDs, QSet<QString>{QStringLiteral("S1")});
    EXPECT_TRUE(factory->priceRequests.last().historicalPriceSecurityIDs.isEmpty()) << "no history without a behaviour";
    for (const bool check : {true, false}) {
        ASSERT_TRUE(document->refresher().makeNewSyncOperationWithServerCheck(check));
        ASSERT_GE(factory->syncRequests.size(), 1) << "the request just made last";
        EXPECT_EQ(factory->syncRequests.last().syncDocumentID, DocumentRefreshTestsSyncedDocument);
        EXPECT_EQ(factory->syncRequests.last().syncServiceURL, QUrl(QStringLiteral("https://sync.example.test/")));
        // The two flags are opposites. With a server check the sync runs in any case; without one
        // it is limited to a document that has local changes.
        EXPECT_EQ(factory->syncRequests.last().onlySyncIfLocalChanged, !check);
    }

    // The program's own factory makes the OFX statement download with these switches, the
    // direct-access server refresh, the cloud sync and the price and rate updates; the direct-access
    // import is not in the program yet.
    document->refresher().setRefreshOperationFactory(nullptr);
    const auto work = document->refresher().makeNewOFXImportOperationWithAccountIDs(std::nullopt);
    ASSERT_TRUE(work);
    // The operation comes back as its base type. The cast yields null for any other class, so the
    // assertion after it proves which operation the program's factory made.
    const auto operation = std::dynamic_pointer_cast<ORVSOFXImportOperation>(work->operation());
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation->primaryAccountIDs(), QStringList{DocumentRefreshTestsOFXAccount});
    EXPECT_TRUE(operation->autoMatchTransfers());
    EXPECT_FALSE(operation->applyTemplateImportRules());
    EXPECT_TRUE(operation->useImportedBankCategories());
    EXPECT_EQ(operation->credentialStore(), document->keyStore());
    EXPECT_EQ(operation->delegate(), document->credentials().ofxChallengeResolver());
    // The direct-access server refresh: its settings, and its questions going to the coordinator
    // of the moment (none once it is let go).
    const auto server = document->refresher().makeNewDirectAccessRefreshOperationWithAccountIDs(std::nullopt, true);
    ASSERT_TRUE(server);
    const auto refresh = std::dynamic_pointer_cast<ORVSDirectAccessRefreshOperation>(server->operation());
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->itemIDs(), QSet<qint64>{70});
    EXPECT_EQ(refresh->url(), QUrl(QStringLiteral("https://bank.example.test/services")));
    EXPECT_EQ(refresh->version(), QStringLiteral("7"));
    EXPECT_TRUE(refresh->forceRefresh());
    // The delegate is fetched once and used through all the changes below. It must follow the
    // coordinator the work has at that moment and not remember an earlier one.
    const auto asker = refresh->refreshDelegate();
    ASSERT_TRUE(asker);
    EXPECT_FALSE(asker->answersMfaResponseRequests()) << "no coordinator yet";
    const auto coordinator = std::make_shared<DocumentRefreshTestsCoordinator>();
    server->setLoginCoordinator(coordinator);
    EXPECT_TRUE(asker->answersMfaResponseRequests());
    EXPECT_TRUE(asker->answersLoginCredentialsRequests());
    std::shared_ptr<ORVCAuthenticationToken> token;
    // The questions are put to the delegate directly, without running the operation. The
    // coordinator answers inside each call, so the token and the list of questions can be checked
    // without waiting.
    asker->directAccessOperationRequestsAuthenticationToken(*refresh, [&token](auto given, const orv::Error&) { token = given; });
    asker->directAccessOperationRequestsLoginCredentials(*refresh, {}, nullptr, orv::Error(), [](auto) {});
    asker->directAccessOperationRequestsResponse(*refresh, nullptr, nullptr, nullptr, [](auto) {});
    ASSERT_TRUE(token);
    EXPECT_EQ(token->tokenString(), QStringLiteral("t"));
    EXPECT_EQ(coordinator->asked, (QStringList{QStringLiteral("token"), QStringLiteral("login"), QStringLiteral("mfa")}));
    // After the coordinator is taken away the same delegate again says that it answers no sign-in
    // questions, as it did before one was set.
    server->setLoginCoordinator(nullptr);
    EXPECT_FALSE(asker->answersLoginCredentialsRequests());
    // The direct-access download: its settings, the input queue's context, and its token question
    // going to the document.
    const auto download = document->refresher().makeNewDirectAccessImportOperationWithAccountIDs(std::nullopt);
    ASSERT_TRUE(download);
    const auto import = std::dynamic_pointer_cast<ORVSDirectAccessImportOperation>(download->operation());
    ASSERT_TRUE(import);
    EXPECT_EQ(import->itemIDs(), QSet<qint64>{70});
    // The expected set is wrapped in an optional because the operation also knows the state of
    // having no account filter at all, which would differ from a filter with account 7.
    EXPECT_EQ(import->itemAccountIDs(), std::optional<QSet<qint64>>(QSet<qint64>{7}));
    EXPECT_FALSE(import->accountSpecs());
    EXPECT_EQ(import->url(), QUrl(QStringLiteral("https://bank.example.test/services")));
    EXPECT_EQ(import->version(), QStringLiteral("7"));
    EXPECT_TRUE(import->autoMatchTransfers());
    EXPECT_FALSE(import->applyTemplateImportRules());
    EXPECT_TRUE(import->useImportedBankCategories());
    EXPECT_FALSE(import->importPendingTransactions());
    ASSERT_TRUE(document->accountingInputQueue());
    // The import works under the context of the document's input queue, so its changes go in by
    // the same way as the other queued work.
    EXPECT_EQ(import->parentContext(), document->accountingInputQueue()->context());
    const auto importAnswers = import->delegate();
    ASSERT_TRUE(importAnswers) << "the work keeps the answers alive";
    std::shared_ptr<ORVCAuthenticationToken> importToken;
    // The answer is tracked by a flag of its own, because the token itself may be null. What is
    // tested is that the question gets an answer through the event loop, not which one.
    bool answered = false;
    importAnswers->directAccessOperationRequestsAuthenticationToken(*import, [&](auto given, const orv::Error&) {
        importToken = given;
        answered = true;
    });
    ASSERT_TRUE(processEventsUntil([&] { return answered; })) << "answered on the main thread";
    const auto sync = document->refresher().makeNewSyncOperationWithServerCheck(false);
    ASSERT_TRUE(sync);
    const auto syncOperation = std::dynamic_pointer_cast<ORVSSyncOperation>(sync->operation());
    ASSERT_TRUE(syncOperation);
    EXPECT_EQ(syncOperation->syncDocumentID(), DocumentRefreshTestsSyncedDocument);
    EXPECT_EQ(syncOperation->syncServiceURL(), QUrl(QStringLiteral("https://sync.example.test/")));
    // makeNewSyncOperationWithServerCheck was called with false, which has to arrive as true here.
    EXPECT_TRUE(syncOperation->onlySyncIfLocalChanged());
    EXPECT_TRUE(syncOperation->delegate()) << "the document answers its questions";
    const auto rates = document->refresher().makeNewCurrencyExchangeUpdateOperationWithCurrencyIDs(std::nullopt);
    ASSERT_TRUE(rates);
    const auto rateUpdate = std::dynamic_pointer_cast<ORVSCurrencyExchangeRateUpdateOperation>(rates->operation());
    ASSERT_TRUE(rateUpdate);
    EXPECT_EQ(rateUpdate->url(), QUrl(QStringLiteral("https://quotes.example.test/")));
    EXPECT_EQ(rateUpdate->currencyIDs().size(), 2);
    const auto prices =
        document->refresher().makeNewSecurityPriceUpdateOperationWithSecurityIDs(std::nullopt, ORVSHistoricalPriceUpdateLastYear);
    ASSERT_TRUE(prices);
    const auto priceUpdate = std::dynamic_pointer_cast<ORVSSecuritiesPriceUpdateOperation>(prices->operation());
    ASSERT_TRUE(priceUpdate);
    // No list of securities was given, so the one held security is expected. The chosen behaviour
    // has to reach the operation unchanged.
    EXPECT_EQ(priceUpdate->marketPriceSecurityIDs().size(), 1);
    EXPECT_EQ(priceUpdate->historicalPriceUpdateBehavior(), ORVSHistoricalPriceUpdateLastYear);
}

// With the program's own operations, a refresh of prices and rates asks the quote service (a
// local fake) and the document keeps what it answered.
TEST_F(DocumentRefreshTests, APriceAndRateRefreshAsksTheQuoteService)
{
    // The service must be running before its base URL is stored in the settings, and the settings
    // must be in place before the refresh makes its operations.
    orvtest::FakeQuoteService quotes;
    ASSERT_TRUE(quotes.start());
    // The request token's defaults are registered on the standard settings and not on the
    // fixture's own, which the endpoint on the next line goes to.
    ORVCQuoteServiceRequestToken::registerDefaults(orv::UserDefaults::standard());
    defaults->setObject(quotes.baseURL().toString(), ORVQuoteServicesURLEndpointDefault);
    quotes.setMarketPrice(
        QStringLiteral("ACME"),
        {{QStringLiteral("close-price"), 12.5}, {QStringLiteral("timestamp"), QStringLiteral("2021-07-02T15:00:00.000Z")}});
    quotes.setExchangeRate(QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("1.2"), QStringLiteral("2021-07-02T15:00:00.000Z"));
    // With a null factory makeDocument leaves the refresher with the program's own operations.
    // From here on ran() must not be called, because it reads the factory's log.
    factory = nullptr;
    auto document = makeDocument(Currencies | HeldSecurity);
    // Comparing with an optional that holds true rejects both a cancelled refresh and one that
    // never ended.
    ASSERT_EQ(refresh(*document, false, false, false, false, true, true), std::optional<bool>(true));

    // The current prices first, then the histories' update, which asks for the prices again.
    const auto market = quotes.requestsOfKind(QStringLiteral("securities"));
    // The symbol is asked for twice because the update of the histories fetches current prices as
    // well. Both requests have to name the one held security.
    ASSERT_EQ(market.size(), 2);
    for (const auto& request : market)
        EXPECT_EQ(request.query.queryItemValue(QStringLiteral("symbols")), QStringLiteral("ACME"));
    EXPECT_FALSE(quotes.requestsOfKind(QStringLiteral("history")).isEmpty());
    EXPECT_EQ(quotes.requestsOfKind(QStringLiteral("exchange")).size(), 1);
    EXPECT_EQ(quotes.refusedRequests(), 0);
    const auto context = document->accountingContext();
    // A failed assertion in this block ends the block and not the test. It still counts as a
    // failure, and there is nothing after the block that relies on it.
    context->performBlockAndWait([&] {
        const auto security = securityWithSymbol(*context, QStringLiteral("ACME"));
        ASSERT_TRUE(security);
        const auto history = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*context)->findSecurityPriceItemForId(
            security->uniqueID(), false);
        ASSERT_TRUE(history);
        // The instant is built in UTC to match the fake's timestamp of 15:00Z, so the lookup does
        // not depend on the time zone of the machine.
        const auto price =
            history->securityPriceForDate(orv::Date::fromQDateTime(QDateTime(QDate(2021, 7, 2), QTime(15, 0), QTimeZone::utc())), true);
        ASSERT_TRUE(price);
        EXPECT_EQ(price->closePrice(), orv::Decimal::fromString(u"12.5"));
        const auto euro = context->currencyForCurrencyCode(QStringLiteral("EUR"), false);
        const auto dollar = context->currencyForCurrencyCode(QStringLiteral("USD"), false);
        ASSERT_TRUE(euro && dollar);
        // The direction matters: the euro is the source and the dollar the target, as in the
        // fake's answer, so the rate is 1.2 and not its inverse.
        const auto rate = orvcExchangeRateContextExtension(*context)->exchangeRateForSourceCurrency(euro->uniqueId(), dollar->uniqueId());
        ASSERT_TRUE(rate);
        EXPECT_EQ(rate->exchangeRate(), orv::Decimal::fromString(u"1.2"));
    });
}

// Which errors reach the document status: direct access 3, a sync that checked the server 4;
// OFX, price and rate errors only reach the completions; a cancellation leaves a domain alone.
TEST_F(DocumentRefreshTests, ErrorsReachTheirStatusDomains)
{
    const orv::Error failure = orv::Error::make(QStringLiteral("TestsDomain"), 42, QStringLiteral("The service failed."));
    // A row's last column names the one domain its failure must reach, or none. The OFX row leaves
    // out direct access because a successful direct-access download clears its domain, which would
    // remove the earlier error that the row expects to find untouched.
    const struct {
        const char* name;
        QString kind;
        orv::Error error;
        int holds;
        bool server, accounts, sync, prices, rates;
        std::optional<quint32> domain;
    } cases[] = {
        {"direct-access download", QStringLiteral("direct-access"), failure, Everything, false, true, false, false, false,
         ORVDocumentStatusDomain::directAccess},
        {"server refresh", QStringLiteral("server"), failure, Everything, true, false, false, false, false,
         ORVDocumentStatusDomain::directAccess},
        {"sync with the server", QStringLiteral("sync-server"), failure, Everything, false, false, true, false, false,
         ORVDocumentStatusDomain::cloudSync},
        {"sync of local changes", QStringLiteral("sync-local"), failure, Everything, false, false, false, false, true, std::nullopt},
        {"OFX download", QStringLiteral("ofx"), failure, OFX | Synced, false, true, false, false, false, std::nullopt},
        {"prices", QStringLiteral("prices"), failure, Everything, false, false, false, true, false, std::nullopt},
        {"rates", QStringLiteral("rates"), failure, Everything, false, false, false, false, true, std::nullopt},
        {"cancelled direct-access download", QStringLiteral("direct-access"), orvfUserCancelledErrorWithUserInfo(), DirectAccess, false,
         true, false, false, false, std::nullopt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Each row gets a new factory, so only the part it names fails. It has to be in place
        // before makeDocument hands it to the document.
        factory = std::make_shared<refreshtest::Factory>();
        factory->scripts[each.kind].error = each.error;
        factory->scripts[each.kind].succeeded = false;
        auto document = makeDocument(each.holds);
        // An earlier error in every domain: only the case's domain may change.
        const orv::Error earlier = orv::Error::make(QStringLiteral("Earlier"), 1, QStringLiteral("earlier"));
        // Starting with an error of code 1 in all three domains makes two mistakes visible: a
        // failure written to the wrong domain, and a domain cleared without need.
        for (const quint32 domain :
             {ORVDocumentStatusDomain::serviceAccountSignIn, ORVDocumentStatusDomain::directAccess, ORVDocumentStatusDomain::cloudSync})
            document->documentStatus()->setErrorForDomain(earlier, domain);
        // Whether the refresh finished is not checked here, only that it ended. A failing part
        // must not leave it hanging.
        ASSERT_TRUE(refresh(*document, false, each.server, each.accounts, each.sync, each.prices, each.rates).has_value());
        // A part's completion may be delivered after the refresh's end: wait for the case's domain.
        if (each.domain) {
            // The wait compares codes because the domain already holds the earlier error: code 1
            // has to give way to the 42 of the failure.
            EXPECT_TRUE(processEventsUntil([&] {
                const auto recorded = document->documentStatus()->statusErrorForDomain(*each.domain);
                return recorded && recorded->error().code() == each.error.code();
            }));
        }
        for (const quint32 domain :
             {ORVDocumentStatusDomain::serviceAccountSignIn, ORVDocumentStatusDomain::directAccess, ORVDocumentStatusDomain::cloudSync}) {
            const auto recorded = document->documentStatus()->statusErrorForDomain(domain);
            ASSERT_TRUE(recorded) << domain;
            // A row without a domain never equals the one being checked, so the earlier error is
            // expected in all three. For the direct-access row, code 42 is expected in that domain
            // and code 1 in the other two.
            EXPECT_EQ(recorded->error().code(), (each.domain == domain ? each.error : earlier).code()) << domain;
        }
    }

    // What the completions hear.
    factory = std::make_shared<refreshtest::Factory>();
    factory->scripts[QStringLiteral("ofx")].error = failure;
    factory->scripts[QStringLiteral("rates")].error = failure;
    auto document = makeDocument(OFX | Currencies);
    std::optional<orv::Error> accounts;
    std::optional<orv::Error> rates;
    // The parts are called directly here, because the completion of a whole refresh only says
    // whether it finished and carries no error.
    document->refresher().refreshAccounts(std::nullopt, nullptr,
                                          [&accounts](const QStringList&, const orv::Error& error) { accounts = error; });
    document->refresher().refreshExchangeRates([&rates](const orv::Error& error) { rates = error; });
    ASSERT_TRUE(processEventsUntil([&] { return accounts && rates; }));
    EXPECT_EQ(accounts->code(), 42);
    EXPECT_EQ(rates->code(), 42);
    // This document started without any status, so an entry here could only have come from the
    // failed OFX download.
    EXPECT_FALSE(document->documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::directAccess));

    // A successful direct-access download clears its domain.
    factory = std::make_shared<refreshtest::Factory>();
    document = makeDocument(DirectAccess);
    // The new factory's scripts are untouched, so the download succeeds. The error set here must
    // then disappear, and not merely be left alone.
    document->documentStatus()->setErrorForDomain(failure, ORVDocumentStatusDomain::directAccess);
    ASSERT_TRUE(refresh(*document, false, false, true, false, false, false).has_value());
    EXPECT_TRUE(
        processEventsUntil([&] { return !document->documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::directAccess); }));
}

// A background sync that succeeded but left server records out keeps the warning the set-up
// shows as the document's cloud-sync status; a clean sync with the server clears it, and a failed
// one records its error. A sync of local changes records a warning, and otherwise leaves the
// status as it was.
TEST_F(DocumentRefreshTests, ASyncThatLeftServerRecordsOutKeepsItsWarningInTheCloudSyncStatus)
{
    const orv::Error failure = orv::Error::make(QStringLiteral("TestsDomain"), 42, QStringLiteral("The service failed."));
    // The runs share one document, and each builds on the status left by the one before. The
    // fourth is clean but still expects the third's warning, as a sync of local changes does not
    // clear it. The fifth fails with 3 records left out, and its error takes the place of the
    // warning. The sixth clears it.
    const struct {
        const char* name;
        bool serverCheck;
        bool succeeded;
        quint64 setAside;
        orv::Error error;
        QString status; // the cloud-sync entry's description afterwards; null: none
    } runs[] = {
        {"with the server, two records left out",
         true,
         true,
         2,
         {},
         QStringLiteral("2 items from the server could not be read and were left out.")},
        {"with the server, clean", true, true, 0, {}, QString()},
        {"local changes, one record left out",
         false,
         true,
         1,
         {},
         QStringLiteral("1 item from the server could not be read and was left out.")},
        {"local changes, clean", false, true, 0, {}, QStringLiteral("1 item from the server could not be read and was left out.")},
        {"with the server, failed", true, false, 3, failure, QStringLiteral("The service failed.")},
        {"with the server, clean again", true, true, 0, {}, QString()},
    };
    factory = std::make_shared<refreshtest::Factory>();
    auto document = makeDocument(Synced);
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        // The script is filled in before refreshSync is called, and all three values are set each
        // time, so no result of the previous run is left in it.
        auto& script = factory->scripts[run.serverCheck ? QStringLiteral("sync-server") : QStringLiteral("sync-local")];
        script.succeeded = run.succeeded;
        script.setAside = run.setAside;
        script.error = run.error;
        std::optional<std::pair<bool, orv::Error>> ended;
        document->refresher().refreshSync(run.serverCheck, nullptr, [&ended](bool succeeded, const orv::Error& error) {
            ended = {succeeded, error};
        });
        ASSERT_TRUE(processEventsUntil([&] { return ended.has_value(); }));
        // Leaving records out is a warning in the status and not a failure of the run: the first
        // run sets 2 aside and still reports success with no error.
        EXPECT_EQ(ended->first, run.succeeded) << "records left out do not make the run fail";
        EXPECT_EQ(ended->second.code(), run.error.code());
        const auto recorded = document->documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::cloudSync);
        // A null text means that no entry may exist. The assertion is fatal because the lines
        // below read the entry.
        ASSERT_EQ(recorded != nullptr, !run.status.isNull());
        if (!recorded)
            continue;
        EXPECT_EQ(recorded->error().localizedDescription(), run.status);
        // After a successful run an entry can only be the warning about records left out,
        // recognised by its own domain and code. A failed run keeps the error the sync gave, so it
        // is exempt from this check.
        if (run.succeeded) {
            EXPECT_TRUE(recorded->error().is(ORVSyncSetAsideWarning::errorDomain, ORVSyncSetAsideWarning::errorCode));
        }
    }
}

// The four refresh commands restart the refresh with their parts; the full one syncs the bill
// payments once it finished, and asks the server again while a refresh runs only with Option held.
TEST_F(DocumentRefreshTests, TheRefreshCommandsRestartTheRefreshWithTheirParts)
{
    // The bits add up to 63, so the document has work for every part, including the payment sync
    // that Everything alone leaves out.
    auto document = makeDocument(Everything | PaymentAccount);
    ORVMValidationItem item;
    for (const QString& action : {ORVShellActions::performRefreshDocument, ORVShellActions::performRefreshTransactions,
                                  ORVShellActions::performUpdateSecurityPrices, ORVShellActions::performSyncDocument})
        EXPECT_TRUE(document->validateAction(action, item)) << action.toStdString();
    EXPECT_FALSE(makeDocument(0)->validateAction(ORVShellActions::performSyncDocument, item)) << "not set up for cloud sync";

    // The full command is the one row that ends with "payments". The other three each run a part
    // of its list, and none of them asks for the server refresh.
    const struct {
        QString action;
        QStringList order;
    } cases[] = {
        {ORVShellActions::performRefreshDocument,
         {"prices", "sync-server", "direct-access", "ofx", "history", "rates", "sync-local", "server", "payments"}},
        {ORVShellActions::performRefreshTransactions, {"direct-access", "ofx", "sync-local"}},
        {ORVShellActions::performUpdateSecurityPrices, {"prices", "history", "rates", "sync-local"}},
        {ORVShellActions::performSyncDocument, {"sync-server"}},
    };
    SignalCount ended(document.get(), &ORVDocument::documentRefreshEnded);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.action.toStdString());
        factory->log->clear();
        // The signal count keeps growing through the rows, so each one waits for one more end than
        // it started with.
        const int before = ended.count();
        ASSERT_TRUE(document->performAction(each.action));
        ASSERT_TRUE(ended.waitFor(before + 1));
        // The payment sync starts after the refresh has reported its end. The log therefore gets
        // time to reach the expected length before it is compared in full.
        ASSERT_TRUE(processEventsUntil([&] { return ran().size() >= each.order.size(); }));
        EXPECT_EQ(ran(), each.order);
    }

    // While a refresh runs, the full refresh restarts it without the server refresh, unless Option is held.
    for (const auto held : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        SCOPED_TRACE(held == Qt::AltModifier ? "Option" : "no modifier");
        // Holding the rates keeps a refresh running, so the command below meets one in progress
        // and does not start from rest.
        factory->scripts[QStringLiteral("rates")].gated = true;
        document->refresher().refreshDocument(false, false, false, false, false, true, {});
        ASSERT_TRUE(processEventsUntil(
            [&] { return factory->operations[QStringLiteral("rates")] && factory->operations[QStringLiteral("rates")]->started; }));
        // The gate is opened for operations still to be made. The new refresh also fetches rates,
        // and would otherwise be held just like the one it replaces.
        factory->scripts[QStringLiteral("rates")].gated = false;
        factory->log->clear();
        // The rows above have already made server requests, so the test looks for growth from this
        // number: none without a key, and at least one more with Option.
        const qsizetype servers = factory->serverRequests.size();
        modifiers = held;
        const int before = ended.count();
        ASSERT_TRUE(document->performAction(ORVShellActions::performRefreshDocument));
        // Both refreshes signal their end, the cancelled one and its successor. Waiting for a
        // single signal could return before the new one has done its work.
        ASSERT_TRUE(ended.waitFor(before + 2)) << "the cancelled refresh and the new one";
        EXPECT_EQ(factory->serverRequests.size() > servers, held == Qt::AltModifier);
        // Payments are synced after a full refresh that finished, so this entry shows that the
        // restarted refresh ran through and was not cancelled itself.
        EXPECT_TRUE(processEventsUntil([&] { return ran().contains(QStringLiteral("payments")); })) << "the new refresh finished";
        modifiers = Qt::NoModifier;
    }
}

// Closing a saved document with cloud sync on syncs its local changes one last time before the
// engine closes; an untitled one, or one with cloud sync off, does not.
TEST_F(DocumentRefreshTests, ClosingASavedDocumentSyncsItsLocalChangesOnceMore)
{
    const struct {
        const char* name;
        bool saved;
        bool cloudSync;
        QStringList ran;
    } cases[] = {
        {"saved, cloud sync on", true, true, {"sync-local"}},
        {"untitled", false, true, {}},
        {"cloud sync off", true, false, {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        factory->log->clear();
        // The download switch is set to the same value as the cloud-sync switch, so in the row
        // with sync off neither of them is on.
        defaults->setBool(each.cloudSync, ORVDocumentCloudSyncDefault);
        defaults->setBool(each.cloudSync, ORVDownloadTransactionsDefault);
        std::unique_ptr<ORVDocument> document;
        if (each.saved) {
            // The flag is written into the name as 1 or 0, so the two saved rows use the separate
            // packages "Synced 1" and "Synced 0" in the same folder.
            const QUrl url = makePackage(folder.path(), QStringLiteral("Synced %1").arg(each.cloudSync), {QStringLiteral("Checking")});
            document = std::make_unique<ORVDocument>();
            document->setEnvironment(environment);
            document->refresher().setRefreshOperationFactory(factory);
            // The document is read from a package, which gives it a place on disk. makeDocument
            // below opens an untitled one, and that is the difference the second row depends on.
            ASSERT_TRUE(document->readFromURL(url, ORVDocumentTypeName));
            const auto context = document->accountingContext();
            context->performBlockAndWait([&] {
                (void)orvcSyncContextExtension(*context)->syncedDocumentWithID(DocumentRefreshTestsSyncedDocument, true);
                ASSERT_TRUE(context->commitChanges());
            });
            // The commit marks the document as edited through the event loop. Clearing the mark
            // before it arrives would have no lasting effect, and closing could then ask whether
            // to save.
            ASSERT_TRUE(processEventsUntil([&] { return document->isDocumentEdited(); }));
            document->updateChangeCount(ORVDocument::ChangeKind::Cleared);
        } else {
            document = makeDocument(Synced);
            document->updateChangeCount(ORVDocument::ChangeKind::Cleared);
        }
        std::optional<bool> closes;
        // The answer comes through a callback and is awaited, since the last sync has to run
        // before the document can agree to close.
        document->canCloseDocument([&closes](bool answer) { closes = answer; });
        ASSERT_TRUE(processEventsUntil([&] { return closes.has_value(); }));
        EXPECT_TRUE(*closes);
        EXPECT_EQ(ran(), each.ran);
        // The engine is gone in all three rows, whether or not a sync ran first, so a document
        // without a final sync is closed just the same.
        EXPECT_FALSE(document->accountingEngine()) << "the engine closed after it";
    }
}

// The program's own factory makes the payment-service sync of the document's payment accounts with
// its key store, and reads it as succeeded once it ran to its end.
TEST_F(DocumentRefreshTests, TheProgramsFactoryMakesThePaymentServiceSync)
{
    auto document = makeDocument(PaymentAccount);
    // The program's factory is set explicitly here in place of the fake one that makeDocument
    // installed, so the work wraps a real operation.
    document->refresher().setRefreshOperationFactory(std::make_shared<ORVDocumentRefreshOperationFactory>());
    // No account list selects every payment account of the document, which is the single one made
    // with the shared OFX ID. The second argument asks for a reset.
    const auto work = document->refresher().makeNewPaymentSyncOperationWithAccountIDs(std::nullopt, true);
    ASSERT_TRUE(work);
    const auto operation = std::dynamic_pointer_cast<ORVSPaymentServiceSyncOperation>(work->operation());
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation->accountIds(), QStringList{DocumentRefreshTestsOFXAccount});
    EXPECT_EQ(operation->syncOption(), 3) << "a reset asks for everything";
    // The date comes from the document's environment. The test's clock stands still, so it can be
    // compared exactly.
    EXPECT_EQ(operation->syncDate(), timers.clock);
    EXPECT_EQ(operation->credentialStore(), document->keyStore());
    orv::Error error;
    EXPECT_FALSE(work->operationSucceeded(&error)) << "it has not run";
    // No queue runs this operation, so the test gives it the context a queue would supply and
    // starts it itself. The result is read directly after start returns.
    operation->setParentContext(document->accountingContext());
    operation->start();
    EXPECT_TRUE(work->operationSucceeded(&error)) << error.debugDescription().toStdString();
    EXPECT_FALSE(error);
}
