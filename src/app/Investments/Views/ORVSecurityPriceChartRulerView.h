#pragma once
// The price chart's vertical scale: ticks and prices (two fraction digits) of the chart's axis,
// drawn in the left margin of the chart's scroll area while the chart has an axis.
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class ORVSecurityPriceChartView;

// A scroll area whose left viewport margin holds the ruler.
class ORVSecurityPriceChartScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    using QScrollArea::setViewportMargins;
    using QScrollArea::viewportMargins;
};

class ORVSecurityPriceChartRulerView : public QWidget {
public:
    static constexpr int TickLength = 3;
    static constexpr int LabelHeight = 14;

    explicit ORVSecurityPriceChartRulerView(QWidget* parent = nullptr);

    void setChartView(ORVSecurityPriceChartView* chart) { m_chart = chart; }
    ORVSecurityPriceChartView* chartView() const { return m_chart; }
    // The widget's y of the axis's step (as the chart places its prices).
    double yForStepIndex(unsigned index) const;
    QString labelForStepIndex(unsigned index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<ORVSecurityPriceChartView> m_chart;
};
