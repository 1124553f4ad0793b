#pragma once
// What every chart view shares: snapping to device pixels, the tooltip rectangles of a view,
// the amount labels of the value axes, the text styles of axis labels, and the chart colours by
// name (registered at launch, light or dark after the application's palette).
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QEvent;
class QPaintDevice;
class QWidget;

namespace orvchart {

// ---- Device pixels: every edge to the nearest pixel of a device of this pixel ratio ----
QRectF pixelAlignedRect(const QRectF& rect, qreal devicePixelRatio);
QPointF pixelAlignedPoint(const QPointF& point, qreal devicePixelRatio);
// The pixel ratio of what a view paints on (1 when the device is unknown, so 1 point when printing).
qreal devicePixelRatioOf(const QPaintDevice* device);

// ---- Tooltips: replaced at each paint; the first rectangle holding the point answers ----
class ToolTipRects {
public:
    void clear() { m_entries.clear(); }
    void add(const QRectF& rect, const QString& text) { m_entries.append({rect, text}); }
    int count() const { return int(m_entries.size()); }
    // The text of the first rectangle holding the point; empty when none does.
    QString textAt(const QPointF& point) const;
    // Answers a QEvent::ToolTip of `view`: shows the text as plain text (names from the document are
    // never read as markup) or hides the tooltip. True when the event was one.
    bool handleToolTipEvent(QWidget* view, QEvent* event) const;

private:
    struct Entry {
        QRectF rect;
        QString text;
    };
    QList<Entry> m_entries;
};
// Answers a QEvent::ToolTip of `view` with `text` as plain text, or hides the tooltip when the text
// is empty (views whose shapes are no rectangles find their text themselves).
void showPlainToolTip(QWidget* view, QEvent* toolTipEvent, const QString& text);

// ---- Axis amount labels: the tick value in thousands (single precision) with a suffix ----
enum class AmountLabelRange {
    thousandsAndMillions, // K and M only: 2,000,000,000 reads "2,000M"
    upToTrillions, // the vertical bar chart's K, M, B and T
};
// The label shows the decimals its axis's step needs in the label's unit and no more: with steps of
// 2,500 "7.5K", with steps of 10,000 "90K" (a limit of 88,108 reads "88K"). Without a step (0), at
// most one decimal.
QString axisAmountLabel(double value, AmountLabelRange range, double step = 0);
// A number through the current locale's decimal style (grouped, at most `decimals` fraction
// digits, trailing zeros dropped).
QString decimalStyleText(double value, int decimals = 3);

// ---- Label styles ----
QFont axisLabelFont();
QColor secondaryLabelColor();
QColor tertiaryLabelColor();

// ---- Colours by name ----
// The chart colours ("chart-…", "piechart-…", "loan-…", "goal-overview…") in the application's colour table.
void registerChartColors();
// The named colour; `fallback` when the table has none.
QColor namedColor(const QString& name, const QColor& fallback = QColor(Qt::gray));

} // namespace orvchart
