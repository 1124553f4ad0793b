#pragma once
// The calendar's configure popover: the visible accounts with a mark each (a marked account is
// left out of the calendar), a mark-all control and the summary line ("None selected", "3
// selected"). Closing the popover tells the delegate, which stores the choice. Main thread only.
#include "Schedules/Presenters/Calendar/ORVCalendarSummaryRun.h"

#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QPointer>
#include <QSet>

class ORVCalendarConfigureViewController;
class QCheckBox;
class QLabel;

class ORVCalendarConfigureViewControllerDelegate {
public:
    virtual ~ORVCalendarConfigureViewControllerDelegate();
    virtual void calendarConfigureViewControllerWillClose(ORVCalendarConfigureViewController* controller) = 0;
};

class ORVCalendarConfigureViewController : public ORVViewController, public ORVMPopoverViewControllerDelegate {
    Q_OBJECT
public:
    ORVCalendarConfigureViewController(const QList<ORVCalendarPrimaryAccountSummary>& accounts, const QSet<QString>& excludedAccountIDs,
                                       QObject* parent = nullptr);
    ~ORVCalendarConfigureViewController() override;

    ORVCalendarConfigureViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVCalendarConfigureViewControllerDelegate* delegate) { m_delegate = delegate; }
    // The current exclusion: the stored one, and from the first change of a mark the marked rows.
    const QSet<QString>& excludedAccountIDs() const { return m_excludedAccountIDs; }
    const QList<ORVCalendarPrimaryAccountSummary>& accountSummaries() const { return m_accountSummaries; }
    bool allSelected() const { return m_allSelected; }
    QLabel* selectionTextField() const { return m_selectionTextField; }

    // A row's mark changed (from its control, or here for the row at the index).
    void setRowSelected(int row, bool selected);
    void selectionChanged();
    void toggleAll();

    void popoverViewControllerWillClose(ORVMPopoverViewController* popover) override;

protected:
    QWidget* loadView() override;
    void viewWillDisappear() override;

private:
    void refreshSelectionField();

    QList<ORVCalendarPrimaryAccountSummary> m_accountSummaries;
    QSet<QString> m_excludedAccountIDs;
    bool m_allSelected = false;
    ORVCalendarConfigureViewControllerDelegate* m_delegate = nullptr;
    QList<QPointer<QCheckBox>> m_rowControls;
    QPointer<QCheckBox> m_markAll;
    QPointer<QLabel> m_selectionTextField;
};
