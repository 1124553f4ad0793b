/*
 * Builds models and SQLite stores for migration tests and turns a store back into text that can be
 * compared. Filling and dumping both open a store through the same helper, work inside the
 * context's queue block and then remove the store from its coordinator. Checks are non-fatal
 * EXPECT macros, so a failure is recorded and the code carries on, which is why some results are
 * still tested for null afterwards. The dump path formats values first, then attribute lines, then
 * whole objects with their relationships.
 */
#include "MigrationTestSupport.h"
#include "support/CallError.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/StoreConstants.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <bit>

namespace migrationtest {

// Bad JSON fails the running test but still returns, so the caller then holds a null model.
orv::ManagedObjectModelRef modelFromJson(const char* json)
{
    orv::Error error;
    auto model = orv::ManagedObjectModel::fromJson(QByteArray(json), &error);
    EXPECT_TRUE(model) << error.debugDescription().toStdString();
    return model;
}

OpenStore::OpenStore(const orv::ManagedObjectModelRef& model, const QUrl& url)
{
    coordinator = orv::PersistentStoreCoordinator::create(model);
    orv::Error error;
    store = coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, url, {}, &error);
    EXPECT_TRUE(store) << error.debugDescription().toStdString();
    context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
}

void createStore(const orv::ManagedObjectModelRef& model, const QUrl& url, const std::function<void(orv::ManagedObjectContext&)>& fill,
                 const QVariantMap& metadata)
{
    OpenStore open(model, url);
    if (!metadata.isEmpty()) {
        // The caller's entries are laid over the metadata the store already has, so setMetadata
        // receives both; on an equal key the caller's value wins.
        QVariantMap merged = open.coordinator->metadataForPersistentStore(open.store);
        merged.insert(metadata);
        open.coordinator->setMetadata(merged, open.store);
    }
    // The block captures locals by reference, which relies on performAndWait returning only after
    // the block has run.
    open.context->performAndWait([&] {
        fill(*open.context);
        orv::Error error;
        EXPECT_TRUE(open.context->save(&error)) << error.debugDescription().toStdString();
    });
    orv::Error error;
    EXPECT_TRUE(open.coordinator->saveMetadata(open.store, &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(open.coordinator->removePersistentStore(open.store, orvtest::callError())) << orvtest::callErrorText();
}

orv::ManagedObjectRef insertObject(orv::ManagedObjectContext& context, const QString& entity, const QVariantMap& values)
{
    orv::Error error;
    orv::ManagedObjectRef object = context.insertNewObject(entity, &error);
    EXPECT_TRUE(object) << error.debugDescription().toStdString();
    // EXPECT_TRUE does not leave the function, so this check keeps the loop below from
    // dereferencing null.
    if (!object)
        return object;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        EXPECT_TRUE(object->setValueForKey(it.value(), it.key(), &error))
            << it.key().toStdString() << " " << error.debugDescription().toStdString();
    return object;
}

namespace {

// The prefix keeps the type in the text, so the integer 3 (int:3) and the string 3 (QString:3)
// never compare equal.
QString exactText(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("nil");
    if (value.canConvert<orv::Decimal>() && value.typeId() == qMetaTypeId<orv::Decimal>())
        return QStringLiteral("D:") + value.value<orv::Decimal>().toString();
    if (value.typeId() == qMetaTypeId<orv::Date>())
        return QStringLiteral("T:%1").arg(std::bit_cast<quint64>(value.value<orv::Date>().timeIntervalSinceReferenceDate()), 16, 16,
                                          QLatin1Char('0'));
    // Printing the bits as 16 hex digits avoids rounding: 1.0 gives R:3ff0000000000000, and 0.0
    // and -0.0 differ.
    if (value.typeId() == QMetaType::Double)
        return QStringLiteral("R:%1").arg(std::bit_cast<quint64>(value.toDouble()), 16, 16, QLatin1Char('0'));
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("B:") + QString::fromLatin1(value.toByteArray().toHex());
    if (value.typeId() == QMetaType::QVariantMap)
        return QStringLiteral("M:") + QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(value.typeName()), value.toString());
}

// Relationships are left out on purpose: dumpStore uses this line for related objects too, and
// following inverse pairs such as payee and payments would never end.
QString attributeLine(const orv::ManagedObject& object)
{
    QStringList parts{object.entity()->name()};
    for (const orv::PropertySlot& slot : object.entity()->propertySlots())
        if (slot.attribute)
            parts.append(slot.name() + QLatin1Char('=') + exactText(object.valueForKey(slot.name())));
    return parts.join(QLatin1Char('|'));
}

} // namespace

QStringList dumpStore(const orv::ManagedObjectModelRef& model, const QUrl& url)
{
    OpenStore open(model, url);
    QStringList lines;
    open.context->performAndWait([&] {
        for (const orv::EntityDescription* entity : model->entities()) {
            orv::FetchRequest request(entity->name());
            // The outer loop visits every entity of the model, so including subentities would list
            // their objects again under the parent.
            request.setIncludesSubentities(false);
            const auto objects = open.context->executeFetchRequest(request);
            EXPECT_TRUE(objects);
            // A failed fetch counts as an empty list, so the remaining entities are still dumped.
            for (const orv::ManagedObjectRef& object : objects.value_or(QList<orv::ManagedObjectRef>())) {
                QStringList parts{attributeLine(*object)};
                for (const orv::PropertySlot& slot : entity->propertySlots()) {
                    if (slot.attribute)
                        continue;
                    QStringList related;
                    // A to-one target is wrapped in a one-element list to share the loop; a null
                    // target is skipped, so an unset payee prints as payee->[].
                    for (const orv::ManagedObjectRef& other : slot.kind == orv::PropertySlot::Kind::ToMany
                             ? object->objectsForKey(slot.name())
                             : QList<orv::ManagedObjectRef>{object->objectForKey(slot.name())})
                        if (other)
                            related.append(attributeLine(*other));
                    // Sorting removes any dependence on the order in which related objects are
                    // returned.
                    related.sort();
                    parts.append(slot.name() + QStringLiteral("->[") + related.join(QStringLiteral("; ")) + QLatin1Char(']'));
                }
                lines.append(parts.join(QStringLiteral(" ")));
            }
        }
    });
    EXPECT_TRUE(open.coordinator->removePersistentStore(open.store, orvtest::callError())) << orvtest::callErrorText();
    lines.sort();
    return lines;
}

// A file that cannot be opened gives an empty array, while an empty file still gives a 32-byte
// digest, so the two can be told apart.
QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A folder that does not exist gives an empty list, the same as an empty folder.
QStringList folderEntries(const QString& path)
{
    QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    entries.sort();
    return entries;
}

} // namespace migrationtest
