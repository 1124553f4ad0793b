#pragma once
// The popover of a day's transactions (the day's "N more" row): one row per posted or security
// transaction in the day's order, with its title, category, amount and the security badge; a
// click on a row asks the delegate to open that line item. The delegate is dropped as the popover
// begins to close, so a late click opens nothing. Its width is the one it was made with; its
// height that of its rows. Main thread only.
#include "Schedules/Presenters/Calendar/ORVCalendarViewSummaries.h"

#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

class ORVCalendarLineItemInspectorViewController;

class ORVCalendarLineItemInspectorViewControllerDelegate {
public:
    virtual ~ORVCalendarLineItemInspectorViewControllerDelegate();
    virtual void calendarLineItemInspectorViewControllerDidClickLineItemWithID(ORVCalendarLineItemInspectorViewController* controller,
                                                                               const QString& lineItemID) = 0;
};

class ORVCalendarLineItemInspectorViewController : public ORVViewController, public ORVMPopoverViewControllerDelegate {
    Q_OBJECT
public:
    ORVCalendarLineItemInspectorViewController(const QList<ORVCalendarViewTransactionSummaryRef>& summaries, int width,
                                               QObject* parent = nullptr);
    ~ORVCalendarLineItemInspectorViewController() override;

    const QList<ORVCalendarViewTransactionSummaryRef>& transactionSummaries() const { return m_summaries; }
    ORVCalendarLineItemInspectorViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVCalendarLineItemInspectorViewControllerDelegate* delegate) { m_delegate = delegate; }
    // The row's line item to the delegate (a row's click).
    void showLineItem(int row);

    void popoverViewControllerWillClose(ORVMPopoverViewController* popover) override;

protected:
    QWidget* loadView() override;

private:
    QList<ORVCalendarViewTransactionSummaryRef> m_summaries;
    int m_width = 280;
    ORVCalendarLineItemInspectorViewControllerDelegate* m_delegate = nullptr;
};
