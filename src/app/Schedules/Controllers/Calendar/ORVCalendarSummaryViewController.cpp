/*
 * Runs the calendar page: a month grid with its title and arrows, the popovers opened from it and
 * its printed copy. setUpContextIfNeeded reads a snapshot, refreshDataForView rereads it and adds
 * an operation for the days shown, and that operation's run publishes back into the grid. Moving
 * by a month, posting a reminder or closing the accounts popover only asks for another refresh.
 * The page opens one popover at a time, guarded by three inspector pointers. Losing the
 * calculation environment drops the snapshot, and the next setup starts again at the current
 * month.
 */
#include "Schedules/Controllers/Calendar/ORVCalendarSummaryViewController.h"

#include "Schedules/ORVSchedulesActions.h"
#include "Schedules/Presenters/Calendar/ORVCalendarReminderActions.h"

#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Public/ORVSourceListPresenterFactories.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/format/NumberFormatter.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One clock for the whole process, held in a function-local static so that it exists at its first
// use. A page copies it when constructed; replacing it later leaves existing pages on the clock
// they have.
std::function<orv::Date()>& calendarPageClock()
{
    static std::function<orv::Date()> clock;
    return clock;
}

QString calendarPageText(const char* text)
{
    return QCoreApplication::translate("ORVCalendarSummaryViewController", text);
}

// The button shows only an arrow, so the tooltip text also serves as the name a screen reader
// announces.
QToolButton* calendarPageArrow(Qt::ArrowType arrow, const QString& name, const QString& toolTip)
{
    auto* button = new QToolButton;
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setMinimumSize(QSize(28, 28));
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    return button;
}

} // namespace

ORVCalendarRootView::ORVCalendarRootView(QWidget* parent) : QWidget(parent)
{
    // Qt does not erase the background of a widget with this attribute, so paintEvent has to cover
    // the whole rectangle; anything left out could show stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("calendarRootView"));
}

void ORVCalendarRootView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    QWidget::paintEvent(event);
}

ORVCalendarSummaryViewController::ORVCalendarSummaryViewController(QObject* parent)
    : ORVViewController(parent), m_clock(calendarPageClock())
{
    addAction(ORVSchedulesActions::goForwardInTime, [this](const ORVMCommand&) { goForwardInTime(); });
    addAction(ORVSchedulesActions::goBackwardInTime, [this](const ORVMCommand&) { goBackwardInTime(); });
    // This handler takes the sender and not the command, because the popover is placed at the
    // button that was clicked.
    addAction(ORVSchedulesActions::configureCalendar, [this](QObject* sender) { configureCalendar(sender); });
    // The second function validates the command: it is available only while a reminder is drawn in
    // the grid and none of the page's popovers is open.
    addAction(
        ORVSchedulesActions::showDueReminders, [this](const ORVMCommand&) { showDueReminders(); },
        [this](const ORVMValidationItem&) { return canShowDueReminders(); });
}

ORVCalendarSummaryViewController::~ORVCalendarSummaryViewController()
{
    // Nothing a run still publishes, nor a closing popover, reaches a page that is gone.
    m_run.retire();
    // The popover controllers are created with this page as their parent, so they can still exist
    // after this body has run, when the delegate methods of this class must no longer be called.
    if (m_configure)
        m_configure->setDelegate(nullptr);
    if (m_lineItemInspector)
        m_lineItemInspector->setDelegate(nullptr);
    if (m_reminderInspector)
        m_reminderInspector->setDelegate(nullptr);
}

// Reaches only pages constructed after this call. The lambda owns a copy of the environment, so
// the caller's object need not stay alive.
void ORVCalendarSummaryViewController::setEnvironment(const ORVApplicationEnvironment& environment)
{
    calendarPageClock() = [source = environment] { return source.now(); };
}

void ORVCalendarSummaryViewController::setClock(std::function<orv::Date()> clock)
{
    m_clock = std::move(clock);
    // The view is given a call to now() instead of the clock itself, so an empty clock still falls
    // back to orv::Date::now().
    if (m_calendarView)
        m_calendarView->setClock([this] { return now(); });
}

orv::Date ORVCalendarSummaryViewController::now() const
{
    return m_clock ? m_clock() : orv::Date::now();
}

QWidget* ORVCalendarSummaryViewController::loadView()
{
    auto* root = new ORVCalendarRootView;
    auto* back = calendarPageArrow(Qt::LeftArrow, QStringLiteral("goBackwardInTime"), calendarPageText("Previous Month"));
    auto* forward = calendarPageArrow(Qt::RightArrow, QStringLiteral("goForwardInTime"), calendarPageText("Next Month"));
    m_monthField = new QLabel;
    m_monthField->setObjectName(QStringLiteral("monthField"));
    m_yearField = new QLabel;
    m_yearField->setObjectName(QStringLiteral("yearField"));
    QFont titleFont = m_monthField->font();
    titleFont.setPointSizeF(20);
    titleFont.setWeight(QFont::DemiBold);
    m_monthField->setFont(titleFont);
    titleFont.setWeight(QFont::Normal);
    m_yearField->setFont(titleFont);
    // The arrows perform the named actions, so a click runs the same handlers as any other command
    // with those names.
    connect(back, &QToolButton::clicked, this, [this] { performAction(ORVSchedulesActions::goBackwardInTime); });
    connect(forward, &QToolButton::clicked, this, [this] { performAction(ORVSchedulesActions::goForwardInTime); });

    auto* title = new QHBoxLayout;
    title->setContentsMargins(12, 8, 12, 4);
    title->setSpacing(8);
    title->addWidget(m_monthField);
    title->addWidget(m_yearField);
    title->addStretch(1);
    title->addWidget(back);
    title->addWidget(forward);

    m_calendarView = new ORVCalendarView;
    // The grid has only its clock at this point. Calendar, anchor date and delegate come with the
    // first context in setUpContextIfNeeded, which is why the title and the month arrows test for
    // an anchor first.
    m_calendarView->setClock([this] { return now(); });
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("calendarScrollView"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The grid grows and shrinks with the viewport, and scrolls once its minimum size no longer
    // fits.
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_calendarView);

    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(title);
    column->addWidget(scroll, 1);
    return root;
}

ORVDisplayableItem ORVCalendarSummaryViewController::displayableItem() const
{
    return ORVCalendarPresenterFactory::makeDisplayableItemForCalendarSummary();
}

// The page shows the same calendar whatever item it is opened with, so nothing is taken from the
// item.
void ORVCalendarSummaryViewController::loadDataForDisplayableItem(const ORVDisplayableItem&) {}

bool ORVCalendarSummaryViewController::selectInitialFirstResponder()
{
    if (!isViewLoaded() || !m_calendarView)
        return false;
    m_calendarView->setFocus(Qt::OtherFocusReason);
    return true;
}

void ORVCalendarSummaryViewController::viewWillAppear()
{
    ORVViewController::viewWillAppear();
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

void ORVCalendarSummaryViewController::viewDidAppear()
{
    ORVViewController::viewDidAppear();
    // Does nothing when a refresh has already read the context. Otherwise it gives the title a
    // month to show without waiting for that refresh.
    setUpContextIfNeeded();
    refreshTitleMonthAndYear();
}

void ORVCalendarSummaryViewController::viewDidDisappear()
{
    ORVViewController::viewDidDisappear();
    // Calculations for a hidden page are dropped. Nothing has to be resumed, as viewWillAppear
    // asks for a refresh each time the page comes back.
    cancelAllCalculationOperationsIncludeChildren(true);
}

void ORVCalendarSummaryViewController::calculationEnvironmentWillBecomeInvalid()
{
    // The run is retired before the snapshot goes, so that late results do not reach the grid.
    // Resetting the snapshot empties its context, which is what makes setUpContextIfNeeded read a
    // new one.
    m_run.retire();
    m_snapshot = ORVCalendarSummarySnapshot();
    ORVViewController::calculationEnvironmentWillBecomeInvalid();
}

void ORVCalendarSummaryViewController::setUpContextIfNeeded()
{
    // Safe to call repeatedly: an existing context is kept, and with it the month the user has
    // moved to.
    if (m_snapshot.context || !isViewLoaded())
        return;
    m_snapshot = ORVCalendarSummaryRefresh::read(calculationEnvironment());
    // Without a context the grid is left as it is, and the next call tries again.
    if (!m_snapshot.context)
        return;
    // A new context opens the grid on the current month.
    const orv::Calendar& calendar = m_snapshot.calendar;
    const orv::Date today = calendar.startOfDay(now());
    const qint64 day = calendar.component(orv::CalendarUnitDay, today);
    m_calendarView->setCalendar(calendar);
    // Steps back to the first of the month: on the 17th, 1 - 17 is -16 days, which gives the 1st;
    // on the 1st it is 0 and the date stays.
    m_calendarView->setAnchorDate(calendar.dateByAddingUnit(orv::CalendarUnitDay, 1 - day, today));
    // Clicks reach the page only from here on, when there is a context in which to look up what
    // was clicked.
    m_calendarView->setDelegate(this);
}

void ORVCalendarSummaryViewController::refreshDataForView()
{
    if (!isViewLoaded())
        return;
    const auto run = m_run.start();
    setUpContextIfNeeded();
    if (!m_snapshot.context)
        return;
    // Order matters: the reread snapshot supplies both the excluded accounts restored next and the
    // currency data used further down.
    ORVCalendarSummaryRefresh::reread(m_snapshot);
    restoreFromPersistedCalendarSettings(m_snapshot);
    refreshTitleMonthAndYear();
    m_calendarView->setCurrencyFormatter(m_snapshot.currencyFormatter);
    m_calendarView->update();
    const auto start = m_calendarView->startDate();
    const auto last = m_calendarView->endDate();
    // Without a range of days or a display currency there is nothing to calculate. Title and grid
    // have been brought up to date by then, but no operation is added.
    if (!start || !last || m_snapshot.displayCurrencyID.isNull())
        return;
    // The range runs to the day after the last one shown, so that the last day's own hours fall
    // inside it: a grid ending on the 31st gives the 1st. If the calendar cannot add the day, the
    // last day itself is used.
    const orv::Date end = m_snapshot.calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, *last).value_or(*last);
    // No list means no restriction, which differs from an empty list, left when every active
    // account is excluded. With A, B and C active and B excluded, the list is A and C; an excluded
    // id that is no longer active has no effect.
    std::optional<QStringList> included;
    if (!excludedSourceAccountIDs.isEmpty()) {
        included = QStringList();
        for (const QString& id : ORVCalendarSummaryRefresh::activeSourceAccountIDs(m_snapshot))
            if (!excludedSourceAccountIDs.contains(id))
                included->append(id);
    }
    // The run carries the results back: it is handed to the operation and has this page as its
    // publisher, whose publish methods fill the grid.
    run->setPublisher(this);
    run->setCurrencyInfo(m_snapshot.currencyInfo);
    // The time is read once and frozen, so the whole operation works with the same moment even if
    // midnight passes while it runs.
    const orv::Date moment = now();
    addCalculationOperation(ORVCalendarSummaryRefresh::makeOperation(
        m_snapshot, included, *start, end, quint64(m_calendarView->dayWeekStarts()), run, [moment] { return moment; }));
}

// Overwrites the page's list at each refresh, so a choice of accounts has to be stored to last
// beyond the next one.
void ORVCalendarSummaryViewController::restoreFromPersistedCalendarSettings(const ORVCalendarSummarySnapshot& snapshot)
{
    excludedSourceAccountIDs = snapshot.excludedSourceAccountIDs;
}

void ORVCalendarSummaryViewController::refreshTitleMonthAndYear()
{
    if (!m_calendarView || !m_calendarView->anchorDate())
        return;
    // The month is read in the calendar's time zone. Midnight on 1 May at two hours ahead of UTC
    // is 22:00 on 30 April in UTC, so without the conversion the title would say April.
    const QDateTime anchor =
        m_calendarView->anchorDate()->toQDateTime().toTimeZone(QTimeZone(m_calendarView->calendar().timeZoneId().toUtf8()));
    // The stand-alone month name and the calendar year (never the week-based year).
    m_monthField->setText(QLocale().standaloneMonthName(anchor.date().month(), QLocale::LongFormat));
    m_yearField->setText(QString::number(m_calendarView->currentYear()));
}

void ORVCalendarSummaryViewController::moveAnchor(int months)
{
    if (!m_calendarView || !m_calendarView->anchorDate())
        return;
    // Setup puts the anchor on the first of a month, so a step of one month cannot run into a
    // shorter month. If no date results, the grid and title stay as they are.
    const auto anchor = m_calendarView->calendar().dateByAddingUnit(orv::CalendarUnitMonth, months, *m_calendarView->anchorDate());
    if (!anchor)
        return;
    m_calendarView->setAnchorDate(*anchor);
    // The old month's rows, amounts and investments are emptied right away, so the new month
    // stands blank until its own results are published, and does not show stale ones.
    m_calendarView->setTransactionSummariesByDate({});
    m_calendarView->setSupplementalAmountsByDate({});
    m_calendarView->setInvestmentSummariesByDate({});
    m_calendarView->update();
    refreshTitleMonthAndYear();
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

void ORVCalendarSummaryViewController::goForwardInTime()
{
    moveAnchor(1);
}

void ORVCalendarSummaryViewController::goBackwardInTime()
{
    moveAnchor(-1);
}

// ---- Results ----

void ORVCalendarSummaryViewController::publishTransactionSummaries(const ORVCalendarTransactionSummariesByDate& summaries)
{
    if (!m_calendarView)
        return;
    // Replaces the rows of the whole grid at once, hence the full update; publishDay below redraws
    // a single day.
    m_calendarView->setTransactionSummariesByDate(summaries);
    m_calendarView->update();
    updateSnapshotLines();
    emit resultsPublished(QStringLiteral("transactions"));
}

void ORVCalendarSummaryViewController::publishDay(const ORVCalendarSupplementalAmountsByDate& totals,
                                                  const ORVCalendarTransactionSummariesByDate& summaries,
                                                  const ORVCalendarInvestmentSummariesByDate& investments, const orv::Date& finishedDay)
{
    if (!m_calendarView)
        return;
    // The three maps replace the previous ones as a whole, although only the finished day is
    // reloaded. They must therefore still contain the days published before, or those would lose
    // their data.
    m_calendarView->setSupplementalAmountsByDate(totals);
    m_calendarView->setTransactionSummariesByDate(summaries);
    m_calendarView->setInvestmentSummariesByDate(investments);
    m_calendarView->reloadDataForDate(finishedDay);
    updateSnapshotLines();
    emit resultsPublished(QStringLiteral("day"));
}

void ORVCalendarSummaryViewController::updateSnapshotLines()
{
    // What the window's review snapshot lists for the page: the title, then each day that shows
    // something with its rows and its total.
    if (!isViewLoaded() || !m_calendarView)
        return;
    QStringList lines{QStringLiteral("calendar: %1 %2").arg(m_monthField->text(), m_yearField->text())};
    const auto& totals = m_calendarView->supplementalAmountsByDate();
    const auto formatter = m_calendarView->currencyFormatter();
    for (auto day = m_calendarView->transactionSummariesByDate().constBegin();
         day != m_calendarView->transactionSummariesByDate().constEnd(); ++day) {
        // Days without rows are left out, even when they have a total. A day with two rows gives a
        // line such as: day 2030-05-03: Rent 900; Gas 40; total 940.
        if (day.value().isEmpty())
            continue;
        QStringList rows;
        for (const auto& summary : day.value())
            rows.append(QStringLiteral("%1 %2").arg(summary->title, summary->amountDescription()));
        const auto total = totals.value(day.key());
        // Three cases: a dash when the day has no total, the currency formatter's text when there
        // is one, and the plain number when no formatter has been set yet.
        const QString totalText = !total.amount ? QStringLiteral("—")
            : formatter                         ? formatter->stringFromNumber(*total.amount)
                                                : total.amount->toString();
        // The day's key is a point in time, so it is converted to the calendar's zone before the
        // date is taken; in another zone it could name the neighbouring day.
        const QDate date = day.key().toQDateTime().toTimeZone(QTimeZone(m_calendarView->calendar().timeZoneId().toUtf8())).date();
        lines << QStringLiteral("day %1: %2; total %3").arg(date.toString(Qt::ISODate), rows.join(QStringLiteral("; ")), totalText);
    }
    view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}

// ---- Clicks ----

bool ORVCalendarSummaryViewController::navigateToLineItemWithID(const QString& lineItemID)
{
    // The id alone does not say which register to open, so the owning account is looked up first.
    // An id that is not found leaves the page where it is.
    const auto location = ORVCalendarSummaryRefresh::locateLineItem(m_snapshot, lineItemID);
    if (!location)
        return false;
    const ORVDisplayableItem item = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountID(
        location->accountID, ORVPrimaryAccountPresenterFactory::RegisterMode, QStringList{lineItemID}, std::nullopt, false,
        m_snapshot.context);
    // An item with an empty type is treated as no page to go to, and no navigation is requested.
    if (item.type().isEmpty())
        return false;
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), item);
    return true;
}

void ORVCalendarSummaryViewController::calendarViewDidSelectTransactionSummary(ORVCalendarView*,
                                                                               const ORVCalendarViewTransactionSummaryRef& summary,
                                                                               const orv::Date& date, const QRectF& rect)
{
    // A summary means a single transaction was clicked, which opens its register directly. Null
    // stands for the overflow row, where only the date says what to show.
    if (summary) {
        navigateToLineItemWithID(summary->identifier);
        return;
    }
    // A day's overflow row: the day's posted and security transactions in a popover, unless the
    // page already presents one.
    QList<ORVCalendarViewTransactionSummaryRef> posted;
    // Scheduled occurrences are left out because they have their own overflow row, handled by
    // calendarViewDidSelectReminderTransactionSummary.
    for (const auto& daySummary : m_calendarView->transactionSummariesByDate().value(date))
        if (daySummary && daySummary->type != ORVCalendarViewTransactionSummary::ScheduledOccurrence)
            posted.append(daySummary);
    if (posted.isEmpty() || m_lineItemInspector || m_reminderInspector || m_configure)
        return;
    auto* inspector = new ORVCalendarLineItemInspectorViewController(posted, 300);
    inspector->setDelegate(this);
    m_lineItemInspector = inspector;
    auto* popover = new ORVMPopoverViewController(inspector, this);
    // Ownership runs from the page to the popover controller to the inspector. The parent also
    // lets the close handler in showBesideRect tell whether the current inspector belongs to the
    // popover that is closing.
    inspector->setParent(popover);
    popover->setContentViewInset(QMargins());
    showBesideRect(popover, rect);
}

void ORVCalendarSummaryViewController::showBesideRect(ORVMPopoverViewController* popover, const QRectF& rect)
{
    // A popover controller lets its content controller go when it is deleted: the inspector goes
    // with it here.
    if (ORVMViewController* inspector = popover->contentViewController())
        connect(popover, &QObject::destroyed, inspector, &QObject::deleteLater);
    // The rectangle has fractional coordinates; toAlignedRect rounds outwards to the smallest
    // whole-pixel rectangle that contains it, so the popover points at the entire entry.
    ORVMPopover* shown = popover->presentRelativeToRect(rect.toAlignedRect(), m_calendarView, Qt::RightEdge);
    if (!shown) {
        popover->deleteLater();
        return;
    }
    shown->setBehavior(ORVMPopover::Behavior::SemiTransient);
    // Once closed the popover and its inspector go, so that the next click may open another (the
    // controller outlives its popover otherwise, and the page took it for one still shown).
    connect(shown, &ORVMPopover::willClose, this, [this, popover = QPointer<ORVMPopoverViewController>(popover)] {
        // Each pointer is cleared only if it belongs to the popover that is closing, so a late
        // close does not make the page forget a newer inspector.
        if (m_reminderPopover == popover)
            m_reminderInspector = nullptr;
        if (m_lineItemInspector && popover && m_lineItemInspector->parent() == popover)
            m_lineItemInspector = nullptr;
        // Deletion is put off because this runs inside a signal of the popover the controller
        // presented. The destroyed connection above then takes the inspector along.
        if (popover)
            popover->deleteLater();
    });
}

void ORVCalendarSummaryViewController::calendarLineItemInspectorViewControllerDidClickLineItemWithID(
    ORVCalendarLineItemInspectorViewController*, const QString& lineItemID)
{
    navigateToLineItemWithID(lineItemID);
}

void ORVCalendarSummaryViewController::calendarViewDidSelectReminderTransactionSummary(ORVCalendarView*,
                                                                                       const ORVCalendarViewTransactionSummaryRef& summary,
                                                                                       const orv::Date& date, const QRectF& rect)
{
    // The reminder alone, or (the day's reminders overflow row) every reminder of the day.
    QList<ORVCalendarViewTransactionSummaryRef> reminders;
    // A given summary is shown alone, without asking its type. For null the day's rows are
    // filtered by type, the counterpart of the filter for posted transactions.
    if (summary)
        reminders.append(summary);
    else
        for (const auto& daySummary : m_calendarView->transactionSummariesByDate().value(date))
            if (daySummary && daySummary->type == ORVCalendarViewTransactionSummary::ScheduledOccurrence)
                reminders.append(daySummary);
    if (reminders.isEmpty() || m_lineItemInspector || m_reminderInspector || m_configure)
        return;
    auto* inspector = new ORVCalendarReminderInspectorViewController(reminders, 440);
    inspector->setDelegate(this);
    // The sources are set before the popover is made, because the inspector uses them while
    // building its rows to decide on Pay Online. They hold a guarded pointer, so one asked after
    // the page is gone returns null instead of reaching a deleted object.
    inspector->setCalculationEnvironmentSource(
        [self = QPointer<ORVCalendarSummaryViewController>(this)] { return self ? self->calculationEnvironment() : nullptr; });
    inspector->setDocumentSource([self = QPointer<ORVCalendarSummaryViewController>(this)] { return self ? self->document() : nullptr; });
    inspector->setSheetWindow(view());
    m_reminderInspector = inspector;
    auto* popover = new ORVMPopoverViewController(inspector, this);
    // Kept besides the inspector because closing goes through the popover, and the close handler
    // compares against it.
    m_reminderPopover = popover;
    inspector->setParent(popover);
    popover->setContentViewInset(QMargins());
    showBesideRect(popover, rect);
}

namespace {

// The earliest day of the grid with a reminder drawn, and that reminder; none without one.
std::optional<std::pair<orv::Date, ORVCalendarViewTransactionSummaryRef>> calendarPageFirstDrawnReminder(const ORVCalendarView* view)
{
    if (!view)
        return std::nullopt;
    // Reminders with an empty positionInView are passed over: showDueReminders uses that rectangle
    // to place its popover, so it needs one that is really in the grid.
    const auto& byDate = view->transactionSummariesByDate();
    for (auto day = byDate.cbegin(); day != byDate.cend(); ++day)
        for (const auto& summary : day.value())
            if (summary && summary->type == ORVCalendarViewTransactionSummary::ScheduledOccurrence && !summary->positionInView.isEmpty())
                return std::make_pair(day.key(), summary);
    return std::nullopt;
}

} // namespace

bool ORVCalendarSummaryViewController::canShowDueReminders() const
{
    // Serves both as the command's validation and as the guard in showDueReminders, so the two
    // cannot disagree.
    return !m_lineItemInspector && !m_reminderInspector && !m_configure && calendarPageFirstDrawnReminder(m_calendarView).has_value();
}

bool ORVCalendarSummaryViewController::showDueReminders()
{
    if (!canShowDueReminders())
        return false;
    // The optional is dereferenced without a test because canShowDueReminders has just found a
    // value and nothing changes the grid in between.
    const auto [date, reminder] = *calendarPageFirstDrawnReminder(m_calendarView);
    // Every reminder of the day, as its reminders' overflow row opens them.
    calendarViewDidSelectReminderTransactionSummary(m_calendarView, nullptr, date, reminder->positionInView);
    return m_reminderInspector != nullptr;
}

void ORVCalendarSummaryViewController::calendarReminderInspectorViewControllerDidClickReminderWithID(
    ORVCalendarReminderInspectorViewController* controller, const QString& scheduleID)
{
    if (!m_snapshot.context || scheduleID.isEmpty())
        return;
    // The settings page selects by template and not by schedule, so the id is translated first. If
    // no template is found, the popover stays open and nothing else happens.
    const QString templateID = ORVCalendarReminderActions::transactionTemplateIDForScheduleID(*m_snapshot.context, scheduleID);
    if (templateID.isEmpty())
        return;
    // The popover goes before the page it belongs to: it would stand over the new page.
    closeReminderInspector(controller);
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(
        ORVDisplayableItemRequests::chainFrom(this),
        ORVTransactionTemplatePresenterFactory::makeDisplayableItemForTransactionTemplateSettingsWithSelectedIDs(QStringList{templateID}));
}

// Post and Skip refresh the grid and keep the popover open while rows remain: with three reminders
// the counts 2 and 1 leave it open, and 0 closes it. Pay Online and Print Check close it at once
// whatever the count, as they go on outside the popover.
void ORVCalendarSummaryViewController::calendarReminderInspectorViewControllerDidTakeAction(
    ORVCalendarReminderInspectorViewController* controller, qint64 action, const QString&, qint64 remainingReminders)
{
    const bool postedOrSkipped = action == Skip || action == Post;
    if (postedOrSkipped)
        setNeedsRefreshDataForViewIncludeChildren(true, true);
    if (postedOrSkipped && remainingReminders > 0)
        return;
    closeReminderInspector(controller);
}

void ORVCalendarSummaryViewController::calendarReminderInspectorViewControllerFoundReminderNoLongerDue(
    ORVCalendarReminderInspectorViewController*)
{
    // Only the grid is read again; the popover stays open with its rows as they are.
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

void ORVCalendarSummaryViewController::closeReminderInspector(ORVCalendarReminderInspectorViewController* controller)
{
    // Closing the popover triggers the handler in showBesideRect, which clears the pointer and
    // deletes both controllers. Without a popover on screen, only the link back to this page is
    // cut.
    if (m_reminderPopover && m_reminderPopover->popover())
        m_reminderPopover->popover()->close();
    else if (controller)
        controller->setDelegate(nullptr);
}

// ---- The accounts left out ----

ORVDisplayableItemBarItem* ORVCalendarSummaryViewController::configureBarItem()
{
    // Created at the first request and then reused, so that repeated calls hand out the same item.
    if (!m_configureBarItem)
        m_configureBarItem = ORVDisplayableItemBarItem::buttonBarItemWithTitle(calendarPageText("Configure"), QIcon(), this,
                                                                               ORVSchedulesActions::configureCalendar, this);
    return m_configureBarItem;
}

QList<ORVDisplayableItemBarItem*> ORVCalendarSummaryViewController::trailingBarItems() const
{
    // The getter is const, but the first call has to create the item and store it in the page; the
    // cast allows that.
    return {const_cast<ORVCalendarSummaryViewController*>(this)->configureBarItem()};
}

void ORVCalendarSummaryViewController::configureCalendar(QObject* sender)
{
    if (m_configure || m_lineItemInspector || m_reminderInspector || !isViewLoaded())
        return;
    // The popover lists accounts from the snapshot, so this makes sure one has been read even if
    // no refresh has run yet.
    setUpContextIfNeeded();
    const QStringList excluded = excludedSourceAccountIDs;
    auto* configure = new ORVCalendarConfigureViewController(ORVCalendarSummaryRefresh::activeSourceAccountSummaries(m_snapshot),
                                                             QSet<QString>(excluded.begin(), excluded.end()));
    configure->setDelegate(this);
    m_configure = configure;
    auto* popover = new ORVMPopoverViewController(configure, this);
    configure->setParent(popover);
    QWidget* anchorView = view();
    QRect anchor;
    // A button's geometry is in its parent's coordinates, so the parent has to be the anchor view
    // along with it. Any other sender leaves an empty rectangle on the page's own view.
    if (auto* button = qobject_cast<QWidget*>(sender); button && button->parentWidget()) {
        anchorView = button->parentWidget();
        anchor = button->geometry();
    }
    if (ORVMPopover* shown = popover->presentRelativeToRect(anchor, anchorView, Qt::BottomEdge))
        shown->setBehavior(ORVMPopover::Behavior::Transient);
}

void ORVCalendarSummaryViewController::calendarConfigureViewControllerWillClose(ORVCalendarConfigureViewController* controller)
{
    // Closing always stores the choice, also without a change, and refreshes.
    const QSet<QString>& excluded = controller->excludedAccountIDs();
    excludedSourceAccountIDs = QStringList(excluded.begin(), excluded.end());
    // A QSet has no fixed order; sorting makes the same choice produce the same stored list each
    // time.
    excludedSourceAccountIDs.sort();
    orv::Error error;
    // The choice is written before the refresh is requested, because refreshing replaces the
    // page's list with the one in the snapshot.
    if (!ORVCalendarSummaryRefresh::storeExcludedSourceAccountIDs(calculationEnvironment(), excludedSourceAccountIDs, &error)) {
        ORVMAlert alert = ORVMAlert::make(calendarPageText("The calendar's accounts could not be saved."));
        alert.informativeText = error.localizedDescription();
        // Shown on the page's window and not on the popover, which is closing at this moment.
        ORVMSheetPresenter::shared().presentAlert(isViewLoaded() ? view()->window() : nullptr, alert, {});
    }
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

// ---- Printing ----

ORVCalendarView* ORVCalendarSummaryViewController::makePrintCopy(const QSizeF& size) const
{
    // Printing uses a view of its own, so that the one on screen is neither resized nor switched
    // to print drawing. The copy has no parent, so the caller takes charge of it.
    auto* copy = new ORVCalendarView;
    copy->setForPrint(true);
    copy->setMinimumSize(size.toSize());
    copy->resize(size.toSize());
    if (m_calendarView) {
        // The clock is captured by value and not through the page, so the copy can still draw
        // after the page is gone.
        copy->setClock([clock = m_clock] { return clock ? clock() : orv::Date::now(); });
        copy->setAnchorDate(m_calendarView->anchorDate());
        copy->setCalendar(m_calendarView->calendar());
        copy->setCurrencyFormatter(m_calendarView->currencyFormatter());
        copy->setDayWeekStarts(m_calendarView->dayWeekStarts());
        // The copy takes over the results already on screen and starts no calculation: days whose
        // results are still to come are printed without them.
        copy->setInvestmentSummariesByDate(m_calendarView->investmentSummariesByDate());
        copy->setTransactionSummariesByDate(m_calendarView->transactionSummariesByDate());
        copy->setSupplementalAmountsByDate(m_calendarView->supplementalAmountsByDate());
    }
    return copy;
}

ORVMLayoutPrintOperation* ORVCalendarSummaryViewController::printOperationWithSettings(QPrinter* printInfo, orv::Error*)
{
    // Used when no printer is given. After the scaling below it becomes 1056 by 816, since 792 /
    // 0.75 is 1056 and 612 / 0.75 is 816.
    QSizeF paper(792, 612);
    if (printInfo) {
        // The orientation is set before the printable area is read, because turning the page swaps
        // its width and height. This changes the caller's printer object.
        printInfo->setPageOrientation(QPageLayout::Landscape);
        paper = printInfo->pageLayout().paintRect(QPageLayout::Point).size();
    }
    // Printed at three quarters of the screen size, as the layout pages are: the copy gets a page
    // 4/3 as large, which the print operation fits onto the paper both ways.
    paper /= 0.75;
    // One page: the print copy fills the single placeholder of a layout of the page's size.
    auto placeholder = std::make_shared<ORVMLayoutPlaceholderPrimitive>();
    placeholder->setMaxSize(paper);
    placeholder->setView(makePrintCopy(paper));
    auto* printView = new ORVMLayoutPrintRootView;
    // The page size and the placeholder's maximum size are the same enlarged value, which is what
    // lets the single placeholder fill exactly one page.
    printView->setImageablePageSize(paper);
    printView->setPaginate(true);
    printView->setRootPrimitive(placeholder);
    ORVMLayoutPrintOperation* operation = ORVMLayoutPrintOperation::layoutPrintOperationWithView(printView, printInfo);
    // The print view has no parent, so its life is tied to the operation: it is needed for as long
    // as printing runs and goes once the operation is destroyed.
    QObject::connect(operation, &QObject::destroyed, printView, &QObject::deleteLater);
    return operation;
}
