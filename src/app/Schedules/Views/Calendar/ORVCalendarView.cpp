/*
 * Draws one month as a grid of whole weeks, with each day's transactions, total and investment
 * change, and turns clicks and keys into delegate calls. Cells are numbered row by row from the
 * first visible day, and rectangles and dates are matched through that number. The offsets are
 * counted from the anchor date, which therefore has to be the first day of its month. Painting
 * also records where the rows of a day landed; tool tips and clicks read those records, so they
 * answer for what was last painted.
 */
#include "Schedules/Views/Calendar/ORVCalendarView.h"

#include "Shell/Public/ORVApplicationColors.h"

#include "Foundation/Formatters/ORVFPercentNumberFormatter.h"
#include "platform/format/NumberFormatter.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QTimeZone>
#include <QToolTip>

#include <cmath>
#include <optional>

namespace {

// One calendar colour with its light and dark value. The name is held by address and read only on
// lookup, so the table does not depend on the strings being constructed before it.
struct CalendarColorsEntry {
    const QString* name;
    QRgb light;
    QRgb dark;
};

// A row added here is found by namedColor and listed by names, which returns the names in this
// order.
const CalendarColorsEntry CalendarColorsTable[] = {
    {&ORVCalendarColors::todayBackground, qRgb(0xe6, 0xf0, 0xfc), qRgb(0x1f, 0x33, 0x4d)},
    {&ORVCalendarColors::weekendBackground, qRgb(0xf4, 0xf4, 0xf6), qRgb(0x26, 0x26, 0x29)},
    {&ORVCalendarColors::weekdayBackground, qRgb(0xff, 0xff, 0xff), qRgb(0x1e, 0x1e, 0x20)},
    {&ORVCalendarColors::gridLines, qRgb(0xc8, 0xc8, 0xcc), qRgb(0x48, 0x48, 0x4c)},
    {&ORVCalendarColors::investmentSummary, qRgb(0xe8, 0xe4, 0xf6), qRgb(0x35, 0x2f, 0x4d)},
    {&ORVCalendarColors::overdueScheduledTransaction, qRgb(0xfd, 0xe7, 0xc8), qRgb(0x5a, 0x3c, 0x14)},
};

QString calendarViewText(const char* text)
{
    return QCoreApplication::translate("ORVCalendarView", text);
}

// Sizes are in the grid's units (one unit a pixel on screen at a ratio of 1), so that the texts
// keep their place in the cells on every device, the printer's included.
QFont calendarViewFont(qreal points, QFont::Weight weight)
{
    QFont font;
    // Pixel sizes are whole numbers, so a fraction would be cut off: 11.9 gives 11.
    font.setPixelSize(int(points));
    font.setWeight(weight);
    return font;
}

// The largest size from `points` down to 8 at which the text fits the width whole; none when it
// does not fit even then (an amount is never shown cut or shortened: it is left to the tool tip).
std::optional<QFont> calendarViewFittingFont(qreal points, QFont::Weight weight, const QString& text, qreal width)
{
    // Goes down a pixel at a time: 11 tries 11, 10, 9 and 8. An empty text has no width and takes
    // the first size wherever there is room at all.
    for (qreal size = points; size >= 8; --size) {
        const QFont font = calendarViewFont(size, weight);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width)
            return font;
    }
    return std::nullopt;
}

QFont calendarViewAmountFont()
{
    // The system's fixed-width digits are the default figures of its font.
    return calendarViewFont(12, QFont::Normal);
}

// The date in the calendar's zone, formatted by the pattern in the user's locale.
QString calendarViewFormat(const orv::Calendar& calendar, const orv::Date& date, const QString& pattern)
{
    // The conversion to the calendar's zone comes first, because the day can differ between zones:
    // midnight of 1 May in Tokyo is 30 April, 15:00 in UTC, and would be labelled 30.
    const QDateTime moment = date.toQDateTime().toTimeZone(QTimeZone(calendar.timeZoneId().toUtf8()));
    return QLocale().toString(moment, pattern);
}

// Draws a right-pointing angle in proportion to the box: in one of 14 by 14 it runs from (4.9,
// 3.5) to the tip at (9.1, 7) and back to (4.9, 10.5). Its pen stays on the painter, so callers
// set their own before they draw text.
void calendarViewDrawChevron(QPainter& painter, const QRectF& box, const QColor& color)
{
    QPainterPath path;
    path.moveTo(box.left() + box.width() * 0.35, box.top() + box.height() * 0.25);
    path.lineTo(box.left() + box.width() * 0.65, box.center().y());
    path.lineTo(box.left() + box.width() * 0.35, box.top() + box.height() * 0.75);
    painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

// Draws a picture on a 24 by 24 canvas; the rows paint it at 12 by 12. A name other than the
// chevron, the clock and the gain ends up as the loss triangle.
QPixmap calendarViewDrawPicture(const QString& name)
{
    QPixmap pixmap(24, 24);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (name == ORVCalendarPictures::chevronRightSmall) {
        calendarViewDrawChevron(painter, QRectF(4, 4, 16, 16), QColor(0x70, 0x70, 0x74));
    } else if (name == ORVCalendarPictures::scheduled) {
        // A clock face.
        painter.setPen(QPen(QColor(0x55, 0x55, 0x5a), 2));
        painter.drawEllipse(QRectF(3, 3, 18, 18));
        painter.drawLine(QPointF(12, 12), QPointF(12, 7));
        painter.drawLine(QPointF(12, 12), QPointF(16, 14));
    } else {
        // A triangle up in green for a gain, down in red for a loss.
        const bool gain = name == ORVCalendarPictures::gain;
        QPainterPath path;
        if (gain) {
            path.moveTo(12, 5), path.lineTo(20, 18), path.lineTo(4, 18);
        } else {
            path.moveTo(4, 6), path.lineTo(20, 6), path.lineTo(12, 19);
        }
        path.closeSubpath();
        painter.fillPath(path, gain ? QColor(0x2e, 0x8b, 0x3e) : QColor(0xc6, 0x28, 0x28));
    }
    // Ended by hand, so that the painter is off the pixmap before the pixmap is returned.
    painter.end();
    return pixmap;
}

} // namespace

ORVCalendarViewDelegate::~ORVCalendarViewDelegate() = default;

// Looks in the calendar's table first and then among the application's colours, so that one call
// serves both kinds, such as the grid lines and the colour of negative values.
QColor ORVCalendarColors::namedColor(const QString& name, bool dark)
{
    for (const auto& entry : CalendarColorsTable)
        if (*entry.name == name)
            return QColor(dark ? entry.dark : entry.light);
    return ORVApplicationColors::namedColor(name, dark);
}

QStringList ORVCalendarColors::names()
{
    QStringList names;
    for (const auto& entry : CalendarColorsTable)
        names.append(*entry.name);
    return names;
}

QIcon ORVCalendarPictures::picture(const QString& name)
{
    // Drawn once per process; the door registers the same pictures under their names.
    static QHash<QString, QIcon> pictures;
    // The hash is an unguarded static holding pixmap icons, so it belongs to the GUI thread.
    auto found = pictures.find(name);
    if (found == pictures.end())
        found = pictures.insert(name, QIcon(calendarViewDrawPicture(name)));
    return *found;
}

// One summary row of a cell.
struct ORVCalendarView::Row {
    QRectF rect;
};

ORVCalendarView::ORVCalendarView(QWidget* parent) : QWidget(parent)
{
    // Tells Qt not to clear the background, which obliges drawCalendar to fill the whole dirty
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events would come only with a button held and rows would not light up
    // under the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("calendarView"));
}

ORVCalendarView::~ORVCalendarView() = default;

void ORVCalendarView::setCalendar(const orv::Calendar& calendar)
{
    m_calendar = calendar;
    update();
}

// Changes the month shown. The new anchor is stored first because the grid tests read it. A
// keyboard day outside the new grid is replaced at once if the view has the focus; otherwise it is
// cleared and focusInEvent picks one later.
void ORVCalendarView::setAnchorDate(const std::optional<orv::Date>& anchorDate)
{
    m_anchorDate = anchorDate;
    // Another month: the keyboard's day stays when the new grid shows it.
    if (m_focusedDate && !isInGrid(*m_focusedDate))
        m_focusedDate = hasFocus() && m_anchorDate ? std::optional<orv::Date>(dayToFocusFirst()) : std::nullopt;
    update();
}

void ORVCalendarView::setDayWeekStarts(int weekday)
{
    m_dayWeekStarts = weekday;
    update();
}

// Stores the formatter without a repaint, as do the three setters after it. New data appears once
// an update is asked for.
void ORVCalendarView::setCurrencyFormatter(std::shared_ptr<orv::NumberFormatter> formatter)
{
    m_currencyFormatter = std::move(formatter);
}

void ORVCalendarView::setTransactionSummariesByDate(const ORVCalendarTransactionSummariesByDate& summaries)
{
    m_transactionSummariesByDate = summaries;
}

void ORVCalendarView::setSupplementalAmountsByDate(const ORVCalendarSupplementalAmountsByDate& amounts)
{
    m_supplementalAmountsByDate = amounts;
}

void ORVCalendarView::setInvestmentSummariesByDate(const ORVCalendarInvestmentSummariesByDate& summaries)
{
    m_investmentSummariesByDate = summaries;
}

orv::Date ORVCalendarView::now() const
{
    // What depends on the present, such as today's colour and overdue reminders, asks here, so
    // that a set clock governs all of it.
    return m_clock ? m_clock() : orv::Date::now();
}

// ---- Month geometry ----

int ORVCalendarView::numberOfLeadingDaysOutsideOfMonth() const
{
    if (!m_anchorDate)
        return 0;
    const int weekday = int(m_calendar.component(orv::CalendarUnitWeekday, *m_anchorDate));
    // Days of the previous month before the first: weekday 4 with weeks starting on 2 gives 2. A
    // negative difference wraps round: weekday 1 with a start of 2 gives -1 + 7 = 6. The anchor's
    // weekday is used, hence the need for it to be the first of the month.
    int leading = weekday - m_dayWeekStarts;
    if (m_dayWeekStarts > weekday)
        leading += 7;
    return leading;
}

int ORVCalendarView::numberOfDaysInMonth() const
{
    if (!m_anchorDate)
        return 0;
    const auto range = m_calendar.rangeOfUnit(orv::CalendarUnitDay, orv::CalendarUnitMonth, *m_anchorDate);
    return range ? int(range->length) : 0;
}

int ORVCalendarView::numberOfVisibleWeeks() const
{
    if (!m_anchorDate)
        return 0;
    // Rounds up to whole weeks: 6 leading days and 30 in the month give (36 + 6) / 7 = 6 rows,
    // while 0 and 28 give 34 / 7 = 4.
    return (numberOfLeadingDaysOutsideOfMonth() + numberOfDaysInMonth() + 6) / 7;
}

int ORVCalendarView::numberOfTrailingDaysOutsideOfMonth() const
{
    // What is left of the last week: 6 rows, 30 days and 6 leading days leave 42 - 30 - 6 = 6.
    return numberOfVisibleWeeks() * 7 - numberOfDaysInMonth() - numberOfLeadingDaysOutsideOfMonth();
}

std::optional<orv::Date> ORVCalendarView::firstVisibleDate() const
{
    if (!m_anchorDate)
        return std::nullopt;
    return m_calendar.dateByAddingUnit(orv::CalendarUnitDay, -numberOfLeadingDaysOutsideOfMonth(), *m_anchorDate);
}

std::optional<orv::Date> ORVCalendarView::dateForCell(int column, int row) const
{
    if (!m_anchorDate)
        return std::nullopt;
    // With 6 leading days, column 0 of row 0 lies 6 days before the anchor and column 6 is the
    // anchor itself. The calendar adds days as units, so a day of 23 or 25 hours does not shift
    // the cells.
    return m_calendar.dateByAddingUnit(orv::CalendarUnitDay, column + 7 * row - numberOfLeadingDaysOutsideOfMonth(), *m_anchorDate);
}

std::optional<orv::Date> ORVCalendarView::startDate() const
{
    return dateForCell(0, 0);
}

std::optional<orv::Date> ORVCalendarView::endDate() const
{
    // The date of the last cell itself, not the end of that day.
    return dateForCell(6, numberOfVisibleWeeks() - 1);
}

qint64 ORVCalendarView::currentMonth() const
{
    return m_anchorDate ? m_calendar.component(orv::CalendarUnitMonth, *m_anchorDate) : 0;
}

qint64 ORVCalendarView::currentYear() const
{
    return m_anchorDate ? m_calendar.component(orv::CalendarUnitYear, *m_anchorDate) : 0;
}

// ---- Grid geometry ----

QRectF ORVCalendarView::rectForGrid() const
{
    // The 32 above the grid hold the weekday labels, and printing adds 20 for the month's title.
    // In a view lower than this the grid has no height.
    const qreal top = 32 + (m_forPrint ? 20 : 0);
    return QRectF(0, top, width(), std::max<qreal>(0, height() - top));
}

// Lays the cells out in whole pixels with one pixel between them for the lines, row by row, so
// that column and row are index % 7 and index / 7. The list is empty without an anchor and
// otherwise holds seven cells a week.
QList<QRectF> ORVCalendarView::calendarDayRects() const
{
    QList<QRectF> cells;
    const int weeks = numberOfVisibleWeeks();
    if (weeks <= 0)
        return cells;
    const QRectF grid = rectForGrid();
    // One pixel a week goes to the line above each row. A grid 603 high with 5 weeks leaves 598:
    // rows of 119, and the 3 pixels over make the first three rows 120.
    const int availableHeight = std::max(0, int(grid.height() - weeks));
    // Six lines separate the seven columns. A width of 710 leaves 704: columns of 100, the first
    // four of them 101.
    const int availableWidth = std::max(0, int(grid.width() - 6));
    const int rowHeight = availableHeight / weeks;
    const int tallerRows = availableHeight % weeks;
    const int columnWidth = availableWidth / 7;
    const int widerColumns = availableWidth % 7;
    // The first row starts a pixel down, where its own upper line goes.
    int y = int(grid.top()) + 1;
    for (int row = 0; row < weeks; ++row) {
        const int height = rowHeight + (row < tallerRows ? 1 : 0);
        int x = int(grid.left());
        for (int column = 0; column < 7; ++column) {
            const int width = columnWidth + (column < widerColumns ? 1 : 0);
            cells.append(QRectF(x, y, width, height));
            x += width + 1;
        }
        y += height + 1;
    }
    return cells;
}

QRectF ORVCalendarView::rectForDate(const orv::Date& date) const
{
    const auto first = firstVisibleDate();
    if (!first)
        return {};
    // Counts whole days from the first visible one to get the cell's index. Days before or after
    // the grid give an empty rectangle, which callers test for.
    const qint64 index = m_calendar.components(orv::CalendarUnitDay, *first, date).day;
    const QList<QRectF> cells = calendarDayRects();
    if (index < 0 || index >= cells.size())
        return {};
    return cells.at(index);
}

std::optional<orv::Date> ORVCalendarView::dateForDayRect(const QRectF& rect) const
{
    const QList<QRectF> cells = calendarDayRects();
    // Finds the cell by exact equality, so only a rectangle from calendarDayRects at the present
    // size has a date; an aligned or adjusted copy has none.
    const qsizetype index = cells.indexOf(rect);
    if (index < 0)
        return std::nullopt;
    return dateForCell(int(index % 7), int(index / 7));
}

int ORVCalendarView::numberOfTransactionSummariesPerDay() const
{
    const QList<QRectF> cells = calendarDayRects();
    if (cells.isEmpty())
        return 0;
    // The first cell is among the tallest, since spare pixels go to the upper rows, so this is the
    // most rows a day can have.
    return std::max(0, int((cells.first().height() - bottomBarBand - dayNumberBand) / summaryRowHeight));
}

// Rounds the edges to device pixels, not the size, so that neighbours sharing an edge still share
// it afterwards. At a ratio of 1.5 an edge at 10.5 is 15.75 device pixels, rounds to 16 and comes
// back as 10.67. Printing uses a ratio of 1.
QRectF ORVCalendarView::pixelAlignedRect(const QRectF& rect) const
{
    const qreal ratio = m_forPrint ? 1.0 : devicePixelRatioF();
    const auto align = [ratio](qreal value) { return std::round(value * ratio) / ratio; };
    const qreal left = align(rect.left());
    const qreal top = align(rect.top());
    return QRectF(left, top, align(rect.right()) - left, align(rect.bottom()) - top);
}

bool ORVCalendarView::showInvestmentSummaryOnDate(const orv::Date& date) const
{
    if (!m_investmentSummariesByDate.value(date))
        return false;
    const orv::Date today = m_calendar.startOfDay(now());
    // Past days qualify however old, future ones up to a week ahead. If today is the 10th, the
    // 17th gives -7 and is shown, and the 18th gives -8 and is not.
    return m_calendar.components(orv::CalendarUnitDay, date, today).day >= -7;
}

// The unemphasized selected-content background: the selection's colour over the base, faint.
QColor ORVCalendarView::hoverColor() const
{
    const QColor base = palette().color(QPalette::Base);
    const QColor selection = palette().color(QPalette::Inactive, QPalette::Highlight);
    // Three parts base to one part selection: 255 and 55 give (765 + 55) / 4 = 205.
    const auto mix = [](int a, int b) { return (a * 3 + b) / 4; };
    return QColor(mix(base.red(), selection.red()), mix(base.green(), selection.green()), mix(base.blue(), selection.blue()));
}

QColor ORVCalendarView::color(const QString& name) const
{
    return ORVCalendarColors::namedColor(name, isDark());
}

bool ORVCalendarView::isDark() const
{
    // Print always takes the light colours, even when the application is dark.
    return !m_forPrint && ORVApplicationColors::isDarkAppearance(palette());
}

QString ORVCalendarView::amountText(const std::optional<orv::Decimal>& amount) const
{
    if (!amount)
        return {};
    // Without a formatter the plain decimal is shown. An absent amount gives an empty text, which
    // is different from a zero.
    return m_currencyFormatter ? m_currencyFormatter->stringFromNumber(*amount) : amount->toString();
}

std::optional<QPointF> ORVCalendarView::pointerPosition() const
{
    // No pointer in print or when it is elsewhere, so nothing is drawn as hovered there.
    if (m_forPrint || !underMouse())
        return std::nullopt;
    return m_previousMousePoint;
}

// ---- Drawing ----

void ORVCalendarView::paintEvent(QPaintEvent* event)
{
    m_paintedRegions.append(event->region());
    QPainter painter(this);
    drawCalendar(painter, event->rect());
}

// Paints from back to front: day colours, bars and investment rows, then lines, numbers and
// transactions, with the focus ring on top. The order matters, since the later fills cover the
// earlier ones.
void ORVCalendarView::drawCalendar(QPainter& painter, const QRectF& dirty)
{
    // Comes before the test for an anchor, because even a view without a month must cover what Qt
    // left uncleared.
    painter.fillRect(dirty, m_forPrint ? QColor(Qt::white) : palette().color(QPalette::Base));
    if (!m_anchorDate)
        return;
    // Off, so that the fills keep sharp edges; drawSummary turns it on for its badge alone.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_forPrint) {
        // The calendar year ("yyyy"): the week-based year names the wrong year for some Januaries.
        painter.setFont(calendarViewFont(11, QFont::Normal));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, 0, width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                         calendarViewFormat(m_calendar, *m_anchorDate, QStringLiteral("MMM yyyy")));
    }
    const QList<QRectF> cells = calendarDayRects();
    drawWeekdayLabels(painter, dirty, cells);
    drawBackgrounds(painter, dirty, cells);
    drawBottomBars(painter, dirty, cells);
    drawInvestmentRows(painter, dirty, cells);
    drawGrid(painter, cells);
    drawDayNumbers(painter, dirty, cells);
    for (int index = 0; index < cells.size(); ++index) {
        const auto date = dateForCell(index % 7, index / 7);
        if (!date)
            continue;
        if (cells.at(index).intersects(dirty))
            drawSummariesOfDay(painter, *date, cells.at(index));
    }
    drawFocusedDay(painter, cells);
}

// The style's focus ring just inside the day the keyboard is on, while the view has the focus.
void ORVCalendarView::drawFocusedDay(QPainter& painter, const QList<QRectF>& cells)
{
    if (m_forPrint || !hasFocus() || !m_focusedDate)
        return;
    const QRectF cell = rectForDate(*m_focusedDate);
    if (cell.isEmpty() || !cells.contains(cell))
        return;
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = cell.toAlignedRect().adjusted(1, 1, -1, -1);
    // Some styles draw the ring only when the focus is marked as changed by the keyboard, so that
    // state is set by hand.
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_FocusAtBorder | QStyle::State_HasFocus;
    focus.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

void ORVCalendarView::drawWeekdayLabels(QPainter& painter, const QRectF& dirty, const QList<QRectF>& cells)
{
    painter.setFont(calendarViewFont(16, QFont::Medium));
    painter.setPen(m_forPrint ? QColor(Qt::black) : palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(painter.font());
    // The label ends 4 above this base: at 28 on screen, where the grid starts at 32, and at 44 in
    // print, where it starts at 52.
    const qreal base = m_forPrint ? 48 : 32;
    for (int column = 0; column < 7 && column < cells.size(); ++column) {
        // The names are those of the first row's dates, so they follow the first day of the week
        // and the user's language without a list of their own.
        const auto date = dateForCell(column, 0);
        if (!date)
            continue;
        const QRectF label(cells.at(column).left(), base - metrics.height() - 4, cells.at(column).width() - 8, metrics.height());
        if (label.intersects(dirty))
            painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, calendarViewFormat(m_calendar, *date, QStringLiteral("ddd")));
    }
}

void ORVCalendarView::drawBackgrounds(QPainter& painter, const QRectF& dirty, const QList<QRectF>& cells)
{
    // Read once, so that all cells are compared with the same moment even if midnight passes
    // during the painting.
    const orv::Date moment = now();
    for (int index = 0; index < cells.size(); ++index) {
        const QRectF cell = pixelAlignedRect(cells.at(index));
        const auto date = dateForCell(index % 7, index / 7);
        if (!date || !cell.intersects(dirty))
            continue;
        QString name = ORVCalendarColors::weekdayBackground;
        // Tested before the weekend, so today keeps its own colour on a Saturday too.
        if (m_calendar.isDate(*date, moment, orv::CalendarUnitDay))
            name = ORVCalendarColors::todayBackground;
        else if (m_calendar.isDateInWeekend(*date))
            name = ORVCalendarColors::weekendBackground;
        painter.fillRect(cell, color(name));
    }
}

void ORVCalendarView::drawBottomBars(QPainter& painter, const QRectF& dirty, const QList<QRectF>& cells)
{
    painter.setFont(calendarViewFont(12, QFont::DemiBold));
    for (int index = 0; index < cells.size(); ++index) {
        const QRectF& cell = cells.at(index);
        const QRectF bar(cell.left(), cell.bottom() - bottomBarBand, cell.width(), bottomBarBand);
        const auto date = dateForCell(index % 7, index / 7);
        // A cell lower than the bar gets none, as the bar would reach into the row above.
        if (!date || !bar.intersects(dirty) || cell.height() < bottomBarBand)
            continue;
        painter.fillRect(bar, isDark() ? QColor(255, 255, 255, 10) : QColor(0, 0, 0, 10));
        // The bar itself is drawn for every day, but a total only for a day that has transactions.
        if (m_transactionSummariesByDate.value(*date).isEmpty())
            continue;
        // Searched, not read by value, to tell three cases apart: no entry leaves the text empty,
        // an entry without an amount shows a dash, and an amount shows in the colour of its sign.
        // Zero keeps the neutral grey.
        const auto total = m_supplementalAmountsByDate.constFind(*date);
        QString text;
        QColor pen = isDark() ? QColor(0xc8, 0xc8, 0xcc) : QColor(Qt::darkGray);
        if (total != m_supplementalAmountsByDate.constEnd() && total->amount) {
            text = amountText(total->amount);
            if (total->amount->sign() < 0)
                pen = color(ORVApplicationColors::negativeValue);
            else if (total->amount->sign() > 0)
                pen = color(ORVApplicationColors::positiveValue);
        } else if (total != m_supplementalAmountsByDate.constEnd()) {
            text = QStringLiteral("—");
        }
        const QRectF textRect = bar.adjusted(4, 0, -4, 0);
        const std::optional<QFont> font = calendarViewFittingFont(12, QFont::DemiBold, text, textRect.width());
        if (!font)
            continue;
        painter.setFont(*font);
        painter.setPen(pen);
        painter.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, text);
    }
}

void ORVCalendarView::drawInvestmentRows(QPainter& painter, const QRectF& dirty, const QList<QRectF>& cells)
{
    const orv::NumberFormatter& percentFormatter = ORVFPercentNumberFormatter::readingFormatter();
    painter.setFont(calendarViewFont(11, QFont::Normal));
    for (int index = 0; index < cells.size(); ++index) {
        const QRectF& cell = cells.at(index);
        const auto date = dateForCell(index % 7, index / 7);
        if (!date || !cell.intersects(dirty))
            continue;
        // Removed before the test below, so that a day whose summary has gone keeps no active area
        // or tool tip from an earlier painting.
        m_investmentRects.remove(*date);
        m_investmentToolTips.remove(*date);
        if (!showInvestmentSummaryOnDate(*date))
            continue;
        const auto summary = m_investmentSummariesByDate.value(*date);
        // On a day without transactions the row takes the place of the empty bottom bar. Otherwise
        // the bar holds the total and the row moves up by one.
        QRectF row(cell.left(), cell.bottom() - bottomBarBand, cell.width(), summaryRowHeight);
        if (!m_transactionSummariesByDate.value(*date).isEmpty())
            row.translate(0, -summaryRowHeight);
        m_investmentRects.insert(*date, row);
        painter.fillRect(row, color(ORVCalendarColors::investmentSummary));
        QString picture;
        if (summary->amountChange && summary->amountChange->sign() < 0)
            picture = ORVCalendarPictures::loss;
        else if (summary->amountChange && summary->amountChange->sign() > 0)
            picture = ORVCalendarPictures::gain;
        const QString percent =
            summary->fractionalAmountChange ? percentFormatter.stringFromNumber(*summary->fractionalAmountChange) : QString();
        const QString text = QStringLiteral("%1 %2").arg(amountText(summary->amountChange), percent);
        const qreal imageWidth = picture.isEmpty() ? 0 : 12;
        painter.setPen(m_forPrint ? QColor(Qt::black) : palette().color(QPalette::WindowText));
        const QRectF textRect = row.adjusted(imageWidth + 4, 0, -(imageWidth + 4), 0);
        // The change and its percentage; in a narrow day the change alone, at a size that holds it.
        QString shown = text;
        // If the change does not fit even alone, font stays empty and only the colour and the
        // picture are drawn. The tool tip below still gets the full text.
        std::optional<QFont> font = calendarViewFittingFont(11, QFont::Normal, shown, textRect.width());
        if (!font) {
            shown = amountText(summary->amountChange);
            font = calendarViewFittingFont(11, QFont::Normal, shown, textRect.width());
        }
        if (font) {
            painter.setFont(*font);
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
        if (!picture.isEmpty())
            ORVCalendarPictures::picture(picture).paint(&painter, QRectF(row.left() + 2, row.center().y() - 6, 12, 12).toRect());
        m_investmentToolTips.insert(*date, text);
    }
}

void ORVCalendarView::drawGrid(QPainter& painter, const QList<QRectF>& cells)
{
    if (cells.isEmpty())
        return;
    const QRectF grid = rectForGrid();
    QPainterPath path;
    for (int column = 0; column < 6; ++column) {
        // Half a pixel into the one-pixel gap: a column at 0 with width 101 has its line at 101.5.
        // There are six lines, none at the outer edges.
        const qreal x = cells.at(column).left() + cells.at(column).width() + 0.5;
        path.moveTo(x, grid.top());
        path.lineTo(x, grid.bottom());
    }
    for (int row = 0; row * 7 < cells.size(); ++row) {
        // The line above each row, in the pixel left free there. No line is drawn below the last
        // row.
        const qreal y = cells.at(row * 7).top() - 0.5;
        path.moveTo(grid.left(), y);
        path.lineTo(grid.right(), y);
    }
    painter.setPen(QPen(color(ORVCalendarColors::gridLines), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void ORVCalendarView::drawDayNumbers(QPainter& painter, const QRectF& dirty, const QList<QRectF>& cells)
{
    painter.setFont(calendarViewFont(16, QFont::Medium));
    const QColor inMonth = m_forPrint ? QColor(Qt::black) : palette().color(QPalette::WindowText);
    QColor outOfMonth = inMonth;
    outOfMonth.setAlphaF(0.4);
    const int leading = numberOfLeadingDaysOutsideOfMonth();
    const int days = numberOfDaysInMonth();
    for (int index = 0; index < cells.size(); ++index) {
        const QRectF& cell = cells.at(index);
        const auto date = dateForCell(index % 7, index / 7);
        if (!date || !cell.intersects(dirty))
            continue;
        // Decided by index, not by comparing dates: with 6 leading days and 30 in the month, cells
        // 6 to 35 belong to it.
        const bool inAnchorMonth = index >= leading && index < leading + days;
        QString text = calendarViewFormat(m_calendar, *date, QStringLiteral("d"));
        // The first of the month also names the month. The first of the next month, if visible,
        // shows only its number.
        if (inAnchorMonth && index == leading)
            text = QStringLiteral("%1 %2").arg(calendarViewFormat(m_calendar, *date, QStringLiteral("MMM")), text);
        painter.setPen(inAnchorMonth ? inMonth : outOfMonth);
        const QRectF label = cell.adjusted(8, 4, -8, -4);
        painter.drawText(QRectF(label.left(), label.top(), label.width(), std::min<qreal>(label.height(), dayNumberBand - 4)),
                         Qt::AlignRight | Qt::AlignTop, text);
    }
}

void ORVCalendarView::drawSummariesOfDay(QPainter& painter, const orv::Date& date, const QRectF& cell)
{
    // Only this day's records are renewed: a partial repaint keeps the other days'.
    m_nonReminderOverflowRects.remove(date);
    m_reminderOverflowRects.remove(date);
    m_nonReminderOverflowSummaries.remove(date);
    m_reminderOverflowSummaries.remove(date);
    const auto summaries = m_transactionSummariesByDate.value(date);
    QList<ORVCalendarViewTransactionSummaryRef> reminders;
    QList<ORVCalendarViewTransactionSummaryRef> regular;
    for (const auto& summary : summaries) {
        if (!summary)
            continue;
        // Cleared for every summary of the day. One that ends up behind the overflow row then has
        // an empty rectangle, and no click or tool tip can hit it at its old place.
        summary->positionInView = QRectF();
        (summary->type == ORVCalendarViewTransactionSummary::ScheduledOccurrence ? reminders : regular).append(summary);
    }
    const QRectF area(cell.left(), cell.top() + dayNumberBand, cell.width(), cell.height() - dayNumberBand - bottomBarBand);
    // Whole rows only; a remainder below one row's height stays empty. The investment row, where
    // there is one, takes one from the count.
    int total = std::max(0, int(area.height() / summaryRowHeight));
    if (showInvestmentSummaryOnDate(date))
        total = std::max(0, total - 1);
    // The rows are halved with the odd one going to reminders, and what a kind cannot fill goes to
    // the other. With 5 rows, 1 reminder and 6 others, 3 and 2 become 1 and 4: one reminder, three
    // others and a row saying 3 more.
    int rowsForScheduled = (total + 1) / 2;
    int rowsForRegular = total / 2;
    if (rowsForScheduled > reminders.size()) {
        rowsForRegular += rowsForScheduled - int(reminders.size());
        rowsForScheduled = int(reminders.size());
    }
    if (rowsForRegular > regular.size()) {
        // The other way round: 4 rows, 5 reminders and 1 other start as 2 and 2 and become 3 and
        // 1. When both kinds are short, the reminders' share may exceed their number; drawKind
        // then draws just those there are.
        rowsForScheduled += rowsForRegular - int(regular.size());
        rowsForRegular = int(regular.size());
    }
    rowsForScheduled = std::min(rowsForScheduled, total);
    qreal y = area.top();
    const auto drawKind = [&](const QList<ORVCalendarViewTransactionSummaryRef>& kind, int rows, QMap<orv::Date, QRectF>& overflowRects,
                              QMap<orv::Date, QList<ORVCalendarViewTransactionSummaryRef>>& overflow) {
        // A kind without a row gets no overflow row either.
        if (rows <= 0)
            return;
        const bool overflows = kind.size() > rows;
        // The overflow row costs the last row: 6 items in 4 rows are 3 drawn and 3 hidden. With
        // one row and 2 items none is drawn and the row says 2 more.
        const int drawn = overflows ? rows - 1 : int(kind.size());
        for (int index = 0; index < drawn; ++index) {
            drawSummary(painter, kind.at(index), QRectF(cell.left(), y, cell.width(), summaryRowHeight), date);
            y += summaryRowHeight;
        }
        if (overflows) {
            const QRectF row(cell.left(), y, cell.width(), summaryRowHeight);
            drawOverflowRow(painter, row, int(kind.size()) - drawn);
            // The area for clicks and tool tips is 8 narrower at each side than the row that
            // lights up.
            overflowRects.insert(date, row.adjusted(8, 0, -8, 0));
            overflow.insert(date, kind.mid(drawn));
            y += summaryRowHeight;
        }
    };
    // Both calls advance the same y, so the reminders follow directly under the other
    // transactions.
    drawKind(regular, rowsForRegular, m_nonReminderOverflowRects, m_nonReminderOverflowSummaries);
    drawKind(reminders, rowsForScheduled, m_reminderOverflowRects, m_reminderOverflowSummaries);
}

void ORVCalendarView::drawOverflowRow(QPainter& painter, const QRectF& row, int hidden)
{
    const auto pointer = pointerPosition();
    if (pointer && row.contains(*pointer)) {
        const QRectF fill = pixelAlignedRect(row).adjusted(1, 0, -1, 0);
        painter.fillRect(fill, hoverColor());
        calendarViewDrawChevron(painter, QRectF(fill.right() - 14, fill.center().y() - 7, 14, 14), palette().color(QPalette::WindowText));
    }
    painter.setFont(calendarViewFont(11, QFont::Normal));
    painter.setPen(m_forPrint ? QColor(Qt::black) : palette().color(QPalette::WindowText));
    // Translated before the number is put in, so that the lookup sees the constant text.
    painter.drawText(row.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, calendarViewText("%1 more").arg(hidden));
}

void ORVCalendarView::drawSummary(QPainter& painter, const ORVCalendarViewTransactionSummaryRef& summary, const QRectF& row,
                                  const orv::Date& date)
{
    const QRectF position = pixelAlignedRect(row).adjusted(1, 0, -1, 0);
    // Stored in the shared summary object, where clicks and tool tips find it. It lies a pixel
    // inside the row at each side, clear of the grid lines.
    summary->positionInView = position;
    const QColor text = m_forPrint ? QColor(Qt::black) : palette().color(QPalette::WindowText);
    QRectF textArea = row.adjusted(8, 0, -8, 0);
    QFont titleFont = calendarViewFont(12, QFont::Normal);
    const auto pointer = pointerPosition();
    const bool hovered = pointer && row.contains(*pointer);
    // The day is compared with the present moment and not with the start of today, so a date at
    // midnight counts as passed once its day has begun.
    if (summary->type == ORVCalendarViewTransactionSummary::ScheduledOccurrence && date < now()) {
        painter.fillRect(position, color(ORVCalendarColors::overdueScheduledTransaction));
        titleFont = calendarViewFont(12, QFont::Medium);
    }
    // Painted after the overdue colour and covers it while the pointer is on the row.
    if (hovered) {
        painter.fillRect(position, hoverColor());
        calendarViewDrawChevron(painter, QRectF(position.right() - 12, position.center().y() - 6, 12, 12), text);
        // The amount keeps clear of the chevron.
        textArea.setRight(textArea.right() - 6);
    }
    if (summary->type == ORVCalendarViewTransactionSummary::SecurityTransaction) {
        const QFont badgeFont = calendarViewFont(10, QFont::Bold);
        // Three pixels at each side of the type's name.
        const qreal badgeWidth = QFontMetricsF(badgeFont).horizontalAdvance(summary->investmentTransactionTypeName) + 6;
        const QRectF badge = pixelAlignedRect(QRectF(textArea.left(), row.top() + 4, badgeWidth, row.height() - 7));
        QPainterPath path;
        path.addRoundedRect(badge, 4, 4);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(path, QColor(0x8e, 0x44, 0xad));
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setFont(badgeFont);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, summary->investmentTransactionTypeName);
        // The title starts after the badge, with a gap of 4.
        textArea.setLeft(textArea.left() + badgeWidth + 4);
    }
    // The amount is never cut: in a narrow cell it takes a smaller type, then the picture's room.
    const QString amount = summary->amountDescription();
    QFont amountFont = calendarViewAmountFont();
    const bool scheduled = summary->type == ORVCalendarViewTransactionSummary::ScheduledOccurrence;
    // The picture's 12 and a gap of 2, reserved only for scheduled occurrences.
    const qreal pictureRoom = scheduled ? 12 + 2 : 0;
    qreal amountWidth = QFontMetricsF(amountFont).horizontalAdvance(amount);
    // With 60 of width and a scheduled row, an amount of 50 exceeds 46 and goes to size 10. If it
    // is then 42 the picture stays; if it is 48 the picture is left out and the amount has all 60.
    if (amountWidth > textArea.width() - pictureRoom) {
        amountFont.setPixelSize(10);
        amountWidth = QFontMetricsF(amountFont).horizontalAdvance(amount);
    }
    if (scheduled && amountWidth <= textArea.width() - pictureRoom) {
        ORVCalendarPictures::picture(ORVCalendarPictures::scheduled)
            .paint(&painter, QRectF(textArea.left(), position.center().y() - 6, 12, 12).toRect());
        textArea.setLeft(textArea.left() + pictureRoom);
    }
    painter.setPen(text);
    painter.setFont(amountFont);
    painter.drawText(textArea, Qt::AlignRight | Qt::AlignVCenter, amount);
    // The title gets what the amount leaves, less a gap of 4, and is dropped altogether when that
    // is 4 or under. Unlike the amount it may be shortened with an ellipsis.
    const qreal titleWidth = textArea.width() - amountWidth - 4;
    if (titleWidth > 4) {
        painter.setFont(titleFont);
        const QRectF titleArea(textArea.left(), textArea.top(), titleWidth, textArea.height());
        painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(titleFont).elidedText(summary->title, Qt::ElideRight, titleWidth));
    }
}

// ---- Pointer, tooltips, clicks ----

QString ORVCalendarView::toolTipAtPoint(const QPointF& point) const
{
    // Goes through the day's parts in turn: drawn rows, overflow rows, the investment row and at
    // last the total's bar. The investment row can lie over the bar, so it has to be asked first.
    const QList<QRectF> cells = calendarDayRects();
    for (int index = 0; index < cells.size(); ++index) {
        if (!cells.at(index).contains(point))
            continue;
        const auto date = dateForCell(index % 7, index / 7);
        if (!date)
            return {};
        const auto line = [](const ORVCalendarViewTransactionSummaryRef& summary) {
            return QStringLiteral("%1 %2").arg(summary->title, summary->amountDescription());
        };
        // A row not drawn has an empty rectangle, which contains no point, so it falls through to
        // the overflow lists below.
        for (const auto& summary : m_transactionSummariesByDate.value(*date))
            if (summary && summary->positionInView.contains(point))
                return line(summary);
        const auto lines = [&](const QList<ORVCalendarViewTransactionSummaryRef>& summaries) {
            QStringList texts;
            // Needs no null test: drawSummariesOfDay leaves null summaries out before it fills
            // these lists.
            for (const auto& summary : summaries)
                texts.append(line(summary));
            return texts.join(QLatin1Char('\n'));
        };
        if (m_nonReminderOverflowRects.value(*date).contains(point))
            return lines(m_nonReminderOverflowSummaries.value(*date));
        if (m_reminderOverflowRects.value(*date).contains(point))
            return lines(m_reminderOverflowSummaries.value(*date));
        if (m_investmentRects.value(*date).contains(point))
            return m_investmentToolTips.value(*date);
        // The bar of an unavailable total says why.
        const QRectF bar(cells.at(index).left(), cells.at(index).bottom() - bottomBarBand, cells.at(index).width(), bottomBarBand);
        const auto total = m_supplementalAmountsByDate.constFind(*date);
        if (bar.contains(point) && total != m_supplementalAmountsByDate.constEnd())
            return total->amount ? amountText(total->amount) : total->unavailableReason();
        return {};
    }
    return {};
}

// Tool tips are answered here because the text depends on the place within the view. An empty text
// hides a tip still showing from another row, and the event counts as handled either way.
bool ORVCalendarView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAtPoint(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            // Plain text: titles come from bank data and must not be read as rich text.
            QToolTip::showText(help->globalPos(), QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped()), this);
        return true;
    }
    return QWidget::event(event);
}

// Finds the row under the pointer and repaints only when it is another one than before. Moves
// within a row therefore cost no painting.
void ORVCalendarView::trackPointer(const QPointF& point)
{
    // Only the place is remembered; the next move after scrolling compares with it.
    if (m_liveScrolling || isHidden()) {
        m_previousMousePoint = point;
        return;
    }
    const QList<QRectF> cells = calendarDayRects();
    const int rows = numberOfTransactionSummariesPerDay();
    QRectF oldCell;
    QRectF newCell;
    QRectF current;
    for (const QRectF& cell : cells) {
        if (m_previousMousePoint && cell.contains(*m_previousMousePoint))
            oldCell = cell;
        if (cell.contains(point)) {
            newCell = cell;
            for (int row = 0; row < rows; ++row) {
                // Has to match the rows as drawSummariesOfDay lays them out: below the day number,
                // each one summaryRowHeight high.
                const QRectF rowRect(cell.left(), cell.top() + dayNumberBand + summaryRowHeight * row, cell.width(), summaryRowHeight);
                if (rowRect.contains(point)) {
                    current = rowRect;
                    break;
                }
            }
        }
    }
    // Set after the loop, which needs the old point to find the cell left behind, and before the
    // repaint, which reads the new one through pointerPosition.
    m_previousMousePoint = point;
    if (current != m_previousHighlightedRect) {
        // The old cell loses its highlight and the new one gains it. If both are the same cell, Qt
        // merges the two updates.
        if (!oldCell.isEmpty())
            update(oldCell.toAlignedRect());
        if (!newCell.isEmpty())
            update(newCell.toAlignedRect());
    }
    m_previousHighlightedRect = current;
}

void ORVCalendarView::mouseMoveEvent(QMouseEvent* event)
{
    trackPointer(event->position());
    QWidget::mouseMoveEvent(event);
}

void ORVCalendarView::enterEvent(QEnterEvent* event)
{
    trackPointer(event->position());
    QWidget::enterEvent(event);
}

void ORVCalendarView::leaveEvent(QEvent* event)
{
    // Outside every cell: the highlighted row's cell is repainted without it.
    trackPointer(QPointF(-1, -1));
    QWidget::leaveEvent(event);
}

void ORVCalendarView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first; the delegate is called last.
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_delegate)
        return;
    const QPointF point = event->position();
    for (const QRectF& cell : calendarDayRects()) {
        if (!cell.contains(point))
            continue;
        const auto date = dateForDayRect(cell);
        if (!date) {
            qWarning("Would expect a date here!");
            return;
        }
        // The list is a copy, so the loop holds even if the delegate replaces the view's data
        // during the call. The first row hit ends the search.
        for (const auto& summary : m_transactionSummariesByDate.value(*date)) {
            if (!summary || !summary->positionInView.contains(point))
                continue;
            if (summary->type == ORVCalendarViewTransactionSummary::ScheduledOccurrence)
                m_delegate->calendarViewDidSelectReminderTransactionSummary(this, summary, *date, summary->positionInView);
            else
                m_delegate->calendarViewDidSelectTransactionSummary(this, summary, *date, summary->positionInView);
            return;
        }
        // A null summary with the overflow row's rectangle stands for the day and not for a single
        // transaction. A click on an empty part of the cell does nothing.
        if (m_nonReminderOverflowRects.value(*date).contains(point))
            m_delegate->calendarViewDidSelectTransactionSummary(this, nullptr, *date, m_nonReminderOverflowRects.value(*date));
        else if (m_reminderOverflowRects.value(*date).contains(point))
            m_delegate->calendarViewDidSelectReminderTransactionSummary(this, nullptr, *date, m_reminderOverflowRects.value(*date));
        return;
    }
}

// ---- Keyboard ----

bool ORVCalendarView::isInGrid(const orv::Date& date) const
{
    const auto first = startDate();
    const auto last = endDate();
    // Both ends count as inside. The last one is the date of the last cell, so a later moment of
    // that same day falls outside.
    return first && last && !(date < *first) && !(*last < date);
}

// Today when the grid shows it, else the first day of the month shown.
orv::Date ORVCalendarView::dayToFocusFirst() const
{
    const orv::Date today = m_calendar.startOfDay(now());
    if (isInGrid(today))
        return today;
    // Reads the anchor date without a test; the callers check that there is one.
    return m_calendar.startOfDay(*m_anchorDate);
}

// A date outside the grid is ignored and the present day stays; no date clears it. The day is
// stored as the start of its day.
void ORVCalendarView::setFocusedDate(const std::optional<orv::Date>& date)
{
    if (date && !isInGrid(*date))
        return;
    // Both the old and the new cell need repainting, and the old one must be marked while its date
    // is still known.
    if (m_focusedDate)
        reloadDataForDate(*m_focusedDate);
    m_focusedDate = date ? std::optional<orv::Date>(m_calendar.startOfDay(*date)) : std::nullopt;
    if (m_focusedDate)
        reloadDataForDate(*m_focusedDate);
}

// False when the move would leave the grid: the day stays.
bool ORVCalendarView::moveFocusedDate(qint64 days)
{
    if (!m_anchorDate)
        return false;
    // With no day chosen yet, the first arrow key only places the focus and does not move it.
    if (!m_focusedDate || !isInGrid(*m_focusedDate)) {
        setFocusedDate(dayToFocusFirst());
        return true;
    }
    const auto moved = m_calendar.dateByAddingUnit(orv::CalendarUnitDay, days, *m_focusedDate);
    if (!moved || !isInGrid(*moved))
        return false;
    setFocusedDate(*moved);
    return true;
}

// The day as its overflow rows open it: its reminders when it has any (they are what can be
// acted on), else its posted and security transactions. False for a day with nothing.
bool ORVCalendarView::openFocusedDate()
{
    if (!m_delegate || !m_focusedDate)
        return false;
    bool reminders = false;
    bool others = false;
    // Only notes which kinds the day has; null entries count for neither.
    for (const auto& summary : m_transactionSummariesByDate.value(*m_focusedDate)) {
        if (summary)
            (summary->type == ORVCalendarViewTransactionSummary::ScheduledOccurrence ? reminders : others) = true;
    }
    const QRectF cell = rectForDate(*m_focusedDate);
    if (reminders)
        m_delegate->calendarViewDidSelectReminderTransactionSummary(this, nullptr, *m_focusedDate, cell);
    else if (others)
        m_delegate->calendarViewDidSelectTransactionSummary(this, nullptr, *m_focusedDate, cell);
    // A false result lets keyPressEvent pass the key on as if the view had no use for it.
    return reminders || others;
}

void ORVCalendarView::keyPressEvent(QKeyEvent* event)
{
    // Keys of the numeric pad carry this modifier; without masking it, its arrows and Enter would
    // be ignored.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    qint64 days = 0;
    // With Shift, Control or another modifier held, the switch gets 0, matches no case and the key
    // goes to the base class.
    switch (modifiers == Qt::NoModifier ? event->key() : 0) {
    case Qt::Key_Left:
        days = layoutDirection() == Qt::RightToLeft ? 1 : -1;
        break;
    case Qt::Key_Right:
        days = layoutDirection() == Qt::RightToLeft ? -1 : 1;
        break;
    case Qt::Key_Up:
        days = -7;
        break;
    case Qt::Key_Down:
        days = 7;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (openFocusedDate()) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    if (days != 0) {
        (void)moveFocusedDate(days);
        // Accepted even when the day is at the grid's edge and stays, so that the key does not go
        // on to a parent and scroll it.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Loads nothing: it only asks for a repaint of the day's cell, from the data already set. A date
// outside the grid has an empty rectangle and is ignored.
void ORVCalendarView::reloadDataForDate(const orv::Date& date)
{
    const QRectF cell = rectForDate(date);
    if (!cell.isEmpty())
        update(cell.toAlignedRect());
}

void ORVCalendarView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // A day still in the grid is kept, so the focus returns to where it was.
    if (m_anchorDate && (!m_focusedDate || !isInGrid(*m_focusedDate)))
        m_focusedDate = dayToFocusFirst();
    update();
}

void ORVCalendarView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Takes the ring away, which is drawn only with the focus. The day itself is not cleared.
    update();
}

void ORVCalendarView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done at each showing, because the view may have been put into a scroll area after it was
    // made.
    attachToScrollBar();
}

void ORVCalendarView::attachToScrollBar()
{
    // While the enclosing scroll bar's slider is held the pointer moves with the content: no hover.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(ancestor);
        if (!area)
            continue;
        QScrollBar* bar = area->verticalScrollBar();
        // Already connected by an earlier showing; connecting again would only run the same
        // handlers twice.
        if (bar == m_scrollBar)
            return;
        m_scrollBar = bar;
        connect(bar, &QScrollBar::sliderPressed, this, [this] { m_liveScrolling = true; });
        connect(bar, &QScrollBar::sliderReleased, this, [this] { m_liveScrolling = false; });
        // The nearest enclosing scroll area is enough; outer ones are not looked at.
        return;
    }
}
