/*
 * Turns point sizes into equal pixel sizes and picks a control's font, with the explicit one
 * first, then the style's, then the cached system font.
 */
#include "MacOSSupport/Support/ORVMLayoutFonts.h"

#include "Layout/Styles/ORVCLayoutFontCache.h"

#include <algorithm>
#include <cmath>

QFont ORVMLayoutWidgetFont(QFont font)
{
    // A font sized in pixels reports -1 here and is left alone; 12.6 points becomes 13 pixels, and
    // 0.3 is raised to 1.
    if (font.pointSizeF() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF()))));
    return font;
}

QFont ORVMLayoutControlFont(const std::optional<QFont>& explicitFont, const ORVCLayoutXMLStylePtr& style)
{
    if (explicitFont)
        return ORVMLayoutWidgetFont(*explicitFont);
    if (style)
        return ORVMLayoutWidgetFont(style->font());
    ORVCLayoutFontCache& cache = ORVCLayoutFontCache::sharedFontCache();
    return ORVMLayoutWidgetFont(cache.cachedFontWithFamilyName(cache.systemFontNameOrDefault(), QVariant()));
}
