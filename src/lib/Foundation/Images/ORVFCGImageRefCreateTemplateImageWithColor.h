#pragma once
// Tinting of template images: dark shapes on a light or transparent background become one
// colour whose opacity follows the template's darkness (icons drawn in the system's colours).

#include "Foundation/ORVFoundationExport.h"

#include <QColor>
#include <QImage>

// The template turned into `color`: transparent parts count as white; the darkest pixel gets
// the colour's full opacity and white none. The result is 32-bit ARGB, not premultiplied, of
// the template's size. A null template gives a null image; an invalid colour tints white at full
// opacity; a template without any pixel darker than white gives a fully transparent image.
ORV_FOUNDATION_EXPORT QImage ORVFCGImageRefCreateTemplateImageWithColor(const QImage& templateImage, const QColor& color);
