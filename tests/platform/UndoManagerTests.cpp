/*
 * Drives UndoManager through groups opened by hand and, in the last test, through those it opens
 * itself for an event. Field's setter registers its own inverse, so an undo runs the setter again
 * and thereby records the redo. The fixture turns event grouping off, so its tests bracket changes
 * with beginUndoGrouping and endUndoGrouping.
 */
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "support/LogCapture.h"

#include <QTest>

#include <gtest/gtest.h>

using orv::Notification;
using orv::NotificationCenter;
using orv::UndoManager;

namespace {

// A value whose every change registers its own undo, as model setters do.
struct Field {
    UndoManager& undo;
    int value = 0;
    void set(int next)
    {
        // Saved before the assignment: set(3) on a value of 1 registers a call that sets 1.
        const int previous = value;
        // Passing this as the target lets removeAllActionsWithTarget find the action. The closure
        // keeps the raw pointer, so a Field must neither move nor die before a later undo or redo.
        undo.registerUndo(this, [this, previous] { set(previous); });
        value = next;
    }
};

class UndoManagerTest : public ::testing::Test {
protected:
    UndoManagerTest() { m_undo.setGroupsByEvent(false); }
    // Declared before m_undo, which receives its address and is destroyed first.
    NotificationCenter m_center;
    UndoManager m_undo{&m_center};
};

} // namespace

TEST_F(UndoManagerTest, UndoAndRedoReplayAGroupInBothDirections)
{
    Field a{m_undo}, b{m_undo};
    m_undo.beginUndoGrouping();
    // Undo has to run in reverse: a back to 1, b to 0, a to 0. In recorded order a would end at 1.
    a.set(1);
    b.set(2);
    a.set(3);
    m_undo.setActionName(QStringLiteral("Edit"));
    m_undo.endUndoGrouping();
    ASSERT_TRUE(m_undo.canUndo());
    EXPECT_EQ(m_undo.undoActionName(), QStringLiteral("Edit"));

    m_undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0);
    EXPECT_FALSE(m_undo.canUndo());
    ASSERT_TRUE(m_undo.canRedo());
    EXPECT_EQ(m_undo.redoActionName(), QStringLiteral("Edit"));

    m_undo.redo();
    EXPECT_EQ(a.value, 3);
    EXPECT_EQ(b.value, 2);
    EXPECT_TRUE(m_undo.canUndo());
    EXPECT_FALSE(m_undo.canRedo());
    m_undo.undo();
    EXPECT_EQ(a.value, 0);
}

TEST_F(UndoManagerTest, NestedGroupsUndoAsOneStepAndANewChangeClearsRedo)
{
    Field field{m_undo};
    m_undo.beginUndoGrouping();
    field.set(1);
    m_undo.beginUndoGrouping();
    field.set(2);
    EXPECT_EQ(m_undo.groupingLevel(), 2);
    m_undo.endUndoGrouping();
    field.set(3);
    m_undo.endUndoGrouping();
    m_undo.beginUndoGrouping();
    field.set(4);
    m_undo.endUndoGrouping();

    m_undo.undo();
    EXPECT_EQ(field.value, 3);
    // Takes the outer group back whole, nested group included, from 3 to 0.
    m_undo.undo();
    EXPECT_EQ(field.value, 0);
    EXPECT_TRUE(m_undo.canRedo());
    m_undo.beginUndoGrouping();
    field.set(9);
    m_undo.endUndoGrouping();
    EXPECT_FALSE(m_undo.canRedo());
}

TEST_F(UndoManagerTest, DisabledRegistrationRecordsNothing)
{
    Field field{m_undo};
    m_undo.disableUndoRegistration();
    // Disabling is counted, so recording resumes only at the second enable. Of the three changes
    // only the last is recorded, and undo stops at 2.
    m_undo.disableUndoRegistration();
    m_undo.beginUndoGrouping();
    field.set(1);
    m_undo.enableUndoRegistration();
    field.set(2);
    EXPECT_FALSE(m_undo.isUndoRegistrationEnabled());
    m_undo.enableUndoRegistration();
    field.set(3);
    m_undo.endUndoGrouping();
    m_undo.undo();
    EXPECT_EQ(field.value, 2);
}

TEST_F(UndoManagerTest, RemovingATargetsActionsKeepsTheOthers)
{
    Field a{m_undo}, b{m_undo};
    m_undo.beginUndoGrouping();
    a.set(1);
    b.set(1);
    m_undo.endUndoGrouping();
    m_undo.beginUndoGrouping();
    a.set(2);
    m_undo.endUndoGrouping();

    m_undo.removeAllActionsWithTarget(&a);
    m_undo.undo(); // the second step held only a's action and is gone
    EXPECT_EQ(a.value, 2);
    EXPECT_EQ(b.value, 0);
    EXPECT_FALSE(m_undo.canUndo());

    // Brings b's change back, so removeAllActions has a step to clear.
    m_undo.redo();
    m_undo.removeAllActions();
    EXPECT_FALSE(m_undo.canUndo());
    EXPECT_FALSE(m_undo.canRedo());
}

TEST_F(UndoManagerTest, LevelLimitDropsTheOldestSteps)
{
    Field field{m_undo};
    for (int i = 1; i <= 5; ++i) {
        m_undo.beginUndoGrouping();
        field.set(i);
        m_undo.endUndoGrouping();
    }
    // Lowering the limit trims steps already recorded. Those for 5 and 4 remain, so two undos end
    // at 3.
    m_undo.setLevelsOfUndo(2);
    m_undo.undo();
    m_undo.undo();
    EXPECT_EQ(field.value, 3);
    EXPECT_FALSE(m_undo.canUndo());
}

TEST_F(UndoManagerTest, UndoWhileAnExplicitGroupIsOpenIsRefused)
{
    Field field{m_undo};
    m_undo.beginUndoGrouping();
    field.set(1);
    // Must exist before the undo call to catch its message.
    orvtest::LogCapture log;
    m_undo.undo();
    EXPECT_EQ(field.value, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("undo refused")));
    m_undo.endUndoGrouping();
}

TEST_F(UndoManagerTest, NotificationsFollowUndoAndRedo)
{
    QStringList names;
    // The empty name matches every notification, while &m_undo limits them to this sender.
    m_center.addObserver(QString(), &m_undo, [&](const Notification& n) { names << n.name(); });
    Field field{m_undo};
    m_undo.beginUndoGrouping();
    field.set(1);
    m_undo.endUndoGrouping();
    m_undo.undo();
    m_undo.redo();
    // The exact list also shows that undo and redo post no group notifications of their own.
    EXPECT_EQ(names,
              (QStringList{UndoManager::DidOpenUndoGroupNotification, UndoManager::DidCloseUndoGroupNotification,
                           UndoManager::WillUndoChangeNotification, UndoManager::DidUndoChangeNotification,
                           UndoManager::WillRedoChangeNotification, UndoManager::DidRedoChangeNotification}));
}

TEST(UndoManagerByEvent, ChangesOfOneEventFormOneStep)
{
    NotificationCenter center;
    UndoManager undo(&center);
    Field field{undo};
    field.set(1);
    field.set(2);
    EXPECT_EQ(undo.groupingLevel(), 1);
    // Spins the event loop, which lets the manager close the automatic group; the next change then
    // starts a new step.
    EXPECT_TRUE(QTest::qWaitFor([&] { return undo.groupingLevel() == 0; }, 10000));
    field.set(3);
    undo.undo(); // closes the open automatic group first
    EXPECT_EQ(field.value, 2);
    undo.undo();
    EXPECT_EQ(field.value, 0);
}
