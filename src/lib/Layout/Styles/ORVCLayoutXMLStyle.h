#pragma once
// A named set of visual attributes (fonts, colours, stroke, corners, shadow, hover) that layout
// elements refer to and primitives apply. Immutable in use: copy() answers the style itself and
// mutableCopy() a ORVCLayoutXMLMutableStyle. The two fonts the style computes are cached in its
// own attribute map, so they take part in equality and count.

#include "Layout/ORVLayoutExport.h"
#include "platform/KeyValueCoding.h"

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <QVariantMap>

#include <memory>
#include <optional>

class ORVCLayoutXMLStyle;
class ORVCLayoutXMLMutableStyle;
using ORVCLayoutXMLStylePtr = std::shared_ptr<ORVCLayoutXMLStyle>;
using ORVCLayoutXMLMutableStylePtr = std::shared_ptr<ORVCLayoutXMLMutableStyle>;

// Storage names of the attributes.
namespace ORVCLayoutStyleKey {
inline const QString fontFamily = QStringLiteral("fontFamily");
inline const QString fontSize = QStringLiteral("fontSize");
inline const QString fontBold = QStringLiteral("fontBold");
inline const QString fontItalic = QStringLiteral("fontItalic");
inline const QString fontWeight = QStringLiteral("fontWeight");
inline const QString monoDigits = QStringLiteral("mono-digit");
inline const QString placeholderFontFamily = QStringLiteral("placeholderFontFamily");
inline const QString placeholderFontSize = QStringLiteral("placeholderFontSize");
inline const QString placeholderFontBold = QStringLiteral("placeholderFontBold");
inline const QString placeholderFontItalic = QStringLiteral("placeholderFontItalic");
inline const QString textColor = QStringLiteral("textColor");
inline const QString placeholderTextColor = QStringLiteral("placeholderTextColor");
inline const QString textOutlineWidth = QStringLiteral("textOutlineWidth");
inline const QString textOutlineColor = QStringLiteral("textOutlineColor");
inline const QString usesTintColor = QStringLiteral("usesTintColor");
inline const QString fillColor = QStringLiteral("fillColor");
inline const QString alternateFillColor = QStringLiteral("alternateFillColor");
inline const QString hoverFillColor = QStringLiteral("hoverFillColor");
inline const QString hoverTextColor = QStringLiteral("hoverTextColor");
inline const QString strokeColor = QStringLiteral("strokeColor");
inline const QString strokeWidth = QStringLiteral("strokeWidth");
inline const QString cornerRadius = QStringLiteral("cornerRadius");
inline const QString hoverCornerRadius = QStringLiteral("hoverCornerRadius");
inline const QString shadowColor = QStringLiteral("shadowColor");
inline const QString shadowOffset = QStringLiteral("shadowOffset");
inline const QString shadowRadius = QStringLiteral("shadowRadius");
inline const QString shadowOpacity = QStringLiteral("shadowOpacity");
inline const QString showsOnHover = QStringLiteral("showsOnHover");
inline const QString hidesOnHover = QStringLiteral("hidesOnHover");
// The cached fonts, spelled as stored files and callers know them.
inline const QString font = QStringLiteral("realPlatfromFont");
inline const QString placeholderFont = QStringLiteral("realPlatfromPlaceholderFont");
} // namespace ORVCLayoutStyleKey

// Text with the attributes a style gives it: its font and, when set, its text colour.
struct ORVCLayoutAttributedString {
    QString text;
    std::optional<QFont> font;
    std::optional<QColor> foregroundColor;
};

class ORV_LAYOUT_EXPORT ORVCLayoutXMLStyle : public orv::KeyValueCoding {
public:
    ORVCLayoutXMLStyle() = default;
    explicit ORVCLayoutXMLStyle(QVariantMap data) : m_data(std::move(data)) {}
    ~ORVCLayoutXMLStyle() override;

    static ORVCLayoutXMLStylePtr layoutStyle();

    // The style itself for an immutable style; a new immutable style for a mutable one.
    virtual ORVCLayoutXMLStylePtr copy() const;
    ORVCLayoutXMLMutableStylePtr mutableCopy() const;
    virtual bool isMutable() const { return false; }

    const QVariantMap& data() const { return m_data; }
    void setData(const QVariantMap& data) { m_data = data; }
    qsizetype count() const { return m_data.size(); }
    QString description() const;
    bool isEqual(const ORVCLayoutXMLStyle* other) const { return other && (other == this || m_data == other->m_data); }

    static bool attributeIsInherited(const QString& storageName);
    // The parent's inherited entries with every entry of the receiver laid over them.
    ORVCLayoutXMLStylePtr styleWithInheritableAttributesFromStyle(const ORVCLayoutXMLStyle* parent) const;
    // Every entry of the receiver with every entry of the other laid over them.
    ORVCLayoutXMLStylePtr styleByReplacingAttributesFromStyle(const ORVCLayoutXMLStyle* other) const;

    // Stored values; an invalid QVariant when unset.
    QVariant fontFamily() const { return m_data.value(ORVCLayoutStyleKey::fontFamily); }
    QVariant fontSize() const { return m_data.value(ORVCLayoutStyleKey::fontSize); }
    QVariant fontBold() const { return m_data.value(ORVCLayoutStyleKey::fontBold); }
    QVariant fontItalic() const { return m_data.value(ORVCLayoutStyleKey::fontItalic); }
    QVariant fontWeightNumber() const { return m_data.value(ORVCLayoutStyleKey::fontWeight); }
    QVariant monoDigitsNumber() const { return m_data.value(ORVCLayoutStyleKey::monoDigits); }
    QVariant placeholderFontFamily() const { return m_data.value(ORVCLayoutStyleKey::placeholderFontFamily); }
    QVariant placeholderFontSize() const { return m_data.value(ORVCLayoutStyleKey::placeholderFontSize); }
    QVariant placeholderFontBold() const { return m_data.value(ORVCLayoutStyleKey::placeholderFontBold); }
    QVariant placeholderFontItalic() const { return m_data.value(ORVCLayoutStyleKey::placeholderFontItalic); }
    std::optional<QColor> textColor() const { return colorFor(ORVCLayoutStyleKey::textColor); }
    std::optional<QColor> placeholderTextColor() const { return colorFor(ORVCLayoutStyleKey::placeholderTextColor); }
    QVariant textOutlineWidth() const { return m_data.value(ORVCLayoutStyleKey::textOutlineWidth); }
    std::optional<QColor> textOutlineColor() const { return colorFor(ORVCLayoutStyleKey::textOutlineColor); }
    bool usesTintColor() const { return m_data.value(ORVCLayoutStyleKey::usesTintColor).toBool(); }
    std::optional<QColor> fillColor() const { return colorFor(ORVCLayoutStyleKey::fillColor); }
    std::optional<QColor> alternateFillColor() const { return colorFor(ORVCLayoutStyleKey::alternateFillColor); }
    std::optional<QColor> hoverFillColor() const { return colorFor(ORVCLayoutStyleKey::hoverFillColor); }
    std::optional<QColor> hoverTextColor() const { return colorFor(ORVCLayoutStyleKey::hoverTextColor); }
    std::optional<QColor> strokeColor() const { return colorFor(ORVCLayoutStyleKey::strokeColor); }
    std::optional<QColor> borderColor() const { return strokeColor(); }
    QVariant strokeWidth() const { return m_data.value(ORVCLayoutStyleKey::strokeWidth); }
    QVariant borderWidth() const { return strokeWidth(); }
    QVariant cornerRadius() const { return m_data.value(ORVCLayoutStyleKey::cornerRadius); }
    QVariant hoverCornerRadius() const { return m_data.value(ORVCLayoutStyleKey::hoverCornerRadius); }
    std::optional<QColor> shadowColor() const { return colorFor(ORVCLayoutStyleKey::shadowColor); }
    // The stored offset; else (0, -1) with a shadow colour; else (0, 0).
    QSizeF shadowOffset() const;
    // The stored radius; else 0 with a shadow colour; else nil.
    QVariant shadowRadius() const;
    // The shadow colour's alpha whenever there is a shadow colour; else the stored number or nil.
    QVariant shadowOpacity() const;
    bool showsOnHover() const { return m_data.value(ORVCLayoutStyleKey::showsOnHover).toBool(); }
    bool hidesOnHover() const { return m_data.value(ORVCLayoutStyleKey::hidesOnHover).toBool(); }

    // The computed fonts, cached in the style. placeholderFont is empty when no placeholder
    // attribute is set (users then fall back to font()).
    QFont font() const;
    std::optional<QFont> placeholderFont() const;
    QFont systemFont(bool monospacedDigits) const;
    static QFont createFontFamily(const QString& family, const QVariant& size, bool bold, bool italic);

    // Empty for a null text.
    std::optional<ORVCLayoutAttributedString> attributedStringFromString(const std::optional<QString>& text) const;

    // Key-value access by property name (aliases included).
    QVariant valueForKey(const QString& key) const override;
    QString className() const override { return QStringLiteral("ORVCLayoutXMLStyle"); }

    // The storage name of a property name (its alias resolved), or an empty string.
    static QString storageNameForProperty(const QString& property);

protected:
    std::optional<QColor> colorFor(const QString& key) const;
    // Cached fonts are written into an immutable style too: they are derived, not attributes.
    mutable QVariantMap m_data;
};

ORV_LAYOUT_TESTS_EXPORT bool operator==(const ORVCLayoutXMLStyle& a, const ORVCLayoutXMLStyle& b);
