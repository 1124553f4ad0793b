// The schedules popover over the template test book (today Monday 15 June 2026 12:00, en_US short
// dates, effective date 1 June 2026), made directly with the book's document context as the
// caller's editing context: what it opens with, how its values are brought into range, its
// effective dates, its switches and schedules, and what Save, Cancel and a failed commit leave in
// the caller's context.
#include "app/Schedules/TemplateTestBook.h"

#include "Schedules/Controllers/ORVScheduledTemplateEditorViewController.h"
#include "Schedules/Presenters/ORVScheduledTemplateEditorPresenter.h"
#include "Schedules/Public/ORVScheduledTemplateEditor.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSampleDocument.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/CalendarUnit.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using templatetest::local;
using templatetest::TemplateBook;

// Two weeks before the pinned clock, which lets the tests tell a schedule that starts on the
// effective date from one that starts now.
const orv::Date effectiveDate = local(2026, 6, 1);

// Records what the alerts said and answers them from the queue.
class EditorPresenter : public apptest::ScriptedPresenter {
public:
    QStringList informative;
    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        // The text is recorded before the alert is passed on, so it is kept however the answer is
        // given. The base class keeps the titles and the errors.
        informative << alert.informativeText;
        ScriptedPresenter::presentAlert(window, alert, std::move(completion));
    }
};

// What the delegate heard, in order: "YES" with the caller's context, "NO" without one.
class RecordingDelegate : public ORVScheduledTemplateEditorDelegate {
public:
    QStringList heard;
    // Compared by pointer, so an equal but different context would be heard as "YES other".
    // newCaller keeps it in step with the caller.
    std::shared_ptr<ORVCAccountingContext> expected;
    void scheduledTemplateEditorDidCommitChanges(ORVScheduledTemplateEditorViewController*, bool committed,
                                                 const std::shared_ptr<ORVCAccountingContext>& context) override
    {
        // Both outcomes have a second wording for the wrong context, so a mistake shows in the
        // compared list rather than passing unnoticed.
        if (committed)
            heard << (context == expected ? QStringLiteral("YES caller") : QStringLiteral("YES other"));
        else
            heard << (context ? QStringLiteral("NO with a context") : QStringLiteral("NO"));
    }
};

class ScheduledTemplateEditorTests : public testing::Test {
public:
    void SetUp() override
    {
        // The default locale belongs to the whole process, so the old one is kept for TearDown.
        // The expected dates such as 6/1/26 depend on the US setting.
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ORVApplicationEnvironment environment;
        environment.setClock([] { return templatetest::pinnedNow; });
        // The lambda reads the member when it is called, so a test may set the modifiers at any
        // time before it presses Save.
        environment.setKeyboardModifiers([this] { return modifiers; });
        ORVScheduledTemplateEditorViewController::setEnvironment(environment);
        // The scripted presenter takes the shared place and the one it displaced is kept, to be
        // put back at the end.
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        ASSERT_TRUE(book.open());
        // The book must be open by now, since the context is made from its document's engine.
        newCaller();
        host.resize(700, 560);
        host.show();
        // The host is made the active window so that focus and key presses have a window to go to.
        QApplication::setActiveWindow(&host);
    }
    void TearDown() override
    {
        // The order matters from here on: the popover closes first, then the objects waiting for
        // deletion go, and only then are the caller's context and the book released, so nothing is
        // destroyed after the data it works on.
        if (popover && popover->popover())
            popover->popover()->close();
        // Objects given to deleteLater are normally deleted when control returns to the event
        // loop, which a test may never reach; sending this event type by name deletes them now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The hook is static and would otherwise make the commits of the next test fail too.
        ORVScheduledTemplateEditorPresenter::setScheduleCommitHook({});
        ORVMSheetPresenter::setShared(previousPresenter);
        caller.reset();
        book.close();
        QLocale::setDefault(previousLocale);
    }

    // The caller's editing context as the settings page makes its own: a writable main-queue root
    // context of the document's engine.
    void newCaller()
    {
        // Every call gives a fresh context, which sees what the book has saved by then. Tests that
        // change and save the book call this again before they open an editor.
        caller = book.document().accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true);
        delegate.expected = caller;
    }
    bool callerHasChanges() const { return caller->hasChanges(); }
    QString templateID(const QString& title)
    {
        const auto found = book.templateTitled(title);
        QString id;
        // The identifier is read inside the book's perform, where its objects may be touched. An
        // unknown title gives an empty string.
        book.perform([&] { id = found ? found->uniqueID() : QString(); });
        return id;
    }
    // The model alone, in a child of the caller's context.
    std::unique_ptr<ORVScheduledTemplateEditorPresenter> model(const QString& title)
    {
        // No popover, buttons or delegate take part here. The tests that use it end with dismiss
        // once they are done with the model.
        return std::make_unique<ORVScheduledTemplateEditorPresenter>(templateID(title), effectiveDate, caller,
                                                                     [] { return templatetest::pinnedNow; });
    }
    // The popover shown in the host window through the door.
    ORVScheduledTemplateEditorViewController* open(const QString& title)
    {
        // The guarded pointer is kept for the whole test, as the popover may be deleted when it
        // closes. The return value is null when no popover was made or its content is of another
        // type.
        popover = orvShowScheduledTemplateEditor(templateID(title), effectiveDate, caller, &delegate, QRect(20, 20, 10, 10), &host);
        return popover ? qobject_cast<ORVScheduledTemplateEditorViewController*>(popover->contentViewController()) : nullptr;
    }
    // A popover already deleted, one without a window and one that is hidden all count as closed,
    // so the waiting loops don't depend on when the deletion happens.
    bool closed() const { return !popover || !popover->popover() || !popover->popover()->isShown(); }
    void render(const QString& name)
    {
        // The opening animation is brought to its end so that the picture shows the final state.
        if (popover)
            popover->finishViewAnimation();
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(apptest::waitForPostedEvents());
        apptest::renderWidget(&host, QStringLiteral("Schedules/schedules-popover-") + name);
    }
    // The recurring transaction of the template in the caller's context: its first unprocessed
    // date and the start and multiplier of the schedule of its latest version.
    struct Stored {
        // Empty dates and a multiplier of 0 mean that the title was not found or that nothing is
        // stored.
        std::optional<orv::Date> nextDue;
        std::optional<orv::Date> start;
        qint64 multiplier = 0;
        // Compares all three values, which lets a test check in one line that the caller is back
        // where it was.
        bool operator==(const Stored&) const = default;
    };
    Stored stored(const QString& title)
    {
        // The search runs in the caller's context and not in the book's, so it sees what Save
        // wrote there before anything reaches the store. It goes from the recurring transactions
        // to their templates, takes the one with the title, and then reads the schedule of the
        // latest version.
        Stored found;
        const auto extension = templateContextExtension(*caller);
        std::shared_ptr<ORVCAccountingTransactionTemplate> made;
        for (const auto& recurring : extension->orderedRecurringTransactions())
            for (const auto& one : ORVCAccountingRecurringEvents(recurring).allTransactionTemplates())
                if (one && one->title() == title)
                    made = one;
        // A template without a schedule isn't reached by the walk above, so it yields the default
        // values.
        const auto recurring = made ? made->recurringTransaction() : nullptr;
        if (!recurring)
            return found;
        found.nextDue = recurring->firstUnprocessedEventDate();
        // The schedule of the latest version (its effective start), the latest start within it.
        std::optional<std::pair<orv::Date, orv::Date>> latest;
        for (const auto& schedule : recurring->scheduledTemplateSelectors()) {
            // Pairs compare by the first date and then by the second. A version effective from 1
            // January 2027 beats one from 1 June 2026 whatever their starts; within one version
            // the later start wins. A missing date counts as far in the past and so loses to a
            // real one.
            const std::pair<orv::Date, orv::Date> key{schedule->effectiveDateStart().value_or(orv::Date(-1e12)),
                                                      schedule->startDate().value_or(orv::Date(-1e12))};
            // Strictly less, so of two equal keys the first one met stays.
            if (!latest || *latest < key) {
                latest = key;
                found.start = schedule->startDate();
                found.multiplier = schedule->repeatMultiplier();
            }
        }
        return found;
    }

    QLocale previousLocale;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    std::shared_ptr<EditorPresenter> presenter = std::make_shared<EditorPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    TemplateBook book;
    std::shared_ptr<ORVCAccountingContext> caller;
    RecordingDelegate delegate;
    QWidget host;
    QPointer<ORVMPopoverViewController> popover;
};

TEST_F(ScheduledTemplateEditorTests, ATemplateWithoutScheduleOpensWithANewOneOnTheFirstAccount)
{
    auto* editor = open(QStringLiteral("Coffee"));
    ASSERT_TRUE(editor);
    auto* model = editor->presenter();
    // Nothing was stored to check out, so the model makes the one schedule itself. It starts on
    // the effective date, and its number counts from 1.
    EXPECT_FALSE(model->checkedOut());
    ASSERT_EQ(model->orderedSchedules().size(), 1);
    EXPECT_EQ(model->orderedSchedules().first()->startDate(), effectiveDate);
    EXPECT_EQ(model->orderedSchedules().first()->index(), 1);
    ASSERT_TRUE(model->selectedAccount());
    EXPECT_EQ(model->selectedAccount()->name(), apptest::SampleBook::brokerage) << "the first visible account by name";
    EXPECT_EQ(editor->accountPopUp()->currentText(), apptest::SampleBook::brokerage);
    // The new schedule is itself a change, so Save and Cancel are there from the start, whereas an
    // existing schedule shows them only after an edit.
    EXPECT_TRUE(model->edited());
    EXPECT_TRUE(popover->showButtons());
    EXPECT_EQ(popover->rightButton()->text(), QStringLiteral("Save"));
    EXPECT_EQ(popover->leftButton()->text(), QStringLiteral("Cancel"));
    render(QStringLiteral("new-schedule"));
}

TEST_F(ScheduledTemplateEditorTests, AScheduledTemplateOpensCheckedOutAndUnedited)
{
    auto* editor = open(QStringLiteral("Rent"));
    ASSERT_TRUE(editor);
    auto* model = editor->presenter();
    EXPECT_TRUE(model->checkedOut());
    ASSERT_EQ(model->orderedSchedules().size(), 1);
    // The value is the pop-up's index and not a calendar unit: 0 is weeks, 1 months, 2 quarters
    // and 3 years.
    EXPECT_EQ(model->orderedSchedules().first()->repeatInterval(), 1) << "monthly";
    EXPECT_EQ(model->selectedAccount()->name(), apptest::SampleBook::checking);
    EXPECT_FALSE(model->edited());
    // The buttons follow the edited state: opening and reading the stored schedule must not count
    // as a change.
    EXPECT_FALSE(popover->showButtons());
    EXPECT_FALSE(model->shouldStop());
    EXPECT_FALSE(editor->stopSwitch()->isChecked());
    EXPECT_EQ(editor->effectiveDatesField()->text(), QStringLiteral("Effective from 6/1/26 to Forever"));
    render(QStringLiteral("rent"));

    // The first change brings the buttons.
    auto* every = qobject_cast<QSpinBox*>(editor->scheduleTableView()->cellWidget(0, 2));
    // In a row of the table, column 1 holds the start date's field and column 2 the multiplier's
    // spin box. The tests reach both by these numbers, so moving a column breaks the casts.
    ASSERT_TRUE(every);
    every->setValue(2);
    // The change travels from the spin box through the row into the model, which becomes edited,
    // and that brings up the buttons.
    EXPECT_EQ(model->orderedSchedules().first()->repeatMultiplier(), 2);
    EXPECT_TRUE(model->edited());
    EXPECT_TRUE(popover->showButtons());
    render(QStringLiteral("rent-edited"));
}

TEST_F(ScheduledTemplateEditorTests, ValuesAreBroughtIntoRange)
{
    using Presenter = ORVScheduledTemplateEditorPresenter;
    using Row = ORVScheduledTemplateSelectorRepresentedObject;
    // Posts stay within 1 to 999, days in advance are at least 0 and a multiplier is at least 1.
    // No value reads as the lowest one allowed. So 1000 becomes 999 posts but stays 1000 days and
    // 1000 as a multiplier, and -3 gives 1, 0 and 1.
    const struct {
        std::optional<qint64> proposed;
        qint64 posts;
        qint64 days;
        qint64 multiplier;
    } cases[] = {
        {0, 1, 0, 1}, {-3, 1, 0, 1}, {std::nullopt, 1, 0, 1}, {1000, 999, 1000, 1000}, {12, 12, 12, 12}, {-2, 1, 0, 1},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.proposed ? std::to_string(*item.proposed) : std::string("none"));
        EXPECT_EQ(Presenter::validateStopLimit(item.proposed), item.posts);
        EXPECT_EQ(Presenter::validateRemindDaysInAdvance(item.proposed), item.days);
        EXPECT_EQ(Row::validateRepeatMultiplier(item.proposed), item.multiplier);
    }
    // The pop-up has no entry for days, so that unit falls back to index 1, months.
    const struct {
        qint64 unit;
        int index;
    } units[] = {{orv::CalendarUnitWeekOfYear, 0},
                 {orv::CalendarUnitMonth, 1},
                 {orv::CalendarUnitQuarter, 2},
                 {orv::CalendarUnitYear, 3},
                 {orv::CalendarUnitDay, 1}};
    for (const auto& item : units)
        EXPECT_EQ(Row::popUpIndexForCalendarUnit(item.unit), item.index) << item.unit;

    // Through a row of Rent: a multiplier of 0 set directly is ignored; a stored day unit reads as
    // months; an index outside the pop-up stores nothing but marks the popover edited.
    auto editor = model(QStringLiteral("Rent"));
    // value(0) gives a null pointer on an empty list, so the check below fails cleanly instead of
    // reading past the end.
    const auto row = editor->orderedSchedules().value(0);
    ASSERT_TRUE(row);
    // The setter refuses 0 instead of raising it to 1 and storing that, so the model stays
    // unedited.
    row->setRepeatMultiplier(0);
    EXPECT_EQ(row->repeatMultiplier(), 1);
    EXPECT_FALSE(editor->edited());
    // Written to the stored schedule beneath the row, which leaves the edited state alone. The row
    // then reads months although the store still says days.
    ASSERT_TRUE(row->schedule()->setRepeatInterval(orv::CalendarUnitDay));
    EXPECT_EQ(row->repeatInterval(), 1);
    // The indexes run from 0 to 3, so 5 names no unit and the stored day unit stays as it was.
    row->setRepeatInterval(5);
    EXPECT_EQ(row->schedule()->repeatInterval(), qint64(orv::CalendarUnitDay));
    EXPECT_TRUE(editor->edited());
    row->setRepeatInterval(3);
    EXPECT_EQ(row->schedule()->repeatInterval(), qint64(orv::CalendarUnitYear));
    // The first model is dismissed before the popover opens the same template on the same caller.
    editor->dismiss();

    // Typed into the popover's fields: 1,000 posts become 999, -2 days 0.
    auto* shown = open(QStringLiteral("Rent"));
    ASSERT_TRUE(shown);
    // The switch goes on before the limit is set, since a limit belongs to a schedule that stops
    // and is removed when stopping is turned off.
    shown->stopSwitch()->setChecked(true);
    shown->stopLimitField()->setValue(1000);
    // Both the model and the field are checked: a value corrected in the model alone would leave
    // the user looking at a number that isn't saved.
    EXPECT_EQ(shown->presenter()->stopLimit(), 999);
    EXPECT_EQ(shown->stopLimitField()->value(), 999);
    shown->remindSwitch()->setChecked(true);
    shown->remindDaysField()->setValue(-2);
    EXPECT_EQ(shown->presenter()->remindDaysInAdvance(), 0);
    EXPECT_EQ(shown->remindDaysField()->value(), 0);
    render(QStringLiteral("limit-and-reminders"));
}

TEST_F(ScheduledTemplateEditorTests, TheEffectiveDatesNameTheLastPostOrTheNextVersion)
{
    {
        // Coffee's new schedule: monthly from 6/1/26.
        auto editor = model(QStringLiteral("Coffee"));
        // The first post counts towards the limit. Twelve monthly posts from 6/1/26 therefore end
        // eleven months later, on 5/1/27.
        editor->setShouldStop(true);
        editor->setStopLimit(12);
        EXPECT_EQ(editor->effectiveDatesDescription(), QStringLiteral("Effective 6/1/26 last post on 5/1/27"));
        // Turning it off clears the stored 12 instead of only hiding it, and the description goes
        // back to an open end.
        editor->setShouldStop(false);
        EXPECT_EQ(editor->stopLimit(), std::nullopt) << "stopping turned off removes the limit";
        EXPECT_EQ(editor->effectiveDatesDescription(), QStringLiteral("Effective from 6/1/26 to Forever"));
        editor->dismiss();
    }
    // A later version of Rent from 1 January 2027 ends the one in force in June.
    book.perform([&] {
        const auto rent = book.templateTitled(QStringLiteral("Rent"));
        ORVCAccountingScheduleVersions versions(*templateContextExtension(*book.context()));
        orv::Error error;
        // Checking out for a later date gives a set of schedules that is changed on its own and
        // then committed as the version from that date, while June keeps the earlier one.
        const auto later = versions.checkoutSchedules(rent->recurringTransaction(), local(2027, 1, 1), &error);
        ASSERT_TRUE(later) << error.debugDescription().toStdString();
        ASSERT_GE(later->orderedSchedules().size(), 1) << "Rent's schedule";
        ASSERT_TRUE(later->orderedSchedules().first()->setRepeatMultiplier(2, &error));
        ASSERT_TRUE(versions.commitSchedules(later, &error)) << error.debugDescription().toStdString();
    });
    ASSERT_TRUE(book.save());
    // The book was changed and saved after SetUp made its context, so the editor gets a new one
    // that starts from the saved state.
    newCaller();
    auto editor = model(QStringLiteral("Rent"));
    // The end named is the day the next version begins, 1/1/27, and not the day before it.
    EXPECT_EQ(editor->effectiveDatesDescription(), QStringLiteral("Effective from 6/1/26 to 1/1/27"));
    editor->dismiss();
}

TEST_F(ScheduledTemplateEditorTests, TurningRemindersOnForgetsTheBacklog)
{
    // Rent due since 1 May: 1 May and 1 June unprocessed.
    book.perform([&] {
        const auto recurring = book.templateTitled(QStringLiteral("Rent"))->recurringTransaction();
        orv::Error error;
        // Reminders start out off so that the model's switch below makes a real change.
        ASSERT_TRUE(recurring->setIncludeInReminders(false, &error));
        // This date marks where the unprocessed events begin: with a monthly schedule, moving it
        // to 1 May leaves 1 May and 1 June open. The list of missed events is emptied separately.
        ASSERT_TRUE(recurring->setPFirstUnprocessedEventDate(local(2026, 5, 1), &error));
        ASSERT_TRUE(ORVCAccountingRecurringEvents(recurring).setUnprocessedEvents({}, &error));
    });
    ASSERT_TRUE(book.save());
    newCaller();
    auto editor = model(QStringLiteral("Rent"));
    const auto recurring = editor->scheduleSet()->recurringTransaction();
    ASSERT_TRUE(recurring);
    const ORVCAccountingRecurringEvents events(recurring);
    // The window reaches from January to 16 June, yet only two events count, as those before 1 May
    // lie ahead of the first unprocessed date.
    ASSERT_EQ(
        events.unprocessedScheduledEventsFromDate(local(2026, 1, 1), local(2026, 6, 16)).value_or(ORVCAccountingScheduledEvents()).size(),
        2);
    // The clock stands at 15 June, so the first monthly date after it is 1 July. The switch moves
    // the first unprocessed date there, and the same window that held two events is then empty.
    // Without that step, turning reminders on would at once report old posts as due.
    editor->setShouldRemind(true);
    EXPECT_TRUE(editor->shouldRemind());
    EXPECT_EQ(recurring->firstUnprocessedEventDate(), local(2026, 7, 1));
    EXPECT_TRUE(events.unprocessedEvents().value_or(ORVCAccountingScheduledEvents()).isEmpty()) << "no missed events";
    EXPECT_TRUE(events.unprocessedScheduledEventsFromDate(local(2026, 1, 1), local(2026, 6, 16))
                    .value_or(ORVCAccountingScheduledEvents())
                    .isEmpty())
        << "neither May nor June is due";
    // Five days are set first so that there is something for the switch to clear; the result is no
    // value at all and not 0.
    editor->setRemindDaysInAdvance(5);
    editor->setShouldRemind(false);
    EXPECT_EQ(editor->remindDaysInAdvance(), std::nullopt) << "reminders off clears the days in advance";
    EXPECT_TRUE(editor->edited());
    editor->dismiss();
}

TEST_F(ScheduledTemplateEditorTests, SchedulesAreAddedAndDeletedButOneAlwaysStays)
{
    auto* editor = open(QStringLiteral("Rent"));
    ASSERT_TRUE(editor);
    QTableWidget* table = editor->scheduleTableView();
    // The click adds a row to the model and the table together, so both counts are checked.
    editor->addScheduleButton()->click();
    ASSERT_EQ(table->rowCount(), 2);
    const auto& rows = editor->presenter()->orderedSchedules();
    ASSERT_EQ(rows.size(), 2);
    // An added schedule starts at the pinned 15 June, unlike the first schedule of a new template,
    // which starts on the effective date of 1 June.
    EXPECT_EQ(rows.at(1)->startDate(), templatetest::pinnedNow) << "a new schedule starts now";
    EXPECT_EQ(rows.at(1)->index(), 2);
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table->selectionModel()->selectedRows().first().row(), 1) << "the last row selected";

    // With both rows selected, deleting would leave the template without a schedule, so the whole
    // request is refused rather than one row being spared.
    table->selectAll();
    editor->deleteScheduleButton()->click();
    EXPECT_EQ(table->rowCount(), 2) << "every row selected: nothing removed";

    // The selection is cleared first so that only the second row is marked when the button is
    // pressed.
    table->clearSelection();
    table->selectRow(1);
    editor->deleteScheduleButton()->click();
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(editor->presenter()->orderedSchedules().size(), 1);
    // The remaining row is selected after the deletion, so the table doesn't end up with nothing
    // selected.
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table->selectionModel()->selectedRows().first().row(), 0);
}

// Rent's start typed as 6/10/26, then Save (with Alt held or not; the question answered).
struct SaveCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    // When false, the multiplier is changed instead, which still gives Save something to write.
    bool typed;
    int answer; // the alert's button, when it asks
    bool asks;
    // True when the next due date must end up on the typed start; asking alone doesn't force it.
    bool forced;
};

TEST_F(ScheduledTemplateEditorTests, SaveWithAModifierAsksBeforeForcingTheNextDueDate)
{
    // The question needs both a held modifier and a changed start; the last two cases each lack
    // one of them. Alt and Ctrl work alike. An answer of 0 only fills the queue where no question
    // is expected.
    const SaveCase cases[] = {
        {"Alt, Change", Qt::AltModifier, true, NSAlertFirstButtonReturn, true, true},
        {"Ctrl, Cancel", Qt::ControlModifier, true, NSAlertSecondButtonReturn, true, false},
        {"no modifier", Qt::NoModifier, true, 0, false, false},
        {"Alt without a typed start", Qt::AltModifier, false, 0, false, false},
    };
    // Read once before the first case. Each case is compared with it, and the rollback at the end
    // of the loop must lead back to it.
    const Stored before = stored(QStringLiteral("Rent"));
    for (const SaveCase& item : cases) {
        SCOPED_TRACE(item.name);
        presenter->alerts.clear();
        presenter->informative.clear();
        delegate.heard.clear();
        presenter->alertAnswers = {item.answer};
        // Set before the popover opens; the environment asks for it later, when Save is pressed.
        modifiers = item.modifiers;
        auto* editor = open(QStringLiteral("Rent"));
        ASSERT_TRUE(editor);
        if (item.typed) {
            auto* start = qobject_cast<QDateEdit*>(editor->scheduleTableView()->cellWidget(0, 1));
            ASSERT_TRUE(start);
            start->setFocus();
            start->setDate(QDate(2026, 6, 10));
        } else {
            // Without an edit there would be no Save button to press, as an unedited schedule
            // shows none.
            qobject_cast<QSpinBox*>(editor->scheduleTableView()->cellWidget(0, 2))->setValue(2);
        }
        // The first case goes through the keyboard and the others through the button, so both ways
        // of saving are covered.
        if (item.asks && item.answer == NSAlertFirstButtonReturn)
            QTest::keyClick(editor->view(), Qt::Key_Return); // Return presses Save
        else
            popover->rightButton()->click();
        // The popover closes through the event loop, so the results are read only once it has
        // gone.
        ASSERT_TRUE(apptest::processEventsUntil([&] { return closed(); }));
        EXPECT_EQ(presenter->alerts.contains(QStringLiteral("Change Next Due Date?")), item.asks);
        if (item.asks) {
            EXPECT_TRUE(presenter->informative.contains(QStringLiteral("This will force the next due date to Jun 10, 2026.")))
                << presenter->informative.join(u'|').toStdString();
        }
        // Two messages come in this order: the commit with the caller's context, and then the
        // closing without one. The case that answers Cancel hears the same, since Cancel there
        // only declines the forced date and the schedule is still saved.
        EXPECT_EQ(delegate.heard, (QStringList{QStringLiteral("YES caller"), QStringLiteral("NO")}));
        const Stored after = stored(QStringLiteral("Rent"));
        if (item.typed) {
            EXPECT_EQ(after.start, local(2026, 6, 10)) << "the new start saved";
        }
        // Only the forced case moves the next due date, to 10 June. The others keep the old one
        // even when the new start was saved.
        EXPECT_EQ(after.nextDue, item.forced ? std::optional<orv::Date>(local(2026, 6, 10)) : before.nextDue);
        // Back to the book as it was for the next case.
        caller->managedObjectContext()->rollback();
        // An ASSERT, because a leftover change would make every later case compare against the
        // wrong state.
        ASSERT_EQ(stored(QStringLiteral("Rent")), before);
    }
}

TEST_F(ScheduledTemplateEditorTests, TheDueDateQuestionIsASheetOverThePopoversWindow)
{
    // The question is shown by the widget presenter as a real message box here, so the test can
    // look at it and press its button.
    presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    modifiers = Qt::AltModifier;
    auto* editor = open(QStringLiteral("Rent"));
    ASSERT_TRUE(editor);
    auto* start = qobject_cast<QDateEdit*>(editor->scheduleTableView()->cellWidget(0, 1));
    ASSERT_TRUE(start);
    start->setDate(QDate(2026, 6, 10));
    popover->finishViewAnimation();
    popover->rightButton()->click();
    QMessageBox* question = nullptr;
    // The box appears through the event loop, so it is looked for until it is visible. Searching
    // only beneath the host also proves that it belongs to the popover's window.
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        for (QMessageBox* box : host.findChildren<QMessageBox*>())
            if (box->isVisible() && box->text() == QStringLiteral("Change Next Due Date?"))
                question = box;
        return question != nullptr;
    }));
    EXPECT_EQ(question->informativeText(), QStringLiteral("This will force the next due date to Jun 10, 2026."));
    EXPECT_FALSE(closed()) << "the popover waits for the answer";
    apptest::renderWidget(question, QStringLiteral("Schedules/schedules-popover-due-date-question"));
    QAbstractButton* change = nullptr;
    // The button is found by its text, which doesn't depend on the order in which the platform
    // lays the buttons out.
    for (QAbstractButton* button : question->buttons())
        if (button->text() == QStringLiteral("Change"))
            change = button;
    ASSERT_TRUE(change);
    change->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return closed(); }));
    // The answer from the real button takes the same path as the scripted one: the date is forced,
    // the commit is reported and the popover closes.
    EXPECT_EQ(stored(QStringLiteral("Rent")).nextDue, local(2026, 6, 10));
    EXPECT_EQ(delegate.heard, (QStringList{QStringLiteral("YES caller"), QStringLiteral("NO")}));
}

TEST_F(ScheduledTemplateEditorTests, CancelEscapeAndAClickOutsideLeaveTheCallerAsItWas)
{
    const Stored before = stored(QStringLiteral("Rent"));
    const int ways = 3;
    // 0 is the Cancel button, 1 the Escape key and 2 a click outside. Each round opens the popover
    // anew on the same caller, so a change left by one would show in the next.
    for (int way = 0; way < ways; ++way) {
        SCOPED_TRACE(way);
        delegate.heard.clear();
        auto* editor = open(QStringLiteral("Rent"));
        ASSERT_TRUE(editor);
        qobject_cast<QSpinBox*>(editor->scheduleTableView()->cellWidget(0, 2))->setValue(3);
        // These two go straight to the model, so the discarded edits cover the stop limit as well
        // as the row's multiplier.
        editor->presenter()->setShouldStop(true);
        editor->presenter()->setStopLimit(4);
        ASSERT_TRUE(popover->showButtons());
        popover->finishViewAnimation();
        // The outside click goes to the host's native window at 690, 550, close to the lower right
        // corner of its 700 by 560, far from the popover's anchor near the upper left.
        if (way == 0)
            popover->leftButton()->click();
        else if (way == 1)
            QTest::keyClick(popover->leftButton(), Qt::Key_Escape);
        else
            QTest::mouseClick(host.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(690, 550));
        ASSERT_TRUE(apptest::processEventsUntil([&] { return closed(); }));
        // One message only: without a commit there is no "YES" before the closing.
        EXPECT_EQ(delegate.heard, QStringList{QStringLiteral("NO")});
        // The edits lived in a child of the caller's context and were dropped with it, so even an
        // unsaved trace of them would be a failure here.
        EXPECT_FALSE(callerHasChanges()) << "the caller's context holds no change";
        EXPECT_EQ(stored(QStringLiteral("Rent")), before);
    }
}

TEST_F(ScheduledTemplateEditorTests, AFailedScheduleCommitIsShownAndTheCallerKeepsWhatItHad)
{
    // The merge runs and then reports a failure, as one that fails part-way does.
    ORVScheduledTemplateEditorPresenter::setScheduleCommitHook([](const std::function<bool(orv::Error*)>& commit, orv::Error* error) {
        (void)commit(error);
        *error = orv::Error::make(QStringLiteral("test"), 1, QStringLiteral("The schedules could not be merged."));
        // The real commit has already run by now, so its changes exist when the failure is
        // reported. The test thus checks that they are thrown away, and not merely that nothing
        // was written.
        return false;
    });
    const Stored before = stored(QStringLiteral("Rent"));
    auto* editor = open(QStringLiteral("Rent"));
    ASSERT_TRUE(editor);
    qobject_cast<QSpinBox*>(editor->scheduleTableView()->cellWidget(0, 2))->setValue(2);
    popover->rightButton()->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return closed(); }));
    // The alert joins the editor's own sentence with the text of the hook's error.
    EXPECT_EQ(presenter->errors, QStringList{QStringLiteral("The schedules could not be saved. The schedules could not be merged.")});
    // A failed commit is heard like a cancel, so the delegate never takes the context for saved.
    EXPECT_EQ(delegate.heard, QStringList{QStringLiteral("NO")});
    EXPECT_FALSE(callerHasChanges());
    // The multiplier of 2 and the merge made by the hook are both gone: the caller reads exactly
    // as before.
    EXPECT_EQ(stored(QStringLiteral("Rent")), before);
}

TEST_F(ScheduledTemplateEditorTests, SaveWritesTheChangeIntoTheCallersContextOnly)
{
    auto* editor = open(QStringLiteral("Rent"));
    ASSERT_TRUE(editor);
    qobject_cast<QSpinBox*>(editor->scheduleTableView()->cellWidget(0, 2))->setValue(2);
    popover->rightButton()->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return closed(); }));
    EXPECT_EQ(delegate.heard, (QStringList{QStringLiteral("YES caller"), QStringLiteral("NO")}));
    // The value is read from the caller's context. The book's store isn't written by Save; the
    // pending change checked below shows that this step is still to come.
    EXPECT_EQ(stored(QStringLiteral("Rent")).multiplier, 2);
    EXPECT_TRUE(callerHasChanges()) << "written into the caller's context, which the page saves";
}

} // namespace
