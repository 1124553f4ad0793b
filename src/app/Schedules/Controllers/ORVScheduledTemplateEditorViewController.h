#pragma once
// The schedules popover's content: the account pop-up, the table of schedules (number, start
// date, every N, interval) with its add and delete control, the effective dates, the switch that
// stops after a number of posts and the one that reminds a number of days ahead. Widgets built in
// code; they read and write through the popover's model (ORVScheduledTemplateEditorPresenter) and
// touch no managed object. The Save and Cancel buttons of the popover's bar appear with the first
// change; Return presses Save and Escape Cancel.
//
// Save with Alt or Ctrl held (the application environment's keyboard modifiers) after typing a new
// start date into an existing schedule first asks "Change Next Due Date?" in a sheet over the
// popover's window; the save goes on in its answer. A save that fails shows the model's error
// there and, once read, closes the popover: the child context goes with the failed merge and the
// delegate hears false, so the caller's context keeps what it had. Main thread only.
#include "Schedules/Presenters/ORVScheduledTemplateEditorPresenter.h"
#include "Schedules/Public/ORVScheduledTemplateEditor.h"

#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"
#include "platform/Error.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

class ORVApplicationEnvironment;

class ORVScheduledTemplateEditorViewController : public ORVViewController, public ORVMPopoverViewControllerDelegate {
    Q_OBJECT
public:
    ORVScheduledTemplateEditorViewController(const QString& transactionTemplateID, const orv::Date& effectiveDate,
                                             const std::shared_ptr<ORVCAccountingContext>& context, QObject* parent = nullptr);
    ~ORVScheduledTemplateEditorViewController() override;

    // The clock and keyboard modifiers of every popover made from now on (the door registers the
    // application's environment).
    static void setEnvironment(const ORVApplicationEnvironment& environment);

    ORVScheduledTemplateEditorPresenter* presenter() const { return m_presenter; }
    ORVScheduledTemplateEditorDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVScheduledTemplateEditorDelegate* delegate) { m_delegate = delegate; }
    // The popover showing this editor while it shows.
    ORVMPopoverViewController* popoverViewController() const { return m_popoverViewController; }

    // ---- Outlets ----
    QComboBox* accountPopUp() const { return m_accountPopUp; }
    QTableWidget* scheduleTableView() const { return m_scheduleTable; }
    QToolButton* addScheduleButton() const { return m_addButton; }
    QToolButton* deleteScheduleButton() const { return m_deleteButton; }
    QLabel* effectiveDatesField() const { return m_effectiveDates; }
    QCheckBox* stopSwitch() const { return m_stopSwitch; }
    QSpinBox* stopLimitField() const { return m_stopLimit; }
    QCheckBox* remindSwitch() const { return m_remindSwitch; }
    QSpinBox* remindDaysField() const { return m_remindDays; }

    // ---- Actions ----
    // Segment 0 adds, any other deletes.
    void performAddDeleteSchedule(int segment);
    // A schedule starting now; the last row selected.
    void addSchedule();
    // The selected rows' schedules, when not every row is selected; row 0 selected after.
    void deleteSchedule();
    // The popover's Cancel.
    void cancel();

    // ---- The popover ----
    void popoverViewControllerWillShow(ORVMPopoverViewController* controller) override;
    void popoverViewControllerWillClose(ORVMPopoverViewController* controller) override;
    bool popoverViewControllerShouldDismissPopover(ORVMPopoverViewController* controller) override;
    bool popoverViewControllerHandleActionForButton(ORVMPopoverViewController* controller, qint64 button) override;

protected:
    QWidget* loadView() override;

private:
    QWidget* makeScheduleTable();
    QWidget* makeLimits();
    void reloadAccount();
    void reloadRows();
    void reloadLimits();
    void reloadEffectiveDates();
    void updateButtonBar(bool edited);
    void selectRow(int row);
    // Ends the editing of every field, its text taken (the save's first step).
    void commitPendingEdits();
    // Drops the editing in progress (the popover goes).
    void abortEditing();
    void saveWithModifiers(Qt::KeyboardModifiers modifiers);
    void finishSave(const std::optional<orv::Date>& forcedNextDueDate);
    void closePopover();
    QWidget* sheetWindow();

    QPointer<ORVScheduledTemplateEditorPresenter> m_presenter;
    ORVScheduledTemplateEditorDelegate* m_delegate = nullptr;
    QPointer<ORVMPopoverViewController> m_popoverViewController;
    std::function<Qt::KeyboardModifiers()> m_modifiers;
    bool m_dismissed = false;
    // While the widgets are filled from the model, their signals write nothing back.
    bool m_reloading = false;
    QPointer<QComboBox> m_accountPopUp;
    QPointer<QTableWidget> m_scheduleTable;
    QPointer<QToolButton> m_addButton;
    QPointer<QToolButton> m_deleteButton;
    QPointer<QLabel> m_effectiveDates;
    QPointer<QCheckBox> m_stopSwitch;
    QPointer<QSpinBox> m_stopLimit;
    QPointer<QCheckBox> m_remindSwitch;
    QPointer<QSpinBox> m_remindDays;
};
