// The per-document settings of the user interface kept among the store attributes: the fiscal
// boundary (older keys read and rewritten), the display currency with its fallbacks, the active
// budget, the securities switch, the last refresh date, and the notices the setters post on the
// main thread after they returned.
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentController.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "platform/Date.h"
#include "platform/NotificationCenter.h"
#include "platform/format/Locale.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

namespace UIState = ORVAccountingContextUIState;

// The tests write and read user interface settings in a document's context and check three things:
// the value answered, the form stored and the notices posted. Context work goes through perform(),
// which waits for its block; set() does the same and marks the time of the setter, so the observer
// can tell a notice sent from within it from a later one. Notices arrive through the main event
// loop, so settle() has to run before they are counted. Their number adds up over a test, and
// later expectations include the earlier ones.
class AccountingContextUIStateTests : public ::testing::Test {
protected:
    // ASSERT macros can be used here, unlike in a constructor, and a fatal failure keeps the test
    // body from running without a context.
    void SetUp() override
    {
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        context = document.accountingContext();
        ASSERT_TRUE(context);
        // The new document's own set-up posts before the test begins.
        settle();
        // The observer is limited to this context, so changes of another document are not counted.
        token = orv::NotificationCenter::defaultCenter().addObserver(
            ORVCAccountingContextAttributesDidChangeNotification, context.get(), [this](const orv::Notification&) {
                notices.push_back({QThread::currentThread() == qApp->thread(), insideSetter});
            });
    }
    void TearDown() override
    {
        // The observer goes first: its callback writes to the fixture, and closing the document
        // must not add notices or reach it afterwards.
        orv::NotificationCenter::defaultCenter().removeObserver(token);
        document.close();
    }

    // The call returns only when the block has finished, which is why the tests can capture local
    // variables by reference.
    void perform(const std::function<void()>& block) { context->performBlockAndWait(block); }
    // Runs a setter, marking the time inside it so that a notice posted from within shows.
    void set(const std::function<void()>& setter)
    {
        perform([&] {
            // The flag is true only while the setter runs. A setter called through perform()
            // leaves it false, so tests that check duringSetter use set().
            insideSetter = true;
            setter();
            insideSetter = false;
        });
    }
    // Lets queued main-thread work run: the notices of the setters come through it.
    void settle()
    {
        // Qt delivers queued calls of equal priority to a thread in the order they were posted.
        // Once this marker has run, the notices queued before it have been delivered, and a count
        // that has not grown means that none was sent.
        bool done = false;
        QMetaObject::invokeMethod(
            qApp, [&] { done = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(apptest::processEventsUntil([&] { return done; }));
    }
    // The fetched attributes include values that were set but not yet committed, so a setter's
    // effect shows at once. A missing key gives an invalid QVariant.
    QVariant stored(const QString& key)
    {
        QVariant value;
        perform([&] { value = context->fetchStoreAttributes().value(key); });
        return value;
    }

    // Taken down when the notice arrives, because neither the thread nor the setter's flag could
    // be known afterwards.
    struct Notice {
        bool onMainThread;
        bool duringSetter;
    };
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
    orv::NotificationCenter::Token token;
    std::vector<Notice> notices;
    bool insideSetter = false;
};

TEST(AccountingContextUIStateDocumentTests, ANewDocumentShowsTheLocalesCurrencyAndIsReady)
{
    apptest::AppHarness shell;
    orv::Error error;
    // The document is opened through the controller, which gives it currencies; the fixture's
    // document, made by initWithType() alone, has none.
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(false, &error);
    ASSERT_TRUE(document) << error.localizedDescription().toStdString();
    bool settled = false;
    QMetaObject::invokeMethod(
        qApp, [&] { settled = true; }, Qt::QueuedConnection);
    // The same queued marker as in settle(): the document's own set-up has to finish before it can
    // be judged unedited.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return settled; }));
    EXPECT_FALSE(document->isDocumentEdited()) << "its own set-up is no edit";
    const QString identifier = document->displayCurrencyID();
    ASSERT_FALSE(identifier.isEmpty());
    const auto context = document->accountingContext();
    context->performBlockAndWait([&] {
        // The document answers an identifier, while the store attribute holds a currency code. The
        // currency is looked up by its identifier to compare the two.
        const auto currency = context->currencyForId(identifier);
        ASSERT_TRUE(currency);
        EXPECT_EQ(currency->code(), UIState::localeCurrencyCode());
        EXPECT_EQ(context->fetchStoreAttributes().value(ORVDisplayCurrencyCodeAttributeKey).toString(), UIState::localeCurrencyCode());
    });
    EXPECT_TRUE(document->isReady());
}

TEST_F(AccountingContextUIStateTests, ADocumentWithoutCurrenciesIsNotReady)
{
    // Without a currency there is no identifier to show, and the document is not ready until it
    // has one.
    EXPECT_TRUE(document.displayCurrencyID().isEmpty());
    EXPECT_FALSE(document.isReady());
}

TEST_F(AccountingContextUIStateTests, FiscalBoundaryFromStoredForms)
{
    const struct {
        const char* what;
        // The optional keeps two cases apart: no attribute at all, and an attribute that holds an
        // empty dictionary.
        std::optional<QVariantMap> stored;
        unsigned month;
        unsigned day;
        // True where reading alone replaces the stored dictionary. The older month key is enough
        // for that: with yearStartMonth 7 and day 9 the boundary is July 9, stored anew under
        // month and day.
        bool rewritten;
    } cases[] = {
        {"nothing stored", std::nullopt, 1, 1, false},
        {"older keys", QVariantMap{{"yearStartMonth", 4}, {"monthStartDay", 6}}, 4, 6, true},
        {"older month only", QVariantMap{{"yearStartMonth", 7}, {"day", 9}}, 7, 9, true},
        {"current keys", QVariantMap{{"month", 10}, {"day", 15}}, 10, 15, false},
        {"day past February's end", QVariantMap{{"month", 2}, {"day", 31}}, 2, 28, false},
        {"month out of range", QVariantMap{{"month", 13}, {"day", 0}}, 1, 1, false},
        {"empty dictionary", QVariantMap{}, 1, 1, false},
    };
    for (const auto& row : cases) {
        perform([&] {
            // The rows share one context, so the dictionary of the row before is removed first.
            context->removeStoreAttributesForKeys({ORVFiscalBoundaryAttributeKey});
            if (row.stored)
                context->addStoreAttributes({{ORVFiscalBoundaryAttributeKey, *row.stored}});
            const ORVCAccountingFiscalBoundary boundary = UIState::fiscalBoundary(*context);
            EXPECT_EQ(boundary.month(), row.month) << row.what;
            EXPECT_EQ(boundary.day(), row.day) << row.what;
        });
        const QVariantMap after = stored(ORVFiscalBoundaryAttributeKey).toMap();
        if (row.rewritten) {
            // The whole map is compared, so the older keys must be gone and not just joined by the
            // current ones.
            EXPECT_EQ(after, (QVariantMap{{"month", row.month}, {"day", row.day}})) << row.what;
        } else if (row.stored) {
            // A corrected value is not written back: month 2 with day 31 answers 28, while the
            // store keeps 31. Month 13 with day 0 answers January 1 and stays as it was too.
            EXPECT_EQ(after, *row.stored) << row.what;
        }
    }
}

TEST_F(AccountingContextUIStateTests, OlderBoundaryIsWrittenInTheCurrentFormAtTheNextCommit)
{
    perform([&] {
        context->addStoreAttributes({{ORVFiscalBoundaryAttributeKey, QVariantMap{{"yearStartMonth", 4}, {"monthStartDay", 6}}}});
    });
    orv::Error error;
    // The older form is committed first, so that the read below meets it as saved content and not
    // as a change still waiting.
    ASSERT_TRUE(context->commitStoreAttributes(&error));
    // Called for its side effect only: the read stages the current form, which the next commit
    // then saves.
    perform([&] { (void)UIState::fiscalBoundary(*context); });
    ASSERT_TRUE(context->commitStoreAttributes(&error));
    perform([&] {
        // storeAttributes() holds what is staged, fetchStoreAttributes() what the document
        // answers. The first must be empty after the commit and the second must have the new keys.
        EXPECT_TRUE(context->storeAttributes().isEmpty()) << "nothing left staged";
        EXPECT_EQ(context->fetchStoreAttributes().value(ORVFiscalBoundaryAttributeKey).toMap(), (QVariantMap{{"month", 4u}, {"day", 6u}}));
    });
    perform([&] { UIState::setFiscalBoundary(*context, ORVCAccountingFiscalBoundary(11, 30)); });
    EXPECT_EQ(stored(ORVFiscalBoundaryAttributeKey).toMap(), (QVariantMap{{"month", 11u}, {"day", 30u}}));
    settle();
    // This covers the read that rewrote the dictionary as well as the setter, since notices are
    // counted from the start of the test.
    EXPECT_TRUE(notices.empty()) << "the boundary setter posts nothing";
}

TEST_F(AccountingContextUIStateTests, DisplayCurrencyAndItsFallbacks)
{
    std::shared_ptr<ORVCAccountingCurrency> locale, euro;
    const QString localeCode = UIState::localeCurrencyCode();
    // The second currency must differ from the locale's, or the setter would have nothing to
    // change: EUR as a rule, CHF where the locale already uses EUR.
    const QString otherCode = localeCode == QStringLiteral("EUR") ? QStringLiteral("CHF") : QStringLiteral("EUR");
    perform([&] {
        // A new empty document has the locale's currency as its display currency.
        locale = context->currencyForCurrencyCode(localeCode, true);
        // The document has no currencies at first, so these calls also bring both into being.
        euro = context->currencyForCurrencyCode(otherCode, true);
    });
    ASSERT_TRUE(locale && euro);
    // Nothing is stored yet, so this is already the fallback to the locale's currency.
    perform([&] { EXPECT_EQ(UIState::displayCurrency(*context), locale); });
    set([&] { UIState::setDisplayCurrency(*context, euro); });
    // The attribute holds the currency's code, not its identifier.
    EXPECT_EQ(stored(ORVDisplayCurrencyCodeAttributeKey).toString(), otherCode);
    perform([&] { EXPECT_EQ(UIState::displayCurrency(*context), euro); });
    settle();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].onMainThread);
    EXPECT_FALSE(notices[0].duringSetter) << "posted after the setter returned";

    // The same currency again: nothing staged, no notice.
    set([&] { UIState::setDisplayCurrency(*context, euro); });
    // Waiting comes before the count here too; otherwise a notice still in the queue would go
    // unseen.
    settle();
    EXPECT_EQ(notices.size(), 1u);

    // None: the key goes, the locale's currency answers.
    set([&] { UIState::setDisplayCurrency(*context, nullptr); });
    // The key is removed, not stored with an empty value. The removal is a change and posts the
    // second notice.
    EXPECT_FALSE(stored(ORVDisplayCurrencyCodeAttributeKey).isValid());
    perform([&] { EXPECT_EQ(UIState::displayCurrency(*context), locale); });
    settle();
    EXPECT_EQ(notices.size(), 2u);

    // A stored code the document does not have falls back silently.
    perform([&] {
        // The code is staged directly, since the setter takes a currency and could not store a
        // code that the document lacks.
        context->addStoreAttributes({{ORVDisplayCurrencyCodeAttributeKey, QStringLiteral("XTS")}});
        EXPECT_EQ(UIState::displayCurrency(*context), locale);
    });
}

TEST_F(AccountingContextUIStateTests, ActiveBudgetFallsBackToTheFirstRemaining)
{
    std::shared_ptr<ORVCAccountingBudget> first, second;
    QString secondID;
    perform([&] {
        EXPECT_EQ(UIState::activeBudget(*context), nullptr) << "no budget, no active budget";
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        first = ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("Alpha"), false, usd, std::nullopt, QString(),
                                                              context->managedObjectContext());
        second = ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("Beta"), false, usd, std::nullopt, QString(),
                                                               context->managedObjectContext());
        // The pointer is checked here because a failed insert is only reported after the block, by
        // the ASSERT below. Inside the block an ASSERT would leave just the lambda and the test
        // would go on.
        secondID = second ? second->uniqueID() : QString();
    });
    ASSERT_TRUE(first && second);
    // No budget has been chosen yet; the first one stands in for the choice.
    perform([&] { EXPECT_EQ(UIState::activeBudget(*context), first); });
    set([&] { UIState::setActiveBudget(*context, second); });
    // The budget is kept by its unique identifier, so the choice does not depend on its name.
    EXPECT_EQ(stored(ORVActiveBudgetIDAttributeKey).toString(), secondID);
    perform([&] { EXPECT_EQ(UIState::activeBudget(*context), second); });
    set([&] { UIState::setActiveBudget(*context, second); });
    settle();
    EXPECT_EQ(notices.size(), 1u) << "setting the same budget again posts nothing";

    // The active budget deleted: the first remaining answers.
    perform([&] { ASSERT_TRUE(budgetContextExtension(*context)->deleteBudget(second)); });
    // The budget last chosen is gone, so the answer is Alpha again without any call of the setter.
    perform([&] { EXPECT_EQ(UIState::activeBudget(*context), first); });
}

TEST_F(AccountingContextUIStateTests, SecuritiesSwitchAndRefreshDate)
{
    perform([&] { EXPECT_TRUE(UIState::showsAllSecurities(*context)) << "yes when nothing is stored"; });
    set([&] { UIState::setShowsAllSecurities(*context, false); });
    perform([&] { EXPECT_FALSE(UIState::showsAllSecurities(*context)); });
    set([&] { UIState::setShowsAllSecurities(*context, false); });
    settle();
    // Both calls stored the same value and both posted, unlike the setters of the display currency
    // and the active budget, which stay silent when nothing changes.
    EXPECT_EQ(notices.size(), 2u) << "the securities setter always posts";
    for (const Notice& notice : notices) {
        EXPECT_TRUE(notice.onMainThread);
        EXPECT_FALSE(notice.duringSetter);
    }

    const orv::Date date = orv::Date::fromSecondsSince1970(1767268800);
    perform([&] {
        // An empty optional means that no refresh has been recorded; setting std::nullopt brings
        // that state back.
        EXPECT_FALSE(UIState::lastSuccessfulAccountRefreshDate(*context));
        UIState::setLastSuccessfulAccountRefreshDate(*context, date);
        EXPECT_EQ(UIState::lastSuccessfulAccountRefreshDate(*context), date);
        UIState::setLastSuccessfulAccountRefreshDate(*context, std::nullopt);
        EXPECT_FALSE(UIState::lastSuccessfulAccountRefreshDate(*context));
    });
    settle();
    // The two notices are those of the securities setter. The queue was emptied once more, so a
    // late one from the date setter would have been counted.
    EXPECT_EQ(notices.size(), 2u) << "the refresh date posts nothing";
}

} // namespace
