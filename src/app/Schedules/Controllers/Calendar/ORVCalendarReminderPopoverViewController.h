#pragma once
// The popover of a calendar reminder (or of a day's reminders): one row per scheduled occurrence
// with its title, category and amount and the buttons Post, Skip, Print Check, Pay Online and Show.
// Post and skip write through the document (one commit each, in a context made for it); a failed
// commit is shown on the window in words and the row stays as it was. Once a post or skip took,
// the row says so and its buttons go. Print Check prints the occurrence's check through the check
// printer, setting the account's checks up first when needed (then only those settings are
// saved). Pay Online, on for an occurrence whose account pays bills and whose transaction takes
// money out, opens the payment assistant over the window on the occurrence's transaction (drafted,
// not saved); once the bank scheduled the payment the occurrence is posted with it in one commit,
// otherwise nothing is saved and the reminder stays due. The delegate hears of every action and
// of Show; it is dropped as the popover begins to close. Main thread only.
#include "Schedules/Presenters/Calendar/ORVCalendarReminderActions.h"
#include "Schedules/Presenters/Calendar/ORVCalendarViewSummaries.h"

#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QPointer>

#include <functional>

class ORVCalculationEnvironment;
class ORVCalendarReminderInspectorViewController;
class ORVMAssistantWindowController;
class QLabel;
class QWidget;

class ORVCalendarReminderInspectorViewControllerDelegate {
public:
    // The action codes reported.
    enum Action : qint64 {
        Skip = 0,
        Post = 1,
        PayOnline = 2,
        PrintCheck = 3
    };
    virtual ~ORVCalendarReminderInspectorViewControllerDelegate();
    // Show: the row's schedule id.
    virtual void calendarReminderInspectorViewControllerDidClickReminderWithID(ORVCalendarReminderInspectorViewController* controller,
                                                                               const QString& scheduleID) = 0;
    // An action on the row's schedule, with the number of rows still without an action taken.
    virtual void calendarReminderInspectorViewControllerDidTakeAction(ORVCalendarReminderInspectorViewController* controller, qint64 action,
                                                                      const QString& scheduleID, qint64 remainingReminders) = 0;
    // The occurrence was no longer due when acted on: the calendar should read the document again.
    virtual void
    calendarReminderInspectorViewControllerFoundReminderNoLongerDue(ORVCalendarReminderInspectorViewController* controller) = 0;
};

class ORVCalendarReminderInspectorViewController : public ORVViewController, public ORVMPopoverViewControllerDelegate {
    Q_OBJECT
public:
    ORVCalendarReminderInspectorViewController(const QList<ORVCalendarViewTransactionSummaryRef>& summaries, int width,
                                               QObject* parent = nullptr);
    ~ORVCalendarReminderInspectorViewController() override;

    const QList<ORVCalendarViewTransactionSummaryRef>& transactionSummaries() const { return m_summaries; }
    ORVCalendarReminderInspectorViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVCalendarReminderInspectorViewControllerDelegate* delegate) { m_delegate = delegate; }
    // Where the writes go and the window their errors and the check printer's sheets are shown on.
    void setCalculationEnvironmentSource(std::function<ORVCalculationEnvironment*()> source) { m_environment = std::move(source); }
    // The page's document, whose write bracket a post or skip goes through (none outside a
    // document's window).
    void setDocumentSource(std::function<ORVDocument*()> source) { m_document = std::move(source); }
    void setSheetWindow(QWidget* window) { m_sheetWindow = window; }

    // ---- Actions on a row ----
    void showReminder(int row);
    void postTransaction(int row);
    void skipTransaction(int row);
    void payOnline(int row);
    void printCheck(int row);
    // Whether Pay Online is offered for the row (its account pays bills, money leaves it).
    bool canPayOnline(int row) const;
    // The payment assistant Pay Online opened, while it runs (none otherwise).
    ORVMAssistantWindowController* paymentAssistant() const;

    // The rows still without an action taken.
    qint64 remainingReminders() const;
    // The view's height becomes that of its rows at its width.
    void resizeToFitSummaries();

    void popoverViewControllerWillClose(ORVMPopoverViewController* popover) override;

protected:
    QWidget* loadView() override;

private:
    ORVCalendarViewTransactionSummaryRef summaryAt(int row) const;
    ORVCalculationEnvironment* environment() const;
    ORVCalendarReminderActions::Target writeTarget() const;
    QWidget* sheetWindow();
    void didTakeAction(qint64 action, const ORVCalendarViewTransactionSummary& summary);
    void markRow(int row, const QString& description);
    // Shows a post's or skip's result on the row (done: `doneText`; failed: the error); false when the
    // reminder was no longer due, which the delegate hears of instead.
    bool showResult(int row, const ORVCalendarReminderActions::Result& result, const QString& doneText);
    void presentError(const orv::Error& error);

    QList<ORVCalendarViewTransactionSummaryRef> m_summaries;
    QList<QPointer<QWidget>> m_actionRows;
    QList<QPointer<QLabel>> m_actionLabels;
    int m_width = 440;
    ORVCalendarReminderInspectorViewControllerDelegate* m_delegate = nullptr;
    std::function<ORVCalculationEnvironment*()> m_environment;
    std::function<ORVDocument*()> m_document;
    QPointer<QWidget> m_sheetWindow;
    QPointer<ORVMAssistantWindowController> m_paymentAssistant;
};
