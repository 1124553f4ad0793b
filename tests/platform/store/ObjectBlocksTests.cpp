// The members of a large to-many set made in shared blocks of memory, in the order their keys
// were read: they answer as objects made and loaded one at a time do (after refreshes, other
// contexts' saves, deletions, unsaved members and sets read again), each is destroyed once, and
// a context that faults and lets go of many sets gives their memory back.

#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectClassRegistry.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/ObjectBlocks.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtime's own count of the bytes allocated and not yet freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace orv;

namespace {

// A class with state of its own, so that its objects are larger than plain ones, and a count of
// its destructions.
std::atomic<int> objectBlocksNotesDestroyed{0};

class ObjectBlocksNote : public ManagedObject {
public:
    ~ObjectBlocksNote() override { ++objectBlocksNotesDestroyed; }
    QString label = QStringLiteral("a note of its own class");
    qint64 extra[6] = {1, 2, 3, 4, 5, 6};
};

const char* const kObjectBlocksModel = R"({"entities": [
  {"name": "Folder", "attributes": [{"name": "pName", "type": "string"}],
   "relationships": [{"name": "pNotes", "destination": "Note", "toMany": true, "inverse": "pFolder", "deleteRule": "cascade"}]},
  {"name": "Note", "class": "ObjectBlocksNote", "attributes": [
     {"name": "pIndex", "type": "integer64"}, {"name": "pText", "type": "string"}],
   "relationships": [{"name": "pFolder", "destination": "Folder", "inverse": "pNotes"}]},
  {"name": "FlaggedNote", "parent": "Note", "attributes": [{"name": "pFlag", "type": "string"}]}
]})";

ManagedObjectModelRef objectBlocksModel()
{
    static const ManagedObjectModelRef model = [] {
        ManagedObjectClassRegistry::registerClass<ObjectBlocksNote>(QStringLiteral("ObjectBlocksNote"));
        Error error;
        ManagedObjectModelRef made = ManagedObjectModel::fromJson(kObjectBlocksModel, &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
        return made;
    }();
    return model;
}

const QString kNotes = QStringLiteral("pNotes");
const QString kIndex = QStringLiteral("pIndex");
const QString kText = QStringLiteral("pText");
const QString kFolder = QStringLiteral("pFolder");

QString noteText(qint64 index)
{
    return QStringLiteral("note %1").arg(index);
}

// A store with folders of notes (every third note flagged, a sub-entity of another size).
struct ObjectBlocksStore {
    explicit ObjectBlocksStore(int folders, int notesPerFolder)
    {
        coordinator = PersistentStoreCoordinator::create(objectBlocksModel());
        Error error;
        EXPECT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {},
                                                    QUrl::fromLocalFile(folder.filePath(QStringLiteral("notes.sqlite"))), {}, &error))
            << error.debugDescription().toStdString();
        const auto context = makeContext();
        context->performAndWait([&] {
            QList<ManagedObjectRef> owners;
            qint64 index = 0;
            for (int f = 0; f < folders; ++f) {
                const auto owner = context->insertNewObject(QStringLiteral("Folder"));
                for (int n = 0; n < notesPerFolder; ++n, ++index) {
                    const bool flagged = index % 3 == 0;
                    const auto note = context->insertNewObject(flagged ? QStringLiteral("FlaggedNote") : QStringLiteral("Note"));
                    EXPECT_TRUE(note->setValueForKey(index, kIndex));
                    EXPECT_TRUE(note->setValueForKey(noteText(index), kText));
                    if (flagged) {
                        EXPECT_TRUE(note->setValueForKey(QStringLiteral("flag %1").arg(index), QStringLiteral("pFlag")));
                    }
                    EXPECT_TRUE(note->setObjectForKey(owner, kFolder));
                }
                owners.append(owner);
            }
            Error saveError;
            EXPECT_TRUE(context->save(&saveError)) << saveError.debugDescription().toStdString();
            for (const ManagedObjectRef& owner : std::as_const(owners))
                folderIDs.append(owner->objectID()); // permanent once saved
        });
    }
    std::shared_ptr<ManagedObjectContext> makeContext() const
    {
        auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        return context;
    }

    QTemporaryDir folder;
    std::shared_ptr<PersistentStoreCoordinator> coordinator;
    QList<ManagedObjectID> folderIDs;
};

// Each member's index and text as a map from its id, read by the fast path (the set's members
// loaded together, first used right after the set).
QHash<ManagedObjectID, QString> readMembers(ManagedObjectContext& context, const ManagedObjectID& owner)
{
    QHash<ManagedObjectID, QString> read;
    context.performAndWait([&] {
        for (const ManagedObjectRef& member : context.objectWithID(owner)->objectsForKey(kNotes)) {
            const QString flag = member->entity()->name() == QStringLiteral("FlaggedNote")
                ? member->valueForKey(QStringLiteral("pFlag")).toString()
                : QString();
            read.insert(member->objectID(),
                        QStringLiteral("%1|%2|%3|%4")
                            .arg(member->valueForKey(kIndex).toLongLong())
                            .arg(member->valueForKey(kText).toString(), flag, member->isDeleted() ? QStringLiteral("deleted") : QString()));
        }
    });
    return read;
}

// The same read object by object in a fresh context: each member made and loaded alone.
QHash<ManagedObjectID, QString> readMembersOneByOne(const ObjectBlocksStore& store, const ManagedObjectID& owner)
{
    QHash<ManagedObjectID, QString> read;
    const auto context = store.makeContext();
    context->performAndWait([&] {
        QList<ManagedObjectID> ids;
        for (const ManagedObjectRef& member : context->objectWithID(owner)->objectsForKey(kNotes))
            ids.append(member->objectID());
        context->reset();
        for (const ManagedObjectID& id : ids) {
            const ManagedObjectRef member = context->objectWithID(id);
            const QString flag = member->entity()->name() == QStringLiteral("FlaggedNote")
                ? member->valueForKey(QStringLiteral("pFlag")).toString()
                : QString();
            read.insert(id,
                        QStringLiteral("%1|%2|%3|%4")
                            .arg(member->valueForKey(kIndex).toLongLong())
                            .arg(member->valueForKey(kText).toString(), flag, member->isDeleted() ? QStringLiteral("deleted") : QString()));
            context->reset();
        }
    });
    return read;
}

// The bytes the program holds: from the sanitizer's allocator when one stands in for the C library's.
size_t objectBlocksHeapInUse()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

} // namespace

// Members of two classes and two sizes, made in blocks, read their rows, come in key order, and
// are each destroyed once when their last user lets go, one of them kept after the rest.
TEST(ObjectBlocks, MembersReadTheirRowsAndAreDestroyedOnce)
{
    ObjectBlocksStore store(1, 300);
    const auto context = store.makeContext();
    EXPECT_EQ(readMembers(*context, store.folderIDs.first()), readMembersOneByOne(store, store.folderIDs.first()));
    const int destroyedBefore = objectBlocksNotesDestroyed;
    ManagedObjectRef kept;
    std::vector<std::weak_ptr<ManagedObject>> watched;
    int ownClass = 0;
    context->performAndWait([&] {
        QList<ManagedObjectRef> members = context->objectWithID(store.folderIDs.first())->objectsForKey(kNotes);
        ASSERT_EQ(members.size(), 300);
        qint64 previousKey = 0;
        for (const ManagedObjectRef& member : members) {
            EXPECT_GT(member->objectID().primaryKey(), previousKey); // made in the order the keys were read
            previousKey = member->objectID().primaryKey();
            // Notes are of their class, flagged notes (a sub-entity naming no class) plain objects.
            const auto* note = dynamic_cast<const ObjectBlocksNote*>(member.get());
            EXPECT_EQ(note != nullptr, member->entity()->name() == QStringLiteral("Note"));
            if (note) {
                EXPECT_EQ(note->label, QStringLiteral("a note of its own class"));
                EXPECT_EQ(note->extra[5], 6);
                ++ownClass;
                if (!kept && ownClass == 100)
                    kept = member;
            }
            watched.push_back(member);
        }
        members.clear();
    });
    ASSERT_EQ(ownClass, 200);
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::count_if(watched.cbegin(), watched.cend(), [](const std::weak_ptr<ManagedObject>& member) { return !member.expired(); }),
              1);
    EXPECT_EQ(objectBlocksNotesDestroyed - destroyedBefore, ownClass - 1);
    context->performAndWait([&] {
        EXPECT_EQ(kept->valueForKey(kText).toString(), noteText(kept->valueForKey(kIndex).toLongLong()));
        // The same id gives the kept object; a member let go comes back as a fresh fault.
        EXPECT_EQ(context->objectWithID(kept->objectID()), kept);
        kept.reset();
    });
    EXPECT_EQ(objectBlocksNotesDestroyed - destroyedBefore, ownClass);
}

// The fast path against objects read one by one, after the changes a set's members meet.
TEST(ObjectBlocks, MembersAnswerAsObjectsReadOneByOneAfterChanges)
{
    ObjectBlocksStore store(2, 300);
    const ManagedObjectID owner = store.folderIDs.first();
    const auto reader = store.makeContext();
    const auto writer = store.makeContext();
    const auto changeInWriter = [&](int step) {
        writer->performAndWait([&] {
            QList<ManagedObjectRef> members = writer->objectWithID(owner)->objectsForKey(kNotes);
            std::sort(members.begin(), members.end(), [](const ManagedObjectRef& a, const ManagedObjectRef& b) {
                return a->objectID().primaryKey() < b->objectID().primaryKey();
            });
            EXPECT_TRUE(members.at(step)->setValueForKey(QStringLiteral("changed %1").arg(step), kText));
            writer->deleteObject(members.at(step + 1));
            // One moves in from the other folder.
            const QList<ManagedObjectRef> others = writer->objectWithID(store.folderIDs.at(1))->objectsForKey(kNotes);
            EXPECT_TRUE(others.first()->setObjectForKey(writer->objectWithID(owner), kFolder));
            Error error;
            EXPECT_TRUE(writer->save(&error)) << error.debugDescription().toStdString();
        });
    };

    // Read, let go, changed and saved elsewhere, read again: the set and its values are new.
    EXPECT_EQ(readMembers(*reader, owner), readMembersOneByOne(store, owner));
    changeInWriter(10);
    EXPECT_EQ(readMembers(*reader, owner), readMembersOneByOne(store, owner));

    // Held as faults while another context saves: the rows read are the saved ones; the member
    // deleted there reads as gone.
    QList<ManagedObjectRef> held;
    reader->performAndWait([&] { held = reader->objectWithID(owner)->objectsForKey(kNotes); });
    changeInWriter(20);
    reader->performAndWait([&] {
        QHash<ManagedObjectID, QString> afterSave = readMembersOneByOne(store, owner);
        int deleted = 0;
        for (const ManagedObjectRef& member : std::as_const(held)) {
            const QVariant text = member->valueForKey(kText);
            if (afterSave.contains(member->objectID())) {
                EXPECT_EQ(text.toString(), afterSave.value(member->objectID()).section(QLatin1Char('|'), 1, 1));
            } else {
                ++deleted;
                EXPECT_FALSE(text.isValid());
            }
        }
        EXPECT_EQ(deleted, 1);
        // A refreshed member reads what is stored; the refreshed owner reads the saved set.
        reader->refreshObject(reader->objectWithID(owner), false);
    });
    held.clear();
    EXPECT_EQ(readMembers(*reader, owner), readMembersOneByOne(store, owner));

    // Members loaded before the set, and an unsaved member joining it before it loads: the rows
    // come out of the order the set was read in, and the set is not the one read.
    reader->performAndWait([&] {
        FetchRequest some(QStringLiteral("Note"));
        some.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pIndex >= 100 AND pIndex < 140")));
        const auto loaded = reader->executeFetchRequest(some);
        ASSERT_TRUE(loaded && !loaded->isEmpty());
        held = *loaded;
        const auto added = reader->insertNewObject(QStringLiteral("Note"));
        EXPECT_TRUE(added->setValueForKey(9999, kIndex));
        EXPECT_TRUE(added->setValueForKey(QStringLiteral("unsaved"), kText));
        EXPECT_TRUE(added->setObjectForKey(reader->objectWithID(owner), kFolder));
        held.append(added);
    });
    const QHash<ManagedObjectID, QString> withUnsaved = readMembers(*reader, owner);
    QHash<ManagedObjectID, QString> expected = readMembersOneByOne(store, owner);
    reader->performAndWait([&] { expected.insert(held.last()->objectID(), QStringLiteral("9999|unsaved||")); });
    EXPECT_EQ(withUnsaved, expected);
}

// A context that faults and lets go of many large sets keeps no more memory for them than for
// the first few: object blocks return when their objects go, even while weak references to them
// remain, and the registry's entries of objects gone are swept as it grows.
TEST(ObjectBlocks, FaultingAndLettingGoOfManySetsKeepsNoMemory)
{
    ASSERT_GT(objectBlocksHeapInUse(), 0u) << "the allocator reports no heap in use";
    constexpr int kFolders = 24;
    constexpr int kNotesPerFolder = 400;
    ObjectBlocksStore store(kFolders, kNotesPerFolder);
    // Another context reads every row first, so that the file's pages are cached already.
    const auto warmUp = store.makeContext();
    for (const ManagedObjectID& owner : std::as_const(store.folderIDs))
        EXPECT_EQ(readMembers(*warmUp, owner).size(), kNotesPerFolder);

    // Sets this context never met: the entries of their members, gone, do not pile up.
    const auto context = store.makeContext();
    QList<ManagedObjectRef> folders; // held, so that nothing but the members is registered between sets
    context->performAndWait([&] {
        for (const ManagedObjectID& owner : std::as_const(store.folderIDs))
            folders.append(context->objectWithID(owner));
    });
    const auto faultFolders = [&](qsizetype from, qsizetype to) {
        for (qsizetype at = from; at < to; ++at) {
            EXPECT_EQ(readMembers(*context, store.folderIDs.at(at)).size(), kNotesPerFolder);
            context->performAndWait([&] { context->refreshObject(folders.at(at), false); }); // its set goes
        }
    };
    faultFolders(0, 4);
    const size_t afterFourSets = objectBlocksHeapInUse();
    faultFolders(4, kFolders);
    const size_t afterAllSets = objectBlocksHeapInUse();
    EXPECT_LT(double(afterAllSets), double(afterFourSets) + 200.0 * 1024.0)
        << afterFourSets << " bytes in use after four sets, " << afterAllSets << " after " << kFolders;

    // The same sets again and again.
    const auto round = [&] { faultFolders(0, kFolders); };
    round();
    round();
    const size_t afterTwoRounds = objectBlocksHeapInUse();
    for (int i = 0; i < 6; ++i)
        round();
    const size_t afterEightRounds = objectBlocksHeapInUse();
    // Eight rounds made 76,800 members; what stays is bounded by the registry's entries.
    EXPECT_LT(double(afterEightRounds), double(afterTwoRounds) + 512.0 * 1024.0)
        << afterTwoRounds << " bytes in use after two rounds, " << afterEightRounds << " after eight";

    // Weak references alone keep the control blocks, not the objects and their values.
    std::vector<std::weak_ptr<ManagedObject>> weak;
    const size_t before = objectBlocksHeapInUse();
    size_t loaded = 0;
    context->performAndWait([&] {
        QList<ManagedObjectRef> strong;
        for (const ManagedObjectID& owner : std::as_const(store.folderIDs)) {
            const QList<ManagedObjectRef> members = context->objectWithID(owner)->objectsForKey(kNotes);
            for (const ManagedObjectRef& member : members) {
                EXPECT_TRUE(member->valueForKey(kText).isValid());
                weak.push_back(member);
            }
            strong.append(members);
        }
        loaded = objectBlocksHeapInUse();
    });
    const size_t released = objectBlocksHeapInUse();
    ASSERT_GT(loaded, before);
    EXPECT_LT(double(released - std::min(released, before)), 0.35 * double(loaded - before))
        << "in use: " << before << " before, " << loaded << " loaded, " << released << " with weak references only";
}
