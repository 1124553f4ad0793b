#pragma once
// Text made of runs that carry their own font, colour, underline and link, and the one way it is
// measured and drawn (72 dpi, wrapped, cut to the lines that fit, the last line elided): labels
// draw styled values with it, and hyperlinks are made of it. A run without a font or colour takes
// the one its drawer gives.

#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMetaType>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <optional>

class QPainter;

struct ORVMStyledRun {
    QString text;
    std::optional<QFont> font;
    std::optional<QColor> foregroundColor;
    bool underline = false;
    QString link; // the address the run links to; empty when it links nowhere

    bool operator==(const ORVMStyledRun& other) const = default;
};
using ORVMStyledText = QList<ORVMStyledRun>;
Q_DECLARE_METATYPE(ORVMStyledText)

namespace ORVMStyledTexts {

// The runs of a layout file's styled text (font and colour as the style gave them).
ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMStyledText fromAttributedText(const ORVCLayoutAttributedText& text);
// The runs of a value when it is styled text of either kind; empty otherwise.
std::optional<ORVMStyledText> fromValue(const QVariant& value);
ORV_MACOS_SUPPORT_TESTS_EXPORT QString plainText(const ORVMStyledText& text);
// The font every run uses when one font covers the whole text; empty for mixed or missing fonts.
std::optional<QFont> uniformFont(const ORVMStyledText& text);
// The text with every run in `color` (a hover colour laid over the whole length).
ORVMStyledText withColor(ORVMStyledText text, const QColor& color);

// How a text primitive shows a value: through its formatter when it has one, styled text as it
// is, a date as a short date, anything else that reads as a string as one run; empty for no value.
std::optional<ORVMStyledText> forValue(const QVariant& value, const ORVCLayoutFormatterPtr& formatter);

// A link: the whole string underlined, in the link colour, linking to the URL's full address.
// A null string gives nothing; an empty one an empty text.
ORV_MACOS_SUPPORT_TESTS_EXPORT std::optional<ORVMStyledText> hyperlink(const QString& text, const QUrl& url);

// The size of the text wrapped within `width` and cut to the lines that fit `height`.
ORV_MACOS_SUPPORT_EXPORT QSizeF boundingSize(const ORVMStyledText& text, const QFont& font, double width, double height);
// Draws the text into `rect` as it was measured; runs without a font or colour use `font` and `color`.
ORV_MACOS_SUPPORT_EXPORT void draw(QPainter* painter, const ORVMStyledText& text, const QFont& font, const QColor& color,
                                   const QRectF& rect, Qt::Alignment alignment);
// The link of the run drawn at `point` (in the coordinates `rect` is in); empty when none.
ORV_MACOS_SUPPORT_TESTS_EXPORT QString linkAt(const ORVMStyledText& text, const QFont& font, const QRectF& rect, Qt::Alignment alignment,
                                              QPointF point);

} // namespace ORVMStyledTexts
