/*
 * Puts up to three account editor panes behind a bar of segments in a popover and stores their
 * accounts in the summary settings on Save. The panes are made together when the view loads, but a
 * pane's own view is loaded, and its edits observed, only when its segment is selected. An edit
 * notice brings up the popover's buttons. Save commits the loaded panes, stores their
 * configurations and then tells the delegate; closing or dismissing the popover cancels what the
 * panes hold.
 */
#include "Dashboards/Controllers/ORVOverviewSummaryConfigurationViewController.h"

#include "Dashboards/Presenters/ORVOverviewSummaryChoices.h"

#include "ReportEditors/ORVReportEditorsModule.h"
#include "Shell/Public/ORVPersistedReportSettings.h"

#include "MacOSSupport/Popovers/ORVMPopover.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

QString configurationText(const char* text)
{
    return QCoreApplication::translate("ORVOverviewSummaryConfiguration", text);
}

} // namespace

ORVOverviewSummaryConfigurationViewControllerDelegate::~ORVOverviewSummaryConfigurationViewControllerDelegate() = default;

// The settings may be null: the panes then start from default settings, and applyEdits() commits
// them without storing anything.
ORVOverviewSummaryConfigurationViewController::ORVOverviewSummaryConfigurationViewController(
    const std::shared_ptr<ORVCAccountingContext>& context, const std::shared_ptr<ORVOverviewSummarySettings>& summarySettings,
    QObject* parent)
    : ORVViewController(parent), m_accountingContext(context), m_summarySettings(summarySettings)
{
}

ORVOverviewSummaryConfigurationViewController::~ORVOverviewSummaryConfigurationViewController()
{
    // The pane controllers are children of this object and are deleted after this body has run, so
    // those panes still exist when their observers are removed.
    for (const auto& [pane, token] : m_observedViewControllers)
        pane->removeEditedObserver(token);
    m_observedViewControllers.clear();
}

// Two makers are enough for three panes, because the net worth and the spending accounts come from
// the same one.
bool ORVOverviewSummaryConfigurationViewController::panesAvailable()
{
    return bool(ORVReportEditorsModule::sourceAccountsEditorPaneMaker())
        && bool(ORVReportEditorsModule::destinationAccountsEditorPaneMaker());
}

// Builds the empty frame only; viewDidLoad() adds the segments, and selectSegment() fills the box.
// The box alone has a stretch, so it takes the spare height, while the hidden error label takes
// none.
QWidget* ORVOverviewSummaryConfigurationViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("overview-summary-configuration"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_segmentedControl = new QTabBar(view);
    m_segmentedControl->setExpanding(false);
    m_segmentedControl->setDrawBase(false);
    m_segmentedControl->setDocumentMode(true);
    m_segmentedControl->setUsesScrollButtons(false);
    m_segmentedControl->setElideMode(Qt::ElideNone);
    layout->addWidget(m_segmentedControl, 0, Qt::AlignHCenter);
    m_contentBox = new QStackedWidget(view);
    layout->addWidget(m_contentBox, 1);
    m_errorLabel = new QLabel(view);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(QStringLiteral("color: #b3261e;"));
    m_errorLabel->hide();
    layout->addWidget(m_errorLabel);
    // The popover takes the view's size: room for the segments and a list of accounts.
    view->setMinimumSize(400, 300);
    view->resize(view->minimumSize());
    return view;
}

void ORVOverviewSummaryConfigurationViewController::viewDidLoad()
{
    const auto& sources = ORVReportEditorsModule::sourceAccountsEditorPaneMaker();
    const auto& destinations = ORVReportEditorsModule::destinationAccountsEditorPaneMaker();
    const ORVOverviewSummaryReportSources edited =
        ORVOverviewSummaryChoices::configurationsToEdit(m_summarySettings ? *m_summarySettings : ORVOverviewSummarySettings());
    struct Made {
        ORVReportEditorConfigurationViewControllerProtocol* pane;
        QString identifier;
        QString label;
    };
    // A missing maker gives a null pane instead of an error. The source maker's flag is true for
    // the net worth pane and false for the spending pane.
    const QList<Made> made = {
        {sources ? sources(edited.netWorthSourceAccounts, true, m_accountingContext) : nullptr, netWorthSourceIdentifier,
         configurationText("Net Worth Accounts")},
        {sources ? sources(edited.spendingSourceAccounts, false, m_accountingContext) : nullptr, spendingSourceIdentifier,
         configurationText("Spending Accounts")},
        {destinations ? destinations(edited.spendingDestinationAccounts, nullptr, m_accountingContext) : nullptr,
         spendingDestinationIdentifier, configurationText("Spending Categories")},
    };
    for (const Made& entry : made) {
        // Skipping a pane shifts the ones after it: without the source maker, Spending Categories
        // is pane 0. For this reason applyEdits() tells panes apart by identifier, not by
        // position.
        if (!entry.pane)
            continue;
        entry.pane->setIdentifier(entry.identifier);
        // As a child of this object the pane's controller lives as long as the page and is deleted
        // with it.
        if (ORVMViewController* controller = entry.pane->paneViewController())
            controller->setParent(this);
        // Pane and tab are added together, so that a tab's index is also the pane's index;
        // selectSegment() depends on it.
        m_panes.append(entry.pane);
        m_segmentedControl->addTab(entry.label);
    }
    // Every segment's label whole.
    if (QWidget* shown = view()) {
        // With a minimum of 400, labels needing 450 give 466, while labels needing 300 give 316
        // and leave it at 400.
        const int width = std::max(shown->minimumWidth(), m_segmentedControl->sizeHint().width() + 16);
        shown->setMinimumWidth(width);
        shown->resize(std::max(shown->width(), width), shown->height());
    }
    // Connected only after the tabs are in, because QTabBar makes the first added tab current and
    // signals it while the list is still being filled. The first segment is therefore selected by
    // hand below.
    connect(m_segmentedControl, &QTabBar::currentChanged, this, [this](int index) { selectSegment(index); });
    if (!m_panes.isEmpty())
        selectSegment(0);
}

void ORVOverviewSummaryConfigurationViewController::selectSegment(int index)
{
    // Also catches the -1 that a tab bar reports when it has no current tab.
    if (index < 0 || index >= m_panes.size())
        return;
    if (m_segmentedControl && m_segmentedControl->currentIndex() != index) {
        m_segmentedControl->setCurrentIndex(index); // comes back here through currentChanged
        return;
    }
    ORVReportEditorConfigurationViewControllerProtocol* pane = m_panes.at(index);
    ORVMViewController* controller = pane->paneViewController();
    QWidget* paneView = controller ? controller->view() : nullptr;
    if (paneView && m_contentBox) {
        // A pane's view is added once and then reused, so going to another segment and back keeps
        // its unsaved edits.
        if (m_contentBox->indexOf(paneView) < 0)
            m_contentBox->addWidget(paneView);
        m_contentBox->setCurrentWidget(paneView);
        fitShownPane();
    }
    observe(pane);
}

void ORVOverviewSummaryConfigurationViewController::fitShownPane()
{
    // A pane that needs more room than the popover has makes the popover grow (never shrink).
    QWidget* content = view();
    // If 460 by 300 is needed and the content has 400 by 300, the growth is 60 by 0. A dimension
    // with room to spare counts as 0, never as negative.
    const QSize needed = content->minimumSizeHint().expandedTo(content->minimumSize());
    const QSize grow(std::max(0, needed.width() - content->width()), std::max(0, needed.height() - content->height()));
    if (grow.width() == 0 && grow.height() == 0)
        return;
    if (m_popoverViewController && m_popoverViewController->isViewLoaded()) {
        // The popover's view grows by the difference, not to the content's size, so the room it
        // has around the content stays.
        const QSize size = m_popoverViewController->view()->size() + grow;
        m_popoverViewController->view()->resize(size);
        if (ORVMPopover* shown = m_popoverViewController->popover())
            shown->setContentSize(size);
    } else
        content->resize(content->size() + grow);
}

void ORVOverviewSummaryConfigurationViewController::observe(ORVReportEditorConfigurationViewControllerProtocol* pane)
{
    // Panes are selected again and again, but a second observer would overwrite the first one's
    // token, which could then no longer be removed.
    if (m_observedViewControllers.count(pane))
        return;
    QPointer<ORVOverviewSummaryConfigurationViewController> self(this);
    // The notice's flag is ignored: the buttons come up on either value and are not hidden again
    // from here.
    m_observedViewControllers[pane] = pane->addEditedObserver([self](bool) {
        if (self)
            self->showConfirmationButtons();
    });
}

bool ORVOverviewSummaryConfigurationViewController::isObserving(const ORVReportEditorConfigurationViewControllerProtocol* pane) const
{
    // The cast only makes a key of the map's type; the pane is not changed.
    return m_observedViewControllers.count(const_cast<ORVReportEditorConfigurationViewControllerProtocol*>(pane)) > 0;
}

void ORVOverviewSummaryConfigurationViewController::showConfirmationButtons()
{
    if (m_popoverViewController)
        m_popoverViewController->setShowButtons(true);
}

QString ORVOverviewSummaryConfigurationViewController::errorText() const
{
    // isHidden() is true only for a label hidden itself, so an error also counts while the window
    // around it is not on screen.
    return m_errorLabel && !m_errorLabel->isHidden() ? m_errorLabel->text() : QString();
}

void ORVOverviewSummaryConfigurationViewController::showError(const QString& text)
{
    if (!m_errorLabel)
        return;
    m_errorLabel->setText(text);
    m_errorLabel->setVisible(!text.isEmpty());
}

bool ORVOverviewSummaryConfigurationViewController::applyEdits(orv::Error* error)
{
    // Every shown pane first; the copy changes only once all of them committed.
    QList<ORVReportEditorConfigurationViewControllerProtocol*> committed;
    for (ORVReportEditorConfigurationViewControllerProtocol* pane : std::as_const(m_panes)) {
        // A pane whose view was never loaded cannot have been edited here; skipping it leaves its
        // stored accounts as they are.
        if (!pane->isPaneViewLoaded())
            continue;
        const QString identifier = pane->identifier();
        // `store` below treats any identifier that is neither of the two sources as the spending
        // destination, so unknown panes have to be kept out here.
        if (identifier != netWorthSourceIdentifier && identifier != spendingSourceIdentifier && identifier != spendingDestinationIdentifier)
            continue;
        // The first refusal ends the save with that pane's error. Panes before it have committed,
        // but the settings are still untouched.
        if (!pane->applyEdits(error))
            return false;
        committed.append(pane);
    }
    if (!m_summarySettings)
        return true;
    const auto store = [&committed, error](ORVOverviewSummarySettings& settings) {
        for (ORVReportEditorConfigurationViewControllerProtocol* pane : std::as_const(committed)) {
            const auto configuration = pane->accountConfiguration();
            const QString identifier = pane->identifier();
            const bool stored = identifier == netWorthSourceIdentifier
                ? settings.setNetWorthSourceAccountConfiguration(configuration, error)
                : identifier == spendingSourceIdentifier ? settings.setSpendingSourceAccountConfiguration(configuration, error)
                                                         : settings.setSpendingDestinationAccountConfiguration(configuration, error);
            if (!stored)
                return false;
        }
        return true;
    };
    // Tried on a copy first, so that a configuration that cannot be stored changes nothing.
    const auto trial = std::dynamic_pointer_cast<ORVOverviewSummarySettings>(m_summarySettings->copy());
    // The order of the tests matters: a copy that fails or has another type stops first, then a
    // refused configuration stops on the trial, and only then are the real settings written. A
    // failed copy leaves the error unset.
    return trial && store(*trial) && store(*m_summarySettings);
}

void ORVOverviewSummaryConfigurationViewController::cancelChanges()
{
    // Open field editing is dropped before the panes are told to cancel, and only loaded panes
    // that support cancelling are asked.
    discardEditing();
    for (ORVReportEditorConfigurationViewControllerProtocol* pane : std::as_const(m_panes))
        if (pane->isPaneViewLoaded() && pane->answersCancelChanges())
            pane->cancelChanges();
}

// ---- The popover's content callbacks ----

void ORVOverviewSummaryConfigurationViewController::popoverViewControllerWillShow(ORVMPopoverViewController* popover)
{
    m_popoverViewController = popover;
    if (!popover)
        return;
    // Only the titles are set here; showConfirmationButtons() asks for the buttons once a pane
    // reports an edit.
    popover->setRightButtonTitle(configurationText("Save"));
    popover->setLeftButtonTitle(configurationText("Cancel"));
}

void ORVOverviewSummaryConfigurationViewController::popoverViewControllerWillClose(ORVMPopoverViewController*)
{
    cancelChanges();
    // Cleared last, so that later edit notices and size changes no longer reach for a closed
    // popover.
    m_popoverViewController = nullptr;
}

bool ORVOverviewSummaryConfigurationViewController::popoverViewControllerShouldDismissPopover(ORVMPopoverViewController*)
{
    // Dismissing is not refused; unsaved edits are given up without a question.
    cancelChanges();
    return true;
}

bool ORVOverviewSummaryConfigurationViewController::popoverViewControllerHandleActionForButton(ORVMPopoverViewController*, qint64 button)
{
    // Only the right button, titled Save, writes. Any other button is accepted without touching
    // the settings.
    if (button != ORVMPopoverViewControllerButtonRight)
        return true;
    orv::Error error;
    if (!applyEdits(&error)) {
        // A failure without an error of its own, such as a settings copy that could not be made,
        // still gets a general sentence.
        showError(error.isNull() ? configurationText("The accounts could not be saved.") : error.localizedDescription());
        return false;
    }
    // Takes away the message of an earlier failed attempt before the delegate hears of the save.
    showError(QString());
    if (m_delegate)
        m_delegate->summaryConfigurationViewControllerDidSave(this);
    return true;
}
