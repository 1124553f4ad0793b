#pragma once
// Where the parts of a sidebar row go, decided from the row's size and the widths of its texts
// alone (no widgets), so that every arrangement can be checked as a table of numbers.
//
// A full row (48 points) has two lines: the title above, the subtitle below. The value normally
// sits at the trailing end of the subtitle's line; when the subtitle is too long to share its line
// with the value but fits on the line by itself, the value dodges up onto the title's line. A
// subtitle that needs more than its whole line keeps the normal arrangement and fades out under
// the value. A row without a subtitle centres its title, the value beside it. A condensed row
// (24 points) has one line: icon, title, value. Badges sit at the trailing edge.
#include <QRectF>
#include <QString>

#include <optional>

class QFont;
class QImage;
class QSize;

namespace ORVDocumentSourceListCellLayout {

inline constexpr qreal sectionRowHeight = 20;
inline constexpr qreal fullRowHeight = 48;
inline constexpr qreal condensedRowHeight = 24;
// How far the subtitle fades out before the value's leading edge.
inline constexpr qreal fadeWidth = 8;
// Between the value and what precedes it.
inline constexpr qreal valueGap = 6;

// The row height for a row style (1 full, any other condensed) and whether the row is a section.
qreal rowHeight(unsigned style, bool section);

// True when the value should leave the subtitle's line: both texts are there, the subtitle does
// not fit beside the value in `room` (the width of the subtitle's line from its leading edge to the
// row's trailing content edge), yet it fits in the whole room on its own.
bool shouldDodge(qreal subtitleWidth, qreal valueWidth, qreal room);

enum class BadgeKind {
    None,
    Progress,
    Error,
    Count
};
// The badge's size: none for None; a count badge grows with its text.
QSizeF badgeSize(BadgeKind kind, qreal countTextWidth);

struct Input {
    QRectF bounds; // the row's content rectangle (after the tree's indentation)
    bool condensed = false;
    qreal iconSide = 0; // 0: no icon
    qreal lineHeight = 16; // of the title font
    qreal subtitleLineHeight = 14;
    qreal subtitleWidth = 0; // one-line widths; 0 for empty text
    qreal valueWidth = 0;
    QSizeF badge; // empty for no badge
};

struct Geometry {
    QRectF icon;
    QRectF title;
    QRectF subtitle; // empty in condensed rows and without subtitle
    QRectF value; // empty without value
    QRectF badge; // empty without badge
    bool dodged = false;
    // Whether the subtitle shares its line with the value (then it fades out under it).
    bool subtitleUnderValue = false;
};

Geometry layout(const Input& input);

// The mask the subtitle is drawn through: opaque white everywhere except over `valueRect` (in the
// mask's coordinates), which is cleared, and the `fadeWidth` points before it, where white fades
// from opaque to clear. `ratio` is the device pixel ratio.
QImage subtitleMask(const QSize& size, const QRectF& valueRect, qreal ratio = 1.0);

// The value's font: `base` when its ten digits all have the same advance (amounts line up),
// otherwise the system's fixed-pitch font at the same size.
QFont valueFont(const QFont& base);

} // namespace ORVDocumentSourceListCellLayout
