/*
 * Builds the rows a calendar reminder popover shows and carries out a row's buttons. A click
 * performs a named action that carries the row index; the handler added in the constructor unpacks
 * it, and the method looks the summary up again by that index. Posting, skipping and drafting are
 * left to ORVCalendarReminderActions, whose result becomes a changed row, a beep or an alert
 * before the delegate is told. Payments and checks finish in callbacks that may run after this
 * controller is gone, so those keep their own copies of what they need.
 */
#include "Schedules/Controllers/Calendar/ORVCalendarReminderPopoverViewController.h"

#include "ImportExport/Public/ORVCheckPrintingController.h"
#include "Schedules/ORVSchedulesActions.h"
#include "Schedules/Presenters/Calendar/ORVCalendarReminderActions.h"
#include "Schedules/Presenters/ORVReminderPayments.h"

#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The context has to stay the same string as in the QT_TRANSLATE_NOOP entries of loadView: those
// only mark the button titles for translation, and the lookup happens here at run time.
QString reminderInspectorText(const char* text)
{
    return QCoreApplication::translate("ORVCalendarReminderInspectorViewController", text);
}

// Plain text is forced because the texts come from the summaries: with QLabel's automatic
// detection, a title that looks like markup would be rendered instead of shown as typed.
QLabel* reminderInspectorLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

ORVCalendarReminderInspectorViewControllerDelegate::~ORVCalendarReminderInspectorViewControllerDelegate() = default;

// The width has a floor of 440: a caller asking for 300 gets 440, one asking for 600 gets 600. The
// order of the summaries fixes the row numbers used by the actions below.
ORVCalendarReminderInspectorViewController::ORVCalendarReminderInspectorViewController(
    const QList<ORVCalendarViewTransactionSummaryRef>& summaries, int width, QObject* parent)
    : ORVViewController(parent), m_summaries(summaries), m_width(std::max(440, width))
{
    using RowCommand = ORVSchedulesActions::CalendarPopoverRowCommand;
    // Each handler takes only the row index from the command, so whatever performs the action with
    // a CalendarPopoverRowCommand gets the same effect as the button.
    addAction(ORVSchedulesActions::showReminder, [this](const RowCommand& command) { showReminder(command.row); });
    addAction(ORVSchedulesActions::postTransaction, [this](const RowCommand& command) { postTransaction(command.row); });
    addAction(ORVSchedulesActions::skipTransaction, [this](const RowCommand& command) { skipTransaction(command.row); });
    addAction(ORVSchedulesActions::payOnline, [this](const RowCommand& command) { payOnline(command.row); });
    addAction(ORVSchedulesActions::printCheck, [this](const RowCommand& command) { printCheck(command.row); });
}

ORVCalendarReminderInspectorViewController::~ORVCalendarReminderInspectorViewController() = default;

ORVMAssistantWindowController* ORVCalendarReminderInspectorViewController::paymentAssistant() const
{
    return m_paymentAssistant;
}

QWidget* ORVCalendarReminderInspectorViewController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("calendarReminderInspector"));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    // The index is the row's identity: the buttons carry it, and m_actionRows and m_actionLabels
    // get one entry per pass, so position 2 in all three lists means the same reminder. Summaries
    // are dereferenced untested here, so the list must hold no null entry.
    for (int index = 0; index < m_summaries.size(); ++index) {
        const auto& summary = m_summaries.at(index);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("reminderRow"));
        auto* grid = new QGridLayout(row);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(2);
        auto* title = reminderInspectorLabel(summary->title);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        auto* subtitle = reminderInspectorLabel(summary->subtitle);
        subtitle->setForegroundRole(QPalette::PlaceholderText);
        auto* amount = reminderInspectorLabel(summary->amountDescription());
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(title, 0, 0);
        // The amount spans the title and subtitle lines, while column 0 takes the spare width,
        // which keeps the amount at the right edge.
        grid->addWidget(amount, 0, 1, 2, 1);
        grid->addWidget(subtitle, 1, 0);
        grid->setColumnStretch(0, 1);

        // What was done, once something was; the buttons until then.
        auto* done = reminderInspectorLabel(summary->actionTakenDescription());
        done->setObjectName(QStringLiteral("actionTakenDescription"));
        done->setVisible(!summary->canTakeAction());
        auto* actions = new QWidget;
        actions->setObjectName(QStringLiteral("reminderActions"));
        auto* buttons = new QHBoxLayout(actions);
        buttons->setContentsMargins(0, 2, 0, 0);
        buttons->setSpacing(4);
        // Only Pay Online depends on the occurrence. It is worked out once, while the row is
        // built, so the environment and document sources have to be set before the view loads;
        // payOnline asks again on the click.
        const struct {
            const char* title;
            const QString& action;
            bool enabled;
        } controls[] = {
            {QT_TRANSLATE_NOOP("ORVCalendarReminderInspectorViewController", "Post"), ORVSchedulesActions::postTransaction, true},
            {QT_TRANSLATE_NOOP("ORVCalendarReminderInspectorViewController", "Skip"), ORVSchedulesActions::skipTransaction, true},
            {QT_TRANSLATE_NOOP("ORVCalendarReminderInspectorViewController", "Print Check"), ORVSchedulesActions::printCheck, true},
            {QT_TRANSLATE_NOOP("ORVCalendarReminderInspectorViewController", "Pay Online"), ORVSchedulesActions::payOnline,
             canPayOnline(index)},
        };
        for (const auto& control : controls) {
            auto* button = new QPushButton(reminderInspectorText(control.title));
            button->setObjectName(control.action);
            button->setEnabled(control.enabled);
            // An auto-default button in a dialog answers the Return key when it has the focus.
            // With this off, Return does not post or skip.
            button->setAutoDefault(false);
            // The lambda needs its own string, because the array is gone by the time of a click.
            const QString action = control.action;
            connect(button, &QPushButton::clicked, this, [this, button, action, index] {
                performAction(action, ORVMCommand::carrying(ORVSchedulesActions::CalendarPopoverRowCommand{index}, button));
            });
            buttons->addWidget(button);
        }
        buttons->addStretch(1);
        auto* show = new QPushButton(reminderInspectorText("Show"));
        show->setObjectName(ORVSchedulesActions::showReminder);
        show->setAutoDefault(false);
        show->setToolTip(reminderInspectorText("Show the scheduled transaction in its settings"));
        connect(show, &QPushButton::clicked, this, [this, show, index] {
            performAction(ORVSchedulesActions::showReminder,
                          ORVMCommand::carrying(ORVSchedulesActions::CalendarPopoverRowCommand{index}, show));
        });
        // Label and buttons take rows 2 and 3 of the grid, and one of the two is hidden at any
        // time. A hidden widget takes no space in a layout, so the row shrinks to the one that is
        // left.
        grid->addWidget(done, 2, 0, 1, 2);
        grid->addWidget(actions, 3, 0, 1, 2);
        // Show comes after the stretch, which pushes it to the right end. It sits in the same
        // widget as the other buttons and therefore disappears with them.
        buttons->addWidget(show);
        actions->setVisible(summary->canTakeAction());
        m_actionRows.append(actions);
        m_actionLabels.append(done);
        column->addWidget(row);
    }
    root->setFixedWidth(m_width);
    root->resize(m_width, column->sizeHint().height());
    return root;
}

void ORVCalendarReminderInspectorViewController::resizeToFitSummaries()
{
    if (!isViewLoaded())
        return;
    QWidget* root = view();
    // Hiding or showing a child marks the layout as outdated; activating it redoes the layout
    // before the size hint is read.
    root->layout()->activate();
    root->setFixedHeight(root->layout()->sizeHint().height());
    root->resize(m_width, root->layout()->sizeHint().height());
}

// A row out of range gives null instead of reaching QList::at, which must not be called with one.
// With two rows, 0 and 1 are valid, while -1 and 2 give null.
ORVCalendarViewTransactionSummaryRef ORVCalendarReminderInspectorViewController::summaryAt(int row) const
{
    return row >= 0 && row < m_summaries.size() ? m_summaries.at(row) : nullptr;
}

ORVCalculationEnvironment* ORVCalendarReminderInspectorViewController::environment() const
{
    return m_environment ? m_environment() : nullptr;
}

// Both sources are asked anew for each action, so a target describes the page's document and
// environment at that moment. Either pointer is null when its source is unset or returns null.
ORVCalendarReminderActions::Target ORVCalendarReminderInspectorViewController::writeTarget() const
{
    return {m_document ? m_document() : nullptr, environment()};
}

QWidget* ORVCalendarReminderInspectorViewController::sheetWindow()
{
    // The top-level window is looked up at the time of use, so it is right even if the widget has
    // since moved to another window. The fallback exists only once this view is loaded.
    if (m_sheetWindow)
        return m_sheetWindow->window();
    return isViewLoaded() ? view()->window() : nullptr;
}

qint64 ORVCalendarReminderInspectorViewController::remainingReminders() const
{
    qint64 remaining = 0;
    for (const auto& summary : m_summaries)
        if (summary && summary->canTakeAction())
            ++remaining;
    return remaining;
}

// The count is taken during the call, so markRow has to run first: a row just posted must no
// longer count. With three open rows, the first post reports 2.
void ORVCalendarReminderInspectorViewController::didTakeAction(qint64 action, const ORVCalendarViewTransactionSummary& summary)
{
    if (m_delegate)
        m_delegate->calendarReminderInspectorViewControllerDidTakeAction(this, action, summary.identifier, remainingReminders());
}

void ORVCalendarReminderInspectorViewController::markRow(int row, const QString& description)
{
    // The summary is changed even when no view was built; the widgets only follow it. The row is
    // not tested here, so callers must already have found a summary for it.
    m_summaries.at(row)->setActionTakenDescription(description);
    if (row < m_actionLabels.size() && m_actionLabels.at(row)) {
        m_actionLabels.at(row)->setText(description);
        m_actionLabels.at(row)->setVisible(true);
    }
    if (row < m_actionRows.size() && m_actionRows.at(row))
        m_actionRows.at(row)->setVisible(false);
    resizeToFitSummaries();
}

void ORVCalendarReminderInspectorViewController::presentError(const orv::Error& error)
{
    ORVMAlert alert = ORVMAlert::make(reminderInspectorText("The scheduled transaction could not be saved."));
    alert.informativeText = error.localizedDescription();
    ORVMSheetPresenter::shared().presentAlert(sheetWindow(), alert, {});
}

void ORVCalendarReminderInspectorViewController::showReminder(int row)
{
    if (const auto summary = summaryAt(row); summary && m_delegate)
        m_delegate->calendarReminderInspectorViewControllerDidClickReminderWithID(this, summary->identifier);
}

// True tells the caller to report the action. That includes Failed: the alert is shown but the row
// is not marked, so it still counts in remainingReminders and the delegate can see that work is
// left.
bool ORVCalendarReminderInspectorViewController::showResult(int row, const ORVCalendarReminderActions::Result& result,
                                                            const QString& doneText)
{
    using ORVCalendarReminderActions::Outcome;
    switch (result.outcome) {
    case Outcome::Done:
        markRow(row, doneText);
        break;
    case Outcome::Failed:
        presentError(result.error);
        break;
    case Outcome::NotDue:
        ORVMBeep();
        if (m_delegate)
            m_delegate->calendarReminderInspectorViewControllerFoundReminderNoLongerDue(this);
        return false;
    case Outcome::NoTransaction:
    case Outcome::Nothing:
        break;
    }
    return true;
}

void ORVCalendarReminderInspectorViewController::postTransaction(int row)
{
    const auto summary = summaryAt(row);
    // A row without a schedule id cannot be posted. One that was already acted on is ignored, so a
    // repeated command does not post it twice.
    if (!summary || summary->identifier.isEmpty() || !summary->canTakeAction())
        return;
    using namespace ORVCalendarReminderActions;
    const Result result = post(writeTarget(), *summary);
    // Caught before showResult, which returns true for these two outcomes and would have a post
    // reported that never took place.
    if (result.outcome == Outcome::NoTransaction || result.outcome == Outcome::Nothing) {
        // Nothing was made: nothing to report.
        ORVMBeep();
        return;
    }
    if (showResult(row, result, reminderInspectorText("Posted")))
        didTakeAction(ORVCalendarReminderInspectorViewControllerDelegate::Post, *summary);
}

void ORVCalendarReminderInspectorViewController::skipTransaction(int row)
{
    const auto summary = summaryAt(row);
    if (!summary || !summary->canTakeAction())
        return;
    const ORVCalendarReminderActions::Result result = ORVCalendarReminderActions::skip(writeTarget(), *summary);
    if (showResult(row, result, reminderInspectorText("Skipped")))
        didTakeAction(ORVCalendarReminderInspectorViewControllerDelegate::Skip, *summary);
}

bool ORVCalendarReminderInspectorViewController::canPayOnline(int row) const
{
    const auto summary = summaryAt(row);
    return summary && summary->canTakeAction() && ORVCalendarReminderActions::canPayOnline(writeTarget(), *summary);
}

void ORVCalendarReminderInspectorViewController::payOnline(int row)
{
    using namespace ORVCalendarReminderActions;
    const auto summary = summaryAt(row);
    // One payment at a time: m_paymentAssistant is a QPointer and turns null by itself once the
    // assistant is deleted, which opens the way for the next payment.
    if (!summary || !summary->canTakeAction() || m_paymentAssistant || !canPayOnline(row)) {
        ORVMBeep();
        return;
    }
    const Target target = writeTarget();
    std::optional<PaymentDraft> draft;
    const Result drafted = draftPayment(target, *summary, &draft);
    // There is no finished row to describe here, hence the empty text: a failure becomes an alert,
    // and a reminder no longer due is passed on to the delegate.
    if (!draft) {
        if (drafted.outcome == Outcome::NoTransaction || drafted.outcome == Outcome::Nothing)
            ORVMBeep();
        else
            (void)showResult(row, drafted, QString());
        return;
    }
    const ORVMAssistantSessionPtr session = ORVReminderPayments::makePaymentSession(target.document, {draft->lineItem});
    if (!session) {
        ORVMBeep();
        return;
    }
    // The assistant outlives the popover, which closes while it runs: the sheet's end posts the
    // occurrence when its payment was scheduled and lets go of the assistant.
    auto* assistant = new ORVMAssistantWindowController(session);
    m_paymentAssistant = assistant;
    const QPointer<ORVCalendarReminderInspectorViewController> self(this);
    QWidget* window = sheetWindow();
    // Target, draft and summary are captured by value because the handler may need them after this
    // controller is gone. The controller and the window are held as guarded pointers and tested
    // before use.
    assistant->beginSheetForWindow(
        window, [self, assistant, session, target, draft = *draft, summary, row, window = QPointer<QWidget>(window)](int) {
            // Deleted later, not at once, because the assistant's own sheet is still calling this
            // handler.
            assistant->deleteLater();
            // The sheet's result code is ignored. What counts is whether the session holds a
            // scheduled payment for the drafted line item, however the sheet ended.
            if (ORVReminderPayments::lineItemsWithScheduledPayment(*session, {draft.lineItem}).isEmpty())
                return; // nothing scheduled: the draft goes with its context, the reminder stays due
            const Result posted = postPaidOccurrence(target, draft, *summary);
            if (posted.outcome == Outcome::Done) {
                // With the controller gone there are no labels to update, so only the summary
                // records what was done.
                if (self)
                    self->markRow(row, reminderInspectorText("Paid Online"));
                else
                    summary->setActionTakenDescription(reminderInspectorText("Paid Online"));
                return;
            }
            ORVMAlert alert = ORVMAlert::make(reminderInspectorText("The payment was scheduled, but the transaction could not be saved."));
            alert.informativeText = posted.error.localizedDescription();
            ORVMSheetPresenter::shared().presentAlert(window ? window->window() : nullptr, alert, {});
        });
    // Reported once the sheet has been started, without waiting for the payment. The payment's own
    // result is handled in the callback above.
    didTakeAction(ORVCalendarReminderInspectorViewControllerDelegate::PayOnline, *summary);
}

void ORVCalendarReminderInspectorViewController::printCheck(int row)
{
    const auto summary = summaryAt(row);
    if (!summary)
        return;
    const auto draft = ORVCalendarReminderActions::insertTransactionForCheck(environment(), *summary);
    if (!draft) {
        ORVMBeep();
        return;
    }
    ORVCheckPrintingController* controller = ORVCheckPrintingController::makeForCommand();
    const QPointer<ORVCalendarReminderInspectorViewController> self(this);
    // The callback holds its own copy of the draft, which keeps it available until printing has
    // ended and the settings can be saved from it.
    controller->printLineItemIDs({draft->lineItemID}, draft->context, sheetWindow(), [self, draft = *draft](bool contextWritten) {
        if (!contextWritten)
            return;
        // A first-time setup staged the account's check settings: only they are saved, never the
        // transaction inserted for the check, which stays unposted while the reminder is due.
        orv::Error error;
        // The save runs whether or not the popover is still there. Only the alert needs the
        // controller, which is why self is tested second.
        if (!ORVCalendarReminderActions::commitCheckSettings(draft, &error) && self)
            self->presentError(error);
    });
    didTakeAction(ORVCalendarReminderInspectorViewControllerDelegate::PrintCheck, *summary);
}

// The delegate is a raw pointer. Dropped here, it is not called by an action that finishes after
// the popover has closed.
void ORVCalendarReminderInspectorViewController::popoverViewControllerWillClose(ORVMPopoverViewController*)
{
    m_delegate = nullptr;
}
