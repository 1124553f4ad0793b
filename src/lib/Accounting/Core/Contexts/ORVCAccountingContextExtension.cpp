#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreExtension.h"

ORVCAccountingContextExtension::ORVCAccountingContextExtension(std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension)
    : m_dataStoreExtension(std::move(dataStoreExtension))
{
}

ORVCAccountingContextExtension::~ORVCAccountingContextExtension() = default;

QString ORVCAccountingContextExtension::extensionIdentifier() const
{
    return m_dataStoreExtension ? m_dataStoreExtension->extensionIdentifier() : QString();
}

std::shared_ptr<orv::ManagedObjectContext> ORVCAccountingContextExtension::managedObjectContext() const
{
    const auto context = accountingContext();
    return context ? context->managedObjectContext() : nullptr;
}

bool ORVCAccountingContextExtension::verifyDatabaseIntegrityFix(bool)
{
    return false;
}

void ORVCAccountingContextExtension::willDeletePrimaryAccountWithId(const QString&) {}
void ORVCAccountingContextExtension::didDeletePrimaryAccountWithId(const QString&) {}
void ORVCAccountingContextExtension::willDeleteCategoryAccountWithId(const QString&) {}
void ORVCAccountingContextExtension::didDeleteCategoryAccountWithId(const QString&) {}
bool ORVCAccountingContextExtension::shouldDeleteSecurityWithId(const QString&, orv::Error*)
{
    return true;
}
void ORVCAccountingContextExtension::willDeleteSecurityWithId(const QString&) {}
void ORVCAccountingContextExtension::didDeleteSecurityWithId(const QString&) {}
void ORVCAccountingContextExtension::willDeleteTransactionWithId(const QString&) {}
void ORVCAccountingContextExtension::didDeleteTransactionWithId(const QString&) {}
bool ORVCAccountingContextExtension::shouldDeleteCurrencyWithId(const QString&, orv::Error*)
{
    return true;
}
void ORVCAccountingContextExtension::willDeleteCurrencyWithId(const QString&) {}
void ORVCAccountingContextExtension::didDeleteCurrencyWithId(const QString&) {}
bool ORVCAccountingContextExtension::shouldDeleteTagWithId(const QString&, orv::Error*)
{
    return true;
}
void ORVCAccountingContextExtension::willDeleteTagWithId(const QString&) {}
void ORVCAccountingContextExtension::didDeleteTagWithId(const QString&) {}
bool ORVCAccountingContextExtension::shouldDeleteStatementWithId(const QString&, orv::Error*)
{
    return true;
}
void ORVCAccountingContextExtension::willDeleteStatementWithId(const QString&) {}
void ORVCAccountingContextExtension::didDeleteStatementWithId(const QString&) {}
void ORVCAccountingContextExtension::didChangeAccount(const orv::ManagedObject&, qint64, qint64) {}
