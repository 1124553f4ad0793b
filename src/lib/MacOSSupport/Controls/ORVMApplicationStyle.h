#pragma once
// The widget style of the application: the Fusion look with push buttons padded as desktop push
// buttons are. Fusion keeps only its bezel's margin (4 pixels a side, the frame included) beside a
// push button's title, so a title wider than the style's least width of 80 filled its button; here
// a titled, bordered push button keeps at least `pushButtonTitlePadding` on each side of its title
// and image, and never less than the width the base style gives it. Flat buttons keep the base
// style's measure (the layout's borderless buttons measure themselves).
//
// The focus ring is drawn as the desktop draws it once the keyboard moved the focus: a solid
// line of the selection's colour, `focusRingWidth` wide, just inside the focused part. (Fusion's
// own is a tinted, nearly transparent outline that a person does not find on a borderless figure.)

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QProxyStyle>

class ORV_MACOS_SUPPORT_EXPORT ORVMApplicationStyle : public QProxyStyle {
public:
    // Room on each side of a push button's title, between it and the button's edge.
    static constexpr int pushButtonTitlePadding = 12;
    static constexpr int focusRingWidth = 2;

    // Over the style named `baseStyleName` (made by the style factory; Fusion when unknown).
    explicit ORVMApplicationStyle(const QString& baseStyleName = QStringLiteral("Fusion"));

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
