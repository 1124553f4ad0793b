#pragma once
// What the end-to-end sync tests ask of one device's document, whichever book and driver the
// device is made of: its sync type, its sync token, and what its adaptor lists as changed.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "SyncServices/Engine/ORVCSyncEngine.h"
#include "support/SyncTestDriver.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace syncdevicetest {

// The type of the next sync, as the setup assistants record it (on the context's queue).
inline void setSyncType(const ORVCAccountingContextRef& context, const ORVCAccountingSyncContextExtensionRef& sync, qint64 type)
{
    context->performBlockAndWait([&] {
        sync->syncedDocument()->setSyncType(type);
        EXPECT_TRUE(context->commitChanges());
    });
}

// The document's sync token.
inline std::optional<QByteArray> syncToken(const ORVCAccountingContextRef& context, const ORVCAccountingSyncContextExtensionRef& sync)
{
    std::optional<QByteArray> value;
    context->performBlockAndWait([&] { value = sync->syncedDocument()->syncToken(); });
    return value;
}

// What a new adaptor of the context lists as created ("type+id") or changed ("type~id") since
// the document's last sync, over every served type.
inline QStringList localChanges(const ORVCAccountingContextRef& context, const ORVCAccountingSyncContextExtensionRef& sync,
                                const QString& documentType)
{
    std::optional<orv::Date> last;
    context->performBlockAndWait([&] { last = sync->syncedDocument()->lastSyncDate(); });
    QTemporaryDir cache;
    const QStringList types = orvtest::SyncTestDriver::syncEntityTypes();
    const auto adaptor = ORVCAccountingSyncDataSourceAdaptor::create(types, context, cache.path());
    ORVCSyncEngine engine(documentType, QStringLiteral("changes"), cache.path());
    QStringList changed;
    for (const QString& type : types) {
        for (const QString& id : adaptor->fetchSyncEntityIDsAddedAfterDate(engine, type, last, nullptr).value_or(QStringList()))
            changed.append(type + QStringLiteral("+") + id);
        for (const QString& id : adaptor->fetchSyncEntityIDsModifiedAfterDate(engine, type, last, nullptr).value_or(QStringList()))
            changed.append(type + QStringLiteral("~") + id);
    }
    return changed;
}

} // namespace syncdevicetest
