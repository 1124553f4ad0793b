/*
 * Drives a report page: it keeps the shown report definition as its represented object, loads the
 * saved counterpart, and offers editing, saving, exporting, printing and period stepping. A
 * refresh reads the stored report by identifier in a calculation operation, merges in the period
 * the user stepped to, then installs the result and hands it to the refresh hook. Editor answers
 * and the save command change the same definition and identifier, so those two must stay in step.
 * The date range controller follows the definition's configuration and supplies the navigated
 * period to the next load. Titles, dates and the persisted flag reach the layout as owner values,
 * announced by key when they change.
 */
#include "Reports/Public/ORVReportViewController.h"

#include "Reports/ORVReportsActions.h"
#include "Reports/Presenters/ORVReportPageWrites.h"
#include "Reports/Public/ORVReportDefinitionValue.h"

#include "ImportExport/Public/ORVFileExportController.h"
#include "ReportEditors/ORVReportEditorsActions.h"
#include "ReportEditors/Public/ORVReportDateRangeController.h"
#include "ReportEditors/Public/ORVReportEditorViewController.h"
#include "Shell/Public/ORVDocument.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Public/ORVFileExportControllerDelegate.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"
#include "Layout/Primitives/ORVCLayoutPrimitiveContainer.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QCoreApplication>
#include <QCursor>
#include <QUuid>
#include <QWidget>

namespace {

QString reportViewControllerText(const char* text)
{
    return QCoreApplication::translate("ORVReportViewController", text);
}

// Gives the configuration's date period interface, or null when it has none or the configuration
// itself is null, so callers need just one check.
ORVCAccountingReportDatePeriodConfigurationProtocol* reportViewControllerPeriods(const ORVCAccountingReportConfigurationRef& configuration)
{
    return dynamic_cast<ORVCAccountingReportDatePeriodConfigurationProtocol*>(configuration.get());
}

// Compares ranges by value, not by pointer. Two missing ranges count as equal, while one missing
// and one present count as different; neither case reaches the dereference.
bool reportViewControllerSameRange(const ORVCAccountingReportDateRangeConfigurationRef& left,
                                   const ORVCAccountingReportDateRangeConfigurationRef& right)
{
    if (!left || !right)
        return !left && !right;
    return *left == *right;
}

} // namespace

namespace {

// The page's owner while its layout prints: it answers "printing" with YES and hands everything
// else (values, configuration, actions) to the page's own owner.
class ORVReportPrintedPageOwner final : public orv::KeyValueCoding, public ORVCLayoutPrimitiveConfiguring, public ORVMResponder {
public:
    // The owner may be null. Each method below copes with that: casts of a null pointer give null,
    // and values fall back to an empty result.
    explicit ORVReportPrintedPageOwner(orv::ObjectRef owner) : m_owner(std::move(owner)) {}
    QString className() const override { return m_owner ? m_owner->className() : QStringLiteral("ORVReportPrintedPageOwner"); }
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override
    {
        // The cast is made per call because the wrapped owner is known only as a general object.
        // One that doesn't configure primitives is passed over silently.
        if (auto* configuring = dynamic_cast<ORVCLayoutPrimitiveConfiguring*>(m_owner.get()))
            configuring->configurePrimitive(primitive, environment);
    }
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override
    {
        if (auto* configuring = dynamic_cast<ORVCLayoutPrimitiveConfiguring*>(m_owner.get()))
            configuring->deconfigurePrimitive(primitive, environment);
    }
    QVariant valueForKey(const QString& key) const override
    {
        // This answer must come before the wrapped owner is asked, since the page's own binding
        // for the same key says false.
        if (key == QLatin1String("printing"))
            return true;
        const QVariant value = m_owner ? m_owner->valueForKey(key) : QVariant();
        // A column title of the sorted column carries its direction on screen only.
        if (value.typeId() == QMetaType::QString) {
            // The marker is a space plus one arrow, two UTF-16 units, so "Amount ▲" becomes
            // "Amount". The test looks at the text alone and not at the key, so it applies to
            // every string value read through this owner that ends this way.
            const QString title = value.toString();
            if (title.endsWith(QStringLiteral(" ▲")) || title.endsWith(QStringLiteral(" ▼")))
                return title.chopped(2);
        }
        return value;
    }
    bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error) override
    {
        // Writes go through to the page's owner and are not intercepted, not even for "printing".
        // Without an owner the write is reported as successful and dropped.
        return m_owner ? m_owner->setValueForKey(value, key, error) : true;
    }

protected:
    // Actions this object doesn't handle itself continue at the wrapped owner, or stop here when
    // that owner is no responder.
    ORVMResponder* forwardingResponder() const override { return dynamic_cast<ORVMResponder*>(m_owner.get()); }

private:
    orv::ObjectRef m_owner;
};

// The open editor's delegate: its answers go to the page.
class ORVReportViewControllerEditorDelegate : public ORVReportEditorControllerDelegate {
public:
    explicit ORVReportViewControllerEditorDelegate(ORVReportViewController* page) : m_page(page) {}
    void reportEditorDidCommitChanges(ORVReportEditorViewController* editor) override { m_page->reportEditorDidCommitChanges(editor); }
    void reportEditorDidCancelChanges(ORVReportEditorViewController* editor) override { m_page->reportEditorDidCancelChanges(editor); }

private:
    // A plain pointer suffices because the page holds this delegate in a unique_ptr, so the
    // delegate doesn't outlive the page's members.
    ORVReportViewController* m_page;
};

} // namespace

ORVReportViewController::ORVReportViewController(QObject* parent)
    : ORVLayoutViewController(parent), m_dateRangeController(std::make_unique<ORVReportDateRangeController>()),
      m_editorDelegate(std::make_unique<ORVReportViewControllerEditorDelegate>(this))
{
    // Export, edit and save carry a validator that is asked whenever availability is needed, so it
    // sees the definition and persisted flag of that moment. The four period steps further down
    // are registered without one.
    addAction(
        ORVReportsActions::exportData, [this](QObject* sender) { exportData(sender); },
        [this](const ORVMValidationItem&) { return canExport(); });
    addAction(
        ORVReportsActions::editReport, [this](QObject* sender) { editReport(sender); },
        [this](const ORVMValidationItem&) {
            const auto definition = reportDefinition();
            return definition && ORVReportPresenterFactory::hasReportEditorForReportType(definition->reportType());
        });
    addAction(
        ORVReportsActions::saveReport, [this](QObject* sender) { saveReport(sender); },
        [this](const ORVMValidationItem&) { return reportDefinition() && !m_persisted; });
    addAction(ORVReportEditorsActions::decrementReportPeriod, [this](QObject* sender) { decrementReportPeriod(sender); });
    addAction(ORVReportEditorsActions::incrementReportPeriod, [this](QObject* sender) { incrementReportPeriod(sender); });
    addAction(ORVReportEditorsActions::decrementComparisonReportPeriod,
              [this](QObject* sender) { decrementComparisonReportPeriod(sender); });
    addAction(ORVReportEditorsActions::incrementComparisonReportPeriod,
              [this](QObject* sender) { incrementComparisonReportPeriod(sender); });
}

ORVReportViewController::~ORVReportViewController()
{
    // The body of the destructor runs while the members still exist, so the popover is closed with
    // the editor's delegate and the date range controller still in place.
    closeEditorPopover();
}

ORVReportDateRangeController& ORVReportViewController::dateRangeController()
{
    return *m_dateRangeController;
}

// ---- The shown report ----

ORVCAccountingReportDefinitionRef ORVReportViewController::reportDefinition() const
{
    // A represented object that is empty or of another type yields null here. Null is the page's
    // normal "no report" state, and the callers in this class test for it.
    const auto value = std::dynamic_pointer_cast<ORVReportDefinitionValue>(orv::objectFromVariant(representedObject()));
    return value ? value->definition() : nullptr;
}

void ORVReportViewController::setReportDefinition(const ORVCAccountingReportDefinitionRef& definition)
{
    // Replacing the definition goes through the represented object, which is what triggers
    // representedObjectDidChange. Changing a definition in place skips that path; see
    // reportEditorDidCommitChanges.
    setRepresentedObject(ORVReportDefinitionValue::variantForDefinition(definition));
}

void ORVReportViewController::representedObjectDidChange()
{
    // The date range controller is pointed at the new configuration first, so it is current by the
    // time the base class reacts to the change.
    reportDefinitionConfigurationDidChange();
    updateBarItemAvailability();
    ORVLayoutViewController::representedObjectDidChange();
}

void ORVReportViewController::reportDefinitionConfigurationDidChange()
{
    const auto definition = reportDefinition();
    // With no definition the date range controller is left alone and keeps the configuration it
    // was last given.
    if (!definition)
        return;
    // A configuration without date periods is only logged. The page goes on showing it, and
    // loading skips the period merge for it.
    if (!m_dateRangeController->setDatePeriodIndexObject(definition->configuration()))
        ORVFLog("configuration %1 doesn't implement ORVCAccountingReportDatePeriodConfigurationProtocol",
                definition->configuration() ? definition->configuration()->configurationType() : QStringLiteral("(null)"));
}

void ORVReportViewController::setPersisted(bool persisted)
{
    // Leaving early on an unchanged value matters because loads call this after every successful
    // lookup; observers hear about real changes only.
    if (m_persisted == persisted)
        return;
    m_persisted = persisted;
    // The save item is created lazily and may not exist yet. In that case saveReportBarItem()
    // picks up the flag when it makes the item.
    if (m_saveReportBarItem)
        m_saveReportBarItem->setHidden(persisted);
    ownerValuesDidChange({QStringLiteral("persisted")});
    emit persistedChanged(persisted);
}

orv::Calendar ORVReportViewController::calendar()
{
    // Falls back to a default calendar when no context can be had, so date texts can still be
    // formatted.
    const auto context = mainQueueAccountingContext();
    return context ? context->contextCalendar() : orv::Calendar();
}

std::shared_ptr<ORVCAccountingContext> ORVReportViewController::mainQueueAccountingContext()
{
    // The document's context wins whenever there is one, even if a context of the page's own was
    // made earlier. The document is asked afresh on each call, so a page that gains or loses its
    // document switches over by itself.
    if (ORVDocument* shown = document(); shown && shown->accountingEngine())
        return shown->accountingEngine()->mainQueueContext();
    // Without a document the page makes one context from its calculation environment and keeps it
    // for later calls. When there is no environment either, the result is null and the next call
    // tries again.
    if (!m_mainQueueContext)
        if (ORVCalculationEnvironment* environment = calculationEnvironment())
            m_mainQueueContext = environment->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true);
    return m_mainQueueContext;
}

// ---- Bar items ----

ORVDisplayableItemBarItem* ORVReportViewController::exportReportBarItem()
{
    if (!m_exportReportBarItem) {
        m_exportReportBarItem = ORVDisplayableItemBarItem::buttonBarItemWithTitle(reportViewControllerText("Export"), QIcon(), this,
                                                                                  ORVReportsActions::exportData, this);
        // Must follow the assignment: updateBarItemAvailability() reads the member and skips items
        // that don't exist. Without this call a newly made item would keep its initial enabled
        // state until the next definition change.
        updateBarItemAvailability();
    }
    return m_exportReportBarItem;
}

ORVDisplayableItemBarItem* ORVReportViewController::editReportBarItem()
{
    if (!m_editReportBarItem) {
        m_editReportBarItem = ORVDisplayableItemBarItem::buttonBarItemWithTitle(reportViewControllerText("Edit"), QIcon(), this,
                                                                                ORVReportsActions::editReport, this);
        updateBarItemAvailability();
    }
    return m_editReportBarItem;
}

ORVDisplayableItemBarItem* ORVReportViewController::saveReportBarItem()
{
    if (!m_saveReportBarItem) {
        m_saveReportBarItem =
            ORVDisplayableItemBarItem::buttonBarItemWithTitle(QStringLiteral("Save"), QIcon(), this, ORVReportsActions::saveReport, this);
        // Saving is governed by visibility: the item shows just while the report isn't persisted,
        // and it takes no part in updateBarItemAvailability().
        m_saveReportBarItem->setHidden(m_persisted);
    }
    return m_saveReportBarItem;
}

void ORVReportViewController::updateBarItemAvailability()
{
    const auto update = [this](ORVDisplayableItemBarItem* barItem, const QString& action) {
        if (!barItem)
            return;
        // Asks the validators registered in the constructor, so buttons and commands follow the
        // same conditions. An action that gets no answer counts as disabled.
        const bool enabled = validateAction({action, nullptr}).value_or(false);
        if (QWidget* button = barItem->view())
            button->setEnabled(enabled);
        // An item can offer its action through a menu as well as a button; both are set so they
        // can't disagree.
        for (QAction* item : barItem->menuItems())
            item->setEnabled(enabled);
    };
    update(m_editReportBarItem, ORVReportsActions::editReport);
    update(m_exportReportBarItem, ORVReportsActions::exportData);
}

void ORVReportViewController::setBarItems(std::optional<QList<ORVDisplayableItemBarItem*>>& field,
                                          const QList<ORVDisplayableItemBarItem*>& items)
{
    // The field is optional so that "never set" differs from "set to an empty list". An explicitly
    // empty trailing list therefore survives viewWillAppear(), which fills in defaults only for an
    // unset one.
    field = items;
    barItemsDidChange();
}

void ORVReportViewController::setLeadingBarItems(const QList<ORVDisplayableItemBarItem*>& items)
{
    setBarItems(m_leadingBarItems, items);
}

void ORVReportViewController::setCenterBarItems(const QList<ORVDisplayableItemBarItem*>& items)
{
    setBarItems(m_centerBarItems, items);
}

void ORVReportViewController::setTrailingBarItems(const QList<ORVDisplayableItemBarItem*>& items)
{
    setBarItems(m_trailingBarItems, items);
}

// ---- Displayable item ----

ORVDisplayableItem ORVReportViewController::displayableItem() const
{
    const auto definition = reportDefinition();
    if (!definition)
        return {};
    // The factory builds the item from the definition. The page's own identifier replaces the
    // item's when the definition has no ID yet or has the same one. If the definition says "A" and
    // the page still holds "B", the factory's item is returned unchanged.
    const ORVDisplayableItem item = ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition);
    if (!m_displayableItemIdentifier.isEmpty()
        && (definition->reportUniqueID().isEmpty() || definition->reportUniqueID() == m_displayableItemIdentifier))
        return ORVDisplayableItem(item.type(), m_displayableItemIdentifier, item.properties());
    return item;
}

void ORVReportViewController::loadDataForDisplayableItem(const ORVDisplayableItem& item)
{
    if (!ORVReportPresenterFactory::isDisplayableItemReportType(item))
        return;
    // A damaged "configuration" decodes to nothing: the refresh then looks up the saved report of
    // the item's identifier, and the page stays empty when there is none.
    const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(item);
    // Set before the definition, since setting the definition runs the change handlers at once and
    // the refresh requested below uses this identifier for its lookup when the definition brings
    // no ID.
    m_displayableItemIdentifier = item.identifier();
    setReportDefinition(definition);
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

// ---- Appearing ----

void ORVReportViewController::viewWillAppear()
{
    // The first appearance installs the default items unless others were set beforehand. Later
    // appearances find the list set and keep it.
    if (!m_trailingBarItems)
        setTrailingBarItems({exportReportBarItem(), editReportBarItem(), saveReportBarItem()});
    ORVLayoutViewController::viewWillAppear();
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

void ORVReportViewController::viewDidDisappear()
{
    ORVLayoutViewController::viewDidDisappear();
    // Stops calculations for a page nobody sees. viewWillAppear() requests a fresh refresh, so the
    // data is read again when the page returns.
    cancelAllCalculationOperationsIncludeChildren(true);
}

// ---- Refresh cycle ----

void ORVReportViewController::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    loadReportRootConfigurationContinuation([this](const ORVCAccountingReportDefinitionRef& definition) {
        // No report was found and none is shown, or the saved one is gone, so the layout is taken
        // down rather than left with old figures.
        if (!definition) {
            setRootPrimitive(nullptr);
            return;
        }
        // The definition has already been updated by the load at this point; just the data refresh
        // is withheld while there is no layout to fill.
        if (rootPrimitive())
            refreshDataForReportRootConfiguration(definition);
    });
}

void ORVReportViewController::refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    // At this level the hook only logs the name. It runs after a successful load and directly
    // after an edit of an unsaved report.
    ORVFLog("refreshDataForReportRootConfiguration: %1", definition ? definition->reportName() : QStringLiteral("(null)"));
}

// Reads the saved report in the background and then settles what the page shows: the stored
// definition, the unsaved one already shown, or nothing. The continuation runs from the completion
// after that decision. If the operation doesn't finish, neither the page nor the continuation is
// touched.
void ORVReportViewController::loadReportRootConfigurationContinuation(LoadContinuation continuation)
{
    if (!continuation)
        return;
    const auto shown = reportDefinition();
    const QString shownID = shown ? shown->reportUniqueID() : QString();
    ORVFSoftAssert(shownID.isEmpty() || shownID == m_displayableItemIdentifier,
                   "The report ID should be the same as the displayableItemIdentifier if the report ID esists");
    // The definition's own ID comes first. The item's identifier serves when there is no
    // definition or it has no ID yet, as with a report that hasn't been saved. If both are empty,
    // the lookup is skipped.
    const QString lookupID = shownID.isEmpty() ? m_displayableItemIdentifier : shownID;
    // What the user navigated to, taken on the main thread before the reading starts.
    const ORVCAccountingReportDateRangeConfigurationRef navigatedRange = m_dateRangeController->reportDateRange();
    const ORVCAccountingReportDatePeriodIndexConfigurationRef navigatedPeriod = m_dateRangeController->datePeriodIndexConfiguration();
    // Kept separately because the completion compares the navigated period with the configuration
    // that was shown when the load began.
    const ORVCAccountingReportConfigurationRef shownConfiguration = shown ? shown->configuration() : nullptr;

    // Carries the result from the operation to its completion. The reading block captures this
    // holder and the ID but not the page, so it doesn't depend on the page while it reads.
    const auto stored = std::make_shared<ORVCAccountingReportDefinitionRef>();
    const auto reading = ORVCAccountingOperation::accountingOperationWithBlock(
        [lookupID, stored](ORVCAccountingOperation&, const std::shared_ptr<ORVCAccountingContext>& context, orv::Error*) -> QVariant {
            const auto reports = context && !lookupID.isEmpty() ? reportContextExtension(*context) : nullptr;
            const auto report = reports ? reports->reportWithID(lookupID) : nullptr;
            // The copied definition, not the report that belongs to the context, is what leaves
            // the block.
            if (report)
                *stored = report->copyReportDefinition();
            return {};
        });
    addCalculationOperation(reading,
                            [shown, shownConfiguration, navigatedRange, navigatedPeriod, stored,
                             continuation](ORVViewController* controller, const OperationPtr&, bool finished) {
                                auto* page = qobject_cast<ORVReportViewController*>(controller);
                                // An unfinished load ends here without changing the definition,
                                // the persisted flag or the layout.
                                if (!page || !finished)
                                    return;
                                const ORVCAccountingReportDefinitionRef found = *stored;
                                // The period merge goes into the configuration the page is about
                                // to show: the stored one if found, otherwise the one already
                                // shown.
                                const ORVCAccountingReportConfigurationRef target = found ? found->configuration() : shownConfiguration;
                                if (auto* periods = reportViewControllerPeriods(target)) {
                                    const auto targetPeriod = periods->datePeriodIndexConfiguration();
                                    // Remembered before the merge, because the navigated period
                                    // put in below has a comparison setting of its own.
                                    const bool hadComparison = targetPeriod && targetPeriod->hasComparisonPeriod();
                                    const auto* shownPeriods = reportViewControllerPeriods(shownConfiguration);
                                    const auto shownPeriod = shownPeriods ? shownPeriods->datePeriodIndexConfiguration() : nullptr;
                                    // True when the user moved either index. With shown indexes 0
                                    // and 1, a navigated 1 and 1 counts as stepped, while a
                                    // navigated 0 and 1 does not, and the target then keeps its
                                    // own period.
                                    const bool stepped = navigatedPeriod && shownPeriod
                                        && (navigatedPeriod->periodIndex() != shownPeriod->periodIndex()
                                            || navigatedPeriod->comparisonPeriodIndex() != shownPeriod->comparisonPeriodIndex());
                                    // Indexes count only within the date range they were chosen
                                    // in. If the stored report now has another range than the one
                                    // navigated, the step is dropped and the stored period stands.
                                    if (navigatedPeriod && reportViewControllerSameRange(navigatedRange, periods->reportDateRange())
                                        && stepped)
                                        periods->setDatePeriodIndexConfiguration(navigatedPeriod);
                                    if (const auto period = periods->datePeriodIndexConfiguration()) {
                                        // Changing a copy leaves the object taken from the date
                                        // range controller untouched. If the target had comparison
                                        // on and the navigated period has it off, the result has
                                        // the navigated indexes with comparison on: stepping moves
                                        // periods but doesn't switch the comparison.
                                        auto kept = period->copy();
                                        kept->setHasComparisonPeriod(hadComparison);
                                        periods->setDatePeriodIndexConfiguration(kept);
                                    }
                                }
                                if (found) {
                                    page->setPersisted(true);
                                    // Comes after the merge, because this call hands the
                                    // configuration to the date range controller, which should
                                    // start from the merged period and not from the stored one.
                                    page->setReportDefinition(found);
                                    continuation(found);
                                } else if (shown && !shown->reportUniqueID().isEmpty()) {
                                    // The saved report was deleted: the page loses its definition; persisted stays.
                                    page->setReportDefinition(nullptr);
                                    continuation(nullptr);
                                } else if (shown) {
                                    // The report has no ID and no stored counterpart, so it is a
                                    // new one: it stays as it is and the save item becomes
                                    // visible.
                                    page->setPersisted(false);
                                    continuation(shown);
                                } else {
                                    continuation(nullptr);
                                }
                            });
}

// ---- Commands ----

bool ORVReportViewController::canExport() const
{
    // This class doesn't have to implement the export delegate itself; the cast finds it when the
    // actual object's class does. A report must also be shown.
    return dynamic_cast<const ORVFileExportControllerDelegate*>(this) && reportDefinition();
}

// A report that can be written as rows is its own export delegate; the save panel comes up as a
// sheet of the report's window and a failed write is told in an alert there.
void ORVReportViewController::exportData(QObject*)
{
    auto* delegate = dynamic_cast<ORVFileExportControllerDelegate*>(this);
    // The same conditions as canExport(), checked again because this method can be called without
    // passing through validation.
    if (!delegate || !reportDefinition()) {
        ORVMBeep();
        return;
    }
    // The save panel can outlive this call and the page, so the completion holds a guarded pointer
    // and drops the error when the page is gone.
    QPointer<ORVReportViewController> page(this);
    ORVFileExportController::make(delegate)->beginExportWithSavePanelForWindow(
        presentationWindow(), m_reportTitle.isEmpty() ? std::nullopt : std::optional<QString>(m_reportTitle),
        [page](ORVFileExportController&, const std::optional<orv::Error>& error) {
            if (error && page)
                page->presentError(*error);
        });
}

void ORVReportViewController::saveReport(QObject*)
{
    const auto definition = reportDefinition();
    const ORVReportPageWrites writes(document(), calculationEnvironment());
    // Returns without any message when there is nothing to save or nowhere to write it.
    if (!definition || !writes.canWrite())
        return;
    // The page takes the saved definition only once it is in the document: after a failed commit
    // it keeps showing the unsaved report, which the next refresh still finds.
    ORVCAccountingReportDefinitionRef saved;
    if (const orv::Error error = writes.saveReportDefinition(definition, &saved); !error.isNull()) {
        presentError(error);
        return;
    }
    if (!saved)
        return; // an insert that gives no report changes nothing
    // The identifier takes the saved report's ID before the definition is replaced, keeping the
    // two equal as the load expects. The persisted flag isn't set here; the next load sets it when
    // its lookup finds the report.
    m_displayableItemIdentifier = saved->reportUniqueID();
    setReportDefinition(saved);
}

ORVReportEditorViewController* ORVReportViewController::makeFactoryReportEditorViewController()
{
    ORVViewController* made =
        ORVReportPresenterFactory::makeReportEditorViewControllerForReportDefinition(reportDefinition(), mainQueueAccountingContext());
    auto* editor = qobject_cast<ORVReportEditorViewController*>(made);
    // A controller of another type is of no use here and has no other holder, so it is deleted.
    // Deleting null, when the factory made nothing, is harmless. A returned editor belongs to the
    // caller.
    if (!editor)
        delete made;
    return editor;
}

void ORVReportViewController::editReport(QObject* sender)
{
    // The new editor is made before the old popover is closed, so when none can be made the one
    // already open stays.
    ORVReportEditorViewController* editor = makeReportEditorViewController();
    if (!editor) {
        ORVMBeep();
        return;
    }
    closeEditorPopover();
    QWidget* anchorView = nullptr;
    QRect anchor;
    if (auto* senderView = qobject_cast<QWidget*>(sender); senderView && senderView->parentWidget()) {
        // A widget's geometry is in its parent's coordinates, so the parent, not the sender, has
        // to be the view the rectangle refers to.
        anchorView = senderView->parentWidget();
        anchor = senderView->geometry();
    } else if (QWidget* window = presentationWindow()) {
        anchorView = window;
        // A sender that isn't a widget with a parent, such as a menu action, gives no place to
        // point at. The popover then points at one pixel under the mouse, converted from screen to
        // window coordinates.
        anchor = QRect(window->mapFromGlobal(QCursor::pos()), QSize(1, 1));
    }
    if (!anchorView) {
        // Nothing owns the editor yet, since it gets its parent only further down, so it has to be
        // deleted by hand.
        delete editor;
        return;
    }
    m_editor = editor;
    editor->setDelegate(m_editorDelegate.get());
    auto* popover = new ORVMPopoverViewController(editor, this);
    editor->setParent(popover);
    // The popover controller lets its content controller go when deleted: the editor goes with it.
    connect(popover, &QObject::destroyed, editor, &QObject::deleteLater);
    popover->setContentViewInset(QMargins());
    m_editorPopover = popover;
    if (ORVMPopover* shown = popover->presentRelativeToRect(anchor, anchorView, Qt::BottomEdge))
        shown->setBehavior(ORVMPopover::Behavior::SemiTransient);
}

void ORVReportViewController::reportEditorDidCommitChanges(ORVReportEditorViewController* editor)
{
    const auto definition = reportDefinition();
    // The shown definition is changed in place, so setReportDefinition() and its change handlers
    // don't run. That is why the date range controller is updated explicitly here. A missing
    // definition on either side skips the transfer.
    if (definition && editor && editor->reportDefinition()) {
        definition->setConfiguration(editor->configuration());
        definition->setReportName(editor->reportDefinition()->reportName());
        reportDefinitionConfigurationDidChange();
    }
    reportEditorViewControllerDidUpdate(editor);
    if (definition && !m_persisted) {
        // A saved report was stored by the editor and is refreshed by the document's change notice.
        m_displayableItemIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        refreshDataForReportRootConfiguration(definition);
    }
    // Last, because the steps above still read from the editor.
    closeEditorPopover();
}

void ORVReportViewController::reportEditorDidCancelChanges(ORVReportEditorViewController*)
{
    closeEditorPopover();
}

void ORVReportViewController::closeEditorPopover()
{
    // The members are cleared before anything is closed, so a call that comes back here while the
    // popover closes finds nothing to do. Calling this with no popover open is harmless, which
    // editReport() and the destructor rely on.
    QPointer<ORVMPopoverViewController> popover = m_editorPopover;
    m_editorPopover = nullptr;
    m_editor = nullptr;
    if (!popover)
        return;
    if (ORVMPopover* shown = popover->popover(); shown && shown->isShown())
        shown->close();
    // Deferred because this often runs from a callback of the very editor the popover holds;
    // deleting at once would destroy objects still on the call stack.
    popover->deleteLater();
}

// ---- Period stepping ----

void ORVReportViewController::markForInterruptingRefresh()
{
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

void ORVReportViewController::decrementReportPeriod(QObject* sender)
{
    // The step goes to the date range controller first and the refresh is requested afterwards,
    // since the load takes the navigated period from that controller when it starts. The other
    // three steps keep the same order.
    m_dateRangeController->decrementReportPeriod(sender);
    markForInterruptingRefresh();
}

void ORVReportViewController::incrementReportPeriod(QObject* sender)
{
    m_dateRangeController->incrementReportPeriod(sender);
    markForInterruptingRefresh();
}

void ORVReportViewController::decrementComparisonReportPeriod(QObject* sender)
{
    m_dateRangeController->decrementComparisonReportPeriod(sender);
    markForInterruptingRefresh();
}

void ORVReportViewController::incrementComparisonReportPeriod(QObject* sender)
{
    m_dateRangeController->incrementComparisonReportPeriod(sender);
    markForInterruptingRefresh();
}

// ---- Observable texts ----

void ORVReportViewController::setReportTitle(const QString& title)
{
    if (m_reportTitle == title)
        return;
    m_reportTitle = title;
    ownerValuesDidChange({QStringLiteral("reportTitle")});
}

void ORVReportViewController::setReportSubtitle(const QString& subtitle)
{
    if (m_reportSubtitle == subtitle)
        return;
    m_reportSubtitle = subtitle;
    ownerValuesDidChange({QStringLiteral("reportSubtitle")});
}

void ORVReportViewController::setReportPeriod(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate)
{
    // Both dates are compared so that a load which changes nothing causes no notification.
    if (m_startDate == startDate && m_endDate == endDate)
        return;
    m_startDate = startDate;
    m_endDate = endDate;
    // The two texts aren't stored but worked out from the dates, so their keys must be announced
    // along with them or the layout would keep showing the old range.
    ownerValuesDidChange({QStringLiteral("startDate"), QStringLiteral("endDate"), QStringLiteral("shortDateRangeString"),
                          QStringLiteral("dateRangeString")});
}

void ORVReportViewController::setComparisonReportPeriod(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate)
{
    if (m_comparisonStartDate == startDate && m_comparisonEndDate == endDate)
        return;
    m_comparisonStartDate = startDate;
    m_comparisonEndDate = endDate;
    ownerValuesDidChange({QStringLiteral("comparisonStartDate"), QStringLiteral("comparisonEndDate"),
                          QStringLiteral("shortComparisonDateRangeString"), QStringLiteral("comparisonPeriodText")});
}

void ORVReportViewController::takeReportPeriod(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                               bool comparison)
{
    // Lets a caller with one code path deliver either period, chosen by the flag.
    if (comparison)
        setComparisonReportPeriod(startDate, endDate);
    else
        setReportPeriod(startDate, endDate);
}

QString ORVReportViewController::shortDateRangeString()
{
    return shortDateRangeStringFromDates(m_startDate, m_endDate);
}

QString ORVReportViewController::shortDateRangeStringFromDates(const std::optional<orv::Date>& startDate,
                                                               const std::optional<orv::Date>& endDate)
{
    return dateRangeStringFromDates(startDate, endDate, true);
}

QString ORVReportViewController::dateRangeStringFromDates(const std::optional<orv::Date>& startDate,
                                                          const std::optional<orv::Date>& endDate, bool compact)
{
    // A range needs both ends. The result here is a null string, which the bindings turn into no
    // value.
    if (!startDate || !endDate)
        return {};
    ORVFDateIntervalFormatter formatter;
    formatter.setDateStyle(orv::DateIntervalFormatter::Style::Short);
    formatter.setTimeStyle(orv::DateIntervalFormatter::Style::None);
    formatter.setCalendar(calendar());
    // The end date is treated as lying outside the range, as the first moment after the period.
    formatter.setIncludeEndDateInRange(false);
    formatter.setUseCompactFormat(compact);
    return formatter.stringFromDate(startDate, endDate);
}

QString ORVReportViewController::dateRangeString()
{
    return dateRangeStringFromDates(m_startDate, m_endDate, false);
}

QString ORVReportViewController::shortComparisonDateRangeString()
{
    return shortDateRangeStringFromDates(m_comparisonStartDate, m_comparisonEndDate);
}

QString ORVReportViewController::comparisonPeriodText()
{
    const QString range = shortComparisonDateRangeString();
    // Without a comparison range there is no sentence at all, rather than one with a gap in it.
    return range.isEmpty() ? QString() : reportViewControllerText("Compared with %1").arg(range);
}

namespace {

// An empty period text binds as no value, so the layout hides its line.
QVariant optionalReportText(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

const ORVCLayoutOwnerBindings<ORVReportViewController>& ORVReportViewController::ownerBindings()
{
    using Page = ORVReportViewController;
    // Built once, on first use, and shared by all pages, so the entries take the page as an
    // argument instead of capturing one. The base class's bindings are included, and keys added
    // here should match those announced in the setters.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVLayoutViewController::ownerBindings(),
        {
            {QStringLiteral("reportTitle"), [](const Page& page) { return page.m_reportTitle; }},
            {QStringLiteral("reportSubtitle"), [](const Page& page) { return page.m_reportSubtitle; }},
            {QStringLiteral("startDate"),
             [](const Page& page) { return page.m_startDate ? QVariant::fromValue(*page.m_startDate) : QVariant(); }},
            {QStringLiteral("endDate"),
             [](const Page& page) { return page.m_endDate ? QVariant::fromValue(*page.m_endDate) : QVariant(); }},
            {QStringLiteral("shortDateRangeString"),
             [](const Page& page) {
                 // The const_cast is needed because the text methods aren't const: formatting asks
                 // for the calendar, which may create and keep an accounting context. This entry
                 // tests for null, so an empty but non-null text would still bind as text, unlike
                 // the entries that use optionalReportText().
                 const QString text = const_cast<Page&>(page).shortDateRangeString();
                 return text.isNull() ? QVariant() : QVariant(text);
             }},
            {QStringLiteral("dateRangeString"),
             [](const Page& page) { return optionalReportText(const_cast<Page&>(page).dateRangeString()); }},
            {QStringLiteral("comparisonStartDate"),
             [](const Page& page) { return page.m_comparisonStartDate ? QVariant::fromValue(*page.m_comparisonStartDate) : QVariant(); }},
            {QStringLiteral("comparisonEndDate"),
             [](const Page& page) { return page.m_comparisonEndDate ? QVariant::fromValue(*page.m_comparisonEndDate) : QVariant(); }},
            {QStringLiteral("shortComparisonDateRangeString"),
             [](const Page& page) { return optionalReportText(const_cast<Page&>(page).shortComparisonDateRangeString()); }},
            {QStringLiteral("comparisonPeriodText"),
             [](const Page& page) { return optionalReportText(const_cast<Page&>(page).comparisonPeriodText()); }},
            {QStringLiteral("persisted"), [](const Page& page) { return page.m_persisted; }},
            // The printed page's owner answers YES.
            {QStringLiteral("printing"), [](const Page&) { return false; }},
        }};
    return bindings;
}

QVariant ORVReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

ORVMLayoutPrintOperation* ORVReportViewController::printOperationWithSettings(QPrinter* printInfo, orv::Error* error)
{
    ORVMLayoutPrintOperation* operation = ORVLayoutViewController::printOperationWithSettings(printInfo, error);
    // The wrapper is installed on the print view alone, so the page on screen keeps its own owner
    // and "printing" stays false there. If no operation was made, or its view is of another type,
    // the operation is returned as it is.
    if (auto* printView = operation ? qobject_cast<ORVMLayoutPrintRootView*>(operation->view()) : nullptr)
        printView->setPrimitiveOwner(std::make_shared<ORVReportPrintedPageOwner>(ORVLayoutViewController::primitiveOwnerForPrint()));
    return operation;
}

void ORVReportViewController::ownerValuesDidChange(const QStringList& keys)
{
    // The layout's bindings observe the tree's owner, which answers for this controller.
    if (const orv::ObjectRef owner = ORVLayoutViewController::primitiveOwnerForPrint()) {
        // All keys are opened before the first one is closed, so related values such as a date and
        // the text made from it are announced as one group.
        for (const QString& key : keys)
            owner->willChangeValueForKey(key);
        for (const QString& key : keys)
            owner->didChangeValueForKey(key);
    }
    // Sent even when the tree has no owner, so listeners outside the layout still learn of the
    // change.
    emit reportTextsChanged();
}

QWidget* ORVReportViewController::presentationWindow()
{
    // The check keeps view() from being asked for before a view has been loaded; callers then get
    // null and must cope without a window.
    return isViewLoaded() ? view()->window() : nullptr;
}

void ORVReportViewController::presentError(const orv::Error& error)
{
    ORVMSheetPresenter::shared().presentAlert(presentationWindow(), ORVMAlert::forError(error), {});
}

void ORVReportViewController::openReport(const ORVCAccountingReportDefinitionRef& definition)
{
    if (!definition)
        return;
    // The report opens through navigation as a displayable item and does not replace this page's
    // definition. A null definition is ignored.
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(
        ORVDisplayableItemRequests::chainFrom(this), ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
}
