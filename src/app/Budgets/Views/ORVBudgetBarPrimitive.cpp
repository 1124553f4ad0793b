/*
 * Draws the budget page's bars: a framed progress fill with a marker line and diamonds for bills,
 * and a matching element that shows only the marker, a triangle and a date. Values reach the two
 * primitives through setters or by key, and a real change asks the native view, if there is one,
 * to repaint. On screen a pooled widget holds a plain pointer to its primitive and calls back into
 * drawBar or drawProgress with the device's scale; without a view, drawRect makes the same call at
 * scale 1. registerBarElements supplies the XML builders and the named colours.
 */
#include "Budgets/Views/ORVBudgetBarPrimitive.h"

#include "TransactionEntry/Public/ORVDatePrimitive.h"

#include "Layout/Host/ORVCLayoutNativeView.h"
#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "platform/KeyValueCoding.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr double ORVBudgetBarHeight = 28;
constexpr double ORVBudgetBarHeaderHeight = 30;
// Both elements inset the marker's track by this much at either end, so with equal bounds and
// fraction their marker lines share one x.
constexpr double ORVBudgetBarMarkerInset = 3;
// Moving a diamond's corners out by this pushes its 45-degree sides out by 0.7071 / sqrt(2) = 0.5,
// so the fill reaches under the outline.
constexpr double ORVBudgetBarBulletGrowth = 0.7071067811865475;

struct ORVBudgetBarNamedColor {
    const char* name;
    QRgb light;
    QRgb dark;
};

// Values are RGB without alpha; QColor::fromRgb ignores the alpha byte and gives opaque colours.
// The table serves twice: registerBarElements registers the light or dark value, and
// ORVBudgetBarColor falls back on the light one.
constexpr ORVBudgetBarNamedColor ORVBudgetBarColors[] = {
    {"budget-bar-stroke", 0x8a8a8a, 0x9a9a9a},        {"over-budget-bar-color", 0xe0463b, 0xf0574b},
    {"under-budget-bar-color", 0x5cc24a, 0x4fae3f},   {"budget-bullet-overspent", 0xe0463b, 0xf0574b},
    {"budget-bullet-underspent", 0x5cc24a, 0x4fae3f},
};

// A colour known to the assets wins over the table, and a name found in neither place gives grey,
// so callers get a usable colour for any name.
QColor ORVBudgetBarColor(const char* name)
{
    const QString key = QString::fromLatin1(name);
    if (const std::optional<QColor> color = ORVMAssets::colorNamed(key))
        return *color;
    for (const ORVBudgetBarNamedColor& entry : ORVBudgetBarColors)
        if (qstrcmp(entry.name, name) == 0)
            return QColor::fromRgb(entry.light);
    return Qt::gray;
}

// Read from the palette at each call, so a changed palette shows at the next drawing.
QColor ORVBudgetBarSecondaryLabelColor()
{
    QColor color = QApplication::palette().color(QPalette::WindowText);
    color.setAlphaF(0.5);
    return color;
}

// Rounds half away from zero, as the bullets' thousandths are compared.
qint64 ORVBudgetBarThousandths(double position)
{
    return qint64(std::round(position * 1000));
}

// The line runs over the full aligned height and so stands out above and below the bar, which is
// inset vertically. It leaves its pen set on the painter; callers restore the painter afterwards.
void ORVBudgetBarStrokeVertical(QPainter* painter, double x, const QRectF& aligned, double lineWidth)
{
    painter->setPen(QPen(ORVBudgetBarColor("budget-bar-stroke"), lineWidth));
    painter->drawLine(QPointF(x, aligned.top()), QPointF(x, aligned.bottom()));
}

// Built on the first call, so nothing is set up during static initialisation. Bars and progress
// elements have a pool each, and a view must go back to the pool it was taken from.
ORVMLayoutViewPool& ORVBudgetBarPool()
{
    static ORVMLayoutViewPool pool([] { return std::make_shared<ORVMLayoutWidgetView>(new ORVBudgetBarWidget); });
    return pool;
}

ORVMLayoutViewPool& ORVBudgetBarProgressPool()
{
    static ORVMLayoutViewPool pool([] { return std::make_shared<ORVMLayoutWidgetView>(new ORVBudgetBarWidget); });
    return pool;
}

// A pooled view pointed at `primitive`, marked for display.
ORVCLayoutNativeViewPtr ORVBudgetBarTakeView(ORVMLayoutViewPool& pool, ORVCLayoutPrimitive* primitive)
{
    // The widget does not own the primitive or learn of its end. The view therefore has to come
    // back through ORVBudgetBarGiveView, which clears the pointer, before the primitive is
    // destroyed.
    std::shared_ptr<ORVMLayoutWidgetView> view = pool.take();
    if (auto* widget = dynamic_cast<ORVBudgetBarWidget*>(view->widget()))
        widget->setShownPrimitive(primitive);
    view->setNeedsDisplay();
    return view;
}

void ORVBudgetBarGiveView(ORVMLayoutViewPool& pool, const ORVCLayoutNativeViewPtr& view)
{
    // A null view, or one that does not wrap an ORVBudgetBarWidget, is ignored and stays out of
    // the pool.
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    auto* widget = widgetView ? dynamic_cast<ORVBudgetBarWidget*>(widgetView->widget()) : nullptr;
    if (!widget)
        return;
    widget->setShownPrimitive(nullptr);
    pool.give(view);
}

// Takes the whole width offered and a fixed height. Both baselines lie at half the height, so
// neighbours aligned by baseline line up with the bar's middle.
void ORVBudgetBarMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint, double height)
{
    metrics.size = QSizeF(constraint.width(), height);
    metrics.topBaseline = height / 2;
    metrics.bottomBaseline = height / 2;
    metrics.weightedHorizontalCenter = constraint.width() / 2;
    metrics.weightedVerticalCenter = height / 2;
}

// Surrounding blanks and case do not matter: " Yes " is true. Text other than the three words, the
// empty string included, is false.
bool ORVBudgetBarBoolAttribute(const QString& text)
{
    const QString value = text.trimmed().toLower();
    return value == QLatin1String("yes") || value == QLatin1String("true") || value == QLatin1String("1");
}

bool ORVBudgetBarHasNativeView(const ORVCLayoutPrimitive& primitive)
{
    return primitive.viewInfo() && primitive.viewInfo()->nativeView();
}

} // namespace

// Finds the colour with the lowest alpha that looks like the given one over white, by solving c =
// a * t + (1 - a) for t. The smallest component sets a and becomes 0: (0.8, 0.6, 0.5) gives a =
// 0.5 and (0.6, 0.2, 0), and 0.5 * 0.6 + 0.5 is 0.8 again. The input's own alpha plays no part.
QColor orvmTransparentEquivalentOnWhiteBackground(const QColor& color)
{
    const double r = color.redF();
    const double g = color.greenF();
    const double b = color.blueF();
    const double a = 1 - std::min({r, g, b});
    // White needs no ink at all; returning here also avoids dividing by zero.
    if (a <= 0)
        return QColor::fromRgbF(1, 1, 1, 0);
    return QColor::fromRgbF(float((r + a - 1) / a), float((g + a - 1) / a), float((b + a - 1) / a), float(a));
}

ORVBudgetBarFrame ORVBudgetBarFrame::forBounds(const QRectF& bounds, double scale)
{
    ORVBudgetBarFrame frame;
    frame.scale = scale > 0 ? scale : 1;
    const double s = frame.scale;
    const double left = std::round(bounds.left() * s) / s;
    const double top = std::round(bounds.top() * s) / s;
    const double right = std::round(bounds.right() * s) / s;
    const double bottom = std::round(bounds.bottom() * s) / s;
    frame.aligned = QRectF(QPointF(left, top), QPointF(right, bottom));
    const double half = 1 / (2 * s);
    frame.bar = frame.aligned.adjusted(10 + half, 4 + half, -10 - half, -4 - half);
    frame.lineWidth = 1 / (s * s);
    return frame;
}

// Outside 0 to 1 the marker is hidden but its position is still clamped, because fillHue uses it:
// 1.2 gives a hidden marker at 1, so the whole maximum counts as due, and -0.5 gives 0, so nothing
// does.
ORVBudgetBarMarker ORVBudgetBarMarker::forFraction(double fraction)
{
    ORVBudgetBarMarker marker;
    marker.visible = fraction >= 0 && fraction <= 1;
    marker.position = std::clamp(fraction, 0.0, 1.0);
    return marker;
}

// ---- The bar ----

ORVBudgetBarPrimitive::ORVBudgetBarPrimitive()
{
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

// Without a native view there is nothing to mark: drawRect reads the fields afresh when it is
// called.
void ORVBudgetBarPrimitive::redraw()
{
    if (ORVBudgetBarHasNativeView(*this))
        viewInfo()->nativeView()->setNeedsDisplay();
}

// Like the other setters, returns early on an equal value, so bindings that write the same figure
// again cause no repaint.
void ORVBudgetBarPrimitive::setProgressAmount(double amount)
{
    if (amount == m_progressAmount)
        return;
    m_progressAmount = amount;
    redraw();
}

void ORVBudgetBarPrimitive::setProgressMax(double amount)
{
    if (amount == m_progressMax)
        return;
    m_progressMax = amount;
    redraw();
}

void ORVBudgetBarPrimitive::setMarkerFraction(double fraction)
{
    if (fraction == m_markerFraction)
        return;
    m_markerFraction = fraction;
    redraw();
}

void ORVBudgetBarPrimitive::setIncome(bool income)
{
    if (income == m_income)
        return;
    m_income = income;
    redraw();
}

// The header flag changes the height from 28 to 30, so it asks for a new layout as well as a
// repaint.
void ORVBudgetBarPrimitive::setHeader(bool header)
{
    if (header == m_header)
        return;
    m_header = header;
    setNeedsResizing(true);
    redraw();
}

// Drops null entries and sorts by date, which groupedBullets relies on; the stable sort keeps
// bills of equal date in the order given.
void ORVBudgetBarPrimitive::setTransactionBullets(const QList<ORVBudgetBarBulletRef>& bullets)
{
    QList<ORVBudgetBarBulletRef> sorted;
    for (const ORVBudgetBarBulletRef& bullet : bullets)
        if (bullet)
            sorted.append(bullet);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->fractionalDate() < b->fractionalDate(); });
    // Compares the pointers, not what the bullets hold: the same objects in the same order count
    // as unchanged, even if their contents differ by now.
    if (sorted == m_bullets)
        return;
    m_bullets = sorted;
    setNeedsResizing(true);
    redraw();
}

// Not limited above: 150 of 100 gives 1.5, which drawBar takes as a full bar. An amount whose sign
// is opposite to the maximum's gives 0, and so does a maximum of zero.
double ORVBudgetBarPrimitive::filledFraction() const
{
    if (m_progressMax == 0)
        return 0;
    return std::max(0.0, m_progressAmount / m_progressMax);
}

// Picks a hue between the over-budget and under-budget colours by comparing the amount with what
// is due at the marker (maximum times position). The result may lie outside 0 to 1; fillColor
// clamps it.
double ORVBudgetBarPrimitive::fillHue() const
{
    const QColor over = ORVBudgetBarColor("over-budget-bar-color").toRgb();
    const QColor under = ORVBudgetBarColor("under-budget-bar-color").toRgb();
    // Qt reports a hue of -1 for greys; that is raised to 0 so the blend starts from a valid hue.
    const double hueOver = std::max(0.0f, over.hsvHueF());
    const double hueUnder = std::max(0.0f, under.hsvHueF());
    const double m = ORVBudgetBarMarker::forFraction(m_markerFraction).position;
    const double paced = m_progressMax * m;
    // Income moves from the over-budget hue at nothing received to the under-budget hue at the
    // amount due: with a maximum of 1000 and the marker at 0.5, 250 of the 500 due gives t = 0.5.
    // More than due stays at 1, also when nothing is due and the division gives infinity.
    if (m_income) {
        // Income on pace with nothing due yet counts as received in full.
        double t = (m_progressAmount == 0 && paced == 0) ? 1 : m_progressAmount / paced;
        if (std::isnan(t))
            t = 1;
        t = std::min(t, 1.0);
        return hueOver + t * (hueUnder - hueOver);
    }
    // Spending keeps the under-budget hue up to the amount due and reaches the over-budget hue 10%
    // above it: with 500 due, 525 gives 25 / 50 = 0.5 and 550 gives 1. Beyond that t keeps
    // growing; at 600 it is 2, which with the table's colours drops the hue below 0, and fillColor
    // makes it 0.
    double t = (m_progressAmount - paced) / (paced * 0.1);
    // Nothing spent with nothing due is 0 / 0, which is NaN and counts as on pace.
    if (std::isnan(t) || t < 0)
        t = 0;
    return hueUnder + t * (hueOver - hueUnder);
}

// Only the hue varies; saturation and value come from the under-budget colour, so the bar keeps
// one strength as it shifts. The hue is held just below 1, where the colour circle meets its
// start.
QColor ORVBudgetBarPrimitive::fillColor() const
{
    const QColor under = ORVBudgetBarColor("under-budget-bar-color").toRgb();
    const double hue = std::clamp(fillHue(), 0.0, 1.0);
    return QColor::fromHsvF(float(std::min(hue, 0.999999)), under.hsvSaturationF(), under.valueF(), 1.0f);
}

double ORVBudgetBarPrimitive::fillWidth(double barWidth, double scale) const
{
    const double s = scale > 0 ? scale : 1;
    return std::round(barWidth * filledFraction() * s) / s;
}

// Merges neighbours of the sorted list that share the same thousandth of the period: 0.2501 and
// 0.2504 both round to 250 and become one diamond with count 2, while 0.2506 rounds to 251 and
// starts another. A group sits at its first bill's position, looks paid when all its bills are,
// and over budget when one of them is.
QList<std::pair<ORVBudgetBarBullet, double>> ORVBudgetBarPrimitive::groupedBullets() const
{
    QList<std::pair<ORVBudgetBarBullet, double>> drawn;
    ORVBudgetBarBullet current;
    double position = 0;
    for (const ORVBudgetBarBulletRef& bill : m_bullets) {
        if (current.count > 0 && ORVBudgetBarThousandths(position) == ORVBudgetBarThousandths(bill->fractionalDate())) {
            ++current.count;
            current.filled = current.filled && bill->paid();
            current.overBudget = current.overBudget || bill->overBudget();
            continue;
        }
        if (current.count > 0)
            drawn.append({current, position});
        current = ORVBudgetBarBullet{bill->paid(), bill->overBudget(), 1};
        position = bill->fractionalDate();
    }
    // The loop stores a group when the next one begins, so the last is added here; an empty list
    // leaves the count at 0 and adds nothing.
    if (current.count > 0)
        drawn.append({current, position});
    return drawn;
}

// Later steps paint over earlier ones: frame, fill, marker, then the bullets on top. The brush is
// cleared first because drawRect would otherwise fill the frame and the fill's outline.
void ORVBudgetBarPrimitive::drawBar(QPainter* painter, const QRectF& bounds, double scale) const
{
    const ORVBudgetBarFrame frame = ORVBudgetBarFrame::forBounds(bounds, scale);
    const QRectF& bar = frame.bar;
    const QColor stroke = ORVBudgetBarColor("budget-bar-stroke");
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(stroke, frame.lineWidth));
    painter->drawRect(bar);
    const double fraction = filledFraction();
    // A partial fill gets its own outline, which marks where it ends. From 1 upwards the fill
    // covers the bar and needs no such edge.
    if (fraction < 1) {
        const QRectF fill(bar.topLeft(), QSizeF(fillWidth(bar.width(), frame.scale), bar.height()));
        painter->fillRect(fill, fillColor());
        painter->drawRect(fill);
    } else {
        painter->fillRect(bar, fillColor());
    }
    const ORVBudgetBarMarker marker = ORVBudgetBarMarker::forFraction(m_markerFraction);
    if (marker.visible) {
        const QRectF inner = bar.adjusted(ORVBudgetBarMarkerInset, 0, -ORVBudgetBarMarkerInset, 0);
        ORVBudgetBarStrokeVertical(painter, inner.x() + marker.position * inner.width(), frame.aligned, frame.lineWidth);
    }
    // Bullet positions span the bar's full width, without the marker's inset.
    for (const auto& [bullet, position] : groupedBullets())
        drawBullet(painter, bullet, position, bar);
    painter->restore();
}

// The diamond is as tall as the bar and centred on its date: in a bar starting at 10.5 and 100
// wide, position 0.25 puts the centre at 35.5. With a height of 28 at scale 1 the bar is 19 high,
// so a bullet at position 0 reaches 9.5 to the left, within the bar's side inset.
void ORVBudgetBarPrimitive::drawBullet(QPainter* painter, const ORVBudgetBarBullet& bullet, double position, const QRectF& rect)
{
    const double cx = rect.x() + position * rect.width();
    const double y = rect.y();
    const double h = rect.height();
    const double half = h / 2;
    const double grow = ORVBudgetBarBulletGrowth;
    QPolygonF outline({QPointF(cx, y), QPointF(cx - half, y + half), QPointF(cx, y + h), QPointF(cx + half, y + half)});
    QPolygonF fillShape(
        {QPointF(cx, y - grow), QPointF(cx - half - grow, y + half), QPointF(cx, y + h + grow), QPointF(cx + half + grow, y + half)});
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QColor secondary = ORVBudgetBarSecondaryLabelColor();
    // A paid group is solid with a plain outline. An unpaid one is filled with the base colour,
    // which hides the bar behind it, and shows an overrun by the colour of its dashed outline.
    if (bullet.filled) {
        painter->setBrush(ORVBudgetBarColor(bullet.overBudget ? "budget-bullet-overspent" : "budget-bullet-underspent"));
        painter->drawPolygon(fillShape);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(secondary, 1.5));
        painter->drawPolygon(outline);
    } else {
        painter->setBrush(QApplication::palette().color(QPalette::Base));
        painter->drawPolygon(fillShape);
        painter->setBrush(Qt::NoBrush);
        QPen pen(bullet.overBudget ? ORVBudgetBarColor("budget-bullet-overspent") : secondary, 1.0);
        // A dash pattern is in pen widths: a sixth of the side, 1.2 on, 0.8 off, from 0.6.
        const double unit = h / std::sqrt(2.0) / 6;
        // One dash and gap make 2 units, a third of a side, so the pattern repeats three times per
        // side. Starting 0.6 in, half a dash, puts the corners in the middle of a dash. The pen is
        // 1 wide, so pen widths equal layout units here.
        pen.setDashPattern({1.2 * unit, 0.8 * unit});
        pen.setDashOffset(0.6 * unit);
        painter->setPen(pen);
        painter->drawPolygon(outline);
    }
    // A single bill carries no number; a merged group shows how many it stands for.
    if (bullet.count >= 2) {
        QFont font = QApplication::font();
        font.setPointSizeF(9);
        painter->setFont(font);
        painter->setPen(QApplication::palette().color(QPalette::WindowText));
        const QRectF box = outline.boundingRect();
        painter->drawText(box.translated(0, -1), Qt::AlignCenter, QString::number(bullet.count));
    }
    painter->restore();
}

void ORVBudgetBarPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    ORVBudgetBarMetrics(metrics, constraint, m_header ? ORVBudgetBarHeaderHeight : ORVBudgetBarHeight);
}

void ORVBudgetBarPrimitive::drawRect(const ORVCLayoutRect&, QPainter* painter, const QVariantMap& options)
{
    // On screen the pooled widget draws; a page being printed has no widgets and is drawn here.
    if (!painter || ORVBudgetBarHasNativeView(*this) || !shouldDrawContentWithOptions(options))
        return;
    drawBar(painter, contentRect().toQRectF(), 1);
}

// The view taken here draws this very object, so returnNSViewToCache must run before the object
// goes away.
ORVCLayoutNativeViewPtr ORVBudgetBarPrimitive::useNSViewFromCache()
{
    return ORVBudgetBarTakeView(ORVBudgetBarPool(), this);
}

void ORVBudgetBarPrimitive::returnNSViewToCache(const ORVCLayoutNativeViewPtr& view)
{
    ORVBudgetBarGiveView(ORVBudgetBarPool(), view);
}

QVariant ORVBudgetBarPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("progressAmount"))
        return m_progressAmount;
    if (key == QLatin1String("progressMax"))
        return m_progressMax;
    if (key == QLatin1String("markerFraction"))
        return m_markerFraction;
    if (key == QLatin1String("income") || key == QLatin1String("isIncome"))
        return m_income;
    if (key == QLatin1String("header"))
        return m_header;
    // Gives back the value last set by key, in its original form and order, not the filtered and
    // sorted list that is drawn.
    if (key == QLatin1String("transactionBullets"))
        return m_boundBullets;
    return ORVCLayoutPrimitive::valueForKey(key);
}

// Own keys report success and leave the error untouched; other keys go to the base class. A nil
// number or income flag is reset through setNilValueForKey, while a nil header reads as false and
// a nil bullet list as empty.
bool ORVBudgetBarPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    const bool nil = !value.isValid() || value.isNull();
    if (key == QLatin1String("progressAmount") || key == QLatin1String("progressMax") || key == QLatin1String("markerFraction")
        || key == QLatin1String("income")) {
        if (nil) {
            setNilValueForKey(key);
            return true;
        }
    }
    if (key == QLatin1String("progressAmount"))
        setProgressAmount(value.toDouble());
    else if (key == QLatin1String("progressMax"))
        setProgressMax(value.toDouble());
    else if (key == QLatin1String("markerFraction"))
        setMarkerFraction(value.toDouble());
    else if (key == QLatin1String("income"))
        setIncome(value.toBool());
    else if (key == QLatin1String("header"))
        setHeader(value.toBool());
    else if (key == QLatin1String("transactionBullets")) {
        QList<ORVBudgetBarBulletRef> bullets;
        // Elements that are not bullets are skipped, so a mixed list still shows the bullets it
        // has.
        for (const QVariant& element : value.toList())
            if (auto bullet = std::dynamic_pointer_cast<const ORVBudgetBarBulletProtocol>(orv::objectFromVariant(element)))
                bullets.append(bullet);
        m_boundBullets = value;
        setTransactionBullets(bullets);
    } else
        return ORVCLayoutPrimitive::setValueForKey(value, key, error);
    return true;
}

void ORVBudgetBarPrimitive::setNilValueForKey(const QString& key)
{
    if (key == QLatin1String("progressAmount"))
        setProgressAmount(0);
    else if (key == QLatin1String("progressMax"))
        setProgressMax(0);
    else if (key == QLatin1String("markerFraction"))
        setMarkerFraction(0);
    else if (key == QLatin1String("income"))
        setIncome(false);
    else
        ORVCLayoutPrimitive::setNilValueForKey(key);
}

// The copy must be an ORVBudgetBarPrimitive, since the cast is unchecked. Fields are written
// directly, so the copy asks for no repaint or layout, and it shares the bullet objects with the
// original.
void ORVBudgetBarPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    auto& bar = static_cast<ORVBudgetBarPrimitive&>(copy);
    bar.m_progressAmount = m_progressAmount;
    bar.m_progressMax = m_progressMax;
    bar.m_markerFraction = m_markerFraction;
    bar.m_income = m_income;
    bar.m_header = m_header;
    bar.m_bullets = m_bullets;
    bar.m_boundBullets = m_boundBullets;
}

// ---- The header's progress element ----

ORVBudgetBarProgressPrimitive::ORVBudgetBarProgressPrimitive()
{
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

void ORVBudgetBarProgressPrimitive::redraw()
{
    if (ORVBudgetBarHasNativeView(*this))
        viewInfo()->nativeView()->setNeedsDisplay();
}

void ORVBudgetBarProgressPrimitive::setMarkerFraction(double fraction)
{
    if (fraction == m_markerFraction)
        return;
    m_markerFraction = fraction;
    redraw();
}

// Without a date the line and triangle are still drawn, but no badge.
void ORVBudgetBarProgressPrimitive::setDate(const std::optional<orv::Date>& date)
{
    if (date == m_date)
        return;
    m_date = date;
    redraw();
}

// Works out the marker, triangle and badge without painting. It uses the bar's own frame and
// inset, which keeps the marker in line with a bar of equal bounds. A hidden marker returns the
// default geometry.
ORVBudgetBarProgressGeometry ORVBudgetBarProgressPrimitive::geometryForBounds(const QRectF& bounds, double scale) const
{
    ORVBudgetBarProgressGeometry geometry;
    const ORVBudgetBarMarker marker = ORVBudgetBarMarker::forFraction(m_markerFraction);
    if (!marker.visible)
        return geometry;
    const ORVBudgetBarFrame frame = ORVBudgetBarFrame::forBounds(bounds, scale);
    const QRectF inner = frame.bar.adjusted(ORVBudgetBarMarkerInset, 0, -ORVBudgetBarMarkerInset, 0);
    const QRectF& aligned = frame.aligned;
    geometry.visible = true;
    geometry.markerX = inner.x() + marker.position * inner.width();
    // Past the centre the triangle and badge move to the marker's left, where there is more room.
    // At scale 1 with bounds 200 wide, the track runs from 13.5 to 186.5; 0.75 puts the marker at
    // 143.25, so the badge ends 8 units before it, at 135.25.
    const bool rightOfCentre = geometry.markerX > aligned.x() + aligned.width() / 2;
    geometry.triangleDirection = rightOfCentre ? -4 : 4;
    geometry.dateAlignment = rightOfCentre ? 2 : 0;
    // A throwaway date primitive measures the badge; drawProgress gives its own the same date and
    // alignment, so the measured size fits what is drawn.
    ORVDatePrimitive badge;
    badge.setDateValue(m_date);
    badge.setTextAlignment(geometry.dateAlignment);
    ORVCLayoutSizeMetrics metrics;
    badge.calculateContentSizeMetrics(metrics, aligned.size());
    const QSizeF size = metrics.size;
    const double y = aligned.y() + (aligned.y() + aligned.height() / 2) / 2 - 1;
    const double x = rightOfCentre ? geometry.markerX - 8 - size.width() : geometry.markerX + 8;
    geometry.dateFrame = QRectF(QPointF(x, y), size);
    return geometry;
}

void ORVBudgetBarProgressPrimitive::drawProgress(QPainter* painter, const QRectF& bounds, double scale) const
{
    const ORVBudgetBarProgressGeometry geometry = geometryForBounds(bounds, scale);
    if (!geometry.visible)
        return;
    const ORVBudgetBarFrame frame = ORVBudgetBarFrame::forBounds(bounds, scale);
    const double centre = frame.aligned.height() / 2;
    const double x = geometry.markerX;
    const QColor stroke = ORVBudgetBarColor("budget-bar-stroke");
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    ORVBudgetBarStrokeVertical(painter, x, frame.aligned, frame.lineWidth);
    painter->setPen(Qt::NoPen);
    painter->setBrush(stroke);
    const double top = frame.aligned.y() + centre;
    // The triangle's base lies on the marker line and its tip points 4 units towards the badge.
    painter->drawPolygon(QPolygonF({QPointF(x, top - 4), QPointF(x + geometry.triangleDirection, top), QPointF(x, top + 4)}));
    if (m_date) {
        ORVDatePrimitive badge;
        badge.setDateValue(m_date);
        badge.setTextAlignment(geometry.dateAlignment);
        badge.setFrame(ORVCLayoutRect(geometry.dateFrame.topLeft(), geometry.dateFrame.size()));
        badge.drawRect(badge.frame(), painter, {});
    }
    painter->restore();
}

void ORVBudgetBarProgressPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    ORVBudgetBarMetrics(metrics, constraint, ORVBudgetBarHeight);
}

void ORVBudgetBarProgressPrimitive::drawRect(const ORVCLayoutRect&, QPainter* painter, const QVariantMap& options)
{
    if (!painter || ORVBudgetBarHasNativeView(*this) || !shouldDrawContentWithOptions(options))
        return;
    drawProgress(painter, contentRect().toQRectF(), 1);
}

ORVCLayoutNativeViewPtr ORVBudgetBarProgressPrimitive::useNSViewFromCache()
{
    return ORVBudgetBarTakeView(ORVBudgetBarProgressPool(), this);
}

void ORVBudgetBarProgressPrimitive::returnNSViewToCache(const ORVCLayoutNativeViewPtr& view)
{
    ORVBudgetBarGiveView(ORVBudgetBarProgressPool(), view);
}

QVariant ORVBudgetBarProgressPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("markerFraction"))
        return m_markerFraction;
    if (key == QLatin1String("date"))
        return m_date ? QVariant::fromValue(*m_date) : QVariant();
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVBudgetBarProgressPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    const bool nil = !value.isValid() || value.isNull();
    if (key == QLatin1String("markerFraction")) {
        if (nil)
            setNilValueForKey(key);
        else
            setMarkerFraction(value.toDouble());
        return true;
    }
    if (key == QLatin1String("date")) {
        // Nil, or a value that cannot become a date, clears the date and still counts as handled.
        setDate(nil || !value.canConvert<orv::Date>() ? std::nullopt : std::optional<orv::Date>(value.value<orv::Date>()));
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

void ORVBudgetBarProgressPrimitive::setNilValueForKey(const QString& key)
{
    if (key == QLatin1String("markerFraction"))
        setMarkerFraction(0);
    else
        ORVCLayoutPrimitive::setNilValueForKey(key);
}

// Same contract as the bar's copy: the target must be of this class, and direct writes trigger no
// repaint.
void ORVBudgetBarProgressPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    auto& progress = static_cast<ORVBudgetBarProgressPrimitive&>(copy);
    progress.m_markerFraction = m_markerFraction;
    progress.m_date = m_date;
}

// ---- Widget, builders, registration ----

ORVBudgetBarWidget::ORVBudgetBarWidget(QWidget* parent) : QWidget(parent)
{
    // The area around the bar stays unpainted, so what lies behind the widget has to show through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

// Null detaches the widget, after which paintEvent draws nothing; that is the state of a view
// resting in the pool.
void ORVBudgetBarWidget::setShownPrimitive(ORVCLayoutPrimitive* primitive)
{
    m_primitive = primitive;
    update();
}

void ORVBudgetBarWidget::paintEvent(QPaintEvent*)
{
    if (!m_primitive)
        return;
    QPainter painter(this);
    const QRectF bounds(QPointF(0, 0), QSizeF(size()));
    // The device painted on decides the pixels: a picture of the window may have another ratio.
    const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const double scale = device ? device->devicePixelRatioF() : devicePixelRatioF();
    // One widget class serves both elements and picks the drawing by the primitive's actual type;
    // a primitive of another type leaves the widget empty.
    if (auto* bar = dynamic_cast<ORVBudgetBarPrimitive*>(m_primitive))
        bar->drawBar(&painter, bounds, scale);
    else if (auto* progress = dynamic_cast<ORVBudgetBarProgressPrimitive*>(m_primitive))
        progress->drawProgress(&painter, bounds, scale);
}

// A missing income attribute leaves the primitive's default, whereas one that is present but not
// recognised sets it to false.
QVariant ORVBudgetBarPrimitiveBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes& attributes)
{
    auto bar = std::make_shared<ORVBudgetBarPrimitive>();
    if (attributes.contains(QStringLiteral("income")))
        bar->setIncome(ORVBudgetBarBoolAttribute(attributes.value(QStringLiteral("income"))));
    return orv::variantFromObject(bar);
}

QVariant ORVBudgetBarProgressPrimitiveBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVBudgetBarProgressPrimitive>());
}

// Needs a running QApplication, because it reads the palette.
void ORVBudgetBars::registerBarElements()
{
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("budget-bar"),
                                                     [] { return std::make_unique<ORVBudgetBarPrimitiveBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("budget-bar-progress"),
                                                     [] { return std::make_unique<ORVBudgetBarProgressPrimitiveBuilder>(); });
    // Light or dark is decided once per call by the window colour's lightness, so a later change
    // of palette does not alter the registered colours until this runs again.
    const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    for (const ORVBudgetBarNamedColor& entry : ORVBudgetBarColors)
        ORVMAssets::registerColor(QString::fromLatin1(entry.name), QColor::fromRgb(dark ? entry.dark : entry.light));
}
