#pragma once
// A view for window layouts that draws an etched horizontal separator: a dark grey line over a
// white one.

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMLineView : public QWidget {
    Q_OBJECT
public:
    struct Stroke {
        QRectF rect;
        QColor color;
    };

    using QWidget::QWidget;

    // What the view fills for `bounds`, in coordinates whose y grows upwards from the bottom edge.
    static QList<Stroke> strokesForBounds(const QRectF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;
};
