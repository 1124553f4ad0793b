#pragma once
// The month calendar: one month as a grid of day cells (weeks beginning on `dayWeekStarts`), each
// with the day's posted, security and scheduled transactions (overdue ones filled), "N more" when
// the day is full, the day's projected balance in its bottom bar and, up to a week ahead, the
// week's change in investment value. It computes nothing: its owner hands it the summaries keyed
// by the first instant of each day, and it reports clicks to its delegate. Hovering a row
// highlights it (repainting only the old and the new cell); tooltips are plain text. With the
// focus, one day carries the style's focus ring: the arrows move it a day or a week within the
// grid, and Return or Space opens the day as a click on its overflow row would (its reminders,
// else its other transactions).
//
// Cell geometry: rows and columns are divided with integer arithmetic and one-point gaps; a cell
// keeps 22 points for its day number and 20 for its bottom bar, and the rows of 20 points between
// are split between reminders and the other summaries. The same class draws the printed month.
// Main thread only.
#include "Schedules/Presenters/Calendar/ORVCalendarSummaryRun.h"

#include "platform/Calendar.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollBar;

namespace orv {
class NumberFormatter;
}

class ORVCalendarView;

class ORVCalendarViewDelegate {
public:
    virtual ~ORVCalendarViewDelegate();
    // A posted or security summary was clicked (with its drawn rectangle), or the day's overflow row
    // of such summaries (none and the overflow row's rectangle).
    virtual void calendarViewDidSelectTransactionSummary(ORVCalendarView* view, const ORVCalendarViewTransactionSummaryRef& summary,
                                                         const orv::Date& date, const QRectF& rect) = 0;
    // The same for scheduled summaries and the reminders' overflow row.
    virtual void calendarViewDidSelectReminderTransactionSummary(ORVCalendarView* view, const ORVCalendarViewTransactionSummaryRef& summary,
                                                                 const orv::Date& date, const QRectF& rect) = 0;
};

// The calendar's named colours with a light and a dark value each (and the two amount colours of
// the application's table).
namespace ORVCalendarColors {
inline const QString todayBackground = QStringLiteral("calendar-today-background");
inline const QString weekendBackground = QStringLiteral("calendar-weekend-background");
inline const QString weekdayBackground = QStringLiteral("calendar-weekday-background");
inline const QString gridLines = QStringLiteral("calendar-grid-lines");
inline const QString investmentSummary = QStringLiteral("calendar-investment-summary");
inline const QString overdueScheduledTransaction = QStringLiteral("overdue-scheduled-transaction");
// The colour for the appearance; invalid for a name the table does not hold.
QColor namedColor(const QString& name, bool dark);
QStringList names();
} // namespace ORVCalendarColors

// The calendar's pictures, drawn by the module and registered by its door.
namespace ORVCalendarPictures {
inline const QString chevronRightSmall = QStringLiteral("chevron-right-small");
inline const QString scheduled = QStringLiteral("calendar-scheduled");
inline const QString gain = QStringLiteral("calendar-gain");
inline const QString loss = QStringLiteral("calendar-loss");
QIcon picture(const QString& name);
} // namespace ORVCalendarPictures

class ORVCalendarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int dayNumberBand = 22;
    static constexpr int bottomBarBand = 20;
    static constexpr int summaryRowHeight = 20;

    explicit ORVCalendarView(QWidget* parent = nullptr);
    ~ORVCalendarView() override;

    // ---- Set by the owner ----
    const orv::Calendar& calendar() const { return m_calendar; }
    void setCalendar(const orv::Calendar& calendar);
    const std::optional<orv::Date>& anchorDate() const { return m_anchorDate; }
    void setAnchorDate(const std::optional<orv::Date>& anchorDate);
    int dayWeekStarts() const { return m_dayWeekStarts; }
    void setDayWeekStarts(int weekday);
    const std::shared_ptr<orv::NumberFormatter>& currencyFormatter() const { return m_currencyFormatter; }
    void setCurrencyFormatter(std::shared_ptr<orv::NumberFormatter> formatter);
    const ORVCalendarTransactionSummariesByDate& transactionSummariesByDate() const { return m_transactionSummariesByDate; }
    void setTransactionSummariesByDate(const ORVCalendarTransactionSummariesByDate& summaries);
    const ORVCalendarSupplementalAmountsByDate& supplementalAmountsByDate() const { return m_supplementalAmountsByDate; }
    void setSupplementalAmountsByDate(const ORVCalendarSupplementalAmountsByDate& amounts);
    const ORVCalendarInvestmentSummariesByDate& investmentSummariesByDate() const { return m_investmentSummariesByDate; }
    void setInvestmentSummariesByDate(const ORVCalendarInvestmentSummariesByDate& summaries);
    ORVCalendarViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVCalendarViewDelegate* delegate) { m_delegate = delegate; }
    // "Now" (the system clock unless set).
    void setClock(std::function<orv::Date()> clock) { m_clock = std::move(clock); }
    orv::Date now() const;
    // The printed copy draws the month's title and leaves room for it.
    bool isForPrint() const { return m_forPrint; }
    void setForPrint(bool forPrint) { m_forPrint = forPrint; }

    // ---- Month geometry ----
    int numberOfLeadingDaysOutsideOfMonth() const;
    int numberOfDaysInMonth() const;
    int numberOfVisibleWeeks() const;
    int numberOfTrailingDaysOutsideOfMonth() const;
    static constexpr int numberOfDaysInOneRow() { return 7; }
    std::optional<orv::Date> firstVisibleDate() const;
    std::optional<orv::Date> dateForCell(int column, int row) const;
    // The first and the last day of the grid.
    std::optional<orv::Date> startDate() const;
    std::optional<orv::Date> endDate() const;
    qint64 currentMonth() const;
    qint64 currentYear() const;

    // ---- Grid geometry ----
    QRectF rectForGrid() const;
    // The cells of the grid row by row (made from the current size).
    QList<QRectF> calendarDayRects() const;
    QRectF rectForDate(const orv::Date& date) const;
    std::optional<orv::Date> dateForDayRect(const QRectF& rect) const;
    int numberOfTransactionSummariesPerDay() const;
    QRectF pixelAlignedRect(const QRectF& rect) const;

    // ---- What the last draw left ----
    QRectF nonReminderOverflowRect(const orv::Date& date) const { return m_nonReminderOverflowRects.value(date); }
    QRectF reminderOverflowRect(const orv::Date& date) const { return m_reminderOverflowRects.value(date); }
    QList<ORVCalendarViewTransactionSummaryRef> nonReminderOverflowSummaries(const orv::Date& date) const
    {
        return m_nonReminderOverflowSummaries.value(date);
    }
    QList<ORVCalendarViewTransactionSummaryRef> reminderOverflowSummaries(const orv::Date& date) const
    {
        return m_reminderOverflowSummaries.value(date);
    }
    QRectF investmentRect(const orv::Date& date) const { return m_investmentRects.value(date); }
    // The regions the view was asked to paint since the last call (tests of the hover's repaints).
    QList<QRegion> takePaintedRegions() { return std::exchange(m_paintedRegions, {}); }

    // The tooltip of the point ("" for none): a row's title and amount, one line per summary behind
    // an overflow row, or an investment row's change.
    QString toolTipAtPoint(const QPointF& point) const;
    // Repaints the day's cell.
    void reloadDataForDate(const orv::Date& date);
    bool showInvestmentSummaryOnDate(const orv::Date& date) const;
    bool isLiveScrolling() const { return m_liveScrolling; }
    // The day the keyboard is on: kept within the grid; none until the view first takes the focus.
    const std::optional<orv::Date>& focusedDate() const { return m_focusedDate; }
    void setFocusedDate(const std::optional<orv::Date>& date);

    // Draws the view onto the painter (the screen, a picture or the printer).
    void drawCalendar(QPainter& painter, const QRectF& dirty);

    QSize sizeHint() const override { return QSize(760, 560); }
    QSize minimumSizeHint() const override { return QSize(420, 300); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Row;
    void trackPointer(const QPointF& point);
    void drawWeekdayLabels(QPainter& painter, const QRectF& dirty, const QList<QRectF>& cells);
    void drawBackgrounds(QPainter& painter, const QRectF& dirty, const QList<QRectF>& cells);
    void drawBottomBars(QPainter& painter, const QRectF& dirty, const QList<QRectF>& cells);
    void drawInvestmentRows(QPainter& painter, const QRectF& dirty, const QList<QRectF>& cells);
    void drawGrid(QPainter& painter, const QList<QRectF>& cells);
    void drawDayNumbers(QPainter& painter, const QRectF& dirty, const QList<QRectF>& cells);
    void drawSummariesOfDay(QPainter& painter, const orv::Date& date, const QRectF& cell);
    void drawSummary(QPainter& painter, const ORVCalendarViewTransactionSummaryRef& summary, const QRectF& row, const orv::Date& date);
    void drawOverflowRow(QPainter& painter, const QRectF& row, int hidden);
    void drawFocusedDay(QPainter& painter, const QList<QRectF>& cells);
    bool isInGrid(const orv::Date& date) const;
    orv::Date dayToFocusFirst() const;
    bool moveFocusedDate(qint64 days);
    bool openFocusedDate();
    QString amountText(const std::optional<orv::Decimal>& amount) const;
    QColor color(const QString& name) const;
    QColor hoverColor() const;
    bool isDark() const;
    std::optional<QPointF> pointerPosition() const;
    void attachToScrollBar();

    orv::Calendar m_calendar;
    std::optional<orv::Date> m_anchorDate;
    int m_dayWeekStarts = 1;
    std::shared_ptr<orv::NumberFormatter> m_currencyFormatter;
    ORVCalendarTransactionSummariesByDate m_transactionSummariesByDate;
    ORVCalendarSupplementalAmountsByDate m_supplementalAmountsByDate;
    ORVCalendarInvestmentSummariesByDate m_investmentSummariesByDate;
    ORVCalendarViewDelegate* m_delegate = nullptr;
    std::function<orv::Date()> m_clock;
    bool m_forPrint = false;

    QMap<orv::Date, QRectF> m_nonReminderOverflowRects;
    QMap<orv::Date, QRectF> m_reminderOverflowRects;
    QMap<orv::Date, QList<ORVCalendarViewTransactionSummaryRef>> m_nonReminderOverflowSummaries;
    QMap<orv::Date, QList<ORVCalendarViewTransactionSummaryRef>> m_reminderOverflowSummaries;
    QMap<orv::Date, QRectF> m_investmentRects;
    QMap<orv::Date, QString> m_investmentToolTips;
    std::optional<QPointF> m_previousMousePoint;
    QRectF m_previousHighlightedRect;
    bool m_liveScrolling = false;
    std::optional<orv::Date> m_focusedDate;
    QPointer<QScrollBar> m_scrollBar;
    QList<QRegion> m_paintedRegions;
};
