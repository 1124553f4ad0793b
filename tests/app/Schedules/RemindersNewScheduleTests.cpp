// A new user's scheduled transactions in the reminders assistant: on 31 December 2026 the rent,
// monthly from 28 December, and the paycheck, weekly from 25 December with an overtime split, are
// made through the scheduled-transaction assistant's model as its steps make them (a version
// effective from the first of the month, reminders switched on). Their occurrences before today
// are offered as overdue; an edit in place survives Done; a skip takes its transaction out of the
// balances at once, and the next date afterwards is the first occurrence still due.
#include "app/Schedules/RemindersAssistantTestBook.h"

#include "app/Support/AppTestEvents.h"

#include "Schedules/Presenters/ORVScheduleSetPresenter.h"
#include "Schedules/Presenters/ORVScheduledTemplateEditorPresenter.h"
#include "Schedules/Templates/ORVTransactionTemplateRepresentedObject.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorPrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"

#include <QDateTime>
#include <QLineEdit>
#include <QTest>

namespace reminderstest {
namespace {

orv::Date newScheduleNow()
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, 12, 31), QTime(12, 0)));
}

class RemindersNewScheduleTests : public RemindersBook {
protected:
    orv::Date bookNow() const override { return newScheduleNow(); }

    void addSchedules(ORVCAccountingContext& context, orv::Error& error) override
    {
        const auto checking = context.primaryAccountForName(apptest::SampleBook::checking);
        const auto rent = context.categoryForFullName(apptest::SampleBook::rent);
        const auto salary = context.categoryForFullName(apptest::SampleBook::salary);
        ASSERT_TRUE(checking && rent && salary);
        const auto overtime = context.insertNewCategoryWithName(QStringLiteral("Overtime"), false, nullptr, false, QString(), &error);
        ASSERT_TRUE(overtime) << error.debugDescription().toStdString();
        makeSchedule(context,
                     {QStringLiteral("Rent"), ORVScheduleSetPresenter::Bill, ORVScheduleSetPresenter::Monthly, day(2026, 12, 28), rent,
                      "1200.00", nullptr, nullptr});
        makeSchedule(context,
                     {QStringLiteral("Paycheck"), ORVScheduleSetPresenter::ScheduledIncome, ORVScheduleSetPresenter::Weekly,
                      day(2026, 12, 25), salary, "1600.00", overtime, "100.00"});
    }

    struct NewSchedule {
        QString title;
        ORVScheduleSetPresenter::EditingMode mode;
        ORVScheduleSetPresenter::RepeatPattern pattern;
        orv::Date start;
        std::shared_ptr<ORVCAccountingAccountBase> category;
        const char* amount;
        // A second line taken out of the amount, in the same column as the first.
        std::shared_ptr<ORVCAccountingAccountBase> splitCategory;
        const char* splitAmount;
    };

    // As the assistant's steps do: the detail step (type, pattern, category, title, date, account,
    // amount), the schedules step (reminders on), the line items step (the split), then Done.
    void makeSchedule(ORVCAccountingContext& context, const NewSchedule& made)
    {
        orv::Error error;
        const auto checking = context.primaryAccountForName(apptest::SampleBook::checking);
        const auto extension = templateContextExtension(context);
        ASSERT_TRUE(checking && extension);
        const orv::Date startOfMonth = day(2026, 12, 1);
        const auto set = ORVCAccountingScheduleVersions(*extension)
                             .insertNewRecurringTransaction(checking->currency()->uniqueId(), startOfMonth, &error);
        ASSERT_TRUE(set) << error.debugDescription().toStdString();
        ORVScheduleSetPresenter presenter(set, newScheduleNow);
        const auto type = presenter.defaultTransactionType(made.mode, QString(), false);
        ASSERT_TRUE(type && set->transactionTemplate()->setTransactionType(type, &error));
        std::optional<orv::Date> date = made.start;
        ASSERT_TRUE(presenter.changeRepeatPattern(made.pattern, date, &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(presenter.setMainLineCategory(made.category, &error));
        const orv::Decimal amount = orv::Decimal::fromString(QString::fromLatin1(made.amount));
        ASSERT_TRUE(presenter.writeBack({made.title, made.start, checking, amount}, &error)) << error.debugDescription().toStdString();
        presenter.setShouldRemind(true);
        if (made.splitCategory) {
            const orv::Decimal split = orv::Decimal::fromString(QString::fromLatin1(made.splitAmount));
            const auto mainColumns = ORVTemplateLineAmountColumns::forAmount(presenter.mainLine()->transactionAmount());
            const bool inDebit = mainColumns.debit.has_value();
            const auto signedAmount = [&](const orv::Decimal& shown) {
                return inDebit ? ORVTemplateLineAmountColumns::amountForDebit(shown) : ORVTemplateLineAmountColumns::amountForCredit(shown);
            };
            ASSERT_TRUE(presenter.addLineItem());
            ASSERT_TRUE(presenter.setLineCategory(1, made.splitCategory, &error));
            ASSERT_TRUE(presenter.setLineAmount(0, signedAmount(amount.subtracting(split)), &error));
            ASSERT_TRUE(presenter.setLineAmount(1, signedAmount(split), &error));
            (void)presenter.splitsDescription();
        }
        ASSERT_TRUE(presenter.commitSchedules(&error)) << error.debugDescription().toStdString();
    }

    // Closes the finished assistant and opens the window again, as the user does.
    void reopen()
    {
        ASSERT_TRUE(result.has_value()) << "the assistant had not finished";
        if (controller && controller->isWindowLoaded())
            controller->window()->close();
        controller.reset();
        session.reset();
        result.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        start();
    }

    // The running balance of checking on the row (none when the row is not in view).
    std::optional<orv::Decimal> balanceOfRow(const QString& text) const
    {
        const auto found = rows({text});
        return found.size() == 1 ? found.first()->runningBalance() : std::nullopt;
    }

    // What the scheduled transactions' list shows as a template's next date, read afresh.
    QString storedNextDateText(const QString& title)
    {
        QString text = QStringLiteral("<none>");
        const auto fresh = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        fresh->performBlockAndWait([&] {
            for (const auto& recurring : templateContextExtension(*fresh)->orderedRecurringTransactions()) {
                const auto templates = ORVCAccountingRecurringEvents(recurring).allTransactionTemplates();
                if (templates.isEmpty() || templates.first()->title() != title)
                    continue;
                const auto row = ORVTransactionTemplateRepresentedObject::representedObjectForTransactionTemplate(templates.first(),
                                                                                                                  std::nullopt, false);
                text = row ? row->nextDateText() : QString();
            }
        });
        return text;
    }

    // The rows of the Overdue section as the fetch filed them (newest first): "Paycheck 12/25/2026 1600".
    QStringList overdueRows() const
    {
        const QStringList all = sections();
        QStringList overdue;
        bool inOverdue = false;
        for (const QString& line : all) {
            if (!line.startsWith(QLatin1Char(' '))) {
                inOverdue = line == QLatin1String("Overdue");
                continue;
            }
            if (inOverdue)
                overdue << line.trimmed();
        }
        return overdue;
    }

    // Types the amount into the row's editor and presses Return.
    void editAmount(const QString& row, const QString& amount)
    {
        ASSERT_TRUE(select({row}));
        const auto table = confirmStep()->lineItemPrimitive();
        ASSERT_TRUE(ORVTransactionEntryEditing::editSelectedTransaction(*table));
        ASSERT_TRUE(apptest::waitForPostedEvents());
        const auto primitive =
            std::dynamic_pointer_cast<ORVTransactionEditorPrimitive>(table->tableController()->transactionEditorPrimitive());
        ORVTransactionEditorView* editor = primitive ? primitive->editorView() : nullptr;
        ASSERT_TRUE(editor);
        QLineEdit* field = editor->increaseField();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, amount);
        render(QStringLiteral("new-schedule-editing"));
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(apptest::processEventsUntil([&] { return !ORVTransactionEntryEditing::isEditing(*table); }));
    }
};

TEST_F(RemindersNewScheduleTests, OccurrencesBeforeTodayOfANewScheduleAreOfferedAsOverdue)
{
    start();
    render(QStringLiteral("new-schedule-overdue"));
    EXPECT_EQ(overdueRows().join(QStringLiteral(", ")).toStdString(), "Rent 12/28/2026 -1200, Paycheck 12/25/2026 1600")
        << sections().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedNextDueDate(QStringLiteral("Paycheck")), day(2026, 12, 25));
    EXPECT_EQ(storedNextDateText(QStringLiteral("Rent")).toStdString(), "12/28/26");
}

TEST_F(RemindersNewScheduleTests, TheEffectiveDateOfANewScheduleIsItsFirstDate)
{
    QString rentID;
    const auto context = document.accountingContext();
    context->performBlockAndWait([&] {
        for (const auto& recurring : templateContextExtension(*context)->orderedRecurringTransactions())
            for (const auto& made : ORVCAccountingRecurringEvents(recurring).allTransactionTemplates())
                if (made->title() == QLatin1String("Rent"))
                    rentID = made->uniqueID();
    });
    ASSERT_FALSE(rentID.isEmpty());
    // The popover as the scheduled list's row opens it: on the first of the month, in a work
    // context of the document's door.
    ORVScheduledTemplateEditorPresenter presenter(rentID, day(2026, 12, 1), ORVDocumentAccess(&document).makeWritingContext(),
                                                  newScheduleNow);
    EXPECT_EQ(presenter.effectiveDatesDescription().toStdString(), "Effective from 12/28/26 to Forever");
    presenter.dismiss();
}

TEST_F(RemindersNewScheduleTests, AnAmountEditedInPlaceIsKeptAfterDone)
{
    start();
    const auto before = balanceOfRow(QStringLiteral("Paycheck 1/15/2027"));
    ASSERT_TRUE(before);
    editAmount(QStringLiteral("Paycheck 1/8/2027"), QStringLiteral("1650.00"));
    const auto edited = rows({QStringLiteral("Paycheck 1/8/2027")});
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited.first()->accountAmount().toString().toStdString(), "1650");
    EXPECT_EQ(balanceOfRow(QStringLiteral("Paycheck 1/15/2027")), before->adding(orv::Decimal::fromString(u"50")))
        << "the later rows' balances follow the edit";
    render(QStringLiteral("new-schedule-edited"));
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));

    reopen();
    render(QStringLiteral("new-schedule-edited-reopened"));
    const QStringList shown = sections();
    EXPECT_FALSE(shown.join(QLatin1Char('\n')).contains(QLatin1String("Paycheck 1/8/2027"))) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("  Paycheck 1/15/2027 1600"))) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedReminderTransactions().join(QStringLiteral(", ")).toStdString(), "Paycheck 1/8/2027 1650");
}

TEST_F(RemindersNewScheduleTests, ASkipLeavesTheBalancesAtOnceAndTheNextDateIsTheFirstOccurrenceStillDue)
{
    start();
    const auto before = balanceOfRow(QStringLiteral("Paycheck 1/29/2027"));
    ASSERT_TRUE(before);
    ASSERT_TRUE(select({QStringLiteral("Paycheck 1/22/2027")}));
    ASSERT_TRUE(click(QStringLiteral("Skip")));
    EXPECT_TRUE(rows({QStringLiteral("Paycheck 1/22/2027")}).isEmpty());
    EXPECT_EQ(balanceOfRow(QStringLiteral("Paycheck 1/29/2027")), before->subtracting(orv::Decimal::fromString(u"1600")))
        << "the skipped paycheck left the later balances at once";
    render(QStringLiteral("new-schedule-skipped"));
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(storedReminderTransactions().isEmpty());
    EXPECT_EQ(storedNextDateText(QStringLiteral("Paycheck")).toStdString(), "12/25/26")
        << "the occurrences before the skipped one are still due";

    reopen();
    render(QStringLiteral("new-schedule-skipped-reopened"));
    const QStringList shown = sections();
    const QString joined = shown.join(QLatin1Char('\n'));
    EXPECT_FALSE(joined.contains(QLatin1String("Paycheck 1/22/2027"))) << joined.toStdString();
    for (const char* due :
         {"  Paycheck 12/25/2026 1600", "  Paycheck 1/8/2027 1600", "  Paycheck 1/15/2027 1600", "  Paycheck 1/29/2027 1600"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(due))) << due << "\n" << joined.toStdString();
}

} // namespace
} // namespace reminderstest
