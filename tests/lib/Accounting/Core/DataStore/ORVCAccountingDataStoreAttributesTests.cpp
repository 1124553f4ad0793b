/*
 * Checks how a data store reads, caches, commits and migrates the attributes property list of a
 * package. Most tests run through a fixture that puts the file in place first and then configures
 * and unlocks a store. They then compare two views: what the store answers and what the file on
 * disk holds. Until a persistent store is opened, commits go to the document's own file;
 * afterwards they go to the file of the working copy. The last two tests call static helpers and
 * need no configured store.
 */
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "lib/Accounting/Core/DataStoreTestSupport.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPointF>

#include <gtest/gtest.h>

using namespace datastoretest;

namespace {

using datastoretest::kVersions;

using datastoretest::writePlist;

// A package on disk with the given attributes, configured and unlocked without a working copy
// on disk yet.
class AttributesTest : public ::testing::Test {
protected:
    // The file is written before configureWithURL because configuring looks at the package's
    // attributes to choose its starting state. Passing nullopt leaves the package folder without
    // the file. The helper returns void because gtest's ASSERT macros only compile in functions
    // that do.
    void configure(const std::optional<QVariantMap>& fileAttributes)
    {
        package = folder.filePath(QStringLiteral("Doc.tallora"));
        QDir().mkpath(package);
        if (fileAttributes)
            writePlist(attributesPath(), *fileAttributes);
        store = makeDataStore();
        ASSERT_TRUE(store->configureWithURL(urlOf(package), urlOf(folder.filePath(QStringLiteral("w"))), {}));
        ASSERT_TRUE(store->unlockWithPasscode(std::nullopt));
    }
    QString attributesPath() const { return QDir(package).filePath(QStringLiteral("StoreAttributes.plist")); }

    // Declared first so that it is destroyed last: the store is released, and tears its files
    // down, before the directory under it is removed.
    QTemporaryDir folder;
    QString package;
    std::shared_ptr<ORVCAccountingDataStore> store;
};

} // namespace

TEST_F(AttributesTest, FileEntriesReplaceDefaultsWhole)
{
    // The defaults list LedgerExtensionId and NotesExtensionId. The file names only the first, so
    // a key-by-key merge of the inner maps would bring NotesExtensionId back; replacing the entry
    // whole leaves just {LedgerExtensionId: 1}.
    configure(QVariantMap{{kVersions, QVariantMap{{QStringLiteral("LedgerExtensionId"), 1}}},
                          {QStringLiteral("WindowFrame"), QStringLiteral("0 0 800 600")}});
    const QVariantMap attributes = store->dataStoreAttributes();
    EXPECT_EQ(attributes.value(kVersions).toMap(), (QVariantMap{{QStringLiteral("LedgerExtensionId"), 1}}))
        << "the file's versions replace the current ones until the database is migrated";
    EXPECT_EQ(attributes.value(QStringLiteral("WindowFrame")), QStringLiteral("0 0 800 600"));
    EXPECT_EQ(store->storedAttributes(), attributes);
}

TEST_F(AttributesTest, CommitsIntoTheDocumentWhileNoWorkingCopyExists)
{
    // No persistent store is opened in this test, so there is no working copy and the commit has
    // to land in the document's package.
    configure(QVariantMap{{QStringLiteral("a"), 1}});
    orv::Error error;
    const QVariantMap changed{{QStringLiteral("a"), 2}, {QStringLiteral("list"), QVariantList{1, QStringLiteral("x")}}};
    ASSERT_TRUE(store->commitDataStoreAttributes(changed, &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(orv::PropertyList::fromFile(attributesPath()).toMap(), changed);
    // The committed map has no versions entry. Comparing the whole map shows that the store
    // answers with exactly what was committed and adds no defaults to it.
    EXPECT_EQ(store->dataStoreAttributes(), changed);
}

TEST_F(AttributesTest, CommittingWhatTheFileHoldsWritesNothing)
{
    configure(QVariantMap{{QStringLiteral("count"), 3}, {QStringLiteral("names"), QStringList{QStringLiteral("a")}}});
    const QDateTime before = QFileInfo(attributesPath()).lastModified();
    // An atomic rewrite would change the file's status time even within one second.
    const auto inodeOf = [&] { return QFileInfo(attributesPath()).fileTime(QFileDevice::FileMetadataChangeTime); };
    // Each call builds a new QFileInfo, because one that is kept may answer from its cached file
    // data.
    const QDateTime changeTime = inodeOf();
    // The same content with other container and number types, as callers build it.
    const QVariantMap same{{QStringLiteral("count"), qint64(3)}, {QStringLiteral("names"), QVariantList{QStringLiteral("a")}}};
    // True means that the file holds this content, not that a write took place. The int 3 and the
    // qint64 3, like the string list and the variant list, count as equal once both sides are
    // normalized.
    EXPECT_TRUE(store->commitDataStoreAttributes(same));
    EXPECT_EQ(QFileInfo(attributesPath()).lastModified(), before);
    EXPECT_EQ(inodeOf(), changeTime);
}

TEST_F(AttributesTest, CommittingNilDeletesTheFile)
{
    configure(QVariantMap{{QStringLiteral("a"), 1}});
    // Nullopt asks for no attributes at all, which differs from an empty map: the file itself
    // goes.
    ASSERT_TRUE(store->commitDataStoreAttributes(std::nullopt));
    EXPECT_FALSE(QFileInfo::exists(attributesPath()));
    // With neither a file nor a cached map left, the answer falls back to the defaults. A stale
    // cache would still give {a: 1}.
    EXPECT_EQ(store->dataStoreAttributes(), store->dataStoreAttributeDefaults()) << "the cache was dropped";
    EXPECT_TRUE(store->commitDataStoreAttributes(std::nullopt)) << "nothing to delete is fine";
    EXPECT_FALSE(QFileInfo::exists(attributesPath()));
}

TEST_F(AttributesTest, AFailedCommitKeepsTheCache)
{
    configure(QVariantMap{{QStringLiteral("a"), 1}});
    // Reading here fills the cache before the commit fails, so the later comparison can show that
    // the failure did not replace it.
    const QVariantMap before = store->dataStoreAttributes();
    orv::Error error;
    // A QPointF has no property list type, so the map cannot be serialized and the commit must
    // fail before it touches the file.
    EXPECT_FALSE(store->commitDataStoreAttributes(QVariantMap{{QStringLiteral("bad"), QVariant::fromValue(QPointF(1, 2))}}, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(store->dataStoreAttributes(), before);
    EXPECT_EQ(orv::PropertyList::fromFile(attributesPath()).toMap(), (QVariantMap{{QStringLiteral("a"), 1}}));
}

// A value the attributes file cannot hold (a vertical tab) is refused at commit; the document keeps
// its file as it was and still opens.
TEST_F(AttributesTest, AValueTheFileCannotHoldIsRefusedAndTheDocumentStillOpens)
{
    configure(QVariantMap{{QStringLiteral("a"), 1}});
    orv::Error error;
    // XML 1.0 does not allow the character U+000B, so a file written with it could not be parsed
    // again. Refusing the value at commit keeps the document readable.
    EXPECT_FALSE(store->commitDataStoreAttributes(QVariantMap{{QStringLiteral("note"), QStringLiteral("line1\u000Bline2")}}, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(orv::PropertyList::fromFile(attributesPath()).toMap(), (QVariantMap{{QStringLiteral("a"), 1}}));

    // A second store with its own working folder has to read the file from disk, so the first
    // store's cache cannot hide a damaged file.
    const auto reopened = makeDataStore();
    ASSERT_TRUE(reopened->configureWithURL(urlOf(package), urlOf(folder.filePath(QStringLiteral("w2"))), {}));
    ASSERT_TRUE(reopened->unlockWithPasscode(std::nullopt));
    EXPECT_EQ(reopened->dataStoreAttributes().value(QStringLiteral("a")), 1);
}

TEST_F(AttributesTest, WorkingCopyAttributesWinOnceTheCopyExists)
{
    configure(QVariantMap{{QStringLiteral("where"), QStringLiteral("document")}});
    auto coordinator = makeCoordinator(*store);
    // Opening creates the working copy, and from here on commits go there. The document's file
    // therefore still says "document" after the next commit.
    ASSERT_TRUE(store->openPersistentStore(coordinator));
    ASSERT_TRUE(store->commitDataStoreAttributes(QVariantMap{{QStringLiteral("where"), QStringLiteral("working")}}));
    EXPECT_EQ(orv::PropertyList::fromFile(attributesPath()).toMap().value(QStringLiteral("where")), QStringLiteral("document"));
    const QString working = pathOf(ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(store->workingDocumentURL()));
    EXPECT_EQ(orv::PropertyList::fromFile(working).toMap().value(QStringLiteral("where")), QStringLiteral("working"));
    // Clears the cached map so that the next read comes from disk. The answer "working" then
    // proves which of the two files is read.
    store->setDataStoreAttributes(std::nullopt);
    EXPECT_EQ(store->dataStoreAttributes().value(QStringLiteral("where")), QStringLiteral("working"));
    store->discardConfiguration();
}

TEST_F(AttributesTest, MigrationMovesTheOlderIdKeyAndWritesCurrentVersions)
{
    // No file is needed: the source map is handed to migrateAttributes directly, and the store
    // only supplies the current versions.
    configure(std::nullopt);
    const QString target = folder.filePath(QStringLiteral("migrated.plist"));
    const QVariantMap source{{ORVCAccountingDeprecatedDataStoreUniqueIdKey, QStringLiteral("OLD-ID")},
                             {kVersions, QVariantMap{{QStringLiteral("LedgerExtensionId"), 1}}},
                             {QStringLiteral("Kept"), true}};
    ASSERT_TRUE(store->migrateAttributes(source, urlOf(target)));
    const QVariantMap migrated = orv::PropertyList::fromFile(target).toMap();
    EXPECT_FALSE(migrated.contains(ORVCAccountingDeprecatedDataStoreUniqueIdKey));
    EXPECT_EQ(migrated.value(ORVCAccountingDataStoreAttributeUniqueIdKey), QStringLiteral("OLD-ID"));
    // The source's versions are replaced, not merged: LedgerExtensionId goes from 1 to the current
    // number and NotesExtensionId, which the source lacks, appears.
    EXPECT_EQ(migrated.value(kVersions), store->dataStoreAttributeDefaults().value(kVersions));
    EXPECT_EQ(migrated.value(QStringLiteral("Kept")), true);
}

TEST(ORVCAccountingDataStoreAttributes, NormalizesBeforeComparing)
{
    // The candidate is what a caller wants to store, and stored is what a file already holds. The
    // order matters, since the two nil cases test each side separately.
    struct Case {
        const char* label;
        QVariant candidate;
        QVariant stored;
        bool equal;
    };
    // Uses the types a read gives back, qint64 and QVariantList, while the candidates below use
    // int and QStringList. Only normalizing makes the matching case equal.
    const QVariantMap stored{{QStringLiteral("n"), qint64(1)}, {QStringLiteral("l"), QVariantList{QStringLiteral("x")}}};
    const QList<Case> cases{
        {"both nil", QVariant(), QVariant(), true},
        {"candidate nil", QVariant(), stored, false},
        {"stored nil", stored, QVariant(), false},
        {"same after a round trip", QVariantMap{{QStringLiteral("n"), 1}, {QStringLiteral("l"), QStringList{QStringLiteral("x")}}}, stored,
         true},
        {"different value", QVariantMap{{QStringLiteral("n"), 2}, {QStringLiteral("l"), QStringList{QStringLiteral("x")}}}, stored, false},
        {"not a property list", QVariantMap{{QStringLiteral("p"), QVariant::fromValue(QPointF())}}, stored, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ORVCAccountingDataStore::normalizePropertyList(c.candidate, c.stored), c.equal) << c.label;
}

TEST(ORVCAccountingDataStoreAttributes, PropertyListFilesReadAndWriteWhole)
{
    QTemporaryDir folder;
    const QUrl url = urlOf(folder.filePath(QStringLiteral("a.plist")));
    // An empty URL is refused by both calls: the read gives an invalid variant and the write gives
    // false.
    EXPECT_FALSE(ORVCAccountingDataStore::readPropertyListAtURL({}).isValid());
    EXPECT_FALSE(ORVCAccountingDataStore::writePropertyList(QVariantMap{}, {}));

    orv::Error error;
    // Nothing has been written at the URL yet, so the read fails and fills in the error.
    EXPECT_FALSE(ORVCAccountingDataStore::readPropertyListAtURL(url, &error).isValid());
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 260));
    ASSERT_TRUE(ORVCAccountingDataStore::writePropertyList(QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}, url));
    QFile file(pathOf(url));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("<?xml")) << "written as an XML property list";
    EXPECT_EQ(ORVCAccountingDataStore::readPropertyListAtURL(url).toMap(), (QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}));
    // An invalid variant means "no property list", so writing it deletes the file. Repeating it
    // with the file already gone still succeeds, which lets a caller clear attributes without
    // looking first.
    EXPECT_TRUE(ORVCAccountingDataStore::writePropertyList(QVariant(), url));
    EXPECT_FALSE(QFileInfo::exists(pathOf(url)));
    EXPECT_TRUE(ORVCAccountingDataStore::writePropertyList(QVariant(), url));
}
