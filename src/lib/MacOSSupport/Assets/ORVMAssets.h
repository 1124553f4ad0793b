#pragma once
// Named images and colours of the application's own tables (filled in code at launch), the
// colours made from hexadecimal text and the system colours with their fallbacks. Asset colours
// share the layout engine's table, so layout files and code see the same colours.

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <optional>

class ORV_MACOS_SUPPORT_EXPORT ORVMAssets {
public:
    static void registerImage(const QString& name, const QIcon& image);
    // The registered image, or a null icon (logged once per name) when there is none.
    static QIcon imageNamed(const QString& name);

    static void registerColor(const QString& name, const QColor& color);
    // A module's default for a colour a theme may have registered first; asking is not a miss.
    static void registerColorUnlessNamed(const QString& name, const QColor& color);
    static std::optional<QColor> colorNamed(const QString& name);
};

// Six hex digits give RRGGBB; eight give the colour of their first six (alpha stays 1); text that
// is not hexadecimal reads as 0 (black); any other length gives no colour.
ORV_MACOS_SUPPORT_EXPORT std::optional<QColor> orvmColorWithHexString(const std::optional<QString>& text);

// The system colours; the fallback where the palette offers no counterpart.
QColor orvmUnemphasizedSelectedContentBackgroundColor();
ORV_MACOS_SUPPORT_EXPORT QColor orvmSeparatorColor();
ORV_MACOS_SUPPORT_EXPORT QColor orvmLinkColor();
ORV_MACOS_SUPPORT_EXPORT QColor orvmControlAccentColor();
