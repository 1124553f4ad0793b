/*
 * Shows an item in a pane together with a panel of buttons and reports the tag of the button that
 * ended it. Beginning navigates the pane first, and only when the page is shown does it record the
 * pane and register as its modal controller and open editor. A click commits the pane's editing,
 * steps back one page, tears the registration down and then calls the completion handler. A
 * non-null m_presenting is what marks a running presentation.
 */
#include "SourceList/Public/ORVDisplayableItemPresenterContainerModalController.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/Error.h"

#include <QPushButton>
#include <QTimer>

namespace {
const char* const ORVModalControllerTagProperty = "tag";
} // namespace

ORVDisplayableItemPresenterContainerModalController::ORVDisplayableItemPresenterContainerModalController(QObject* parent) : QObject(parent)
{
}

ORVDisplayableItemPresenterContainerModalController::~ORVDisplayableItemPresenterContainerModalController()
{
    // The pane keeps plain pointers to its editors: leave it before going.
    if (m_presenting)
        endModalPresentation();
    // Buttons start without a parent, so they are deleted here. Those already destroyed elsewhere
    // have become null, and deleting null does nothing.
    for (const QPointer<QPushButton>& button : std::as_const(m_buttons))
        delete button.data();
}

QPushButton* ORVDisplayableItemPresenterContainerModalController::addButtonWithTitle(const QString& title)
{
    auto* button = new QPushButton(title);
    // Tags count from 1 in the order of adding, so the second button reports 2, and 0 stays free
    // for "no tag". The list never shrinks, which keeps tags unique.
    button->setProperty(ORVModalControllerTagProperty, qint64(m_buttons.size() + 1));
    button->setObjectName(QStringLiteral("modal-button-%1").arg(m_buttons.size() + 1));
    connect(button, &QPushButton::clicked, this, [this, button] { buttonSelected(button); });
    m_buttons.append(button);
    return button;
}

QList<QPushButton*> ORVDisplayableItemPresenterContainerModalController::buttons() const
{
    QList<QPushButton*> buttons;
    for (const QPointer<QPushButton>& button : m_buttons)
        if (button)
            buttons.append(button);
    return buttons;
}

qint64 ORVDisplayableItemPresenterContainerModalController::tagOfButton(const QWidget* button)
{
    // A widget without the property also gives 0, as an invalid QVariant converts to 0.
    return button ? button->property(ORVModalControllerTagProperty).toLongLong() : 0;
}

void ORVDisplayableItemPresenterContainerModalController::beginModalPresentationOfDisplayableItem(
    const ORVDisplayableItem& item, ORVDisplayableItemPresenterContainerViewController* container, ResultHandler completion)
{
    if (!container)
        return;
    container->clearModalPanel();
    QPointer<ORVDisplayableItemPresenterContainerModalController> self(this);
    QPointer<ORVDisplayableItemPresenterContainerViewController> pane(container);
    // Controller and pane are held weakly because either may be gone when the callback runs. If
    // the page was not shown, nothing is registered and the completion handler is not called.
    container->navigateForwardToDisplayableItem(item, false, [self, pane, completion](bool shown) {
        if (!self || !pane || !shown)
            return;
        self->m_completionHandler = completion;
        QList<QWidget*> buttons;
        for (QPushButton* button : self->buttons()) {
            button->adjustSize();
            buttons.append(button);
        }
        pane->showModalPanel(self->m_title, self->m_message, buttons);
        self->m_presenting = pane;
        pane->setModalPresentationController(self);
        // Must be balanced by objectDidEndEditing, which endModalPresentation calls.
        pane->objectDidBeginEditing(self);
    });
}

void ORVDisplayableItemPresenterContainerModalController::buttonSelected(QWidget* sender)
{
    endModalPresentationWithResult(tagOfButton(sender));
}

void ORVDisplayableItemPresenterContainerModalController::endModalPresentationWithResult(qint64 result)
{
    // A second click after the presentation has ended stops here, so one presentation reports at
    // most one result.
    if (!m_presenting)
        return;
    QPointer<ORVDisplayableItemPresenterContainerModalController> self(this);
    m_presenting->commitEditingWithCompletionHandler([self, result](bool committed) {
        // A refused commit leaves page, panel and handler in place, and the user can press a
        // button again.
        if (!self || !committed || !self->m_presenting)
            return;
        // Taken out first because endModalPresentation clears the member. It is called last, when
        // no state of this object is needed any more, so the handler may start another
        // presentation or delete the controller.
        const ResultHandler completion = std::move(self->m_completionHandler);
        self->m_completionHandler = {};
        ORVDisplayableItemPresenterContainerViewController* pane = self->m_presenting;
        // Goes back to the page before the modal one: from index 3 to index 2.
        pane->navigateToIndex(pane->selectedIndex() - 1, true, false);
        self->endModalPresentation();
        if (completion)
            completion(result);
    });
}

void ORVDisplayableItemPresenterContainerModalController::endModalPresentation()
{
    // Ends without a result. The member is cleared before the pane is called, so a nested call
    // finds no presentation and returns early.
    QPointer<ORVDisplayableItemPresenterContainerViewController> pane = m_presenting;
    m_presenting = nullptr;
    m_completionHandler = {};
    if (!pane)
        return;
    pane->objectDidEndEditing(this);
    // Another controller may have registered with the pane since; its registration is left alone.
    if (pane->modalPresentationController() == this)
        pane->setModalPresentationController(nullptr);
    pane->clearModalPanel();
}

void ORVDisplayableItemPresenterContainerModalController::presentDismissalAlertOnWindow(QWidget* window,
                                                                                        std::function<void(bool proceed)> completion)
{
    const ORVMAlert alert = ORVMAlert::make(tr("Are you sure you want to continue?"), {tr("Continue"), tr("Cancel")});
    ORVMSheetPresenter& presenter = m_presenting ? m_presenting->sheetPresenter() : ORVMSheetPresenter::shared();
    presenter.presentAlert(window, alert, [completion = std::move(completion)](int returnCode) {
        // "Continue" is listed first, so only that button gives true; "Cancel" gives false.
        if (completion)
            completion(returnCode == NSAlertFirstButtonReturn);
    });
}

// Always refuses with a user-cancelled error: the confirmation alert answers later through a
// callback, which this immediate form cannot wait for.
bool ORVDisplayableItemPresenterContainerModalController::commitEditingAndReturnError(orv::Error* error)
{
    (void)orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, orv::NSUserCancelledError));
    return false;
}

void ORVDisplayableItemPresenterContainerModalController::commitEditingWithDelegate(CommitCompletion didCommit)
{
    QPointer<ORVDisplayableItemPresenterContainerViewController> pane = m_presenting;
    // With nothing presented there is nothing to confirm, and the delegate is told yes at once,
    // before this call returns.
    if (!pane) {
        if (didCommit)
            didCommit(true);
        return;
    }
    QPointer<ORVDisplayableItemPresenterContainerModalController> self(this);
    pane->commitEditingWithCompletionHandler([self, pane, didCommit](bool committed) {
        if (!self || !pane)
            return;
        // The alert needs a visible window to attach to. isViewLoaded is tested first, so the view
        // is not asked for before it exists.
        QWidget* window = pane->isViewLoaded() && pane->view()->window()->isVisible() ? pane->view()->window() : nullptr;
        if (committed && window) {
            self->presentDismissalAlertOnWindow(window, [self, pane, didCommit](bool proceed) {
                // The page stays on display; the presentation no longer counts as an open editor.
                if (proceed && self && pane)
                    pane->objectDidEndEditing(self);
                if (didCommit)
                    didCommit(proceed);
            });
            return;
        }
        // Reached when the commit failed or no window is visible. The commit's result is passed on
        // without asking, on a later turn of the event loop; the timer is tied to this controller
        // and is dropped if the controller goes first.
        QTimer::singleShot(0, self, [self, pane, committed, didCommit] {
            if (committed && self && pane)
                pane->objectDidEndEditing(self);
            if (didCommit)
                didCommit(committed);
        });
    });
}

ORVDisplayableItemPresenterContainerViewController* ORVDisplayableItemPresenterContainerModalController::presentingViewController() const
{
    return m_presenting;
}
