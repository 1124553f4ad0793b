#pragma once
// The report tests' documents and windows: an untitled document (with every store extension,
// saved reports among them) holding dollar, euro and pound accounts, two categories and a tag, with
// helpers that book transactions on given days of 2026; and a window whose calculation
// environment is the document's engine (a calculation queue of its own, contexts of the engine),
// in which a report page runs as it does in the program.
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVMainThread.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Controllers/ORVMWindowController.h"
#include "platform/Decimal.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace reporttest {

inline orv::Decimal dec(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// Noon UTC of the day of 2026.
orv::Date day(int month, int dayOfMonth);

class Book {
public:
    Book();
    ~Book();
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    const std::shared_ptr<orv::ManagedObjectContext>& moc() const { return context->managedObjectContext(); }
    // A transaction in the given currency (the account's when none) with the account's line item
    // first and one line per other account (null: uncategorised), amounts as the account sees them.
    ORVCAccountingLineItemRef book(const ORVCAccountingAccountBaseRef& account, const QList<ORVCAccountingAccountBaseRef>& others,
                                   const QList<const char*>& otherAmounts, const orv::Date& date, const QString& title,
                                   const ORVCAccountingTransactionTypeRef& type = nullptr);
    ORVCAccountingLineItemRef book(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingAccountBaseRef& other,
                                   const char* amount, const orv::Date& date, const QString& title);
    // Commits the document's context (on the main thread).
    bool save();

    ORVDocument document;
    ORVCAccountingContextRef context;
    ORVCAccountingCurrencyRef usd;
    ORVCAccountingCurrencyRef eur;
    ORVCAccountingCurrencyRef gbp;
    ORVCAccountingAccountBaseRef checking; // "Checking"
    ORVCAccountingAccountBaseRef savings; // "savings"
    ORVCAccountingAccountBaseRef euros; // "Euro Account"
    ORVCAccountingAccountBaseRef pounds; // "Pound Account"
    ORVCAccountingAccountBaseRef groceries; // "Groceries"
    ORVCAccountingAccountBaseRef salary; // "Salary"
    std::shared_ptr<ORVCAccountingTag> trip; // "Trip"
    // Their unique ids, read once on the context's queue.
    QString checkingID, savingsID, eurosID, poundsID, groceriesID, salaryID, tripID, usdID, eurID;
    // Runs the block on the context's queue.
    void perform(const std::function<void()>& block) { context->performBlockAndWait(block); }
    ORVCAccountingTransactionTypeRef deposit;
    ORVCAccountingTransactionTypeRef withdrawal;
    ORVCAccountingTransactionTypeRef transfer;

private:
    ORVCAccountingAccountBaseRef account(ORVCAccountClass accountClass, const char* name, const ORVCAccountingCurrencyRef& currency);
};

// Midnight UTC of the first of the month of 2026.
orv::Date monthStart(int month);

// A monthly period series anchored at the day (period 0 is that day's month).
ORVCAccountingReportDateRangeConfigurationRef monthlyRange(const orv::Date& reference);

// A transaction report over the accounts (ids) of the monthly series anchored at the day.
ORVCAccountingReportDefinitionRef transactionReport(const QString& name, const QStringList& sourceAccountIDs, const orv::Date& reference);

// A window whose calculation environment is the document's engine.
class EngineWindow : public ORVMWindowController, public ORVCalculationEnvironmentProvider, public ORVCalculationEnvironment {
public:
    explicit EngineWindow(const std::shared_ptr<ORVCAccountingEngine>& engine);
    ~EngineWindow() override;

    ORVCalculationEnvironment* calculationEnvironment() override { return this; }
    void addCalculationOperation(const OperationPtr& operation, const ORVCalculationOwner& owner, Completion completion) override;
    void cancelAllCalculationOperationsForOwner(const ORVCalculationOwner& owner) override;
    void pauseCalculationQueueWithBlock(std::function<void()> block) override;
    std::shared_ptr<ORVCAccountingContext> makeNewAccountingContext(orv::ConcurrencyType type, bool writable) override;

    // Operations queued so far that have not ended.
    qint64 pendingOperations() const { return queue ? queue->operationCount() : 0; }

    std::shared_ptr<ORVCAccountingEngine> engine;
    std::shared_ptr<ORVCAccountingOperationQueue> queue;
    // Writable contexts that refuse to commit (a store that cannot be written).
    bool refuseCommits = false;
};

} // namespace reporttest
