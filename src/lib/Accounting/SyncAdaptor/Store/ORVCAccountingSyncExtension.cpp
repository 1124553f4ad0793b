#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/ORVCAccountingEntityClasses.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "platform/PropertyList.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreValueTransformer.h"

#include <mutex>

namespace {

// The versions dictionary is kept as a binary property list; anything else reads as none.
void syncExtensionRegisterVersionsTransformer()
{
    orv::StoreValueTransformer::registerTransformer(
        ORVCAccountingSyncVersionsTransformerName,
        [](const QVariant& value) -> std::optional<QByteArray> {
            if (!value.canConvert<QVariantMap>())
                return std::nullopt;
            orv::Error failure;
            QByteArray data = orv::PropertyList::toData(QVariant(value.toMap()), orv::PropertyListFormat::Binary, &failure);
            if (data.isEmpty())
                return std::nullopt;
            return data;
        },
        [](const QByteArray& data) -> QVariant {
            const QVariant value = orv::PropertyList::fromData(data);
            return value.typeId() == QMetaType::QVariantMap ? value : QVariant();
        });
}

void syncExtensionRegisterEntityClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        syncExtensionRegisterVersionsTransformer();
        orvcRegisterEntityClass<ORVCAccountingSyncedDocument>(QStringLiteral("ORVCAccountingSyncedDocument"));
        orvcRegisterEntityClass<ORVCAccountingSyncedEntity>(QStringLiteral("ORVCAccountingSyncedEntity"));
        orvcRegisterEntityClass<ORVCAccountingSyncedHostedEntity>(QStringLiteral("ORVCAccountingSyncedHostedEntity"));
    });
}

} // namespace

ORVCAccountingSyncExtension::ORVCAccountingSyncExtension()
    : ORVCAccountingModelExtension(ORVCAccountingSyncExtensionId, &syncExtensionRegisterEntityClasses,
                                   &contextExtensionOf<ORVCAccountingSyncContextExtension>)
{
}

bool ORVCAccountingSyncExtension::updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                       const QUrl& sourcePackageURL, std::optional<qint64> previousVersion,
                                                                       orv::Error* error)
{
    const bool result =
        ORVCAccountingModelExtension::updateEntitiesInManagedObjectContext(context, sourcePackageURL, previousVersion, error);
    if (!previousVersion || !result || quint64(*previousVersion) > 2 || !context)
        return result;
    const auto documents = ORVCAccountingSyncedDocument::orderedActiveSyncedDocuments(*context);
    ORVFSoftAssert(documents.size() <= 1, "We only expect one document but we will handle them all");
    for (const auto& document : documents) {
        if (!document->lastSyncedVersions().isValid())
            continue;
        QVariantMap versions = document->lastSyncedVersions().toMap();
        versions.insert(ORVCSyncAccountingAccount::EntityTypeName, QVariant(qlonglong(0)));
        document->setLastSyncedVersions(versions);
    }
    return result;
}

ORVCAccountingSyncContextExtensionRef orvcSyncContextExtension(const ORVCAccountingContext& context)
{
    return std::dynamic_pointer_cast<ORVCAccountingSyncContextExtension>(
        context.contextExtensionWithIdentifier(ORVCAccountingSyncExtensionId));
}

// ---- The binding ----

ORVCAccountingSyncedDocumentRef ORVCAccountingSyncContextExtension::syncedDocumentWithID(const QString& documentID, bool create,
                                                                                         orv::Error* error)
{
    if (const auto active = syncedDocument()) {
        if (active->documentID() == documentID)
            return active;
        if (create)
            orv::setError(error, orv::Error(kORVAccountModelErrorsDomain, ORVCAccountingSyncErrorBoundToAnotherDocument));
        return nullptr;
    }
    return create ? syncedDocumentWithIDCreateType(documentID, true, 0) : nullptr;
}

ORVCAccountingSyncedDocumentRef ORVCAccountingSyncContextExtension::syncedDocumentWithIDCreateType(const QString& documentID, bool create,
                                                                                                   qint64 type)
{
    return ORVCAccountingSyncedDocument::syncedDocumentWithID(documentID, create, type, managedObjectContext());
}

ORVCAccountingSyncedDocumentRef ORVCAccountingSyncContextExtension::syncedDocument() const
{
    const auto documents = orderedActiveSyncedDocuments();
    return documents.isEmpty() ? nullptr : documents.constFirst();
}

QList<ORVCAccountingSyncedDocumentRef> ORVCAccountingSyncContextExtension::orderedActiveSyncedDocuments() const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingSyncedDocument::orderedActiveSyncedDocuments(*context) : QList<ORVCAccountingSyncedDocumentRef>();
}

bool ORVCAccountingSyncContextExtension::deleteSyncedDocumentError(orv::Error* error)
{
    for (const auto& document : orderedActiveSyncedDocuments())
        deleteSyncedDocument(document, error);
    return true;
}

bool ORVCAccountingSyncContextExtension::deleteSyncedDocument(const ORVCAccountingSyncedDocumentRef& document, orv::Error*)
{
    if (const auto context = managedObjectContext(); context && document)
        context->deleteObject(document);
    return true;
}

// ---- Deletion marks ----

void ORVCAccountingSyncContextExtension::markDeleted(const QString& type, const QString& uniqueID)
{
    const auto context = managedObjectContext();
    if (!context || uniqueID.isEmpty())
        return;
    ORVCAccountingSyncedHostedEntity::markSyncedHostedEntitiesForDeletion(type, {uniqueID}, *context);
}

void ORVCAccountingSyncContextExtension::didDeletePrimaryAccountWithId(const QString& uniqueId)
{
    markDeleted(ORVCSyncAccountingAccount::EntityTypeName, uniqueId);
}

void ORVCAccountingSyncContextExtension::didDeleteCategoryAccountWithId(const QString& uniqueId)
{
    markDeleted(ORVCSyncAccountingAccount::EntityTypeName, uniqueId);
}

void ORVCAccountingSyncContextExtension::didDeleteSecurityWithId(const QString& uniqueId)
{
    markDeleted(ORVCSyncAccountingSecurity::EntityTypeName, uniqueId);
}

void ORVCAccountingSyncContextExtension::didDeleteTransactionWithId(const QString& uniqueId)
{
    markDeleted(ORVCSyncAccountingTransaction::EntityTypeName, uniqueId);
}

void ORVCAccountingSyncContextExtension::didDeleteCurrencyWithId(const QString& uniqueId)
{
    markDeleted(ORVCSyncAccountingCurrency::EntityTypeName, uniqueId);
}

void ORVCAccountingSyncContextExtension::didDeleteTagWithId(const QString& uniqueId)
{
    markDeleted(ORVCSyncAccountingTag::EntityTypeName, uniqueId);
}

void ORVCAccountingSyncContextExtension::didDeleteStatementWithId(const QString& uniqueId)
{
    markDeleted(ORVCSyncAccountingStatement::EntityTypeName, uniqueId);
}

void ORVCAccountingSyncContextExtension::didDeleteLoanAccountInfoWithId(const QString& uniqueID)
{
    markDeleted(ORVCSyncAccountingLoanInfo::EntityTypeName, uniqueID);
}

void ORVCAccountingSyncContextExtension::didDeleteImportBankServiceAccountInfoWithId(const QString& uniqueID)
{
    markDeleted(ORVCSyncAccountingAccountConnectionInfo::EntityTypeName, uniqueID);
}

void ORVCAccountingSyncContextExtension::didDeleteTransactionTemplateWithId(const QString& uniqueID)
{
    markDeleted(ORVCSyncAccountingTransactionTemplate::EntityTypeName, uniqueID);
}

void ORVCAccountingSyncContextExtension::didDeleteRecurringTransactionWithId(const QString& uniqueID)
{
    markDeleted(ORVCSyncAccountingRecurringTransaction::EntityTypeName, uniqueID);
}

void ORVCAccountingSyncContextExtension::didDeleteBudgetWithId(const QString& uniqueID)
{
    markDeleted(ORVCSyncAccountingBudget::EntityTypeName, uniqueID);
}

void ORVCAccountingSyncContextExtension::didDeleteBudgetItemWithId(const QString& uniqueID)
{
    markDeleted(ORVCSyncAccountingBudgetItem::EntityTypeName, uniqueID);
}

void ORVCAccountingSyncContextExtension::didDeleteCashFlowCategoryWithId(const QString& uniqueID)
{
    markDeleted(ORVCSyncAccountingBudgetCashFlowCategory::EntityTypeName, uniqueID);
}

void ORVCAccountingSyncContextExtension::didDeleteCashFlowTransactionWithId(const QString& uniqueID)
{
    markDeleted(ORVCSyncAccountingBudgetCashFlowTransaction::EntityTypeName, uniqueID);
}

void ORVCAccountingSyncContextExtension::didDeleteGroupWithID(const QString& uniqueID)
{
    markDeleted(ORVCSyncAccountingGroup::EntityTypeName, uniqueID);
}

void ORVCAccountingSyncContextExtension::didDeleteReportWithId(const QString& uniqueID)
{
    markDeleted(ORVCSyncAccountingReport::EntityTypeName, uniqueID);
}

void ORVCAccountingSyncContextExtension::didDeleteExchangeRateWithId(const QString& uniqueId)
{
    markDeleted(ORVCSyncAccountingExchangeRate::EntityTypeName, uniqueId);
}

void ORVCAccountingSyncContextExtension::didChangeDataSourceForExchangeRate(ORVCAccountingExchangeRate& rate, qint64, qint64 to)
{
    if (to == 0)
        markDeleted(ORVCSyncAccountingExchangeRate::EntityTypeName, rate.uniqueID());
}
