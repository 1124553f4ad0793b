/*
 * Sets up and reads object stores for the tests. One model, loaded once per process, underlies
 * each coordinator opened here, and a StoreStack puts a coordinator and a private-queue root
 * context over a single database file in its temporary folder. The helpers insert, fetch and read
 * through such contexts. Most report trouble as a non-fatal gtest failure and still return, so
 * callers may get a null object or an empty list.
 */
#include "StoreTestSupport.h"

#include "platform/store/ManagedObjectClassRegistry.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/StoreValueTransformer.h"
#include "platform/store/sqlite/FetchShapeCache.h"
#include "support/SqlStatementTrace.h"
#include "support/TestPaths.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace storetest {

namespace {
// Every fetch answered from the cache of fetch shapes is checked against compiling it.
[[maybe_unused]] const bool kStoreTestsCheckFetchShapes = [] {
    // Runs during static initialization, so no test has to switch checking on; the returned true
    // merely gives the constant a value.
    orv::sqlite::FetchShapeCache::setChecking(true);
    return true;
}();
} // namespace

void traceNewConnections()
{
    // A fatal assertion returns only from this function; the calling test goes on unless it checks
    // for fatal failures itself.
    ASSERT_TRUE(orvtest::traceNewSqlConnections());
}

QStringList statementsRun(const QString& fragment, const std::function<void()>& work)
{
    return orvtest::sqlStatementsRun(work).filter(fragment);
}

// Null, empty and all-blank names are refused. Any other name is trimmed in place through the
// reference, so " Cash " becomes "Cash"; other keys pass unchanged.
bool TestPrimaryAccount::validateValueForKey(QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("pName") && value.toString().trimmed().isEmpty())
        return orv::setError(
            error,
            orv::Error::make(orv::NSCocoaErrorDomain, orv::NSManagedObjectValidationError, QStringLiteral("An account needs a name.")));
    if (key == QLatin1String("pName"))
        value = value.toString().trimmed();
    return true;
}

orv::ManagedObjectModelRef ledgerModel()
{
    // The static runs this set-up on the first call only. A failed load is kept too: the first
    // caller records the failure, and later ones get the same null model.
    static const orv::ManagedObjectModelRef model = [] {
        orv::ManagedObjectClassRegistry::registerClass<TestPrimaryAccount>(QStringLiteral("TestPrimaryAccount"));
        orv::StoreValueTransformer::registerTransformer(
            QStringLiteral("TestJSONTransformer"),
            [](const QVariant& value) -> std::optional<QByteArray> {
                // Only maps are encoded; any other type yields no data rather than JSON of another
                // shape.
                if (value.typeId() != QMetaType::QVariantMap)
                    return std::nullopt;
                return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
            },
            [](const QByteArray& data) { return QJsonDocument::fromJson(data).toVariant(); });
        orv::Error error;
        auto loaded = orv::ManagedObjectModel::fromFile(orvtest::fixturePath(QStringLiteral("store/ledger.model.json")), &error);
        EXPECT_TRUE(loaded) << error.debugDescription().toStdString();
        return loaded;
    }();
    return model;
}

StoreStack::StoreStack()
{
    // The folder is declared before the coordinator and context, so it exists before the store
    // opens and is removed after both members are gone.
    coordinator = openCoordinator();
    context = makeRootContext(coordinator);
}

QUrl StoreStack::storeUrl() const
{
    return QUrl::fromLocalFile(folder.filePath(QStringLiteral("core.sql")));
}

std::shared_ptr<orv::PersistentStoreCoordinator> StoreStack::openCoordinator(const QVariantMap& options) const
{
    auto result = orv::PersistentStoreCoordinator::create(ledgerModel());
    orv::Error error;
    const bool added = result->addPersistentStore(orv::NSSQLiteStoreType, {}, storeUrl(), options, &error) != nullptr;
    // The coordinator is returned even when no store could be added to it.
    EXPECT_TRUE(added) << error.debugDescription().toStdString();
    return result;
}

std::shared_ptr<orv::ManagedObjectContext> StoreStack::makeRootContext(const std::shared_ptr<orv::PersistentStoreCoordinator>& on) const
{
    auto result = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    // An empty argument means the stack's own coordinator.
    result->setPersistentStoreCoordinator(on ? on : coordinator);
    return result;
}

orv::ManagedObjectRef insert(const std::shared_ptr<orv::ManagedObjectContext>& context, const QString& entity, const QVariantMap& values)
{
    orv::ManagedObjectRef object;
    context->performAndWait([&] {
        orv::Error error;
        object = context->insertNewObject(entity, &error);
        EXPECT_TRUE(object) << error.debugDescription().toStdString();
        // A QVariantMap iterates in key order, so values are set by sorted key, not in the order
        // the test wrote them. Nothing is saved here.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            EXPECT_TRUE(object->setValueForKey(it.value(), it.key(), &error))
                << it.key().toStdString() << error.debugDescription().toStdString();
    });
    return object;
}

QList<orv::ManagedObjectRef> fetchAll(const std::shared_ptr<orv::ManagedObjectContext>& context, const QString& entity,
                                      const QList<orv::SortDescriptor>& sort)
{
    orv::FetchRequest request(entity);
    request.setSortDescriptors(sort);
    orv::Error error;
    const auto objects = context->executeFetchRequest(request, &error);
    EXPECT_TRUE(objects) << error.debugDescription().toStdString();
    // A failed fetch also gives an empty list, told apart only by the failure recorded above.
    return objects.value_or(QList<orv::ManagedObjectRef>());
}

QStringList valuesOf(const QList<orv::ManagedObjectRef>& objects, const QString& key)
{
    QStringList values;
    for (const orv::ManagedObjectRef& object : objects) {
        // Objects are read on their context's queue.
        const auto read = [&] { values.append(object->valueForKeyPath(key).toString()); };
        // An object without a context has no queue to wait on and is read directly.
        if (const auto context = object->managedObjectContext())
            context->performAndWait(read);
        else
            read();
    }
    return values;
}

std::shared_ptr<orv::ManagedObjectContext> childOf(const std::shared_ptr<orv::ManagedObjectContext>& parent)
{
    auto child = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    child->setParentContext(parent);
    return child;
}

QString journalModeOf(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
    QString mode;
    // If opening or preparing fails, the statement stays null and stepping it gives no row, so the
    // mode is empty. The text is copied before finalizing, which invalidates SQLite's buffer.
    if (sqlite3_step(statement) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return mode;
}

} // namespace storetest
