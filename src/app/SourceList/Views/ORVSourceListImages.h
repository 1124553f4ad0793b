#pragma once
// The source list's row icons: the monochrome drawings of the module's resources
// (":/Tallora/SourceList/Icons", one SVG per image, "item-<base>-24", "item-<base>-36" and
// "item-website"), rendered once and registered in the application's image table under their file
// names, black on clear so that they tint as templates. And the tinting itself.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QStringList>

namespace ORVSourceListImages {
// Registers every drawing of the resources (again after a palette change is harmless).
void registerImages();
// The names of the drawings in the resources, sorted.
QStringList imageNames();
// The icon's picture at `size` points drawn in `color` wherever the icon is opaque (a template
// image takes the colour of the text beside it), for a device pixel ratio of `ratio`.
QPixmap tintedPixmap(const QIcon& icon, QSize size, const QColor& color, qreal ratio = 1.0);
} // namespace ORVSourceListImages
