// The budget page's editors: the budget item and envelope popovers, and the two assistants the
// page runs on its budget.
#include "Budgets/Controllers/ORVBudgetAccountItemEnvelopeEditorViewController.h"
#include "Budgets/Controllers/ORVBudgetSummaryViewController.h"
#include "Budgets/Presenters/ORVBudgetPageAssistants.h"

#include "MacOSSupport/Assistants/ORVMAssistantPresentation.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QCoreApplication>
#include <QWindow>

namespace {

// Translates under the page class's context, so texts used in this unit share their catalogue
// entries with the class rather than with an unnamed helper.
QString budgetEditorsText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetSummaryViewController", text);
}

// Held in a function-local static, so it is built on first use and shared by every page. It starts
// empty, which runAssistant takes as "use the default presentation".
ORVBudgetSummaryViewController::AssistantRunner& budgetPageAssistantRunner()
{
    static ORVBudgetSummaryViewController::AssistantRunner runner;
    return runner;
}

// The editor while its popover is shown.
template <typename Editor>
Editor* budgetPageEditorIn(ORVMPopoverViewController* popover)
{
    // The controller outlives its popover until its deferred deletion runs, so a non-null pointer
    // is not enough: its popover is asked for too. The cast yields null when the other kind of
    // editor is open.
    return popover && popover->popover() ? qobject_cast<Editor*>(popover->contentViewController()) : nullptr;
}

} // namespace

// ---- Popovers ----

ORVBudgetAccountItemEditorViewController* ORVBudgetSummaryViewController::budgetItemEditor() const
{
    return budgetPageEditorIn<ORVBudgetAccountItemEditorViewController>(m_editorPopover);
}

ORVBudgetAccountItemEnvelopeEditorViewController* ORVBudgetSummaryViewController::envelopeEditor() const
{
    return budgetPageEditorIn<ORVBudgetAccountItemEnvelopeEditorViewController>(m_editorPopover);
}

// Takes over the editor: from here it lives as long as the popover controller made for it, whether
// or not the popover could be shown.
void ORVBudgetSummaryViewController::presentEditor(ORVViewController* editor, QWidget* anchor, Qt::Edge edge)
{
    // One editor at a time. A shown popover is closed, and its willClose connection then deletes
    // its controller; a controller without a popover gets no such signal and is deleted directly.
    if (m_editorPopover)
        m_editorPopover->popover() ? (void)m_editorPopover->popover()->close() : m_editorPopover->deleteLater();
    editor->setPresentingViewController(this);
    auto* popover = new ORVMPopoverViewController(editor, this);
    // The popover controller lets its content controller go when deleted: the editor goes with it.
    connect(popover, &QObject::destroyed, editor, &QObject::deleteLater);
    popover->setContentViewInset(QMargins(12, 12, 12, 12));
    m_editorPopover = popover;
    // Without an anchor the popover hangs on the page's view with an empty rectangle; with no
    // loaded view either there is nothing to show it from, and `shown` stays null.
    QWidget* from = anchor ? anchor : (isViewLoaded() ? view() : nullptr);
    ORVMPopover* shown = from ? popover->presentRelativeToRect(anchor ? anchor->rect() : QRect(), from, edge) : nullptr;
    if (!shown) {
        // No popover means no willClose, so the controller has to be deleted here; the destroyed
        // connection above then takes the editor along.
        popover->deleteLater();
        return;
    }
    shown->setBehavior(ORVMPopover::Behavior::SemiTransient);
    // The controller and its editor go with the popover.
    connect(shown, &ORVMPopover::willClose, popover, &QObject::deleteLater);
}

void ORVBudgetSummaryViewController::showBudgetItemEditor(const ORVBudgetDestinationAccountSummaryRef& row, QWidget* anchor)
{
    const ORVBudgetPageState& state = m_page.state();
    if (!row || !row->hasAccount() || !state.startDate) {
        beep();
        return;
    }
    orv::Error error;
    // `begin` has two ways to refuse: null with an error set, which is shown in words, and null
    // with the error left empty, which gets just a beep.
    auto editing =
        ORVBudgetItemEditing::begin(document(), calculationEnvironment(), state.budgetID, row->accountID, *state.startDate, &error);
    if (!editing) {
        if (error.isNull())
            beep();
        else
            presentError(error);
        return;
    }
    // The period's bills, else those ahead of it.
    QList<ORVBudgetBillInfoRef> bills = row->displayBillInfos();
    // The two lists are not merged: one bill in the period is enough to keep the future ones out
    // of the editor.
    if (bills.isEmpty())
        bills = row->displayFutureBillInfos();
    // `editing` is moved into the editor and is empty afterwards, so anything needed from it must
    // be read before this line.
    auto* editor = new ORVBudgetAccountItemEditorViewController(std::move(editing), !row->unexpected(), bills);
    editor->setDelegate(this);
    presentEditor(editor, anchor, Qt::LeftEdge);
}

void ORVBudgetSummaryViewController::budgetAccountItemEditorViewControllerDidSelectScheduledSelectorWithID(
    ORVBudgetAccountItemEditorViewController*, const QString& scheduleID)
{
    (void)budgetAccountItemEditorDidSelectScheduledSelectorWithID(scheduleID);
}

void ORVBudgetSummaryViewController::showBudgetItemEnvelopeEditor(const ORVBudgetDestinationAccountSummaryRef& row, QWidget* anchor)
{
    showEnvelopeEditorFor(QVariant::fromValue(row), anchor);
}

void ORVBudgetSummaryViewController::showBudgetItemEnvelopeEditor(const ORVBudgetGoalSummaryRef& goal, QWidget* anchor)
{
    showEnvelopeEditorFor(QVariant::fromValue(goal), anchor);
}

void ORVBudgetSummaryViewController::showEnvelopeEditorFor(const QVariant& sender, QWidget* anchor)
{
    // The order matters: envelopesCanBeAdjusted shows an alert when it refuses, so a budget
    // without envelopes has to leave before it is asked.
    if (!m_page.showEnvelopes() || !envelopesCanBeAdjusted())
        return;
    const auto date = m_page.cashDate();
    if (!date)
        return;
    // The sender holds either a row or a goal. QVariant gives a default, null reference for the
    // type it does not hold, so at most one of the two is set and the other branch is skipped.
    const auto row = sender.value<ORVBudgetDestinationAccountSummaryRef>();
    const auto goal = sender.value<ORVBudgetGoalSummaryRef>();
    const auto destination = row ? ORVBudgetAccountItemEnvelopeEditorDestionationSummary::forRow(row)
                                 : ORVBudgetAccountItemEnvelopeEditorDestionationSummary::forGoal(goal);
    if (destination.isEmpty()) {
        beep();
        return;
    }
    // The edited envelope is never its own counterpart.
    const auto without = [&row](ORVBudgetSummaryPage::Rows rows) {
        rows.removeAll(row);
        return rows;
    };
    QList<ORVBudgetGoalSummaryRef> goals = m_page.goalSummaries();
    goals.removeAll(goal);
    ORVBudgetEnvelopeEditing editing(destination, without(m_page.envelopeRows(true)), without(m_page.envelopeRows(false)), goals,
                                     m_page.state().budgetID, *date);
    auto* editor = new ORVBudgetAccountItemEnvelopeEditorViewController(std::move(editing), m_page.amountFormatter());
    presentEditor(editor, anchor, Qt::BottomEdge);
}

// ---- Assistants ----

void ORVBudgetSummaryViewController::setAssistantRunner(AssistantRunner runner)
{
    // An empty function brings back the default presentation, since runAssistant tests the runner
    // before calling it.
    budgetPageAssistantRunner() = std::move(runner);
}

bool ORVBudgetSummaryViewController::canEditBudget() const
{
    auto* self = const_cast<ORVBudgetSummaryViewController*>(this);
    // The plain state checks come first, so canStart is consulted just for a full view of an
    // identified budget.
    return !m_page.state().budgetID.isEmpty() && m_page.showingFullBudget()
        && ORVBudgetPageAssistantRun::canStart(ORVBudgetPageAssistantRun::Kind::EditBudget, self->document(),
                                               self->calculationEnvironment());
}

bool ORVBudgetSummaryViewController::canFillEnvelopes() const
{
    auto* self = const_cast<ORVBudgetSummaryViewController*>(this);
    return m_page.showEnvelopes()
        && ORVBudgetPageAssistantRun::canStart(ORVBudgetPageAssistantRun::Kind::FillEnvelopes, self->document(),
                                               self->calculationEnvironment());
}

void ORVBudgetSummaryViewController::editBudget()
{
    const auto& start = m_page.state().startDate;
    // A second request while an assistant is open is ignored, as is one made before the page has a
    // period.
    if (m_assistant || !start)
        return;
    // The default QSize is invalid (-1 × -1), which tells runAssistant to leave the window at its
    // own size.
    runAssistant(ORVBudgetPageAssistantRun::begin(ORVBudgetPageAssistantRun::Kind::EditBudget, document(), calculationEnvironment(),
                                                  m_page.state().budgetID, *start),
                 QSize());
}

void ORVBudgetSummaryViewController::fillEnvelopes()
{
    const auto& start = m_page.state().startDate;
    // The envelope gate stands last because it may show an alert; the silent refusals must be
    // settled before it.
    if (m_assistant || !start || !m_page.showEnvelopes() || !envelopesCanBeAdjusted())
        return;
    runAssistant(ORVBudgetPageAssistantRun::begin(ORVBudgetPageAssistantRun::Kind::FillEnvelopes, document(), calculationEnvironment(),
                                                  m_page.state().budgetID, *start),
                 QSize(600, 800));
}

void ORVBudgetSummaryViewController::runAssistant(const std::shared_ptr<ORVBudgetPageAssistantRun>& run, const QSize& size)
{
    // `begin` may hand back no run; nothing has been created by then, so there is nothing to undo.
    if (!run)
        return;
    auto* assistant = new ORVMAssistantWindowController(run->session());
    if (size.isValid()) {
        assistant->window()->move(0, 0);
        assistant->window()->resize(size);
    }
    // Set before presenting, so that `ended` finds it and can clear it even if the runner calls
    // back at once.
    m_assistant = assistant;
    const QPointer<ORVBudgetSummaryViewController> self(this);
    // The closure shares ownership of the run, so finish is called with the end code even when the
    // page was deleted meanwhile; just the page's own part depends on `self`.
    const auto ended = [self, run, assistant](int endCode) {
        // Deletion is deferred, so the assistant is still there while the rest of this callback
        // runs.
        assistant->deleteLater();
        const orv::Error error = run->finish(endCode);
        // Cleared only if it is still this assistant, so a late end cannot wipe the pointer to a
        // newer one.
        if (self && self->m_assistant == assistant)
            self->m_assistant = nullptr;
        // A failure keeps its domain and code but gets a general headline, with the original
        // description passed along as detail.
        if (self)
            self->presentError(error.isNull()
                                   ? error
                                   : orv::Error::make(error.domain(), error.code(), budgetEditorsText("Your changes could not be saved."),
                                                      error.localizedDescription()));
    };
    // A set runner takes over completely, including the duty to call `ended`; without that call
    // the assistant is not deleted and the run is not finished.
    if (const auto& runner = budgetPageAssistantRunner()) {
        runner(assistant, ended);
        return;
    }
    QWidget* from = isViewLoaded() ? view() : nullptr;
    // A false result means the assistant was not presented this way, so it is shown as a sheet
    // instead, with a null window if the page has no loaded view.
    if (!orvmPresentDocumentModalAssistant(from, assistant, ended))
        assistant->beginSheetForWindow(from ? from->window() : nullptr, ended);
}
