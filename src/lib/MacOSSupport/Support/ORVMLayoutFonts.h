#pragma once
// The one font resolution of controls in layouts, whether a layout file or code built them. Layout
// fonts are sized in points, and one point is one layout unit, which is one pixel of the widgets
// (the engine measures at 72 dpi); a widget given a point size would draw it at the screen's dpi,
// a third larger at 96 dpi, so widgets get the size in pixels.

#include "Layout/Styles/ORVCLayoutXMLStyle.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QFont>

#include <optional>

// The font sized in pixels of one point each; a font sized in pixels already stays as it is.
ORV_MACOS_SUPPORT_TESTS_EXPORT QFont ORVMLayoutWidgetFont(QFont font);
// The font a control shows: the explicit font, else its style's, else the layout's system font,
// each as ORVMLayoutWidgetFont gives it.
ORV_MACOS_SUPPORT_TESTS_EXPORT QFont ORVMLayoutControlFont(const std::optional<QFont>& explicitFont, const ORVCLayoutXMLStylePtr& style);
