/*
 * Shows the editor of a scheduled template's schedules inside a popover: the source account, a
 * table with one row of live fields per schedule, and the stop and reminder limits. Edits in the
 * fields go to the presenter or to the schedule's row object, and the presenter's signals bring
 * the reload methods back to refill the widgets. Both directions share `m_reloading`, which keeps
 * a refill from being taken for an edit. Saving commits the text still being typed, may ask about
 * the next due date, saves through the presenter, tells the delegate and then closes the popover.
 * The environment has to be set before an editor is made, because the constructor reads the clock
 * and the modifiers from it.
 */
#include "Schedules/Controllers/ORVScheduledTemplateEditorViewController.h"

#include "Schedules/Presenters/ORVScheduledTemplateEditorPresenter.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int scheduledEditorWidth = 440;
// The table's fixed height is worked out from this count, so further schedules scroll and the
// popover keeps its size.
constexpr int scheduledEditorVisibleRows = 3;

// A free function has no `tr()` of its own, so the class name is passed as the translation
// context.
QString scheduledEditorText(const char* text)
{
    return QCoreApplication::translate("ORVScheduledTemplateEditorViewController", text);
}

// Both functions are empty until `setEnvironment` has run. An empty `modifiers` is checked for
// when Save is clicked, with the application's keyboard state used in its place.
struct ScheduledEditorEnvironment {
    std::function<orv::Date()> clock;
    std::function<Qt::KeyboardModifiers()> modifiers;
};

// One instance shared by all editors, made on the first call, so it depends on no order of static
// initialization.
ScheduledEditorEnvironment& scheduledEditorEnvironment()
{
    static ScheduledEditorEnvironment environment;
    return environment;
}

// The values are the table's column numbers, and `ColumnCount` follows from them as 4. The header
// labels in `makeScheduleTable` are listed in the same order, so a new column has to be added in
// both places.
enum ScheduleColumn {
    NumberColumn,
    StartColumn,
    MultiplierColumn,
    IntervalColumn,
    ColumnCount
};

} // namespace

ORVScheduledTemplateEditorDelegate::~ORVScheduledTemplateEditorDelegate() = default;

// Clock and modifiers are taken at construction, so a later `setEnvironment` changes only editors
// made after it. The signals may arrive before the view is loaded; the reload methods then return
// early and `loadView` fills the widgets itself.
ORVScheduledTemplateEditorViewController::ORVScheduledTemplateEditorViewController(const QString& transactionTemplateID,
                                                                                   const orv::Date& effectiveDate,
                                                                                   const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                   QObject* parent)
    : ORVViewController(parent), m_modifiers(scheduledEditorEnvironment().modifiers)
{
    m_presenter =
        new ORVScheduledTemplateEditorPresenter(transactionTemplateID, effectiveDate, context, scheduledEditorEnvironment().clock, this);
    connect(m_presenter, &ORVScheduledTemplateEditorPresenter::editedChanged, this, [this](bool edited) { updateButtonBar(edited); });
    connect(m_presenter, &ORVScheduledTemplateEditorPresenter::selectedAccountChanged, this, [this] { reloadAccount(); });
    // Stop and reminder changes share one handler because `reloadLimits` refills both pairs of
    // widgets.
    connect(m_presenter, &ORVScheduledTemplateEditorPresenter::stopLimitChanged, this, [this] { reloadLimits(); });
    connect(m_presenter, &ORVScheduledTemplateEditorPresenter::remindersChanged, this, [this] { reloadLimits(); });
    connect(m_presenter, &ORVScheduledTemplateEditorPresenter::effectiveDatesChanged, this, [this] { reloadEffectiveDates(); });
    connect(m_presenter, &ORVScheduledTemplateEditorPresenter::schedulesChanged, this, [this] { reloadRows(); });
}

ORVScheduledTemplateEditorViewController::~ORVScheduledTemplateEditorViewController() = default;

// Each lambda holds its own copy of the environment, so the argument need not outlive the call,
// and the date and keys are asked for at the moment of use.
void ORVScheduledTemplateEditorViewController::setEnvironment(const ORVApplicationEnvironment& environment)
{
    scheduledEditorEnvironment().clock = [source = environment] { return source.now(); };
    scheduledEditorEnvironment().modifiers = [source = environment] { return source.keyboardModifiers(); };
}

// ---- The view ----

QWidget* ORVScheduledTemplateEditorViewController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("scheduledTemplateEditor"));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* accountRow = new QFormLayout;
    accountRow->setContentsMargins(0, 0, 0, 0);
    m_accountPopUp = new QComboBox;
    m_accountPopUp->setObjectName(QStringLiteral("accountPopUp"));
    // The names are read once, here. `reloadAccount` only moves the selection, so the indexes of
    // this list and the presenter's have to stay in step.
    m_accountPopUp->addItems(m_presenter->sourceAccountNames());
    // `activated` is sent for a choice by the user and not for `setCurrentIndex`, so selecting the
    // presenter's account in code does not write it back.
    connect(m_accountPopUp, &QComboBox::activated, this, [this](int index) {
        if (!m_reloading && m_presenter)
            m_presenter->setSelectedAccountIndex(index);
    });
    accountRow->addRow(scheduledEditorText("Account:"), m_accountPopUp);
    column->addLayout(accountRow);
    column->addWidget(makeScheduleTable());
    column->addWidget(makeLimits());

    root->setFixedWidth(scheduledEditorWidth);
    // The reloads come after all widgets exist, since each one skips widgets that are not there
    // yet, and before the height is taken, so that the size hint counts the filled contents.
    reloadAccount();
    reloadRows();
    reloadLimits();
    reloadEffectiveDates();
    root->resize(scheduledEditorWidth, column->sizeHint().height());
    return root;
}

QWidget* ORVScheduledTemplateEditorViewController::makeScheduleTable()
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_scheduleTable = new QTableWidget(0, ColumnCount);
    m_scheduleTable->setObjectName(QStringLiteral("scheduleTableView"));
    m_scheduleTable->setHorizontalHeaderLabels(
        {QStringLiteral("#"), scheduledEditorText("Starting"), scheduledEditorText("Every"), scheduledEditorText("Repeat")});
    m_scheduleTable->verticalHeader()->hide();
    m_scheduleTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected at once, and `deleteSchedule` removes them together.
    m_scheduleTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Turns off the table's own item editing. Start, multiplier and interval are changed through
    // the widgets set into the cells, and the number is only shown.
    m_scheduleTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = m_scheduleTable->horizontalHeader();
    header->setSectionResizeMode(NumberColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(StartColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(MultiplierColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(IntervalColumn, QHeaderView::ResizeToContents);
    // A row must hold a date field with a little room around it. With a default section of 30 and
    // a date field of 32, the row becomes max(30, 34) = 34.
    const int rowHeight = std::max(m_scheduleTable->verticalHeader()->defaultSectionSize(), QDateEdit().sizeHint().height() + 2);
    m_scheduleTable->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Header, three rows and both frame edges: a header of 24, rows of 34 and a frame of 1 give 24
    // + 3 × 34 + 2 = 128.
    m_scheduleTable->setFixedHeight(header->sizeHint().height() + scheduledEditorVisibleRows * rowHeight
                                    + 2 * m_scheduleTable->frameWidth());
    layout->addWidget(m_scheduleTable);

    // The add and delete control, and the dates the edited version is in force.
    auto* below = new QHBoxLayout;
    below->setSpacing(0);
    m_addButton = new QToolButton;
    m_addButton->setObjectName(QStringLiteral("addSchedule"));
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setToolTip(scheduledEditorText("Add a schedule"));
    m_deleteButton = new QToolButton;
    m_deleteButton->setObjectName(QStringLiteral("deleteSchedule"));
    m_deleteButton->setText(QStringLiteral("\u2212"));
    m_deleteButton->setToolTip(scheduledEditorText("Delete the selected schedules"));
    // The two buttons act as segments of one control: 0 adds and 1 deletes, as
    // `performAddDeleteSchedule` reads them.
    connect(m_addButton, &QToolButton::clicked, this, [this] { performAddDeleteSchedule(0); });
    connect(m_deleteButton, &QToolButton::clicked, this, [this] { performAddDeleteSchedule(1); });
    m_effectiveDates = new QLabel;
    m_effectiveDates->setObjectName(QStringLiteral("effectiveDatesDescription"));
    // Plain text keeps the label from reading the description as rich text.
    m_effectiveDates->setTextFormat(Qt::PlainText);
    m_effectiveDates->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    below->addWidget(m_addButton);
    below->addWidget(m_deleteButton);
    below->addSpacing(8);
    below->addWidget(m_effectiveDates, 1);
    layout->addLayout(below);
    return box;
}

QWidget* ORVScheduledTemplateEditorViewController::makeLimits()
{
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    m_stopSwitch = new QCheckBox(scheduledEditorText("Stop after"));
    m_stopSwitch->setObjectName(QStringLiteral("shouldStop"));
    m_stopLimit = new QSpinBox;
    m_stopLimit->setObjectName(QStringLiteral("stopLimit"));
    // Any number may be typed; the model brings it into 1 to 999.
    m_stopLimit->setRange(-99999, 99999);
    // Without keyboard tracking, `valueChanged` waits for the end of the editing. Typing 25
    // reports 25 once, where tracking would first report 2 and have the reload rewrite the field
    // under the user's fingers.
    m_stopLimit->setKeyboardTracking(false);
    m_remindSwitch = new QCheckBox(scheduledEditorText("Remind me"));
    m_remindSwitch->setObjectName(QStringLiteral("shouldRemind"));
    m_remindDays = new QSpinBox;
    m_remindDays->setObjectName(QStringLiteral("remindDaysInAdvance"));
    m_remindDays->setRange(-9999, 9999);
    m_remindDays->setKeyboardTracking(false);
    grid->addWidget(m_stopSwitch, 0, 0);
    grid->addWidget(m_stopLimit, 0, 1);
    grid->addWidget(new QLabel(scheduledEditorText("posts")), 0, 2);
    grid->addWidget(m_remindSwitch, 1, 0);
    grid->addWidget(m_remindDays, 1, 1);
    grid->addWidget(new QLabel(scheduledEditorText("days in advance")), 1, 2);
    grid->setColumnStretch(3, 1);

    // `toggled` is also sent when `reloadLimits` sets the box, hence the check of `m_reloading`.
    // Switching on also stores the number in the field, so the limit is set without the user
    // having to touch it.
    connect(m_stopSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (m_reloading || !m_presenter)
            return;
        m_presenter->setShouldStop(on);
        if (on)
            m_presenter->setStopLimit(ORVScheduledTemplateEditorPresenter::validateStopLimit(m_stopLimit->value()));
        // Refreshes the enabled state and shows the number as the presenter now holds it, which
        // may differ from the one entered.
        reloadLimits();
    });
    connect(m_stopLimit, &QSpinBox::valueChanged, this, [this](int posts) {
        if (m_reloading || !m_presenter)
            return;
        m_presenter->setStopLimit(ORVScheduledTemplateEditorPresenter::validateStopLimit(posts));
        reloadLimits();
    });
    connect(m_remindSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (m_reloading || !m_presenter)
            return;
        m_presenter->setShouldRemind(on);
        if (on)
            m_presenter->setRemindDaysInAdvance(ORVScheduledTemplateEditorPresenter::validateRemindDaysInAdvance(m_remindDays->value()));
        reloadLimits();
    });
    // The validated number is stored and read back into the field. The `setValue` in that reload
    // sends `valueChanged` again if the number differs, and `m_reloading` stops it there.
    connect(m_remindDays, &QSpinBox::valueChanged, this, [this](int days) {
        if (m_reloading || !m_presenter)
            return;
        m_presenter->setRemindDaysInAdvance(ORVScheduledTemplateEditorPresenter::validateRemindDaysInAdvance(days));
        reloadLimits();
    });
    // Typing into a field is a change before its editing ends.
    for (QSpinBox* field : {m_stopLimit.data(), m_remindDays.data()})
        connect(field, &QSpinBox::textChanged, this, [this, field] {
            // With tracking off, `valueChanged` comes too late to show the buttons while the user
            // is still typing, so the text itself marks the edit. The focus check limits this to
            // the field being worked in.
            if (!m_reloading && m_presenter && field->hasFocus())
                m_presenter->setEdited(true);
        });
    return box;
}

void ORVScheduledTemplateEditorViewController::reloadAccount()
{
    if (!m_accountPopUp || !m_presenter)
        return;
    // The rollback restores the former value rather than false. A reload within a reload therefore
    // leaves the outer guard up, and one after `abortEditing` leaves the widgets cut off from the
    // model.
    const QScopedValueRollback<bool> reloading(m_reloading, true);
    m_accountPopUp->setCurrentIndex(m_presenter->selectedAccountIndex());
}

// Rebuilds all the rows instead of updating them, so the selection and any field being edited do
// not carry over. The table owns the items and cell widgets it is given. Each handler keeps its
// own reference to its row object, so it writes to that schedule and not to whatever stands at a
// position.
void ORVScheduledTemplateEditorViewController::reloadRows()
{
    if (!m_scheduleTable || !m_presenter)
        return;
    const QScopedValueRollback<bool> reloading(m_reloading, true);
    const auto& rows = m_presenter->orderedSchedules();
    m_scheduleTable->clearContents();
    m_scheduleTable->setRowCount(int(rows.size()));
    const QString dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
    for (int index = 0; index < rows.size(); ++index) {
        const ORVScheduledTemplateSelectorRepresentedObjectRef row = rows.at(index);
        // The number comes from the schedule itself, not from its position in the table.
        auto* number = new QTableWidgetItem(QString::number(row->index()));
        number->setTextAlignment(Qt::AlignCenter);
        m_scheduleTable->setItem(index, NumberColumn, number);

        auto* start = new QDateEdit;
        start->setDisplayFormat(dateFormat);
        start->setKeyboardTracking(false);
        const std::optional<orv::Date> startDate = row->startDate();
        // A schedule without a start date shows today, but nothing is stored until the date is
        // changed: the handler is connected only after `setDate`.
        const QDateTime startTime = startDate ? startDate->toQDateTime() : QDateTime::currentDateTime();
        start->setDate(startTime.date());
        // Its date is the schedule's when its editing ends (Return, leaving the field, a step).
        connect(start, &QDateEdit::dateChanged, this, [this, row, startTime](const QDate& date) {
            if (m_reloading || !m_presenter)
                return;
            // The field edits only the day, so the time of day is carried over from the old start.
            // A start of 5 March 09:30 moved to 7 March becomes 7 March 09:30.
            const orv::Date typed = orv::Date::fromQDateTime(QDateTime(date, startTime.time()));
            row->setStartDate(typed);
            // The presenter is told the date as well as the row, so that it knows which start was
            // changed last.
            m_presenter->setLastModifiedStartDate(typed);
        });
        m_scheduleTable->setCellWidget(index, StartColumn, start);

        auto* multiplier = new QSpinBox;
        multiplier->setRange(0, 999);
        multiplier->setKeyboardTracking(false);
        multiplier->setValue(int(row->repeatMultiplier()));
        connect(multiplier, &QSpinBox::valueChanged, this, [this, row, multiplier](int value) {
            if (m_reloading)
                return;
            // The row stores the validated value and the field then shows what was stored. The
            // guard keeps that `setValue` from running this handler a second time.
            row->setRepeatMultiplier(ORVScheduledTemplateSelectorRepresentedObject::validateRepeatMultiplier(value));
            const QScopedValueRollback<bool> reloading(m_reloading, true);
            multiplier->setValue(int(row->repeatMultiplier()));
        });
        m_scheduleTable->setCellWidget(index, MultiplierColumn, multiplier);

        auto* interval = new QComboBox;
        interval->addItems(
            {scheduledEditorText("weeks"), scheduledEditorText("months"), scheduledEditorText("quarters"), scheduledEditorText("years")});
        // The stored interval is the index in this list: 0 weeks, 1 months, 2 quarters, 3 years.
        // Reordering the entries would change the meaning of stored schedules.
        interval->setCurrentIndex(row->repeatInterval());
        connect(interval, &QComboBox::activated, this, [this, row](int value) {
            if (!m_reloading)
                row->setRepeatInterval(value);
        });
        m_scheduleTable->setCellWidget(index, IntervalColumn, interval);
    }
}

// The stop switch stands for all four widgets in the first check, as `makeLimits` creates them
// together. A missing limit shows as 1 post and a missing reminder as 0 days; these are display
// values and, under the guard, are not written to the presenter.
void ORVScheduledTemplateEditorViewController::reloadLimits()
{
    if (!m_stopSwitch || !m_presenter)
        return;
    const QScopedValueRollback<bool> reloading(m_reloading, true);
    const bool stop = m_presenter->shouldStop();
    m_stopSwitch->setChecked(stop);
    m_stopLimit->setEnabled(stop);
    m_stopLimit->setValue(int(m_presenter->stopLimit().value_or(1)));
    const bool remind = m_presenter->shouldRemind();
    m_remindSwitch->setChecked(remind);
    m_remindDays->setEnabled(remind);
    m_remindDays->setValue(int(m_presenter->remindDaysInAdvance().value_or(0)));
}

void ORVScheduledTemplateEditorViewController::reloadEffectiveDates()
{
    if (m_effectiveDates && m_presenter)
        m_effectiveDates->setText(m_presenter->effectiveDatesDescription());
}

// Only a popover already attached can be updated. An edit made before that is picked up in
// `popoverViewControllerWillShow`.
void ORVScheduledTemplateEditorViewController::updateButtonBar(bool edited)
{
    // The buttons appear with the first change and this editor never hides them again.
    if (m_popoverViewController && !m_popoverViewController->showButtons())
        m_popoverViewController->setShowButtons(edited);
}

// A row outside the table is ignored, so callers may pass -1, or 0 when the last schedule has just
// been deleted.
void ORVScheduledTemplateEditorViewController::selectRow(int row)
{
    if (!m_scheduleTable || row < 0 || row >= m_scheduleTable->rowCount())
        return;
    m_scheduleTable->setFocus(Qt::OtherFocusReason);
    m_scheduleTable->clearSelection();
    m_scheduleTable->selectRow(row);
    m_scheduleTable->scrollToItem(m_scheduleTable->item(row, NumberColumn));
}

// ---- Actions ----

void ORVScheduledTemplateEditorViewController::performAddDeleteSchedule(int segment)
{
    if (segment == 0)
        addSchedule();
    else
        deleteSchedule();
}

// The row count is read after the presenter has added the schedule, so that it includes a row
// added by the `schedulesChanged` reload. With 3 rows after the add, row 2 is selected.
void ORVScheduledTemplateEditorViewController::addSchedule()
{
    if (m_presenter && m_presenter->addSchedule())
        selectRow(m_scheduleTable ? m_scheduleTable->rowCount() - 1 : -1);
}

void ORVScheduledTemplateEditorViewController::deleteSchedule()
{
    if (!m_presenter || !m_scheduleTable)
        return;
    QList<int> rows;
    for (const QModelIndex& index : m_scheduleTable->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model promises no order, so the rows are sorted before the presenter gets
    // them: selecting row 2 and then row 0 passes 0, 2.
    std::sort(rows.begin(), rows.end());
    if (m_presenter->deleteSchedules(rows))
        selectRow(0);
}

// Takes the same way as a click on the popover's left button, and does nothing when no popover is
// attached.
void ORVScheduledTemplateEditorViewController::cancel()
{
    if (m_popoverViewController)
        m_popoverViewController->selectLeftButton();
}

// ---- Editing ----

void ORVScheduledTemplateEditorViewController::commitPendingEdits()
{
    if (!isViewLoaded())
        return;
    // A spin box or date field being typed into takes its text as leaving it would.
    for (QAbstractSpinBox* field : view()->findChildren<QAbstractSpinBox*>())
        if (field->hasFocus())
            field->interpretText();
    // Moving the focus to the root ends the editing in whichever field had it.
    view()->setFocus(Qt::OtherFocusReason);
}

// The guard is not lowered again, so this is final for the editor: call it only when the popover
// is going away.
void ORVScheduledTemplateEditorViewController::abortEditing()
{
    // Whatever is typed but not taken stays out of the model: the widgets write nothing from now.
    m_reloading = true;
}

// ---- The popover ----

void ORVScheduledTemplateEditorViewController::popoverViewControllerWillShow(ORVMPopoverViewController* controller)
{
    m_popoverViewController = controller;
    if (!controller)
        return;
    // The editor may have been changed before the popover took it, when `updateButtonBar` had
    // nothing to show the buttons on.
    if (!controller->showButtons() && m_presenter && m_presenter->edited())
        controller->setShowButtons(true);
    controller->setRightButtonTitle(scheduledEditorText("Save"));
    controller->setLeftButtonTitle(scheduledEditorText("Cancel"));
}

void ORVScheduledTemplateEditorViewController::popoverViewControllerWillClose(ORVMPopoverViewController*)
{
    abortEditing();
    m_popoverViewController = nullptr;
}

// The dismissal runs once. `m_dismissed` is set before the presenter and the delegate are called,
// so a close they set off comes back here and returns at once. The delegate hears false and gets
// no context, as this path commits nothing.
bool ORVScheduledTemplateEditorViewController::popoverViewControllerShouldDismissPopover(ORVMPopoverViewController*)
{
    if (m_dismissed)
        return true;
    m_dismissed = true;
    abortEditing();
    if (m_presenter)
        m_presenter->dismiss();
    if (m_delegate)
        m_delegate->scheduledTemplateEditorDidCommitChanges(this, false, nullptr);
    return true;
}

bool ORVScheduledTemplateEditorViewController::popoverViewControllerHandleActionForButton(ORVMPopoverViewController*, qint64 button)
{
    if (button != ORVMPopoverViewControllerButtonRight || m_dismissed)
        return true;
    // The keys are read at the click, before any question appears, since the user may have let go
    // of them by the time it is answered.
    saveWithModifiers(m_modifiers ? m_modifiers() : QApplication::keyboardModifiers());
    // The popover closes once the save has run to its end (after the question or the error).
    return false;
}

void ORVScheduledTemplateEditorViewController::saveWithModifiers(Qt::KeyboardModifiers modifiers)
{
    if (!m_presenter)
        return;
    // Has to come before the next due date is asked for, or a date or number still being typed
    // would be missing from both the question and the save.
    commitPendingEdits();
    // Either key counts. On macOS, Qt by default reports Command as `ControlModifier`.
    const bool modifierHeld = modifiers & (Qt::AltModifier | Qt::ControlModifier);
    const std::optional<orv::Date> nextDue = m_presenter->nextDueDateToConfirm(modifierHeld);
    if (!nextDue) {
        finishSave(std::nullopt);
        return;
    }
    // Cancel refuses only the forced date. The save still goes ahead, with no date passed to
    // `finishSave`.
    ORVMAlert alert =
        ORVMAlert::make(scheduledEditorText("Change Next Due Date?"), {scheduledEditorText("Change"), scheduledEditorText("Cancel")});
    alert.informativeText =
        scheduledEditorText("This will force the next due date to %1.")
            .arg(ORVFDateFormatter::localizedStringFromDate(*nextDue, ORVFDateFormatter::Style::Medium, ORVFDateFormatter::Style::None));
    // The answer comes later, when the editor may already be gone, so the callback holds a guarded
    // pointer and its own copy of the date.
    const QPointer<ORVScheduledTemplateEditorViewController> self(this);
    const orv::Date date = *nextDue;
    ORVMSheetPresenter::shared().presentAlert(sheetWindow(), alert, [self, date](int response) {
        if (self)
            self->finishSave(response == NSAlertFirstButtonReturn ? std::optional<orv::Date>(date) : std::nullopt);
    });
}

void ORVScheduledTemplateEditorViewController::finishSave(const std::optional<orv::Date>& forcedNextDueDate)
{
    // The popover may have been dismissed while the question was open, and a late answer must not
    // save then.
    if (!m_presenter || m_dismissed)
        return;
    orv::Error error;
    if (!m_presenter->saveChanges(forcedNextDueDate, &error)) {
        // Shown on the popover; once read, the popover closes with the failed merge dropped.
        ORVMAlert alert = ORVMAlert::make(scheduledEditorText("The schedules could not be saved."));
        alert.style = ORVMAlert::Style::Critical;
        alert.informativeText = error.localizedDescription();
        const QPointer<ORVScheduledTemplateEditorViewController> self(this);
        ORVMSheetPresenter::shared().presentAlert(sheetWindow(), alert, [self](int) {
            if (self)
                self->closePopover();
        });
        return;
    }
    // The delegate is told before the popover closes, because closing leads to the presenter's
    // `dismiss`.
    if (m_delegate)
        m_delegate->scheduledTemplateEditorDidCommitChanges(this, true, m_presenter->parentContext());
    closePopover();
}

// With no popover attached the dismissal is run directly, so the presenter is still dismissed and
// the delegate still told.
void ORVScheduledTemplateEditorViewController::closePopover()
{
    if (m_popoverViewController && m_popoverViewController->popover())
        m_popoverViewController->popover()->performClose(this);
    else
        popoverViewControllerShouldDismissPopover(nullptr);
}

// Null until the view is loaded, as there is no window to attach a sheet to.
QWidget* ORVScheduledTemplateEditorViewController::sheetWindow()
{
    return isViewLoaded() ? view()->window() : nullptr;
}
