/*
 * Fills test documents through a managed object context and reads them back as plain strings that
 * tests can compare. Both insert helpers save before they return, so a later open of the document
 * can find the objects. The two document readers share one template that configures, unlocks and
 * opens a package, runs a context reader on it and closes it again. Reading the store UUID of a
 * package skips that path and takes it from the database file's metadata.
 */
#include "lib/Accounting/Core/DataStoreTestSupport.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoreConstants.h"

#include <gtest/gtest.h>

#include <functional>

namespace datastoretest {

namespace {

// The custom types are matched by exact meta type before the general text conversion, so dates and
// decimals get a fixed form: a date 1600000000.25 seconds after 1970 becomes "1600000000.250".
QString describeValue(const QVariant& value)
{
    // An unset attribute stays distinguishable from an empty string, which comes out as empty
    // text.
    if (!value.isValid())
        return QStringLiteral("nil");
    if (value.metaType() == QMetaType::fromType<orv::Date>())
        return QString::number(value.value<orv::Date>().timeIntervalSince1970(), 'f', 3);
    if (value.metaType() == QMetaType::fromType<orv::Decimal>())
        return value.value<orv::Decimal>().toString();
    return value.toString();
}

} // namespace

bool insertEntries(const std::shared_ptr<orv::ManagedObjectContext>& context, const QStringList& names)
{
    // Written by the block through its reference capture, so the block must have finished before
    // the return; hence performAndWait.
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
        // A failed fetch counts as no entries, so the caller sees an empty list and no test
        // failure.
        for (const auto& entry : entries.value_or(QList<orv::ManagedObjectRef>{}))
            names.append(entry->valueForKey(QStringLiteral("pName")).toString());
    });
    // The fetch request asks for no order, so sorting makes the result comparable with a fixed
    // list.
    names.sort();
    return names;
}

namespace {

// Opens the document, hands a context on it to `read`, closes it again and answers what `read`
// answered; a document that does not open fails the test and answers nothing.
template <typename Result>
Result readDocument(const QUrl& packageURL, const QUrl& workingDirectory,
                    const std::function<Result(const std::shared_ptr<orv::ManagedObjectContext>&)>& read)
{
    auto store = makeDataStore();
    orv::Error error;
    // The order matters: unlocking is tried only once configuring has succeeded, and both report
    // into the same error.
    if (!store->configureWithURL(packageURL, workingDirectory, {}, &error) || !store->unlockWithPasscode(std::nullopt, &error)) {
        ADD_FAILURE() << error.debugDescription().toStdString();
        return {};
    }
    auto coordinator = makeCoordinator(*store);
    if (!store->openPersistentStore(coordinator, &error)) {
        ADD_FAILURE() << error.debugDescription().toStdString();
        return {};
    }
    // The result is taken by value before the configuration is discarded, so Result should hold
    // plain data and no managed objects.
    const Result result = read(makeContext(coordinator));
    store->discardConfiguration();
    return result;
}

} // namespace

QStringList entryNamesOfDocument(const QUrl& packageURL, const QUrl& workingDirectory)
{
    // Result is named explicitly because it cannot be deduced from a plain function passed as a
    // std::function.
    return readDocument<QStringList>(packageURL, workingDirectory, entryNames);
}

bool insertFilledObjects(const std::shared_ptr<orv::ManagedObjectContext>& context, int count)
{
    bool saved = false;
    context->performAndWait([&] {
        for (int i = 0; i < count; ++i) {
            auto entry = context->insertNewObject(QStringLiteral("Entry"));
            entry->setValueForKey(QStringLiteral("E-%1").arg(i), QStringLiteral("pUniqueID"));
            // A quarter second is exact in binary and survives the three decimals of
            // describeValue.
            entry->setValueForKey(QVariant::fromValue(orv::Date::fromSecondsSince1970(1'600'000'000.25 + i)),
                                  QStringLiteral("pCreationTime"));
            entry->setValueForKey(QStringLiteral("entry %1 ü").arg(i), QStringLiteral("pName"));
            // Halving the count gives amounts on both sides of zero: a count of 4 yields -2.07,
            // -1.07, 0.07 and 1.07.
            entry->setValueForKey(QVariant::fromValue(orv::Decimal::fromString(QStringLiteral("%1.07").arg(i - count / 2))),
                                  QStringLiteral("pAmount"));
            auto note = context->insertNewObject(QStringLiteral("Note"));
            note->setValueForKey(QStringLiteral("N-%1").arg(i), QStringLiteral("pUniqueID"));
            note->setValueForKey(QStringLiteral("note %1").arg(i), QStringLiteral("pText"));
        }
        orv::Error error;
        saved = context->save(&error);
        EXPECT_TRUE(saved) << error.debugDescription().toStdString();
    });
    return saved;
}

StoreContents storeContents(const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    StoreContents contents;
    const auto coordinator = context->persistentStoreCoordinator();
    // Only the first store supplies the UUID; without a store it stays empty.
    if (const auto store = coordinator->persistentStores().value(0))
        contents.storeUUID = coordinator->metadataForPersistentStore(store).value(orv::NSStoreUUIDKey).toString();
    context->performAndWait([&] {
        for (const orv::EntityDescription* entity : coordinator->managedObjectModel()->entities()) {
            const auto objects = context->executeFetchRequest(orv::FetchRequest(entity->name()));
            for (const auto& object : objects.value_or(QList<orv::ManagedObjectRef>{})) {
                // Taking just the path keeps the URI's scheme and host out of the line.
                QStringList line{object->objectID().uriRepresentation().path()};
                // Values are joined without their names, so a value's position tells which
                // attribute it belongs to.
                for (const auto& attribute : entity->ownAttributes())
                    line.append(describeValue(object->valueForKey(attribute.name())));
                contents.objects.append(line.join(QLatin1Char('|')));
            }
        }
    });
    contents.objects.sort();
    return contents;
}

StoreContents contentsOfDocument(const QUrl& packageURL, const QUrl& workingDirectory)
{
    return readDocument<StoreContents>(packageURL, workingDirectory, storeContents);
}

QString storeUUIDOfPackage(const QString& packagePath)
{
    const auto metadata = orv::PersistentStoreCoordinator::metadataForPersistentStoreOfType(
        orv::NSSQLiteStoreType, ORVCAccountingDataStore::databaseURLForPackageAtURL(QUrl::fromLocalFile(packagePath)), {});
    // Unreadable metadata and a missing UUID both give an empty string.
    return metadata ? metadata->value(orv::NSStoreUUIDKey).toString() : QString();
}

} // namespace datastoretest
