// Printing checks and paying online from the confirm screen, and the window's Post item with its
// badge over the same book.
#include "app/Schedules/ReminderBillPayment.h"
#include "app/Schedules/RemindersAssistantTestBook.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "ImportExport/CheckPrinting/ORVCheckPrintingStoredSettings.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingWindow.h"
#include "ImportExport/Public/ORVCheckPrintingController.h"
#include "OnlineBanking/Public/ORVPaymentSessionData.h"
#include "Schedules/Presenters/ORVReminderPayments.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocumentWindowController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "support/FakeHttpServer.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

namespace reminderstest {
namespace {

using RemindersPrintPayTests = RemindersBook;

// Checking pays bills (with the account status given) through the fake bank at the URL, which
// lists the payee "Rent"; committed to the store. Answers the service's id.
QString remindersOfferBillPayment(ORVDocument& document, const QString& checkingID, const QUrl& url, qint64 status = 1)
{
    // This context is made just for the offer and is separate from the one the document hands out,
    // so the change reaches the rest of the book through the commit below.
    const auto context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true);
    QString serviceID;
    context->performBlockAndWait([&] {
        // The block fills serviceID by reference. That is sound because performBlockAndWait
        // returns after the block has run, so the id is set before it is returned.
        serviceID = reminderpaytest::offerBillPayment(*context, checkingID, url, QStringLiteral("Rent"), status);
        orv::Error error;
        // A failed commit is recorded as a test failure but does not stop the helper, so the
        // caller still receives the id.
        EXPECT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    return serviceID;
}

// The visible, enabled button with the text of a window other than `notIn` (none until one shows).
QPushButton* remindersVisibleButton(const QString& text, QWidget* notIn = nullptr)
{
    // Goes through every top-level window, hidden ones included, and all their nested buttons,
    // hence the visibility check. With several matches the first one found wins, so callers whose
    // text occurs in two windows pass the one to leave out.
    for (QWidget* widget : QApplication::topLevelWidgets())
        for (QPushButton* button : widget->findChildren<QPushButton*>())
            if (button->text() == text && button->isVisible() && button->isEnabled() && button->window() != notIn)
                return button;
    // Null is a normal answer while a window is still on its way, so callers poll this inside
    // processEventsUntil instead of calling it once.
    return nullptr;
}

// Accepts the question of a first setup (and keeps its picture), commits the setup sheet.
class RemindersPrintPresenter : public apptest::ScriptedPresenter {
public:
    // Pictures the setup question if this is one, then hands every alert to the base presenter
    // with the first button scripted as the answer.
    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        if (alert.messageText == QStringLiteral("This account is not configured for check printing.")) {
            // This box exists for the picture alone: it is filled from the alert, rendered and
            // dropped without being run, so nothing here waits for a click. The completion is
            // answered further down.
            QMessageBox box(QMessageBox::Information, QStringLiteral("Tallora"), alert.messageText, QMessageBox::NoButton, window);
            box.setInformativeText(alert.informativeText);
            for (const QString& title : alert.buttons)
                box.addButton(title, QMessageBox::AcceptRole);
            // An alert without titles of its own gets standard buttons, so the picture still shows
            // a button row.
            if (alert.buttons.isEmpty())
                box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            // The box has not been shown, so it is given its natural size by hand before
            // rendering.
            box.resize(box.sizeHint());
            apptest::renderWidget(&box, QStringLiteral("Schedules/reminders-check-setup-question"));
        }
        // Assigned anew on each call, replacing whatever answers were left over. This covers all
        // alerts, not just the setup question, so a test that needs another button cannot script
        // it through this presenter.
        alertAnswers = {NSAlertFirstButtonReturn};
        ScriptedPresenter::presentAlert(window, alert, std::move(completion));
    }
    // Commits a check setup sheet at once in place of the user. Any other sheet goes to the base
    // presenter and is not counted in `sheets`.
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        auto* setup = qobject_cast<ORVCheckPrintingWindow*>(sheet);
        if (!setup) {
            ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
            return;
        }
        ++sheets;
        // Connected before commit(), since a dialog that finishes during commit() would otherwise
        // emit the signal with nobody listening. The single-shot connection keeps the completion
        // from running twice, and using the sheet as context drops the connection if the sheet is
        // destroyed first.
        QObject::connect(
            sheet, &QDialog::finished, sheet, [completion](int result) { completion(result); }, Qt::SingleShotConnection);
        setup->commit();
    }
    int sheets = 0;
};

// Prints two checks in one session, the first through the setup sheet and the second without it,
// then cancels. The store is read after each stage to tell the check settings, which are saved at
// once, from the reminders' transactions, which are not.
TEST_F(RemindersPrintPayTests, AFirstCheckSetupStoresOnlyTheCheckSettingsAndCancelKeepsThem)
{
    const auto presenter = std::make_shared<RemindersPrintPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    QTemporaryDir folder;
    // Incremented before it is used in the file name, so the first print writes checks-1.pdf and
    // the second checks-2.pdf. The waits below rely on these names to tell the two prints apart.
    int prints = 0;
    ORVCheckPrintingController::setCommandSetupHook([&](ORVCheckPrintingController& controller) {
        controller.setShowsPrintPanel(false);
        const QString pdf = folder.filePath(QStringLiteral("checks-%1.pdf").arg(++prints));
        // The path is captured by value: it is a local of the outer hook and may be gone by the
        // time the inner hook runs.
        controller.setPrintSettingsHook([pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        });
    });
    // What a check prints of the account.
    const auto context = document.accountingContext();
    // Set inside the block and asserted outside it. The && chain stops at the first refusal, so
    // the commit is tried after both numbers were accepted.
    bool numbered = false;
    context->performBlockAndWait([&] {
        const auto checking = context->primaryAccountForId(checkingID);
        orv::Error error;
        numbered = checking->setBankRoutingNumber(QStringLiteral("121000358"), &error)
            && checking->setBankAccountNumber(QStringLiteral("987654321"), &error) && context->commitChanges(&error);
    });
    ASSERT_TRUE(numbered);
    start();
    // The checks carry numbers, as the user gives them by editing the rows first.
    qint64 number = 1001;
    // The two rows get 1001 and 1002, one each, in whatever order rows() returns them; nothing
    // below depends on which row has which.
    for (const auto& lineItem : rows({QStringLiteral("Rent 6/1/2026"), QStringLiteral("Rent 5/1/2026")}))
        ASSERT_TRUE(lineItem->transaction()->setCheckNumber(QVariant::fromValue(number++)));
    ASSERT_TRUE(select({QStringLiteral("Rent 6/1/2026")}));
    ASSERT_TRUE(click(QStringLiteral("Print Check")));
    // Printing may finish after the click returns, so the file's appearance is the signal. If it
    // does not appear, the collected alerts and errors are printed to show where the run stopped.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return QFile::exists(folder.filePath(QStringLiteral("checks-1.pdf"))); }))
        << presenter->alerts.join(u'|').toStdString() << presenter->errors.join(u'|').toStdString();
    EXPECT_EQ(presenter->sheets, 1);
    EXPECT_TRUE(storedAttributes().contains(ORVCheckPrintingStoredSettings::storeAttributeKey)) << "the check settings were saved";
    EXPECT_TRUE(storedReminderTransactions().isEmpty()) << "and nothing else";
    EXPECT_EQ(data()->postedLineItems().size() + data()->skippedLineItems().size(), 0) << "printing neither posts nor skips";

    // Set up now: the next check prints at once and commits nothing.
    presenter->alerts.clear();
    ASSERT_TRUE(select({QStringLiteral("Rent 5/1/2026")}));
    ASSERT_TRUE(click(QStringLiteral("Print Check")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return QFile::exists(folder.filePath(QStringLiteral("checks-2.pdf"))); }));
    EXPECT_TRUE(presenter->alerts.isEmpty());
    EXPECT_EQ(presenter->sheets, 1);
    EXPECT_TRUE(storedReminderTransactions().isEmpty());

    // Cancel ends the session, and `result` gets its value once the controller reports back. The
    // settings must outlive the cancel, while Rent stays due on May 1 as if nothing had been
    // printed.
    controller->attemptCancel(nullptr);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(storedAttributes().contains(ORVCheckPrintingStoredSettings::storeAttributeKey));
    EXPECT_TRUE(storedReminderTransactions().isEmpty());
    EXPECT_EQ(storedNextDueDate(QStringLiteral("Rent")), day(2026, 5, 1));
    // The hook refers to locals of this test, such as the folder and the counter, so it has to be
    // cleared before they go out of scope.
    ORVCheckPrintingController::setCommandSetupHook({});
    ORVMSheetPresenter::setShared(previous);
}

// Mixes one row that has a number with two that have none, prints all three in a single run, and
// then reads the numbers back from the rows.
TEST_F(RemindersPrintPayTests, PrintCheckNumbersTheRowsThatHaveNoCheckNumber)
{
    const auto presenter = std::make_shared<RemindersPrintPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    QTemporaryDir folder;
    // One fixed name is enough here, as this test clicks Print Check once.
    const QString pdf = folder.filePath(QStringLiteral("checks.pdf"));
    ORVCheckPrintingController::setCommandSetupHook([&](ORVCheckPrintingController& controller) {
        controller.setShowsPrintPanel(false);
        controller.setPrintSettingsHook([pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        });
    });
    const auto context = document.accountingContext();
    bool numbered = false;
    context->performBlockAndWait([&] {
        const auto checking = context->primaryAccountForId(checkingID);
        orv::Error error;
        numbered = checking->setBankRoutingNumber(QStringLiteral("121000358"), &error)
            && checking->setBankAccountNumber(QStringLiteral("987654321"), &error) && context->commitChanges(&error);
    });
    ASSERT_TRUE(numbered);
    start();
    // Phone's row carries the number the user typed in; the two rents none.
    const auto phone = rows({QStringLiteral("Phone 6/20/2026")});
    // Must stop the test on failure, because first() on an empty list is undefined.
    ASSERT_EQ(phone.size(), 1);
    ASSERT_TRUE(phone.first()->transaction()->setCheckNumber(QVariant::fromValue(qint64(1041))));
    // The order matters: May is selected before June, and the consecutive numbers expected below
    // follow from that.
    ASSERT_TRUE(select({QStringLiteral("Rent 5/1/2026"), QStringLiteral("Rent 6/1/2026"), QStringLiteral("Phone 6/20/2026")}));
    ASSERT_TRUE(click(QStringLiteral("Print Check")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return QFile::exists(pdf); }))
        << presenter->alerts.join(u'|').toStdString() << presenter->errors.join(u'|').toStdString();
    EXPECT_FALSE(presenter->alerts.contains(QStringLiteral("Some information is missing.")));
    // The rows in the order they were selected take checking's next free numbers after the
    // latest check; the typed number stays.
    const auto numbers = [&](const QString& text) {
        const auto found = rows({text});
        return found.isEmpty() ? std::nullopt : found.first()->transaction()->checkNumber();
    };
    EXPECT_EQ(numbers(QStringLiteral("Phone 6/20/2026")), 1041);
    const auto may = numbers(QStringLiteral("Rent 5/1/2026"));
    const auto june = numbers(QStringLiteral("Rent 6/1/2026"));
    // Both must hold a value before they are dereferenced below.
    ASSERT_TRUE(may && june);
    EXPECT_NE(*may, 1041);
    EXPECT_NE(*june, 1041);
    // Checks the relation and not fixed values, so the test does not depend on the latest check in
    // the book: if May gets n, June must get n + 1, and neither may collide with the typed 1041.
    EXPECT_EQ(*june, *may + 1);
    EXPECT_TRUE(storedReminderTransactions().isEmpty()) << "the numbers stay with the provisional transactions";
    ORVCheckPrintingController::setCommandSetupHook({});
    ORVMSheetPresenter::setShared(previous);
}

// A minimal assistant with a single step. The response "done" leaves it, with "done" as its end.
const char* const remindersPaymentStates = R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="pay">
  <step id="pay" firststep="details">
    <step id="details">
      <transition value="done" end="done"/>
    </step>
  </step>
</process>
)";
// Tied to the states above by two names: the screen id "details" matches the step, and the
// button's response "done" matches the transition's value. Change either in one text and the other
// has to follow.
const char* const remindersPaymentScreens = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <screen id="details" title="Pay Online">
    <panel inset="4:4:4:4"><label>The payment for the first reminder is scheduled.</label></panel>
    <navbutton response="done" defaultButton="YES">Schedule Payment</navbutton>
  </screen>
</layout>
)";

TEST_F(RemindersPrintPayTests, PayingOnlinePostsExactlyTheRemindersWithAPendingPayment)
{
    start();
    ASSERT_FALSE(click(QStringLiteral("Pay Online"))) << "off: no account of the book pays bills";
    // Checking pays bills once its bank offers it: the reminders of checking can be paid.
    (void)remindersOfferBillPayment(document, checkingID, QUrl(QStringLiteral("https://127.0.0.1:1/ofx")));
    // The offer was made after the step was already on screen, so the step has to refresh before
    // its button can reflect it.
    confirmStep()->updateScreen();

    QTemporaryDir folder;
    // The file is closed, and so flushed, when the local QFile goes out of scope; the assistant
    // reads the text after that.
    const auto write = [&](const QString& name, const char* text) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return QUrl::fromLocalFile(file.fileName());
    };
    const QUrl states = write(QStringLiteral("pay.states"), remindersPaymentStates);
    const QUrl screens = write(QStringLiteral("pay.screens"), remindersPaymentScreens);
    ORVMAssistantSessionPtr payment;
    ORVConfirmRemindersStep::setPaymentSessionMaker([&](ORVDocument* paying, const ORVLineItemTableLineItems& lineItems) {
        EXPECT_EQ(paying, &document);
        payment = ORVMAssistantSession::create(states, screens);
        // Guards the first() below. ADD_FAILURE is used because an ASSERT returns without a value,
        // which does not compile in a lambda that returns a session.
        if (lineItems.isEmpty()) {
            ADD_FAILURE() << "no line items handed to the payment assistant";
            return payment;
        }
        // The payment assistant scheduled a payment for the first line item only.
        payment->data().insert(ORVConfirmRemindersStep::pendingPaymentIdsForLineItemsKey,
                               QVariantMap{{lineItems.first()->uniqueID(), QStringLiteral("payment-1")}});
        return payment;
    });
    confirmStep()->updateScreen();
    ASSERT_TRUE(select({QStringLiteral("Rent 6/1/2026"), QStringLiteral("Phone 6/20/2026")}));
    ASSERT_TRUE(click(QStringLiteral("Pay Online")));
    QPushButton* schedule = nullptr;
    // The assistant opens through the event loop, so its button is polled for. The text "Schedule
    // Payment" comes from the screens text above.
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            for (QPushButton* button : widget->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Schedule Payment") && button->isVisible())
                    schedule = button;
        return schedule != nullptr;
    }));
    schedule->click();
    // Posting follows the end of the assistant, so it is waited for as well before the rows are
    // counted.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !data()->postedLineItems().isEmpty(); }));
    EXPECT_EQ(data()->postedLineItems().size(), 1);
    EXPECT_EQ(rowText(data()->postedLineItems().first()), QStringLiteral("Rent 6/1/2026"));
    EXPECT_EQ(rows({QStringLiteral("Phone 6/20/2026")}).size(), 1) << "the reminder without a payment stays";
    // Up to here the posting lives in the session; Done is what brings it into the store, which
    // the checks after the wait read.
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_EQ(storedReminderTransactions(), QStringList{QStringLiteral("Rent 6/1/2026 -1200")});
    EXPECT_EQ(storedNextDueDate(QStringLiteral("Rent")), day(2026, 7, 1)) << "June was paid (May stays among the missed events)";
    EXPECT_EQ(storedNextDueDate(QStringLiteral("Phone")), day(2026, 6, 20));
    // The maker holds references to `payment`, `states` and `screens`, all locals of this test, so
    // it is removed before they are destroyed.
    ORVConfirmRemindersStep::setPaymentSessionMaker({});
}

TEST_F(RemindersPrintPayTests, PayOnlineIsOffForAnAccountWhoseBankHoldsItsBillPaymentPending)
{
    (void)remindersOfferBillPayment(document, checkingID, QUrl(QStringLiteral("https://127.0.0.1:1/ofx")), 3);
    // The offer differs from that of the other tests in the status passed, so the button being off
    // below comes down to that value and not to a missing service.
    start();
    ASSERT_TRUE(select({QStringLiteral("Rent 6/1/2026")}));
    // Asks both the step's own rule and the button, so the two cannot drift apart unnoticed.
    EXPECT_FALSE(confirmStep()->canPayOnline());
    EXPECT_FALSE(click(QStringLiteral("Pay Online")));
}

// Runs the real payment assistant against a fake bank, from the selected row to the stored
// transaction. The server and its answer have to be in place before the payment is sent, and the
// maker before Pay Online is clicked.
TEST_F(RemindersPrintPayTests, PayOnlineOpensThePaymentAssistantOnTheSelectedRemindersAndPostsWhatTheBankScheduled)
{
    orvtest::FakeHttpServer::trustTestAuthority();
    orvtest::FakeOfxServer server{orvtest::sharedTestDataDir() + QStringLiteral("/ofx")};
    ASSERT_TRUE(server.start());
    // The bank's answer is queued ahead of the request. Its amount matches the rent, but its date,
    // June 16, differs from the reminder's June 1, which lets the end of the test tell which date
    // was used.
    server.queueBillPaymentAnswer(reminderpaytest::scheduledPaymentAnswer("T1", "P1", "1200.00", "20260616"));
    const QString serviceID = remindersOfferBillPayment(document, checkingID, server.url());
    // The application's maker, as the step asks for it; the test signs in for the user.
    ORVMAssistantSessionPtr payment;
    QStringList handedIn;
    ORVConfirmRemindersStep::setPaymentSessionMaker([&](ORVDocument* paying, const ORVLineItemTableLineItems& lineItems) {
        for (const auto& lineItem : lineItems)
            handedIn << rowText(lineItem);
        payment = ORVReminderPayments::makePaymentSession(paying, lineItems);
        // The factory may return no session, so it is checked before the credentials are set. They
        // are filed under the id of the offered service, which spares the run a sign-in.
        if (payment)
            ORVPaymentSessionData(*payment).setCredentialsForPaymentServiceId(
                std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("pw")), serviceID);
        return payment;
    });
    start();
    // Remembered so that the check counts the beep of this click alone, whatever sounded earlier.
    const int beepsBefore = beeps;
    ASSERT_TRUE(click(QStringLiteral("Pay Online"))) << "on: the rent of checking can be paid";
    EXPECT_EQ(beeps, beepsBefore + 1) << "nothing selected: a beep";
    EXPECT_FALSE(payment) << "and no assistant";
    ASSERT_TRUE(select({QStringLiteral("Rent 6/1/2026")}));
    render(QStringLiteral("pay-online-on"));
    ASSERT_TRUE(click(QStringLiteral("Pay Online")));
    ASSERT_TRUE(payment) << "the factory made the payment assistant";
    // The list collects over all calls of the maker, so a single entry also shows that the click
    // without a selection handed in no row.
    EXPECT_EQ(handedIn, QStringList{QStringLiteral("Rent 6/1/2026")});
    ASSERT_EQ(ORVPaymentSessionData(*payment).selectedPaymentLineItems().size(), 1);
    // Negative because the rent leaves checking; the request to the bank carries the same sum as a
    // positive amount.
    EXPECT_EQ(ORVPaymentSessionData(*payment).selectedPaymentLineItems().first()->accountAmount(), orv::Decimal(-1200));
    QPushButton* send = nullptr;
    ASSERT_TRUE(apptest::processEventsUntil([&] { return (send = remindersVisibleButton(QStringLiteral("Send Payment"))) != nullptr; }))
        << "the listed payee: straight to the summary";
    apptest::renderWidget(send->window(), QStringLiteral("Schedules/reminders-pay-online-assistant"));
    send->click();
    QPushButton* done = nullptr;
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        // The confirm window has a Done button of its own. Without leaving that window out, the
        // search could return it and the click would end the session instead of closing the
        // payment's results.
        return (done = remindersVisibleButton(QStringLiteral("Done"), controller->window())) != nullptr;
    })) << "the payment's results";
    EXPECT_EQ(orvtest::postedBillPaymentRequests(server).size(), 1);
    done->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !data()->postedLineItems().isEmpty(); }));
    ASSERT_EQ(data()->postedLineItems().size(), 1);
    EXPECT_EQ(data()->postedLineItems().first()->accountAmount(), orv::Decimal(-1200));
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    // The transaction takes the date from the bank's answer, 20260616, so it is stored as 6/16
    // although the reminder was due on 6/1.
    EXPECT_EQ(storedReminderTransactions(), QStringList{QStringLiteral("Rent 6/16/2026 -1200")}) << "on the bank's processing day";
    // The schedule moves on from the occurrence that was paid and not from the processing day:
    // June 1 leads to July 1, not July 16.
    EXPECT_EQ(storedNextDueDate(QStringLiteral("Rent")), day(2026, 7, 1)) << "June was paid";
    ORVConfirmRemindersStep::setPaymentSessionMaker({});
}

// Takes the badge's count before and after one session over the same book, with one reminder
// posted and one skipped in between.
TEST_F(RemindersPrintPayTests, TheWindowsPostItemIsOnAndItsBadgeCountsWhatIsDue)
{
    EXPECT_TRUE(orvHasAssistantResourceNamed(QStringLiteral("confirm-reminders"))) << "the assistant ships its resources";
    {
        // Scoped so that this window is gone before the session starts.
        ORVDocumentWindowController window(&document, QStringLiteral("reminders-badge"));
        window.refreshUpcomingReminders();
        // The count may arrive after the refresh call returns, so it is polled; on a timeout the
        // last count seen is printed.
        EXPECT_TRUE(apptest::processEventsUntil([&] { return window.numberOfUpcomingReminders() == 17; }))
            << window.numberOfUpcomingReminders();
    }
    start();
    ASSERT_TRUE(select({QStringLiteral("Rent 6/1/2026")}));
    ASSERT_TRUE(click(QStringLiteral("Post")));
    ASSERT_TRUE(select({QStringLiteral("Rent 5/1/2026")}));
    ASSERT_TRUE(click(QStringLiteral("Skip")));
    // The post and the skip have to be saved before the second window counts, hence Done and the
    // wait for its result.
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    ORVDocumentWindowController window(&document, QStringLiteral("reminders-badge-after"));
    window.refreshUpcomingReminders();
    // Posting and skipping each take one reminder off the count: 17 - 1 - 1 = 15.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return window.numberOfUpcomingReminders() == 15; }))
        << window.numberOfUpcomingReminders();
}

} // namespace
} // namespace reminderstest
