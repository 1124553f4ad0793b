#include "lib/Accounting/Core/DataStoreTestSupport.h"

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

#include <gtest/gtest.h>

namespace datastoretest {

bool insertEntries(const std::shared_ptr<orv::ManagedObjectContext>& context, const QStringList& names)
{
    bool saved = false;
    context->performAndWait([&] {
        for (const QString& name : names) {
            auto entry = context->insertNewObject(QStringLiteral("Entry"));
            entry->setValueForKey(name, QStringLiteral("pName"));
        }
        orv::Error error;
        saved = context->save(&error);
        EXPECT_TRUE(saved) << error.debugDescription().toStdString();
    });
    return saved;
}

QStringList entryNames(const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    QStringList names;
    context->performAndWait([&] {
        const auto entries = context->executeFetchRequest(orv::FetchRequest(QStringLiteral("Entry")));
        for (const auto& entry : entries.value_or(QList<orv::ManagedObjectRef>{}))
            names.append(entry->valueForKey(QStringLiteral("pName")).toString());
    });
    names.sort();
    return names;
}

QStringList entryNamesOfDocument(const QUrl& packageURL, const QUrl& workingDirectory)
{
    auto store = makeDataStore();
    orv::Error error;
    if (!store->configureWithURL(packageURL, workingDirectory, {}, &error)) {
        ADD_FAILURE() << error.debugDescription().toStdString();
        return {};
    }
    if (!store->unlockWithPasscode(std::nullopt, &error)) {
        ADD_FAILURE() << error.debugDescription().toStdString();
        return {};
    }
    auto coordinator = makeCoordinator(*store);
    if (!store->openPersistentStore(coordinator, &error)) {
        ADD_FAILURE() << error.debugDescription().toStdString();
        return {};
    }
    const QStringList names = entryNames(makeContext(coordinator));
    store->discardConfiguration();
    return names;
}

} // namespace datastoretest
