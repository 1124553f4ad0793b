#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <QSet>
#include <QStringList>

namespace {

// The platform's nine weights from ultra-light to black, as Qt's weights 100 to 900.
int weightForName(const QString& name)
{
    static const QStringList names{QStringLiteral("ultralight"), QStringLiteral("thin"),   QStringLiteral("light"),
                                   QStringLiteral("regular"),    QStringLiteral("medium"), QStringLiteral("semibold"),
                                   QStringLiteral("bold"),       QStringLiteral("heavy"),  QStringLiteral("black")};
    const qsizetype index = names.indexOf(name);
    return index < 0 ? 0 : int(index + 1) * 100;
}

std::optional<QColor> colorFromVariant(const QVariant& value)
{
    if (!value.isValid() || !value.canConvert<QColor>())
        return std::nullopt;
    return value.value<QColor>();
}

} // namespace

ORVCLayoutXMLMutableStyle::~ORVCLayoutXMLMutableStyle() = default;

ORVCLayoutXMLMutableStylePtr ORVCLayoutXMLMutableStyle::layoutStyle()
{
    return std::make_shared<ORVCLayoutXMLMutableStyle>();
}

ORVCLayoutXMLStylePtr ORVCLayoutXMLMutableStyle::copy() const
{
    return std::make_shared<ORVCLayoutXMLStyle>(m_data);
}

void ORVCLayoutXMLMutableStyle::store(const QString& key, const QVariant& value)
{
    if (value.isValid())
        m_data.insert(key, value);
    else
        m_data.remove(key);
}

void ORVCLayoutXMLMutableStyle::storeColor(const QString& key, const std::optional<QColor>& color)
{
    store(key, color ? QVariant(*color) : QVariant());
}

void ORVCLayoutXMLMutableStyle::dropFonts()
{
    m_data.remove(ORVCLayoutStyleKey::font);
    m_data.remove(ORVCLayoutStyleKey::placeholderFont);
}

void ORVCLayoutXMLMutableStyle::dropPlaceholderFont()
{
    m_data.remove(ORVCLayoutStyleKey::placeholderFont);
}

void ORVCLayoutXMLMutableStyle::setFontFamily(const QVariant& value)
{
    store(ORVCLayoutStyleKey::fontFamily, value);
    dropFonts();
}

void ORVCLayoutXMLMutableStyle::setFontSize(const QVariant& value)
{
    store(ORVCLayoutStyleKey::fontSize, value);
    dropFonts();
}

void ORVCLayoutXMLMutableStyle::setFontBold(const QVariant& value)
{
    store(ORVCLayoutStyleKey::fontBold, value);
    dropFonts();
}

void ORVCLayoutXMLMutableStyle::setFontItalic(const QVariant& value)
{
    store(ORVCLayoutStyleKey::fontItalic, value);
    dropFonts();
}

void ORVCLayoutXMLMutableStyle::setFontWeight(const QString& name)
{
    const int weight = weightForName(name);
    if (weight == 0) {
        _ORVFDebugLog(QStringLiteral("Unrecognized fontWeight attribute: %1"), name);
        setFontWeightNumber(QVariant());
        return;
    }
    setFontWeightNumber(weight);
}

void ORVCLayoutXMLMutableStyle::setFontWeightNumber(const QVariant& value)
{
    store(ORVCLayoutStyleKey::fontWeight, value);
}

void ORVCLayoutXMLMutableStyle::setMonoDigitsNumber(const QVariant& value)
{
    store(ORVCLayoutStyleKey::monoDigits, value);
}

void ORVCLayoutXMLMutableStyle::setPlaceholderFontFamily(const QVariant& value)
{
    store(ORVCLayoutStyleKey::placeholderFontFamily, value);
    dropPlaceholderFont();
}

void ORVCLayoutXMLMutableStyle::setPlaceholderFontSize(const QVariant& value)
{
    store(ORVCLayoutStyleKey::placeholderFontSize, value);
    dropPlaceholderFont();
}

void ORVCLayoutXMLMutableStyle::setPlaceholderFontBold(const QVariant& value)
{
    store(ORVCLayoutStyleKey::placeholderFontBold, value);
    dropPlaceholderFont();
}

void ORVCLayoutXMLMutableStyle::setPlaceholderFontItalic(const QVariant& value)
{
    store(ORVCLayoutStyleKey::placeholderFontItalic, value);
    dropPlaceholderFont();
}

void ORVCLayoutXMLMutableStyle::setShadowOpacity(const QVariant& value)
{
    store(ORVCLayoutStyleKey::shadowOpacity, value);
    if (auto color = shadowColor()) {
        color->setAlphaF(float(value.toDouble()));
        setShadowColor(color);
    }
}

bool ORVCLayoutXMLMutableStyle::setValueForKey(const QVariant& value, const QString& key, orv::Error* /*error*/)
{
    namespace K = ORVCLayoutStyleKey;
    if (key == QLatin1String("fontWeight") && value.typeId() == QMetaType::QString) {
        setFontWeight(value.toString());
        return true;
    }
    const QString storage = storageNameForProperty(key);
    if (storage.isEmpty()) {
        static QSet<QString> logged;
        if (!logged.contains(key)) {
            logged.insert(key);
            ORVFLog(QStringLiteral("ORVCLayoutXMLMutableStyle: ignoring the unknown style key \"%1\""), key);
        }
        return true;
    }
    if (storage == K::fontFamily)
        setFontFamily(value);
    else if (storage == K::fontSize)
        setFontSize(value);
    else if (storage == K::fontBold)
        setFontBold(value);
    else if (storage == K::fontItalic)
        setFontItalic(value);
    else if (storage == K::placeholderFontFamily)
        setPlaceholderFontFamily(value);
    else if (storage == K::placeholderFontSize)
        setPlaceholderFontSize(value);
    else if (storage == K::placeholderFontBold)
        setPlaceholderFontBold(value);
    else if (storage == K::placeholderFontItalic)
        setPlaceholderFontItalic(value);
    else if (storage == K::shadowOpacity)
        setShadowOpacity(value);
    else if (storage == K::shadowOffset)
        store(storage, value.isValid() ? QVariant(value.toSizeF()) : QVariant());
    else if (storage == K::usesTintColor || storage == K::showsOnHover || storage == K::hidesOnHover)
        store(storage, value.isValid() ? QVariant(value.toBool()) : QVariant());
    else if (storage == K::textColor || storage == K::placeholderTextColor || storage == K::textOutlineColor || storage == K::fillColor
             || storage == K::alternateFillColor || storage == K::hoverFillColor || storage == K::hoverTextColor
             || storage == K::strokeColor || storage == K::shadowColor)
        storeColor(storage, colorFromVariant(value));
    else
        store(storage, value);
    return true;
}
