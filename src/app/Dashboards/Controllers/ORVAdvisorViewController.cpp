/*
 * Shows the advisor's recommendations as panels grouped by track and carries out the actions of
 * their buttons. A refresh asks m_page to calculate, and the results come back to rebuildPanels,
 * which fills the layout's container with copies of a template panel. Each panel carries its
 * result as represented object, and the button actions read it back through resultForSender. Most
 * actions open a modal view, a popover or a setup assistant and note an event on the
 * recommendation afterwards, which also stores the advisor's state. m_page exists only once the
 * view has loaded, while the actions are registered at construction, so the code checks for it.
 * Callbacks that may arrive late hold the controller through a QPointer.
 */
#include "Dashboards/Controllers/ORVAdvisorViewController.h"

#include "Dashboards/ORVDashboardsActions.h"
#include "Dashboards/Presenters/ORVAdvisorRecommendationLayoutInfo.h"

#include "Shell/Public/ORVApplication.h"
#include "SourceList/Public/ORVDisplayableItemPresenterContainerModalController.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"
#include "MacOSSupport/Actions/ORVMCommand.h"
#include "MacOSSupport/Assistants/ORVMAssistantPresentation.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A free function has no tr() of its own, so the translation context is named explicitly and must
// match the one used in the translation files.
QString advisorText(const char* text)
{
    return QCoreApplication::translate("ORVAdvisorViewController", text);
}

// The presentations' texts, used as they stand.
const QString doneTitle = QStringLiteral("Done");
const QString cancelTitle = QStringLiteral("Cancel");
const QString notNowTitle = QStringLiteral("Not Now");

// The gap after each of a panel's buttons, so that buttons side by side never touch.
constexpr double advisorButtonGap = 8;

std::shared_ptr<ORVMLayoutButtonPrimitive> advisorPanelButton(const QString& title, const QString& action)
{
    auto button = ORVMLayoutButtonPrimitive::buttonWithTitle(title, action);
    ORVCLayoutInsetMetrics gap;
    gap.rightOffset = advisorButtonGap;
    button->setInsetMetrics(gap);
    return button;
}

// The popover of "Add Transaction": one button a spending account, each sending the page its
// account and the recommendation's identifier.
class AdvisorAccountChoiceController : public ORVMViewController {
public:
    // The target is kept as a bare pointer and is not owned, so it must still exist whenever a
    // button is clicked.
    AdvisorAccountChoiceController(const QList<std::pair<QString, QString>>& accounts, const QString& recommendationID,
                                   ORVMResponder* target, QObject* parent)
        : ORVMViewController(parent), m_accounts(accounts), m_recommendationID(recommendationID), m_target(target)
    {
    }
    // The returned widget has no parent, so whoever asks for it has to take it over. With no
    // accounts the view is just an empty box with its margins.
    QWidget* loadView() override
    {
        auto* view = new QWidget;
        auto* stack = new QVBoxLayout(view);
        stack->setContentsMargins(10, 10, 10, 10);
        stack->setSpacing(6);
        for (const auto& [accountID, name] : m_accounts) {
            auto* button = new QPushButton(name, view);
            button->adjustSize();
            const ORVDashboardsActions::AddNewTransactionToSelectedAccountCommand carried{accountID, m_recommendationID};
            // Everything is captured by value, so a click does not reach back into this chooser.
            // The button is the connection's context and also travels with the command as its
            // source.
            QObject::connect(button, &QPushButton::clicked, button, [target = m_target, carried, button] {
                if (target)
                    (void)target->performAction(ORVDashboardsActions::addNewTransactionToSelectedAccount,
                                                ORVMCommand::carrying(carried, button)); // handled by the page
            });
            stack->addWidget(button);
        }
        return view;
    }

private:
    QList<std::pair<QString, QString>> m_accounts;
    QString m_recommendationID;
    ORVMResponder* m_target;
};

} // namespace

// The actions are registered before any view exists, so a handler can run while m_page is still
// null.
ORVAdvisorViewController::ORVAdvisorViewController(QObject* parent) : ORVLayoutViewController(parent)
{
    addActions();
}

// A calculation still under way is stopped here. m_page is null if the view was never loaded.
ORVAdvisorViewController::~ORVAdvisorViewController()
{
    if (m_page)
        m_page->cancelCalculation();
}

// The paths are read once, in viewDidLoad, so they have to be set before the view loads. An empty
// path selects the one from ORVAdvisorResources.
void ORVAdvisorViewController::setResourcePaths(const QString& recommendationsPath, const QString& tracksPath)
{
    m_recommendationsPath = recommendationsPath;
    m_tracksPath = tracksPath;
}

// The clock is kept as well as passed on, because before the view loads there is no page to give
// it to; viewDidLoad applies the kept one then.
void ORVAdvisorViewController::setClock(ORVAdvisor::Clock clock)
{
    m_clock = std::move(clock);
    if (advisor())
        advisor()->setClock(m_clock);
}

ORVDisplayableItem ORVAdvisorViewController::displayableItem() const
{
    return ORVAdvisorPresenterFactory::makeDisplayableItemForAdvisor();
}

// The item itself is not looked at, since this controller stands for one fixed item; the call only
// requests a refresh.
void ORVAdvisorViewController::loadDataForDisplayableItem(const ORVDisplayableItem&)
{
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

void ORVAdvisorViewController::viewDidLoad()
{
    ORVLayoutViewController::viewDidLoad();
    m_page = ORVAdvisorPage::make(m_recommendationsPath.isEmpty() ? ORVAdvisorResources::recommendationsPath() : m_recommendationsPath,
                                  m_tracksPath.isEmpty() ? ORVAdvisorResources::tracksPath() : m_tracksPath);
    if (m_clock)
        m_page->advisor()->setClock(m_clock);
}

// A refresh is requested on every appearance because viewDidDisappear empties the container.
void ORVAdvisorViewController::viewWillAppear()
{
    ORVLayoutViewController::viewWillAppear();
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

// Leaving the screen stores the state, stops the calculation and drops the panels. A failed store
// is only logged here, whereas storeAnswers shows an alert while the user is working in the view.
void ORVAdvisorViewController::viewDidDisappear()
{
    ORVLayoutViewController::viewDidDisappear();
    if (m_page) {
        const orv::Error failure = m_page->storeState();
        if (!failure.isNull())
            ORVFLog(QStringLiteral("The advisor's answers were not stored: %1"), failure.localizedDescription());
        m_page->cancelCalculation();
    }
    emptyContainer();
    cancelAllCalculationOperationsIncludeChildren(true);
}

// Without a primitive table the earlier container and template stay in place. An entry that is
// missing or of another type leaves a null pointer; rebuildPanels then does nothing without the
// container, and makePanel returns null without the template.
void ORVAdvisorViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    ORVLayoutViewController::primitivesDidLoad(primitives);
    if (!primitives)
        return;
    m_container = std::dynamic_pointer_cast<ORVCLayoutContainerPrimitive>(
        orv::objectFromVariant(primitives->value(QStringLiteral("primary-recommendations-container"))));
    m_template = std::dynamic_pointer_cast<ORVCLayoutPrimitive>(
        orv::objectFromVariant(primitives->value(QStringLiteral("primary-recommendation-primitive"))));
}

// The container is held weakly, so this returns null once the layout has let it go. The lock ends
// with this call, so use the pointer at once and do not store it.
ORVCLayoutContainerPrimitive* ORVAdvisorViewController::recommendationsContainer() const
{
    return dynamic_cast<ORVCLayoutContainerPrimitive*>(m_container.lock().get());
}

// The context is made on the first refresh and reused until
// calculationEnvironmentWillBecomeInvalid drops it. The results may arrive when this controller is
// already gone, which is why the callback tests the QPointer before it rebuilds.
void ORVAdvisorViewController::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    if (!m_page)
        return;
    m_page->makeContextIfNeeded(calculationEnvironment());
    const QPointer<ORVAdvisorViewController> self(this);
    m_page->calculate(this, [self](const ORVAdvisorResultsByTrack& results) {
        if (self)
            self->rebuildPanels(results);
    });
}

// The running calculation is cancelled before the context it was started with is dropped. The next
// refresh makes a new context from the environment valid by then.
void ORVAdvisorViewController::calculationEnvironmentWillBecomeInvalid()
{
    ORVLayoutViewController::calculationEnvironmentWillBecomeInvalid();
    if (m_page) {
        m_page->cancelCalculation();
        m_page->dropContext();
    }
}

// Used both when the view disappears and at the start of a rebuild, where it keeps the new stacks
// from piling up behind the old ones. Without a container there is nothing to do.
void ORVAdvisorViewController::emptyContainer()
{
    ORVCLayoutContainerPrimitive* container = recommendationsContainer();
    if (!container)
        return;
    for (const ORVCLayoutPrimitivePtr& primitive : container->primitives())
        primitive->setRepresentedObject(QVariant());
    container->setPrimitives({});
}

// Turns one result into a panel, or returns null when the template, the result or its
// recommendation is missing. The panel is a copy of the template, looked up by identifier for its
// parts; a part the template lacks is skipped. The recommendation's identifier selects the layout
// info that supplies the content and the buttons.
ORVCLayoutPrimitivePtr ORVAdvisorViewController::makePanel(const ORVAdvisorRecommendationResult::Ref& result)
{
    if (!m_template || !result || !result->recommendation)
        return nullptr;
    ORVCLayoutPrimitivePtr panel = m_template->copy();
    const auto info = advisor()->layoutInfoForRecommendationID(result->recommendation->identifier);
    auto* content = dynamic_cast<ORVCLayoutContainerPrimitive*>(panel->primitiveWithIdentifier(QStringLiteral("recommendation-content")));
    auto* buttons = dynamic_cast<ORVCLayoutContainerPrimitive*>(panel->primitiveWithIdentifier(QStringLiteral("recommendation-buttons")));
    if (info && info->primitive && content)
        content->addPrimitive(info->primitive);
    // A missing button list and an empty one differ: with no list there is no "Not Now" either,
    // while an empty list still gets it unless suppressIgnore is set. Two listed buttons without
    // suppressIgnore make three in the row.
    if (info && info->buttons && buttons) {
        for (const ORVAdvisorButtonInfo& button : *info->buttons)
            buttons->addPrimitive(advisorPanelButton(button.title, button.action));
        if (!info->suppressIgnore)
            buttons->addPrimitive(advisorPanelButton(notNowTitle, ORVDashboardsActions::ignoreRecommendation));
    }
    // Without buttons their row goes too, or its top inset would leave a gap above the border.
    auto* body = dynamic_cast<ORVCLayoutContainerPrimitive*>(panel->primitiveWithIdentifier(QStringLiteral("recommendation-body")));
    if (buttons && body && buttons->primitives().isEmpty())
        body->removePrimitive(buttons->sharedPrimitive());
    // Set on the panel as a whole so that its buttons inherit it; resultForSender and
    // updateSnapshotLines both depend on it.
    panel->setRepresentedObject(orv::variantFromObject(result));
    return panel;
}

// Replaces the container's content with one stack per track, in the order of orderedTracks. Tracks
// without results get no stack and no gap. With three results in the first track and none in the
// second, the container ends up with one stack and one spacer, and the stack with three panels,
// each followed by a spacer. Without a container it returns early and panelsRebuilt is not
// emitted.
void ORVAdvisorViewController::rebuildPanels(const ORVAdvisorResultsByTrack& results)
{
    ORVCLayoutContainerPrimitive* container = recommendationsContainer();
    if (!container)
        return;
    emptyContainer();
    for (const ORVAdvisorTrackRef& track : m_page->orderedTracks()) {
        const ORVAdvisorResultList trackResults = results.value(track->identifier);
        if (trackResults.isEmpty())
            continue;
        auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
        stack->setIdentifier(track->identifier);
        for (const auto& result : trackResults) {
            const ORVCLayoutPrimitivePtr panel = makePanel(result);
            if (!panel)
                continue;
            stack->addPrimitive(panel);
            // The gap below a panel, 20 high; the one added after each stack is 20 wide and
            // separates the tracks.
            stack->addPrimitive(ORVCLayoutSpacerPrimitive::primitiveWithSize(QSizeF(0, 20)));
        }
        container->addPrimitive(stack);
        container->addPrimitive(ORVCLayoutSpacerPrimitive::primitiveWithSize(QSizeF(20, 0)));
    }
    // The lines are updated before the signal goes out, so a listener to panelsRebuilt already
    // finds the new ones on the view.
    updateSnapshotLines();
    emit panelsRebuilt();
}

// Lists the panels now in the container as text on the view, one line for each, such as "panel:
// track/recommendation" with the two identifiers filled in. It walks the layout itself instead of
// the results, so a result that got no panel does not appear.
void ORVAdvisorViewController::updateSnapshotLines()
{
    if (!isViewLoaded())
        return;
    QStringList lines;
    if (ORVCLayoutContainerPrimitive* container = recommendationsContainer())
        for (const ORVCLayoutPrimitivePtr& primitive : container->primitives())
            if (auto* stack = dynamic_cast<ORVCLayoutContainerPrimitive*>(primitive.get()))
                for (const ORVCLayoutPrimitivePtr& panel : stack->primitives())
                    if (const auto result = std::dynamic_pointer_cast<ORVAdvisorRecommendationResult>(
                            orv::objectFromVariant(panel->ownRepresentedObject())))
                        lines << QStringLiteral("panel: %1/%2").arg(primitive->identifier(), result->recommendation->identifier);
    // Set even when the list is empty, so that lines from an earlier rebuild do not linger.
    view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}

// ---- Actions ----

void ORVAdvisorViewController::addActions()
{
    namespace A = ORVDashboardsActions;
    // The parameter type of each handler decides what it receives: the plain command, the
    // represented object of the sender, or the value a command carries.
    addAction(A::resetAdvisor, [this](const ORVMCommand&) { resetAdvisor(); });
    addAction(A::ignoreRecommendation, [this](const ORVMRepresentedObjectCommand& command) { ignoreRecommendation(command); });
    addAction(A::reviewSpending, [this](const ORVMRepresentedObjectCommand& command) { reviewSpending(command); });
    // This handler needs both forms: the represented object names the recommendation, and the
    // plain command knows the widget the popover attaches to.
    addAction(A::addNewTransaction,
              [this](const ORVMRepresentedObjectCommand& row, const ORVMCommand& command) { addNewTransaction(row, command); });
    // Sent by the buttons in the account popover, not by a panel, so it carries identifiers
    // instead of a represented object.
    addAction(A::addNewTransactionToSelectedAccount,
              [this](const A::AddNewTransactionToSelectedAccountCommand& chosen) { addNewTransactionToSelectedAccount(chosen); });
    addAction(A::categorizeTransactions, [this](const ORVMRepresentedObjectCommand& command) { categorizeTransactions(command); });
    addAction(A::editBudget, [this](const ORVMRepresentedObjectCommand& command) { editBudget(command); });
    // The setup assistants start these; without their resources they stay off.
    addAction(
        A::addSpendingAccount, [this](const ORVMRepresentedObjectCommand& command) { addSpendingAccount(command); },
        [](const ORVMValidationItem&) { return ORVAdvisorSetupAssistant::isAvailable(ORVAdvisorSetupAssistant::Kind::Account); });
    addAction(
        A::addBudget, [this](const ORVMRepresentedObjectCommand& command) { addBudget(command); },
        [](const ORVMValidationItem&) { return ORVAdvisorSetupAssistant::isAvailable(ORVAdvisorSetupAssistant::Kind::Budget); });
}

// Returns null when the command carries no object or one of another type. ignoreRecommendation
// then stops, while the other callers go on with a null recommendation and simply note no event.
ORVAdvisorRecommendationResult::Ref ORVAdvisorViewController::resultForSender(const ORVMRepresentedObjectCommand& command)
{
    // A layout button sends its primitive's represented object: the panel's result, inherited.
    return std::dynamic_pointer_cast<ORVAdvisorRecommendationResult>(orv::objectFromVariant(command.representedObject));
}

// Returns null until the view has loaded, so that looking for a window does not call view() too
// early.
QWidget* ORVAdvisorViewController::windowForSheets() const
{
    auto* self = const_cast<ORVAdvisorViewController*>(this);
    return self->isViewLoaded() ? self->view()->window() : nullptr;
}

// The recommendation must not be null; the callers test it first. The state is stored straight
// away, so a noted event does not wait for the view to disappear.
void ORVAdvisorViewController::noteEvent(const ORVAdvisorRecommendationRef& recommendation)
{
    recommendation->noteEvent();
    storeAnswers();
}

void ORVAdvisorViewController::storeAnswers()
{
    if (m_page)
        presentError(m_page->storeState());
}

// A null error means success and shows nothing, so callers can pass on a result without testing
// it.
void ORVAdvisorViewController::presentError(const orv::Error& error)
{
    if (!error.isNull())
        ORVMSheetPresenter::shared().presentAlert(windowForSheets(), ORVMAlert::forError(error), {});
}

// The answer arrives later through the callback, so both the controller and its advisor are tested
// again there. "Reset" has to stay first in the button list, because the first button's code is
// the one that triggers the reset; with any other answer nothing changes.
void ORVAdvisorViewController::resetAdvisor()
{
    ORVMAlert alert =
        ORVMAlert::make(advisorText("Are you sure you want to reset the Advisor?"), {advisorText("Reset"), advisorText("Cancel")});
    alert.informativeText = advisorText("This operation cannot be undone.");
    const QPointer<ORVAdvisorViewController> self(this);
    ORVMSheetPresenter::shared().presentAlert(windowForSheets(), alert, [self](int response) {
        if (!self || response != NSAlertFirstButtonReturn || !self->advisor())
            return;
        // The state is removed and stored before the refresh is requested, so the new calculation
        // starts from the cleared state.
        self->advisor()->removeAdvisorState();
        self->storeAnswers();
        self->setNeedsRefreshDataForViewIncludeChildren(false, true);
    });
}

// Unlike the actions that open something, this one needs a recommendation and does nothing without
// it. The refresh comes after the ignore has been recorded, so the panels are rebuilt from the
// changed state.
void ORVAdvisorViewController::ignoreRecommendation(const ORVMRepresentedObjectCommand& command)
{
    const auto result = resultForSender(command);
    if (!result || !result->recommendation)
        return;
    result->recommendation->ignore();
    storeAnswers();
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

// Common path of the actions that show an item in a modal view. With a null item it returns at
// once and the completion is never called, so callers must not rely on it for cleanup. Otherwise
// the completion receives the end code before the modal controller is released.
void ORVAdvisorViewController::presentModally(const ORVDisplayableItem& item, const QString& title, const QString& message,
                                              const QStringList& buttons, std::function<void(qint64)> completion)
{
    if (item.isNull())
        return;
    auto* modal = new ORVDisplayableItemPresenterContainerModalController(this);
    modal->setTitle(title);
    modal->setMessage(message);
    for (const QString& button : buttons)
        modal->addButtonWithTitle(button);
    // Emitted once the title, message and buttons are set but before the presentation starts, so a
    // listener can still reach the controller in time.
    emit modalPresentationRequested(modal);
    // The modal is a child of this controller and may be destroyed together with it before the
    // presentation ends. The QPointer turns the later deleteLater into a no-op in that case.
    const QPointer<ORVDisplayableItemPresenterContainerModalController> held(modal);
    ORVDisplayableItemRequests::presentDisplayableItemModally(ORVDisplayableItemRequests::chainFrom(this), item, modal,
                                                              [held, completion](qint64 result) {
                                                                  completion(result);
                                                                  if (held)
                                                                      held->deleteLater();
                                                              });
}

// Works without a result too: the page then gets null pointers for the item and the message. The
// callback holds its own reference to the recommendation, so a rebuild of the panels in the
// meantime does not matter.
void ORVAdvisorViewController::reviewSpending(const ORVMRepresentedObjectCommand& command)
{
    if (!m_page)
        return;
    const auto result = resultForSender(command);
    const ORVAdvisorRecommendationRef recommendation = result ? result->recommendation : nullptr;
    presentModally(m_page->reviewSpendingItem(result.get()), QStringLiteral("Advisor > Review Spending"),
                   ORVAdvisorPage::reviewSpendingMessage(recommendation.get(), advisorNow()), {doneTitle},
                   [self = QPointer<ORVAdvisorViewController>(this), recommendation](qint64 ended) {
                       // Only end code 1 counts as reviewed; any other ending leaves the
                       // recommendation as it was.
                       if (ended == 1 && recommendation && self)
                           self->noteEvent(recommendation);
                   });
}

// The end code is not examined here, unlike in reviewSpending: once the report has been shown, any
// ending notes the event.
void ORVAdvisorViewController::categorizeTransactions(const ORVMRepresentedObjectCommand& command)
{
    if (!m_page)
        return;
    const auto result = resultForSender(command);
    const ORVAdvisorRecommendationRef recommendation = result ? result->recommendation : nullptr;
    presentModally(m_page->categorizeTransactionsItem(result.get()), QStringLiteral("Advisor > Categorize Transactions"),
                   QStringLiteral("Here are all your uncategorized transactions for the last month. You can edit each one here to "
                                  "categorize it. Once it is categorized it will disappear from the report. You are finished when you "
                                  "have no transactions left. You can save this report to the side bar and access it at any time."),
                   {doneTitle}, [self = QPointer<ORVAdvisorViewController>(this), recommendation](qint64) {
                       if (recommendation && self)
                           self->noteEvent(recommendation);
                   });
}

// The item is the page's active budget and does not depend on the clicked panel; the panel's
// recommendation only shapes the message and receives the event. If the page gives a null item,
// presentModally shows nothing.
void ORVAdvisorViewController::editBudget(const ORVMRepresentedObjectCommand& command)
{
    if (!m_page)
        return;
    const auto result = resultForSender(command);
    const ORVAdvisorRecommendationRef recommendation = result ? result->recommendation : nullptr;
    presentModally(m_page->activeBudgetItem(), QStringLiteral("Advisor > Review Budget"),
                   ORVAdvisorPage::reviewBudgetMessage(recommendation.get(), advisorNow()), {doneTitle},
                   [self = QPointer<ORVAdvisorViewController>(this), recommendation](qint64 ended) {
                       if (ended == 1 && recommendation && self)
                           self->noteEvent(recommendation);
                   });
}

// First half of adding a transaction: it offers the spending accounts in a popover, and the chosen
// button sends addNewTransactionToSelectedAccount. Only the recommendation's identifier goes
// along, or an empty string if there is none. A popover left from an earlier click is closed
// first, so at most one is open.
void ORVAdvisorViewController::addNewTransaction(const ORVMRepresentedObjectCommand& row, const ORVMCommand& command)
{
    if (!m_page)
        return;
    const auto result = resultForSender(row);
    if (m_accountPopover)
        m_accountPopover->close();
    auto* popover = new ORVMPopover(this);
    popover->setBehavior(ORVMPopover::Behavior::Transient);
    auto* chooser = new AdvisorAccountChoiceController(m_page->spendingAccountChoices(result.get()),
                                                       result && result->recommendation ? result->recommendation->identifier : QString(),
                                                       this, popover);
    popover->setContentViewController(chooser);
    // expandedTo takes the larger value in each direction, so a hint of 120 by 90 becomes 160 by
    // 90. Asking the chooser for its view here also means that the content must already be set up
    // by its constructor.
    popover->setContentSize(chooser->view()->sizeHint().expandedTo(QSize(160, 40)));
    // Closing can be triggered by a click on a button inside the popover, so deletion is left to
    // the event loop and the button outlives its own click handler.
    connect(popover, &ORVMPopover::willClose, popover, &QObject::deleteLater);
    m_accountPopover = popover;
    QWidget* anchor = command.sourceWidget();
    // A command without a source widget attaches the popover to the root of the layout instead.
    if (!anchor)
        anchor = layoutRootView();
    if (anchor)
        popover->showRelativeToRect(anchor->rect(), anchor, Qt::RightEdge);
}

// Returns an empty list when there is no popover or it has no content.
QList<QPushButton*> ORVAdvisorViewController::accountPopoverButtons() const
{
    if (!m_accountPopover || !m_accountPopover->contentViewController())
        return {};
    return m_accountPopover->contentViewController()->view()->findChildren<QPushButton*>();
}

// Searches the tracks in order and returns the first match. An empty identifier, which
// addNewTransaction sends when it had no recommendation, gives null without a search.
ORVAdvisorRecommendationRef ORVAdvisorViewController::recommendationForID(const QString& identifier) const
{
    if (!advisor() || identifier.isEmpty())
        return nullptr;
    for (const ORVAdvisorTrackRef& track : advisor()->tracks())
        if (const auto found = track->recommendationForID(identifier))
            return found;
    return nullptr;
}

// Second half of adding a transaction, reached from a popover button. An empty account identifier
// ends it before anything is closed or shown, while an unknown recommendation still lets the
// register open.
void ORVAdvisorViewController::addNewTransactionToSelectedAccount(
    const ORVDashboardsActions::AddNewTransactionToSelectedAccountCommand& chosen)
{
    if (chosen.accountID.isEmpty() || !m_page)
        return;
    // Account and recommendation are read from the command before the popover that sent it is
    // closed.
    const QString accountID = chosen.accountID;
    const ORVAdvisorRecommendationRef recommendation = recommendationForID(chosen.recommendationID);
    if (m_accountPopover)
        m_accountPopover->close();
    presentModally(m_page->accountRegisterItem(accountID), QStringLiteral("Advisor > Add New Transaction"),
                   m_page->addNewTransactionMessage(accountID, advisorNow()), {doneTitle, cancelTitle},
                   [self = QPointer<ORVAdvisorViewController>(this), recommendation](qint64) {
                       if (recommendation && self)
                           self->noteEvent(recommendation);
                   });
}

// Without a recommendation the assistant still runs; there is just nothing to note at its end. The
// same holds for addBudget.
void ORVAdvisorViewController::addSpendingAccount(const ORVMRepresentedObjectCommand& command)
{
    const auto result = resultForSender(command);
    runSetupAssistant(ORVAdvisorSetupAssistant::Kind::Account, result ? result->recommendation : nullptr);
}

void ORVAdvisorViewController::addBudget(const ORVMRepresentedObjectCommand& command)
{
    const auto result = resultForSender(command);
    runSetupAssistant(ORVAdvisorSetupAssistant::Kind::Budget, result ? result->recommendation : nullptr);
}

// Runs one setup assistant at a time: while m_assistant is set, further calls are ignored.
// Availability is tested again because a call need not have passed the action's validation. If the
// run cannot begin, the error is shown and neither setupAssistantStarted nor setupAssistantEnded
// is emitted.
void ORVAdvisorViewController::runSetupAssistant(ORVAdvisorSetupAssistant::Kind kind, const ORVAdvisorRecommendationRef& recommendation)
{
    if (m_assistant || !ORVAdvisorSetupAssistant::isAvailable(kind))
        return;
    orv::Error error;
    std::optional<ORVAdvisorSetupAssistant> run = ORVAdvisorSetupAssistant::begin(kind, document(), calculationEnvironment(), &error);
    if (!run) {
        presentError(error);
        return;
    }
    auto* assistant = new ORVMAssistantWindowController(run->session());
    m_assistant = assistant;
    const QPointer<ORVAdvisorViewController> self(this);
    // The handler runs after this method may have returned, so it holds its own copy of the run.
    const auto ended = [self, assistant, started = *run, recommendation](int endCode) {
        const bool finished = endCode == ORVMAssistantSessionEndCodeFinished;
        // The run is ended and the window controller released even when this controller is already
        // gone; only the steps after the test of self need it.
        const orv::Error failure = started.end(finished);
        assistant->deleteLater();
        // The date is stamped only when everything the assistant did was saved.
        if (!self)
            return;
        if (finished && failure.isNull() && recommendation)
            self->noteEvent(recommendation);
        // Cleared before setupAssistantEnded goes out, so a listener can start the next assistant
        // from its handler without being turned away by the check at the top.
        self->m_assistant = nullptr;
        self->presentError(failure);
        emit self->setupAssistantEnded(endCode);
    };
    QWidget* from = isViewLoaded() ? view() : nullptr;
    // The sheet is the second choice, used when the document modal presentation reports false.
    // Both get the same end handler, and the window is null if the view has not loaded.
    if (!orvmPresentDocumentModalAssistant(from, assistant, ended))
        assistant->beginSheetForWindow(from ? from->window() : nullptr, ended);
    emit setupAssistantStarted(assistant);
}
