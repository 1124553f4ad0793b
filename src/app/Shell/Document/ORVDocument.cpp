#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentRefresher.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Controllers/ORVDocumentChildWindowController.h"
#include "Shell/Controllers/ORVDocumentWindowController.h"
#include "Shell/Document/ORVDocumentCredentials.h"
#include "Shell/Document/ORVDocumentDeletions.h"
#include "Shell/Document/ORVDocumentDisplayCurrency.h"
#include "Shell/Document/ORVDocumentErrors.h"
#include "Shell/Document/ORVDocumentMigration.h"
#include "Shell/Document/ORVDocumentOpenRegistry.h"
#include "Shell/Document/ORVDocumentPackageLock.h"
#include "Shell/Document/ORVDocumentWindowState.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "Shell/Public/ORVDocumentStatus.h"
#include "Shell/Public/ORVViewController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingDataStore_CategoryDescriptor.h"
#include "Accounting/Import/ORVCAccountingImportCategoryMapData.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Import/ORVCAccountingOFXImporter.h"
#include "Accounting/Import/ORVCAccountingQIFImporter.h"
#include "Accounting/Import/ORVCAccountingTabularDataTransactionImporter.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingSecurityPriceLookup.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "BankServices/Status/ORVCStatusBoard.h"
#include "BankServices/Status/ORVCStatusMonitor.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Foundation/Progress/ORVFProgressIndicator.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "platform/Calendar.h"
#include "platform/DispatchQueue.h"
#include "platform/Guarded.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QPrinter>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>

#include <future>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ORVDocumentCreationDateKey = QStringLiteral("creationDate");
constexpr qint64 ORVDocumentFileWriteUnknownError = 256;
// The first window reads from two threads at once: its page on the main thread, its sidebar on
// a queue.
constexpr size_t ORVDocumentFirstWindowReaders = 2;

orv::Error documentCocoaError(qint64 code)
{
    return orv::Error(orv::NSCocoaErrorDomain, code);
}

// Whether the package may be written: by the process's rights, and by its mode, so that a package
// made read-only (555) opens read-only also for an administrator who could write it anyway.
bool ORVDocumentIsWritable(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    return ::access(name.constData(), W_OK) == 0 && ::stat(name.constData(), &status) == 0 && (status.st_mode & 0222) != 0;
}

// Tells the document each time its progress indicator is shown or hidden.
class ORVDocumentProgressVisibility : public ORVFProgressIndicatorDelegate {
public:
    explicit ORVDocumentProgressVisibility(ORVDocument* document) : m_document(document) {}
    void progressIndicatorDidChange(ORVFProgressIndicator* indicator) override
    {
        if (!m_document)
            return;
        emit m_document->progressDisplayChanged();
        const bool visible = indicator->visible();
        if (visible == m_visible)
            return;
        m_visible = visible;
        emit m_document->progressVisibilityChanged(visible);
    }

private:
    QPointer<ORVDocument> m_document;
    bool m_visible = false;
};

// The kinds of line-item source that count as imported (the import sources list, the importers'
// matching) and those that sync keeps: direct access, OFX, QIF and tabular files, in that order.
// Registering again is harmless: each registration replaces the last with the same lists.
void ORVDocumentRegisterLineItemSourceKinds()
{
    ORVCAccountingLineItemSource::registerImportSourceTypes(
        {kORVCAccountingLineItemSourceYodlee, ORVCAccountingOFXImporter::lineItemSourceType(),
         ORVCAccountingQIFImporter::lineItemSourceType(), ORVCAccountingTabularDataTransactionImporter::lineItemSourceType()});
    ORVCAccountingLineItemSource::registerSyncSourceTypes(
        {kORVCAccountingLineItemSourceYodlee, ORVCAccountingOFXImporter::lineItemSourceType()});
}

} // namespace

ORVDocument::ORVDocument(QObject* parent) : QObject(parent)
{
    ORVDocumentRegisterLineItemSourceKinds();
    m_credentials = std::make_unique<ORVDocumentCredentials>(*this);
    m_refresher = std::make_unique<ORVDocumentRefresher>(*this);
    m_migration = std::make_unique<ORVDocumentMigration>(this);
    m_deletions = std::make_unique<ORVDocumentDeletions>(*this);
    m_windowState = std::make_unique<ORVDocumentWindowState>(*this);
    addDocumentActions();
    m_documentStatus =
        ORVDocumentStatus::create(&m_environment.notificationCenter(), [environment = m_environment] { return environment.now(); });
    m_statusBoard = ORVCStatusMonitor::defaultStatusMonitor()->makeNewStatusBoardUsingDispatchQueue(orv::DispatchQueue::main());
}

ORVDocument::~ORVDocument()
{
    *m_alive = false;
    noteOpenAt({});
    orv::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    m_refresher->stopRefreshing();
    closeAccountingEngine();
    m_credentials->closeKeyStore();
    if (m_accountingDataStore)
        m_accountingDataStore->discardConfiguration();
}

ORVDocumentMigrationDestination& ORVDocument::migrationDestination()
{
    return *m_migration;
}

QVariant ORVDocument::readResourcePropertyList(const QString& name, orv::Error* error)
{
    // The lists are resources of the program, the same for every document: each is read once.
    static orv::Guarded<QHash<QString, QVariant>> read;
    if (const QVariant kept = read.with([&](const QHash<QString, QVariant>& lists) { return lists.value(name); }); kept.isValid())
        return kept;
    QFile file(QStringLiteral(":/Tallora/Shell/%1.plist").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    orv::Error readError;
    const QVariant propertyList = orv::PropertyList::fromData(file.readAll(), nullptr, &readError);
    if (!propertyList.isValid()) {
        if (error)
            *error = readError;
        return propertyList;
    }
    read.with([&](QHash<QString, QVariant>& lists) { lists.insert(name, propertyList); });
    return propertyList;
}

std::shared_ptr<ORVCAccountingDataStore> ORVDocument::accountingDataStore()
{
    if (m_accountingDataStore)
        return m_accountingDataStore;
    m_accountingDataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    // Bank connections come first after the core: the bank categories map onto the document's
    // through the shipped category list and descriptor groups.
    const auto imports = std::make_shared<ORVCAccountingImportExtension>();
    imports->setImportCategoryMap(orvcImportCategoryMapWithPropertyList(readResourcePropertyList(QStringLiteral("orv-categories"))));
    m_accountingDataStore->addDataStoreExtension(imports);
    setCategoryDescriptorDatabase(*m_accountingDataStore,
                                  readResourcePropertyList(QStringLiteral("orv-category-descriptor-database")).toMap());
    // Every extension of the accounting library, in the document's fixed order. A document written
    // without some of them gains their tables when it opens.
    m_accountingDataStore->addDataStoreExtension(std::make_shared<ORVCAccountingSecuritiesExtension>());
    m_accountingDataStore->addDataStoreExtension(std::make_shared<ORVCAccountingExchangeRateExtension>());
    m_accountingDataStore->addDataStoreExtension(std::make_shared<ORVCAccountingLoanExtension>());
    m_accountingDataStore->addDataStoreExtension(std::make_shared<ORVCAccountingTemplateExtension>());
    m_accountingDataStore->addDataStoreExtension(std::make_shared<ORVCAccountingBudgetExtension>());
    m_accountingDataStore->addDataStoreExtension(std::make_shared<ORVCAccountingSyncExtension>());
    m_accountingDataStore->addDataStoreExtension(std::make_shared<ORVCAccountingPaymentExtension>());
    m_accountingDataStore->addDataStoreExtension(std::make_shared<ORVCAccountingReportExtension>());
    m_accountingDataStore->addDataStoreExtension(std::make_shared<ORVCAccountingGroupExtension>());
    m_accountingDataStore->addDataStoreExtension(std::make_shared<ORVCAccountingGoalExtension>());
    // Holdings are valued at the document's own closing prices (the latest on or before each date).
    orvcRegisterSecurityPriceLookupBlock(
        m_accountingDataStore,
        [](ORVCAccountingContext& context, const QString& securityID, const QList<orv::Date>& dates) -> std::optional<QList<ORVFAmount>> {
            const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
            return securities ? securities->closingPricesForSecurity(securityID, dates, false) : std::nullopt;
        });
    return m_accountingDataStore;
}

bool ORVDocument::initWithType(const QString& typeName, orv::Error* error)
{
    Q_UNUSED(typeName);
    orv::Error failure;
    // The store keeps its working copies in a folder of this process inside the one given.
    const QUrl working = ORVApplicationDelegate::findWorkingDocumentsDirectoryCreateIfNeeded(true, &failure);
    if (working.isEmpty())
        return orv::setError(error, documentCocoaError(ORVDocumentFileWriteUnknownError));
    const auto store = accountingDataStore();
    if (!store->configureWithURL({}, working, {{QStringLiteral("NSReadOnlyPersistentStoreOption"), false}}, &failure)
        || !openWithPasscode(std::nullopt, &failure))
        return orv::setError(error, !failure.isNull() ? failure : documentCocoaError(ORVDocumentFileWriteUnknownError));
    return true;
}

void ORVDocument::giveNewDocumentLocaleDisplayCurrency()
{
    const auto context = m_accountingContext;
    if (!context)
        return;
    bool staged = false;
    context->performBlockAndWait([&] {
        const auto currency = context->currencyForCurrencyCode(ORVAccountingContextUIState::localeCurrencyCode(), true);
        if (!currency)
            return;
        ORVAccountingContextUIState::setDisplayCurrency(*context, currency);
        ORVDocumentDisplayCurrency::of(*context)->forget();
        staged = true;
    });
    const bool wasEdited = isDocumentEdited();
    orv::Error failure;
    if (!staged || !context->commitChanges(&failure)) {
        qCWarning(orvApplicationLog, "Could not give the new document a display currency: %s", qPrintable(failure.localizedDescription()));
        return;
    }
    // The document's own set-up is no edit of the person's (the store's change notice arrives
    // during the commit, on this thread).
    if (!wasEdited)
        updateChangeCount(ChangeKind::Cleared);
}

bool ORVDocument::readFromURL(const QUrl& url, const QString& typeName, orv::Error* error)
{
    Q_UNUSED(typeName);
    // A package without its database (an empty "*.tallora" folder too) is refused before anything
    // is configured, so nothing is ever written into it.
    if (!ORVDocumentPackageHoldsData(url))
        return orv::setError(error,
                             ORVCPackageFiles::isReachable(url.toLocalFile())
                                 ? ORVDocumentErrors::missingDataError(url)
                                 : orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadNoSuchFileError,
                                                    QStringLiteral("The document %1 does not exist.").arg(url.toLocalFile())));
    const auto store = accountingDataStore();
    // The engine's model is built meanwhile on a thread of its own: the lock, the configuration and
    // the validating unlock do not need it.
    store->prepareManagedObjectModel();
    const QString path = url.toLocalFile();
    bool result = false;
    orv::Error failure;
    QVariantMap options;
    QUrl working;
    const bool writable = ORVDocumentIsWritable(path) && !(url == m_readOnlyURL);
    if (writable) {
        // Another copy of the program that has the document open holds its open lock; opening it
        // for writing here would let the two overwrite each other's changes.
        ORVDocumentLockOwner holder;
        const QUrl previousLock = m_openLockURL;
        switch (ORVDocumentPackageLock::take(url, &holder)) {
        case ORVDocumentPackageLock::Outcome::HeldElsewhere:
            return orv::setError(error, ORVDocumentPackageLock::heldElsewhereError(url, holder));
        case ORVDocumentPackageLock::Outcome::Taken:
            m_openLockURL = url;
            if (!previousLock.isEmpty() && previousLock != url)
                ORVDocumentPackageLock::release(previousLock);
            break;
        case ORVDocumentPackageLock::Outcome::NotTaken:
            qWarning("The open lock of %s could not be written; the document opens without it.", qPrintable(path));
            break;
        }
    }
    if (!writable)
        options.insert(QStringLiteral("NSReadOnlyPersistentStoreOption"), true);
    else
        working = ORVApplicationDelegate::findWorkingDocumentsDirectoryCreateIfNeeded(true, &failure);
    if (options.isEmpty() && working.isEmpty()) {
        result = false;
    } else if (store->configureWithURL(url, working, options, &failure)) {
        // A package without its attribute list is configured as already open (1); it opens its
        // engine like one that still needs its validating unlock (3).
        const qint64 configuration = store->configuration();
        if (configuration == ORVCAccountingDataStoreConfigurationNeedsValidation
            || configuration == ORVCAccountingDataStoreConfigurationUnlocked)
            result = openWithPasscode(std::nullopt, &failure);
        else
            result = true;
    }
    if (result) {
        m_fileURL = url;
        recordDiskState();
        noteOpenAt(url);
        saveUpgradedStoreInPlace();
    } else if (m_openLockURL == url && m_notedOpenURL != url) {
        ORVDocumentPackageLock::release(url); // taken for this read only
        m_openLockURL.clear();
    }
    const QFileInfo info(path);
    if (info.exists())
        m_lastDocumentOpenDate = orv::Date::fromQDateTime(info.lastModified());
    if (!result)
        return orv::setError(error, !failure.isNull() ? failure : documentCocoaError(ORVDocumentFileWriteUnknownError));
    return true;
}

bool ORVDocument::openWithPasscode(const std::optional<QString>& passcode, orv::Error* error)
{
    // A new engine comes with its key store; without it the document is open all the same (the
    // error says why): credentials are asked every time. An engine open already tries again here.
    const bool engineWasOpen = m_accountingContext != nullptr;
    if (!openAccountingEngineWithPasscode(passcode, error))
        return false;
    orv::Error keyStoreError;
    if (engineWasOpen && !keyStore())
        (void)m_credentials->openKeyStore(m_accountingDataStore, &keyStoreError);
    if (!keyStoreError.isNull())
        (void)orv::setError(error, keyStoreError);
    updateSupportedServices();
    // A passcode-protected document opens its store only now.
    if (!engineWasOpen && !m_fileURL.isEmpty())
        saveUpgradedStoreInPlace();
    return true;
}

void ORVDocument::saveUpgradedStoreInPlace()
{
    // A database of an earlier model version is migrated into the working copy as it opens; the
    // package keeps the earlier form until it is saved, so it is saved at once: the document stays
    // upgraded when it closes unedited, and no later program meets the earlier form again.
    const auto store = accountingDataStore();
    if (!m_accountingContext || !store->workingCopyWasMigrated() || store->readonly() || isReadOnly() || m_fileURL.isEmpty())
        return;
    orv::Error failure;
    if (writeSafelyToURL(m_fileURL, fileType(), SaveOperation::Save, &failure)) {
        qCInfo(orvApplicationLog, "%s was upgraded to this version of Tallora.", qPrintable(m_fileURL.toLocalFile()));
        updateChangeCount(ChangeKind::Cleared);
        return;
    }
    // Left edited: closing it saves again, or asks.
    qCWarning(orvApplicationLog, "The upgraded %s could not be saved: %s", qPrintable(m_fileURL.toLocalFile()),
              qPrintable(failure.localizedDescription()));
    updateChangeCount(ChangeKind::Done);
}

bool ORVDocument::openAccountingEngineWithPasscode(const std::optional<QString>& passcode, orv::Error* error)
{
    if (m_accountingContext)
        return true;
    const auto store = accountingDataStore();
    switch (store->configuration()) {
    case ORVCAccountingDataStoreConfigurationNone:
        return false;
    case ORVCAccountingDataStoreConfigurationLocked:
        if (!store->unlockWithPasscode(passcode, error))
            return false;
        break;
    case ORVCAccountingDataStoreConfigurationNeedsValidation:
        if (!store->unlockWithPasscode(std::nullopt, error))
            return false;
        break;
    default:
        break;
    }
    const auto engine = ORVCAccountingEngine::create(store);
    const auto context = engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true, error);
    if (!context) {
        engine->closeAccountingEngineCompletion({});
        return false;
    }
    // The default transaction types are checked on the context's queue while this thread opens the
    // key store and another opens the readers of the first window, so that its first reads do not
    // each read the whole schema first: all need only the opened store, and the engine is handed
    // out once all are done.
    // Where no thread can be started, they are opened when they are waited for (this policy's fallback).
    std::future<void> readers = std::async(std::launch::async | std::launch::deferred, [coordinator = store->persistentStoreCoordinator()] {
        if (coordinator)
            coordinator->prepareReaders(ORVDocumentFirstWindowReaders);
    });
    const auto typesChecked = std::make_shared<QSemaphore>();
    context->performBlock([context, typesChecked] {
        const auto done = qScopeGuard([&] { typesChecked->release(); });
        const auto& managedObjectContext = context->managedObjectContext();
        (void)ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(managedObjectContext);
        // The outcome is not looked at: a read-only document keeps the types in memory only.
        if (managedObjectContext->hasChanges())
            (void)context->commitChanges();
    });
    orv::Error keyStoreError;
    if (!keyStore())
        (void)m_credentials->openKeyStore(store, &keyStoreError);
    typesChecked->acquire();
    readers.wait();
    if (!keyStoreError.isNull())
        (void)orv::setError(error, keyStoreError);
    m_accountingEngine = engine;
    m_accountingContext = context;
    m_accountingInputQueue = engine->makeNewInputQueue();
    m_undoManager = std::make_shared<orv::UndoManager>();
    if (const auto mainContext = engine->mainQueueContext())
        mainContext->managedObjectContext()->setUndoManager(m_undoManager);
    if (!creationDate() && !store->readonly())
        setCreationDate(m_environment.now());
    if (autorefresh())
        m_refresher->startRefreshing();
    observeModel();
    emit accountingEngineChanged();
    postDocumentDidChange({});
    return true;
}

void ORVDocument::observeModel()
{
    auto& center = orv::NotificationCenter::defaultCenter();
    const std::weak_ptr<bool> alive = m_alive;
    const auto undoRedo = [this, alive](const orv::Notification&) {
        if (!alive.lock())
            return;
        const auto engine = m_accountingEngine;
        const auto mainContext = engine ? engine->mainQueueContext() : nullptr;
        orv::Error failure;
        if (mainContext && !mainContext->commitChanges(&failure)) {
            mainContext->managedObjectContext()->reset();
            m_undoManager->removeAllActions();
            qCWarning(orvApplicationLog, "Error attempting undo/redo: %s", qPrintable(failure.localizedDescription()));
        }
    };
    center.addObserver(orv::UndoManager::DidUndoChangeNotification, m_undoManager.get(), undoRedo, this);
    center.addObserver(orv::UndoManager::DidRedoChangeNotification, m_undoManager.get(), undoRedo, this);
    // The kept display currency goes with every save of the store, and with what changes the
    // document's context before anything is saved: its objects (a save merged, a reset, an edit)
    // and the attributes a child stages into it.
    const std::weak_ptr<ORVDocumentDisplayCurrency> displayCurrency = ORVDocumentDisplayCurrency::of(*m_accountingContext);
    const auto forgetDisplayCurrency = [displayCurrency](const orv::Notification&) {
        if (const auto kept = displayCurrency.lock())
            kept->forget();
    };
    const ORVCAccountingContext* context = m_accountingContext.get();
    center.addObserver(ORVCAccountingContextDidChangeNotification, context, forgetDisplayCurrency, this);
    center.addObserver(ORVCAccountingContextAttributesDidChangeNotification, context, forgetDisplayCurrency, this);
    const ORVCAccountingDataStore* store = m_accountingDataStore.get();
    center.addObserver(
        ORVCAccountingDataStoreDidChangeNotification, store,
        [this, alive, forgetDisplayCurrency](const orv::Notification& notification) {
            forgetDisplayCurrency(notification);
            if (alive.lock())
                accountingDataStoreDidChange(notification.userInfo());
        },
        this);
    center.addObserver(
        ORVCAccountingDataStoreExtensionDidChangeNotification, store,
        [this, alive](const orv::Notification& notification) {
            const QVariantMap userInfo = notification.userInfo();
            if (alive.lock())
                onMainThread([this, userInfo] { postDocumentDidChange(userInfo); });
        },
        this);
}

void ORVDocument::stopObservingModel()
{
    orv::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void ORVDocument::accountingDataStoreDidChange(const QVariantMap& userInfo)
{
    // On the saving thread, while the saved objects are still there.
    const auto context = userInfo.value(ORVCAccountingContextNotificationKey).value<std::shared_ptr<ORVCAccountingContext>>();
    const QVariantList inserted = userInfo.value(orv::NSInsertedObjectsKey).toList();
    if (context && !inserted.isEmpty())
        processInsertedObjects(inserted, context);
    const bool upkeep = context && isUpkeepContext(context);
    onMainThread([this, userInfo, upkeep] {
        if (!upkeep)
            updateChangeCount(ChangeKind::Done);
        updateSupportedServices();
        if (postsChangeNotifications())
            postDocumentDidChange(userInfo);
    });
}

void ORVDocument::addUpkeepContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (!context)
        return;
    std::lock_guard guard(m_lock);
    m_upkeepContexts.removeIf([](const std::weak_ptr<ORVCAccountingContext>& held) { return held.expired(); });
    m_upkeepContexts.append(context);
}

bool ORVDocument::isUpkeepContext(const std::shared_ptr<ORVCAccountingContext>& context) const
{
    // Asked on the saving thread.
    std::lock_guard guard(m_lock);
    return std::any_of(m_upkeepContexts.begin(), m_upkeepContexts.end(),
                       [&](const std::weak_ptr<ORVCAccountingContext>& held) { return held.lock() == context; });
}

void ORVDocument::onMainThread(std::function<void()> work)
{
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    QMetaObject::invokeMethod(
        this,
        [alive, work = std::move(work)] {
            if (alive.lock())
                work();
        },
        Qt::QueuedConnection);
}

void ORVDocument::postDocumentDidChange(const QVariantMap& userInfo)
{
    m_environment.notificationCenter().post(orv::Notification(ORVDocumentDidChangeNotification, this, userInfo));
    emit documentDidChange();
}

void ORVDocument::closeAccountingEngineWithCompletion(std::function<void()> completion)
{
    if (!m_accountingContext) {
        if (completion)
            completion();
        return;
    }
    m_refresher->stopRefreshing();
    stopObservingModel();
    const auto engine = m_accountingEngine;
    // The document lets go of its engine objects at once (the main thread owns these fields); the
    // engine itself stays alive in the block until every queue is closed.
    m_accountingInputQueue.reset();
    m_accountingContext.reset();
    m_accountingEngine.reset();
    emit accountingEngineChanged();
    engine->closeAccountingEngineCompletion([engine, completion = std::move(completion)] {
        if (completion)
            completion();
    });
}

void ORVDocument::closeAccountingEngine()
{
    if (!m_accountingEngine)
        return;
    // An operation waiting for an answer of this very thread (a password sheet) would never end,
    // and the engine would wait for it: cancelling releases every wait an operation holds.
    if (m_accountingInputQueue)
        m_accountingInputQueue->cancelAllOperations();
    QSemaphore closed;
    closeAccountingEngineWithCompletion([&closed] { closed.release(); });
    closed.acquire();
}

bool ORVDocument::writeSafelyToURL(const QUrl& url, const QString& typeName, SaveOperation operation, orv::Error* error)
{
    Q_UNUSED(typeName);
    const auto context = m_accountingContext;
    const auto store = m_accountingDataStore;
    if (!context || !store)
        return orv::setError(error, documentCocoaError(ORVDocumentFileWriteUnknownError));
    const bool inPlace = operation == SaveOperation::Save || operation == SaveOperation::AutosaveInPlace;
    if (inPlace && store->readonly()) {
        // The store would answer success without writing anything; the document refuses as the
        // store refuses every other write to a read-only package.
        return orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError));
    }
    bool result = false;
    orv::Error failure;
    bool clearAfterwards = false;
    context->performBlockAndWait([&] {
        switch (operation) {
        case SaveOperation::SaveAs:
        case SaveOperation::AutosaveAs:
            result = store->saveAsURL(url, &failure);
            break;
        case SaveOperation::SaveTo:
        case SaveOperation::AutosaveElsewhere:
            result = store->saveCopyToURL(url, &failure);
            break;
        case SaveOperation::AutosaveInPlace:
            if (!ORVCPackageFiles::isReachable(url.toLocalFile(), &failure)) {
                result = false;
                break;
            }
            // Another program saved the document since: an autosave never writes over that;
            // the user chooses at the next Save.
            if (fileChangedOnDisk()) {
                failure = ORVDocumentErrors::changedOnDiskError(url);
                result = false;
                break;
            }
            result = store->save(&failure);
            clearAfterwards = result;
            break;
        case SaveOperation::Save:
            result = store->save(&failure);
            break;
        }
    });
    if (!result)
        return orv::setError(error, !failure.isNull() ? failure : documentCocoaError(ORVDocumentFileWriteUnknownError));
    if (operation != SaveOperation::SaveTo && operation != SaveOperation::AutosaveElsewhere) {
        if (operation == SaveOperation::SaveAs || operation == SaveOperation::AutosaveAs)
            m_diskState = ORVDocumentDiskState::ofPackage(url);
        else
            recordDiskState();
    }
    if (clearAfterwards && !isDocumentEdited())
        updateChangeCount(ChangeKind::Cleared);
    return true;
}

bool ORVDocument::moveToURL(const QUrl& url, orv::Error* error)
{
    const auto store = accountingDataStore();
    if (!store->moveToURL(url, false, error))
        return false;
    setFileURL(url);
    recordDiskState(); // the package moved: a new folder, not a save by someone else
    return true;
}

void ORVDocument::setFileURL(const QUrl& url)
{
    if (m_accountingDataStore)
        (void)m_accountingDataStore->updateConfigurationWithURL(url); // false only when not configured
    m_fileURL = url;
    if (m_accountingContext)
        noteOpenAt(url);
    emit fileURLChanged(url);
}

void ORVDocument::close()
{
    noteOpenAt({});
    closeAccountingEngine();
    m_credentials->closeKeyStore();
    if (m_accountingDataStore)
        m_accountingDataStore->discardConfiguration();
}

bool ORVDocument::revertToContentsOfURL(const QUrl& url, orv::Error* error)
{
    // A close check under way when the document reverts is refused: the user chose to go on
    // with the saved document, not to close it.
    m_revertingDocument = true;
    close();
    if (!readFromURL(url, fileType(), error))
        return false;
    updateChangeCount(ChangeKind::Cleared);
    emit fileURLChanged(url); // the title follows (also a document no longer read-only)
    return true;
}

void ORVDocument::recordDiskState()
{
    m_diskState = ORVDocumentDiskState::ofPackage(m_fileURL);
}

bool ORVDocument::fileChangedOnDisk() const
{
    if (m_fileURL.isEmpty() || !m_diskState)
        return false;
    const auto now = ORVDocumentDiskState::ofPackage(m_fileURL);
    return now && *now != *m_diskState;
}

void ORVDocument::noteOpenAt(const QUrl& url)
{
    if (url == m_notedOpenURL)
        return;
    if (!m_notedOpenURL.isEmpty())
        ORVDocumentOpenRegistry::noteClosed(m_notedOpenURL);
    m_notedOpenURL = url;
    // The open lock follows the document to its new place (a Save As) and goes at close; a
    // read-only document holds none.
    if (m_openLockURL != url) {
        if (!m_openLockURL.isEmpty())
            ORVDocumentPackageLock::release(m_openLockURL);
        m_openLockURL.clear();
        if (!url.isEmpty() && !isReadOnly() && ORVDocumentPackageLock::take(url) == ORVDocumentPackageLock::Outcome::Taken)
            m_openLockURL = url;
    }
    if (!url.isEmpty())
        ORVDocumentOpenRegistry::noteOpen(url);
}

QString ORVDocument::displayName() const
{
    if (!m_fileURL.isEmpty())
        return QFileInfo(m_fileURL.toLocalFile()).completeBaseName();
    const QString untitled = QCoreApplication::translate("text", "Untitled");
    return m_untitledNumber > 1 ? QStringLiteral("%1 %2").arg(untitled).arg(m_untitledNumber) : untitled;
}

bool ORVDocument::isReadOnly() const
{
    return m_accountingDataStore && m_accountingDataStore->readonly();
}

void ORVDocument::updateChangeCount(ChangeKind kind)
{
    const bool wasEdited = isDocumentEdited();
    switch (kind) {
    case ChangeKind::Done:
    case ChangeKind::ReadOtherContents:
        ++m_changeCount;
        break;
    case ChangeKind::Undone:
        --m_changeCount;
        break;
    case ChangeKind::Cleared:
        m_changeCount = 0;
        break;
    }
    if (wasEdited != isDocumentEdited())
        emit changeCountChanged(isDocumentEdited());
}

bool ORVDocument::passcodeProtected() const
{
    return m_accountingDataStore && m_accountingDataStore->hasPasscode();
}

bool ORVDocument::requiresPasscode() const
{
    return m_accountingDataStore && m_accountingDataStore->configuration() == ORVCAccountingDataStoreConfigurationLocked;
}

bool ORVDocument::isValidPasscode(const std::optional<QString>& passcode) const
{
    return m_accountingDataStore && m_accountingDataStore->hasPasscode() && m_accountingDataStore->isValidPasscode(passcode);
}

bool ORVDocument::setPasscode(const std::optional<QString>& passcode, orv::Error* error)
{
    if (!accountingDataStore()->updateWithPasscode(passcode, std::nullopt, error))
        return false;
    updateChangeCount(ChangeKind::Done);
    return true;
}

void ORVDocument::setEnvironment(const ORVApplicationEnvironment& environment)
{
    m_environment = environment;
    // Handed over before the document is read or made: the sign-in follows the environment's settings.
    m_credentials->followSettings(environment.userDefaults());
    m_documentStatus->setEnvironment(&environment.notificationCenter(), [environment] { return environment.now(); });
}

orv::Calendar ORVDocument::calendar() const
{
    const auto context = m_accountingContext;
    return context ? context->contextCalendar() : orv::Calendar();
}

std::shared_ptr<ORVFProgressIndicator> ORVDocument::progressIndicator()
{
    if (!m_progressIndicator) {
        m_progressIndicator = ORVFProgressIndicator::create();
        m_progressVisibilityDelegate = std::make_shared<ORVDocumentProgressVisibility>(this);
        m_progressIndicator->setDelegate(m_progressVisibilityDelegate);
    }
    return m_progressIndicator;
}

bool ORVDocument::isReady() const
{
    return m_accountingEngine && !displayCurrencyID().isEmpty();
}

QString ORVDocument::displayCurrencyID() const
{
    const auto context = m_accountingContext;
    return context ? ORVDocumentDisplayCurrency::of(*context)->identifier(*context) : QString();
}

std::optional<orv::Date> ORVDocument::creationDate() const
{
    const auto context = m_accountingContext;
    if (!context)
        return std::nullopt;
    QVariant value;
    context->performBlockAndWait([&] { value = context->fetchStoreAttributes().value(ORVDocumentCreationDateKey); });
    if (value.canConvert<orv::Date>())
        return value.value<orv::Date>();
    if (value.typeId() == QMetaType::QDateTime)
        return orv::Date::fromQDateTime(value.toDateTime());
    return std::nullopt;
}

void ORVDocument::setCreationDate(const std::optional<orv::Date>& date)
{
    const auto context = m_accountingContext;
    if (!context || creationDate() == date)
        return;
    context->performBlockAndWait([&] {
        if (date)
            context->addStoreAttributes({{ORVDocumentCreationDateKey, QVariant::fromValue(*date)}});
        else
            context->removeStoreAttributesForKeys({ORVDocumentCreationDateKey});
        orv::Error failure;
        if (!context->commitStoreAttributes(&failure))
            qCWarning(orvApplicationLog, "Could not store the creation date: %s", qPrintable(failure.localizedDescription()));
    });
}

bool ORVDocument::postsChangeNotifications() const
{
    std::lock_guard guard(m_lock);
    return m_postsChangeNotifications;
}

void ORVDocument::setPostsChangeNotifications(bool posts)
{
    std::lock_guard guard(m_lock);
    if (m_postsChangeNotifications == posts)
        return;
    m_postsChangeNotifications = posts;
    if (posts && isReady()) {
        const std::weak_ptr<bool> alive = m_alive;
        QMetaObject::invokeMethod(
            this,
            [this, alive] {
                if (alive.lock())
                    postDocumentDidChange({});
            },
            Qt::QueuedConnection);
    }
}

void ORVDocument::addWindowController(ORVDocumentWindowController* controller)
{
    if (!m_windowControllers.contains(controller))
        m_windowControllers.append(controller);
}

bool ORVDocument::openChildWindowForDisplayableItem(const QVariant& item)
{
    const ORVApplicationEnvironment::ChildWindowContentMaker& maker = m_environment.childWindowContentMaker();
    if (!item.isValid() || !maker)
        return false;
    ORVViewController* content = maker(item);
    if (!content)
        return false;
    auto* controller = new ORVDocumentChildWindowController(this, this);
    controller->setDocumentViewController(content);
    controller->showWindow();
    m_windowState->invalidateRestorableState();
    return true;
}

void ORVDocument::removeWindowController(ORVDocumentWindowController* controller)
{
    m_windowControllers.removeAll(controller);
}

bool ORVDocument::autorefresh() const
{
    std::lock_guard guard(m_lock);
    return m_autorefresh;
}

void ORVDocument::setAutorefresh(bool autorefresh)
{
    {
        std::lock_guard guard(m_lock);
        if (m_autorefresh == autorefresh)
            return;
        m_autorefresh = autorefresh;
        // The timers follow while the lock is held (ORVDocumentRefresher.cpp).
        if (autorefresh)
            m_refresher->startRefreshing();
        else
            m_refresher->stopRefreshing();
    }
    emit autorefreshChanged(autorefresh);
}

bool ORVDocument::verifyDatabaseIntegrityFix(bool fix)
{
    const auto engine = m_accountingEngine;
    const auto context = engine ? engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true) : nullptr;
    if (!context)
        return false;
    bool found = false;
    context->performBlockAndWait([&] { found = context->verifyDatabaseIntegrityFix(fix); });
    if (fix && found) {
        orv::Error error;
        if (!context->commitChangesAndWait(&error))
            qCWarning(orvApplicationLog, "The repairs of the integrity check could not be saved: %s",
                      qPrintable(error.localizedDescription()));
    }
    return found;
}

void ORVDocument::deleteStatements(const QSet<QString>& statementIDs, bool confirm, QWidget* window, DeletionCompletion completion)
{
    m_deletions->deleteStatements(statementIDs, confirm, window, std::move(completion));
}

void ORVDocument::deleteLineItems(const QSet<QString>& lineItemIDs, qint64 forceTransactionDeletion, bool confirm, QWidget* window,
                                  DeletionCompletion completion)
{
    m_deletions->deleteLineItems(lineItemIDs, forceTransactionDeletion, confirm, window, std::move(completion));
}

void ORVDocument::beginTransactionDeleteConfirmationSheet(QWidget* window, const QSet<QString>& lineItemIDs,
                                                          qint64 forceTransactionDeletion,
                                                          const std::shared_ptr<ORVCAccountingContext>& context,
                                                          TransactionDeleteSheetCompletion completion, ORVMSheetPresenter* presenter)
{
    ORVDocumentDeletions::beginTransactionDeleteConfirmationSheet(window, lineItemIDs, forceTransactionDeletion, context,
                                                                  std::move(completion), presenter);
}
