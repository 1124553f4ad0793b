/*
 * Puts a budget page on screen and joins its presenter, m_page, to the layout, history table,
 * graph, bar items, sheets and export. A refresh asks m_page for an operation, queues it and hands
 * the ended operation back on the main thread; the page reports new results and values through
 * listener calls, which renew the table, graph and bound texts. User commands arrive through
 * actions registered in the constructor, under the same conditions that enable the bar items.
 * Period changes go to the page first and lead to a refresh only when it reports a change.
 */
#include "Budgets/Controllers/ORVBudgetSummaryViewController.h"

#include "Budgets/Controllers/ORVBudgetEnvelopeCashSheets.h"
#include "Budgets/Controllers/ORVBudgetSummaryGraphDataSource.h"
#include "Budgets/ORVBudgetsActions.h"
#include "Budgets/Presenters/ORVBudgetEnvelopeCashPresenter.h"

#include "ImportExport/Public/ORVFileExportController.h"
#include "Reports/Public/ORVReportItemsPickerViewController.h"
#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Layout/Columns/ORVCLayoutColumnGroup.h"
#include "Layout/Rows/ORVCLayoutRowPrimitive.h"
#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QSet>
#include <QTimer>

namespace {

QString budgetPageControllerText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetSummaryViewController", text);
}

// One environment shared by all controllers, constructed on first use.
ORVApplicationEnvironment& budgetPageEnvironment()
{
    static ORVApplicationEnvironment environment;
    return environment;
}

// Kept apart from the environment itself, because a default-constructed one could not tell whether
// it was ever set.
bool& budgetPageEnvironmentSet()
{
    static bool set = false;
    return set;
}

} // namespace

// ---- The envelope history table's data source and delegate ----

// The history lines of the last published run; rows are tracked but never selected.
class ORVBudgetSummaryTableSource : public ORVCLayoutTablePrimitiveDataSource, public ORVCLayoutTablePrimitiveDelegate {
public:
    // Replaced as a whole from the page's history before the table reloads, so the row count and
    // the rows come from the same run. Screen and printed tables read the same list.
    QList<ORVBudgetCashFlowDetailsSummaryRef> rows;

    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return rows.size(); }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        const auto row = qint64(path.row);
        // An index outside the list gives an invalid variant instead of reading past the end: with
        // 3 rows, row 3 has no object.
        return row >= 0 && row < rows.size() ? orv::variantFromObject(rows.at(row)) : QVariant();
    }
    std::optional<bool> tablePrimitiveShouldTrackPrimitive(ORVCLayoutTablePrimitive*, ORVCLayoutPrimitive*,
                                                           const ORVCLayoutRowIndexPath&) override
    {
        return true;
    }
    std::optional<ORVCLayoutIndexSet> tablePrimitiveSelectionRowIndexesForProposedSelection(ORVCLayoutTablePrimitive*,
                                                                                            const ORVCLayoutIndexSet&) override
    {
        // Whatever selection is proposed, the empty set replaces it; tracking above still works
        // because it is answered separately.
        return ORVCLayoutIndexSet();
    }
};

ORVBudgetSummaryViewController::ORVBudgetSummaryViewController(QObject* parent)
    : ORVLayoutViewController(parent), m_tableSource(std::make_shared<ORVBudgetSummaryTableSource>()),
      m_graphSource(std::make_shared<ORVBudgetSummaryGraphDataSource>(m_page))
{
    // An environment has to be set before a controller is constructed for these two functions to
    // be installed. They read the shared environment at each call, so a later setEnvironment still
    // reaches a controller that has them.
    if (budgetPageEnvironmentSet()) {
        m_page.setClock([] { return budgetPageEnvironment().now(); });
        m_modifiers = [] { return budgetPageEnvironment().keyboardModifiers(); };
    }
    m_page.setListener(this);
    addActions();
}

ORVBudgetSummaryViewController::~ORVBudgetSummaryViewController()
{
    // The page is detached first, so nothing it does from here on can call back into a controller
    // that is being destroyed.
    m_page.setListener(nullptr);
    if (m_periodPopover)
        m_periodPopover->close();
    // The sheets are created with the window as parent, so they would not go away with this
    // controller. A sheet that is already gone reads as null here, and deleting null does nothing.
    delete m_moveEnvelopeCashWindowController.data();
    delete m_adjustEnvelopeCashWindowController.data();
}

void ORVBudgetSummaryViewController::setEnvironment(const ORVApplicationEnvironment& environment)
{
    budgetPageEnvironment() = environment;
    budgetPageEnvironmentSet() = true;
}

QString ORVBudgetSummaryViewController::primtiveFileName() const
{
    // The state is asked before the item's type, so a details page gets the details layout even if
    // its item is an envelope summary.
    if (m_page.state().isDetails())
        return QStringLiteral("ORVBudgetDetails");
    if (m_cachedDisplayableItem.conformsToType(ORVBudgetEnvelopeSummaryDisplayableItemType))
        return QStringLiteral("ORVBudgetEnvelope");
    return QStringLiteral("ORVBudget");
}

// ---- Displayable item ----

ORVDisplayableItem ORVBudgetSummaryViewController::displayableItem() const
{
    // The cached item keeps its identity while its properties are replaced by the page's present
    // state, so a period chosen since loading is part of what the caller gets. The cached copy
    // itself stays as it was loaded.
    ORVDisplayableItem item = m_cachedDisplayableItem;
    item.setProperties(m_page.state().properties());
    return item;
}

void ORVBudgetSummaryViewController::loadDataForDisplayableItem(const ORVDisplayableItem& item)
{
    setRepresentedObject(item.identifier());
    // An item without properties restores from an empty map, so the restore step runs for each
    // item loaded.
    m_page.restoreFromProperties(item.properties().value_or(QVariantMap()));
    m_cachedDisplayableItem = item;
    // Asked for last, when the page's state and the cached item both describe the new item.
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

// ---- Period ----

void ORVBudgetSummaryViewController::setDisplayIntervalIndex(qint64 index)
{
    // The page answers whether the index changed anything; choosing the interval already shown
    // starts no new calculation.
    if (m_page.setDisplayIntervalIndex(index))
        setNeedsRefreshDataForViewIncludeChildren(false, true);
}

void ORVBudgetSummaryViewController::stepPeriod(int direction)
{
    if (m_page.stepPeriod(direction))
        setNeedsRefreshDataForViewIncludeChildren(false, true);
}

// ---- Lifecycle ----

void ORVBudgetSummaryViewController::viewDidLoad()
{
    ORVLayoutViewController::viewDidLoad();
    // The filter lets eventFilter see the root view's resizes, after which the least width is
    // worked out again.
    if (layoutRootView())
        layoutRootView()->installEventFilter(this);
    // Narrower than its rows the page scrolls sideways rather than drawing them past its edge.
    if (auto* area = qobject_cast<QScrollArea*>(view()))
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ORVBudgetSummaryViewController::viewWillAppear()
{
    ORVLayoutViewController::viewWillAppear();
    // The list is made once, at the first appearance, with all five items. updateEnvelopeBarItems
    // then enables them and drops the three envelope items if the budget has no envelopes.
    if (!m_trailingBarItems) {
        m_trailingBarItems = QList<ORVDisplayableItemBarItem*>{exportBudgetBarItem(), editBudgetBarItem(), moveEnvelopeCashBarItem(),
                                                               adjustEnvelopeCashBarItem(), fillEnvelopesBarItem()};
        updateEnvelopeBarItems();
    }
    // A page that was never shown and restored nothing shows the month.
    if (!m_page.state().recurrenceRule && !m_page.state().startDate)
        setDisplayIntervalIndex(1);
    // Needed at each appearance, because viewDidDisappear cancels calculations that had not ended.
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

void ORVBudgetSummaryViewController::viewDidDisappear()
{
    ORVLayoutViewController::viewDidDisappear();
    cancelAllCalculationOperationsIncludeChildren(true);
}

// ---- Refresh ----

void ORVBudgetSummaryViewController::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    // Calculations from an earlier refresh are cancelled before the page makes a new one, so an
    // old period's work does not go on beside it.
    cancelAllCalculationOperationsIncludeChildren(false);
    // Without an operation there is nothing to queue, and refreshFinished is not emitted for this
    // call.
    const auto operation = m_page.refresh(calculationEnvironment());
    if (!operation)
        return;
    // The bar items are renewed as soon as the page has taken up the refresh, without waiting for
    // the calculation to end.
    updateEnvelopeBarItems();
    addCalculationOperation(operation, [](ORVViewController* controller, const OperationPtr& ended, bool) {
        // The controller may be gone by the time the queued call runs; the guarded pointer is then
        // null and the cast below gives null too.
        const QPointer<ORVViewController> page(controller);
        // The completion may come on the queue's thread; the page hears of it on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [page, ended] {
                auto* self = qobject_cast<ORVBudgetSummaryViewController*>(page.data());
                // The page decides whether the ended operation counts, and refreshFinished is
                // emitted only if it does.
                if (self && self->m_page.calculationDidEnd(ended))
                    emit self->refreshFinished();
            },
            Qt::QueuedConnection);
    });
}

void ORVBudgetSummaryViewController::budgetPageResultsDidChange()
{
    // The rows must be in place before reloadData, since the table asks the source for them again.
    m_tableSource->rows = m_page.history();
    if (m_historyTable)
        m_historyTable->reloadData();
    if (m_lineGraphView)
        m_lineGraphView->update();
    // New amounts can widen the columns, so the least width has to be measured again.
    fitLeastWidthToRows();
    // Emitted last, so a receiver finds the table's rows already replaced.
    emit resultsPublished();
}

// ---- Expansion ----

void ORVBudgetSummaryViewController::toggleSubAccounts(const ORVBudgetDestinationAccountSummaryRef& row)
{
    // Alt is read at the moment of the command. With no modifiers function set it counts as not
    // pressed.
    const bool option = m_modifiers && m_modifiers().testFlag(Qt::AltModifier);
    // When the page reports no change, there is nothing to save.
    if (!m_page.toggleSubAccounts(row, option))
        return;
    orv::Error error;
    // The expansion stays in memory; the user hears why it was not kept.
    if (!m_page.saveExpansion(calculationEnvironment(), &error))
        presentError(error);
}

void ORVBudgetSummaryViewController::presentError(const orv::Error& error)
{
    // A null error means nothing went wrong, so callers can pass the result of a write straight in
    // without testing it first.
    if (error.isNull())
        return;
    // The page may have no loaded view yet; the alert is then presented without a window.
    ORVMSheetPresenter::shared().presentAlert(isViewLoaded() ? view()->window() : nullptr, ORVMAlert::forError(error), {});
}

// ---- Envelopes ----

bool ORVBudgetSummaryViewController::envelopesCanBeAdjusted()
{
    // Not a plain query: a refusal also shows the alert, so call this only in answer to a user's
    // command and after quieter checks.
    if (m_page.canAdjustEnvelopes())
        return true;
    showCannotAdjustEnvelopesDialog();
    return false;
}

void ORVBudgetSummaryViewController::showCannotAdjustEnvelopesDialog()
{
    ORVMAlert alert = ORVMAlert::make(budgetPageControllerText("Invalid Date Range"));
    alert.informativeText = budgetPageControllerText(
        "We haven't perfected time travel yet. You cannot distribute cash or move money between envelopes in the future.");
    ORVMSheetPresenter::shared().presentAlert(isViewLoaded() ? view()->window() : nullptr, alert, {});
}

QList<ORVBudgetDestinationAccountSummaryRef> ORVBudgetSummaryViewController::envelopeSheetRows() const
{
    // Both groups of rows in one list, those of envelopeRows(true) first. The move and adjust
    // sheets are given the same list in the same order.
    return m_page.envelopeRows(true) + m_page.envelopeRows(false);
}

ORVBudgetMoveEnvelopeCashWindowController* ORVBudgetSummaryViewController::moveEnvelopeCashWindowController() const
{
    return m_moveEnvelopeCashWindowController;
}

ORVBudgetAdjustEnvelopeCashWindowController* ORVBudgetSummaryViewController::adjustEnvelopeCashWindowController() const
{
    return m_adjustEnvelopeCashWindowController;
}

void ORVBudgetSummaryViewController::moveEnvelopeCash()
{
    // The order matters: an open sheet or a budget without envelopes ends the command quietly, and
    // only then comes the check that may show an alert.
    if (m_moveEnvelopeCashWindowController || !m_page.showEnvelopes() || !envelopesCanBeAdjusted())
        return;
    QWidget* window = isViewLoaded() ? view()->window() : nullptr;
    auto* sheet = new ORVBudgetMoveEnvelopeCashWindowController(window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setFormatter(m_page.amountFormatter());
    sheet->setSourceAccountSummaries(envelopeSheetRows());
    // Held before the sheet begins, so a second command finds it and does not open another.
    m_moveEnvelopeCashWindowController = sheet;
    // The sheet belongs to the window and can outlast this controller, so the completion reaches
    // the page through a guarded pointer.
    QPointer<ORVBudgetSummaryViewController> self(this);
    sheet->beginSheetModalForWindow(
        window, [self, sheet](int code, const QString& sourceID, const QString& destinationID, const std::optional<orv::Decimal>& amount) {
            // The sheet's own code may still be running when it calls this, so its deletion waits
            // for the event loop.
            sheet->deleteLater();
            if (!self)
                return;
            // Cleared on cancel as well as on confirm, so the command works again at once, even
            // before the deferred deletion has happened.
            self->m_moveEnvelopeCashWindowController = nullptr;
            // The day is taken now: a sheet left open over midnight moves the cash on the new day.
            const auto date = self->m_page.cashDate();
            // Cash moves only on code 1 with both envelopes, an amount and a date. Anything else
            // ends without a write and without an alert.
            if (code != 1 || sourceID.isEmpty() || destinationID.isEmpty() || !amount || !date)
                return;
            // Built when the sheet ends, so the write uses the access and budget the page has at
            // that time.
            const ORVBudgetEnvelopeCashWrites writes(self->writeAccess(), self->budgetID());
            self->presentError(writes.moveCash(sourceID, destinationID, amount, *date));
        });
}

void ORVBudgetSummaryViewController::adjustEnvelopeCash()
{
    if (m_adjustEnvelopeCashWindowController || !m_page.showEnvelopes() || !envelopesCanBeAdjusted())
        return;
    // Without a date no sheet is opened. This check is also what allows the completion to read the
    // date without testing it again.
    const auto date = m_page.cashDate();
    if (!date)
        return;
    QWidget* window = isViewLoaded() ? view()->window() : nullptr;
    auto* sheet = new ORVBudgetAdjustEnvelopeCashWindowController(window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setFormatter(m_page.amountFormatter());
    sheet->setAccountSummaries(envelopeSheetRows());
    sheet->setTransactionDate(date);
    // Held for the same reason as the move sheet: while it is set, the command returns early.
    m_adjustEnvelopeCashWindowController = sheet;
    QPointer<ORVBudgetSummaryViewController> self(this);
    // One date for the lookup and the new transaction: the one the sheet was opened with.
    sheet->beginSheetModalForWindow(window,
                                    [self, sheet, date](int code, const QString& accountID, const std::optional<orv::Decimal>& amount) {
                                        sheet->deleteLater();
                                        if (!self)
                                            return;
                                        self->m_adjustEnvelopeCashWindowController = nullptr;
                                        // The date is the one captured at opening, unlike in
                                        // moveEnvelopeCash: if the page gave 31 March then,
                                        // confirming after midnight still writes 31 March.
                                        if (code != 1 || accountID.isEmpty() || !amount)
                                            return;
                                        const ORVBudgetEnvelopeCashWrites writes(self->writeAccess(), self->budgetID());
                                        self->presentError(writes.adjustCash(accountID, amount, *date));
                                    });
}

// ---- The period menu ----

void ORVBudgetSummaryViewController::showPeriodMenu(QWidget* anchor)
{
    // A popover still open from an earlier command is closed first, so there is at most one per
    // page.
    if (m_periodPopover)
        m_periodPopover->close();
    m_periodPopover = nullptr;
    const QStringList titles = m_page.dateIntervalTitles();
    // The picker's row is used directly as the interval index, so the menu opens only when the
    // page offers exactly four titles, for rows 0 to 3.
    if (!anchor || titles.size() != 4)
        return;
    QPointer<ORVBudgetSummaryViewController> self(this);
    m_periodPopover = ORVReportItemsPickerViewController::showInPopover(this, anchor, titles, budgetPageControllerText("Period"),
                                                                        Qt::BottomEdge, 260, displayIntervalIndex(), [self](qint64 row) {
                                                                            if (self->m_periodPopover)
                                                                                self->m_periodPopover->close();
                                                                            self->m_periodPopover = nullptr;
                                                                            // Rows 0 to 3 are passed on unchanged, so row 2
                                                                            // selects interval 2; a row outside that range, such
                                                                            // as -1, leaves the period alone.
                                                                            if (row >= 0 && row < 4)
                                                                                self->setDisplayIntervalIndex(row);
                                                                        });
}

// ---- Bar items ----

ORVDisplayableItemBarItem* ORVBudgetSummaryViewController::barItem(QPointer<ORVDisplayableItemBarItem>& held, const char* title,
                                                                   const QString& action)
{
    // Items are made on first request and then reused, so a caller always gets the same object
    // while it lives. If it was destroyed elsewhere, the guarded pointer is null and a new one is
    // made.
    if (!held) {
        held = ORVDisplayableItemBarItem::buttonBarItemWithTitle(budgetPageControllerText(title), QIcon(), this, action, this);
        // Off until the page enables those whose handlers have landed.
        if (QWidget* button = held->view())
            button->setEnabled(false);
        for (QAction* item : held->menuItems())
            item->setEnabled(false);
    }
    return held;
}

ORVDisplayableItemBarItem* ORVBudgetSummaryViewController::exportBudgetBarItem()
{
    return barItem(m_exportBarItem, "Export", ORVBudgetsActions::exportData);
}

ORVDisplayableItemBarItem* ORVBudgetSummaryViewController::editBudgetBarItem()
{
    return barItem(m_editBarItem, "Edit Budget", ORVBudgetsActions::editBudget);
}

ORVDisplayableItemBarItem* ORVBudgetSummaryViewController::moveEnvelopeCashBarItem()
{
    return barItem(m_moveCashBarItem, "Move Cash", ORVBudgetsActions::moveEnvelopeCash);
}

ORVDisplayableItemBarItem* ORVBudgetSummaryViewController::adjustEnvelopeCashBarItem()
{
    return barItem(m_adjustCashBarItem, "Adjust Cash", ORVBudgetsActions::adjustEnvelopeCash);
}

ORVDisplayableItemBarItem* ORVBudgetSummaryViewController::fillEnvelopesBarItem()
{
    return barItem(m_fillEnvelopesBarItem, "Fill Envelopes", ORVBudgetsActions::fillEnvelopes);
}

void ORVBudgetSummaryViewController::enableBarItem(ORVDisplayableItemBarItem* item, bool enabled)
{
    // The button and the menu actions stand for the same command, so both are switched together.
    // An item may have no button.
    if (QWidget* button = item->view())
        button->setEnabled(enabled);
    for (QAction* action : item->menuItems())
        action->setEnabled(enabled);
}

void ORVBudgetSummaryViewController::updateEnvelopeBarItems()
{
    // A refresh can come before the first appearance, when there is no list yet; viewWillAppear
    // calls this again once it has made one.
    if (!m_trailingBarItems)
        return;
    // The changes are made on a copy, so that the end of the method can tell whether the list
    // really differs.
    QList<ORVDisplayableItemBarItem*> items = *m_trailingBarItems;
    const QList<ORVDisplayableItemBarItem*> envelopeItems{moveEnvelopeCashBarItem(), adjustEnvelopeCashBarItem(), fillEnvelopesBarItem()};
    const bool envelopes = m_page.showEnvelopes();
    enableBarItem(moveEnvelopeCashBarItem(), envelopes);
    enableBarItem(adjustEnvelopeCashBarItem(), envelopes);
    // Filling and editing have conditions of their own, the same ones their actions are validated
    // with, so the bar and the menus agree.
    enableBarItem(fillEnvelopesBarItem(), canFillEnvelopes());
    enableBarItem(editBudgetBarItem(), canEditBudget());
    // The page exports whatever it shows, as File > Export Selection does.
    enableBarItem(exportBudgetBarItem(), true);
    // Without envelopes the five items shrink to Export and Edit Budget. When envelopes return,
    // Move Cash, Adjust Cash and Fill Envelopes are appended in that order, and the contains check
    // prevents duplicates.
    for (ORVDisplayableItemBarItem* item : envelopeItems) {
        if (envelopes && !items.contains(item))
            items.append(item);
        else if (!envelopes)
            items.removeAll(item);
    }
    // Enabling or disabling alone leaves the list equal, so the bar is not told to rebuild.
    if (items == *m_trailingBarItems)
        return;
    // Stored before the notice goes out, so whoever reads the items in answer to it sees the new
    // list.
    m_trailingBarItems = items;
    barItemsDidChange();
}

void ORVBudgetSummaryViewController::addActions()
{
    const auto rowOf = [](const ORVMRepresentedObjectCommand& row) {
        // The cast gives null when the sender carries no object or one of another kind, so methods
        // taking a row must expect null.
        return std::dynamic_pointer_cast<ORVBudgetDestinationAccountSummary>(orv::objectFromVariant(row.representedObject));
    };
    addAction(ORVBudgetsActions::toggleSubAccounts,
              [this, rowOf](const ORVMRepresentedObjectCommand& row) { toggleSubAccounts(rowOf(row)); });
    addAction(ORVBudgetsActions::incrementReportPeriod, [this](const ORVMCommand&) { incrementReportPeriod(); });
    addAction(ORVBudgetsActions::decrementReportPeriod, [this](const ORVMCommand&) { decrementReportPeriod(); });
    addAction(ORVBudgetsActions::showPeriodMenu, [this](const ORVMCommand& command) { showPeriodMenu(command.sourceWidget()); });
    addAction(ORVBudgetsActions::exportData, [this](const ORVMCommand&) { exportData(); });
    addAction(ORVBudgetsActions::showDestinationBudgetDetails,
              [this, rowOf](const ORVMRepresentedObjectCommand& row) { (void)showDestinationBudgetDetails(rowOf(row)); });
    // A history line is a different type from a category row, so it has its own cast; a null line
    // ends in the beep of showLineItemAccountDetails.
    addAction(ORVBudgetsActions::showLineItemAccountDetails, [this](const ORVMRepresentedObjectCommand& row) {
        (void)showLineItemAccountDetails(
            std::dynamic_pointer_cast<ORVBudgetCashFlowDetailsSummary>(orv::objectFromVariant(row.representedObject)));
    });
    addAction(ORVBudgetsActions::showScheduledTransaction, [this](const ORVMCommand&) { (void)showScheduledTransaction(); });
    addAction(ORVBudgetsActions::showBudgetItemEditor, [this, rowOf](const ORVMRepresentedObjectCommand& row, const ORVMCommand& command) {
        showBudgetItemEditor(rowOf(row), command.sourceWidget());
    });
    // The envelope editor only on a budget with envelopes, for a category row or a goal.
    const auto withEnvelopes = [this](const ORVMValidationItem&) { return m_page.showEnvelopes(); };
    addAction(
        ORVBudgetsActions::showBudgetItemEnvelopeEditor,
        [this](const ORVMRepresentedObjectCommand& row, const ORVMCommand& command) {
            const auto sender = orv::objectFromVariant(row.representedObject);
            // A goal is tried first; any other object is cast to a category row, which gives null
            // if it is neither.
            if (const auto goal = std::dynamic_pointer_cast<ORVBudgetGoalSummary>(sender))
                showBudgetItemEnvelopeEditor(goal, command.sourceWidget());
            else
                showBudgetItemEnvelopeEditor(std::dynamic_pointer_cast<ORVBudgetDestinationAccountSummary>(sender), command.sourceWidget());
        },
        withEnvelopes);
    // The validator asks the page each time, so the command follows the budget shown at that
    // moment.
    addAction(
        ORVBudgetsActions::moveEnvelopeCash, [this](const ORVMCommand&) { moveEnvelopeCash(); }, withEnvelopes);
    addAction(
        ORVBudgetsActions::adjustEnvelopeCash, [this](const ORVMCommand&) { adjustEnvelopeCash(); }, withEnvelopes);
    addAction(
        ORVBudgetsActions::editBudget, [this](const ORVMCommand&) { editBudget(); },
        [this](const ORVMValidationItem&) { return canEditBudget(); });
    addAction(
        ORVBudgetsActions::fillEnvelopes, [this](const ORVMCommand&) { fillEnvelopes(); },
        [this](const ORVMValidationItem&) { return canFillEnvelopes(); });
}

// ---- Navigation ----

ORVDisplayableItem ORVBudgetSummaryViewController::openForward(const ORVDisplayableItem& item)
{
    // A null item opens nothing but is still returned, so callers can see from the result whether
    // a page was opened.
    if (!item.isNull())
        ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), item);
    return item;
}

void ORVBudgetSummaryViewController::beep()
{
    QApplication::beep();
    // The signal goes with the sound so that a refused command can also be noticed by code.
    emit beeped();
}

ORVDisplayableItem ORVBudgetSummaryViewController::showDestinationBudgetDetails(const ORVBudgetDestinationAccountSummaryRef& row)
{
    const ORVBudgetPageState& state = m_page.state();
    // On a details page, the row of the account already shown would only open the same page again,
    // so it is ignored.
    if (!row || (state.isDetails() && row->hasAccount() && row->accountID == state.accountID))
        return {};
    // All three values are needed to describe the target page and are dereferenced below; if one
    // is missing, the command ends quietly.
    if (!state.referenceDate || !state.startDate || !state.recurrenceRule)
        return {};
    // A row without an account has no details page of its own. It opens a report of the
    // uncategorized transactions instead, on the income or expense side according to the row.
    if (!row->hasAccount())
        return openForward(
            ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(m_page.uncategorizedTransactionReport(row->isIncome())));
    return openForward(ORVBudgetPresenterFactory::makeDisplayableItemForBudgetDetails(state.budgetID, row->accountID, *state.referenceDate,
                                                                                      *state.startDate, *state.recurrenceRule));
}

ORVDisplayableItem ORVBudgetSummaryViewController::showLineItemAccountDetails(const ORVBudgetCashFlowDetailsSummaryRef& line)
{
    // A null line, an empty ID and an ID the page cannot place all end up without a location, and
    // so share one refusal.
    const auto location = line && !line->lineItemID.isEmpty() ? m_page.lineItemLocation(line->lineItemID) : std::nullopt;
    if (!location) {
        beep();
        return {};
    }
    // The register opens with the location's main line item selected, which is not taken from the
    // clicked line's own ID.
    return openForward(ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
        location->accountID, location->accountClass, ORVPrimaryAccountPresenterFactory::RegisterMode, QStringList{location->mainLineItemID},
        std::nullopt, false));
}

ORVDisplayableItem ORVBudgetSummaryViewController::showScheduledTransaction()
{
    return openForward(
        ORVTransactionTemplatePresenterFactory::makeDisplayableItemForTransactionTemplateSettingsWithSelectedIDs(std::nullopt));
}

ORVDisplayableItem ORVBudgetSummaryViewController::budgetAccountItemEditorDidSelectScheduledSelectorWithID(const QString& scheduleID)
{
    // A schedule for which the page has no template still opens the settings, with nothing
    // selected, just as showScheduledTransaction does.
    const std::optional<QString> templateID = m_page.scheduleTemplateID(scheduleID);
    return openForward(ORVTransactionTemplatePresenterFactory::makeDisplayableItemForTransactionTemplateSettingsWithSelectedIDs(
        templateID ? std::optional<QStringList>(QStringList{*templateID}) : std::nullopt));
}

// ---- Export ----

namespace {
// The ID offered in the list of sections is compared again when writing, so both places must use
// this one constant.
const QString budgetExportSectionID = QStringLiteral("budget");
}

void ORVBudgetSummaryViewController::exportData()
{
    const QString name = m_page.budgetName();
    QPointer<ORVBudgetSummaryViewController> page(this);
    // This controller is handed over as the source of the export; the fileExportController methods
    // below supply its types, sections and content. An empty budget name is passed as no name at
    // all.
    ORVFileExportController::make(this)->beginExportWithSavePanelForWindow(
        isViewLoaded() ? view()->window() : nullptr, name.isEmpty() ? std::nullopt : std::optional<QString>(name),
        [page](ORVFileExportController&, const std::optional<orv::Error>& error) {
            // The export can end after the page has gone, in which case its error is dropped.
            if (error && page)
                page->presentError(*error);
        });
}

QList<qint64> ORVBudgetSummaryViewController::fileExportControllerSupportedExportTypes(QObject*) const
{
    return {ORVFileExportTypeCommaSeparated, ORVFileExportTypeTabDelimited};
}

QVariantList ORVBudgetSummaryViewController::fileExportControllerSectionIDsForType(QObject*, qint64) const
{
    // The type is not looked at, here or when writing: comma and tab files hold the same single
    // section.
    return {budgetExportSectionID};
}

void ORVBudgetSummaryViewController::fileExportControllerWriteSection(QObject*, const QVariant& sectionID, qint64,
                                                                      ORVFTabularDataWriter& writer) const
{
    // An unknown section ID writes nothing.
    if (sectionID.toString() == budgetExportSectionID)
        m_page.writeExport(writer);
}

QString ORVBudgetSummaryViewController::fileExportControllerNameForSectionID(QObject*, const QVariant&) const
{
    return budgetPageControllerText("Budget Data");
}

// ---- The comparison graph ----

namespace {
// Must match the placeholder's identifier in the layout. Loading, printing and deconfiguring all
// find the graph's place by it.
const QString budgetGraphPlaceholderID = QStringLiteral("comparison-line-graph");
}

void ORVBudgetSummaryViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    // The base goes first, and the placeholder is then looked up from the root primitive.
    ORVLayoutViewController::primitivesDidLoad(primitives);
    const ORVCLayoutPrimitivePtr root = rootPrimitive();
    // A missing root, a missing identifier and a primitive of another kind all give null here; the
    // page is then shown without a graph.
    auto* placeholder =
        root ? dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(root->primitiveWithIdentifier(budgetGraphPlaceholderID)) : nullptr;
    if (!placeholder)
        return;
    auto* graph = new ORVBudgetComparisonLineGraphView;
    graph->setDataSource(m_graphSource);
    placeholder->setView(graph);
    // Kept so that new results can repaint this graph; it stays null for a layout without the
    // placeholder.
    m_lineGraphView = graph;
}

void ORVBudgetSummaryViewController::primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives)
{
    ORVLayoutViewController::primitivesDidLoadForPrint(primitives);
    // The printed page draws a graph of its own over the same answers.
    const auto placeholder = primitives
        ? std::dynamic_pointer_cast<ORVMLayoutPlaceholderPrimitive>(orv::objectFromVariant(primitives->value(budgetGraphPlaceholderID)))
        : nullptr;
    if (!placeholder)
        return;
    // This view is not stored in m_lineGraphView, so repaints on new results keep going to the
    // graph on screen.
    auto* graph = new ORVBudgetComparisonLineGraphView;
    graph->setDataSource(m_graphSource);
    placeholder->setView(graph);
}

// ---- Table primitive ----

void ORVBudgetSummaryViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive)) {
        const auto shared = std::dynamic_pointer_cast<ORVCLayoutTablePrimitive>(table->shared_from_this());
        // In environment 1 every table is given the source but none is held. Otherwise only the
        // first table becomes m_historyTable, and later ones are left alone until it is released.
        if (environment == 1) {
            table->setDataSource(m_tableSource);
            table->setDelegate(m_tableSource);
        } else if (!m_historyTable && shared) {
            m_historyTable = shared;
            table->setDataSource(m_tableSource);
            table->setDelegate(m_tableSource);
        }
    }
    // The base runs last, when the table already has its data source and delegate.
    ORVLayoutViewController::configurePrimitive(primitive, environment);
}

void ORVBudgetSummaryViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // The graph's view is removed only in environment 1, and its data source is cleared before the
    // placeholder lets go of it.
    if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
        placeholder && environment == 1 && placeholder->identifier() == budgetGraphPlaceholderID) {
        if (auto* graph = qobject_cast<ORVBudgetComparisonLineGraphView*>(placeholder->view()))
            graph->setDataSource(nullptr);
        placeholder->setView(nullptr);
    }
    if (auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive)) {
        if (environment == 1) {
            // Only a table that still uses this page's source is cleared, so a source set by
            // someone else stays.
            if (table->dataSource() == m_tableSource) {
                table->setDataSource(nullptr);
                table->setDelegate(nullptr);
            }
        } else if (m_historyTable.get() == table) {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
            // Releasing the held table lets the next one configured take its place, and keeps
            // reloadData from reaching a table no longer in use.
            m_historyTable.reset();
        }
    }
    ORVLayoutViewController::deconfigurePrimitive(primitive, environment);
}

// ---- Bindings ----

// The page's keys are its presenter's, over the base's.
const ORVCLayoutOwnerBindings<ORVBudgetSummaryViewController>& ORVBudgetSummaryViewController::ownerBindings()
{
    // Built once and shared by all controllers. The page is fetched from the controller passed at
    // each lookup, so the shared table holds on to no single page.
    static const ORVCLayoutOwnerBindings<ORVBudgetSummaryViewController> bindings = [] {
        ORVCLayoutOwnerBindings<ORVBudgetSummaryViewController> made{ORVLayoutViewController::ownerBindings(), {}};
        made.insertPart(ORVBudgetSummaryPage::bindings(),
                        [](const ORVBudgetSummaryViewController& controller) -> const ORVBudgetSummaryPage& { return controller.m_page; });
        return made;
    }();
    return bindings;
}

QVariant ORVBudgetSummaryViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// Tells the layout that the keys changed, and renews the lines the window's review snapshot lists
// for the page (the layout draws its texts itself).
void ORVBudgetSummaryViewController::budgetPageValuesDidChange(const QStringList& keys)
{
    if (isViewLoaded())
        view()->setProperty(ORVWindowSnapshotLinesProperty, m_page.snapshotLines());
    ownerValuesChangedForKeys(keys);
    // Changed texts can need wider fitted columns, so the least width is measured again here too.
    fitLeastWidthToRows();
}

// ---- Least width ----

namespace {

// What a group's columns take at their narrowest: fixed and fitted columns as last computed (a
// fixed amount column is widened to the widest amount in view), shared columns at their least
// (the names give way), and the gaps between them.
double budgetPageLeastWidthOfColumns(const ORVCLayoutColumnGroup& group)
{
    // With gaps of 20, a Percent column at least 120 wide but now 400, and a fixed column of 80,
    // the result is 20 + 120 + 80 = 220.
    double width = group.totalColumnPadding();
    for (const ORVCLayoutColumnPtr& column : group.columns())
        width += column->type() == ORVCLayoutColumn::Percent ? column->minWidth() : column->computedWidth();
    return width;
}

// The widest of the least widths of the groups the page's rows line up in, and the page's insets.
double budgetPageLeastWidth(ORVCLayoutPrimitive& root)
{
    // Many rows can line up in the same group, so each group is measured once.
    QSet<const ORVCLayoutColumnGroup*> seen;
    double widest = 0;
    root.enumeratePrimitives(ORVCLayoutEnumerationIncludedPrimitivesOnly,
                             [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
                                 const auto* row = dynamic_cast<ORVCLayoutRowPrimitive*>(primitive);
                                 const ORVCLayoutColumnGroupPtr group = row ? row->columnGroup() : nullptr;
                                 // Primitives that are not rows, and rows without a column group,
                                 // do not count towards the width.
                                 if (!group || seen.contains(group.get()))
                                     return;
                                 seen.insert(group.get());
                                 widest = std::max(widest, budgetPageLeastWidthOfColumns(*group));
                             });
    const ORVCLayoutInsetMetrics insets = root.insetMetrics();
    // Rounded up so that a fraction is not cut off: 611.2 with offsets of 20 on each side gives
    // 651.2, and so 652.
    return std::ceil(widest + insets.leftOffset + insets.rightOffset);
}

} // namespace

void ORVBudgetSummaryViewController::fitLeastWidthToRows()
{
    // Results, values and resizes may each ask in quick succession; while one update is waiting,
    // further requests are covered by it.
    if (m_leastWidthUpdateQueued || !layoutRootView())
        return;
    m_leastWidthUpdateQueued = true;
    const QPointer<ORVBudgetSummaryViewController> self(this);
    // The work waits for the next turn of the event loop, so it does not lay out the page in the
    // middle of a resize or while values are still changing.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Cleared before the update, so that a resize caused by the new minimum width can queue
        // another one.
        self->m_leastWidthUpdateQueued = false;
        self->updateLeastWidth();
    });
}

void ORVBudgetSummaryViewController::updateLeastWidth()
{
    ORVMLayoutRootView* root = layoutRootView();
    const ORVCLayoutPrimitivePtr layout = heldRootPrimitive();
    if (!root || !layout)
        return;
    // The measurement reads widths as last computed, so the layout must be brought up to date
    // first or the minimum would follow old amounts.
    root->updatePrimitiveLayoutIfNeeded();
    root->setMinimumLayoutWidth(budgetPageLeastWidth(*layout));
}

bool ORVBudgetSummaryViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only noticed here; the event still goes on to the base, which decides whether
    // it is consumed.
    if (event->type() == QEvent::Resize && watched == layoutRootView())
        fitLeastWidthToRows();
    return ORVLayoutViewController::eventFilter(watched, event);
}

ORVBudgetComparisonLineGraphView* ORVBudgetSummaryViewController::lineGraphView() const
{
    return m_lineGraphView;
}
