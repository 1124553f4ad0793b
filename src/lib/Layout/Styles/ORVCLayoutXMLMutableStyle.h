#pragma once
// The style while it is built: setters per attribute. Setting a font attribute drops the fonts
// cached from it; weights, digits and colours leave them.

#include "Layout/ORVLayoutExport.h"
#include "Layout/Styles/ORVCLayoutXMLStyle.h"

class ORV_LAYOUT_EXPORT ORVCLayoutXMLMutableStyle : public ORVCLayoutXMLStyle {
public:
    using ORVCLayoutXMLStyle::ORVCLayoutXMLStyle;
    ~ORVCLayoutXMLMutableStyle() override;

    static ORVCLayoutXMLMutableStylePtr layoutStyle();
    // A new immutable style with a copy of the attributes.
    ORVCLayoutXMLStylePtr copy() const override;
    bool isMutable() const override { return true; }

    // An invalid QVariant removes the attribute.
    void setFontFamily(const QVariant& value);
    void setFontSize(const QVariant& value);
    void setFontBold(const QVariant& value);
    void setFontItalic(const QVariant& value);
    // Takes a weight name ("ultralight" … "black"); an unknown name is logged and removes the weight.
    void setFontWeight(const QString& name);
    void setFontWeightNumber(const QVariant& value);
    void setMonoDigitsNumber(const QVariant& value);
    void setPlaceholderFontFamily(const QVariant& value);
    void setPlaceholderFontSize(const QVariant& value);
    void setPlaceholderFontBold(const QVariant& value);
    void setPlaceholderFontItalic(const QVariant& value);
    void setTextColor(const std::optional<QColor>& color) { storeColor(ORVCLayoutStyleKey::textColor, color); }
    void setPlaceholderTextColor(const std::optional<QColor>& color) { storeColor(ORVCLayoutStyleKey::placeholderTextColor, color); }
    void setTextOutlineWidth(const QVariant& value) { store(ORVCLayoutStyleKey::textOutlineWidth, value); }
    void setTextOutlineColor(const std::optional<QColor>& color) { storeColor(ORVCLayoutStyleKey::textOutlineColor, color); }
    void setUsesTintColor(bool flag) { store(ORVCLayoutStyleKey::usesTintColor, flag); }
    void setFillColor(const std::optional<QColor>& color) { storeColor(ORVCLayoutStyleKey::fillColor, color); }
    void setAlternateFillColor(const std::optional<QColor>& color) { storeColor(ORVCLayoutStyleKey::alternateFillColor, color); }
    void setHoverFillColor(const std::optional<QColor>& color) { storeColor(ORVCLayoutStyleKey::hoverFillColor, color); }
    void setHoverTextColor(const std::optional<QColor>& color) { storeColor(ORVCLayoutStyleKey::hoverTextColor, color); }
    void setStrokeColor(const std::optional<QColor>& color) { storeColor(ORVCLayoutStyleKey::strokeColor, color); }
    void setBorderColor(const std::optional<QColor>& color) { setStrokeColor(color); }
    void setStrokeWidth(const QVariant& value) { store(ORVCLayoutStyleKey::strokeWidth, value); }
    void setBorderWidth(const QVariant& value) { setStrokeWidth(value); }
    void setCornerRadius(const QVariant& value) { store(ORVCLayoutStyleKey::cornerRadius, value); }
    void setHoverCornerRadius(const QVariant& value) { store(ORVCLayoutStyleKey::hoverCornerRadius, value); }
    void setShadowColor(const std::optional<QColor>& color) { storeColor(ORVCLayoutStyleKey::shadowColor, color); }
    void setShadowOffset(QSizeF offset) { store(ORVCLayoutStyleKey::shadowOffset, offset); }
    void setShadowRadius(const QVariant& value) { store(ORVCLayoutStyleKey::shadowRadius, value); }
    // Also gives the shadow colour (when there is one) that alpha.
    void setShadowOpacity(const QVariant& value);
    void setShowsOnHover(bool flag) { store(ORVCLayoutStyleKey::showsOnHover, flag); }
    void setHidesOnHover(bool flag) { store(ORVCLayoutStyleKey::hidesOnHover, flag); }

    // Key-value setting by property name; an unknown key is logged once and ignored.
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QString className() const override { return QStringLiteral("ORVCLayoutXMLMutableStyle"); }

private:
    void store(const QString& key, const QVariant& value);
    void storeColor(const QString& key, const std::optional<QColor>& color);
    void dropFonts();
    void dropPlaceholderFont();
};
