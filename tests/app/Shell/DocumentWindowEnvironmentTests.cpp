// The document window controller as calculation environment: locked and open documents, the
// pause barrier, the content swap, the reminder recount, validation, printing, the close check and
// its share of the window's UI state.
#include "WindowFrameTestSupport.h"

#include "Shell/Controllers/ORVDelayedCall.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentPasscodeViewController.h"
#include "Shell/Controllers/ORVDocumentWindowContentViewController.h"
#include "Shell/Public/ORVPrintingResponder.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "BankServices/Status/ORVCStatusBoard.h"
#include "MacOSSupport/Assistants/ORVMAssistantPresentation.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Controls/ORVMWindowState.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "platform/store/ManagedObjectContext.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPrinter>
#include <QThread>
#include <QToolBar>
#include <gtest/gtest.h>

#include <thread>

using namespace apptest;
using namespace windowframetest;

namespace {

// The test window's own actions.
const QString documentWindowEnvironmentTestsCommand = QStringLiteral("testCommand");
const QString documentWindowEnvironmentTestsPlainCommand = QStringLiteral("testPlainCommand");

// The delayed call of the reminder recount, fired by the test.
class ManualDelayedCall final : public ORVDelayedCall {
public:
    // Counts each start, a restart of a pending call included, so a test can tell that five
    // changes asked five times although one call is left to fire.
    int starts = 0;
    int lastDelay = 0;
    std::function<void()> call;
    // Nothing is timed here: the delay is only noted, and a new call replaces the pending one.
    // After five starts only the fifth call is held, which is how one fire stands for a burst of
    // changes.
    void start(int milliseconds, std::function<void()> pending) override
    {
        ++starts;
        lastDelay = milliseconds;
        call = std::move(pending);
    }
    void cancel() override { call = {}; }
    bool isPending() const override { return bool(call); }
    void fire()
    {
        // The call is taken out before it runs, so isPending() is already false inside it and a
        // call that starts this object again keeps its new pending call. The explicit reset on the
        // next line is needed because a moved-from std::function has no specified content.
        const auto pending = std::move(call);
        call = {};
        if (pending)
            pending();
    }
};

// A window controller of the test's own over the document, with one action of its own.
class EnvironmentTestWindow : public ORVDocumentWindowController {
public:
    // The validator reads this through the captured window at the time of each validation, so a
    // test can change the answer long after the action was added.
    bool validatorAnswer = true;
    explicit EnvironmentTestWindow(ORVDocument* document) : ORVDocumentWindowController(document, QStringLiteral("test-window"))
    {
        addWindowAction(
            documentWindowEnvironmentTestsCommand, [](QObject*) {}, [this](const ORVMValidationItem&) { return validatorAnswer; });
        // Added without a validator, to show what the window answers by itself: off while the
        // document is locked, on once it is open.
        addWindowAction(documentWindowEnvironmentTestsPlainCommand, [](QObject*) {});
        setPasscodeViewController(new ORVDocumentPasscodeViewController);
    }
};

// A widget that saves and restores a value under its object name.
class StateWidget : public QWidget, public ORVMUIStateParticipant {
public:
    QString value;
    QVariantMap restored;
    // The parent's size at the moment of the restore. It records the order of two steps: a view
    // sized before its state comes back leaves the new size here, one sized afterwards leaves the
    // old one.
    QSize sizeAtRestore;
    StateWidget(const QString& identifier, QString state, QWidget* parent) : QWidget(parent), value(std::move(state))
    {
        setObjectName(identifier);
    }
    void orvEncodeUIStateProperties(QVariantMap& properties) const override
    {
        // An empty value writes no key, so such a widget adds nothing to the map it is given.
        if (!value.isEmpty())
            properties.insert(QStringLiteral("who"), value);
    }
    void orvRestoreUIStateProperties(const QVariantMap& properties) override
    {
        restored = properties;
        sizeAtRestore = window() ? parentWidget()->size() : QSize();
    }
};

// A document view of views that take part in the UI state.
class StateDocumentView : public ORVViewController {
public:
    // Both stay null until loadView() has run, so the view must have been asked for before a test
    // reads them.
    StateWidget* outer = nullptr;
    StateWidget* inner = nullptr;

protected:
    QWidget* loadView() override
    {
        auto* view = new QWidget;
        // Both widgets carry the same object name on purpose, and the inner one is a child of the
        // outer one. Their states therefore compete for one key, and the test can see which is
        // kept and who gets it back.
        outer = new StateWidget(QStringLiteral("shared"), QStringLiteral("outer"), view);
        inner = new StateWidget(QStringLiteral("shared"), QStringLiteral("inner"), outer);
        return view;
    }
};

// An editor that answers the commit as told.
class AnsweringEditor final : public ORVMAssistantEditor {
public:
    bool answer = true;
    bool commitEditing() override { return answer; }
    void discardEditing() override {}
};

// A controller that prints (its answer is a marker operation).
class PrintingController : public ORVViewController, public ORVPrintingResponder {
public:
    int asked = 0;
    ORVMLayoutPrintOperation* answer = nullptr;
    // Leaves the printer and the error alone, so a change in the caller's error would have to come
    // from the window. The count in asked tells which controller was reached, also when the answer
    // is null.
    ORVMLayoutPrintOperation* printOperationWithSettings(QPrinter*, orv::Error*) override
    {
        ++asked;
        return answer;
    }
};

// Each test gets its own harness. The fade time is shared by all content view controllers: it is
// read while the fixture is constructed, set to zero for the test so that swaps don't wait for an
// animation, and put back afterwards even when a test has set its own.
struct EnvironmentTests : ::testing::Test {
    AppHarness shell;
    int previousFade = ORVDocumentWindowContentViewController::fadeDuration();
    void SetUp() override { ORVDocumentWindowContentViewController::setFadeDuration(0); }
    void TearDown() override { ORVDocumentWindowContentViewController::setFadeDuration(previousFade); }

    // Makes a package with one account, "Savings", and opens it with display on. The result is
    // null when the package can't be made or opened, so callers assert it before use.
    ORVDocument* openLocked(const QString& passcode = QStringLiteral("secret"))
    {
        const QUrl url = makeLockedPackage(shell.folder.path(), QStringLiteral("Locked"), {QStringLiteral("Savings")}, passcode);
        orv::Error error;
        if (url.isEmpty() || !shell.controller().openDocumentWithContentsOfURL(url, true, &error))
            return nullptr;
        // The harness is new for each test, so the document just opened is the first in the list;
        // value(0) gives null rather than failing on an empty list.
        return shell.controller().documents().value(0);
    }
    ORVDocument* openUntitled()
    {
        orv::Error error;
        return shell.controller().openUntitledDocumentAndDisplay(true, &error);
    }
};

// Without an engine there is no queue to run on, yet a caller that waits for its completion must
// still hear from it. The completion therefore comes inside the add call, with false for "not
// finished", and the operation itself is never run.
TEST_F(EnvironmentTests, ALockedDocumentAnswersNoEnvironmentAndCompletesAdditionsAtOnceOnTheCallersThread)
{
    ORVDocument* document = openLocked();
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->requiresPasscode());
    auto* controller = AppHarness::mainWindowController(document);
    EXPECT_EQ(controller->currentContentViewController(), controller->passcodeViewController());
    EXPECT_EQ(controller->calculationEnvironment(), nullptr);
    EXPECT_FALSE(controller->calculationQueue());
    EXPECT_FALSE(controller->makeNewAccountingContext(orv::ConcurrencyType::PrivateQueue, false));

    const auto operation = std::make_shared<GatedOperation>();
    // Written by the caller thread and read here only after the join, which orders the two; that
    // is why neither needs to be atomic.
    std::thread::id toldOn;
    std::optional<bool> finished;
    std::thread caller([&] {
        controller->addCalculationOperation(operation, *controller->documentViewController(),
                                            [&](const ORVCalculationEnvironment::OperationPtr&, bool done) {
                                                toldOn = std::this_thread::get_id();
                                                finished = done;
                                            });
    });
    // Taken before the join, because a joined std::thread no longer has the id of the thread it
    // ran.
    const std::thread::id callerID = caller.get_id();
    caller.join();
    EXPECT_EQ(toldOn, callerID);
    EXPECT_EQ(finished, std::optional<bool>(false));
    EXPECT_FALSE(operation->ran);
    bool paused = false;
    // No events are processed between this call and the check, so the block can only have run
    // inside the call.
    controller->pauseCalculationQueueWithBlock([&] { paused = true; });
    EXPECT_TRUE(paused) << "without a queue the block runs at once";
}

// The pause is a barrier in the queue: the block waits for what was added before it, and what is
// added after it waits for the barrier but not for the block. The gated operation holds the first
// half open until the test releases it.
TEST_F(EnvironmentTests, APauseBlockRunsOnTheMainThreadAfterEarlierOperationsWhileLaterOnesGoOn)
{
    ORVDocument* document = openUntitled();
    ASSERT_TRUE(document);
    auto* controller = AppHarness::mainWindowController(document);
    ASSERT_EQ(controller->calculationEnvironment(), controller);
    CountingController owner;
    const auto earlier = std::make_shared<GatedOperation>();
    controller->addCalculationOperation(earlier, owner, {});
    // Atomic because the later operation sets it while the main thread is polling it inside the
    // block. The plain flags below are written by the block, which is expected on the main thread,
    // where they are also read.
    std::atomic<bool> laterFinished{false};
    bool blockOnMain = false;
    bool earlierDoneAtBlock = false;
    bool laterRanWhileBlockWaited = false;
    bool blockRan = false;
    controller->pauseCalculationQueueWithBlock([&] {
        blockRan = true;
        blockOnMain = QThread::currentThread() == qApp->thread();
        earlierDoneAtBlock = earlier->isFinished();
        // The later operation waits for the barrier only, so it ends while this block still runs.
        QDeadlineTimer deadline(orvtest::kEventWaitMs);
        // Sleeps without processing events, so the main thread is really occupied and the later
        // operation has to end without its help. The deadline turns a queue that waits for the
        // block into a failed check instead of a hang.
        while (!laterFinished && !deadline.hasExpired())
            QThread::msleep(1);
        laterRanWhileBlockWaited = laterFinished;
    });
    controller->addCalculationOperation(orv::BlockOperation::make([&] { laterFinished = true; }), owner, {});
    // Gives a block that was let through too early the chance to arrive, so that the check below
    // means more than "no events were handled yet".
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(blockRan) << "an earlier operation still runs";
    earlier->open();
    ASSERT_TRUE(processEventsUntil([&] { return blockRan; }));
    EXPECT_TRUE(blockOnMain);
    EXPECT_TRUE(earlierDoneAtBlock);
    EXPECT_TRUE(laterRanWhileBlockWaited);
}

// Covers both places a calculation can be in when the engine closes: one already running, which
// must notice its cancellation and end, and one still waiting behind it, which must be cancelled
// without starting.
TEST_F(EnvironmentTests, ClosingTheDocumentStopsTheWindowsRunningCalculationAndStartsNothingQueued)
{
    ORVDocument* document = openUntitled();
    ASSERT_TRUE(document);
    auto* controller = AppHarness::mainWindowController(document);
    const auto queue = controller->calculationQueue();
    ASSERT_TRUE(queue);
    // One at a time, so the second calculation is still queued when the document closes.
    queue->setMaxConcurrentOperationCount(1);
    CountingController owner;
    // Ends only when opened or cancelled: nothing opens it, so only the close can end it.
    const auto running = std::make_shared<GatedOperation>();
    std::atomic<bool> queuedRan{false};
    const auto queued = orv::BlockOperation::make([&] { queuedRan = true; });
    controller->addCalculationOperation(running, owner, {});
    controller->addCalculationOperation(queued, owner, {});
    // The close has to meet an operation that is really executing; without this wait it might be
    // cancelled while still queued, and the test would show nothing about running ones.
    ASSERT_TRUE(processEventsUntil([&] { return running->isExecuting(); }));

    // The checks follow with no event processing in between, so the running operation must have
    // ended by the time this call returns.
    document->closeAccountingEngine();
    EXPECT_TRUE(running->isFinished()) << "closing waits for the running calculation to end";
    EXPECT_TRUE(running->isCancelled());
    EXPECT_FALSE(running->ran) << "the running calculation saw its cancellation";
    EXPECT_TRUE(queued->isCancelled());
    EXPECT_FALSE(queuedRan) << "a calculation queued behind it never starts";
    EXPECT_FALSE(document->accountingEngine());
}

// Follows the prompt through a wrong and then the right passcode. The wrong one changes nothing
// but the message and the focus; the right one brings the engine, the queue and the swap before
// the call returns, while the account list and the refresh arrive through later events.
TEST_F(EnvironmentTests, UnlockingMakesANewQueueSwapsToTheDocumentViewAndMarksIt)
{
    ORVDocument* document = openLocked();
    ASSERT_TRUE(document);
    auto* controller = AppHarness::mainWindowController(document);
    auto* prompt = qobject_cast<ORVDocumentPasscodeViewController*>(controller->passcodeViewController());
    ASSERT_TRUE(prompt);
    controller->showWindow();
    controller->window()->resize(640, 420);
    ASSERT_TRUE(processEventsUntil([&] { return prompt->view()->isVisible(); }));
    EXPECT_TRUE(prompt->passcodeStringValue().isEmpty());
    EXPECT_TRUE(writePicture(controller->window(), QStringLiteral("passcode-prompt-empty")));

    prompt->setPasscodeStringValue(QStringLiteral("guess"));
    // Moves the focus off the field first; otherwise the field could simply have kept it, and the
    // check below would not show that a refused passcode brings it back.
    controller->window()->setFocus(); // the field lost the focus before the open action
    prompt->openDocumentWithPasscode();
    EXPECT_EQ(prompt->passcodeErrorMessage(), QStringLiteral("Invalid Password"));
    EXPECT_EQ(controller->window()->focusWidget(), prompt->passcodeTextField()) << "the cursor goes back into the field";
    EXPECT_TRUE(document->requiresPasscode());
    EXPECT_EQ(controller->currentContentViewController(), prompt);
    EXPECT_TRUE(writePicture(controller->window(), QStringLiteral("passcode-prompt-invalid")));

    prompt->setPasscodeStringValue(QStringLiteral("secret"));
    prompt->openDocumentWithPasscode();
    EXPECT_FALSE(document->requiresPasscode());
    EXPECT_TRUE(controller->calculationQueue()) << "the engine's appearance makes the window's queue";
    EXPECT_EQ(controller->calculationEnvironment(), controller);
    EXPECT_EQ(controller->currentContentViewController(), controller->documentViewController());
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::listedAccounts(document) == QStringList{QStringLiteral("Savings")}; }));
    EXPECT_TRUE(processEventsUntil([&] { return !controller->documentViewController()->needsRefreshData(); }))
        << "the refresh ran and cleared the mark";
    // Can be checked without waiting for an animation because the fixture has set the fade to
    // zero.
    EXPECT_FALSE(prompt->view()->isVisible());
}

TEST_F(EnvironmentTests, TheFadeShowsBothContentsUntilItEndsAndThenOnlyTheNewOne)
{
    // Replaces the fixture's zero with a fade long enough to be seen halfway; TearDown puts back
    // the value from before the test.
    ORVDocumentWindowContentViewController::setFadeDuration(60);
    ORVDocument* document = openLocked();
    ASSERT_TRUE(document);
    auto* controller = AppHarness::mainWindowController(document);
    controller->showWindow();
    ORVViewController* prompt = controller->passcodeViewController();
    ORVViewController* documentView = controller->documentViewController();
    bool done = false;
    // Goes straight to the content frame, so the document can stay locked: only the swap is looked
    // at here, not what causes it.
    controller->contentFrame()->presentContentViewController(documentView, true, [&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_TRUE(controller->contentFrame()->isFading());
    EXPECT_TRUE(prompt->view()->isVisible() && documentView->view()->isVisible());
    ASSERT_TRUE(processEventsUntil([&] { return done; }));
    EXPECT_FALSE(prompt->view()->isVisible());
    EXPECT_TRUE(documentView->view()->isVisible());
    bool again = false;
    // The frame already shows this controller, so the completion is called before the method
    // returns, although the animated flag is true and the fade time is still 60.
    controller->contentFrame()->presentContentViewController(documentView, true, [&] { again = true; });
    EXPECT_TRUE(again) << "presenting the shown content again never fades";
}

// Two protections against needless or outdated counts: changes in quick succession share one
// delayed call, and a new count cancels the one still running. The signal is recorded for the
// whole test, so a number shown only briefly would be caught too.
TEST_F(EnvironmentTests, FiveChangesGiveOneCountAfterTheLastAndARunningCountIsCancelledAndNeverShown)
{
    ORVDocument* document = openUntitled();
    ASSERT_TRUE(document);
    auto* controller = AppHarness::mainWindowController(document);
    auto manual = std::make_unique<ManualDelayedCall>();
    // The controller takes ownership on the next line; this pointer stays usable only as long as
    // the controller keeps that delayed call.
    ManualDelayedCall* delayed = manual.get();
    controller->setRemindersDelayedCall(std::move(manual));
    QList<quint64> shown;
    QObject::connect(controller, &ORVDocumentWindowController::numberOfUpcomingRemindersChanged, controller,
                     [&](quint64 count) { shown << count; });
    // Starts without permits, so each tryAcquire(1, 5) in the held count waits up to 5 ms and then
    // looks at the cancellation again.
    QSemaphore firstGate;
    int made = 0;
    controller->setRemindersOperationMaker([&] {
        // Copied into the operation by value, so each count keeps its own number while made moves
        // on. Count 1 gives 5, count 2 is held and would give 70, count 3 gives 3.
        const int number = ++made;
        return ORVCAccountingOperation::accountingOperationWithBlock([number, &firstGate](ORVCAccountingOperation& operation,
                                                                                          const std::shared_ptr<ORVCAccountingContext>&,
                                                                                          orv::Error*) -> QVariant {
            if (number == 2) { // the count that is superseded waits until it is cancelled
                while (!operation.isCancelled() && !firstGate.tryAcquire(1, 5)) {}
                return qint64(70);
            }
            return qint64(number == 1 ? 5 : 3);
        });
    });

    for (int change = 0; change < 5; ++change)
        controller->documentDataChanged();
    // The changes reach the delayed call through the event loop, so the starts are waited for
    // instead of being checked directly after the loop.
    ASSERT_TRUE(processEventsUntil([&] { return delayed->starts >= 5; }));
    EXPECT_EQ(delayed->lastDelay, 2000);
    EXPECT_EQ(made, 0) << "nothing is counted before the delay has passed";
    // The operation is made inside the fired call, hence the direct check of made; its result
    // needs the queue and is waited for.
    delayed->fire();
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(delayed->isPending());
    ASSERT_TRUE(processEventsUntil([&] { return controller->numberOfUpcomingReminders() == 5; }));

    controller->refreshUpcomingReminders(); // number 2: held
    controller->refreshUpcomingReminders(); // number 3 cancels it
    ASSERT_TRUE(processEventsUntil([&] { return controller->numberOfUpcomingReminders() == 3; }));
    // Lets count 2 end even if nobody cancelled it. Its 70 would then turn up in the shown list as
    // a failed check, rather than the test waiting for an operation that can't end.
    firstGate.release(10);
    ASSERT_TRUE(processEventsUntil([&] { return controller->calculationQueue()->operationCount() == 0; }));
    // An empty queue doesn't prove that its last result has been handed over, so a few more turns
    // let a late one arrive before the list is compared.
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(shown, (QList<quint64>{5, 3})) << "the cancelled count is never shown";
}

// The lock comes before the validator: while the passcode is missing even a validator that says
// true gets false. Once the document is open the validator decides, and an action without one is
// on.
TEST_F(EnvironmentTests, EveryWindowItemIsOffWhileLockedWhateverItsValidatorSays)
{
    ORVDocument* document = openLocked();
    ASSERT_TRUE(document);
    EnvironmentTestWindow window(document);
    for (const bool answer : {true, false}) {
        window.validatorAnswer = answer;
        EXPECT_EQ(window.validateAction({documentWindowEnvironmentTestsCommand, nullptr}), std::optional<bool>(false));
    }
    EXPECT_EQ(window.validateAction({documentWindowEnvironmentTestsPlainCommand, nullptr}), std::optional<bool>(false));
    orv::Error error;
    // Unlocks the document itself, without the prompt, so the same window can be asked before and
    // after.
    ASSERT_TRUE(document->openWithPasscode(QStringLiteral("secret"), &error));
    window.validatorAnswer = false;
    EXPECT_EQ(window.validateAction({documentWindowEnvironmentTestsCommand, nullptr}), std::optional<bool>(false));
    window.validatorAnswer = true;
    EXPECT_EQ(window.validateAction({documentWindowEnvironmentTestsCommand, nullptr}), std::optional<bool>(true));
    EXPECT_EQ(window.validateAction({documentWindowEnvironmentTestsPlainCommand, nullptr}), std::optional<bool>(true))
        << "no validator: on";
}

// The window looks for a printing controller in two ways: outwards from the focused widget, and,
// with no focus, inwards from the shown page. The nesting is outer, inner, plain, so the first way
// finds inner and the second finds outer.
TEST_F(EnvironmentTests, PrintingAsksTheNearestResponderThatPrints)
{
    ORVDocument* document = openUntitled();
    ASSERT_TRUE(document);
    EnvironmentTestWindow window(document);
    auto* outer = new PrintingController;
    auto* inner = new PrintingController;
    auto* plain = new ORVViewController;
    outer->addChildViewController(inner);
    inner->addChildViewController(plain);
    // Adding a child controller is a separate step from nesting its view, so the views are put
    // into each other here to match the controllers' order.
    plain->view()->setParent(inner->view());
    inner->view()->setParent(outer->view());
    auto* field = new QLineEdit(plain->view());
    window.setDocumentViewController(outer);
    window.showWindow();
    ASSERT_TRUE(processEventsUntil([&] { return outer->view()->isVisible(); }));

    ORVMLayoutRootView markerView;
    QPrinter printer(QPrinter::ScreenResolution);
    // Serves only as a marker to compare by pointer; nothing is printed with it.
    inner->answer = ORVMLayoutPrintOperation::layoutPrintOperationWithView(&markerView, &printer, inner);
    // Filled beforehand with a domain and code of the test's own, so that any write by the window
    // would show at the end.
    orv::Error error(QStringLiteral("Untouched"), 7);
    field->setFocus();
    ASSERT_EQ(window.window()->focusWidget(), field);
    EXPECT_EQ(window.printOperationWithSettings(&printer, &error), inner->answer);
    EXPECT_EQ(inner->asked, 1);
    EXPECT_EQ(outer->asked, 0) << "the nearest one answers";

    // Without the focus in the page the window prints its page all the same: the outermost
    // shown controller that prints.
    outer->answer = ORVMLayoutPrintOperation::layoutPrintOperationWithView(&markerView, &printer, outer);
    field->clearFocus();
    ASSERT_EQ(window.window()->focusWidget(), nullptr);
    EXPECT_EQ(window.printOperationWithSettings(&printer, &error), outer->answer) << "nothing focused";
    EXPECT_EQ(outer->asked, 1);
    EXPECT_EQ(inner->asked, 1);

    // A hidden page prints nothing, and the error is left as it was.
    outer->view()->hide();
    EXPECT_EQ(window.printOperationWithSettings(&printer, &error), nullptr) << "nothing shown: no responder prints";
    EXPECT_EQ(outer->asked, 1);
    EXPECT_EQ(error.domain(), QStringLiteral("Untouched"));
    EXPECT_EQ(error.code(), 7);
}

TEST_F(EnvironmentTests, APagesSheetRequestRunsTheAssistantAsASheetOnTheWindow)
{
    ORVDocument* document = openUntitled();
    ASSERT_TRUE(document);
    EnvironmentTestWindow window(document);
    auto* page = new ORVViewController;
    auto* field = new QLineEdit(page->view());
    window.setDocumentViewController(page);
    window.showWindow();
    ASSERT_TRUE(processEventsUntil([&] { return field->isVisible(); }));

    using Send = bool (*)(QWidget*, ORVMAssistantWindowController*, ORVMAssistantWindowController::PresentationCompletion);
    // Both requests are sent from a field inside the page, not from the window, so each has to
    // find its way up to the window. Each round has a new assistant, since the one before has
    // already ended its session.
    for (const Send send : {Send(orvmPresentDocumentModalAssistant), Send(orvmPresentWindowModalAssistant)}) {
        ORVMAssistantWindowController assistant(ORVMAssistantSession::create(QUrl(), QUrl()));
        std::optional<int> ended;
        EXPECT_TRUE(send(field, &assistant, [&](int code) { ended = code; })) << "the window takes its pages' requests";
        EXPECT_EQ(assistant.presentationMode(), ORVMAssistantPresentationModeSheet);
        EXPECT_EQ(assistant.window()->parentWidget(), window.window());
        ASSERT_TRUE(assistant.cancelButton());
        // The click is handled at once, so the completion has set the code before the next line
        // reads it.
        assistant.cancelButton()->click();
        EXPECT_EQ(ended, std::optional<int>(ORVMAssistantSessionEndCodeCancelled)) << "the sender's completion hears the end";
    }
}

// An editor that refuses to commit stops the close before the document's save check is reached.
// The check block is tried with both answers first, then a real close with a refusing editor.
TEST_F(EnvironmentTests, AWindowWhoseEditorHoldsAnInvalidValueStaysOpen)
{
    ORVDocument* document = openUntitled();
    ASSERT_TRUE(document);
    auto* controller = AppHarness::mainWindowController(document);
    AnsweringEditor editor;
    controller->documentViewController()->objectDidBeginEditing(&editor);
    for (const bool answer : {false, true}) {
        editor.answer = answer;
        // Made anew for each answer; an empty value means "not answered yet", which a plain bool
        // couldn't tell from "may not close".
        std::optional<bool> mayClose;
        controller->canCloseWindowCheckBlock([&](bool closes) { mayClose = closes; });
        EXPECT_FALSE(mayClose) << "answered on a later turn";
        ASSERT_TRUE(processEventsUntil([&] { return mayClose.has_value(); }));
        EXPECT_EQ(*mayClose, answer);
    }
    editor.answer = false;
    controller->window()->close();
    // The answer comes on a later turn, so the close needs some turns to go through, if it is
    // going to, before the document count proves anything.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(shell.controller().documents().size(), 1);
    EXPECT_TRUE(shell.presenter->alerts.isEmpty()) << "the save check never came";
    // The editor lives on this test's stack while the document lasts until the fixture is
    // destroyed, so it is taken off the controller before it goes away.
    controller->documentViewController()->objectDidEndEditing(&editor);
}

// Object names are the keys of the saved view state, so two views with one name share one entry.
// The inner widget's value is the one kept, and on restore both widgets receive it.
TEST_F(EnvironmentTests, UIStateKeepsTheDescendantsStateAndGivesItBackToBothAfterSizingTheDocumentView)
{
    ORVDocument* document = openLocked();
    ASSERT_TRUE(document);
    EnvironmentTestWindow window(document);
    auto* documentView = new StateDocumentView;
    documentView->setObjectName(QStringLiteral("main view controller"));
    window.setDocumentViewController(documentView);
    window.window()->resize(500, 300);
    window.showWindow();
    ASSERT_TRUE(processEventsUntil([&] { return window.passcodeViewController()->view()->isVisible(); }));

    QVariantMap saved;
    window.orvEncodeUIStateProperties(saved);
    EXPECT_FALSE(saved.contains(ORVDocumentWindowToolbarVisibilityKey)) << "no toolbar, no key";
    const QVariantMap views = saved.value(ORVDocumentViewStateKey).toMap();
    EXPECT_EQ(views.value(QStringLiteral("shared")).toMap().value(QStringLiteral("who")).toString(), QStringLiteral("inner"));
    EXPECT_TRUE(saved.contains(ORVDocumentViewControllerStateKey));

    // Shrinks the view so that it differs from the frame; the sizes compared below can then agree
    // only if the restore has sized the view before handing out the states.
    documentView->view()->resize(10, 10);
    window.orvRestoreUIStateProperties(saved);
    const QVariantMap expected{{QStringLiteral("who"), QStringLiteral("inner")}};
    EXPECT_EQ(documentView->inner->restored, expected);
    EXPECT_EQ(documentView->outer->restored, expected);
    EXPECT_EQ(documentView->outer->sizeAtRestore, window.contentFrame()->view()->size()) << "sized to the window first";

    auto* toolbar = window.window()->addToolBar(QStringLiteral("Main"));
    toolbar->hide();
    QVariantMap withToolbar;
    window.orvEncodeUIStateProperties(withToolbar);
    EXPECT_EQ(withToolbar.value(ORVDocumentWindowToolbarVisibilityKey), QVariant(false));
    // Turns the saved false into true, so the toolbar that was hidden above comes back only if the
    // restore reads this key.
    withToolbar.insert(ORVDocumentWindowToolbarVisibilityKey, true);
    window.orvRestoreUIStateProperties(withToolbar);
    EXPECT_FALSE(toolbar->isHidden());
}

// The observation is tied to the controller's life and not to the document's: it is on once the
// window exists and ends with the controller, while the document goes on and still gives its
// progress indicator.
TEST_F(EnvironmentTests, TheMainWindowObservesTheStatusBoardWhileItLives)
{
    ORVDocument* document = openUntitled();
    ASSERT_TRUE(document);
    const auto board = document->statusBoard();
    ASSERT_TRUE(board);
    auto* controller = AppHarness::mainWindowController(document);
    (void)controller->window();
    EXPECT_TRUE(board->isObservingMessages());
    delete controller;
    EXPECT_FALSE(board->isObservingMessages());
    EXPECT_TRUE(document->progressIndicator());
    // Asked for twice on purpose: the same pointer both times shows that the second call makes no
    // new indicator.
    EXPECT_EQ(document->progressIndicator(), document->progressIndicator()) << "made once, on first use";
}

} // namespace
