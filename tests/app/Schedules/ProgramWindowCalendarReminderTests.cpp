// The calendar page's reminder popover in the program window writes through the document's write
// bracket: a posted reminder is a transaction in the store and one named step of the document's
// undo manager (undone, the transaction is gone and the reminder due again), a skip one step too,
// and a store that refuses the write shows its reason in words and keeps nothing half-written.
// Pay Online, for an account that pays bills, runs the payment assistant over the window on the
// reminder's transaction and posts the reminder once the bank (a fake one on 127.0.0.1) scheduled
// the payment.
#include "app/Schedules/ReminderBillPayment.h"

#include "OnlineBanking/Public/ORVPaymentSessionData.h"
#include "Schedules/Controllers/Calendar/ORVCalendarReminderPopoverViewController.h"
#include "Schedules/Controllers/Calendar/ORVCalendarSummaryViewController.h"
#include "Schedules/Views/Calendar/ORVCalendarView.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/Support/AppTestSourceListDocument.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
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
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "app/Support/AppTestRender.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/FakeHttpServer.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;

const QString reminderProgramChecking = QStringLiteral("Everyday Checking");
const QString reminderProgramRent = QStringLiteral("Rent");

// Records every alert with its informative text, where a failure's reason stands.
struct ReasonRecordingPresenter : apptest::ScriptedPresenter {
    QStringList shown;
    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        shown << alert.messageText + QStringLiteral(" ") + alert.informativeText;
        apptest::ScriptedPresenter::presentAlert(window, alert, std::move(completion));
    }
};

// Checking with a monthly rent of 1,200.00 due today, in the reminders.
bool reminderProgramFill(ORVCAccountingContext& context, orv::Error* error)
{
    const auto moc = context.managedObjectContext();
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassChecking, nullptr, reminderProgramChecking, false, usd, QString(), moc, error));
    const auto rent = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, reminderProgramRent,
                                                                         false, nullptr, QString(), moc, error);
    const auto extension = templateContextExtension(context);
    if (!checking || !rent || !extension)
        return false;
    ORVCAccountingScheduleVersions versions(*extension);
    const auto set = versions.insertNewRecurringTransaction(usd->uniqueId(),
                                                            orv::Date::fromQDateTime(QDateTime(QDate::currentDate(), QTime(0, 0))), error);
    if (!set || !set->setAccount(checking, error))
        return false;
    const auto made = set->transactionTemplate();
    const auto lines = made ? made->orderedLineItems() : QList<std::shared_ptr<ORVCAccountingLineItemTemplate>>();
    const auto line = lines.isEmpty() && made ? made->insertNewLineItemTemplate() : lines.value(0);
    return made && line && made->setTitle(reminderProgramRent, error) && line->setAccountID(rent->uniqueID(), error)
        && line->setTransactionAmount(orv::Decimal::fromString(QStringLiteral("1200")), error)
        && made->setAmount(orv::Decimal::fromString(QStringLiteral("-1200")), error)
        && set->recurringTransaction()->setIncludeInReminders(true, error) && versions.commitSchedules(set, error);
}

// The calendar page of the program window, the rent drawn on today's square.
struct ProgramWindowCalendar {
    std::shared_ptr<ReasonRecordingPresenter> presenter = std::make_shared<ReasonRecordingPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter = ORVMSheetPresenter::setShared(presenter);
    AppHarness shell{presenter};
    ORVDocument* document = nullptr;
    ORVCalendarSummaryViewController* page = nullptr;

    ~ProgramWindowCalendar() { ORVMSheetPresenter::setShared(previousPresenter); }

    // `extra` adds to the book once the rent is in (the checking account's id handed in).
    bool open(const std::function<void(ORVCAccountingContext& context, const QString& checkingID)>& extra = {})
    {
        orv::Error error;
        const auto fill = [&extra](ORVCAccountingContext& context, orv::Error* failure) {
            if (!reminderProgramFill(context, failure))
                return false;
            if (extra)
                for (const auto& account : context.orderedActiveSourceAccounts())
                    if (account->name() == reminderProgramChecking)
                        extra(context, account->uniqueID());
            return true;
        };
        const QUrl package = apptest::writeProgramPackage(shell.folder.path(), QStringLiteral("Reminders.tallora"), fill, &error);
        if (package.isEmpty() || !shell.controller().openDocumentWithContentsOfURL(package, true, &error))
            return false;
        if (shell.controller().documents().size() != 1)
            return false;
        document = shell.controller().documents().first();
        auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
        if (!main)
            return false;
        AppHarness::mainWindowController(document)->window()->resize(1100, 800);
        ORVDocumentSourceListViewController* sidebar = main->sourceListController();
        const QString calendarRow = QStringLiteral("Calendar");
        if (!processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), calendarRow).isValid(); }))
            return false;
        sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), calendarRow));
        const auto shownPage = [main]() -> ORVCalendarSummaryViewController* {
            const auto panes = main->contentViewController()->panes();
            return panes.isEmpty()
                ? nullptr
                : dynamic_cast<ORVCalendarSummaryViewController*>(panes.first()->selectedDisplayableItemViewController());
        };
        if (!processEventsUntil([&] { return shownPage() && shownPage()->isViewLoaded() && shownPage()->calendarView(); }))
            return false;
        page = shownPage();
        return processEventsUntil([&] { return bool(drawnRent().second); });
    }
    // Today's square and the rent drawn on it (none until the grid has it).
    std::pair<orv::Date, ORVCalendarViewTransactionSummaryRef> drawnRent() const
    {
        const auto& byDate = page->calendarView()->transactionSummariesByDate();
        for (auto it = byDate.cbegin(); it != byDate.cend(); ++it)
            for (const auto& summary : it.value())
                if (summary && summary->title == reminderProgramRent
                    && summary->type == ORVCalendarViewTransactionSummary::ScheduledOccurrence && summary->canTakeAction())
                    return {it.key(), summary};
        return {};
    }
    // The popover of today's reminders, opened as a click on the rent opens it.
    ORVCalendarReminderInspectorViewController* openReminder()
    {
        const auto [day, rent] = drawnRent();
        if (!rent)
            return nullptr;
        page->calendarViewDidSelectReminderTransactionSummary(page->calendarView(), rent, day, QRectF(100, 100, 40, 16));
        auto* inspector = page->reminderInspector();
        if (inspector)
            (void)inspector->view();
        return inspector;
    }
    // How many rent transactions are stored, read in a new context of the engine.
    qsizetype storedRentPayments() const
    {
        qsizetype count = 0;
        const auto fresh = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        fresh->performBlockAndWait([&] {
            orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
            for (const auto& object : fresh->managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>()))
                if (const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object);
                    transaction && transaction->title() == reminderProgramRent)
                    ++count;
        });
        return count;
    }
    // Whether the stored schedule still has an occurrence due today.
    bool storedRentDueToday() const
    {
        bool due = false;
        const auto fresh = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        fresh->performBlockAndWait([&] {
            const orv::Calendar calendar = fresh->contextCalendar();
            const orv::Date today = calendar.startOfDay(orv::Date::now());
            const orv::Date tomorrow = calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, today).value_or(today);
            for (const auto& recurring : templateContextExtension(*fresh)->orderedRecurringTransactions()) {
                const auto events = ORVCAccountingRecurringEvents(recurring).unprocessedScheduledEventsFromDate(today, tomorrow);
                due = due || (events && !events->isEmpty());
            }
        });
        return due;
    }
};

} // namespace

TEST(ProgramWindowCalendarReminders, APostAndASkipAreEachOneNamedUndoStepOfTheDocument)
{
    struct Case {
        const char* name;
        bool posting;
        qsizetype paymentsAfter;
        QString undoName;
    };
    for (const Case& step :
         {Case{"post", true, 1, QStringLiteral("Post Transaction")}, Case{"skip", false, 0, QStringLiteral("Skip Transaction")}}) {
        SCOPED_TRACE(step.name);
        ProgramWindowCalendar fixture;
        ASSERT_TRUE(fixture.open());
        const auto undo = fixture.document->undoManager();
        ASSERT_TRUE(undo);
        undo->removeAllActions();
        ASSERT_TRUE(fixture.storedRentDueToday());
        auto* inspector = fixture.openReminder();
        ASSERT_TRUE(inspector);
        step.posting ? inspector->postTransaction(0) : inspector->skipTransaction(0);
        EXPECT_TRUE(fixture.presenter->shown.isEmpty()) << fixture.presenter->shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(fixture.storedRentPayments(), step.paymentsAfter);
        EXPECT_FALSE(fixture.storedRentDueToday()) << "the occurrence is processed in the store";
        ASSERT_TRUE(undo->canUndo()) << "the write is a step of the document's undo manager";
        EXPECT_EQ(undo->undoActionName(), step.undoName);

        undo->undo();
        EXPECT_TRUE(processEventsUntil([&] { return fixture.storedRentDueToday(); })) << "the undone step reached the store";
        EXPECT_EQ(fixture.storedRentPayments(), 0);
    }
}

TEST(ProgramWindowCalendarReminders, AWriteTheStoreRefusesIsShownWithTheStoresReason)
{
    ProgramWindowCalendar fixture;
    ASSERT_TRUE(fixture.open());
    auto* inspector = fixture.openReminder();
    ASSERT_TRUE(inspector);
    {
        apptest::StoreRefusal refusal(*fixture.document, QStringLiteral("the disk is full"));
        ASSERT_TRUE(refusal.planted());
        for (const bool posting : {true, false}) {
            SCOPED_TRACE(posting ? "post" : "skip");
            fixture.presenter->shown.clear();
            posting ? inspector->postTransaction(0) : inspector->skipTransaction(0);
            const QString shown = fixture.presenter->shown.join(QLatin1Char('\n'));
            EXPECT_TRUE(shown.contains(QStringLiteral("could not be saved")) && shown.contains(QStringLiteral("the disk is full")))
                << "shown: " << shown.toStdString();
            EXPECT_EQ(inspector->remainingReminders(), 1) << "the row stays for another try";
            EXPECT_FALSE(fixture.document->accountingEngine()->mainQueueContext()->hasChanges()) << "nothing half-written stays";
        }
    }
    EXPECT_EQ(fixture.storedRentPayments(), 0);
    EXPECT_TRUE(fixture.storedRentDueToday());
}

namespace {

// The visible, enabled button of a top-level window with the text (none until one shows).
QPushButton* reminderProgramButton(const QString& text, QWidget* notIn = nullptr)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        for (QPushButton* button : widget->findChildren<QPushButton*>())
            if (button->text() == text && button->isVisible() && button->isEnabled() && button->window() != notIn)
                return button;
    return nullptr;
}

QPushButton* reminderProgramPayOnline(ORVCalendarReminderInspectorViewController* inspector)
{
    return inspector ? inspector->view()->findChild<QPushButton*>(QStringLiteral("payOnline:")) : nullptr;
}

} // namespace

TEST(ProgramWindowCalendarReminders, PayOnlineOpensThePaymentAssistantOnTheReminderAndPostsItOnceTheBankScheduledIt)
{
    orvtest::FakeHttpServer::trustTestAuthority();
    orvtest::FakeOfxServer server{orvtest::sharedTestDataDir() + QStringLiteral("/ofx")};
    ASSERT_TRUE(server.start());
    server.queueBillPaymentAnswer(reminderpaytest::scheduledPaymentAnswer(
        "T1", "P1", "1200.00", QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1()));
    ProgramWindowCalendar fixture;
    QString serviceID;
    ASSERT_TRUE(fixture.open([&](ORVCAccountingContext& context, const QString& checkingID) {
        serviceID = reminderpaytest::offerBillPayment(context, checkingID, server.url(), reminderProgramRent);
    }));
    auto* inspector = fixture.openReminder();
    ASSERT_TRUE(inspector);
    QPushButton* pay = reminderProgramPayOnline(inspector);
    ASSERT_TRUE(pay);
    EXPECT_TRUE(pay->isEnabled()) << "checking pays bills and the rent takes money out of it";
    inspector->resizeToFitSummaries();
    apptest::renderWidget(inspector->view(), QStringLiteral("Schedules/calendar-reminder-popover-pay-online"));

    pay->click();
    const QPointer<ORVMAssistantWindowController> assistant = inspector->paymentAssistant();
    ASSERT_TRUE(assistant) << "the payment assistant runs over the window";
    ORVPaymentSessionData payment(*assistant->rootSession());
    ASSERT_EQ(payment.selectedPaymentLineItems().size(), 1);
    EXPECT_EQ(payment.selectedPaymentLineItems().first()->accountAmount(), orv::Decimal(-1200)) << "the rent's transaction";
    payment.setCredentialsForPaymentServiceId(std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("pw")),
                                              serviceID);
    EXPECT_TRUE(fixture.storedRentDueToday()) << "nothing is saved while the assistant runs";
    QPushButton* send = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (send = reminderProgramButton(QStringLiteral("Send Payment"))) != nullptr; }));
    apptest::renderWidget(send->window(), QStringLiteral("Schedules/calendar-pay-online-assistant"));
    send->click();
    QPushButton* done = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (done = reminderProgramButton(QStringLiteral("Done"))) != nullptr; }));
    EXPECT_EQ(orvtest::postedBillPaymentRequests(server).size(), 1);
    done->click();
    EXPECT_TRUE(processEventsUntil([&] { return fixture.storedRentPayments() == 1 && !fixture.storedRentDueToday(); }))
        << "the paid reminder is posted with the payment's transaction";
    EXPECT_EQ(fixture.document->undoManager()->undoActionName(), QStringLiteral("Pay Online"));
    EXPECT_TRUE(fixture.presenter->shown.isEmpty()) << fixture.presenter->shown.join(QLatin1Char('\n')).toStdString();
}

TEST(ProgramWindowCalendarReminders, ACancelledPaymentSavesNothingAndLeavesTheReminderDue)
{
    ProgramWindowCalendar fixture;
    ASSERT_TRUE(fixture.open([&](ORVCAccountingContext& context, const QString& checkingID) {
        (void)reminderpaytest::offerBillPayment(context, checkingID, QUrl(QStringLiteral("https://127.0.0.1:1/ofx")), reminderProgramRent);
    }));
    auto* inspector = fixture.openReminder();
    ASSERT_TRUE(inspector && reminderProgramPayOnline(inspector));
    reminderProgramPayOnline(inspector)->click();
    const QPointer<ORVMAssistantWindowController> assistant = inspector->paymentAssistant();
    ASSERT_TRUE(assistant);
    QPushButton* cancel = nullptr;
    const bool shown = processEventsUntil([&] {
        return reminderProgramButton(QStringLiteral("Send Payment")) && (cancel = reminderProgramButton(QStringLiteral("Cancel")));
    });
    ASSERT_TRUE(shown);
    cancel->click();
    EXPECT_TRUE(processEventsUntil([&] { return !assistant || !assistant->window()->isVisible(); })) << "the assistant ended";
    EXPECT_EQ(fixture.storedRentPayments(), 0) << "the drafted transaction is dropped";
    EXPECT_TRUE(fixture.storedRentDueToday());
    EXPECT_FALSE(fixture.document->accountingEngine()->mainQueueContext()->hasChanges());
}

TEST(ProgramWindowCalendarReminders, PayOnlineIsOffForAReminderOfAnAccountWithoutBillPayment)
{
    struct Case {
        const char* name;
        bool service;
        qint64 status;
    };
    for (const Case& each : {Case{"no bill payment", false, 0}, Case{"bill payment pending", true, 3}}) {
        SCOPED_TRACE(each.name);
        ProgramWindowCalendar fixture;
        ASSERT_TRUE(fixture.open([&](ORVCAccountingContext& context, const QString& checkingID) {
            if (each.service)
                (void)reminderpaytest::offerBillPayment(context, checkingID, QUrl(QStringLiteral("https://127.0.0.1:1/ofx")),
                                                        reminderProgramRent, each.status);
        }));
        auto* inspector = fixture.openReminder();
        ASSERT_TRUE(inspector);
        ASSERT_TRUE(reminderProgramPayOnline(inspector));
        EXPECT_FALSE(reminderProgramPayOnline(inspector)->isEnabled());
        EXPECT_FALSE(inspector->canPayOnline(0));
    }
}
