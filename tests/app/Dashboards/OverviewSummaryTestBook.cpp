/*
 * Builds a small accounting document for tests of the overview and runs the overview's calculation
 * on it. SetUp adds a currency and four accounts to what the base book made, and the helpers add
 * schedules, tags, prices and rates to the same context. Work on model objects happens inside
 * perform blocks. SetUp and schedule() commit their changes, while the tag, price and rate helpers
 * leave the commit to the caller. A test then gets an operation with fixed dates and passes it to
 * run(), which gives it a new context, starts it and returns its result.
 */
#include "app/Dashboards/OverviewSummaryTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"

namespace overviewtest {

// The ids are read inside perform because the accounts are model objects; the configuration needs
// just the strings and is built outside. An empty list still sets an empty id set, so the result
// differs from the untouched configuration that operation() falls back on.
std::shared_ptr<ORVCAccountingReportAccountConfiguration> Book::accounts(const QList<AccountRef>& included)
{
    QSet<QString> ids;
    perform([&] {
        for (const auto& account : included)
            ids.insert(account->uniqueID());
    });
    auto configuration = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    configuration->setIncludedAccountIDs(ids);
    return configuration;
}

void Book::SetUp()
{
    // Has to come first: moc(), `usd` and account() below rely on what the base book sets up.
    exporttest::QIFExportBook::SetUp();
    perform([&] {
        orv::Error error;
        gbp = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("GBP"), QStringLiteral("Pound Sterling"), false, QStringLiteral("£"),
                                                        QString(), moc(), &error);
        // A failed assertion leaves the lambda and not SetUp, so save() still runs. The failure is
        // fatal, so googletest then skips the test body.
        ASSERT_TRUE(gbp) << error.debugDescription().toStdString();
        // Of the four accounts this one alone is not in USD, the currency that operation() asks
        // for; rate() can supply the exchange rate.
        pounds = account(ORVCAccountClassSavings, "Sterling Savings", gbp);
        lineOfCredit = account(ORVCAccountClassLineOfCredit, "Credit Line", usd);
        asset = account(ORVCAccountClassAsset, "Boat", usd);
        realEstate = account(ORVCAccountClassRealEstate, "House", usd);
    });
    save();
}

void Book::TearDown()
{
    // The references are dropped inside perform and before the base tears down, so these members
    // hold no model object beyond the life of the document.
    perform([&] { gbp = nullptr, pounds = lineOfCredit = asset = realEstate = nullptr; });
    exporttest::QIFExportBook::TearDown();
}

void Book::schedule(const AccountRef& account, const AccountRef& other, const char* amount, const orv::Date& start, const QString& title,
                    bool inReminders)
{
    perform([&] {
        orv::Error error;
        const auto extension = templateContextExtension(*context);
        ASSERT_TRUE(extension);
        ORVCAccountingScheduleVersions versions(*extension);
        const auto set = versions.insertNewRecurringTransaction(usd->uniqueId(), start, &error);
        ASSERT_TRUE(set) << error.debugDescription().toStdString();
        ASSERT_TRUE(set->setAccount(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account), &error));
        const auto made = set->transactionTemplate();
        ASSERT_TRUE(made);
        ASSERT_TRUE(made->setTitle(title, &error));
        const auto lines = made->orderedLineItems();
        // A line that the new template already carries is reused, and one is inserted only when
        // there is none, so no spare line is left without an account.
        const auto line = lines.isEmpty() ? made->insertNewLineItemTemplate() : lines.first();
        ASSERT_TRUE(line && line->setAccountID(other->uniqueID(), &error));
        // The line takes the opposite sign of the template's amount: for "-50" the line gets 50
        // and the template -50, so the two sides cancel out.
        ASSERT_TRUE(line->setTransactionAmount(dec(amount).negated(), &error));
        ASSERT_TRUE(made->setAmount(dec(amount), &error));
        ASSERT_TRUE(set->recurringTransaction()->setIncludeInReminders(inReminders, &error));
        // Comes after the fields are filled in. It commits the schedule set, and save() below then
        // commits the context.
        ASSERT_TRUE(versions.commitSchedules(set, &error)) << error.debugDescription().toStdString();
    });
    save();
}

std::shared_ptr<ORVCAccountingTag> Book::tag(const char* name)
{
    std::shared_ptr<ORVCAccountingTag> made;
    perform([&] {
        orv::Error error;
        made = std::dynamic_pointer_cast<ORVCAccountingTag>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTag::EntityName, moc()));
        // The && stops at a failed insert or cast, so setName is not called on null. The caller
        // then gets null along with the recorded failure.
        EXPECT_TRUE(made && made->setName(QString::fromLatin1(name), &error)) << error.debugDescription().toStdString();
    });
    return made;
}

void Book::tagOthers(const std::shared_ptr<ORVCAccountingTransaction>& transaction, const QList<std::shared_ptr<ORVCAccountingTag>>& tags)
{
    perform([&] {
        QList<orv::ManagedObjectRef> refs;
        for (const auto& one : tags)
            refs.append(one);
        const auto lines = transaction->orderedLineItems();
        // With three lines, indexes 1 and 2 are tagged; with one line or none the loop does
        // nothing.
        for (qsizetype index = 1; index < lines.size(); ++index) {
            EXPECT_TRUE(lines.at(index)->setTags(refs));
        }
    });
}

void Book::price(const std::shared_ptr<ORVCAccountingSecurity>& security, const orv::Date& date, const char* close)
{
    perform([&] {
        // Looked up first, so a second price for the same security goes into its existing history
        // and does not create another one with the same id.
        auto history = ORVCAccountingSecurityPriceItem::securityPriceItemForId(security->uniqueID(), *moc());
        if (!history)
            history = ORVCAccountingSecurityPriceItem::insertNewSecurityPriceItemWithId(security->uniqueID(), moc());
        ASSERT_TRUE(history);
        history->setSecurityPrice(0, std::nullopt, ORVCAccountingPriceValue(ORVFAmount(dec(close))), std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt, std::nullopt, date);
    });
}

void Book::rate(const std::shared_ptr<ORVCAccountingCurrency>& from, const char* value)
{
    perform([&] {
        const auto rates = orvcExchangeRateContextExtension(*context);
        // A missing extension fails the expectation instead of being dereferenced. The date given,
        // 1 January 2024, lies before the dates that operation() sets.
        EXPECT_TRUE(rates
                    && rates->setExchangeRate(dec(value), from->uniqueId(), usd->uniqueId(), std::nullopt, 0, true, local(2024, 1, 1)));
    });
}

void Book::save()
{
    perform([&] {
        orv::Error error;
        EXPECT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
}

std::shared_ptr<ORVOverviewSummaryOperation> Book::operation(const std::shared_ptr<ORVOverviewSummaryOperationConsumer>& consumer,
                                                             const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& netWorth,
                                                             const QString& budgetID)
{
    auto made = std::make_shared<ORVOverviewSummaryOperation>();
    made->setConsumer(consumer);
    // With the real clock, the fixed dates below would drift away from "now" and the results would
    // change from day to day.
    made->setClock([] { return pinnedNow; });
    perform([&] { made->currencyID = usd->uniqueId(); });
    made->budgetID = budgetID;
    made->budgetStartDate = local(2024, 3, 1);
    made->budgetEndDate = local(2024, 3, 31);
    made->remindersCutoffDate = local(2024, 4, 15);
    made->tagsCutoffDate = local(2024, 2, 15);
    made->investmentCutoffDate = local(2024, 2, 15);
    // Null is replaced by a new configuration. The spending ones get objects of their own, so
    // changing one through its pointer leaves the others alone.
    made->netWorthSourceAccountConfiguration = netWorth ? netWorth : std::make_shared<ORVCAccountingReportAccountConfiguration>();
    made->spendingSourceAccountConfiguration = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    made->spendingDestinationAccountConfiguration = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    return made;
}

QVariant Book::run(const std::shared_ptr<ORVOverviewSummaryOperation>& operation)
{
    // The context has to be set before start(), and comes from the engine rather than being the
    // book's own context.
    operation->setParentContext(document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
    // Called directly and not through a queue; the next line relies on the operation having
    // finished when start() returns.
    operation->start();
    return operation->operationResult();
}

} // namespace overviewtest
