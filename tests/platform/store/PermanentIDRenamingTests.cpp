/*
 * Checks that managed objects keep their identity and their references when their temporary ids
 * give way to permanent ones, either on request or as part of a save. Each test opens a SQLite
 * store in a temporary folder through a coordinator over the small model below, and works on its
 * objects inside performAndWait of the owning context. Where the written rows matter, a context
 * that inserted nothing reads them back, so the answer comes from the store and not from the
 * renamed objects. The last test also closes and reopens the same file, because keys must stay
 * unique across sessions.
 */
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/sqlite/SQLiteConnection.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Folders hold notes (with inverses); a bookmark points at a note without an inverse.
const QByteArray permanentIDRenamingModel = R"({ "entities": [
  { "name": "Folder", "attributes": [ { "name": "pName", "type": "string" } ],
    "relationships": [ { "name": "pNotes", "destination": "Note", "toMany": true, "inverse": "pFolder" } ] },
  { "name": "Note", "attributes": [ { "name": "pName", "type": "string" } ],
    "relationships": [ { "name": "pFolder", "destination": "Folder", "inverse": "pNotes" } ] },
  { "name": "Bookmark", "relationships": [ { "name": "pNote", "destination": "Note" } ] } ] })";

} // namespace

// Obtaining ids renames every reference to the renamed objects: through their partners when all
// relationships towards them have inverses, through every object when one has none.
TEST(PermanentIDRenaming, EveryReferenceFollowsTheNewIdsOneObjectAtATime)
{
    // Declared first so that it is destroyed last: the coordinator and the contexts are gone
    // before the folder and its store file are removed.
    QTemporaryDir folder;
    auto coordinator = orv::PersistentStoreCoordinator::create(orv::ManagedObjectModel::fromJson(permanentIDRenamingModel));
    ASSERT_TRUE(
        coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, QUrl::fromLocalFile(folder.filePath(QStringLiteral("s.sql"))), {}));
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    context->performAndWait([&] {
        // Nothing has been saved yet, so all three objects start out with temporary ids.
        const auto folderObject = context->insertNewObject(QStringLiteral("Folder"));
        const auto note = context->insertNewObject(QStringLiteral("Note"));
        const auto bookmark = context->insertNewObject(QStringLiteral("Bookmark"));
        // A failing ASSERT in here leaves just the lambda; the reader part below still runs and
        // then reports missing rows as well.
        ASSERT_TRUE(note->setObjectForKey(folderObject, QStringLiteral("pFolder")));
        ASSERT_TRUE(bookmark->setObjectForKey(note, QStringLiteral("pNote")));
        orv::Error error;
        // The folder's partners (its notes) name it; the note is also named by the bookmark.
        ASSERT_TRUE(context->obtainPermanentIDsForObjects({folderObject}, &error)) << error.debugDescription().toStdString();
        // By now the folder already carries its new id. Renaming the note has to reach the
        // folder's pNotes, which the inverse leads to, and the bookmark's pNote, which no inverse
        // leads to.
        ASSERT_TRUE(context->obtainPermanentIDsForObjects({note}, &error)) << error.debugDescription().toStdString();
        EXPECT_FALSE(folderObject->objectID().isTemporaryID());
        // Compared with the refs held since insertion: the same objects must still be found at
        // both ends of each relationship, under their new ids.
        EXPECT_EQ(note->objectForKey(QStringLiteral("pFolder")), folderObject);
        EXPECT_EQ(folderObject->objectsForKey(QStringLiteral("pNotes")), QList<orv::ManagedObjectRef>{note});
        EXPECT_EQ(bookmark->objectForKey(QStringLiteral("pNote")), note);
        // The ids were given before any row existed, so this save has to write the rows and the
        // references between them under those early keys.
        ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
    });
    // A second context over the same coordinator has none of the objects above registered, so what
    // it finds was written by the save.
    auto reader = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    reader->setPersistentStoreCoordinator(coordinator);
    reader->performAndWait([&] {
        const auto bookmarks = reader->executeFetchRequest(orv::FetchRequest(QStringLiteral("Bookmark")));
        ASSERT_TRUE(bookmarks && bookmarks->size() == 1);
        const auto note = bookmarks->first()->objectForKey(QStringLiteral("pNote"));
        ASSERT_TRUE(note);
        ASSERT_TRUE(note->objectForKey(QStringLiteral("pFolder")));
        // Completes the round trip bookmark, note, folder, notes. A count of 1 shows that the
        // folder's key in the note's row is the key the folder was stored under.
        EXPECT_EQ(note->objectForKey(QStringLiteral("pFolder"))->objectsForKey(QStringLiteral("pNotes")).size(), 1);
    });
}

// A save renames its new objects in the registry and in every relationship: in one pass when
// they are most of the registered objects, one by one otherwise. Old ids then find nothing and
// the new ones find the same objects.
TEST(PermanentIDRenaming, ASaveRenamesItsNewObjectsWhetherFewOrMany)
{
    struct Case {
        int savedNotes; // held, loaded, before the new ones are inserted
        int newNotes;
    };
    // With {0, 20} the second save meets one saved object, the folder, and 21 new ones, the notes
    // and the bookmark. With {20, 1} it meets 21 saved objects and 2 new ones.
    for (const Case& renaming : {Case{0, 20}, Case{20, 1}}) {
        // Adds the numbers of the running case to each failure message inside this iteration.
        SCOPED_TRACE(testing::Message() << renaming.savedNotes << " saved notes, " << renaming.newNotes << " new");
        QTemporaryDir folder;
        auto coordinator = orv::PersistentStoreCoordinator::create(orv::ManagedObjectModel::fromJson(permanentIDRenamingModel));
        ASSERT_TRUE(
            coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, QUrl::fromLocalFile(folder.filePath(QStringLiteral("s.sql"))), {}));
        auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        context->performAndWait([&] {
            orv::Error error;
            const auto folderObject = context->insertNewObject(QStringLiteral("Folder"));
            QList<orv::ManagedObjectRef> notes;
            for (int i = 0; i < renaming.savedNotes; ++i) {
                notes.append(context->insertNewObject(QStringLiteral("Note")));
                ASSERT_TRUE(notes.last()->setObjectForKey(folderObject, QStringLiteral("pFolder")));
            }
            // Runs even with no saved notes, so the folder has its permanent id in both cases
            // before the notes under test are inserted.
            ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
            QList<orv::ManagedObjectRef> added;
            for (int i = 0; i < renaming.newNotes; ++i) {
                added.append(context->insertNewObject(QStringLiteral("Note")));
                ASSERT_TRUE(added.last()->setObjectForKey(folderObject, QStringLiteral("pFolder")));
            }
            const auto bookmark = context->insertNewObject(QStringLiteral("Bookmark"));
            // The bookmark has no inverse, so the first added note is also referenced from a place
            // its own relationships do not lead to.
            ASSERT_TRUE(bookmark->setObjectForKey(added.first(), QStringLiteral("pNote")));
            // Taken before the save, because afterwards objectID() answers with the new id and the
            // old one could no longer be asked for.
            QList<orv::ManagedObjectID> temporaryIDs;
            for (const auto& note : std::as_const(added))
                temporaryIDs.append(note->objectID());
            // Looked up once before the save, so nothing answers from what the registry saw last.
            EXPECT_EQ(context->objectRegisteredForID(temporaryIDs.first()), added.first());
            ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();

            // From here on `notes` is what the folder should hold: 0 + 20 = 20 notes in the first
            // case, 20 + 1 = 21 in the second.
            notes += added;
            for (qsizetype i = 0; i < added.size(); ++i) {
                EXPECT_FALSE(added[i]->objectID().isTemporaryID());
                // Both lists were filled in the same order, so index i means the same note in
                // each.
                EXPECT_EQ(context->objectRegisteredForID(temporaryIDs[i]), nullptr);
                EXPECT_EQ(context->objectRegisteredForID(added[i]->objectID()), added[i]);
                // Asking by the new id must hand back the object already in use, not a second one
                // for the same row.
                EXPECT_EQ(context->objectWithID(added[i]->objectID()), added[i]);
                EXPECT_EQ(added[i]->objectForKey(QStringLiteral("pFolder")), folderObject);
            }
            EXPECT_EQ(bookmark->objectForKey(QStringLiteral("pNote")), added.first());
            const auto inFolder = folderObject->objectsForKey(QStringLiteral("pNotes"));
            // Compared as sets because the order of a to-many is not part of what is tested.
            EXPECT_EQ(QSet<orv::ManagedObjectRef>(inFolder.begin(), inFolder.end()),
                      QSet<orv::ManagedObjectRef>(notes.begin(), notes.end()));
        });
    }
}

// A save writes the keys it gives its new objects into their rows and into every reference to
// them, whether the new objects' temporary ids lie close together or far apart (other objects
// made in between, in another context).
TEST(PermanentIDRenaming, ASaveWritesItsNewKeysWhereverTheTemporaryIdsLie)
{
    // The number of foreign notes made between the folder and the first note. The gap thus falls
    // inside the group of objects that a single save has to rename.
    for (const int between : {0, 1000}) {
        QTemporaryDir folder;
        auto coordinator = orv::PersistentStoreCoordinator::create(orv::ManagedObjectModel::fromJson(permanentIDRenamingModel));
        ASSERT_TRUE(
            coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, QUrl::fromLocalFile(folder.filePath(QStringLiteral("s.sql"))), {}));
        // This context is never saved. It exists to use up temporary ids, and its notes do not
        // reach the store.
        auto scratch = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        scratch->setPersistentStoreCoordinator(coordinator);
        auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        context->performAndWait([&] {
            const auto folderObject = context->insertNewObject(QStringLiteral("Folder"));
            // The value comes first and the key second in these setters; both are strings here, so
            // swapping them would still compile.
            folderObject->setValueForKey(QStringLiteral("folder"), QStringLiteral("pName"));
            // Waiting on one context from inside another works because each private-queue context
            // has its own queue.
            scratch->performAndWait([&] {
                for (int i = 0; i < between; ++i)
                    EXPECT_TRUE(scratch->insertNewObject(QStringLiteral("Note")));
            });
            // Ends up as the third note, the one made last after the gap. The bookmark points at
            // it, which is why the reader expects the name \"note 3\".
            orv::ManagedObjectRef last;
            for (int i = 1; i <= 3; ++i) {
                last = context->insertNewObject(QStringLiteral("Note"));
                last->setValueForKey(QStringLiteral("note %1").arg(i), QStringLiteral("pName"));
                ASSERT_TRUE(last->setObjectForKey(folderObject, QStringLiteral("pFolder")));
            }
            ASSERT_TRUE(context->insertNewObject(QStringLiteral("Bookmark"))->setObjectForKey(last, QStringLiteral("pNote")));
            orv::Error error;
            ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
        });
        auto reader = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        reader->setPersistentStoreCoordinator(coordinator);
        reader->performAndWait([&] {
            const auto bookmarks = reader->executeFetchRequest(orv::FetchRequest(QStringLiteral("Bookmark")));
            ASSERT_TRUE(bookmarks && bookmarks->size() == 1) << between;
            const auto note = bookmarks->first()->objectForKey(QStringLiteral("pNote"));
            ASSERT_TRUE(note) << between;
            // The name tells the right row from a merely existing one: a key that was off by one
            // would still find a note, but another one.
            EXPECT_EQ(note->valueForKey(QStringLiteral("pName")).toString(), QStringLiteral("note 3")) << between;
            const auto folderObject = note->objectForKey(QStringLiteral("pFolder"));
            ASSERT_TRUE(folderObject) << between;
            EXPECT_EQ(folderObject->valueForKey(QStringLiteral("pName")).toString(), QStringLiteral("folder")) << between;
            // All three notes must name the folder by its stored key, although with 1000 foreign
            // notes its temporary id was given long before theirs.
            EXPECT_EQ(folderObject->objectsForKey(QStringLiteral("pNotes")).size(), 3) << between;
        });
    }
}

namespace {

// One open session on the store at a URL: a coordinator with the store added and a context
// attached to it. The test below makes three in turn for writing and a fourth for reading.
struct NotesStore {
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<orv::ManagedObjectContext> context;

    explicit NotesStore(const QUrl& url)
        : coordinator(orv::PersistentStoreCoordinator::create(orv::ManagedObjectModel::fromJson(permanentIDRenamingModel))),
          context(orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue))
    {
        // EXPECT and not ASSERT, because ASSERT returns from the enclosing function and googletest
        // does not allow that in a constructor.
        EXPECT_TRUE(coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, url, {}));
        context->setPersistentStoreCoordinator(coordinator);
    }
    // A note named `name`, given its permanent id at once when `now`.
    orv::ManagedObjectRef insertNote(const QString& name, bool now)
    {
        // Call this inside performAndWait of `context`. When `now` is false the note keeps its
        // temporary id until the next save gives it a key.
        const auto note = context->insertNewObject(QStringLiteral("Note"));
        EXPECT_TRUE(note->setValueForKey(name, QStringLiteral("pName")));
        orv::Error error;
        if (now) {
            EXPECT_TRUE(context->obtainPermanentIDsForObjects({note}, &error)) << error.debugDescription().toStdString();
        }
        return note;
    }
};

// The compared ids all belong to notes, so the key alone tells them apart and the entity can be
// left out.
qint64 primaryKeyOf(const orv::ManagedObjectRef& note)
{
    return note->objectID().primaryKey();
}

} // namespace

// Ids obtained one object at a time between saves come from a block the store reserves once
// (a write each was most of a large import's cost); whatever mix of early ids, ids given at the
// save and stores closed with keys left over, no key is handed out twice.
TEST(PermanentIDRenaming, IdsObtainedBeforeASaveAreReservedInBlocksAndNeverRepeat)
{
    QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("s.sql")));
    // Lives outside the session loop, so a key given again after the store was closed and reopened
    // is caught too.
    QSet<qint64> keys;
    const auto expectNew = [&keys](const orv::ManagedObjectRef& note) {
        EXPECT_FALSE(note->objectID().isTemporaryID());
        EXPECT_FALSE(keys.contains(primaryKeyOf(note))) << "key " << primaryKeyOf(note) << " handed out twice";
        keys.insert(primaryKeyOf(note));
    };
    // The first session creates the file; the next two open what the one before left behind.
    for (int session = 0; session < 3; ++session) {
        NotesStore store(url);
        store.context->performAndWait([&] {
            int writes = 0;
            // The hook holds a reference to the local `writes`, so it has to be cleared before
            // this lambda returns.
            orv::sqlite::Connection::setWriteHookForTesting([&writes] { ++writes; });
            QList<orv::ManagedObjectRef> early;
            for (int i = 0; i < 300; ++i)
                early.append(store.insertNote(QStringLiteral("early %1").arg(i), true));
            // Cleared before the two extra notes and the save, whose writes are not part of the
            // count.
            orv::sqlite::Connection::setWriteHookForTesting({});
            // At most two writes for 300 ids leaves room for the reservation to be made in two
            // steps, but not for one write per note.
            EXPECT_LE(writes, 2) << "300 ids in session " << session << " took a write each";
            // Given their keys by the save, between and after ones given early.
            const auto atSave = store.insertNote(QStringLiteral("at save"), false);
            // Inserted after the note above but given its key before it, since that one waits for
            // the save. The two ways of handing out keys therefore interleave.
            const auto lateEarly = store.insertNote(QStringLiteral("late early"), true);
            orv::Error error;
            ASSERT_TRUE(store.context->save(&error)) << error.debugDescription().toStdString();
            for (const auto& note : early + QList<orv::ManagedObjectRef>{atSave, lateEarly})
                expectNew(note);
        });
        // Ends the session explicitly, with its result checked, so that the next one opens a file
        // nobody holds.
        ASSERT_TRUE(store.coordinator->removePersistentStore(store.coordinator->persistentStores().value(0)));
    }
    NotesStore reader(url);
    reader.context->performAndWait([&] {
        const auto notes = reader.context->executeFetchRequest(orv::FetchRequest(QStringLiteral("Note")));
        ASSERT_TRUE(notes);
        // Each session stores 300 early notes and the 2 extra ones, so three sessions make 906.
        EXPECT_EQ(notes->size(), 3 * 302);
        QSet<qint64> stored;
        for (const auto& note : *notes)
            stored.insert(primaryKeyOf(note));
        // Equal sets mean that each row sits under the key its object reported in memory, with
        // none lost and none added.
        EXPECT_EQ(stored, keys);
    });
}
