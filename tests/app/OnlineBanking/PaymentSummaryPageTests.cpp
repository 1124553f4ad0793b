// The Payments page in the document window, reached by its window command over the household book
// with payments of every status: the listed rows, sorting by the column headers, rows that are
// never selected, the detail popover, cancelling only a payment still being processed, and the
// empty page. The module's clock is pinned to the book's "now".
#include "app/OnlineBanking/PaymentTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestRender.h"

#include "OnlineBanking/Controllers/ORVPaymentSummaryViewController.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Views/ORVPaymentDetailView.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMCommand.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

namespace A = ORVOnlineBankingActions;

// Writes a package with the given payments, opens it in the application harness and goes to the
// Payments page, which the tests then sort, click and send commands to. Setting it up changes
// state shared by the whole process: the assistant maker table, the page's assistant presenter and
// the module's registration with a pinned clock. The destructor puts the maker table back and
// clears the presenter. Assistants the page opens are collected in a list instead of being shown.
// When any step of the setup fails the page stays null, so each test asserts on it first. The last
// test does without all this and runs the built program on a package of its own.
struct PaymentsWindow {
    apptest::AppHarness shell;
    // The cancel assistant's maker in the shared table, as the application's factory registers it
    // (the table is put back afterwards).
    ORVAssistantSessionFactory factory{shell.environment};
    // Copied by the member initializer, which runs before the constructor's body replaces an
    // entry. Moved into the body after that, it would save the replacement.
    QHash<QString, ORVSAssistantSessionMaker> sharedMakers = ORVSAssistantSessionFactory::sharedAssistantSessionFactory().makers();
    ORVDocument* document = nullptr;
    ORVPaymentSummaryViewController* page = nullptr;
    // Owned here: the presenter hands each assistant over and the destructor deletes it.
    QList<ORVMAssistantWindowController*> presented;

    // A constructor cannot use the ASSERT macros, as they return from a void function. A failure
    // therefore returns early and leaves page null. Passing false for anyServiceActive keeps the
    // payments but leaves no service active.
    explicit PaymentsWindow(const QList<paymenttest::Payment>& payments = paymenttest::everyStatus, bool anyServiceActive = true)
    {
        // The maker captures this, so the entry must not outlive the struct; the destructor's
        // setMakers() removes it.
        ORVSAssistantSessionFactory::sharedAssistantSessionFactory()
            .setTarget<ORVMAssistantSession, ORVDocument*, std::shared_ptr<ORVCAccountingOFXPayment>>(
                ORVAssistantSessionMakers::paymentCancellation,
                [this](ORVDocument* opened, std::shared_ptr<ORVCAccountingOFXPayment> payment) {
                    return factory.sessionForPaymentCancellation(opened, payment);
                });
        // The module is registered with the pinned clock before the document opens, so the page
        // made later counts the age of a cancellation from the book's "now" and not from the day
        // of the run.
        ORVApplicationEnvironment pinned = shell.environment;
        pinned.setClock([] { return paymenttest::now; });
        ORVOnlineBankingModule::registerModule(pinned);
        // Set before any command can reach the page. The assistant is just recorded, so a test can
        // look into its session without a window to close.
        ORVPaymentSummaryViewController::setAssistantPresenter(
            [this](ORVPaymentSummaryViewController*, ORVMAssistantWindowController* assistant) { presented.append(assistant); });
        const QUrl url = shell.packageURL(QStringLiteral("Payments"));
        if (!paymenttest::writePaymentPackage(url, payments, anyServiceActive))
            return;
        orv::Error error;
        document = shell.controller().openDocumentWithoutAlerts(url, true, &error);
        EXPECT_TRUE(document) << error.debugDescription().toStdString();
        if (!document || !apptest::AppHarness::send(document, ORVShellActions::showPaymentsDisplayableItem))
            return;
        window()->resize(960, 560);
        // The page and its rows arrive with later events, so the search is repeated until the page
        // has refreshed at least once and has no refresh pending. findChildren() lists widgets, so
        // each one is asked for its responder, and the cast picks out the page.
        apptest::processEventsUntil([&] {
            for (QWidget* view : window()->findChildren<QWidget*>())
                if (auto* found = dynamic_cast<ORVPaymentSummaryViewController*>(ORVMActionRouter::responderForWidget(view)))
                    page = found;
            return page && page->refreshCount() > 0 && !page->needsRefreshData();
        });
    }
    ~PaymentsWindow()
    {
        // Cleared first, because the presenter captures this. The assistants go next, while the
        // harness and its document still exist: members are destroyed after this body has run.
        ORVPaymentSummaryViewController::setAssistantPresenter({});
        qDeleteAll(presented);
        ORVSAssistantSessionFactory::sharedAssistantSessionFactory().setMakers(sharedMakers);
    }

    QMainWindow* window() const { return apptest::AppHarness::mainWindowController(document)->window(); }
    // Keeps the page's order, so comparing the result checks both which payments are listed and
    // how they are sorted.
    QStringList ids() const
    {
        QStringList listed;
        for (const auto& row : page->orderedPayments())
            listed << row->payment().paymentId;
        return listed;
    }
    // Null for a payment that the page does not list.
    ORVPaymentRepresentedObjectRef row(const QString& id) const
    {
        for (const auto& shown : page->orderedPayments())
            if (shown->payment().paymentId == id)
                return shown;
        return nullptr;
    }
    // Every value is compared as text, so a boolean reads "true" or "false".
    QString owner(const char* key) const { return page->ownerValueForKey(QString::fromLatin1(key)).toString(); }
    // The row buttons of that identifier, top to bottom.
    QList<QPushButton*> rowButtons(const QString& identifier) const
    {
        QList<QPushButton*> found;
        const auto table = page->tablePrimitive();
        if (!table)
            return found;
        // Rows without a primitive and buttons without a widget are passed over, so a result
        // shorter than the list means that some rows are not laid out. Callers run settle() first
        // and compare the sizes before they index.
        for (quint64 index = 0; index < table->numberOfRows(); ++index)
            if (const auto shownRow = table->primitiveForRowIndex(index))
                if (auto* button = dynamic_cast<ORVMLayoutButtonPrimitive*>(shownRow->primitiveWithIdentifier(identifier)))
                    if (button->buttonWidget())
                        found.append(button->buttonWidget());
        // Sorted by height on the screen, so that index n is the button of the nth listed payment
        // whatever order the primitives came in.
        std::sort(found.begin(), found.end(),
                  [](QPushButton* a, QPushButton* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
        return found;
    }
    // Null when the layout is not loaded, when nothing has the identifier, or when what has it is
    // not a button.
    QPushButton* headerButton(const char* identifier) const
    {
        const auto root = page->heldRootPrimitive();
        auto* button =
            root ? dynamic_cast<ORVMLayoutButtonPrimitive*>(root->primitiveWithIdentifier(QString::fromLatin1(identifier))) : nullptr;
        return button ? button->buttonWidget() : nullptr;
    }
    // Marks the layout as stale, runs it at once and then lets the posted events through. Without
    // the mark, the update could find nothing to do.
    void settle()
    {
        page->layoutRootView()->setNeedsPrimitiveLayout();
        page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        ASSERT_TRUE(apptest::waitForPostedEvents());
    }
    // Sends the action with the row as its represented object, as a row's button does. The result
    // says that the page handled the action, not that it opened anything: cancelling a paid
    // payment still gives true.
    bool command(const QString& action, const ORVPaymentRepresentedObjectRef& shown, QWidget* source = nullptr)
    {
        return page->performAction(
            action,
            ORVMCommand::carrying(ORVMRepresentedObjectCommand{orv::variantFromObject(shown), QString()}, source ? source : page->view()));
    }
};

// The order by ascending status, the page's first sorting. It also serves as the index of the row
// buttons: index 1 is the payment being processed.
const QStringList paymentPageListed{QStringLiteral("P-none"),    QStringLiteral("P-processing"), QStringLiteral("P-paid"),
                                    QStringLiteral("P-nofunds"), QStringLiteral("P-failed"),     QStringLiteral("P-canceled-7")};

// The steps build on each other: every toggle starts from the sort keys the one before it left, so
// a step cannot be moved or dropped without changing the expectations after it.
TEST(PaymentSummaryPageTests, ListsTheActiveServicesPaymentsByStatusAndSortsByTheHeaders)
{
    PaymentsWindow shown;
    ASSERT_TRUE(shown.page);
    EXPECT_EQ(shown.ids(), paymentPageListed) << "canceled 8 days ago and the inactive service's payment are hidden";
    EXPECT_TRUE(shown.page->supportsPayments());
    EXPECT_EQ(shown.owner("showsEmptyMessage"), QStringLiteral("false"));
    EXPECT_TRUE(shown.page->emptyPaymentTablePrimitive()) << "the message's copy is taken when the layout loads";
    // The triangle stands at the leading key and points up for ascending. Payee has none yet, as
    // it is not among the sort keys.
    EXPECT_EQ(shown.owner("statusHeaderTitle"), QStringLiteral("Status \u25B2"));
    EXPECT_EQ(shown.owner("payeeHeaderTitle"), QStringLiteral("Payee"));
    EXPECT_TRUE(shown.page->canMakeNewPayment()) << "the new-payment assistant and its resources are part of the program";
    shown.settle();
    ASSERT_EQ(shown.rowButtons(QStringLiteral("payment-detail-button")).size(), paymentPageListed.size());

    // Status again: descending. Payee, clicked in the layout: first, descending, status behind it.
    // Status once more: back in front with its own direction.
    ASSERT_TRUE(shown.page->performAction(A::toggleSortByStatus));
    ASSERT_EQ(shown.ids().size(), paymentPageListed.size());
    EXPECT_EQ(shown.ids().first(), QStringLiteral("P-canceled-7"));
    EXPECT_EQ(shown.owner("statusHeaderTitle"), QStringLiteral("Status \u25BC"));
    // The same pointer is clicked again after the first re-sort, so the header button has to
    // survive it.
    QPushButton* payeeHeader = shown.headerButton("sort-payee");
    ASSERT_TRUE(payeeHeader);
    QTest::mouseClick(payeeHeader, Qt::LeftButton);
    EXPECT_EQ(shown.page->sortDescriptors(),
              (QList<ORVPaymentSortDescriptor>{{ORVPaymentSortKey::Payee, false}, {ORVPaymentSortKey::Status, false}}));
    // Case matters to this order: "electric co" belongs to P-processing and stands third. A plain
    // comparison of characters puts small letters after capitals, which in descending order would
    // bring it ahead of the capitalised names.
    EXPECT_EQ(shown.ids(),
              (QStringList{QStringLiteral("P-failed"), QStringLiteral("P-canceled-7"), QStringLiteral("P-processing"),
                           QStringLiteral("P-paid"), QStringLiteral("P-nofunds"), QStringLiteral("P-none")}))
        << "payee descending without regard to case";
    EXPECT_EQ(shown.owner("payeeHeaderTitle"), QStringLiteral("Payee \u25BC"));
    EXPECT_EQ(shown.owner("sortsByPayee"), QStringLiteral("true"));
    EXPECT_EQ(shown.owner("sortsAscending"), QStringLiteral("false"));
    // A click on the leading key reverses every key, not just its own: payee and status both turn
    // from descending to ascending.
    QTest::mouseClick(payeeHeader, Qt::LeftButton);
    shown.settle();
    EXPECT_EQ(shown.ids().first(), QStringLiteral("P-none")) << "payee ascending";
    apptest::renderWidget(shown.window(), QStringLiteral("OnlineBanking/payments-page-by-payee"));

    ASSERT_TRUE(shown.page->performAction(A::toggleSortByStatus));
    EXPECT_EQ(shown.page->sortDescriptors(),
              (QList<ORVPaymentSortDescriptor>{{ORVPaymentSortKey::Status, true}, {ORVPaymentSortKey::Payee, true}}))
        << "the status moves to the front with the direction it had (reversed with the payee's second click)";
    EXPECT_EQ(shown.ids().first(), QStringLiteral("P-none"));

    // The date, amount and account columns sort by their values, in the current direction.
    ASSERT_TRUE(shown.page->performAction(A::toggleSortByAmount));
    // Amount is a new key and takes over the ascending direction of the leading one, so the
    // largest amount ends up last. The date and the account below follow the same rule.
    EXPECT_EQ(shown.ids().last(), QStringLiteral("P-processing")) << "120.50, the largest, last";
    EXPECT_EQ(shown.ids().first(), QStringLiteral("P-nofunds")) << "5.00 first, not as text";
    ASSERT_TRUE(shown.page->performAction(A::toggleSortByDate));
    EXPECT_EQ(shown.ids().last(), QStringLiteral("P-none")) << "the latest due date last";
    ASSERT_TRUE(shown.page->performAction(A::toggleSortByAccount));
    ASSERT_GE(shown.page->sortDescriptors().size(), 1) << "the sort keys, the one chosen first";
    EXPECT_EQ(shown.page->sortDescriptors().first(), (ORVPaymentSortDescriptor{ORVPaymentSortKey::Account, true}));
}

TEST(PaymentSummaryPageTests, RowsAreNeverSelectedAndOnlyTheirButtonsReact)
{
    PaymentsWindow shown;
    ASSERT_TRUE(shown.page);
    shown.settle();
    const auto table = shown.page->tablePrimitive();
    ASSERT_TRUE(table);
    // Both ways of selecting are called on the table itself, past all mouse handling, so the empty
    // selection comes from the page's refusal and not from a click that missed.
    table->selectRowIndex(0, 0);
    table->toggleSelectedRowsToIndex(2, 1);
    EXPECT_TRUE(table->selectedRowIndexes().empty()) << "the page refuses every selection";
    const auto delegate = table->delegate();
    ASSERT_TRUE(delegate);
    const auto firstRow = table->primitiveForRowIndex(0);
    ASSERT_TRUE(firstRow);
    const struct {
        const char* identifier;
        bool tracked;
    } cases[] = {{"payment-cancel-button", true}, {"payment-detail-button", true}};
    for (const auto& c : cases) {
        ORVCLayoutPrimitive* primitive = firstRow->primitiveWithIdentifier(QString::fromLatin1(c.identifier));
        ASSERT_TRUE(primitive) << c.identifier;
        // The delegate is asked directly whether the mouse may be followed inside each part of the
        // row. The buttons need a yes here, or they could not be clicked.
        EXPECT_EQ(delegate->tablePrimitiveShouldTrackPrimitive(table.get(), primitive,
                                                               ORVCLayoutRowIndexPath::orvcIndexPathForLayoutSection(0, 0)),
                  c.tracked)
            << c.identifier;
    }
    EXPECT_EQ(delegate->tablePrimitiveShouldTrackPrimitive(table.get(), firstRow.get(),
                                                           ORVCLayoutRowIndexPath::orvcIndexPathForLayoutSection(0, 0)),
              false)
        << "the row itself does not track the mouse";

    // Only the processing payment's cancel button is enabled.
    const QList<QPushButton*> cancels = shown.rowButtons(QStringLiteral("payment-cancel-button"));
    // The buttons come top to bottom, in the order of the listed payments, so one index serves
    // both lists. The size check comes first because the loop indexes the expected list by the
    // number of buttons.
    ASSERT_EQ(cancels.size(), paymentPageListed.size());
    for (qsizetype index = 0; index < cancels.size(); ++index)
        EXPECT_EQ(cancels.at(index)->isEnabled(), paymentPageListed.at(index) == QStringLiteral("P-processing")) << index;
}

TEST(PaymentSummaryPageTests, CancellingOpensTheCancelAssistantOnlyForAPaymentBeingProcessed)
{
    PaymentsWindow shown;
    ASSERT_TRUE(shown.page);
    // Their cancel buttons are disabled, but the command can still arrive by another way. The rule
    // has to hold in the action too: it is handled, and no assistant opens.
    for (const char* id : {"P-paid", "P-failed", "P-canceled-7", "P-none"}) {
        EXPECT_TRUE(shown.command(A::cancelPayment, shown.row(QString::fromLatin1(id))));
        EXPECT_TRUE(shown.presented.isEmpty()) << id;
    }
    EXPECT_TRUE(shown.command(A::cancelPayment, nullptr));
    EXPECT_TRUE(shown.presented.isEmpty()) << "a command without a row";

    ASSERT_TRUE(shown.command(A::cancelPayment, shown.row(QStringLiteral("P-processing"))));
    // Nothing was presented up to here, so the single entry comes from the command just sent.
    ASSERT_EQ(shown.presented.size(), 1);
    const auto session = shown.presented.first()->rootSession();
    ASSERT_TRUE(session);
    // The session carries its data as variants by key. The payment is unwrapped to an object first
    // and then cast to its own type, which gives null for anything else.
    const auto canceled = std::dynamic_pointer_cast<ORVCAccountingOFXPayment>(
        orv::objectFromVariant(session->data().value(ORVAssistantSessionDataKeys::canceledPayment)));
    ASSERT_TRUE(canceled);
    EXPECT_EQ(canceled->paymentId(), QStringLiteral("P-processing"));
    const auto sessionContext = orvSessionAccountingContext(*session);
    ASSERT_TRUE(sessionContext);
    EXPECT_NE(sessionContext, shown.document->accountingEngine()->mainQueueContext()) << "the assistant works in a child context";
    EXPECT_EQ(orvSessionDocument(*session), shown.document);
    EXPECT_TRUE(session->operationQueue());
}

TEST(PaymentSummaryPageTests, TheDetailPopoverShowsThePaymentBesideItsButton)
{
    PaymentsWindow shown;
    ASSERT_TRUE(shown.page);
    shown.settle();
    const QList<QPushButton*> details = shown.rowButtons(QStringLiteral("payment-detail-button"));
    ASSERT_EQ(details.size(), paymentPageListed.size());
    // Index 1 is P-processing, as the buttons follow the listed order.
    QTest::mouseClick(details.at(1), Qt::LeftButton);
    // The popover opens with later events. Each part of the condition guards the next, since the
    // controller and its popover may both still be null while the events run.
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        return shown.page->detailPopover() && shown.page->detailPopover()->popover() && shown.page->detailPopover()->popover()->isShown();
    }));
    auto* content = dynamic_cast<ORVPaymentDetailViewController*>(shown.page->detailPopover()->contentViewController());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->payment().paymentId, QStringLiteral("P-processing"));
    ASSERT_TRUE(content->valueLabel(QStringLiteral("Payee")));
    // The three lines are the payee's name, the street line, and the city, state and postal code
    // joined into one.
    EXPECT_EQ(content->valueLabel(QStringLiteral("Payee"))->text(), QStringLiteral("electric co\n1 Main Street\nSpringfield, IL 62701"));
    EXPECT_EQ(content->valueLabel(QStringLiteral("Status"))->text(), QStringLiteral("Processing"));
    EXPECT_EQ(content->valueLabel(QStringLiteral("Memo"))->text(), QStringLiteral("memo P-processing"));
    // Checking for the digits alone leaves the currency sign and its place open.
    EXPECT_TRUE(content->valueLabel(QStringLiteral("Amount"))->text().contains(QStringLiteral("120.50")));
    ASSERT_TRUE(content->valueLabel(QStringLiteral("Check Number")));
    EXPECT_FALSE(content->valueLabel(QStringLiteral("Due Date"))->text().isEmpty());
    QWidget* popoverWidget = shown.page->detailPopover()->popover()->popoverWidget();
    ASSERT_TRUE(popoverWidget);
    apptest::renderWidget(popoverWidget, QStringLiteral("OnlineBanking/payments-page-detail-popover"));
}

TEST(PaymentSummaryPageTests, WithoutPaymentsOrActiveServiceThePageShowsItsMessage)
{
    {
        // The inner block destroys this window before the next one is built. Both replace the same
        // shared maker entry and presenter, and this way each finds them put back.
        PaymentsWindow empty(QList<paymenttest::Payment>{});
        ASSERT_TRUE(empty.page);
        EXPECT_TRUE(empty.page->orderedPayments().isEmpty());
        EXPECT_FALSE(empty.page->supportsPayments());
        EXPECT_EQ(empty.owner("showsEmptyMessage"), QStringLiteral("true"));
        EXPECT_EQ(empty.owner("emptyPaymentTableMessage"),
                  QStringLiteral("Online bill payment is not set up for any account of this document."));
        empty.settle();
        apptest::renderWidget(empty.window(), QStringLiteral("OnlineBanking/payments-page-empty"));
    }
    // The same payments as in the other tests, but with no active service: the page is empty
    // because of the service's state and not for want of payments.
    PaymentsWindow inactive(paymenttest::everyStatus, false);
    ASSERT_TRUE(inactive.page);
    EXPECT_TRUE(inactive.page->orderedPayments().isEmpty()) << "payments of inactive services are hidden";
    EXPECT_FALSE(inactive.page->supportsPayments());
}

// The built program on the book's package, its Payments row chosen: the page with its rows (the
// real clock: every cancellation of the book is older than a week by now).
TEST(PaymentSummaryPageTests, TheProgramShowsThePaymentsPageOfTheSidebarRow)
{
    // Removed with everything in it at the end of the test, so it has to live until the program
    // has run and its snapshot is kept.
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Payments.tallora"));
    ASSERT_TRUE(paymenttest::writePaymentPackage(QUrl::fromLocalFile(package), paymenttest::everyStatus));
    const apptest::ProgramSnapshot shown =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("program-payments-page"), {package}, QStringLiteral("Payments"));
    // Checked first and with the program's error output, as the text and the picture mean nothing
    // after a failed run.
    ASSERT_EQ(shown.exitCode, 0) << shown.standardError.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("page: Payments"))) << shown.text.toStdString();
    // In the snapshot's text a row's line begins with its payee, so "row: " followed by the name
    // finds the row and not a mention of the payee elsewhere.
    for (const char* payee : {"electric co", "Cable", "Water Works", "Apex Insurance", "Banking Fees"})
        EXPECT_TRUE(shown.text.contains(QStringLiteral("row: ") + QString::fromLatin1(payee))) << payee;
    EXPECT_FALSE(shown.text.contains(QStringLiteral("row: Old Payee"))) << "the inactive service's payment";
    EXPECT_FALSE(shown.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(shown, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-payments-page")));
}

} // namespace
