#pragma once
// A new document of the core extension and the given extensions, open in a temporary folder, with
// an accounting context holding their context extensions, a dollar currency and the default
// transaction types; the common ground of the extension tests' fixtures.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>

#include <QList>
#include <functional>

namespace booktest {

class Book {
public:
    // The context's calendar is set to the time zone's unless it is empty (the context's default).
    Book(const QList<ORVCAccountingDataStoreExtensionRef>& extensions, const QString& timeZone = QStringLiteral("UTC"));
    ~Book();
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    void perform(const std::function<void()>& block) { context->performBlockAndWait(block); }
    const std::shared_ptr<orv::ManagedObjectContext>& moc() const { return context->managedObjectContext(); }

    // Midnight of the ISO day in the calendar.
    orv::Date day(const char* iso) const;
    // A dollar account of the class, made on the context's queue; fails the test when it is not made.
    ORVCAccountingAccountBaseRef account(ORVCAccountClass accountClass, const char* name);
    // An account of the class in the currency (none for a category), below the parent if one is given.
    ORVCAccountingAccountBaseRef accountIn(ORVCAccountClass accountClass, const char* name, const ORVCAccountingCurrencyRef& currency,
                                           const ORVCAccountingAccountBaseRef& parent = nullptr);
    // A currency, made on the context's queue; fails the test when it is not made.
    ORVCAccountingCurrencyRef currency(const char* code, const char* name, const char* symbol);

    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    ORVCAccountingContextRef context;
    ORVCAccountingCurrencyRef usd;
    std::shared_ptr<const orv::Calendar> calendar;
};

} // namespace booktest
