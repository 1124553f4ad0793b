// Indexes a model declares over several properties of an entity: part of the model (read, written
// and merged with it) but not of its version hash; a new store has each in place of the to-one
// index it begins with; a file made before the declaration gets it at its first write, not on an
// open that only reads, and answers the same reads with or without it.

#include "StoreTestSupport.h"

#include "platform/Date.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/StoredValueFetch.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orv;

namespace {

const QString kDeclaredIndexName = QStringLiteral("E_Line_pAccount_pTransaction_pOrder");

// The line entity's index declarations (and the account's) as JSON text following the properties.
QByteArray declaredIndexModel(const char* indexes, const char* accountIndexes = "")
{
    return QStringLiteral(R"({"versionIdentifiers": ["1"], "entities": [
        {"name": "Account", "attributes": [{"name": "pName", "type": "string"}],
         "relationships": [{"name": "pLines", "destination": "Line", "toMany": true, "inverse": "pAccount"}]%2},
        {"name": "Entry", "attributes": [{"name": "pDate", "type": "date"}],
         "relationships": [{"name": "pLines", "destination": "Line", "toMany": true, "inverse": "pTransaction"}]},
        {"name": "Line", "attributes": [{"name": "pOrder", "type": "integer64"}, {"name": "pBalance", "type": "decimal"}],
         "relationships": [{"name": "pAccount", "destination": "Account", "inverse": "pLines"},
                           {"name": "pTransaction", "destination": "Entry", "inverse": "pLines"}]%1}]})")
        .arg(QString::fromUtf8(indexes), QString::fromUtf8(accountIndexes))
        .toUtf8();
}

const char* const kLineIndex = R"(, "indexes": [["pAccount", "pTransaction", "pOrder"]])";

ManagedObjectModelRef declaredIndexModelOf(const char* indexes)
{
    Error error;
    auto model = ManagedObjectModel::fromJson(declaredIndexModel(indexes), &error);
    EXPECT_TRUE(model) << qPrintable(error.debugDescription());
    return model;
}

// The names of the file's indexes on the line table, read through a connection of their own.
QStringList declaredIndexNamesOf(const QString& path)
{
    QStringList names;
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(database, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'E_Line' ORDER BY name", -1,
                           &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            names.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
    return names;
}

struct DeclaredIndexStore {
    std::shared_ptr<PersistentStoreCoordinator> coordinator;
    std::shared_ptr<ManagedObjectContext> context;
};

DeclaredIndexStore declaredIndexOpen(const ManagedObjectModelRef& model, const QString& path, bool readOnly = false)
{
    DeclaredIndexStore store;
    store.coordinator = PersistentStoreCoordinator::create(model);
    Error error;
    const QVariantMap options = readOnly ? QVariantMap{{NSReadOnlyPersistentStoreOption, true}} : QVariantMap{};
    EXPECT_TRUE(store.coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), options, &error))
        << qPrintable(error.debugDescription());
    store.context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    store.context->setPersistentStoreCoordinator(store.coordinator);
    return store;
}

// Two accounts with lines on entries of three dates (two lines on one date told apart by their
// order), and an account without lines.
void declaredIndexFill(const std::shared_ptr<ManagedObjectContext>& context)
{
    context->performAndWait([&] {
        const auto account = [&](const char* name) {
            return storetest::insert(context, QStringLiteral("Account"), {{"pName", QString::fromLatin1(name)}});
        };
        const auto entry = [&](double seconds) {
            return storetest::insert(context, QStringLiteral("Entry"), {{"pDate", QVariant::fromValue(Date(seconds))}});
        };
        const auto cash = account("Cash");
        const auto bank = account("Bank");
        account("Empty");
        const auto first = entry(1000);
        const auto second = entry(2000);
        const auto third = entry(3000);
        const auto line = [&](const ManagedObjectRef& owner, const ManagedObjectRef& transaction, qint64 order, const char* balance) {
            const auto made = context->insertNewObject(QStringLiteral("Line"));
            made->setValueForKey(order, QStringLiteral("pOrder"));
            made->setValueForKey(QVariant::fromValue(Decimal::fromString(QString::fromLatin1(balance))), QStringLiteral("pBalance"));
            EXPECT_TRUE(made->setObjectForKey(owner, QStringLiteral("pAccount")));
            EXPECT_TRUE(made->setObjectForKey(transaction, QStringLiteral("pTransaction")));
        };
        line(cash, third, 0, "30"); // made first, dated last
        line(cash, first, 0, "10");
        line(cash, second, 2, "22");
        line(cash, second, 1, "21");
        line(bank, first, 5, "5");
        line(bank, second, 0, "7");
    });
    Error error;
    EXPECT_TRUE(context->save(&error)) << qPrintable(error.debugDescription());
}

// Each account's last line by date and order, by name: its balance ("-" without lines); null
// when the store did not answer.
std::optional<QMap<QString, QString>> declaredIndexLastBalances(const std::shared_ptr<ManagedObjectContext>& context)
{
    std::optional<QMap<QString, QString>> balances;
    context->performAndWait([&] {
        const auto accounts = storetest::fetchAll(context, QStringLiteral("Account"));
        QList<ManagedObjectID> owners;
        for (const ManagedObjectRef& account : accounts)
            owners.append(account->objectID());
        FetchRequest request(QStringLiteral("Line"));
        request.setSortDescriptors(
            {SortDescriptor(QStringLiteral("pTransaction.pDate"), true), SortDescriptor(QStringLiteral("pOrder"), true)});
        const StoredValueFetch fetched =
            fetchLastStoredValuesOfOwners(*context, request, QStringLiteral("pAccount"), owners, {QStringLiteral("pBalance")});
        if (fetched.status != StoredValueFetch::Status::Answered)
            return;
        balances.emplace();
        for (qsizetype row = 0; row < accounts.size(); ++row) {
            const QVariant balance = fetched.rows.value(row, 1);
            balances->insert(accounts[row]->valueForKey(QStringLiteral("pName")).toString(),
                             balance.isValid() ? balance.value<Decimal>().toString() : QStringLiteral("-"));
        }
    });
    return balances;
}

const QMap<QString, QString> kDeclaredIndexExpected{{"Cash", "30"}, {"Bank", "7"}, {"Empty", "-"}};

TEST(DeclaredIndex, IsPartOfTheModelButNotOfTheVersionHash)
{
    const auto plain = declaredIndexModelOf("");
    const auto indexed = declaredIndexModelOf(kLineIndex);
    ASSERT_TRUE(plain && indexed);
    const QList<QStringList> expected{{"pAccount", "pTransaction", "pOrder"}};
    EXPECT_EQ(indexed->entityNamed(QStringLiteral("Line"))->compoundIndexes(), expected);
    EXPECT_TRUE(plain->entityNamed(QStringLiteral("Line"))->compoundIndexes().isEmpty());
    // Written and read back with the model, kept by a merge.
    const auto reread = ManagedObjectModel::fromJson(indexed->toJson());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->entityNamed(QStringLiteral("Line"))->compoundIndexes(), expected);
    const auto merged = ManagedObjectModel::merged({indexed});
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->entityNamed(QStringLiteral("Line"))->compoundIndexes(), expected);
    // A store made with or without the index opens with the other model.
    EXPECT_EQ(plain->entityVersionHashes(), indexed->entityVersionHashes());

    const struct {
        const char* name;
        const char* lineIndexes;
        const char* accountIndexes;
    } invalid[] = {
        {"an unknown property", R"(, "indexes": [["pAccount", "pNothing"]])", ""},
        {"a to-many relationship", "", R"(, "indexes": [["pName", "pLines"]])"},
        {"one property", R"(, "indexes": [["pAccount"]])", ""},
        {"a property twice", R"(, "indexes": [["pAccount", "pAccount"]])", ""},
    };
    for (const auto& declaration : invalid) {
        Error error;
        EXPECT_FALSE(ManagedObjectModel::fromJson(declaredIndexModel(declaration.lineIndexes, declaration.accountIndexes), &error))
            << declaration.name;
        EXPECT_TRUE(error.is(ORVObjectStoreErrorDomain, ORVInvalidModelError)) << declaration.name << qPrintable(error.debugDescription());
    }
}

TEST(DeclaredIndex, ANewStoreHasItInPlaceOfTheToOneIndexItBeginsWith)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("new.sql"));
    {
        const auto store = declaredIndexOpen(declaredIndexModelOf(kLineIndex), path);
        declaredIndexFill(store.context);
        EXPECT_EQ(declaredIndexLastBalances(store.context), kDeclaredIndexExpected);
    }
    EXPECT_EQ(declaredIndexNamesOf(path), (QStringList{kDeclaredIndexName, QStringLiteral("E_Line_pTransaction")}));
}

TEST(DeclaredIndex, AFileMadeWithoutItGetsItAtItsFirstWriteAndAnswersTheSameMeanwhile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("old.sql"));
    {
        const auto old = declaredIndexOpen(declaredIndexModelOf(""), path);
        declaredIndexFill(old.context);
        EXPECT_EQ(declaredIndexLastBalances(old.context), kDeclaredIndexExpected);
    }
    const QStringList before{QStringLiteral("E_Line_pAccount"), QStringLiteral("E_Line_pTransaction")};
    ASSERT_EQ(declaredIndexNamesOf(path), before);

    // Read-only: nothing is added, and the reads answer as before.
    {
        const auto reader = declaredIndexOpen(declaredIndexModelOf(kLineIndex), path, true);
        EXPECT_EQ(declaredIndexLastBalances(reader.context), kDeclaredIndexExpected);
    }
    EXPECT_EQ(declaredIndexNamesOf(path), before);

    const auto store = declaredIndexOpen(declaredIndexModelOf(kLineIndex), path);
    // Opened for writing but only read: the file is left as it was.
    EXPECT_EQ(declaredIndexLastBalances(store.context), kDeclaredIndexExpected);
    EXPECT_EQ(declaredIndexNamesOf(path), before);
    // The first write adds it (the to-one's own index stays: the file's rows are not rewritten).
    Error error;
    store.context->performAndWait([&] {
        storetest::insert(store.context, QStringLiteral("Account"), {{"pName", QStringLiteral("Later")}});
    });
    ASSERT_TRUE(store.context->save(&error)) << qPrintable(error.debugDescription());
    EXPECT_EQ(declaredIndexNamesOf(path),
              (QStringList{QStringLiteral("E_Line_pAccount"), kDeclaredIndexName, QStringLiteral("E_Line_pTransaction")}));
    QMap<QString, QString> expected = kDeclaredIndexExpected;
    expected.insert(QStringLiteral("Later"), QStringLiteral("-"));
    EXPECT_EQ(declaredIndexLastBalances(store.context), expected);
}

} // namespace
