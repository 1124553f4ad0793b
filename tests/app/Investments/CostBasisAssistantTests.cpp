// The cost-basis assistants on real sessions and windows over the cost-basis book: the list of
// securities and its fix buttons, the lot entry in fix-up mode (its title, message and filing),
// the summary and its Continue, Done booking the lots or showing why not, the currency check's
// sheet, and the holdings entry of a new account through the factory's maker. Pictures of each
// screen.
#include "Investments/Controllers/ORVCostBasisAddLotStep.h"
#include "Investments/Controllers/ORVCostBasisAddedLotsSummaryStep.h"
#include "Investments/Controllers/ORVCostBasisAssistant.h"
#include "Investments/Controllers/ORVCostBasisSecuritiesToFixStep.h"
#include "Investments/Controllers/ORVSecurityEditorController.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVSecurityFixup.h"

#include "app/Investments/CostBasisFixupBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "lib/Foundation/Progress/ManualDisplayScheduler.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using costbasistest::noon;
using reporttest::dec;

// Answers the security sheet with its Save, as a user who accepts the prefilled sheet would.
class CostBasisAssistantTestsPresenter : public apptest::ScriptedPresenter {
public:
    // Goes up by one for each security sheet answered below. The holdings test reads it as 0 after
    // Tab and 1 after Return, which shows which key asks for the sheet.
    int securitySheets = 0;
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        // The sheet is recognised by its object name and is not shown. Its completion runs before
        // this call returns, so whoever asked for the sheet gets its OK answer synchronously. A
        // null sheet falls through to the base class.
        if (sheet && sheet->objectName() == QStringLiteral("ORVSecurityEditorWindow")) {
            ++securitySheets;
            completion(NSModalResponseOK);
            return;
        }
        // Other sheets and alerts keep the scripted behaviour. The currency test relies on this,
        // because it reads the recorded alert texts and sets `showWith` on the base class.
        apptest::ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
    }
};

// Fixture that runs one assistant at a time over a fresh cost-basis book. A test calls `start` for
// a fix-up by account, or makes its own session and passes it to `run`. It then drives the window
// through `click`, `clickFix` and `enterLot`, asks `current` which step is showing, and checks the
// fix-ups held by the session or the buys in the book.
class CostBasisAssistantTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The replaced presenter is kept so that TearDown can put it back. The shared presenter is
        // global, and later tests would otherwise get this one.
        presenter = std::make_shared<CostBasisAssistantTestsPresenter>();
        previous = ORVMSheetPresenter::setShared(presenter);
        // Registration comes before the sessions are made, as `start` looks its assistant up by
        // resource name.
        orvRegisterCostBasisAssistants(ORVApplicationEnvironment());
    }

    void TearDown() override
    {
        // The controller is null when a test has closed its window itself, as the looping tests do
        // at the end of each pass. Otherwise the window closes first, and the controller goes
        // before the session it was made with.
        if (controller)
            controller->window()->close();
        controller.reset();
        session.reset();
        // Objects released with deleteLater wait for an event loop that no longer runs here.
        // Sending the deferred deletes by hand destroys them while the scripted presenter is still
        // installed and the book still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ORVMSheetPresenter::setShared(previous);
    }

    // Shows the window for a session and lets its first step settle. A failed ASSERT here leaves
    // only this helper, not the test, so callers still check the step they expect.
    void run(const ORVMAssistantSessionPtr& made)
    {
        session = made;
        controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
        // The call returns while the assistant is still open, which lets the test go on clicking.
        // The code arrives later in `result`: 2 after the last Done or Continue, 0 after Cancel.
        controller->runModal([this](int code) { result = code; });
        // A set size gives the pictures and the list rows a known amount of room.
        controller->window()->resize(760, 520);
        ASSERT_TRUE(apptest::waitForPostedEvents());
    }

    // Starts the fix-up assistant directly on the book's own context. What Done books is therefore
    // visible to `buysInBrokerage` at once, with no commit. Context, queue and account ID all go
    // into the session before `run` shows the first step.
    void start(const QString& accountID)
    {
        const auto made = orvSessionWithResourceNamed(ORVCostBasisFixupAssistantResource);
        orvSetSessionAccountingContext(*made, book.book.context);
        made->setOperationQueue(queue);
        made->data().insert(ORVAssistantSessionDataKeys::costBasisFixupAccount, accountID);
        run(made);
    }

    // Gives the showing step if it is of the asked type, else null, so the same call serves as a
    // check of which screen is up. It needs a controller, so `run` must come first.
    template <typename Step>
    Step* current() const
    {
        return qobject_cast<Step*>(controller->currentAssistantStep());
    }

    // Clicks the enabled button with exactly this text on the current screen. False means no
    // screen, no such button or a disabled one, so a true result also proves that the button was
    // enabled.
    bool click(const QString& text)
    {
        ORVMAssistantScreen* screen = controller->currentScreen();
        if (!screen)
            return false;
        for (QPushButton* button : screen->buttons())
            if (button->text() == text && button->isEnabled()) {
                button->click();
                // Returns straight after the click, since the click can replace the screen whose
                // buttons are being walked.
                return apptest::waitForPostedEvents();
            }
        return false;
    }

    // Clicks the fix button of the list's row as a user would.
    bool clickFix(int row)
    {
        // Needs the list step to be showing; on another step the cast gives null and the click is
        // reported as failed.
        auto* step = current<ORVCostBasisSecuritiesToFixStep>();
        if (!step || !step->listView())
            return false;
        QListView* list = step->listView();
        const QModelIndex index = list->model()->index(row, 0);
        const QRect rowRect = list->visualRect(index);
        // The fix button is painted by the delegate and is not a widget, so its place has to be
        // computed. The rectangle is relative to the row: with a row starting at (0, 60) and a
        // button centred on (500, 30), the click below goes to (500, 90) in the viewport.
        const QRect button = step->listDelegate()->fixButtonRect(rowRect);
        // An invalid index or a row without a button gives an empty rectangle. Stopping here keeps
        // the click from landing on some other spot.
        if (rowRect.isEmpty() || button.isEmpty())
            return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect.topLeft() + button.center());
        return apptest::waitForPostedEvents();
    }

    // Enters text as a finished edit. `setText` does not emit `editingFinished`, so the signal is
    // sent by hand for the step to take the value over.
    void type(QLineEdit* field, const QString& text)
    {
        ASSERT_TRUE(field);
        field->setText(text);
        emit field->editingFinished();
    }

    // Fills in the lot entry without filing it; the test still has to click Done. The total
    // follows from the two numbers: 60 shares at 10 show $600.00.
    void enterLot(const QDate& date, const QString& shares, const QString& costPerShare)
    {
        auto* step = current<ORVCostBasisAddLotStep>();
        ASSERT_TRUE(step);
        // Midday keeps the lot on the intended day even if the time is shifted by a few hours.
        step->dateField()->setDateValue(orv::Date::fromQDateTime(QDateTime(date, QTime(12, 0))));
        type(step->sharesField(), shares);
        type(step->costPerShareField(), costPerShare);
    }

    // Takes a picture of the whole window under the common name prefix. The check fails only when
    // the picture is empty; it says nothing about what the picture shows.
    void render(const QString& name)
    {
        EXPECT_FALSE(apptest::renderWidget(controller->window(), QStringLiteral("Investments/cost-basis-") + name).picture.isEmpty());
    }

    // Finds the session's own fix-up object, or null when the account has none for that security.
    // Lots added through the result are seen by the assistant too, which the first long test uses
    // to cover COBALT.
    ORVSecurityFixupRef fixupOf(const QString& securityID) const
    {
        for (const auto& fixup : orvSessionSecurityFixups(*session))
            if (fixup->securityId() == securityID)
                return fixup;
        return nullptr;
    }

    // Counts the line items of buy transactions in the brokerage register, read through the book's
    // context. Buys that exist only in an uncommitted work context are not counted.
    int buysInBrokerage()
    {
        int buys = 0;
        book.book.perform([&] {
            for (const auto& lineItem : orderedLineItems(*book.brokerage)) {
                // A line item without a transaction, or a transaction without a type, counts as no
                // buy.
                const auto type = lineItem->transaction() ? lineItem->transaction()->transactionType() : nullptr;
                buys += type && type->baseType() == ORVCAccountingBaseTypeBuy ? 1 : 0;
            }
        });
        return buys;
    }

    // Declared first and so destroyed last, after the controller and session that work on it.
    costbasistest::CostBasisFixupBook book;
    std::shared_ptr<CostBasisAssistantTestsPresenter> presenter;
    std::shared_ptr<ORVMSheetPresenter> previous;
    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    std::shared_ptr<ORVFOperationQueue> queue = std::make_shared<ORVFOperationQueue>();
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
    // Empty while the assistant runs. Tests that loop reset it, so that a code from one pass
    // cannot satisfy the next.
    std::optional<int> result;
};

TEST_F(CostBasisAssistantTests, AnAccountWithNothingToFixSaysSoAndEnds)
{
    // Two accounts lead to the same ending. Each pass closes its window and clears `result`, so
    // the second pass proves its own code of 2.
    for (const QString& accountID : {book.plainID, book.book.savingsID}) {
        start(accountID);
        EXPECT_EQ(controller->screenTitle(), QStringLiteral("Nothing to Fix Up"));
        if (accountID == book.plainID)
            render(QStringLiteral("nothing-to-fix"));
        EXPECT_TRUE(click(QStringLiteral("Done")));
        EXPECT_EQ(result, 2);
        controller->window()->close();
        controller.reset();
        result.reset();
    }
}

TEST_F(CostBasisAssistantTests, TheSecuritiesAreFixedLotByLotAndDoneBooksThem)
{
    start(book.brokerageID);
    auto* list = current<ORVCostBasisSecuritiesToFixStep>();
    ASSERT_TRUE(list) << controller->screenTitle().toStdString();
    EXPECT_EQ(controller->screenTitle(), QStringLiteral("Fix Up Cost Basis"));
    // Row 0 is ACME and row 1 is COBALT, the order that the later `clickFix` calls depend on.
    ASSERT_EQ(list->securities().size(), 2);
    EXPECT_EQ(list->listView()->model()->rowCount(), 2);
    const auto acme = fixupOf(book.acmeID);
    const auto cobalt = fixupOf(book.cobaltID);
    ASSERT_TRUE(acme && cobalt);

    // COBALT's lots cover it already, so its row shows it as held.
    auto cobaltLot = std::make_shared<ORVSecurityFixupLot>();
    // The lot goes straight into the fix-up rather than through the entry step, so the list has to
    // be told to refresh afterwards.
    cobaltLot->setNumberOfShares(dec("50"));
    cobaltLot->setDate(noon(2019, 1, 2));
    cobaltLot->setCostPerShare(dec("4"));
    cobalt->addLot(cobaltLot);
    list->refreshSecurities();
    render(QStringLiteral("securities"));

    // ACME's fix button: a new lot of ACME in the lot entry, with the message.
    ASSERT_TRUE(clickFix(0));
    auto* entry = current<ORVCostBasisAddLotStep>();
    ASSERT_TRUE(entry) << controller->screenTitle().toStdString();
    EXPECT_EQ(orvSessionSecurityFixup(*session), acme);
    // Opening the entry already adds an empty lot to the fix-up, before anything is typed. This is
    // the lot that Back has to take away again further down.
    ASSERT_EQ(acme->lots().size(), 1);
    EXPECT_EQ(orvSessionEditingSecurityFixupLot(*session), acme->lots().first());
    ASSERT_TRUE(orvSessionSecurityCurrencyInfo(*session));
    EXPECT_EQ(orvSessionSecurityCurrencyInfo(*session)->code(), QStringLiteral("USD"));
    EXPECT_EQ(controller->screenTitle(), QStringLiteral("Acme"));
    EXPECT_EQ(entry->securityField()->text(), QStringLiteral("ACME"));
    // A lot just started cannot be deleted; Back is the way to drop it. The summary test shows the
    // opposite for a filed lot.
    EXPECT_FALSE(entry->canDeleteLot());
    ASSERT_TRUE(entry->deleteButton());
    EXPECT_FALSE(entry->deleteButton()->isEnabled());
    EXPECT_EQ(
        entry->infoLabel()->text(),
        QStringLiteral("You own 100 shares of ACME in \"Brokerage\". We are missing cost basis information for all of these shares. Add "
                       "the missing info so that we can accurately report on this investment's performance."));
    enterLot(QDate(2020, 3, 1), QStringLiteral("60"), QStringLiteral("10"));
    EXPECT_EQ(entry->totalCostField()->text(), QStringLiteral("$600.00"));
    // The message follows the typing: 100 shares owned less the 60 just entered leaves 40 without
    // a cost basis.
    EXPECT_TRUE(entry->infoLabel()->text().contains(QStringLiteral("for 40 of these shares.")));
    render(QStringLiteral("lot-entry"));

    // Back leaves no empty lot behind; Done files the lot and goes back to the list.
    EXPECT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(current<ORVCostBasisSecuritiesToFixStep>()) << controller->screenTitle().toStdString();
    EXPECT_EQ(acme->remainingSharesToFix(), dec("40"));
    ASSERT_TRUE(clickFix(0));
    ASSERT_TRUE(current<ORVCostBasisAddLotStep>());
    // Back is asked of the controller directly, and the step changes some time later, hence the
    // wait for the list before the lots are counted.
    controller->attemptBack(nullptr);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return current<ORVCostBasisSecuritiesToFixStep>() != nullptr; }));
    ASSERT_TRUE(current<ORVCostBasisSecuritiesToFixStep>());
    EXPECT_EQ(acme->lots().size(), 1) << "the abandoned new lot is gone";

    // COBALT is covered: its button shows the summary and makes it the current fix-up.
    ASSERT_TRUE(clickFix(1));
    auto* summary = current<ORVCostBasisAddedLotsSummaryStep>();
    ASSERT_TRUE(summary) << controller->screenTitle().toStdString();
    EXPECT_EQ(orvSessionSecurityFixup(*session), cobalt);
    // The summary holds the lots of all the securities, not just the current one: ACME's 60 shares
    // and COBALT's 50 make two.
    EXPECT_EQ(summary->securityLots().size(), 2);
    render(QStringLiteral("summary"));
    // Continue with COBALT covered goes on to the list.
    EXPECT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(current<ORVCostBasisSecuritiesToFixStep>());
    EXPECT_EQ(cobalt->lots().size(), 1) << "no lot was added to another security";

    // ACME's remaining 40 shares; Done then books both securities.
    ASSERT_TRUE(clickFix(0));
    // 40 more shares bring ACME from 60 to its full 100. The first Done files this lot and the
    // second, on the list, ends the assistant.
    enterLot(QDate(2021, 1, 10), QStringLiteral("40"), QStringLiteral("15"));
    EXPECT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(current<ORVCostBasisSecuritiesToFixStep>());
    EXPECT_TRUE(acme->costBasisFixed());
    EXPECT_TRUE(click(QStringLiteral("Done")));
    EXPECT_EQ(result, 2);
    // One buy for each lot: ACME's 60 and 40 shares and COBALT's 50.
    EXPECT_EQ(buysInBrokerage(), 3);
}

TEST_F(CostBasisAssistantTests, TheDocumentChangesOnlyWhenTheFinishedAssistantsContextIsCommitted)
{
    // The same lot is entered in both passes, so the ending alone decides whether the document
    // gains a buy.
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish ? "finished" : "cancelled");
        // The window's work context, committed through the document's write bracket.
        const auto work = ORVDocumentAccess(&book.book.document).makeWritingContext();
        ASSERT_TRUE(work);
        // The session is set up by hand here because `start` would give it the book's own context,
        // where a buy would show without a commit.
        const auto made = orvSessionWithResourceNamed(ORVCostBasisFixupAssistantResource);
        orvSetSessionAccountingContext(*made, work);
        made->data().insert(ORVAssistantSessionDataKeys::costBasisFixupAccount, book.brokerageID);
        run(made);
        ASSERT_TRUE(clickFix(0));
        enterLot(QDate(2020, 3, 1), QStringLiteral("100"), QStringLiteral("10"));
        EXPECT_TRUE(click(QStringLiteral("Done")));
        if (finish) {
            EXPECT_TRUE(click(QStringLiteral("Done")));
            EXPECT_EQ(result, 2);
            // The finished buy lives only in the work context, and the count reads the book's
            // context, so it is still 0.
            EXPECT_EQ(buysInBrokerage(), 0) << "not before the commit";
            const orv::Error error = ORVDocumentAccess(&book.book.document).commit(work);
            EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
            // Only ACME's 100 shares were entered. COBALT got no lot in this test, so it adds no
            // buy, and finishing did not require one.
            EXPECT_EQ(buysInBrokerage(), 1);
        } else {
            // The window's own Cancel.
            QPushButton* cancel = nullptr;
            // Cancel is looked for among the window's children rather than with `click`, which
            // covers only the screen's buttons. The visibility check passes over a hidden button
            // with the same text.
            for (QPushButton* button : controller->window()->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Cancel") && button->isVisible())
                    cancel = button;
            ASSERT_TRUE(cancel);
            cancel->click();
            // Cancelling ends the assistant through events, so the test waits for the code instead
            // of reading it straight after the click.
            ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
            EXPECT_EQ(result, 0);
            EXPECT_EQ(buysInBrokerage(), 0);
        }
        controller->window()->close();
        controller.reset();
        result.reset();
    }
}

TEST_F(CostBasisAssistantTests, TheSummaryEditsAndAddsLots)
{
    start(book.brokerageID);
    const auto acme = fixupOf(book.acmeID);
    ASSERT_TRUE(clickFix(0));
    // One lot of 100 covers ACME completely. That is why the next click on its fix button opens
    // the summary and not another new lot.
    enterLot(QDate(2020, 3, 1), QStringLiteral("100"), QStringLiteral("10"));
    EXPECT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(clickFix(0));
    auto* summary = current<ORVCostBasisAddedLotsSummaryStep>();
    ASSERT_TRUE(summary);
    ASSERT_EQ(summary->securityLots().size(), 1);

    // Editing a row: that lot, with its Delete on; Back returns to the summary.
    QListWidget* rows = summary->listView();
    // The edit button sits inside the widget set on the row, so it is reached through the row's
    // item.
    auto* edit = rows->itemWidget(rows->item(0))->findChild<QPushButton*>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->property("tag").toInt(), ORVCostBasisAddedLotsSummaryStep::editButtonTag);
    edit->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return current<ORVCostBasisAddLotStep>() != nullptr; }));
    auto* entry = current<ORVCostBasisAddLotStep>();
    ASSERT_TRUE(entry);
    ASSERT_EQ(acme->lots().size(), 1);
    EXPECT_EQ(orvSessionEditingSecurityFixupLot(*session), acme->lots().first());
    // Delete is on because this lot was filed before. Leaving with Back must keep it, unlike a lot
    // the entry has just started.
    EXPECT_TRUE(entry->canDeleteLot());
    ASSERT_TRUE(entry->deleteButton());
    EXPECT_TRUE(entry->deleteButton()->isEnabled());
    controller->attemptBack(nullptr);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return current<ORVCostBasisAddedLotsSummaryStep>() != nullptr; }));
    ASSERT_TRUE(current<ORVCostBasisAddedLotsSummaryStep>());
    EXPECT_EQ(acme->lots().size(), 1) << "an existing lot stays when the entry is left";

    // Add Lot: a lot of no fix-up.
    EXPECT_TRUE(click(QStringLiteral("Add Lot")));
    ASSERT_TRUE(current<ORVCostBasisAddLotStep>());
    // Add Lot starts a lot tied to no security yet, so it belongs to no fix-up and the title stays
    // general instead of naming one.
    EXPECT_FALSE(orvSessionEditingSecurityFixupLot(*session)->securityFixup());
    EXPECT_EQ(controller->screenTitle(), QStringLiteral("Add Lot"));
    controller->attemptBack(nullptr);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return current<ORVCostBasisAddedLotsSummaryStep>() != nullptr; }));

    // Deleting ACME's only lot uncovers it: Continue then opens a new lot of ACME.
    summary = current<ORVCostBasisAddedLotsSummaryStep>();
    ASSERT_TRUE(summary);
    rows = summary->listView();
    // Still one row: the lot begun by Add Lot was dropped on Back and ACME's filed lot was kept.
    ASSERT_EQ(rows->count(), 1);
    rows->itemWidget(rows->item(0))->findChild<QPushButton*>()->click();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return current<ORVCostBasisAddLotStep>() != nullptr; }));
    EXPECT_TRUE(click(QStringLiteral("Delete")));
    summary = current<ORVCostBasisAddedLotsSummaryStep>();
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->securityLots().isEmpty());
    EXPECT_FALSE(acme->costBasisFixed());
    // With its only lot gone ACME is short of all 100 shares again, and it is still the current
    // fix-up. Continue therefore leads to the entry with a fresh lot instead of to the list.
    EXPECT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(current<ORVCostBasisAddLotStep>());
    ASSERT_EQ(acme->lots().size(), 1);
    EXPECT_EQ(orvSessionEditingSecurityFixupLot(*session), acme->lots().first());
    EXPECT_EQ(controller->screenTitle(), QStringLiteral("Acme"));
}

TEST_F(CostBasisAssistantTests, ASecurityOfAnotherCurrencyIsRefusedOnTheWindow)
{
    start(book.brokerageID);
    ASSERT_TRUE(clickFix(0));
    auto* entry = current<ORVCostBasisAddLotStep>();
    ASSERT_TRUE(entry);
    enterLot(QDate(2020, 3, 1), QStringLiteral("10"), QStringLiteral("10"));
    QVariant euro;
    // Model objects are read inside the book's `perform`, as in the other tests; only the wrapped
    // object is carried out.
    book.book.perform([&] { euro = orv::variantFromObject(book.euro); });
    // Stands in for picking the euro security in the field, by making the call that the field's
    // editor controller makes to the step.
    entry->editorDidSelectObject(entry->securityEditorController(), euro, entry->securityField());
    // Makes the presenter really show what it is given, so that the refusal exists as a dialog to
    // find and picture. It is reset once the dialog is accepted.
    presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    EXPECT_TRUE(click(QStringLiteral("Done")));
    QDialog* refusal = nullptr;
    // Searches the visible top-level dialogs other than the assistant's window on each round. The
    // wait's own result is not used, because the check on `refusal` after it fails the test if
    // nothing turned up.
    apptest::processEventsUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible() && dialog != controller->window())
                refusal = dialog;
        return refusal != nullptr;
    });
    ASSERT_TRUE(refusal);
    EXPECT_FALSE(apptest::renderWidget(refusal, QStringLiteral("Investments/cost-basis-currency-refusal")).picture.isEmpty());
    EXPECT_TRUE(apptest::widgetTextDump(refusal).contains(QStringLiteral("Please choose or create a security that has a currency in USD.")))
        << apptest::widgetTextDump(refusal).toStdString();
    refusal->accept();
    presenter->showWith.reset();
    ASSERT_EQ(presenter->alerts.size(), 1);
    EXPECT_EQ(presenter->alerts.first(), QStringLiteral("The currency of the security (EUR) must match currency of the account (USD)."));
    ASSERT_TRUE(current<ORVCostBasisAddLotStep>()) << "the step stays";
    // The refusal discards nothing: the 10 typed before is still there, in the field's own
    // two-decimal form.
    EXPECT_EQ(entry->sharesField()->text(), QStringLiteral("10.00"));
}

TEST_F(CostBasisAssistantTests, TheHoldingsEntryFilesALotOfASecurityMadeInTheField)
{
    ORVAssistantSessionFactory factory;
    std::shared_ptr<ORVCAccountingCurrencyInfo> dollars;
    // The currency goes to the factory as information read from the account's currency. It is also
    // what the new security's USD is checked against later.
    book.book.perform([&] { dollars = book.book.usd->currencyInfo(); });
    // The account setup's work context, as the window gives it.
    const auto work = ORVDocumentAccess(&book.book.document).makeWritingContext();
    ASSERT_TRUE(work);
    run(factory.sessionForAddingSecurityPositions(QVariant::fromValue(dollars), work, queue));
    // The holdings open on their list of lots, empty at first.
    auto* lots = current<ORVCostBasisAddedLotsSummaryStep>();
    ASSERT_TRUE(lots) << controller->screenTitle().toStdString();
    EXPECT_TRUE(lots->securityLots().isEmpty());
    render(QStringLiteral("holdings-list"));
    EXPECT_TRUE(click(QStringLiteral("Add Lot")));
    auto* entry = current<ORVCostBasisAddLotStep>();
    ASSERT_TRUE(entry) << controller->screenTitle().toStdString();
    // Outside fix-up mode the user picks the security, so the entry starts without one and the lot
    // belongs to no fix-up yet.
    EXPECT_FALSE(entry->fixUpLotMode());
    render(QStringLiteral("holdings-entry"));
    int rowsBefore = 0;
    // Taken before any entry, to compare with the count after the assistant ends.
    book.book.perform([&] { rowsBefore = orderedLineItems(*book.brokerage).size(); });
    const auto lot = orvSessionEditingSecurityFixupLot(*session);
    ASSERT_TRUE(lot) << "the entry starts a lot of its own";

    // A symbol no security has: leaving the field opens no sheet, the name stays and what is
    // typed next goes into the lot's fields.
    QLineEdit* field = entry->securityField();
    field->setFocus();
    field->setText(QStringLiteral("NEWCO"));
    // `setText` clears the modified flag, which typing would have set. Setting it by hand makes
    // the field look edited by the user when Tab leaves it.
    field->setModified(true);
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(presenter->securitySheets, 0) << "leaving the field asks for nothing";
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("NEWCO"));
    // The key goes to whatever has the focus after Tab. Nothing may open a sheet at this point, or
    // the typing of the next field would be interrupted.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(presenter->securitySheets, 0);
    render(QStringLiteral("holdings-entry-unknown-security-left"));
    // Return on the name asks for the sheet, which makes it in dollars.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    // The presenter answers the sheet with OK, and the step then takes over the security that was
    // made. The wait ends when the step reports one.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return entry->security().has_value(); }));
    EXPECT_EQ(presenter->securitySheets, 1);
    EXPECT_EQ(entry->security()->symbol, QStringLiteral("NEWCO"));
    EXPECT_EQ(entry->security()->currencyCode, QStringLiteral("USD"));
    enterLot(QDate(2021, 5, 3), QStringLiteral("25"), QStringLiteral("8"));
    EXPECT_TRUE(entry->infoMessage().isEmpty());
    EXPECT_TRUE(click(QStringLiteral("Done")));
    lots = current<ORVCostBasisAddedLotsSummaryStep>();
    ASSERT_TRUE(lots) << "Done returns to the list";
    // The list holds the very lot the entry started with, not a second one made on Done.
    EXPECT_EQ(lots->securityLots(), QList<ORVSecurityFixupLotRef>{lot});
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(click(QStringLiteral("Continue")));
    EXPECT_EQ(result, 2) << "the holdings end finished, for the account setup to book them";

    const ORVSecurityFixupList fixups = orvSessionSecurityFixups(*session);
    // Filing the lot created the fix-up for its security, as the session of a new account began
    // with no lots.
    ASSERT_EQ(fixups.size(), 1);
    EXPECT_EQ(fixups.first()->securityId(), entry->security()->securityId);
    EXPECT_EQ(fixups.first()->lots(), QList<ORVSecurityFixupLotRef>{lot});
    // 25 shares at 8 each make 200.
    EXPECT_EQ(*lot->totalCost(), dec("200"));
    int rowsAfter = 0;
    book.book.perform([&] { rowsAfter = orderedLineItems(*book.brokerage).size(); });
    EXPECT_EQ(rowsAfter, rowsBefore) << "nothing is written to an account";
    // The new security waits in the work context; no transaction was made there.
    work->performBlockAndWait([&] {
        EXPECT_TRUE(securityForId(*work, entry->security()->securityId));
        for (const auto& object : work->managedObjectContext()->insertedObjects())
            EXPECT_FALSE(std::dynamic_pointer_cast<ORVCAccountingTransaction>(object)) << "a transaction was made";
    });
}

} // namespace
