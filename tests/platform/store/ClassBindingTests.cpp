/*
 * Checks that the keys registered for a class are matched to the slots of the model entity naming
 * that class, and that access through such a slot agrees with access by key. Both tests register
 * the class before loading the model, since the entities are expected to be bound as soon as
 * loading returns. A bound slot is then found by its key's position in the registered list. The
 * objects are never saved, so the coordinator gets no store.
 */
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectClassRegistry.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to its base; a cast to it shows whether an object was created with the registered
// class.
class ClassBindingNote : public orv::ManagedObject {};

// Note names the class registered below, while Folder names one that stays unregistered, so a
// single model covers both outcomes. The two relationships are each other's inverse, which the
// slot test relies on.
const QByteArray classBindingModelJson = R"({
  "entities": [
    { "name": "Note", "class": "ClassBindingNote",
      "attributes": [ { "name": "pText", "type": "string" }, { "name": "pCount", "type": "integer32" } ],
      "relationships": [ { "name": "pFolder", "destination": "Folder", "inverse": "pNotes", "deleteRule": "nullify" } ] },
    { "name": "Folder", "class": "ClassBindingUnregistered",
      "relationships": [ { "name": "pNotes", "destination": "Note", "toMany": true, "inverse": "pFolder", "deleteRule": "cascade" } ] }
  ]
})";

// The order of the keys matters: boundSlot(0) is pText, 1 is pFolder, 2 is pCount and 3 is
// pMissing. Both tests call this, so registering the same name again must be harmless.
void registerClassBindingNote()
{
    // pCount is read as a string on purpose: the binding must refuse it; pMissing is not in the model.
    orv::ManagedObjectClassRegistry::registerClass<ClassBindingNote>(QStringLiteral("ClassBindingNote"),
                                                                     {{QStringLiteral("pText"), orv::BoundKeyKind::String},
                                                                      {QStringLiteral("pFolder"), orv::BoundKeyKind::ToOne},
                                                                      {QStringLiteral("pCount"), orv::BoundKeyKind::String},
                                                                      {QStringLiteral("pMissing"), orv::BoundKeyKind::Date}});
}

} // namespace

TEST(ManagedObjectClassBinding, EntitiesBindTheRegisteredKeysOfTheirClassAndReportWhatDoesNotFit)
{
    registerClassBindingNote();
    orv::Error error;
    const auto model = orv::ManagedObjectModel::fromJson(classBindingModelJson, &error);
    ASSERT_TRUE(model) << error.debugDescription().toStdString();
    const orv::EntityDescription* note = model->entityNamed(QStringLiteral("Note"));
    ASSERT_TRUE(note->classInfo());
    EXPECT_EQ(note->boundSlot(0), note->slotNamed(QStringLiteral("pText")));
    EXPECT_EQ(note->boundSlot(1), note->slotNamed(QStringLiteral("pFolder")));
    // A refused key keeps its position and answers null, so the keys after it do not shift.
    // Indexes 2 and 3 are the refused keys; 4 and -1 lie outside the list and answer null too.
    EXPECT_EQ(note->boundSlot(2), nullptr);
    EXPECT_EQ(note->boundSlot(3), nullptr);
    EXPECT_EQ(note->boundSlot(4), nullptr);
    EXPECT_EQ(note->boundSlot(-1), nullptr);
    // One problem each for pCount and pMissing; asking for an index out of range adds none.
    EXPECT_EQ(note->classBindingProblems().size(), 2);

    const orv::EntityDescription* folder = model->entityNamed(QStringLiteral("Folder"));
    // An unregistered class name does not stop the model from loading; the entity is just left
    // without class information.
    EXPECT_FALSE(folder->classInfo());
    EXPECT_FALSE(orv::ManagedObjectClassRegistry::isRegistered(QStringLiteral("ClassBindingUnregistered")));
    EXPECT_TRUE(orv::ManagedObjectClassRegistry::isRegistered(QStringLiteral("ClassBindingNote")));
}

TEST(ManagedObjectClassBinding, SlotAccessReadsAndWritesWhatKeyedAccessDoes)
{
    registerClassBindingNote();
    const auto model = orv::ManagedObjectModel::fromJson(classBindingModelJson);
    ASSERT_TRUE(model);
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    auto coordinator = orv::PersistentStoreCoordinator::create(model);
    context->setPersistentStoreCoordinator(coordinator);
    context->performAndWait([&] {
        const auto note = context->insertNewObject(QStringLiteral("Note"));
        const auto folder = context->insertNewObject(QStringLiteral("Folder"));
        // The Note comes out as the registered class, the Folder as some other managed object.
        ASSERT_TRUE(std::dynamic_pointer_cast<ClassBindingNote>(note));
        EXPECT_FALSE(std::dynamic_pointer_cast<ClassBindingNote>(folder));
        const orv::PropertySlot& text = *note->entity()->boundSlot(0);
        const orv::PropertySlot& toFolder = *note->entity()->boundSlot(1);
        // Folder has no bound keys, so its slot is looked up by name.
        const orv::PropertySlot& notes = *folder->entity()->slotNamed(QStringLiteral("pNotes"));

        orv::Error error;
        EXPECT_TRUE(note->setValueInSlot(QStringLiteral("hello"), text, &error)) << error.debugDescription().toStdString();
        EXPECT_EQ(note->valueForKey(QStringLiteral("pText")).toString(), QStringLiteral("hello"));
        EXPECT_EQ(note->valueInSlot(text).toString(), QStringLiteral("hello"));
        // The length is given because the array contains a zero byte. The string slot refuses the
        // value and keeps "hello".
        EXPECT_FALSE(note->setValueInSlot(QByteArray("\xff\x00", 2), text, &error));
        EXPECT_EQ(note->valueInSlot(text).toString(), QStringLiteral("hello"));

        EXPECT_TRUE(note->setObjectInSlot(folder, toFolder, &error)) << error.debugDescription().toStdString();
        EXPECT_EQ(note->objectInSlot(toFolder), folder);
        // Setting the to-one side also fills the inverse, so the folder lists the note without
        // being touched itself.
        EXPECT_EQ(folder->objectsInSlot(notes), QList<orv::ManagedObjectRef>{note});
        EXPECT_EQ(folder->countInSlot(notes), 1);
        // Wrong kinds answer nothing rather than another slot's value.
        EXPECT_FALSE(note->valueInSlot(toFolder).isValid());
        EXPECT_FALSE(folder->objectInSlot(notes));
        // An object of the wrong entity is refused and changes nothing.
        EXPECT_FALSE(note->setObjectInSlot(note, toFolder, &error));
        EXPECT_EQ(note->objectInSlot(toFolder), folder);
        // An empty variant is accepted for a to-one slot and clears it, which takes the note out
        // of the folder's members as well.
        EXPECT_TRUE(note->setValueInSlot(QVariant(), toFolder, &error));
        EXPECT_EQ(folder->countInSlot(notes), 0);
    });
}
