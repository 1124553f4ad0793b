#pragma once
// Text measured and drawn the same way at 72 dpi: wrapped within a width, limited to the lines
// that fit a height, the last visible line truncated with an ellipsis when text is left over;
// and the layout line metrics of a font (one empty line's height and the baseline within it).

#include "Layout/Geometry/ORVCLayoutGeometry.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

namespace ORVMTextLayout {

// The size of the text wrapped within `width` and cut to the lines that fit `height`.
ORV_MACOS_SUPPORT_EXPORT QSizeF boundingSize(const QString& text, const QFont& font, double width, double height);
// Draws the text into `rect` the same way, aligned by `alignment` (Qt::AlignLeft, AlignHCenter, AlignRight).
ORV_MACOS_SUPPORT_EXPORT void draw(QPainter* painter, const QString& text, const QFont& font, const QColor& color, const QRectF& rect,
                                   Qt::Alignment alignment);

// The text with a word joiner after each minus sign that starts a word ("-A$123.45"), so that a
// line is never broken between an amount's sign and its figures; what it shows is unchanged.
ORV_MACOS_SUPPORT_EXPORT QString keepingAmountsWhole(const QString& text);

// Both keep the lines they laid out per thread, by text, font, width and height (texts up to
// kCachedTextLengthLimit characters, at most kCacheCapacity boxes, then the cache starts again).
// The cache also starts again when the application font changes; fontsChanged() empties it on
// every thread for other changes (fonts added to or taken from the font database).
inline constexpr qsizetype kCacheCapacity = 4096;
inline constexpr qsizetype kCachedTextLengthLimit = 512;
ORV_MACOS_SUPPORT_TESTS_EXPORT void fontsChanged();
// The boxes the calling thread's cache holds, and how many layouts it has made (for tests).
ORV_MACOS_SUPPORT_TESTS_EXPORT qsizetype cachedLayoutCount();
ORV_MACOS_SUPPORT_TESTS_EXPORT qsizetype layoutCount();
// boundingSize laid out afresh, past the cache (for tests).
ORV_MACOS_SUPPORT_TESTS_EXPORT QSizeF uncachedBoundingSize(const QString& text, const QFont& font, double width, double height);

} // namespace ORVMTextLayout

// The height of one empty line in the font, leading included, and the distance from the top of
// a line to its baseline: the line height less the descender (both measured once per font).
struct ORVMLayoutLineMetrics {
    double height = 0;
    double baseline = 0;
};
ORV_MACOS_SUPPORT_EXPORT ORVMLayoutLineMetrics orvmLayoutLineMetrics(const QFont& font);
ORV_MACOS_SUPPORT_TESTS_EXPORT double orvmLayoutLineHeight(const QFont& font);
ORV_MACOS_SUPPORT_TESTS_EXPORT double orvmLayoutBaseLine(const QFont& font);
// How many fonts have been measured (the cache's size).
ORV_MACOS_SUPPORT_TESTS_EXPORT qsizetype orvmLayoutLineHeightCacheCount();
