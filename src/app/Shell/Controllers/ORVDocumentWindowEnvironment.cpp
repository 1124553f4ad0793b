// The document window controller as calculation environment: its calculation queue, the content
// choice, the refresh on document changes, the reminder recount, validation, printing, assistants,
// the close check and its share of the window's UI state.
#include "Shell/Controllers/ORVDocumentWindowController.h"

#include "Shell/Controllers/ORVDelayedCall.h"
#include "Shell/Controllers/ORVDocumentWindowContentViewController.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/Public/ORVMainThread.h"
#include "Shell/Public/ORVPrintingResponder.h"
#include "Shell/Public/ORVViewController.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QMainWindow>
#include <QScopedValueRollback>
#include <QToolBar>

#include <exception>

namespace {

constexpr int ORVDocumentWindowRemindersDelayMs = 2000;

// Looks at the window's direct children only, so a tool bar nested inside a page is not taken for
// the window's own. Null when the window has none, which callers check.
QToolBar* ORVDocumentWindowToolbar(QMainWindow* window)
{
    const QList<QToolBar*> bars = window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? nullptr : bars.first();
}

// Asks one object for its state; a failure is logged and leaves the object out.
void ORVDocumentWindowCollectState(const QString& identifier, const ORVMUIStateParticipant* participant, QVariantMap& states)
{
    // The map's key is the object name, so an unnamed object cannot be stored. The first of two
    // objects with the same name wins: when both are called "list", the second is not even asked,
    // which makes the order of the caller's walk matter.
    if (identifier.isEmpty() || !participant || states.contains(identifier))
        return;
    QVariantMap state;
    // One participant that throws must not cost the others their state. Since `state` is local,
    // whatever it wrote before throwing is dropped with it.
    try {
        participant->orvEncodeUIStateProperties(state);
    } catch (const std::exception& exception) {
        ORVFLog("Exception encoding state %1", QString::fromUtf8(exception.what()));
        return;
    } catch (...) {
        ORVFLog("Exception encoding state %1", QStringLiteral("(unknown)"));
        return;
    }
    // An empty state gets no entry, so restoring later asks only objects that had something to
    // save.
    if (!state.isEmpty())
        states.insert(identifier, state);
}

} // namespace

// ---- Document link ----

void ORVDocumentWindowController::attachToDocument()
{
    // The frame and the delayed call are made before the document is looked at: the steps below
    // use both, and a window without a document still has them.
    m_contentFrame = new ORVDocumentWindowContentViewController;
    setContentViewController(m_contentFrame);
    m_remindersDelayedCall = std::make_unique<ORVTimerDelayedCall>();
    // The count is the schedules' (lent through the document's environment when they register).
    m_remindersOperationMaker = [document = QPointer<ORVDocument>(m_document)]() -> std::shared_ptr<ORVCAccountingOperation> {
        // The maker outlives this call and may run after the document is gone; the QPointer then
        // reads null and no operation is made.
        return document ? document->environment().makeUpcomingRemindersOperation() : nullptr;
    };
    if (!m_document)
        return;
    connect(m_document, &ORVDocument::accountingEngineChanged, this, [this] { accountingEngineDidChange(); });
    enqueueRefreshUpcomingReminders();
    // An engine set before this window was attached sends no further signal, so the change is
    // handled once by hand. While the window is not loaded this only renews the queue, because the
    // content update returns early.
    accountingEngineDidChange();
}

// Incoming signals are cut first, then the waiting recount, and the calculations are closed last,
// so that neither a document change nor the timer can ask for new work after the close.
void ORVDocumentWindowController::detachFromDocument()
{
    unregisterForDocumentChanges();
    // The slot is a lambda and cannot be named, so every connection from this signal to this
    // controller is dropped.
    if (m_document)
        disconnect(m_document, &ORVDocument::accountingEngineChanged, this, nullptr);
    // The waiting call captured a bare `this`, unlike the blocks here that hold a QPointer, so it
    // has to be cancelled while the controller still exists.
    if (m_remindersDelayedCall)
        m_remindersDelayedCall->cancel();
    m_calculations.close();
}

void ORVDocumentWindowController::registerForDocumentChanges()
{
    // The stored connection tests true while it is live, which makes a second call harmless.
    // Without that test each document change would refresh the content twice.
    if (!m_document || !isWindowLoaded() || m_documentChangeConnection)
        return;
    m_documentChangeConnection = connect(m_document, &ORVDocument::documentDidChange, this, [this] { documentDataChanged(); });
}

void ORVDocumentWindowController::unregisterForDocumentChanges()
{
    if (m_documentChangeConnection)
        disconnect(m_documentChangeConnection);
    m_documentChangeConnection = {};
}

void ORVDocumentWindowController::accountingEngineDidChange()
{
    // The queue is renewed before the content is told, so anything the content adds or cancels in
    // that call meets the new queue, not the old one. The result says whether there is an engine:
    // clearing it still switches the content but refreshes no data.
    const bool hasEngine = m_calculations.renew(m_document);
    if (ORVViewController* content = currentContentViewController())
        content->calculationEnvironmentWillBecomeInvalid();
    updateContentViewControllerRefreshingData(hasEngine, true);
}

// ---- Content ----

ORVViewController* ORVDocumentWindowController::documentViewController() const
{
    return m_documentViewController;
}

// Needs the content frame, so attachToDocument must have run. Which of the two contents is shown
// is decided in updateContentViewControllerRefreshingData.
void ORVDocumentWindowController::setDocumentViewController(ORVViewController* controller)
{
    m_documentViewController = controller;
    m_contentFrame->addContent(controller);
}

ORVViewController* ORVDocumentWindowController::passcodeViewController() const
{
    return m_passcodeViewController;
}

void ORVDocumentWindowController::setPasscodeViewController(ORVViewController* controller)
{
    m_passcodeViewController = controller;
    m_contentFrame->addContent(controller);
}

ORVViewController* ORVDocumentWindowController::currentContentViewController() const
{
    // Null covers both a frame not made yet and a frame that shows nothing; callers treat the two
    // alike.
    return m_contentFrame ? m_contentFrame->currentContentViewController() : nullptr;
}

void ORVDocumentWindowController::updateContentViewControllerRefreshingData(bool refreshing, bool animated)
{
    if (!isWindowLoaded() || !m_document)
        return;
    // rect() is in the frame view's own coordinates, as its children need. A frame view at (200,
    // 0) of 800 by 600 gives (0, 0, 800, 600), where geometry() would shift the content right by
    // 200.
    const QRect contentFrame = m_contentFrame->view()->rect();
    // A locked document leaves this method here even when no prompt was set, so the document view
    // is not presented and no refresh or recount is started.
    if (m_document->requiresPasscode()) {
        if (ORVViewController* prompt = passcodeViewController()) {
            prompt->view()->setGeometry(contentFrame);
            m_contentFrame->presentContentViewController(prompt, animated);
        }
        return;
    }
    ORVViewController* documentView = documentViewController();
    if (!documentView)
        return;
    documentView->view()->setGeometry(contentFrame);
    const QPointer<ORVDocumentWindowController> weakSelf(this);
    // The block may run after a fade, when the document could be closed, locked or gone, so
    // everything is checked again instead of relying on the tests above. It marks whatever content
    // is current by then, which need not be the view presented here.
    m_contentFrame->presentContentViewController(documentView, animated, [weakSelf, refreshing] {
        if (!weakSelf || !refreshing || !weakSelf->m_document || !weakSelf->m_document->isReady())
            return;
        if (ORVViewController* content = weakSelf->currentContentViewController())
            content->setNeedsRefreshDataForViewIncludeChildren(true, true);
        weakSelf->enqueueRefreshUpcomingReminders();
    });
}

void ORVDocumentWindowController::documentDataChanged()
{
    // Goes through the content choice rather than refreshing directly, so a change that arrives
    // while the document is locked brings up the prompt. No fade, as the same view usually stays.
    updateContentViewControllerRefreshingData(true, false);
}

// ---- Calculation environment ----

ORVCalculationEnvironment* ORVDocumentWindowController::calculationEnvironment()
{
    // Readiness is tested at each call, so callers should ask again rather than keep the pointer:
    // it can turn null when the document locks.
    return m_document && m_document->isReady() ? this : nullptr;
}

std::shared_ptr<ORVCAccountingOperationQueue> ORVDocumentWindowController::calculationQueue() const
{
    return m_calculations.queue();
}

void ORVDocumentWindowController::addCalculationOperation(const OperationPtr& operation, const ORVCalculationOwner& owner,
                                                          Completion completion)
{
    // The owner's group ID is what ties this to the later cancel. Owners that return the same ID
    // share a group and are cancelled together.
    m_calculations.add(operation, owner.calculationOperationGroupID(), std::move(completion));
}

void ORVDocumentWindowController::cancelAllCalculationOperationsForOwner(const ORVCalculationOwner& owner)
{
    m_calculations.cancelGroup(owner.calculationOperationGroupID());
}

void ORVDocumentWindowController::pauseCalculationQueueWithBlock(std::function<void()> block)
{
    // The flag is read when the pause is requested, not when the block runs.
    m_calculations.pause(std::move(block), m_runsIdlePausesAtOnce);
}

std::shared_ptr<ORVCAccountingContext> ORVDocumentWindowController::makeNewAccountingContext(orv::ConcurrencyType type, bool writable)
{
    // Made from the document and not through the window's queue, so it does not depend on a queue
    // being there.
    return ORVDocumentWindowCalculations::makeContext(m_document, type, writable);
}

// ---- Upcoming reminders ----

void ORVDocumentWindowController::setRemindersDelayedCall(std::unique_ptr<ORVDelayedCall> call)
{
    // A recount waiting in the old call is dropped, not carried over; it has to be enqueued again.
    // After a null call, enqueueing does nothing.
    if (m_remindersDelayedCall)
        m_remindersDelayedCall->cancel();
    m_remindersDelayedCall = std::move(call);
}

void ORVDocumentWindowController::enqueueRefreshUpcomingReminders()
{
    // Changes at 0, 1.5 and 3 seconds lead to a single count at 5 seconds, since each start puts
    // the pending one off.
    if (m_remindersDelayedCall)
        m_remindersDelayedCall->start(ORVDocumentWindowRemindersDelayMs, [this] { refreshUpcomingReminders(); });
}

void ORVDocumentWindowController::refreshUpcomingReminders()
{
    if (!m_calculations.queue() || !m_remindersOperationMaker)
        return;
    const QPointer<ORVDocumentWindowController> weakSelf(this);
    // Replacing the group keeps a slower, older count from overwriting the result of a newer one.
    m_calculations.runReplacingGroup(m_remindersOperationMaker(), ORVDocumentRemindersUpdateGroupID, [weakSelf](const QVariant& result) {
        if (!weakSelf)
            return;
        // An invalid result counts as 0. The number is stored before the signal and the
        // validation, because listeners and item validators read it from this controller.
        weakSelf->m_numberOfUpcomingReminders = result.isValid() ? result.toULongLong() : 0;
        emit weakSelf->numberOfUpcomingRemindersChanged(weakSelf->m_numberOfUpcomingReminders);
        weakSelf->validateToolbarItems();
    });
}

// ---- Validation ----

void ORVDocumentWindowController::validateToolbarItems()
{
    if (!isWindowLoaded())
        return;
    if (QToolBar* toolbar = ORVDocumentWindowToolbar(window()))
        ORVMActionRouter::validateToolBar(toolbar);
}

void ORVDocumentWindowController::addWindowAction(const QString& action, Handler handler, Validator validator)
{
    // The lock is read at each validation, so the items come back once the document is open
    // without being registered again. With no document at all the validator alone decides.
    addAction(action, std::move(handler), [this, validator](const ORVMValidationItem& item) {
        // While the document is locked every item of the window is off, whatever its validator says.
        if (m_document && m_document->requiresPasscode())
            return false;
        return validator ? validator(item) : true;
    });
}

// ---- Printing and assistants ----

namespace {

// The first responder that `takes`, breadth first through the shown views of the window's content
// (each view's controller): the page rather than a part of it. Views of other windows (sheets,
// popovers of their own) are passed by.
ORVMResponder* ORVDocumentWindowShownResponder(ORVMViewController* content, const std::function<bool(ORVMResponder*)>& takes)
{
    // A view that is not loaded shows nothing, so it is not asked for here.
    if (!content || !content->isViewLoaded())
        return nullptr;
    QList<QWidget*> level{content->view()};
    // Each round handles one depth. If a page at depth 1 and a list inside it at depth 3 both
    // qualify, the page is returned before the list is reached.
    while (!level.isEmpty()) {
        QList<QWidget*> next;
        for (QWidget* view : level) {
            // Skipping a hidden view also skips everything below it, since its children are not
            // added to the next round.
            if (!view->isVisible())
                continue;
            if (ORVMResponder* responder = ORVMActionRouter::responderForWidget(view); responder && takes(responder))
                return responder;
            for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!child->isWindow())
                    next.append(child);
        }
        level = next;
    }
    return nullptr;
}

ORVPrintingResponder* ORVDocumentWindowShownPrinter(ORVMViewController* content)
{
    // The outer cast cannot fail on a responder that was found, because the predicate made the
    // same cast; when none was found, null passes through.
    return dynamic_cast<ORVPrintingResponder*>(ORVDocumentWindowShownResponder(
        content, [](ORVMResponder* responder) { return dynamic_cast<ORVPrintingResponder*>(responder) != nullptr; }));
}

} // namespace

ORVMLayoutPrintOperation* ORVDocumentWindowController::printOperationWithSettings(QPrinter* printInfo, orv::Error* error)
{
    if (!isWindowLoaded())
        return nullptr;
    // focusWidget() also names the widget that last had the focus while the window is inactive, so
    // printing still starts from the user's place in the page.
    if (QWidget* firstResponder = window()->focusWidget()) {
        for (ORVMResponder* responder : ORVMActionRouter::responderChain(firstResponder)) {
            // The chain goes on from this controller to the document. Stopping here leaves the
            // shown page below to be tried instead.
            if (responder == this)
                break;
            // The nearest printing responder has the final say: if it returns null, no other one
            // is asked.
            if (auto* printer = dynamic_cast<ORVPrintingResponder*>(responder))
                return printer->printOperationWithSettings(printInfo, error);
        }
    }
    // With the focus outside the page (the sidebar, the toolbar, nowhere) the command still
    // prints what the window shows: the outermost shown controller that prints.
    if (ORVPrintingResponder* page = ORVDocumentWindowShownPrinter(currentContentViewController()))
        return page->printOperationWithSettings(printInfo, error);
    return nullptr;
}

bool ORVDocumentWindowController::sendActionToShownPage(const QString& action, const ORVMCommand& command)
{
    // A page that sends the command back up to the window gets the window's own answer.
    if (!isWindowLoaded() || m_sendingToShownPage)
        return false;
    // The flag is put back on each way out, even if the action throws; left set, it would turn
    // away all later commands.
    const QScopedValueRollback<bool> sending(m_sendingToShownPage, true);
    // A plain widget may lead to this controller as its responder. Taking it would send the
    // command back to where it came from.
    ORVMResponder* page = ORVDocumentWindowShownResponder(currentContentViewController(), [this, &action](ORVMResponder* responder) {
        return responder != this && responder->respondsToAction(action);
    });
    return page && page->performAction(action, command);
}

void ORVDocumentWindowController::presentWindowModalAssistant(ORVMAssistantWindowController* assistant,
                                                              std::function<void(int endCode)> completion)
{
    // The completion is not called in this case, so a caller must not wait for an end code.
    if (!assistant)
        return;
    // The parent keeps the assistant from outliving this controller if the sheet never ends.
    assistant->setParent(this);
    // The completion runs first, so it can still read the assistant. Deletion is deferred because
    // this block is called from the assistant's own sheet, which is still on the stack.
    assistant->beginSheetForWindow(window(), [assistant, completion](int endCode) {
        if (completion)
            completion(endCode);
        assistant->deleteLater();
    });
}

// Here both kinds are the same sheet on this window, with the same ownership and end codes.
void ORVDocumentWindowController::presentDocumentModalAssistant(ORVMAssistantWindowController* assistant,
                                                                std::function<void(int endCode)> completion)
{
    presentWindowModalAssistant(assistant, std::move(completion));
}

// ---- Close check ----

void ORVDocumentWindowController::canCloseWindowCheckBlock(const std::function<void(bool)>& block)
{
    ORVViewController* content = currentContentViewController();
    // With nothing to commit, the block runs before this method returns. The other path answers
    // through the main thread dispatch, so callers must cope with both an immediate and a later
    // answer.
    if (!content) {
        block(true);
        return;
    }
    // An editor holding a value it cannot take keeps the window open.
    content->commitEditingWithDelegate([block](bool committed) { orvDispatchToMainThread([block, committed] { block(committed); }); });
}

// ---- UI state ----

void ORVDocumentWindowController::orvEncodeUIStateProperties(QVariantMap& properties) const
{
    if (!isWindowLoaded())
        return;
    // window() is not callable on a const object; nothing is changed through this pointer.
    auto* self = const_cast<ORVDocumentWindowController*>(this);
    // isHidden() tells whether the tool bar itself was switched off. isVisible() would also be
    // false whenever the window is not on screen, and a shown tool bar would be saved as hidden.
    if (QToolBar* toolbar = ORVDocumentWindowToolbar(self->window()))
        properties.insert(ORVDocumentWindowToolbarVisibilityKey, !toolbar->isHidden());
    // Views and controllers are kept in separate maps, so a view and its controller may share an
    // object name.
    QVariantMap views;
    QVariantMap controllers;
    // Reads the document view itself and not the current content, so its state is saved even while
    // the passcode prompt fills the window.
    if (ORVViewController* documentView = m_documentViewController) {
        // Descendants before their ancestors, siblings in order: the first one met keeps an identifier.
        ORVMWindowState::enumerateSubviews(documentView->view(), ORVMWindowState::WalkChildrenFirst, [&](QWidget* view, bool*) {
            ORVDocumentWindowCollectState(view->objectName(), dynamic_cast<const ORVMUIStateParticipant*>(view), views);
        });
        // Ancestors before their descendants.
        ORVMWindowState::enumerateChildViewControllers(
            documentView, ORVMWindowState::WalkIncludeSelf | ORVMWindowState::WalkParentsFirst, [&](ORVMViewController* controller, bool*) {
                // With parents first, an outer controller keeps the name when one inside it has
                // the same.
                ORVDocumentWindowCollectState(controller->objectName(), dynamic_cast<const ORVMUIStateParticipant*>(controller),
                                              controllers);
            });
    }
    properties.insert(ORVDocumentViewStateKey, views);
    properties.insert(ORVDocumentViewControllerStateKey, controllers);
}

void ORVDocumentWindowController::orvRestoreUIStateProperties(const QVariantMap& properties)
{
    if (!isWindowLoaded())
        return;
    // Without the test for the key, state that lacks it would read as false and hide the tool bar.
    if (QToolBar* toolbar = ORVDocumentWindowToolbar(window()); toolbar && properties.contains(ORVDocumentWindowToolbarVisibilityKey))
        toolbar->setVisible(properties.value(ORVDocumentWindowToolbarVisibilityKey).toBool());
    // What follows serves a document view that is not on show, for example one waiting behind the
    // passcode prompt.
    ORVViewController* documentView = m_documentViewController;
    // Shown already: the window's own restoring reaches the document view's tree.
    if (!documentView || documentView == currentContentViewController())
        return;
    // Sized to the window first, so its subviews can take their saved sizes.
    documentView->view()->setGeometry(m_contentFrame->view()->rect());
    // A missing key gives an empty map, and the walk is then skipped.
    const QVariantMap views = properties.value(ORVDocumentViewStateKey).toMap();
    if (!views.isEmpty())
        ORVMWindowState::enumerateSubviews(documentView->view(), ORVMWindowState::WalkChildrenFirst, [&](QWidget* view, bool*) {
            auto* participant = dynamic_cast<ORVMUIStateParticipant*>(view);
            // Saving keeps one entry per name, but here every view with that name receives it: two
            // views called "list" both get the state of the one that was saved.
            if (participant && !view->objectName().isEmpty() && views.contains(view->objectName()))
                participant->orvRestoreUIStateProperties(views.value(view->objectName()).toMap());
        });
    const QVariantMap controllers = properties.value(ORVDocumentViewControllerStateKey).toMap();
    if (!controllers.isEmpty())
        ORVMWindowState::enumerateChildViewControllers(
            documentView, ORVMWindowState::WalkIncludeSelf, [&](ORVMViewController* controller, bool*) {
                // Controllers are matched by object name alone, so one whose name differs from the
                // saved one is passed over and keeps its present state.
                auto* participant = dynamic_cast<ORVMUIStateParticipant*>(controller);
                if (participant && !controller->objectName().isEmpty() && controllers.contains(controller->objectName()))
                    participant->orvRestoreUIStateProperties(controllers.value(controller->objectName()).toMap());
            });
}
