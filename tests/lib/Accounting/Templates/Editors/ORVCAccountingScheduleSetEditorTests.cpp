/*
 * Tests the editor for a set of schedules that belong to one recurring transaction. A shared
 * fixture builds the recurring transaction, a set around its only schedule and an editor on that
 * set; the tests then issue commands to the editor and compare its lists with the template held by
 * the book. They show that the line and schedule lists are filled on creation and kept in step
 * with later commands, and how amounts turn when the transaction type changes.
 */
#include "lib/Accounting/Templates/Schedules/ScheduleTestSupport.h"

#include "Accounting/Templates/Editors/ORVCAccountingScheduleSetEditor.h"

#include <gtest/gtest.h>

using namespace scheduletest;

namespace {

struct ScheduleSetEditorFixture {
    ScheduleBook book;
    ORVCAccountingRecurringTransactionRef recurring;
    ORVCAccountingScheduleSetRef set;
    ORVCAccountingScheduleSetEditorRef editor;

    ScheduleSetEditorFixture()
    {
        book.perform([&] {
            // Order matters: the set is built from the recurring transaction's schedule, and the
            // editor from the set.
            recurring = book.recurringFrom(day(2027, 1, 1));
            set = std::make_shared<ORVCAccountingScheduleSet>(
                QList<ORVCAccountingScheduledTemplateSelector::Ref>{book.onlySchedule(recurring)}, recurring);
            editor = ORVCAccountingScheduleSetEditor::scheduleSetEditorInContext(book.context, set);
        });
    }
    ~ScheduleSetEditorFixture()
    {
        // Released in reverse order of creation, inside perform and before the book itself is
        // destroyed.
        book.perform([&] {
            editor.reset();
            set.reset();
            recurring.reset();
        });
    }
};

} // namespace

TEST(ORVCAccountingScheduleSetEditor, GivingASetFillsTheListsAtOnce)
{
    ScheduleSetEditorFixture f;
    f.book.perform([&] {
        ASSERT_EQ(f.editor->lineItems().size(), 1);
        EXPECT_EQ(f.editor->lineItems().first()->lineItem(), f.book.rent->orderedLineItems().first());
        EXPECT_EQ(f.editor->orderedScheduledTemplateSelectors(), f.book.rent->orderedScheduledTemplateSelectors());
        ASSERT_EQ(f.editor->orderedScheduledTemplateSelectors().size(), 1);
        EXPECT_TRUE(orvcScheduleIsOnlyOneSchedule(f.editor->orderedScheduledTemplateSelectors().first()));
        EXPECT_TRUE(orvcScheduleIsLastSchedule(f.editor->orderedScheduledTemplateSelectors().first()));
        EXPECT_TRUE(f.editor->negateAmounts());
        EXPECT_EQ(textOf(f.editor->transactionAmount()), QStringLiteral("100"));

        // The variant goes in empty and is filled in place by validation, so the caller must use
        // the value it gets back.
        QVariant account;
        orv::Error error;
        EXPECT_TRUE(f.editor->validateValueForKey(account, QStringLiteral("account"), &error));
        EXPECT_EQ(orv::objectFromVariant(account), f.book.checking) << "an absent account becomes the set's first account";

        EXPECT_FALSE(f.editor->hasEffectiveEndDate());
        // The date is set on the set and not through the editor, which shows that the editor reads
        // it from the set instead of keeping a copy from creation.
        f.set->setEffectiveDateEnd(day(2027, 6, 1));
        EXPECT_TRUE(f.editor->hasEffectiveEndDate());
    });
}

TEST(ORVCAccountingScheduleSetEditor, LinesAndSchedulesFollowTheCommands)
{
    ScheduleSetEditorFixture f;
    f.book.perform([&] {
        const auto first = f.editor->lineItems().first();
        ASSERT_TRUE(f.editor->addNewLineItemTemplate());
        ASSERT_EQ(f.editor->lineItems().size(), 2);
        // Adding a line must reuse the existing line editor, so references held to it stay
        // current.
        EXPECT_EQ(f.editor->lineItems().first(), first);

        orv::Error error;
        const auto schedule = f.editor->addNewScheduledTemplateSelector(&error);
        ASSERT_TRUE(schedule) << error.debugDescription().toStdString();
        EXPECT_EQ(f.editor->orderedScheduledTemplateSelectors().size(), 2);
        EXPECT_FALSE(orvcScheduleIsOnlyOneSchedule(schedule));
        EXPECT_TRUE(f.editor->deleteScheduledTemplateSelector(schedule, &error)) << error.debugDescription().toStdString();
        EXPECT_EQ(f.editor->orderedScheduledTemplateSelectors().size(), 1);
    });
}

TEST(ORVCAccountingScheduleSetEditor, DeletingTheOnlyLineLeavesAFreshLineInTheCategory)
{
    ScheduleSetEditorFixture f;
    f.book.perform([&] {
        // The category is set beforehand because the replacement line takes its account from it.
        // After the deletion there is still one line, now in the salary account, and the editor's
        // list points to that new line.
        f.editor->setCategory(f.book.a.salary);
        orv::Error error;
        EXPECT_TRUE(f.editor->deleteLineItemTemplate(f.book.rent->orderedLineItems().first(), &error))
            << error.debugDescription().toStdString();
        ASSERT_EQ(f.book.rent->orderedLineItems().size(), 1);
        EXPECT_EQ(f.book.rent->orderedLineItems().first()->account(), f.book.a.salary);
        ASSERT_EQ(f.editor->lineItems().size(), 1);
        EXPECT_EQ(f.editor->lineItems().first()->lineItem(), f.book.rent->orderedLineItems().first());
    });
}

TEST(ORVCAccountingScheduleSetEditor, TypeChangeTurnsTheAmountOnlyBetweenDebitAndCredit)
{
    ScheduleSetEditorFixture f;
    f.book.perform([&] {
        // The stored amount starts at -100 and keeps its sign while both types are debits. Moving
        // to a deposit turns it to 100 and clears the negate flag at the same time, so the shown
        // amount is 100 throughout; changing one without the other would show -100.
        f.editor->setTransactionType(f.book.a.check);
        EXPECT_EQ(textOf(f.book.rent->amount()), QStringLiteral("-100")) << "between two debit types nothing changes";
        f.editor->setTransactionType(f.book.a.deposit);
        EXPECT_EQ(textOf(f.book.rent->amount()), QStringLiteral("100"));
        EXPECT_FALSE(f.editor->negateAmounts());
        EXPECT_EQ(textOf(f.editor->transactionAmount()), QStringLiteral("100"));
    });
}
