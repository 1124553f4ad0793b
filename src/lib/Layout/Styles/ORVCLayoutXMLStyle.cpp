#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include "Layout/Styles/ORVCLayoutFontCache.h"
#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"

#include <QDebug>
#include <QSet>

namespace {

const QSet<QString>& inheritedStorageNames()
{
    namespace K = ORVCLayoutStyleKey;
    static const QSet<QString> names{K::fontFamily,
                                     K::fontSize,
                                     K::fontBold,
                                     K::fontItalic,
                                     K::fontWeight,
                                     K::monoDigits,
                                     K::placeholderFontFamily,
                                     K::placeholderFontSize,
                                     K::placeholderFontBold,
                                     K::placeholderFontItalic,
                                     K::textColor,
                                     K::placeholderTextColor,
                                     K::textOutlineWidth,
                                     K::textOutlineColor,
                                     K::usesTintColor};
    return names;
}

bool isSystemFamily(const QVariant& family)
{
    const QString name = family.toString();
    return !family.isValid() || name.isEmpty() || name.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0;
}

bool isSystemMonoFamily(const QVariant& family)
{
    return family.toString().compare(QLatin1String("system-mono"), Qt::CaseInsensitive) == 0;
}

} // namespace

ORVCLayoutXMLStyle::~ORVCLayoutXMLStyle() = default;

ORVCLayoutXMLStylePtr ORVCLayoutXMLStyle::layoutStyle()
{
    return std::make_shared<ORVCLayoutXMLStyle>();
}

ORVCLayoutXMLStylePtr ORVCLayoutXMLStyle::copy() const
{
    return std::static_pointer_cast<ORVCLayoutXMLStyle>(std::const_pointer_cast<orv::KeyValueCoding>(shared_from_this()));
}

ORVCLayoutXMLMutableStylePtr ORVCLayoutXMLStyle::mutableCopy() const
{
    return std::make_shared<ORVCLayoutXMLMutableStyle>(m_data);
}

QString ORVCLayoutXMLStyle::description() const
{
    QString text;
    QDebug(&text).nospace() << m_data;
    return text;
}

bool ORVCLayoutXMLStyle::attributeIsInherited(const QString& storageName)
{
    return inheritedStorageNames().contains(storageName);
}

ORVCLayoutXMLStylePtr ORVCLayoutXMLStyle::styleWithInheritableAttributesFromStyle(const ORVCLayoutXMLStyle* parent) const
{
    QVariantMap merged;
    if (parent)
        for (auto it = parent->m_data.cbegin(); it != parent->m_data.cend(); ++it)
            if (attributeIsInherited(it.key()))
                merged.insert(it.key(), it.value());
    for (auto it = m_data.cbegin(); it != m_data.cend(); ++it)
        merged.insert(it.key(), it.value());
    return std::make_shared<ORVCLayoutXMLStyle>(merged);
}

ORVCLayoutXMLStylePtr ORVCLayoutXMLStyle::styleByReplacingAttributesFromStyle(const ORVCLayoutXMLStyle* other) const
{
    QVariantMap merged = m_data;
    if (other)
        for (auto it = other->m_data.cbegin(); it != other->m_data.cend(); ++it)
            merged.insert(it.key(), it.value());
    return std::make_shared<ORVCLayoutXMLStyle>(merged);
}

std::optional<QColor> ORVCLayoutXMLStyle::colorFor(const QString& key) const
{
    const QVariant value = m_data.value(key);
    if (!value.isValid() || !value.canConvert<QColor>())
        return std::nullopt;
    return value.value<QColor>();
}

QSizeF ORVCLayoutXMLStyle::shadowOffset() const
{
    const QVariant stored = m_data.value(ORVCLayoutStyleKey::shadowOffset);
    if (stored.isValid())
        return stored.toSizeF();
    return shadowColor() ? QSizeF(0, -1) : QSizeF(0, 0);
}

QVariant ORVCLayoutXMLStyle::shadowRadius() const
{
    const QVariant stored = m_data.value(ORVCLayoutStyleKey::shadowRadius);
    if (stored.isValid())
        return stored;
    return shadowColor() ? QVariant(0.0) : QVariant();
}

QVariant ORVCLayoutXMLStyle::shadowOpacity() const
{
    if (const auto color = shadowColor())
        return color->alphaF();
    return m_data.value(ORVCLayoutStyleKey::shadowOpacity);
}

QFont ORVCLayoutXMLStyle::font() const
{
    const QVariant cached = m_data.value(ORVCLayoutStyleKey::font);
    if (cached.isValid())
        return cached.value<QFont>();
    QFont result;
    if (isSystemFamily(fontFamily()))
        result = systemFont(false);
    else if (isSystemMonoFamily(fontFamily()))
        result = systemFont(true);
    else
        result = createFontFamily(fontFamily().toString(), fontSize(), fontBold().toBool(), fontItalic().toBool());
    m_data.insert(ORVCLayoutStyleKey::font, result);
    return result;
}

// Monospaced digits: Qt 6.4 has no switch for the tabular-digit feature, so the system family is
// used as it is; its digits (and the bundled family's) already have equal widths.
QFont ORVCLayoutXMLStyle::systemFont(bool /*monospacedDigits*/) const
{
    ORVCLayoutFontCache& cache = ORVCLayoutFontCache::sharedFontCache();
    QFont font = cache.cachedFontWithFamilyName(cache.systemFontNameOrDefault(), fontSize());
    const bool bold = fontBold().toBool();
    const bool italic = fontItalic().toBool();
    if (bold)
        font.setWeight(QFont::Bold);
    else if (!italic && fontWeightNumber().isValid())
        font.setWeight(QFont::Weight(std::clamp(fontWeightNumber().toInt(), 1, 1000)));
    if (italic)
        font.setItalic(true);
    return font;
}

QFont ORVCLayoutXMLStyle::createFontFamily(const QString& family, const QVariant& size, bool bold, bool italic)
{
    QFont font = ORVCLayoutFontCache::sharedFontCache().cachedFontWithFamilyName(family, size);
    if (bold)
        font.setWeight(QFont::Bold);
    if (italic)
        font.setItalic(true);
    return font;
}

std::optional<QFont> ORVCLayoutXMLStyle::placeholderFont() const
{
    const QVariant cached = m_data.value(ORVCLayoutStyleKey::placeholderFont);
    if (cached.isValid())
        return cached.value<QFont>();
    if (!placeholderFontFamily().isValid() && !placeholderFontSize().isValid() && !placeholderFontBold().isValid()
        && !placeholderFontItalic().isValid())
        return std::nullopt;
    const QVariant family = placeholderFontFamily().isValid() ? placeholderFontFamily() : fontFamily();
    const QVariant size = placeholderFontSize().isValid() ? placeholderFontSize() : fontSize();
    const QVariant bold = placeholderFontBold().isValid() ? placeholderFontBold() : fontBold();
    const QVariant italic = placeholderFontItalic().isValid() ? placeholderFontItalic() : fontItalic();
    // A system family goes through the cache by the system font's name.
    const QString familyName = isSystemFamily(family) || isSystemMonoFamily(family)
        ? ORVCLayoutFontCache::sharedFontCache().cachedFontWithFamilyName(std::nullopt, size).family()
        : family.toString();
    const QFont result = createFontFamily(familyName, size, bold.toBool(), italic.toBool());
    m_data.insert(ORVCLayoutStyleKey::placeholderFont, result);
    return result;
}

std::optional<ORVCLayoutAttributedString> ORVCLayoutXMLStyle::attributedStringFromString(const std::optional<QString>& text) const
{
    if (!text)
        return std::nullopt;
    return ORVCLayoutAttributedString{*text, font(), textColor()};
}

QString ORVCLayoutXMLStyle::storageNameForProperty(const QString& property)
{
    namespace K = ORVCLayoutStyleKey;
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> table;
        for (const QString* key : {&K::fontFamily,
                                   &K::fontSize,
                                   &K::fontBold,
                                   &K::fontItalic,
                                   &K::fontWeight,
                                   &K::placeholderFontFamily,
                                   &K::placeholderFontSize,
                                   &K::placeholderFontBold,
                                   &K::placeholderFontItalic,
                                   &K::textColor,
                                   &K::placeholderTextColor,
                                   &K::textOutlineWidth,
                                   &K::textOutlineColor,
                                   &K::usesTintColor,
                                   &K::fillColor,
                                   &K::alternateFillColor,
                                   &K::hoverFillColor,
                                   &K::hoverTextColor,
                                   &K::strokeColor,
                                   &K::strokeWidth,
                                   &K::cornerRadius,
                                   &K::hoverCornerRadius,
                                   &K::shadowColor,
                                   &K::shadowOffset,
                                   &K::shadowRadius,
                                   &K::shadowOpacity,
                                   &K::showsOnHover,
                                   &K::hidesOnHover})
            table.insert(*key, *key);
        table.insert(QStringLiteral("fontWeightNumber"), K::fontWeight);
        table.insert(QStringLiteral("monoDigitsNumber"), K::monoDigits);
        table.insert(QStringLiteral("borderColor"), K::strokeColor);
        table.insert(QStringLiteral("borderWidth"), K::strokeWidth);
        return table;
    }();
    return names.value(property);
}

QVariant ORVCLayoutXMLStyle::valueForKey(const QString& key) const
{
    namespace K = ORVCLayoutStyleKey;
    if (key == QLatin1String("font"))
        return font();
    if (key == QLatin1String("placeholderFont")) {
        const auto placeholder = placeholderFont();
        return placeholder ? QVariant(*placeholder) : QVariant();
    }
    const QString storage = storageNameForProperty(key);
    if (storage.isEmpty())
        return valueForUndefinedKey(key);
    if (storage == K::shadowOffset)
        return shadowOffset();
    if (storage == K::shadowRadius)
        return shadowRadius();
    if (storage == K::shadowOpacity)
        return shadowOpacity();
    if (storage == K::usesTintColor || storage == K::showsOnHover || storage == K::hidesOnHover)
        return m_data.value(storage).toBool();
    return m_data.value(storage);
}

bool operator==(const ORVCLayoutXMLStyle& a, const ORVCLayoutXMLStyle& b)
{
    return a.isEqual(&b);
}
