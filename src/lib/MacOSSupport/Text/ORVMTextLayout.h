#pragma once
// Text measured and drawn the same way at 72 dpi: wrapped within a width, limited to the lines
// that fit a height, the last visible line truncated with an ellipsis when text is left over;
// and the layout line metrics of a font (one empty line's height and the baseline within it).

#include "Layout/Geometry/ORVCLayoutGeometry.h"

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

namespace ORVMTextLayout {

// The size of the text wrapped within `width` and cut to the lines that fit `height`.
QSizeF boundingSize(const QString& text, const QFont& font, double width, double height);
// Draws the text into `rect` the same way, aligned by `alignment` (Qt::AlignLeft, AlignHCenter, AlignRight).
void draw(QPainter* painter, const QString& text, const QFont& font, const QColor& color, const QRectF& rect,
          Qt::Alignment alignment);

} // namespace ORVMTextLayout

// The height of one empty line in the font, leading included (measured once per font).
double orvmLayoutLineHeight(const QFont& font);
// The distance from the top of a line to its baseline: the line height less the descender.
double orvmLayoutBaseLine(const QFont& font);
// How many fonts have been measured (the cache's size).
qsizetype orvmLayoutLineHeightCacheCount();
