#pragma once
// Small extensions with their own tiny models, and helpers that open, fill and read documents.

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreExtension.h"
#include "platform/PropertyList.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace datastoretest {

inline const QString kVersions = ORVCAccountingDataStoreAttributeExtensionVersionsKey;

// Writes the bytes to the path, making its folders.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the map as an XML property list to the path, making its folders.
inline void writePlist(const QString& path, const QVariantMap& map)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(orv::PropertyList::writeToFile(map, path, orv::PropertyListFormat::Xml));
}

class TestExtension : public ORVCAccountingDataStoreExtension {
public:
    TestExtension(const QString& identifier, const QString& modelFileName, const QString& storeFileName, std::optional<qint64> version)
        : ORVCAccountingDataStoreExtension(identifier), m_modelFileName(modelFileName), m_storeFileName(storeFileName), m_version(version),
          m_bundlePath(orvtest::fixturePath(QStringLiteral("datastore/bundle")))
    {
    }

    std::optional<qint64> extensionVersion() const override { return m_version; }
    QString modelFileName() const override { return m_modelFileName; }
    QString storeFileName() const override { return m_storeFileName; }
    QString storeType() const override { return QStringLiteral("SQLite"); }
    QString configurationName() const override { return {}; }
    QString bundlePath() const override { return m_bundlePath; }
    void setBundlePath(const QString& path) { m_bundlePath = path; }

private:
    QString m_modelFileName;
    QString m_storeFileName;
    std::optional<qint64> m_version;
    QString m_bundlePath;
};

// The ledger extension stands where the core extension stands in a document; the notes
// extension is a further one.
inline std::shared_ptr<TestExtension> makeLedgerExtension(std::optional<qint64> version = 3)
{
    return std::make_shared<TestExtension>(QStringLiteral("LedgerExtensionId"), QStringLiteral("Ledger"), QStringLiteral("core.sql"),
                                           version);
}

inline std::shared_ptr<TestExtension> makeNotesExtension(std::optional<qint64> version = 1)
{
    return std::make_shared<TestExtension>(QStringLiteral("NotesExtensionId"), QStringLiteral("Notes"), QStringLiteral("notes.sql"),
                                           version);
}

inline std::shared_ptr<ORVCAccountingDataStore> makeDataStore()
{
    auto store = ORVCAccountingDataStore::create(makeLedgerExtension());
    store->addDataStoreExtension(makeNotesExtension());
    return store;
}

inline QUrl urlOf(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

inline QString pathOf(const QUrl& url)
{
    return url.toLocalFile();
}

// Every file and folder below a folder, relative to it, sorted.
inline QStringList treeOf(const QString& folder)
{
    QStringList items;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        items.append(QDir(folder).relativeFilePath(it.next()));
    items.sort();
    return items;
}

// A coordinator over the data store's merged model.
inline std::shared_ptr<orv::PersistentStoreCoordinator> makeCoordinator(const ORVCAccountingDataStore& store)
{
    return orv::PersistentStoreCoordinator::create(store.managedObjectModel());
}

inline std::shared_ptr<orv::ManagedObjectContext> makeContext(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator)
{
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    return context;
}

// Inserts entries with the given names and saves.
bool insertEntries(const std::shared_ptr<orv::ManagedObjectContext>& context, const QStringList& names);
// The names of every entry in the store, sorted.
QStringList entryNames(const std::shared_ptr<orv::ManagedObjectContext>& context);

// Opens a document package on a fresh coordinator, unlocks it and answers the entry names.
QStringList entryNamesOfDocument(const QUrl& packageURL, const QUrl& workingDirectory);

// Inserts `count` entries and notes with every attribute set (text, date, decimal) and saves.
bool insertFilledObjects(const std::shared_ptr<orv::ManagedObjectContext>& context, int count);

// What a store holds: its UUID, and one line per object (entity and key from its URI, then
// every attribute value), sorted.
struct StoreContents {
    QString storeUUID;
    QStringList objects;
};
StoreContents storeContents(const std::shared_ptr<orv::ManagedObjectContext>& context);
// Opens a document package (into a working copy, as a document is opened) and reads it.
StoreContents contentsOfDocument(const QUrl& packageURL, const QUrl& workingDirectory);
// The store UUID written in the package's database file.
QString storeUUIDOfPackage(const QString& packagePath);

} // namespace datastoretest
