// The attribute conversions of ORVFXMLParser: fixed US-English rules on every machine.

#include "Foundation/XML/ORVFXMLParser.h"

#include "Foundation/Strings/ORVFNumericText.h"
#include "platform/Decimal.h"

const QLocale& ORVFXMLParser::USLocal()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

std::optional<qint64> ORVFXMLParser::integerValueForString(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return ORVFLeadingIntegerValue(*text);
}

std::optional<orv::Decimal> ORVFXMLParser::decimalValueForString(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString numeral = ORVFLeadingNumeral(*text);
    return numeral.isEmpty() ? orv::Decimal::notANumber() : orv::Decimal::fromString(numeral);
}

std::optional<bool> ORVFXMLParser::boolValueForString(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString upper = text->toUpper();
    if (upper == QLatin1String("YES"))
        return true;
    if (upper == QLatin1String("NO"))
        return false;
    return std::nullopt;
}

std::optional<QString> ORVFXMLParser::stringValueNamed(const QString& name, const ORVFXMLAttributes& attributes)
{
    const auto found = attributes.constFind(name);
    if (found == attributes.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<bool> ORVFXMLParser::boolValueNamed(const QString& name, const ORVFXMLAttributes& attributes)
{
    return boolValueForString(stringValueNamed(name, attributes));
}

std::optional<qint64> ORVFXMLParser::integerValueNamed(const QString& name, const ORVFXMLAttributes& attributes)
{
    return integerValueForString(stringValueNamed(name, attributes));
}

std::optional<double> ORVFXMLParser::realValueNamed(const QString& name, const ORVFXMLAttributes& attributes)
{
    const std::optional<QString> text = stringValueNamed(name, attributes);
    if (!text)
        return std::nullopt;
    return ORVFLeadingDoubleValue(*text);
}

std::optional<QString> ORVFXMLParser::selectorValueNamed(const QString& name, const ORVFXMLAttributes& attributes)
{
    return stringValueNamed(name, attributes);
}

std::optional<orv::Decimal> ORVFXMLParser::decimalValueNamed(const QString& name, const ORVFXMLAttributes& attributes)
{
    return decimalValueForString(stringValueNamed(name, attributes));
}
