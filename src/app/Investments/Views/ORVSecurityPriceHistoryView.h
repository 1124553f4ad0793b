#pragma once
// The backdrop of the securities page's price area (the chart and the day form): it only fills
// what it draws with the text background colour.
#include <QWidget>

class ORVSecurityPriceHistoryView : public QWidget {
public:
    explicit ORVSecurityPriceHistoryView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
