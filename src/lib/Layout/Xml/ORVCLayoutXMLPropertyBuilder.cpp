#include "Layout/Xml/ORVCLayoutXMLPropertyBuilder.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "platform/Decimal.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>

namespace {

std::optional<double> cNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QHash<QString, QColor>& assetColors()
{
    static QHash<QString, QColor> colors;
    return colors;
}

} // namespace

std::optional<QColor> ORVCLayoutXMLPropertyBuilder::colorFromRGBText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 3)
        return std::nullopt;
    double components[4] = {0, 0, 0, 1};
    for (qsizetype i = 0; i < std::min<qsizetype>(parts.size(), 4); ++i) {
        const auto number = cNumber(parts[i]);
        if (!number)
            return std::nullopt;
        components[i] = *number;
    }
    return QColor::fromRgbF(float(components[0] / 255.0), float(components[1] / 255.0), float(components[2] / 255.0), float(components[3]));
}

std::optional<QColor> ORVCLayoutXMLPropertyBuilder::colorFromHexText(const QString& text)
{
    if (text.size() != 6 && text.size() != 8)
        return std::nullopt;
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    if (text.size() == 6)
        return QColor(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
    // Eight digits keep their alpha (RRGGBBAA).
    return QColor(int((value >> 24) & 0xff), int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}

std::optional<QColor> ORVCLayoutXMLPropertyBuilder::systemColorNamed(const QString& name)
{
    const QPalette palette = QGuiApplication::palette();
    // The platform colours layouts use, from a fixed table.
    static const QHash<QString, QPalette::ColorRole> roles{
        {QStringLiteral("textColor"), QPalette::Text},
        {QStringLiteral("labelColor"), QPalette::WindowText},
        {QStringLiteral("controlTextColor"), QPalette::ButtonText},
        {QStringLiteral("secondaryLabelColor"), QPalette::PlaceholderText},
        {QStringLiteral("windowBackgroundColor"), QPalette::Window},
        {QStringLiteral("controlBackgroundColor"), QPalette::Base},
        {QStringLiteral("textBackgroundColor"), QPalette::Base},
        {QStringLiteral("selectedControlColor"), QPalette::Highlight},
        {QStringLiteral("selectedTextBackgroundColor"), QPalette::Highlight},
        {QStringLiteral("alternateSelectedControlColor"), QPalette::Highlight},
        {QStringLiteral("controlAccentColor"), QPalette::Highlight},
        {QStringLiteral("selectedTextColor"), QPalette::HighlightedText},
        {QStringLiteral("linkColor"), QPalette::Link},
    };
    if (name.isEmpty())
        return std::nullopt;
    if (roles.contains(name))
        return palette.color(roles.value(name));
    if (name == QLatin1String("separatorColor"))
        return QColor(150, 150, 150);
    if (name == QLatin1String("unemphasizedSelectedContentBackgroundColor"))
        return QColor::fromRgbF(0, 0, 0, 0.04f);
    if (name == QLatin1String("clearColor"))
        return QColor(Qt::transparent);
    ORVFLog(QStringLiteral("Could not find systemcolor: %1"), name);
    return std::nullopt;
}

void ORVCLayoutXMLPropertyBuilder::registerAssetColor(const QString& name, const QColor& color)
{
    assetColors().insert(name, color);
}

bool ORVCLayoutXMLPropertyBuilder::hasAssetColor(const QString& name)
{
    return assetColors().contains(name);
}

std::optional<QColor> ORVCLayoutXMLPropertyBuilder::assetColorNamed(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() > 2)
        return std::nullopt;
    if (parts.size() == 2) {
        // Only the application's own colours are read; another bundle's are not.
        ORVFLog(QStringLiteral("Could not find bundle for ID %1"), parts[0]);
        return std::nullopt;
    }
    if (!assetColors().contains(parts[0])) {
        ORVFLog(QStringLiteral("Could not find color named \"%1\""), parts[0]);
        return std::nullopt;
    }
    return assetColors().value(parts[0]);
}

std::optional<double> ORVCLayoutXMLPropertyBuilder::numberIfPresent(const QString& name, const ORVCLayoutXMLAttributes& attributes,
                                                                    bool* malformed)
{
    if (!attributes.contains(name))
        return std::nullopt;
    const auto number = cNumber(attributes.value(name));
    if (!number)
        *malformed = true;
    return number;
}

bool ORVCLayoutXMLPropertyBuilder::readValue(const ORVCLayoutXMLAttributes& a)
{
    bool malformed = false;
    for (const QString& form : {QStringLiteral("real"), QStringLiteral("int")})
        if (const auto number = numberIfPresent(form, a, &malformed)) {
            m_value = *number;
            return true;
        }
    if (malformed && builder()) {
        builder()->failParse(QStringLiteral("The property %1 has a value that is not a number").arg(m_key));
        return false;
    }
    if (const auto number = cNumber(a.value(QStringLiteral("bool"))); number && a.contains(QStringLiteral("bool"))) {
        m_value = *number;
        return true;
    }
    if (a.contains(QStringLiteral("decimal"))) {
        if (!cNumber(a.value(QStringLiteral("decimal")))) {
            if (builder())
                builder()->failParse(QStringLiteral("The property %1 has a decimal that is not a number").arg(m_key));
            return false;
        }
        m_value = QVariant::fromValue(orv::Decimal::fromString(a.value(QStringLiteral("decimal")).trimmed()));
        return true;
    }
    if (const auto color = colorFromRGBText(a.value(QStringLiteral("rgbcolor"))); color && a.contains(QStringLiteral("rgbcolor"))) {
        m_value = *color;
        return true;
    }
    if (const auto color = colorFromHexText(a.value(QStringLiteral("hexcolor")))) {
        m_value = *color;
        return true;
    }
    if (a.contains(QStringLiteral("systemcolor")))
        if (const auto color = systemColorNamed(a.value(QStringLiteral("systemcolor")))) {
            m_value = *color;
            return true;
        }
    if (a.contains(QStringLiteral("assetcolor")))
        if (const auto color = assetColorNamed(a.value(QStringLiteral("assetcolor")))) {
            m_value = *color;
            return true;
        }
    if (const auto flag = readBool(QStringLiteral("bool"), a)) {
        m_value = *flag;
        return true;
    }
    if (a.contains(QStringLiteral("string"))) {
        m_value = a.value(QStringLiteral("string"));
        return true;
    }
    const QString collection = a.value(QStringLiteral("collection"));
    if (collection == QLatin1String("array") || collection == QLatin1String("set") || collection == QLatin1String("dictionary")) {
        m_value = collection == QLatin1String("dictionary") ? QVariant(QVariantMap()) : QVariant(QVariantList());
        m_isCollection = collection != QLatin1String("dictionary");
        return true;
    }
    if (const auto size = readSize(QStringLiteral("offset"), a)) {
        m_value = *size;
        return true;
    }
    const QString text = a.value(QStringLiteral("text"));
    if (text == QLatin1String("styled") || text == QLatin1String("plain")) {
        m_stringType = text == QLatin1String("styled") ? StyledText : PlainText;
        m_value = m_stringType == StyledText ? QVariant::fromValue(ORVCLayoutAttributedText()) : QVariant(QString());
        return true;
    }
    return false;
}

void ORVCLayoutXMLPropertyBuilder::startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes,
                                                ORVCLayoutXMLObjectBuilder* parent)
{
    m_stringType = NotText;
    ORVCLayoutXMLObjectBuilder::startElement(element, attributes, parent);
    m_key = attributes.value(QStringLiteral("key"));
    if (!readValue(attributes))
        _ORVFDebugLog(QStringLiteral("Failed to read value from attribute"));
}

void ORVCLayoutXMLPropertyBuilder::checkPointCharacters()
{
    const std::optional<QString> collected = characters();
    if (m_stringType == StyledText) {
        if (collected)
            m_runs.append(attributedStringFromString(*collected));
        clearCharacters();
        m_value = QVariant::fromValue(m_runs);
    } else if (m_stringType == PlainText) {
        m_value = QString(m_plainText + collected.value_or(QString()));
    }
}

void ORVCLayoutXMLPropertyBuilder::checkPointCharactersForStartElement(const QString&)
{
    checkPointCharacters();
}

bool ORVCLayoutXMLPropertyBuilder::addAttributedString(const ORVCLayoutAttributedText& text)
{
    if (m_stringType == StyledText) {
        checkPointCharacters();
        m_runs.append(text);
        m_value = QVariant::fromValue(m_runs);
    } else if (m_stringType == PlainText) {
        for (const ORVCLayoutAttributedString& run : text)
            addCharacters(run.text);
    }
    return true;
}

void ORVCLayoutXMLPropertyBuilder::setValueForKey(const QVariant& value, const QString& key)
{
    if (key == QLatin1String("element") && m_isCollection) {
        QVariantList list = m_value.toList();
        list.append(value);
        m_value = list;
        return;
    }
    if (key == QLatin1String("element")) {
        ORVFLog(QStringLiteral("property tag exception:%1"), QStringLiteral("the collection of %1 cannot take elements").arg(m_key));
        return;
    }
    ORVCLayoutXMLObjectBuilder::setValueForKey(value, key);
}

void ORVCLayoutXMLPropertyBuilder::endElement(const QString& element)
{
    checkPointCharacters();
    if (!m_key.isEmpty() && m_value.isValid() && parent())
        parent()->setValueForKey(m_value, m_key);
    ORVCLayoutXMLObjectBuilder::endElement(element);
}
