/*
 * Gives the chart views their common helpers: rounding to device pixels, finding and showing
 * tooltip text, writing amounts for axis labels, and label and chart colours. State lives in two
 * places only: the list inside ToolTipRects, and the application's colour table, which
 * registerChartColors fills and namedColor reads. Until that registration has run, namedColor
 * returns its caller's fallback for names nobody else has registered.
 */
#include "Reports/Charts/ORVChartSupport.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLocale>
#include <QPaintDevice>
#include <QPalette>
#include <QToolTip>
#include <QWidget>

#include <cmath>

namespace orvchart {

// Rounds the four edges one by one and not the size, so two rectangles that share an edge still
// share it afterwards. At ratio 2 a left edge of 10.3 becomes 20.6, rounds to 21 and comes back as
// 10.5.
QRectF pixelAlignedRect(const QRectF& rect, qreal devicePixelRatio)
{
    const qreal scale = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const qreal left = std::round(rect.left() * scale) / scale;
    const qreal top = std::round(rect.top() * scale) / scale;
    const qreal right = std::round(rect.right() * scale) / scale;
    const qreal bottom = std::round(rect.bottom() * scale) / scale;
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPointF pixelAlignedPoint(const QPointF& point, qreal devicePixelRatio)
{
    return pixelAlignedRect(QRectF(point, QSizeF(0, 0)), devicePixelRatio).topLeft();
}

qreal devicePixelRatioOf(const QPaintDevice* device)
{
    return device && device->devicePixelRatioF() > 0 ? device->devicePixelRatioF() : 1;
}

QString ToolTipRects::textAt(const QPointF& point) const
{
    for (const Entry& entry : m_entries)
        if (entry.rect.contains(point))
            return entry.text;
    return {};
}

bool ToolTipRects::handleToolTipEvent(QWidget* view, QEvent* event) const
{
    if (event->type() != QEvent::ToolTip)
        return false;
    showPlainToolTip(view, event, textAt(static_cast<QHelpEvent*>(event)->pos()));
    return true;
}

void showPlainToolTip(QWidget* view, QEvent* toolTipEvent, const QString& text)
{
    auto* help = static_cast<QHelpEvent*>(toolTipEvent);
    // The empty case also takes down a tooltip still showing from a shape the pointer has just
    // left.
    if (text.isEmpty()) {
        QToolTip::hideText();
        toolTipEvent->ignore();
    } else {
        // Escaped so that a category named like markup shows as typed.
        QToolTip::showText(help->globalPos(), QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped()), view);
    }
}

QString decimalStyleText(double value, int decimals)
{
    QLocale locale;
    QString text = locale.toString(value, 'f', decimals);
    const QString point = locale.decimalPoint();
    // Zeros go only when there is a decimal point, or 100 written without decimals would shrink to
    // 1. In an English locale 7 starts as "7.000", becomes "7." and ends as "7".
    if (text.contains(point)) {
        while (text.endsWith(locale.zeroDigit()))
            text.chop(locale.zeroDigit().size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    // A small negative value such as -0.0004 is rounded to "-0.000" and stripped to "-0", which
    // has to read as plain zero.
    const QString negativeZero = locale.negativeSign() + locale.zeroDigit();
    return text == negativeZero ? locale.zeroDigit() : text;
}

namespace {

// The fraction digits a step needs when written in the unit: 2.5 one, 0.25 two, 10 none.
int axisLabelDecimalsForStep(double stepInUnit)
{
    if (!(stepInUnit > 0) || !std::isfinite(stepInUnit))
        return 1;
    for (int decimals = 0; decimals < 2; ++decimals) {
        const double scaled = stepInUnit * std::pow(10.0, decimals);
        // The tolerance absorbs floating-point error and grows with numbers above 1. A step of 2.5
        // stays 2.5 at no decimals, which fails, and becomes 25 at one decimal, which passes.
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            return decimals;
    }
    return 2;
}

} // namespace

QString axisAmountLabel(double value, AmountLabelRange range, double step)
{
    // Single precision, as the labels have always been read, so that sums of steps print clean.
    const double magnitude = std::fabs(double(float(value)));
    if (magnitude == 0)
        return decimalStyleText(0);
    double unit = 1;
    QString suffix;
    // The tests run from small to large and a later one overwrites the unit, so their order
    // matters: 3,000,000 first gets K and then M.
    if (magnitude >= 1e3) {
        unit = 1e3;
        suffix = QStringLiteral("K");
    }
    if (magnitude >= 1e6) {
        unit = 1e6;
        suffix = QStringLiteral("M");
    }
    if (range == AmountLabelRange::upToTrillions) {
        if (magnitude >= 1e9) {
            unit = 1e9;
            suffix = QStringLiteral("B");
        }
        if (magnitude >= 1e12) {
            unit = 1e12;
            suffix = QStringLiteral("T");
        }
    }
    // Decimals follow the step in the label's unit, not the value: with steps of 250,000 the label
    // for 1,250,000 is in millions, the step is 0.25 there, and two decimals give "1.25M". With no
    // step, a value under 1,000 gets none and a larger one gets one, so 1,500 reads "1.5K".
    const int decimals = unit == 1 && step == 0 ? 0 : axisLabelDecimalsForStep(step / unit);
    return decimalStyleText(double(float(value)) / unit, decimals) + suffix;
}

QFont axisLabelFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(11); // chart sizes are in points of the chart, one pixel each at ratio 1
    return font;
}

QColor secondaryLabelColor()
{
    QColor color = QApplication::palette().color(QPalette::WindowText);
    color.setAlphaF(0.5);
    return color;
}

QColor tertiaryLabelColor()
{
    QColor color = QApplication::palette().color(QPalette::WindowText);
    color.setAlphaF(0.1);
    return color;
}

namespace {

struct ORVChartSupportNamedColor {
    const char* name;
    QRgb light;
    QRgb dark;
};

constexpr ORVChartSupportNamedColor ORVChartSupportColors[] = {
    {"chart-cash-asset-color", 0x5fa84b, 0x6cc257},        {"chart-cash-asset-secondary-color", 0xa6d39a, 0x3f7a32},
    {"chart-cash-liability-color", 0xd9534f, 0xe8625d},    {"chart-cash-liability-secondary-color", 0xefa8a5, 0x8e3633},
    {"chart-security-asset-color", 0x4a86c5, 0x5b9ad9},    {"chart-security-liability-color", 0xe08a3c, 0xf09b4d},
    {"chart-real-estate-asset-color", 0x8e6bbf, 0xa383d3}, {"chart-generic-value-color", 0x7f8c8d, 0x95a5a6},
    {"piechart-stroke-color", 0xffffff, 0x1e1e1e},         {"loan-principal-color", 0x4a86c5, 0x5b9ad9},
    {"loan-interest-color", 0xe08a3c, 0xf09b4d},           {"loan-fees-color", 0xc0504d, 0xd9625e},
    {"loan-extra-principal-color", 0x5fa84b, 0x6cc257},
};

} // namespace

void registerChartColors()
{
    // Light or dark is decided from the window colour at the moment of the call, so a later
    // palette change reaches these colours only through another call.
    const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    for (const ORVChartSupportNamedColor& entry : ORVChartSupportColors)
        ORVMAssets::registerColor(QString::fromLatin1(entry.name), QColor::fromRgb(dark ? entry.dark : entry.light));
    // The pie palettes ("piechart-income1-color" … "-10-", "piechart-expense1-color" … "-10-"):
    // income and asset slices in greens and blues, expense and liability slices in reds and ambers.
    // A colour a document or theme named already stays.
    static const QRgb income[] = {0x4e9a3e, 0x5fa84b, 0x7dbb5f, 0x3f8f7a, 0x4a86c5, 0x6fa0d8, 0x8e6bbf, 0x2f7d6d, 0x9cc86f, 0x5c7fa8};
    static const QRgb expense[] = {0xc0504d, 0xd9534f, 0xe8765f, 0xe08a3c, 0xf0a54d, 0xb5475f, 0xd4687f, 0x9a3b2e, 0xe6b04c, 0xa0522d};
    // The names count from 1 and the arrays from 0; the loop bound has to match both array
    // lengths.
    for (int index = 0; index < 10; ++index) {
        ORVMAssets::registerColorUnlessNamed(QStringLiteral("piechart-income%1-color").arg(index + 1), QColor::fromRgb(income[index]));
        ORVMAssets::registerColorUnlessNamed(QStringLiteral("piechart-expense%1-color").arg(index + 1), QColor::fromRgb(expense[index]));
    }
    // The goal overview's bands ("goal-overview1-color" … "-8-"): hues far apart, so neighbouring
    // goals and their legend entries tell apart.
    static const QRgb goals[] = {0x4a86c5, 0xe08a3c, 0x5fa84b, 0x8e6bbf, 0xc0504d, 0x3f8f7a, 0xd4a62a, 0x7f8c8d};
    for (int index = 0; index < 8; ++index)
        ORVMAssets::registerColorUnlessNamed(QStringLiteral("goal-overview%1-color").arg(index + 1), QColor::fromRgb(goals[index]));
}

QColor namedColor(const QString& name, const QColor& fallback)
{
    return ORVMAssets::colorNamed(name).value_or(fallback);
}

} // namespace orvchart
