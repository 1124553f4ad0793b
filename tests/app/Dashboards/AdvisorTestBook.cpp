/*
 * Builds the accounting data and the small advisor that the advisor's tests run against, on one
 * document that SetUp opens and TearDown closes. Model work goes through perform, which runs it in
 * the context's block and waits, and the helpers that add transactions, budgets or import records
 * commit with save before they return. Accounts made by one helper are passed on to the next, as
 * transaction lines, budget items or import records. The advisor reads the same data through the
 * shared data source, takes its time from the fixture's pinned date, and is kept alive by the
 * fixture until TearDown.
 */
#include "app/Dashboards/AdvisorTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "MacOSSupport/Progress/ORVMProgress.h"

namespace advisortest {

void Book::SetUp()
{
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
    context = document.accountingContext();
    dataSource->context = context;
    // The currency is needed before account is called for anything but a category, since account
    // hands it to the insertion.
    perform([&] {
        usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"),
                                                        QString(), moc(), &error);
        ASSERT_TRUE(usd) << error.debugDescription().toStdString();
    });
    food = account(ORVCAccountClassExpenseCategory, "Food");
    rent = account(ORVCAccountClassExpenseCategory, "Rent");
    salary = account(ORVCAccountClassIncomeCategory, "Salary");
    // One commit stores the currency and the three categories together, because account itself
    // doesn't save.
    save();
}

void Book::TearDown()
{
    // What refers to the document goes before the document closes: first the advisors, then the
    // data source's context, then the model objects.
    advisors.clear();
    dataSource->context = nullptr;
    // The model references are dropped inside the context's block, like the other work on model
    // objects here.
    perform([&] { usd = nullptr, food = rent = salary = nullptr; });
    document.close();
}

// Commits what is pending in the context. A failed commit is a non-fatal failure, so the test goes
// on and shows what follows from it.
void Book::save()
{
    perform([&] {
        orv::Error error;
        EXPECT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
}

// The new account stays uncommitted until the next save, such as the one at the end of book or
// budget. A failed insertion is reported and gives null.
AccountRef Book::account(ORVCAccountClass accountClass, const char* name)
{
    AccountRef made;
    perform([&] {
        orv::Error error;
        // Expense and income categories get no currency of their own. Other classes get US
        // dollars, so SetUp must have made the currency.
        const bool category = accountClass == ORVCAccountClassExpenseCategory || accountClass == ORVCAccountClassIncomeCategory;
        made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false,
                                                                  category ? nullptr : usd, QString(), moc(), &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
    });
    return made;
}

// Makes one transaction with a line item for each entry and commits it, so a recommendation run
// afterwards finds it stored.
std::shared_ptr<ORVCAccountingTransaction> Book::book(qint64 baseType, const orv::Date& date, const QList<Line>& lines, bool adjustment)
{
    std::shared_ptr<ORVCAccountingTransaction> transaction;
    perform([&] {
        orv::Error error;
        // The insertion answers the general managed object. The cast gives null if the entity's
        // class is another one, and the ASSERT then leaves only the block, so the caller gets
        // null.
        transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc()));
        ASSERT_TRUE(transaction);
        // The setters and the new line items stand between beginEditing and endEditing, whose
        // result is checked as well.
        transaction->beginEditing();
        EXPECT_TRUE(transaction->setCurrency(usd, &error));
        EXPECT_TRUE(transaction->setDate(date, &error));
        // Tests give a base type number, and the context is asked for its transaction type of that
        // base.
        EXPECT_TRUE(transaction->setTransactionType(transactionTypeForBaseType(*context, baseType), &error));
        EXPECT_TRUE(transaction->setAdjustment(adjustment, &error));
        for (const Line& line : lines) {
            const auto lineItem = transaction->insertNewLineItem();
            lineItem->setAccount(line.account);
            // Amounts are written as text and parsed to decimals, so "12.10" stays exact where a
            // double would round it.
            EXPECT_TRUE(lineItem->setAccountAmount(orv::Decimal::fromString(QString::fromLatin1(line.amount)), &error))
                << error.debugDescription().toStdString();
        }
        EXPECT_TRUE(transaction->endEditing());
    });
    save();
    return transaction;
}

// Returns the new budget's id for the data source to answer. If an ASSERT fails, only the block is
// left and the id is still empty.
QString Book::budget(const char* name, const AccountRef& source, const QList<std::pair<AccountRef, const char*>>& monthly,
                     const QList<AccountRef>& unbudgeted)
{
    QString id;
    perform([&] {
        orv::Error error;
        const auto made =
            ORVCAccountingBudget::insertNewBudgetWithName(QString::fromLatin1(name), false, usd, std::nullopt, QString(), moc(), &error);
        ASSERT_TRUE(made) << error.debugDescription().toStdString();
        made->setIncludedSourceAccountIDs({source->uniqueID()});
        // A set, so a category named both among the items and as unbudgeted counts once.
        QSet<QString> destinations;
        // An entry of food with "400" becomes an item of -400 a month. Items start on 1 January
        // 2023, over a year before the pinned 15 March 2024, so the months just before the clock's
        // date are covered.
        for (const auto& [category, amount] : monthly) {
            destinations.insert(category->uniqueID());
            const auto item = made->insertNewBudgetItemForAccount(category->uniqueID(), local(2023, 1, 1), QString(), &error);
            ASSERT_TRUE(item) << error.debugDescription().toStdString();
            // Budgets store what is spent negative.
            item->setAmountAndInterval(orv::Decimal::fromString(QString::fromLatin1(amount)).negated(), ORVCAccountingBudgetIntervalMonth);
        }
        // These categories belong to the budget but get no item, which is how a test sets up
        // spending without a planned amount.
        for (const auto& category : unbudgeted)
            destinations.insert(category->uniqueID());
        made->setIncludedDestinationAccountIDs(destinations);
        id = made->uniqueID();
    });
    save();
    return id;
}

void Book::lastImported(const AccountRef& account, const orv::Date& date)
{
    perform([&] {
        orv::Error error;
        // The record is tied to the account by its id. The three numbers are the same for each
        // record, so two records differ only in account and date.
        const auto info = ORVCAccountingImportBankServiceAccountInfo::insertNewImportBankServiceInfo(account->uniqueID(), 7, 8, 9,
                                                                                                     QString(), moc(), &error);
        ASSERT_TRUE(info) << error.debugDescription().toStdString();
        ASSERT_TRUE(info->setLastSuccessfulImportDate(date, &error));
    });
    save();
}

// Links track, activity and recommendation in both directions, as the recommendation reaches its
// advisor's data through its parents. Only the recommendation is returned, so the fixture has to
// hold the advisor.
ORVAdvisorRecommendationRef Book::recommendation(ORVAdvisorCondition condition)
{
    auto track = std::make_shared<ORVAdvisorTrack>();
    track->identifier = QStringLiteral("t");
    auto activity = std::make_shared<ORVAdvisorActivity>();
    activity->identifier = QStringLiteral("a");
    activity->track = track;
    auto made = std::make_shared<ORVAdvisorRecommendation>();
    made->identifier = QStringLiteral("r");
    made->condition = condition;
    made->activity = activity;
    activity->recommendations = {made};
    track->activities = {activity};
    auto advisor = ORVAdvisor::makeWithTracks({track});
    // The clock reads the fixture's date at each call, so a test may change it after making the
    // recommendation. The lambda holds the fixture's pointer, which is one more reason to drop the
    // advisors in TearDown.
    advisor->setClock([this] { return now; });
    advisor->setDelegate(dataSource);
    advisors.append(advisor);
    return made;
}

ORVAdvisorRecommendationResult::Ref Book::run(const ORVAdvisorRecommendationRef& recommendation, bool cancelled)
{
    // Cancelling comes before the work starts, so a cancelled run shows how the recommendation
    // answers when it finds the progress cancelled from the outset.
    const auto progress = ORVMProgress::create(-1);
    if (cancelled)
        progress->cancel();
    return recommendation->performInContext(*context, progress.get());
}

// Keeps the order of the accounts, so a comparison of ids also checks their order. The accounts
// must not be null.
QStringList Book::ids(const QList<AccountRef>& accounts)
{
    QStringList list;
    perform([&] {
        for (const auto& account : accounts)
            list.append(account->uniqueID());
    });
    return list;
}

} // namespace advisortest
