#pragma once
// The budget page: one budget shown a period at a time (a week, month, quarter or year of its
// fiscal year), with its budgeted and unbudgeted expenses and income, the sub-categories of an
// expanded row beneath it, each row's budgeted, actual and (with envelopes) envelope figures, the
// bills due, the goals' line and the totals; in details mode (an item of one category) that
// category's own figures, bills and envelope history. The screen is the layout "ORVBudget",
// "ORVBudgetEnvelope" (a budget with envelopes) or "ORVBudgetDetails", root "main".
//
// Every refresh (appearing, a change of period, every document change) has the page model read the
// document as one snapshot and start one budgeted-categories calculation with a run of its own; a
// refresh retires the previous run, so only the latest run's rows are shown and a superseded run's
// late calls reach nothing. What is shown changes only when a run finishes. The rows' expansion
// is kept per budget in the document (whole-budget view only). The controller touches no model
// object: the page model (`ORVBudgetSummaryPage`) does that work. Main thread only.
#include "Budgets/Controllers/ORVBudgetAccountItemEditorViewController.h"
#include "Budgets/Presenters/ORVBudgetGoalSummary.h"
#include "Budgets/Presenters/ORVBudgetSummaryPage.h"

#include "ImportExport/Public/ORVFileExportSectionNames.h"
#include "SourceList/Public/ORVDisplayableItem.h"
#include "SourceList/Public/ORVDisplayableItemBarItemSource.h"
#include "SourceList/Public/ORVFileExportControllerDelegate.h"
#include "SourceList/Public/ORVLayoutViewController.h"

#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QPointer>

class ORVApplicationEnvironment;
class ORVBudgetAccountItemEnvelopeEditorViewController;
class ORVBudgetAdjustEnvelopeCashWindowController;
class ORVBudgetPageAssistantRun;
class ORVMPopoverViewController;
class ORVBudgetComparisonLineGraphView;
class ORVBudgetMoveEnvelopeCashWindowController;
class ORVBudgetSummaryGraphDataSource;
class ORVBudgetSummaryTableSource;
class ORVCLayoutTablePrimitive;
class ORVDisplayableItemBarItem;
class ORVMPopover;

class ORVBudgetSummaryViewController : public ORVLayoutViewController,
                                       public ORVDisplayableItemContentViewController,
                                       public ORVDisplayableItemBarItemSource,
                                       public ORVBudgetSummaryPageListener,
                                       public ORVFileExportControllerDelegate,
                                       public ORVFileExportSectionNames,
                                       public ORVBudgetAccountItemEditorViewControllerDelegate {
    Q_OBJECT
public:
    explicit ORVBudgetSummaryViewController(QObject* parent = nullptr);
    ~ORVBudgetSummaryViewController() override;

    // The clock and keyboard of every page made from now on (the environment's, set by the door).
    static void setEnvironment(const ORVApplicationEnvironment& environment);
    void setClock(std::function<orv::Date()> clock) { m_page.setClock(std::move(clock)); }
    void setKeyboardModifiers(std::function<Qt::KeyboardModifiers()> modifiers) { m_modifiers = std::move(modifiers); }

    QString primtiveFileName() const override;
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    // ---- Displayable item ----
    // The item it was loaded with, its properties replaced by the period and mode shown now.
    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }

    // ---- The page model: identity, period, results and bound values ----
    ORVBudgetSummaryPage& page() { return m_page; }
    const ORVBudgetSummaryPage& page() const { return m_page; }
    const QString& budgetID() const { return m_page.state().budgetID; }
    const QString& accountID() const { return m_page.state().accountID; }
    qint64 displayIntervalIndex() const { return m_page.state().displayIntervalIndex; }
    // A change stores the index, clears the start and asks for an interrupting refresh.
    void setDisplayIntervalIndex(qint64 index);
    void incrementReportPeriod() { stepPeriod(1); }
    void decrementReportPeriod() { stepPeriod(-1); }
    void refreshDataForView() override;
    bool refreshInProgress() const { return m_page.refreshInProgress(); }

    // The disclosure of a row: Alt (the environment's keyboard) expands or collapses every
    // top-level row, deeply; saved under the budget's id in the whole-budget view (a failure is
    // shown as a sheet, the expansion stays).
    void toggleSubAccounts(const ORVBudgetDestinationAccountSummaryRef& row);

    // ---- Navigation ----
    // A category row: its details on the same period (nothing for the category shown in details
    // mode); the details item it went to, or a null item.
    // An uncategorized row opens a transaction report of the period over the budget's source
    // accounts and that side's uncategorized line items.
    ORVDisplayableItem showDestinationBudgetDetails(const ORVBudgetDestinationAccountSummaryRef& row);
    // A history line: its transaction's main line item selected in that account's register; a
    // beep (and a null item) for a line without a line item.
    ORVDisplayableItem showLineItemAccountDetails(const ORVBudgetCashFlowDetailsSummaryRef& line);
    // The scheduled transactions' settings page, nothing selected.
    ORVDisplayableItem showScheduledTransaction();
    // What the budget item editor calls for a bill it lists: the scheduled transactions' settings
    // page with the schedule's transaction template selected (none selected for an unknown schedule).
    ORVDisplayableItem budgetAccountItemEditorDidSelectScheduledSelectorWithID(const QString& scheduleID);
    void budgetAccountItemEditorViewControllerDidSelectScheduledSelectorWithID(ORVBudgetAccountItemEditorViewController* editor,
                                                                               const QString& scheduleID) override;

    // ---- The period menu ----
    // The four titles in a popover beside the anchor; a choice sets the index.
    void showPeriodMenu(QWidget* anchor);
    ORVMPopover* periodMenuPopover() const { return m_periodPopover; }

    // ---- The envelope history table (screen) ----
    ORVCLayoutTablePrimitive* historyTable() const { return m_historyTable.get(); }

    // ---- The comparison graph (screen) ----
    ORVBudgetComparisonLineGraphView* lineGraphView() const;
    const std::shared_ptr<ORVBudgetSummaryGraphDataSource>& graphDataSource() const { return m_graphSource; }

    // ---- Export ----
    // The save panel as a sheet of the page's window, the budget's name suggested; a failed write
    // is told in an alert there.
    void exportData();
    QList<qint64> fileExportControllerSupportedExportTypes(QObject* controller) const override;
    QVariantList fileExportControllerSectionIDsForType(QObject* controller, qint64 exportType) const override;
    void fileExportControllerWriteSection(QObject* controller, const QVariant& sectionID, qint64 exportType,
                                          ORVFTabularDataWriter& writer) const override;
    QString fileExportControllerNameForSectionID(QObject* controller, const QVariant& sectionID) const override;

    // ---- Bar items ----
    ORVDisplayableItemBarItem* exportBudgetBarItem();
    ORVDisplayableItemBarItem* editBudgetBarItem();
    ORVDisplayableItemBarItem* moveEnvelopeCashBarItem();
    ORVDisplayableItemBarItem* adjustEnvelopeCashBarItem();
    ORVDisplayableItemBarItem* fillEnvelopesBarItem();
    QList<ORVDisplayableItemBarItem*> trailingBarItems() const override
    {
        return m_trailingBarItems.value_or(QList<ORVDisplayableItemBarItem*>());
    }

    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVBudgetSummaryViewController>& ownerBindings();
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    // ---- Envelopes ----
    // Whether cash may be moved in the shown period; for a future one the "Invalid Date Range"
    // alert is shown on the page's window and the answer is no.
    bool envelopesCanBeAdjusted();
    void showCannotAdjustEnvelopesDialog();
    // The move sheet over every envelope (expense then income) on the page's window; OK moves the
    // amount on the cash date of that moment through the document's write bracket, its error shown
    // on the page's window. Nothing for a future period (the "Invalid Date Range" alert).
    void moveEnvelopeCash();
    // The adjust sheet over the same envelopes on the cash date; OK adds the amount to the chosen
    // envelope on that date. Only for the current or a past period.
    void adjustEnvelopeCash();
    // ---- Editors ----
    // A category row's budget in a popover beside the anchor (its left edge): how much and how
    // often from the shown period on, its bills listed. A row without account beeps.
    void showBudgetItemEditor(const ORVBudgetDestinationAccountSummaryRef& row, QWidget* anchor);
    // Cash into the envelope of a category row or a goal, in a popover below the anchor, from
    // another envelope on the cash date. Nothing for a future period (the "Invalid Date Range" alert).
    void showBudgetItemEnvelopeEditor(const ORVBudgetDestinationAccountSummaryRef& row, QWidget* anchor);
    void showBudgetItemEnvelopeEditor(const ORVBudgetGoalSummaryRef& goal, QWidget* anchor);
    ORVBudgetAccountItemEditorViewController* budgetItemEditor() const;
    ORVBudgetAccountItemEnvelopeEditorViewController* envelopeEditor() const;
    ORVMPopoverViewController* editorPopover() const { return m_editorPopover; }

    // ---- Assistants ----
    // Whether the budget assistant can run on this budget (its resources and the document's display
    // currency), and whether the cash distribution can (its resources, envelopes).
    bool canEditBudget() const;
    bool canFillEnvelopes() const;
    // The budget assistant on this budget from the shown period's start, document-modal over the
    // page's window; finishing commits its changes, a failure shown on the page's window.
    void editBudget();
    // The cash distribution over the envelopes (600 × 800), after the envelope gate.
    void fillEnvelopes();
    // The assistant shown now (null once it ended).
    ORVMAssistantWindowController* assistantWindowController() const { return m_assistant; }
    // How the page presents an assistant: document-modal on its window by default; tests set their
    // own runner, which must call `ended` with the end code.
    using AssistantRunner = std::function<void(ORVMAssistantWindowController* assistant, std::function<void(int)> ended)>;
    static void setAssistantRunner(AssistantRunner runner);

    // The open sheets (null once they ended).
    ORVBudgetMoveEnvelopeCashWindowController* moveEnvelopeCashWindowController() const;
    ORVBudgetAdjustEnvelopeCashWindowController* adjustEnvelopeCashWindowController() const;

    // An error in words on the page's window.
    void presentError(const orv::Error& error);

signals:
    // A run's results were taken.
    void resultsPublished();
    // The current run's calculation ended (refreshInProgress is off).
    void refreshFinished();
    // The page refused what was asked with the system's beep.
    void beeped();

protected:
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;
    void primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives) override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void viewDidDisappear() override;

private:
    void addActions();
    void beep();
    ORVDisplayableItem openForward(const ORVDisplayableItem& item);
    void stepPeriod(int direction);
    void updateEnvelopeBarItems();
    void runAssistant(const std::shared_ptr<ORVBudgetPageAssistantRun>& run, const QSize& size);
    void presentEditor(ORVViewController* editor, QWidget* anchor, Qt::Edge edge);
    void showEnvelopeEditorFor(const QVariant& sender, QWidget* anchor);
    void enableBarItem(ORVDisplayableItemBarItem* item, bool enabled);
    QList<ORVBudgetDestinationAccountSummaryRef> envelopeSheetRows() const;
    void budgetPageValuesDidChange(const QStringList& keys) override;
    void budgetPageResultsDidChange() override;
    ORVDisplayableItemBarItem* barItem(QPointer<ORVDisplayableItemBarItem>& held, const char* title, const QString& action);
    // The page's least width follows its rows (their amounts as wide as the widest shown); below it
    // the page scrolls sideways. Once after the texts published together, or after a resizing.
    void fitLeastWidthToRows();
    void updateLeastWidth();

    ORVBudgetSummaryPage m_page;
    ORVDisplayableItem m_cachedDisplayableItem;
    std::function<Qt::KeyboardModifiers()> m_modifiers;
    std::shared_ptr<ORVBudgetSummaryTableSource> m_tableSource;
    std::shared_ptr<ORVCLayoutTablePrimitive> m_historyTable;
    std::shared_ptr<ORVBudgetSummaryGraphDataSource> m_graphSource;
    QPointer<ORVBudgetComparisonLineGraphView> m_lineGraphView;
    QPointer<ORVMPopover> m_periodPopover;
    QPointer<ORVMPopoverViewController> m_editorPopover;
    QPointer<ORVMAssistantWindowController> m_assistant;
    QPointer<ORVBudgetMoveEnvelopeCashWindowController> m_moveEnvelopeCashWindowController;
    QPointer<ORVBudgetAdjustEnvelopeCashWindowController> m_adjustEnvelopeCashWindowController;
    QPointer<ORVDisplayableItemBarItem> m_exportBarItem, m_editBarItem, m_moveCashBarItem, m_adjustCashBarItem, m_fillEnvelopesBarItem;
    std::optional<QList<ORVDisplayableItemBarItem*>> m_trailingBarItems;
    bool m_leastWidthUpdateQueued = false;
};
