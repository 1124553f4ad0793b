#pragma once
// Text measured and drawn at 72 dots per inch, so that one point is one layout unit whatever
// the screen: fonts are sized in points and laid out against a 72-dpi paint device.

#include "Layout/Geometry/ORVCLayoutGeometry.h"
#include "Layout/ORVLayoutExport.h"

#include <QFont>
#include <QImage>
#include <QString>

class QPaintDevice;

namespace ORVCLayoutTextMetrics {

// The paint device every measurement uses (72 dpi).
ORV_LAYOUT_EXPORT QPaintDevice* measuringDevice();
// An image to draw a layout into: ARGB, 72 dpi, device pixel ratio 1, filled with `fill`.
ORV_LAYOUT_TESTS_EXPORT QImage makeLayoutImage(QSize size, QColor fill = Qt::white);

// The metrics of text in a font: the width of its widest line (wrapped at maxWidth when that is
// positive), the height of its lines, the first and last baselines from the top and the centre of
// the box as weighted centres. Empty text measures one empty line.
ORV_LAYOUT_EXPORT ORVCLayoutSizeMetrics measureText(const QString& text, const QFont& font, double maxWidth = 0);

} // namespace ORVCLayoutTextMetrics
