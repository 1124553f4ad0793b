#pragma once
// A document with the sync extension and the extensions whose deletions it follows, open in a
// temporary folder, with helpers to bind it to a server document and read its hosted rows.

#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "lib/Accounting/Core/Model/BookTestSupport.h"

#include <gtest/gtest.h>

namespace syncstoretest {

inline QList<ORVCAccountingDataStoreExtensionRef> syncBookExtensions()
{
    return {std::make_shared<ORVCAccountingSecuritiesExtension>(), std::make_shared<ORVCAccountingExchangeRateExtension>(),
            std::make_shared<ORVCAccountingLoanExtension>(),       std::make_shared<ORVCAccountingTemplateExtension>(),
            std::make_shared<ORVCAccountingBudgetExtension>(),     std::make_shared<ORVCAccountingReportExtension>(),
            std::make_shared<ORVCAccountingGroupExtension>(),      std::make_shared<ORVCAccountingSyncExtension>()};
}

class SyncBook : public booktest::Book {
public:
    SyncBook() : booktest::Book(syncBookExtensions()) { sync = orvcSyncContextExtension(*context); }

    // The active binding, made on first use; call on the context's queue.
    ORVCAccountingSyncedDocumentRef bound(const QString& documentID = QStringLiteral("DOC"))
    {
        auto document = sync->syncedDocumentWithID(documentID, true);
        EXPECT_TRUE(document);
        return document;
    }
    // Every hosted row of the type as "remote=local" (sorted), with "!" after a marked one.
    QStringList rows(const QString& type)
    {
        QStringList result;
        for (const auto& row :
             sync->syncedDocument()->syncedHostedEntitiesOfType(type, std::nullopt).value_or(QList<ORVCAccountingSyncedHostedEntityRef>()))
            result.append(row->remoteID() + QLatin1Char('=') + row->localID()
                          + (row->syncedState() == ORVCAccountingSyncedStateDeleted ? QStringLiteral("!") : QString()));
        result.sort();
        return result;
    }
    // Counts every hosted row of any document, straight from the context.
    qsizetype allHostedRows()
    {
        orv::FetchRequest request(ORVCAccountingSyncedHostedEntity::EntityName);
        return moc()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>()).size();
    }

    ORVCAccountingSyncContextExtensionRef sync;
};

} // namespace syncstoretest
