/*
 * Builds the header, the segments and the stacked box of panes, and carries what their controls
 * hold into a private copy of the report definition. Selecting a pane loads its view and then
 * starts observing it; a change heard from the header or an observed pane ends in noteEdit, which
 * brings out the popover's buttons. The right button runs save: applyEdits, then the store for a
 * definition with a unique id, then the delegate, and the first failure ends the chain. The left
 * button, a dismissal and the popover's closing all go through cancelChanges.
 */
#include "ReportEditors/Public/ORVReportEditorViewController.h"

#include "ReportEditors/Public/ORVReportEditorConfigurationViewControllerProtocol.h"
#include "ReportEditors/Public/ORVReportNameCurrencyEditorViewController.h"

#include "ReportEditors/Presenters/ORVSavedReportWrites.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include "MacOSSupport/Popovers/ORVMPopover.h"
#include <QApplication>
#include <QButtonGroup>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The configuration's own currency, when its class has one.
ORVCAccountingReportTypeConfiguration* currencyConfiguration(const ORVCAccountingReportConfigurationRef& configuration)
{
    // The cast gives null for a null configuration as well as for another class, so callers need
    // one test only. The result is a plain pointer into the configuration and does not keep it
    // alive.
    auto* typed = dynamic_cast<ORVCAccountingReportTypeConfiguration*>(configuration.get());
    return typed && typed->properties().contains(ORVCAccountingReportTypeConfiguration::Property::CurrencyID) ? typed : nullptr;
}

// In pixels. Only the height is raised to it: a view whose size hint is 400 by 120 is loaded at
// 400 by 160.
constexpr int minimumEditorHeight = 160;
// The store's code for a missing mandatory value.
constexpr qint64 missingNameErrorCode = 1570;

} // namespace

ORVReportEditorControllerDelegate::~ORVReportEditorControllerDelegate() = default;

// A null definition leaves the copy null, and the methods below allow for it: the header gets an
// empty name, applyEdits succeeds without writing and save skips the store.
ORVReportEditorViewController::ORVReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent)
    : ORVViewController(parent), m_reportDefinition(definition ? definition->copy() : nullptr)
{
    // The copy has no unique id; it stays the saved report's state.
    if (definition && m_reportDefinition)
        m_reportDefinition->setReportUniqueID(definition->reportUniqueID());
}

ORVReportEditorViewController::~ORVReportEditorViewController()
{
    // The observers capture this editor, so they are withdrawn before it goes. Child objects are
    // deleted later, in QObject's destructor. The map's keys are const so that isPaneObserved can
    // look up a const pane; the panes were registered as non-const, which makes the cast valid.
    for (const auto& [pane, token] : m_observationTokens)
        const_cast<ORVReportEditorConfigurationViewControllerProtocol*>(pane)->removeEditedObserver(token);
    m_observationTokens.clear();
}

ORVCAccountingReportConfigurationRef ORVReportEditorViewController::configuration() const
{
    return m_reportDefinition ? m_reportDefinition->configuration() : nullptr;
}

QList<ORVReportEditorConfigurationViewControllerProtocol*> ORVReportEditorViewController::makeReportConfigurationViewControllers()
{
    // With no panes the segment row stays hidden, nothing is selected and the selected index
    // remains -1.
    return {};
}

QString ORVReportEditorViewController::emptyNameMessage()
{
    return QCoreApplication::translate("text", "A report needs a name.");
}

QWidget* ORVReportEditorViewController::loadView()
{
    auto* view = new QWidget;
    m_mainStackView = new QVBoxLayout(view);
    m_mainStackView->setContentsMargins(0, 0, 0, 0);
    m_mainStackView->setSpacing(6);

    // The header: the definition's name and the configuration's currency among the active ones.
    ORVReportNameCurrencyEditorViewController::CurrencyInfos infos;
    QString documentCurrencyID;
    if (m_accountingContext) {
        // The block has to finish before the call returns, since it fills locals by reference that
        // the header is made from.
        m_accountingContext->performBlockAndWait([&] {
            for (const auto& currency : m_accountingContext->orderedActiveCurrencies())
                if (currency)
                    infos << currency->currencyInfo();
            if (const auto shown = ORVAccountingContextUIState::displayCurrency(*m_accountingContext))
                documentCurrencyID = shown->uniqueId();
        });
    }
    // Null when the configuration has no currency of its own: the header then starts with an empty
    // id, and applyEdits writes no currency back.
    const auto* currencyHolder = currencyConfiguration(configuration());
    m_nameCurrencyEditor = new ORVReportNameCurrencyEditorViewController(m_reportDefinition ? m_reportDefinition->reportName() : QString(),
                                                                         currencyHolder ? currencyHolder->currencyID() : QString(), infos,
                                                                         documentCurrencyID, this);
    m_nameCurrencyEditor->setEditedObserver([this] { noteEdit(); });
    addChildViewController(m_nameCurrencyEditor);
    m_mainStackView->addWidget(m_nameCurrencyEditor->view());

    // One checkable segment per pane, in a centred row.
    m_segmentRow = new QWidget(view);
    auto* segments = new QHBoxLayout(m_segmentRow);
    segments->setContentsMargins(12, 0, 12, 0);
    segments->setSpacing(0);
    segments->addStretch();
    m_segmentedControl = new QButtonGroup(this);
    m_segmentedControl->setExclusive(true);
    // Asked for here and not in the constructor, where a virtual call would reach this class's
    // empty list instead of the subclass's panes.
    m_panes = makeReportConfigurationViewControllers();
    for (int index = 0; index < m_panes.size(); ++index) {
        auto* pane = m_panes.at(index);
        if (ORVMViewController* controller = pane->paneViewController())
            controller->setParent(this);
        auto* segment = new QToolButton(m_segmentRow);
        segment->setCheckable(true);
        // A title's "&" is shown, not taken as a shortcut mark ("Tags & Categories").
        segment->setText(QString(pane->displayTitle()).replace(QLatin1Char('&'), QStringLiteral("&&")));
        segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
        segment->setFocusPolicy(Qt::StrongFocus);
        // The button's id is the pane's index in m_panes; both selectPane and segmentButton rely
        // on the two staying equal.
        m_segmentedControl->addButton(segment, index);
        segments->addWidget(segment);
    }
    segments->addStretch();
    m_segmentRow->setVisible(!m_panes.isEmpty());
    // idClicked comes from clicks only, so the setChecked in selectPane does not call back into
    // it.
    connect(m_segmentedControl, &QButtonGroup::idClicked, this, [this](int index) { selectPane(index); });
    m_mainStackView->addWidget(m_segmentRow, 0, Qt::AlignHCenter);

    m_contentBox = new QStackedWidget(view);
    m_contentBox->setObjectName(QStringLiteral("reportEditorContentBox"));
    m_mainStackView->addWidget(m_contentBox, 1);
    view->setMinimumHeight(minimumEditorHeight);
    // Comes after the box and the segments are made: selectPane returns at once without the box,
    // and checks the segment of the pane it shows.
    if (!m_panes.isEmpty())
        selectPane(0);
    // The popover takes the view's size as loaded: the header and the first pane as they want it.
    view->resize(view->sizeHint().expandedTo(QSize(view->sizeHint().width(), minimumEditorHeight)));
    return view;
}

bool ORVReportEditorViewController::isPaneObserved(const ORVReportEditorConfigurationViewControllerProtocol* pane) const
{
    return m_observationTokens.count(pane) != 0;
}

QAbstractButton* ORVReportEditorViewController::segmentButton(int index) const
{
    // Null before the view loads and for an index without a segment, so callers must test the
    // result.
    return m_segmentedControl ? m_segmentedControl->button(index) : nullptr;
}

void ORVReportEditorViewController::selectPane(int index)
{
    if (index < 0 || index >= m_panes.size() || !m_contentBox)
        return;
    auto* pane = m_panes.at(index);
    ORVMViewController* controller = pane->paneViewController();
    if (!controller)
        return;
    // The first call loads the pane's view. The page is added to the box once, and later
    // selections find it there.
    QWidget* paneView = controller->view();
    if (m_contentBox->indexOf(paneView) < 0)
        m_contentBox->addWidget(paneView);
    m_contentBox->setCurrentWidget(paneView);
    // A pane that needs more room than the popover has makes the popover grow (never shrink).
    if (m_popoverViewController && m_popoverViewController->isViewLoaded() && isViewLoaded()) {
        // The shortfall is measured on the editor's view but added to the popover's whole view. If
        // the editor needs 520 by 300 and has 480 by 340, the growth is 40 by 0, and a popover of
        // 500 by 400 becomes 540 by 400.
        const QSize needed = view()->minimumSizeHint().expandedTo(view()->minimumSize());
        const QSize grow(std::max(0, needed.width() - view()->width()), std::max(0, needed.height() - view()->height()));
        if (grow.width() > 0 || grow.height() > 0) {
            const QSize size = m_popoverViewController->view()->size() + grow;
            m_popoverViewController->view()->resize(size);
            if (ORVMPopover* shown = m_popoverViewController->popover())
                shown->setContentSize(size);
        }
    }
    m_selectedPane = index;
    if (QAbstractButton* segment = segmentButton(index))
        segment->setChecked(true);
    // Has to follow the loading of the view above; observed sooner, a pane that marks itself
    // edited while loading would bring out the buttons before the user changed anything.
    observePane(pane);
}

void ORVReportEditorViewController::observePane(ORVReportEditorConfigurationViewControllerProtocol* pane)
{
    // Selecting a pane again must not register it twice: the new token would replace the old one
    // in the map, and the destructor could no longer remove the first observer.
    if (isPaneObserved(pane))
        return;
    // Only changes from now on count: a pane that marks itself edited as its view loads marks
    // nothing here.
    m_observationTokens[pane] = pane->addEditedObserver([this](bool edited) {
        if (edited)
            noteEdit();
    });
}

void ORVReportEditorViewController::noteEdit()
{
    // An edit heard while no popover holds the editor sets the flag alone. Nothing in this class
    // turns the flag off again, not even a cancel.
    if (m_popoverViewController && !m_popoverViewController->showButtons())
        m_popoverViewController->setShowButtons(true);
    m_edited = true;
}

bool ORVReportEditorViewController::applyEdits(orv::Error* error)
{
    if (!m_reportDefinition)
        return true;
    // End field editing: taking the focus off the focused field writes it back.
    if (isViewLoaded())
        if (QWidget* focused = QApplication::focusWidget(); focused && view()->isAncestorOf(focused))
            focused->clearFocus();
    if (m_nameCurrencyEditor) {
        // Trimming serves the test alone: a name of three spaces is refused before anything is
        // written, while " Rent " goes into the copy just as the header returns it.
        const QString name = m_nameCurrencyEditor->name().trimmed();
        if (name.isEmpty()) {
            if (error)
                *error = orv::Error::make(orv::NSCocoaErrorDomain, missingNameErrorCode, emptyNameMessage());
            return false;
        }
        m_reportDefinition->setReportName(m_nameCurrencyEditor->name());
        if (auto* holder = currencyConfiguration(configuration()))
            holder->setCurrencyID(m_nameCurrencyEditor->currencyID());
    }
    // A pane that was never loaded has no controls to read, so its part of the configuration keeps
    // its values. The first refusal stops the loop with that pane's error; what the header and
    // earlier panes wrote stays in the copy and is written again at the next attempt.
    for (auto* pane : std::as_const(m_panes))
        if (pane->isPaneViewLoaded() && !pane->applyEdits(error))
            return false;
    return true;
}

void ORVReportEditorViewController::cancelChanges()
{
    // Can run twice for one popover, at the button or dismissal and again at the closing, so a
    // pane's cancelChanges must bear a repeat.
    for (auto* pane : std::as_const(m_panes))
        if (pane->isPaneViewLoaded() && pane->answersCancelChanges())
            pane->cancelChanges();
}

// ---- Popover ----

void ORVReportEditorViewController::popoverViewControllerWillShow(ORVMPopoverViewController* popover)
{
    m_popoverViewController = popover;
    // The page that presents the popover (the popover's owner) gives the document and the
    // calculation environment the editor stores a saved report in.
    if (!presentingViewController() && popover)
        for (QObject* owner = popover->parent(); owner; owner = owner->parent())
            if (auto* page = qobject_cast<ORVViewController*>(owner)) {
                // The nearest page up the chain of parents wins, and a presenter set beforehand is
                // kept. storeSavedReport takes its write access from here.
                setPresentingViewController(page);
                break;
            }
    if (popover) {
        popover->setRightButtonTitle(QCoreApplication::translate("text", "Save"));
        popover->setLeftButtonTitle(QCoreApplication::translate("text", "Cancel"));
    }
}

void ORVReportEditorViewController::popoverViewControllerWillClose(ORVMPopoverViewController*)
{
    cancelChanges();
    // From here on noteEdit has no buttons to show, and presentError falls back on the editor's
    // own window.
    m_popoverViewController = nullptr;
}

bool ORVReportEditorViewController::popoverViewControllerShouldDismissPopover(ORVMPopoverViewController*)
{
    cancelChanges();
    return true;
}

bool ORVReportEditorViewController::popoverViewControllerHandleActionForButton(ORVMPopoverViewController*, qint64 button)
{
    // The result decides whether the popover may close: false, after a refusal or a failed store,
    // keeps it open.
    if (button == ORVMPopoverViewControllerButtonRight)
        return save();
    if (button == ORVMPopoverViewControllerButtonLeft) {
        cancelChanges();
        return true;
    }
    tellDelegateDidCancelChanges();
    return true;
}

bool ORVReportEditorViewController::save()
{
    orv::Error error;
    // Runs before the store, which writes the definition that this call fills.
    if (!applyEdits(&error)) {
        presentError(error);
        return false;
    }
    // An empty id means the definition is not a saved report, so there is nothing to store and the
    // delegate alone hears of the commit. The constructor carries the id over to the copy for this
    // test.
    if (m_reportDefinition && !m_reportDefinition->reportUniqueID().isEmpty()) {
        if (const orv::Error stored = storeSavedReport(); !stored.isNull()) {
            presentError(stored);
            return false;
        }
    }
    tellDelegateDidCommitChanges();
    return true;
}

// A null error means the definition was stored.
orv::Error ORVReportEditorViewController::storeSavedReport()
{
    // Through the write access of the page that shows the editor (its document's write bracket in
    // a document's window): a failure leaves nothing staged in the document's shared contexts.
    ORVViewController* page = presentingViewController() ? presentingViewController() : this;
    // Without a presenting page the editor's own write access is used.
    return ORVSavedReportWrites::storeDefinition(page->writeAccess(), m_reportDefinition);
}

void ORVReportEditorViewController::presentError(const orv::Error& error)
{
    ORVMAlert alert = ORVMAlert::make(error.localizedDescription());
    alert.style = ORVMAlert::Style::Critical;
    alert.informativeText = error.localizedRecoverySuggestion();
    // The popover's window comes first, then the editor's own; the window is null when neither
    // view is loaded.
    QWidget* window = m_popoverViewController && m_popoverViewController->isViewLoaded() ? m_popoverViewController->view()->window()
        : isViewLoaded()                                                                 ? view()->window()
                                                                                         : nullptr;
    ORVMSheetPresenter::shared().presentAlert(window, alert, {});
}

void ORVReportEditorViewController::tellDelegateDidCommitChanges()
{
    // Having no delegate is allowed. The pointer is a plain one, so whoever sets it must clear it
    // before the delegate goes away.
    if (m_delegate)
        m_delegate->reportEditorDidCommitChanges(this);
}

void ORVReportEditorViewController::tellDelegateDidCancelChanges()
{
    if (m_delegate)
        m_delegate->reportEditorDidCancelChanges(this);
}
