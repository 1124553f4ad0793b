/*
 * Looks up a controller's calculation environment, queues its operations and refreshes there, and
 * passes edits and document requests along the controller tree. A refresh starts as a flag under
 * the mutex, waits as a block for a pause of the calculation queue, and clears the flag once it
 * has run. Blocks left with the queue hold only a weak pointer, so they can end after the
 * controller is gone. Walks down the tree visit only children that are ORVViewControllers; other
 * children are skipped together with whatever lies below them.
 */
#include "Shell/Public/ORVViewController.h"

#include "Shell/Controllers/ORVDocumentWindowController.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/Public/ORVMainThread.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QWidget>

ORVViewController::ORVViewController(QObject* parent) : ORVMViewController(parent) {}

ORVViewController::~ORVViewController() = default;

// ---- Calculation container ----

ORVCalculationEnvironment* ORVViewController::calculationEnvironment()
{
    // The first provider in the chain settles the answer: if it returns null, the parent
    // controller is not asked.
    if (isViewLoaded()) {
        for (ORVMResponder* responder : ORVMActionRouter::responderChain(view())) {
            if (auto* provider = dynamic_cast<ORVCalculationEnvironmentProvider*>(responder))
                return provider->calculationEnvironment();
        }
    }
    if (auto* parent = qobject_cast<ORVViewController*>(parentViewController()))
        return parent->calculationEnvironment();
    return nullptr;
}

QString ORVViewController::calculationOperationGroupID() const
{
    // The address keeps two live controllers of one class in separate groups.
    return QString::asprintf("%s:<%p>", metaObject()->className(), static_cast<const void*>(this));
}

void ORVViewController::addCalculationOperation(const OperationPtr& operation, OperationCompletion completion)
{
    ORVCalculationEnvironment* environment = calculationEnvironment();
    if (!environment) {
        if (completion)
            completion(this, operation, false);
        return;
    }
    // The operation may outlast the controller, so the callback holds a weak pointer and then
    // passes null as the controller.
    const QPointer<ORVViewController> weakSelf(this);
    environment->addCalculationOperation(operation, *this, [weakSelf, completion](const OperationPtr& ended, bool finished) {
        if (completion)
            completion(weakSelf.data(), ended, finished);
    });
}

void ORVViewController::cancelAllCalculationOperationsIncludeChildren(bool includeChildren)
{
    // Cancels by owner. Each child queues under itself as owner, so its operations stay unless the
    // loop below reaches it.
    if (ORVCalculationEnvironment* environment = calculationEnvironment())
        environment->cancelAllCalculationOperationsForOwner(*this);
    if (!includeChildren)
        return;
    for (ORVMViewController* child : childViewControllers())
        if (auto* container = qobject_cast<ORVViewController*>(child))
            container->cancelAllCalculationOperationsIncludeChildren(true);
}

bool ORVViewController::needsRefreshData() const
{
    std::lock_guard lock(m_refreshMutex);
    return m_needsRefreshData;
}

bool ORVViewController::hasWorkInFlightIncludeChildren() const
{
    if (hasWorkInFlight())
        return true;
    // Goes down the whole tree and stops at the first controller that is busy.
    for (ORVMViewController* child : childViewControllers())
        if (auto* container = qobject_cast<ORVViewController*>(child); container && container->hasWorkInFlightIncludeChildren())
            return true;
    return false;
}

void ORVViewController::setNeedsRefreshData(bool needsRefresh)
{
    std::lock_guard lock(m_refreshMutex);
    m_needsRefreshData = needsRefresh;
}

void ORVViewController::setNeedsRefreshDataForViewIncludeChildren(bool includeChildren, bool interrupt)
{
    if (!needsRefreshData()) {
        // The flag is tested again under the lock, because another thread may have set it since
        // the first test. The mutex has to be recursive: refreshDataForViewIfNeeded and
        // needsRefreshData lock it again on this thread while it is held here.
        std::lock_guard lock(m_refreshMutex);
        if (!m_needsRefreshData && calculationEnvironment()) {
            m_needsRefreshData = true;
            // Old operations are cancelled before the refresh is queued, so that the pause does
            // not wait for results about to be replaced. Children are left out here because the
            // loop below hands each of them the same interrupt value.
            if (interrupt)
                cancelAllCalculationOperationsIncludeChildren(false);
            refreshDataForViewIfNeeded();
        }
    }
    // Children are marked whatever happened here: a pending refresh of this controller does not
    // cover theirs.
    if (!includeChildren)
        return;
    for (ORVMViewController* child : childViewControllers())
        if (auto* container = qobject_cast<ORVViewController*>(child))
            container->setNeedsRefreshDataForViewIncludeChildren(true, interrupt);
}

void ORVViewController::refreshDataForViewIfNeeded(std::function<void(bool done)> completion)
{
    // Used for the refusals, where no block is queued that could tell the completion.
    const auto answerLater = [completion](bool done) {
        if (completion)
            orvDispatchToMainThread([completion, done] { completion(done); });
    };
    if (!needsRefreshData()) {
        answerLater(false);
        return;
    }
    std::lock_guard lock(m_refreshMutex);
    ORVCalculationEnvironment* environment = calculationEnvironment();
    if (!environment || !m_needsRefreshData) {
        answerLater(false);
        return;
    }
    const QPointer<ORVViewController> weakSelf(this);
    // The flag stays set while the block waits, which is what absorbs further marks in the
    // meantime.
    environment->pauseCalculationQueueWithBlock([weakSelf, completion] {
        ORVViewController* self = weakSelf.data();
        if (!self) {
            if (completion)
                completion(false);
            return;
        }
        // Stays true when the flag was cleared during the wait. With two calls queued on one mark,
        // the first block refreshes and clears the flag, and the second skips the refresh and
        // still reports true.
        bool done = true;
        if (self->needsRefreshData()) {
            if (self->refreshDataForViewRequiresCalculationEnvironment() && !self->calculationEnvironment())
                done = false;
            else
                self->refreshDataForView();
            // Cleared after the refresh, so a mark made from inside refreshDataForView is absorbed
            // too. It is also cleared when the environment was missing, so that a later mark can
            // start a new refresh.
            self->setNeedsRefreshData(false);
        }
        if (!completion)
            return;
        // The completion comes after the operations the refresh has just queued.
        if (ORVCalculationEnvironment* now = self->calculationEnvironment())
            now->pauseCalculationQueueWithBlock([completion, done] { completion(done); });
        else
            orvDispatchToMainThread([completion, done] { completion(done); });
    });
}

void ORVViewController::calculationEnvironmentWillBecomeInvalid()
{
    // A pending refresh waits for a pause of the old queue, which is cancelled with the queue and
    // never runs: left marked, the controller would look busy for good and refuse the refresh the
    // next environment asks for.
    setNeedsRefreshData(false);
    for (ORVMViewController* child : childViewControllers())
        if (auto* container = qobject_cast<ORVViewController*>(child))
            container->calculationEnvironmentWillBecomeInvalid();
}

// ---- Document ----

ORVDocument* ORVViewController::document()
{
    // A sheet or popover has a window of its own, which leads to no document window, so the search
    // starts from the presenter's view. Only one step is taken: the presenter's own presenter is
    // not asked.
    ORVViewController* source = m_presentingViewController ? m_presentingViewController.data() : this;
    if (!source->isViewLoaded())
        return nullptr;
    auto* controller = dynamic_cast<ORVDocumentWindowController*>(ORVMActionRouter::responderForWidget(source->view()->window()));
    return controller ? controller->orvDocument() : nullptr;
}

const ORVPageWriteAccess& ORVViewController::writeAccess()
{
    // Rebuilt on each call while a document is found, so it follows a change of window or
    // environment. Once it writes through a document it is kept when that document can no longer
    // be found, and does not fall back to the bare environment. The returned reference is to the
    // member, whose content a later call may replace.
    if (ORVDocument* shownIn = document())
        m_writeAccess.emplace(shownIn, calculationEnvironment());
    else if (!m_writeAccess || !m_writeAccess->writesThroughDocument())
        m_writeAccess.emplace(nullptr, calculationEnvironment());
    return *m_writeAccess;
}

// ---- Editing ----

void ORVViewController::objectDidBeginEditing(ORVMAssistantEditor* editor)
{
    // An editor that begins twice is listed once, so a single end takes it off.
    if (editor && !m_editors.contains(editor))
        m_editors.append(editor);
    if (auto* parent = qobject_cast<ORVViewController*>(parentViewController()))
        parent->objectDidBeginEditing(editor);
}

void ORVViewController::objectDidEndEditing(ORVMAssistantEditor* editor)
{
    // Ancestors drop the editor first, this controller last.
    if (auto* parent = qobject_cast<ORVViewController*>(parentViewController()))
        parent->objectDidEndEditing(editor);
    m_editors.removeAll(editor);
}

bool ORVViewController::commitEditing()
{
    // Loops over a copy, since an editor that commits may end its editing and so change m_editors.
    // Editors committed before a refusal stay committed.
    for (ORVMAssistantEditor* editor : QList<ORVMAssistantEditor*>(m_editors))
        if (!editor->commitEditing())
            return false;
    return true;
}

void ORVViewController::commitEditingWithDelegate(CommitCompletion didCommit)
{
    // The list is passed by value: editors that register during the round are not asked.
    commitNextEditor(m_editors, std::move(didCommit));
}

void ORVViewController::commitNextEditor(QList<ORVMAssistantEditor*> remaining, CommitCompletion didCommit)
{
    // Reached when all have agreed, and at once when no editor was registered, which counts as
    // success.
    if (remaining.isEmpty()) {
        if (didCommit)
            didCommit(true);
        return;
    }
    ORVMAssistantEditor* editor = remaining.takeFirst();
    const QPointer<ORVViewController> weakSelf(this);
    editor->commitEditingWithDelegate([weakSelf, remaining, didCommit](bool committed) {
        // A refusal ends the round without asking the rest. If the controller went away meanwhile
        // the answer is false, even if this editor did commit.
        if (!committed || !weakSelf) {
            if (didCommit)
                didCommit(committed && weakSelf);
            return;
        }
        weakSelf->commitNextEditor(remaining, didCommit);
    });
}

void ORVViewController::discardEditing()
{
    // A copy again, because discarding may also end the editing and shorten m_editors.
    for (ORVMAssistantEditor* editor : QList<ORVMAssistantEditor*>(m_editors))
        editor->discardEditing();
}
