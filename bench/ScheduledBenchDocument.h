#pragma once
// The shared bench document (AccountingBenchDocument.h) opened in place with every extension,
// with recurring transactions added to it once per process: the schedule benchmarks' book.
// The recurring transactions go from the 12 bank accounts into the 8 categories, one in turn;
// monthly ones repeat on the day of their start, weekly ones on its weekday.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "EveryExtensionStore.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "platform/CalendarUnit.h"
#include "platform/store/ManagedObjectContext.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace orvbench {

// One recurring transaction to add: its title, amount (as the bank account sees it), first date,
// repeat unit and whether it is in the reminders.
struct BenchRecurring {
    QString title;
    orv::Decimal amount;
    orv::Date start;
    qint64 interval = orv::CalendarUnitMonth;
    bool inReminders = false;
};

// Adds the recurring transaction of index i, made(i), for i below count, into the context and
// commits it; on the context's queue. False with the error when the book lacks its 12 bank
// accounts, its categories or the template extension, or a write fails.
inline bool addBenchRecurringTransactions(ORVCAccountingContext& context, int count, const std::function<BenchRecurring(int)>& made,
                                          orv::Error* error)
{
    const auto banks = context.orderedAllSourceAccounts();
    const auto categories = context.orderedAllCategories();
    const auto extension = templateContextExtension(context);
    if (banks.size() != AccountingBenchDocument::kBankAccounts || categories.isEmpty() || !extension)
        return false;
    ORVCAccountingScheduleVersions versions(*extension);
    for (int i = 0; i < count; ++i) {
        const BenchRecurring recurring = made(i);
        const auto bank = banks.at(i % banks.size());
        const auto category = categories.at(i % categories.size());
        const auto set = versions.insertNewRecurringTransaction(bank->currency()->uniqueId(), recurring.start, error);
        if (!set || !set->setAccount(bank, error))
            return false;
        const auto transactionTemplate = set->transactionTemplate();
        const auto lines = transactionTemplate->orderedLineItems();
        const auto line = lines.isEmpty() ? transactionTemplate->insertNewLineItemTemplate() : lines.first();
        const auto schedule = set->orderedSchedules().value(0);
        if (!line || !schedule || !transactionTemplate->setTitle(recurring.title, error) || !line->setAccountID(category->uniqueID(), error)
            || !line->setTransactionAmount(recurring.amount.negated(), error) || !transactionTemplate->setAmount(recurring.amount, error)
            || !schedule->setRepeatInterval(recurring.interval, error) || !schedule->setRepeatMultiplier(1, error)
            || !set->recurringTransaction()->setIncludeInReminders(recurring.inReminders, error) || !versions.commitSchedules(set, error))
            return false;
    }
    return context.commitChanges(error);
}

struct ScheduledBenchDocument {
    std::shared_ptr<ORVCAccountingDataStore> store = storeWithEveryExtension();
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;

    // Opens the document in place; the recurring transaction of index i is made(i), for i below count.
    ScheduledBenchDocument(const AccountingBenchDocument& document, int count, const std::function<BenchRecurring(int)>& made)
    {
        orv::Error error;
        requireSuccess(store->configureWithURL(document.document(), {}, {}, &error), "configure", error);
        if (store->configuration() != 1)
            requireSuccess(store->unlockWithPasscode(std::nullopt, &error), "unlock", error);
        coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
        requireSuccess(store->openPersistentStore(coordinator, &error), "open", error);
        addRecurringTransactions(count, made);
    }
    ~ScheduledBenchDocument() { store->discardConfiguration(); }

    std::shared_ptr<ORVCAccountingContext> newContext(orv::ConcurrencyType type = orv::ConcurrencyType::PrivateQueue) const
    {
        auto context = orv::ManagedObjectContext::create(type);
        context->setPersistentStoreCoordinator(coordinator);
        orv::Error error;
        auto accountingContext = makeNewAccountingContextForManagedObjectContext(store, context, &error);
        requireSuccess(bool(accountingContext), "context", error);
        return accountingContext;
    }

private:
    void addRecurringTransactions(int count, const std::function<BenchRecurring(int)>& made)
    {
        const auto context = newContext();
        bool added = false;
        orv::Error error;
        context->performBlockAndWait([&] { added = addBenchRecurringTransactions(*context, count, made, &error); });
        requireSuccess(added, "the recurring transactions", error);
    }
};

} // namespace orvbench
