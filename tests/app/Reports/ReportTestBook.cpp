/*
 * Sets up a document with currencies, accounts, categories and a tag for report tests, and gives
 * helpers that book transactions and make report definitions on fixed dates in 2026. Model objects
 * are made and changed in blocks on the accounting context, and their IDs are copied out as
 * strings. Booking does not commit by itself; save does that. The window part runs calculations on
 * a queue of the engine and hands their completions to the main thread.
 */
#include "app/Reports/ReportTestBook.h"

#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace reporttest {

// Noon UTC keeps the calendar day the same in zones less than twelve hours away. day(3, 15) is 15
// March 2026 at 12:00 UTC, which is 01:00 at UTC-11 and 23:00 at UTC+11, still the 15th.
orv::Date day(int month, int dayOfMonth)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, month, dayOfMonth), QTime(12, 0), QTimeZone::utc()));
}

// The first instant of the month in UTC, twelve hours before day(month, 1).
orv::Date monthStart(int month)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, month, 1), QTime(0, 0), QTimeZone::utc()));
}

Book::Book()
{
    orv::Error error;
    EXPECT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
    context = document.accountingContext();
    context->performBlockAndWait([&] {
        usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        eur = context->currencyForCurrencyCode(QStringLiteral("EUR"), true);
        gbp = context->currencyForCurrencyCode(QStringLiteral("GBP"), true);
        EXPECT_TRUE(usd && eur && gbp);
        ORVAccountingContextUIState::setDisplayCurrency(*context, usd);
        checking = account(ORVCAccountClassChecking, "Checking", usd);
        savings = account(ORVCAccountClassSavings, "savings", usd);
        euros = account(ORVCAccountClassChecking, "Euro Account", eur);
        pounds = account(ORVCAccountClassChecking, "Pound Account", gbp);
        // Categories are made without a currency. When one is the main account of a booking, book
        // falls back to dollars.
        groceries = account(ORVCAccountClassExpenseCategory, "Groceries", nullptr);
        salary = account(ORVCAccountClassIncomeCategory, "Salary", nullptr);
        trip = std::dynamic_pointer_cast<ORVCAccountingTag>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTag::EntityName, moc()));
        EXPECT_TRUE(trip && trip->setName(QStringLiteral("Trip"), &error)) << error.debugDescription().toStdString();
        deposit = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeDeposit);
        withdrawal = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
        transfer = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeTransfer);
        // The IDs are read while still on the context's queue, so tests can use the strings later
        // without touching the objects.
        checkingID = checking->uniqueID();
        savingsID = savings->uniqueID();
        eurosID = euros->uniqueID();
        poundsID = pounds->uniqueID();
        groceriesID = groceries->uniqueID();
        salaryID = salary->uniqueID();
        tripID = trip ? trip->uniqueID() : QString();
        usdID = usd->uniqueId();
        eurID = eur->uniqueId();
    });
    EXPECT_TRUE(save());
}

// Model objects go first, then the context, then the document is closed. Left to themselves, the
// members would be released only after this body, when the document is already closed.
Book::~Book()
{
    checking.reset();
    savings.reset();
    euros.reset();
    pounds.reset();
    groceries.reset();
    salary.reset();
    trip.reset();
    deposit.reset();
    withdrawal.reset();
    transfer.reset();
    usd.reset();
    eur.reset();
    gbp.reset();
    context.reset();
    document.close();
}

// Enters no block of its own, so it has to be called from within one on the context, as the
// constructor does.
ORVCAccountingAccountBaseRef Book::account(ORVCAccountClass accountClass, const char* name, const ORVCAccountingCurrencyRef& currency)
{
    orv::Error error;
    auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, currency,
                                                                   QString(), moc(), &error);
    EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
    return made;
}

// Books one transaction with a line item for the account and one for each of the others, and
// returns the account's own item. The others get the negated amounts and the own item their sum,
// so the transaction balances: "-30" and "-20" give 30 and 20 on the others and -50 on the
// account.
ORVCAccountingLineItemRef Book::book(const ORVCAccountingAccountBaseRef& account, const QList<ORVCAccountingAccountBaseRef>& others,
                                     const QList<const char*>& otherAmounts, const orv::Date& date, const QString& title,
                                     const ORVCAccountingTransactionTypeRef& type)
{
    // Stays null if the transaction cannot be made, and the caller then gets null.
    ORVCAccountingLineItemRef own;
    context->performBlockAndWait([&] {
        auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc()));
        EXPECT_TRUE(transaction);
        if (!transaction)
            return;
        orv::Error error;
        transaction->beginEditing();
        EXPECT_TRUE(transaction->setCurrency(account->currency() ? account->currency() : usd, &error));
        EXPECT_TRUE(transaction->setDate(date, &error));
        EXPECT_TRUE(transaction->setTitle(title, &error));
        EXPECT_TRUE(transaction->setTransactionType(type ? type : withdrawal, &error));
        own = transaction->insertNewLineItem();
        own->setAccount(account);
        orv::Decimal total;
        for (qsizetype index = 0; index < others.size(); ++index) {
            const auto item = transaction->insertNewLineItem();
            item->setAccount(others.at(index));
            // An account without an amount of its own counts as "0", so a short list of amounts
            // does not read past its end.
            const orv::Decimal amount = dec(otherAmounts.value(index, "0"));
            total = total.adding(amount);
            EXPECT_TRUE(item->setTransactionAmount(amount.negated(), &error)) << error.debugDescription().toStdString();
        }
        EXPECT_TRUE(own->setTransactionAmount(total, &error)) << error.debugDescription().toStdString();
        transaction->clearEditingHistory();
        EXPECT_TRUE(transaction->endEditing());
    });
    return own;
}

// The sign of the amount picks the type: "-25" is a withdrawal, "25" a deposit, and "0" a deposit
// as well. The longer form instead takes a withdrawal when no type is given.
ORVCAccountingLineItemRef Book::book(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingAccountBaseRef& other,
                                     const char* amount, const orv::Date& date, const QString& title)
{
    return book(account, QList<ORVCAccountingAccountBaseRef>{other}, QList<const char*>{amount}, date, title,
                QString::fromUtf8(amount).startsWith(QLatin1Char('-')) ? withdrawal : deposit);
}

bool Book::save()
{
    orv::Error error;
    const bool saved = context->commitChanges(&error);
    EXPECT_TRUE(saved) << error.debugDescription().toStdString();
    return saved;
}

// One-month steps around a date the caller gives, so the range does not depend on the day the
// tests run.
ORVCAccountingReportDateRangeConfigurationRef monthlyRange(const orv::Date& reference)
{
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    range->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    range->setReferenceDate(reference);
    return range;
}

ORVCAccountingReportDefinitionRef transactionReport(const QString& name, const QStringList& sourceAccountIDs, const orv::Date& reference)
{
    auto configuration = std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>();
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // With uncategorized income and expense switched off, the sources are just the accounts
    // listed. The set drops repeated IDs.
    sources->setIncludeUncategorizedIncome(false);
    sources->setIncludeUncategorizedExpense(false);
    sources->setIncludedAccountIDs(QSet<QString>(sourceAccountIDs.begin(), sourceAccountIDs.end()));
    configuration->setSourceAccounts(sources);
    configuration->setDestinationAccounts(nullptr);
    configuration->setReportDateRange(monthlyRange(reference));
    configuration->setDatePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>());
    return std::make_shared<ORVCAccountingReportDefinition>(name, ORVCAccountingTransactionReportType, configuration);
}

// ---- The window ----

EngineWindow::EngineWindow(const std::shared_ptr<ORVCAccountingEngine>& anEngine)
    : engine(anEngine), queue(anEngine ? anEngine->makeNewCalculationQueue() : nullptr)
{
}

// Cancelling does not by itself mean that a running operation has ended, so the wait must follow
// it. The queue is null when the window was made without an engine.
EngineWindow::~EngineWindow()
{
    if (queue) {
        queue->cancelAllOperations();
        queue->waitUntilAllOperationsAreFinished();
    }
}

// Needs a window made with an engine. The owner's group ID is what later lets its operations be
// cancelled together. The completion is copied into both callbacks because they run after this
// call has returned, and an empty one is skipped.
void EngineWindow::addCalculationOperation(const OperationPtr& operation, const ORVCalculationOwner& owner, Completion completion)
{
    queue->addOperation(operation, owner.calculationOperationGroupID(), [completion](const OperationPtr& ended, bool finished) {
        if (completion)
            orvDispatchToMainThread([completion, ended, finished] { completion(ended, finished); });
    });
}

// Reaches the operations in this owner's group and leaves those of other owners alone.
void EngineWindow::cancelAllCalculationOperationsForOwner(const ORVCalculationOwner& owner)
{
    queue->cancelAllOperationsForGroup(owner.calculationOperationGroupID());
}

// The queue's pause only posts the block, which then runs on the main thread.
void EngineWindow::pauseCalculationQueueWithBlock(std::function<void()> block)
{
    queue->pauseQueueWithBlock([block] { orvDispatchToMainThread(block); });
}

// While refuseCommits is set, a request for a writable context is passed on as not writable.
// Without an engine the result is null.
std::shared_ptr<ORVCAccountingContext> EngineWindow::makeNewAccountingContext(orv::ConcurrencyType type, bool writable)
{
    return engine ? engine->makeNewContextWithConcurrencyType(type, writable && !refuseCommits) : nullptr;
}

} // namespace reporttest
