#pragma once
// The shared large benchmark document (AccountingBenchDocument.h) opened for reading: its data
// store unlocked and its persistent store open, with fresh accounting contexts on demand. The
// report and register benchmarks time their work on contexts made here.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "KeptUntilExit.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"

#include <QList>
#include <QUrl>

#include <map>
#include <memory>

namespace orvbench {

struct OpenLargeDocument {
    std::shared_ptr<ORVCAccountingDataStore> store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;

    // Opens the document in place, or through the given working folder.
    explicit OpenLargeDocument(const QUrl& working = {}) : OpenLargeDocument(accountingBenchDocument(), working) {}
    // The same for the bench document of another size (accountingBenchDocumentOfSize), with the
    // model extensions a benchmark needs beyond the core (added before the store is configured).
    explicit OpenLargeDocument(const AccountingBenchDocument& document, const QUrl& working = {},
                               const QList<ORVCAccountingDataStoreExtensionRef>& extensions = {})
    {
        for (const auto& extension : extensions)
            store->addDataStoreExtension(extension);
        orv::Error error;
        requireSuccess(store->configureWithURL(document.document(), working, {}, &error), "configure", error);
        if (store->configuration() != 1)
            requireSuccess(store->unlockWithPasscode(std::nullopt, &error), "unlock", error);
        coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
        requireSuccess(store->openPersistentStore(coordinator, &error), "open", error);
    }
    ~OpenLargeDocument() { store->discardConfiguration(); }

    std::shared_ptr<ORVCAccountingContext> newContext() const
    {
        auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        orv::Error error;
        auto accountingContext = makeNewAccountingContextForManagedObjectContext(store, context, &error);
        requireSuccess(bool(accountingContext), "context", error);
        return accountingContext;
    }
};

// The document opened in place once for the whole run.
inline OpenLargeDocument& openLargeDocument()
{
    static OpenLargeDocument document;
    return document;
}

// The bench document of the given size opened in place once for the whole run (the default size
// is openLargeDocument() itself).
inline OpenLargeDocument& openLargeDocumentOfSize(int transactions)
{
    if (transactions == AccountingBenchDocument::kTransactions)
        return openLargeDocument();
    // The document is made before it is opened, so each open store is kept after it and goes
    // first, before the document's folder is removed; the table only finds them (KeptUntilExit.h).
    const AccountingBenchDocument& made = accountingBenchDocumentOfSize(transactions);
    requireKeptObjectsInPlace("an open bench document of another size");
    static std::map<int, OpenLargeDocument*> opened;
    OpenLargeDocument*& document = opened[transactions];
    if (!document)
        document = &keepUntilExit(std::make_unique<OpenLargeDocument>(made));
    return *document;
}

} // namespace orvbench
