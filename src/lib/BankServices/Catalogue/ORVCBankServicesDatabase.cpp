#include "BankServices/Catalogue/ORVCBankServicesDatabase.h"

#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/UndoManager.h"
#include "platform/store/StoreConstants.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The catalogue's entities: organizations (with their rank) and their sites, sites with their
// relevance, mapping records (provider source id → site) and the outlets that serve them, regular
// and in beta (which provider serves which kind of account). A file of the first model does not
// open with this one, so the bank services controller finds no catalogue and downloads a new one.
const char* kCatalogueModel = R"({"versionIdentifiers": ["ORVCBankServicesIndexDataModel 2"],
  "entities": [
    {"name": "Organization", "attributes": [{"name": "identifier", "type": "string"}, {"name": "name", "type": "string"},
                                            {"name": "rank", "type": "double", "optional": true}],
     "relationships": [{"name": "sites", "destination": "Site", "toMany": true, "inverse": "organization"}]},
    {"name": "Site", "attributes": [{"name": "identifier", "type": "string"}, {"name": "name", "type": "string"},
                                    {"name": "homeURL", "type": "string"}, {"name": "relevance", "type": "double", "optional": true}],
     "relationships": [{"name": "organization", "destination": "Organization", "inverse": "sites"},
                       {"name": "mappingInfo", "destination": "SiteMappingInfo", "toMany": true, "inverse": "site", "deleteRule": "cascade"},
                       {"name": "outlets", "destination": "Outlet", "toMany": true, "inverse": "sites"},
                       {"name": "betaOutlets", "destination": "Outlet", "toMany": true, "inverse": "betaSites"}]},
    {"name": "SiteMappingInfo", "attributes": [{"name": "descriptor", "type": "string"}],
     "relationships": [{"name": "site", "destination": "Site", "inverse": "mappingInfo"}]},
    {"name": "Outlet", "attributes": [{"name": "provider", "type": "string"}, {"name": "sourceType", "type": "string"}],
     "relationships": [{"name": "sites", "destination": "Site", "toMany": true, "inverse": "outlets"},
                       {"name": "betaSites", "destination": "Site", "toMany": true, "inverse": "betaOutlets"}]}
  ]})";

} // namespace

ORVCBankServicesDatabase::ORVCBankServicesDatabase()
    : m_model(managedObjectModel()), m_coordinator(orv::PersistentStoreCoordinator::create(m_model))
{
}

orv::ManagedObjectModelRef ORVCBankServicesDatabase::managedObjectModel()
{
    orv::Error error;
    orv::ManagedObjectModelRef model = orv::ManagedObjectModel::fromJson(QByteArray(kCatalogueModel), &error);
    if (!model)
        ORVFLog(QStringLiteral("The catalogue model could not be made: %1"), error.debugDescription());
    return model;
}

std::shared_ptr<orv::PersistentStore> ORVCBankServicesDatabase::store() const
{
    QMutexLocker locker(&m_mutex);
    return m_store;
}

QUrl ORVCBankServicesDatabase::storeURL() const
{
    const auto attached = store();
    return attached ? attached->url() : QUrl();
}

bool ORVCBankServicesDatabase::readonly() const
{
    const auto attached = store();
    return attached && attached->isReadOnly();
}

void ORVCBankServicesDatabase::lockStoreCoordinator(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator,
                                                    const std::function<void()>& block)
{
    coordinator->performBlockAndWait(block);
}

bool ORVCBankServicesDatabase::configureWithStoreURL(const QUrl& url, const QVariantMap& options, orv::Error* error)
{
    bool configured = false;
    lockStoreCoordinator(m_coordinator, [&] {
        const QString path = url.toLocalFile();
        const QString folder = QFileInfo(path).absolutePath();
        if (path.isEmpty() || !QDir().mkpath(folder)) {
            orv::setError(error,
                          orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                           QStringLiteral("The folder for the catalogue could not be made.")));
            return;
        }
        std::shared_ptr<orv::PersistentStore> added;
        if (QFileInfo::exists(path)) {
            QVariantMap readOnlyOptions = options;
            readOnlyOptions.insert(orv::NSReadOnlyPersistentStoreOption, true);
            readOnlyOptions.insert(orv::NSSQLitePragmasOption, QVariantMap{{QStringLiteral("journal_mode"), QStringLiteral("DELETE")}});
            orv::Error addError;
            added = m_coordinator->addPersistentStore(orv::NSSQLiteStoreType, QString(), url, readOnlyOptions, &addError);
            if (!added)
                orv::setError(error, addError);
        } else {
            orv::Error missing =
                orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileNoSuchFileError, QStringLiteral("The catalogue file does not exist."));
            missing.setUserInfoValue(QStringLiteral("NSURL"), url);
            orv::setError(error, missing);
        }
        QMutexLocker locker(&m_mutex);
        m_store = added;
        configured = static_cast<bool>(added);
    });
    return configured;
}

bool ORVCBankServicesDatabase::discardConfiguration()
{
    const std::shared_ptr<orv::PersistentStore> attached = store();
    if (!attached)
        return true;
    lockStoreCoordinator(m_coordinator, [&] {
        if (m_coordinator->persistentStores().contains(attached)) {
            orv::Error error;
            if (!m_coordinator->removePersistentStore(attached, &error))
                ORVFLog(QStringLiteral("[ORVCBankServicesDatabase discardConfiguration] - removePersistentStore got an error: %1"),
                        error.debugDescription());
        }
        QMutexLocker locker(&m_mutex);
        m_store.reset();
    });
    return m_coordinator->persistentStores().isEmpty();
}

std::shared_ptr<ORVCBankServicesObjectContext> ORVCBankServicesDatabase::makeNewObjectContextWithConcurrencyType(orv::ConcurrencyType type)
{
    auto context = orv::ManagedObjectContext::create(type);
    context->setPersistentStoreCoordinator(m_coordinator);
    context->setMergePolicy(orv::MergePolicy::Overwrite);
    context->performAndWait([&context] {
        const std::shared_ptr<orv::UndoManager> undo = context->undoManager();
        if (undo)
            undo->disableUndoRegistration();
        ORVCBankServicesObjectContext::insertDefaultOutletsInContext(*context);
        context->processPendingChanges();
        if (undo)
            undo->enableUndoRegistration();
    });
    return std::make_shared<ORVCBankServicesObjectContext>(context);
}
