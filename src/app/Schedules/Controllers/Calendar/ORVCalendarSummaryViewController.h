#pragma once
// The calendar page: the month grid (`calendarView`) under a title of the month (`monthField`)
// and the year (`yearField`) between two arrows that page by month. Every refresh reads the
// document through its presenter (a read-only main-queue context made on first use and dropped
// when the calculation environment goes, which opens the grid on the current month again) and
// starts one calculation with a run of its own; a refresh retires the previous run, so a month
// paged away from never mixes into the next. Clicking a posted transaction opens it selected in
// its account's register. The page is the window's printing responder: the month prints in
// landscape on one page. Main thread only.
#include "Schedules/Controllers/Calendar/ORVCalendarConfigureViewController.h"
#include "Schedules/Controllers/Calendar/ORVCalendarLineItemPopoverViewController.h"
#include "Schedules/Controllers/Calendar/ORVCalendarReminderPopoverViewController.h"
#include "Schedules/Presenters/Calendar/ORVCalendarSummaryRun.h"
#include "Schedules/Views/Calendar/ORVCalendarView.h"

#include "SourceList/Public/ORVDisplayableItemBarItemSource.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"

#include "Shell/Public/ORVPrintingResponder.h"
#include "Shell/Public/ORVViewController.h"

#include <QPointer>
#include <QWidget>

class ORVApplicationEnvironment;
class ORVDisplayableItemBarItem;
class QLabel;
class QToolButton;
class ORVMPopoverViewController;

// The page's opaque root: the control background under the title and the grid.
class ORVCalendarRootView : public QWidget {
    Q_OBJECT
public:
    explicit ORVCalendarRootView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ORVCalendarSummaryViewController : public ORVViewController,
                                         public ORVDisplayableItemContentViewController,
                                         public ORVPrintingResponder,
                                         public ORVCalendarSummaryPublisher,
                                         public ORVCalendarViewDelegate,
                                         public ORVCalendarConfigureViewControllerDelegate,
                                         public ORVCalendarLineItemInspectorViewControllerDelegate,
                                         public ORVCalendarReminderInspectorViewControllerDelegate,
                                         public ORVDisplayableItemBarItemSource {
    Q_OBJECT
public:
    explicit ORVCalendarSummaryViewController(QObject* parent = nullptr);
    ~ORVCalendarSummaryViewController() override;

    // The clock of every page made from now on (the environment's, registered by the door).
    static void setEnvironment(const ORVApplicationEnvironment& environment);
    void setClock(std::function<orv::Date()> clock);
    orv::Date now() const;

    // ---- Outlets ----
    ORVCalendarView* calendarView() const { return m_calendarView; }
    QLabel* monthField() const { return m_monthField; }
    QLabel* yearField() const { return m_yearField; }

    // ---- Displayable item ----
    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override;

    // ---- Actions ----
    void goForwardInTime();
    void goBackwardInTime();

    // ---- Refresh ----
    void refreshDataForView() override;
    void calculationEnvironmentWillBecomeInvalid() override;
    void refreshTitleMonthAndYear();
    // The run of the latest refresh (none before the first).
    const std::shared_ptr<ORVCalendarSummaryRun>& currentRun() const { return m_run.run(); }
    // The accounts left out, as the document's calendar settings store them (read early in every
    // refresh).
    QStringList excludedSourceAccountIDs;
    void restoreFromPersistedCalendarSettings(const ORVCalendarSummarySnapshot& snapshot);

    // Opens the line item selected in its account's register; false when it is gone.
    bool navigateToLineItemWithID(const QString& lineItemID);

    // ---- Results (main thread, from the current run) ----
    void publishTransactionSummaries(const ORVCalendarTransactionSummariesByDate& summaries) override;
    void publishDay(const ORVCalendarSupplementalAmountsByDate& totals, const ORVCalendarTransactionSummariesByDate& summaries,
                    const ORVCalendarInvestmentSummariesByDate& investments, const orv::Date& finishedDay) override;

    // ---- The grid's clicks ----
    void calendarViewDidSelectTransactionSummary(ORVCalendarView* view, const ORVCalendarViewTransactionSummaryRef& summary,
                                                 const orv::Date& date, const QRectF& rect) override;
    void calendarViewDidSelectReminderTransactionSummary(ORVCalendarView* view, const ORVCalendarViewTransactionSummaryRef& summary,
                                                         const orv::Date& date, const QRectF& rect) override;
    // The popover of the earliest day of the grid with a reminder drawn, beside that reminder; false
    // when no reminder is drawn or a popover is already shown.
    bool showDueReminders();
    bool canShowDueReminders() const;

    // ---- A day's transactions ----
    // The popover shown from a day's overflow row (none when none is shown).
    ORVCalendarLineItemInspectorViewController* lineItemInspector() const { return m_lineItemInspector; }
    void calendarLineItemInspectorViewControllerDidClickLineItemWithID(ORVCalendarLineItemInspectorViewController* controller,
                                                                       const QString& lineItemID) override;

    // ---- A reminder's or a day's reminders ----
    // The popover shown from a reminder (none when none is shown).
    ORVCalendarReminderInspectorViewController* reminderInspector() const { return m_reminderInspector; }
    // Show: the schedule's template selected on the scheduled transactions' settings page.
    void calendarReminderInspectorViewControllerDidClickReminderWithID(ORVCalendarReminderInspectorViewController* controller,
                                                                       const QString& scheduleID) override;
    // Closes the popover after a print or once no reminder is left to act on, and refreshes.
    void calendarReminderInspectorViewControllerDidTakeAction(ORVCalendarReminderInspectorViewController* controller, qint64 action,
                                                              const QString& scheduleID, qint64 remainingReminders) override;
    void calendarReminderInspectorViewControllerFoundReminderNoLongerDue(ORVCalendarReminderInspectorViewController* controller) override;

    // ---- The accounts left out ----
    // The "Configure" bar item (made on first use) and the bar's trailing items.
    ORVDisplayableItemBarItem* configureBarItem();
    QList<ORVDisplayableItemBarItem*> trailingBarItems() const override;
    // Shows the configure popover below the sender (the bar item's button).
    void configureCalendar(QObject* sender);
    ORVCalendarConfigureViewController* configureViewController() const { return m_configure; }
    // Stores the popover's exclusion (its failure shown on the calendar's window) and refreshes.
    void calendarConfigureViewControllerWillClose(ORVCalendarConfigureViewController* controller) override;

    // ---- Printing ----
    ORVMLayoutPrintOperation* printOperationWithSettings(QPrinter* printInfo, orv::Error* error) override;
    // The print copy of the on-screen grid at the size (in points).
    ORVCalendarView* makePrintCopy(const QSizeF& size) const;

signals:
    // The grid took a run's values ("transactions", or "day" after each day's total).
    void resultsPublished(const QString& section);

protected:
    QWidget* loadView() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

private:
    // Makes the context and opens the grid on the current month, when there is none.
    void setUpContextIfNeeded();
    void moveAnchor(int months);
    void updateSnapshotLines();
    void closeReminderInspector(ORVCalendarReminderInspectorViewController* controller);
    // Shows a day's popover beside the rectangle of the grid, semi-transient.
    void showBesideRect(ORVMPopoverViewController* popover, const QRectF& rect);

    ORVReportCurrentRun<ORVCalendarSummaryRun> m_run;
    ORVCalendarSummarySnapshot m_snapshot;
    std::function<orv::Date()> m_clock;
    QPointer<ORVCalendarView> m_calendarView;
    QPointer<QLabel> m_monthField;
    QPointer<QLabel> m_yearField;
    QPointer<ORVDisplayableItemBarItem> m_configureBarItem;
    QPointer<ORVCalendarConfigureViewController> m_configure;
    QPointer<ORVCalendarLineItemInspectorViewController> m_lineItemInspector;
    QPointer<ORVCalendarReminderInspectorViewController> m_reminderInspector;
    QPointer<ORVMPopoverViewController> m_reminderPopover;
};
