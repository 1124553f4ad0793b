/*
 * Makes a document's saves fail on purpose for as long as a guard object lives, and undoes that in
 * the destructor. StoreRefusal works through SQL: over its own connection to the first store's
 * database file it adds aborting triggers, and keeps just the path and trigger names needed to
 * drop them later. AttributesRefusal works through the file system, holding the attributes file's
 * bytes in memory while a folder occupies its path. Both constructors return early when something
 * they need is missing, so a test should check planted() before relying on the refusal.
 */
#include "app/Support/AppTestStoreRefusal.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/sqlite/SQLiteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace apptest {

namespace {

QStringList storeRefusalTables(orv::sqlite::Connection& connection)
{
    orv::Error error;
    // The names come back as one space-joined value, which relies on table names without spaces.
    // The escape makes the underscore literal; unescaped it matches any character, and the second
    // pattern would exclude every table.
    const QVariant names = connection.queryValue(
        QStringLiteral("SELECT group_concat(name, ' ') FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                       "AND name NOT LIKE '\\_%' ESCAPE '\\'"),
        &error);
    return names.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

StoreRefusal::StoreRefusal(ORVDocument& document, const QString& message)
{
    const auto engine = document.accountingEngine();
    const auto coordinator = engine ? engine->coordinator() : nullptr;
    const auto stores = coordinator ? coordinator->persistentStores() : QList<std::shared_ptr<orv::PersistentStore>>{};
    if (stores.isEmpty())
        return;
    m_path = stores.first()->url().toLocalFile();
    orv::sqlite::Connection connection;
    orv::Error error;
    if (!connection.open(m_path, false, false, &error))
        return;
    QString quoted = message;
    // Doubling keeps an apostrophe from ending the SQL literal: "can't" is sent as 'can''t'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QStringList tables = storeRefusalTables(connection);
    // One transaction for every trigger: one write of the schema, not one per trigger.
    if (!connection.begin(&error))
        return;
    for (const QString& table : tables) {
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            const QString name = QStringLiteral("test_refuse_%1_%2").arg(table, QLatin1String(event));
            // The four-argument arg() substitutes in one pass, so a "%1" inside the message stays
            // as it is. A table Item gets test_refuse_Item_INSERT, then _UPDATE and _DELETE.
            const QString sql = QStringLiteral("CREATE TRIGGER \"%1\" BEFORE %2 ON \"%3\" BEGIN SELECT RAISE(ABORT, '%4'); END")
                                    .arg(name, QLatin1String(event), table, quoted);
            if (connection.execute(sql, &error))
                m_triggers << name;
        }
    }
    // Without the commit no trigger lasts, so the names are forgotten: planted() turns false and
    // the destructor has nothing to drop.
    if (!connection.commit(&error))
        m_triggers.clear();
}

StoreRefusal::~StoreRefusal()
{
    if (m_triggers.isEmpty())
        return;
    orv::sqlite::Connection connection;
    orv::Error error;
    if (!connection.open(m_path, false, false, &error))
        return;
    // Best effort at the end of a test: a trigger left behind only fails that test's later writes.
    if (!connection.begin(&error))
        return;
    for (const QString& name : std::as_const(m_triggers))
        (void)connection.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(name), &error);
    (void)connection.commit(&error);
}

AttributesRefusal::AttributesRefusal(ORVDocument& document)
{
    const auto engine = document.accountingEngine();
    const auto store = engine ? engine->dataStore() : nullptr;
    if (!store)
        return;
    // The working copy once it is on disk (where the store writes), else the document.
    const QUrl working = store->workingDocumentURL();
    const QUrl package = !working.isEmpty() && QFileInfo::exists(working.toLocalFile()) ? working : store->documentURL();
    m_path = ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(package).toLocalFile();
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    m_hadFile = file.exists();
    if (m_hadFile) {
        if (!file.open(QIODevice::ReadOnly))
            return;
        m_contents = file.readAll();
        file.close();
        if (!file.remove())
            return;
    }
    // A folder that is not empty: no rename or removal replaces it.
    m_planted = QDir().mkpath(m_path) && QFile(QDir(m_path).filePath(QStringLiteral("held"))).open(QIODevice::WriteOnly);
}

AttributesRefusal::~AttributesRefusal()
{
    if (m_path.isEmpty())
        return;
    // The folder has to go first, since a file cannot be opened for writing where a directory
    // stands.
    if (QFileInfo(m_path).isDir())
        QDir(m_path).removeRecursively();
    if (!m_hadFile)
        return;
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly))
        file.write(m_contents);
}

QString AttributesRefusal::fileName() const
{
    return QFileInfo(m_path).fileName();
}

} // namespace apptest
