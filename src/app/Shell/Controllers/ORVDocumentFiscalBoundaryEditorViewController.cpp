/*
 * Edits a month and a day through two pop-ups that are kept in step with one value, m_start.
 * Loading the view builds the pop-ups, and viewDidLoad then fills in the months and runs
 * selectMonth, which rebuilds the day list and corrects the day for each month chosen. beginSheet
 * puts the view in a window-modal dialog. Done hands m_start to the committer, or to the document
 * when none is set; a successful write and Cancel both end in dismiss, which closes the dialog and
 * tells the caller the outcome.
 */
#include "Shell/Controllers/ORVDocumentFiscalBoundaryEditorViewController.h"

#include "Shell/Controllers/ORVDocumentPanels.h"
#include "Shell/Document/ORVDocument.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMWindowPlacement.h"
#include "platform/format/DateFormatter.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// The current date is taken once, here, so the year that decides the month lengths can't change
// while the editor is open.
ORVDocumentFiscalBoundaryEditorViewController::ORVDocumentFiscalBoundaryEditorViewController(const ORVFiscalYearStart& start,
                                                                                             const orv::Calendar& calendar,
                                                                                             std::optional<orv::Date> today,
                                                                                             QObject* parent)
    : ORVViewController(parent), m_start(start), m_calendar(calendar), m_today(today.value_or(orv::Date::now()))
{
}

QWidget* ORVDocumentFiscalBoundaryEditorViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ORVDocumentFiscalBoundaryEditorView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(12);
    auto* title = new QLabel(tr("Choose the first day of your fiscal year."), view);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* form = new QFormLayout;
    m_monthsPopup = new QComboBox(view);
    m_monthsPopup->setObjectName(QStringLiteral("months-popup"));
    m_daysPopup = new QComboBox(view);
    m_daysPopup->setObjectName(QStringLiteral("days-popup"));
    form->addRow(tr("Month:"), m_monthsPopup);
    form->addRow(tr("Day:"), m_daysPopup);
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(view);
    QPushButton* cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton* doneButton = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    doneButton->setDefault(true);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(doneButton, &QPushButton::clicked, this, [this] { done(); });
    column->addWidget(buttons);
    return view;
}

void ORVDocumentFiscalBoundaryEditorViewController::viewDidLoad()
{
    orv::DateFormatter names;
    names.setCalendar(m_calendar);
    // A calendar without a locale leaves the formatter's own locale in place for the month names.
    if (!m_calendar.localeId().isEmpty())
        names.setLocaleId(m_calendar.localeId());
    const QSignalBlocker blockMonths(m_monthsPopup);
    m_monthsPopup->clear();
    m_monthsPopup->addItems(names.monthSymbols());
    selectMonth(static_cast<int>(m_start.month));
    // QComboBox emits activated only for a user's choice, so the setCurrentIndex calls in
    // selectMonth don't come back through these handlers.
    connect(m_monthsPopup, &QComboBox::activated, this, &ORVDocumentFiscalBoundaryEditorViewController::monthPopUpChanged);
    connect(m_daysPopup, &QComboBox::activated, this, &ORVDocumentFiscalBoundaryEditorViewController::daysPopUpChanged);
}

void ORVDocumentFiscalBoundaryEditorViewController::monthPopUpChanged(int index)
{
    // The pop-up counts from 0 and months from 1: index 1 is month 2, February.
    selectMonth(index + 1);
}

void ORVDocumentFiscalBoundaryEditorViewController::daysPopUpChanged(int index)
{
    // The list holds only days that selectMonth allowed for the month, so the index needs no
    // further check here.
    m_start = m_start.withDay(static_cast<unsigned>(index + 1));
}

std::optional<orv::Date> ORVDocumentFiscalBoundaryEditorViewController::dateFromMonthDay(int month, int day) const
{
    orv::DateComponents components;
    components.year = m_calendar.component(orv::CalendarUnitYear, m_today);
    components.month = month;
    components.day = day;
    return m_calendar.dateFromComponents(components);
}

// The month is stored before the day list is rebuilt, and the day is corrected before it is
// selected, because the list's length depends on the month and the selected index on the day.
void ORVDocumentFiscalBoundaryEditorViewController::selectMonth(int month)
{
    // Values out of range go to the nearest month: 0 becomes 1 and 13 becomes 12.
    month = std::clamp(month, 1, 12);
    // The pop-ups are made in loadView, so an earlier call has to load the view first.
    if (!m_monthsPopup)
        view();
    const QSignalBlocker blockMonths(m_monthsPopup);
    const QSignalBlocker blockDays(m_daysPopup);
    m_monthsPopup->setCurrentIndex(month - 1);
    m_start = m_start.withMonth(static_cast<unsigned>(month));
    // The boundary's own count is the upper limit, and it stands alone when the calendar yields no
    // date or range.
    int count = static_cast<int>(ORVFiscalYearStart::daysInMonth(static_cast<unsigned>(month)));
    if (const std::optional<orv::Date> first = dateFromMonthDay(month, 1))
        if (const auto range = m_calendar.rangeOfUnit(orv::CalendarUnitDay, orv::CalendarUnitMonth, *first))
            count = std::min(count, static_cast<int>(range->length)); // never past what the boundary counts
    // Clearing and refilling moves the current index to -1 and then 0; the blocker keeps those
    // passing values from listeners.
    m_daysPopup->clear();
    for (int day = 1; day <= count; ++day)
        m_daysPopup->addItem(QString::number(day));
    // A day past the month's end becomes its last day: with 28 days, 31 turns into 28 and index 27
    // is selected. The change stays in m_start, so going back to a longer month doesn't bring 31
    // back.
    if (static_cast<int>(m_start.day) > count)
        m_start = m_start.withDay(static_cast<unsigned>(count));
    m_daysPopup->setCurrentIndex(static_cast<int>(m_start.day) - 1);
}

bool ORVDocumentFiscalBoundaryEditorViewController::commitToDocument(const ORVFiscalYearStart& start, orv::Error* error)
{
    const orv::Error failure = ORVDocumentFiscalYear::write(document(), start);
    return failure.isNull() || orv::setError(error, failure);
}

void ORVDocumentFiscalBoundaryEditorViewController::done()
{
    orv::Error error;
    // A committer replaces the document write entirely; both report failure by returning false and
    // filling in the error.
    const bool committed = m_committer ? m_committer(m_start, &error) : commitToDocument(m_start, &error);
    if (!committed) {
        // The sheet stays so that the user can cancel.
        ORVDocument* owner = document();
        const ORVApplicationEnvironment environment = owner ? owner->environment() : ORVApplicationEnvironment();
        // The alert belongs over the sheet; without one, the window that holds the view takes its
        // place.
        ORVDocumentPanels::presentError(environment, m_sheet ? static_cast<QWidget*>(m_sheet) : view()->window(),
                                        tr("The fiscal year could not be changed."), error.localizedDescription());
        // Leaving before dismiss keeps m_ended and the edited boundary, so Done can be tried
        // again.
        return;
    }
    dismiss(true);
}

void ORVDocumentFiscalBoundaryEditorViewController::cancel()
{
    dismiss(false);
}

void ORVDocumentFiscalBoundaryEditorViewController::beginSheet(ORVViewController* presenting, std::function<void(bool saved)> ended)
{
    setPresentingViewController(presenting);
    m_ended = std::move(ended);
    // Checking isViewLoaded first avoids loading the presenter's view just to find a window; the
    // sheet then has no parent.
    QWidget* parentWindow = presenting && presenting->isViewLoaded() ? presenting->view()->window() : nullptr;
    m_sheet = new QDialog(parentWindow);
    m_sheet->setObjectName(QStringLiteral("ORVDocumentFiscalBoundaryEditorSheet"));
    m_sheet->setWindowTitle(tr("Fiscal Year"));
    m_sheet->setWindowModality(Qt::WindowModal);
    setParent(m_sheet); // the sheet owns the editor
    auto* layout = new QVBoxLayout(m_sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view());
    orvmFitWindowToContent(m_sheet); // the title too ("Fiscal Year")
    ORVDocument* owner = document();
    const ORVApplicationEnvironment environment = owner ? owner->environment() : ORVApplicationEnvironment();
    environment.sheetPresenter().presentSheet(parentWindow, m_sheet, [](int) {});
}

void ORVDocumentFiscalBoundaryEditorViewController::dismiss(bool saved)
{
    // The callback is moved out and the member cleared explicitly, since a moved-from
    // std::function has no specified content; a second dismiss then calls nothing.
    const auto ended = std::move(m_ended);
    m_ended = {};
    if (m_sheet) {
        m_sheet->done(saved ? QDialog::Accepted : QDialog::Rejected);
        // The sheet owns this controller, and a button's click handler may still be running, so
        // deletion waits for the event loop. That also keeps the controller alive during the
        // callback below.
        m_sheet->deleteLater();
    }
    if (ended)
        ended(saved);
}
