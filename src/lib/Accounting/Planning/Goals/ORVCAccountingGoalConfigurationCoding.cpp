#include "Accounting/Planning/Goals/ORVCAccountingGoalConfigurationCoding.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalConfigurationRoot.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalErrors.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cmath>

namespace goalconfigurationcoding {

void failKind(ORVCAccountingReportConfigurationReader& reader, const QString& key, const char* kind)
{
    reader.failWithError(orvcMakeMalformedGoalConfigurationError(
        QCoreApplication::translate("text", "\"%1\" is not %2").arg(key, QCoreApplication::translate("text", kind))));
}

bool isInteger(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isReal(const QVariant& value)
{
    return value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float;
}

// The decoded value of the key; a key that is present but decodes to nothing (a configuration of
// an unknown type, a decimal that is no number) fails the reader.
QVariant decodedValue(ORVCAccountingReportConfigurationReader& reader, const QString& key)
{
    const QVariant value = reader.decodeObjectForKey(key);
    if (!value.isValid() && !reader.hasFailed() && reader.containsValueForKey(key))
        failKind(reader, key, "readable");
    return value;
}

} // namespace goalconfigurationcoding

QVariant orvcGoalDecodeValue(ORVCAccountingReportConfigurationReader& reader, const QString& key)
{
    return goalconfigurationcoding::decodedValue(reader, key);
}

QVariant orvcGoalPropertyValue(const ORVFAmount& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

QVariant orvcGoalPropertyValue(const ORVFOptionalDate& date)
{
    return date ? QVariant::fromValue(*date) : QVariant();
}

QVariant orvcGoalPropertyValue(const std::optional<QString>& text)
{
    return text ? QVariant(*text) : QVariant();
}

QVariant orvcGoalPropertyValue(const std::optional<qint64>& number)
{
    return number ? QVariant(*number) : QVariant();
}

QVariant orvcGoalPropertyValue(const ORVCAccountingReportConfigurationRef& configuration)
{
    return configuration ? QVariant::fromValue(configuration) : QVariant();
}

ORVFAmount orvcGoalDecodeAmount(ORVCAccountingReportConfigurationReader& reader, const QString& key)
{
    const QVariant value = goalconfigurationcoding::decodedValue(reader, key);
    if (!value.isValid())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<orv::Decimal>() && !value.value<orv::Decimal>().isNaN())
        return value.value<orv::Decimal>();
    // Property-list data keeps decimals as reals; their shortest text restores the amount.
    if (goalconfigurationcoding::isReal(value) && std::isfinite(value.toDouble()))
        return orv::Decimal::fromDouble(value.toDouble());
    if (goalconfigurationcoding::isInteger(value))
        return orv::Decimal::fromString(value.toString());
    goalconfigurationcoding::failKind(reader, key, "a number");
    return std::nullopt;
}

ORVFOptionalDate orvcGoalDecodeDate(ORVCAccountingReportConfigurationReader& reader, const QString& key)
{
    const QVariant value = goalconfigurationcoding::decodedValue(reader, key);
    if (!value.isValid())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<orv::Date>())
        return value.value<orv::Date>();
    if (value.metaType() == QMetaType::fromType<QDateTime>() && value.toDateTime().isValid())
        return orv::Date::fromQDateTime(value.toDateTime());
    goalconfigurationcoding::failKind(reader, key, "a date");
    return std::nullopt;
}

std::optional<QString> orvcGoalDecodeString(ORVCAccountingReportConfigurationReader& reader, const QString& key)
{
    const QVariant value = goalconfigurationcoding::decodedValue(reader, key);
    if (!value.isValid())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<QString>())
        return value.toString();
    goalconfigurationcoding::failKind(reader, key, "a text");
    return std::nullopt;
}

std::optional<qint64> orvcGoalDecodeInteger(ORVCAccountingReportConfigurationReader& reader, const QString& key)
{
    const QVariant value = goalconfigurationcoding::decodedValue(reader, key);
    if (!value.isValid())
        return std::nullopt;
    if (goalconfigurationcoding::isInteger(value) && value.metaType().id() != QMetaType::ULongLong)
        return value.toLongLong();
    if (value.metaType().id() == QMetaType::ULongLong && value.toULongLong() <= quint64(LLONG_MAX))
        return qint64(value.toULongLong());
    if (goalconfigurationcoding::isReal(value) && std::isfinite(value.toDouble()) && std::fabs(value.toDouble()) < 9.0e18)
        return qint64(std::trunc(value.toDouble()));
    goalconfigurationcoding::failKind(reader, key, "a whole number");
    return std::nullopt;
}

std::optional<qint64> orvcGoalDecodeCount(ORVCAccountingReportConfigurationReader& reader, const QString& key)
{
    const std::optional<qint64> count = orvcGoalDecodeInteger(reader, key);
    if (count && *count < 0) {
        goalconfigurationcoding::failKind(reader, key, "a count of zero or more");
        return std::nullopt;
    }
    return count;
}

bool orvcGoalDecodeBool(ORVCAccountingReportConfigurationReader& reader, const QString& key)
{
    const QVariant value = goalconfigurationcoding::decodedValue(reader, key);
    if (!value.isValid())
        return false;
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool();
    goalconfigurationcoding::failKind(reader, key, "a yes-or-no value");
    return false;
}

QVariantList orvcGoalDecodeList(ORVCAccountingReportConfigurationReader& reader, const QString& key)
{
    const QVariant value = goalconfigurationcoding::decodedValue(reader, key);
    if (!value.isValid())
        return {};
    if (value.metaType() == QMetaType::fromType<QVariantList>())
        return value.toList();
    goalconfigurationcoding::failKind(reader, key, "a list");
    return {};
}

QVariantMap orvcGoalDecodeMap(ORVCAccountingReportConfigurationReader& reader, const QString& key)
{
    const QVariant value = goalconfigurationcoding::decodedValue(reader, key);
    if (!value.isValid())
        return {};
    if (value.metaType() == QMetaType::fromType<QVariantMap>())
        return value.toMap();
    goalconfigurationcoding::failKind(reader, key, "a dictionary");
    return {};
}

ORVCAccountingReportConfigurationRef orvcGoalCodableFromValue(ORVCAccountingReportConfigurationReader& reader, const QVariant& value,
                                                              const QString& expectedType, const QString& key)
{
    if (!value.isValid() || reader.hasFailed())
        return nullptr;
    if (value.metaType() == QMetaType::fromType<ORVCAccountingReportConfigurationRef>()) {
        ORVCAccountingReportConfigurationRef configuration = value.value<ORVCAccountingReportConfigurationRef>();
        if (configuration && configuration->configurationType() == expectedType)
            return configuration;
    }
    reader.failWithError(
        orvcMakeMalformedGoalConfigurationError(QCoreApplication::translate("text", "\"%1\" is not a %2").arg(key, expectedType)));
    return nullptr;
}

ORVCAccountingGoalConfigurationRef orvcGoalConfigurationFromPropertyList(const QVariant& propertyList, orv::Error* error)
{
    orv::Error failure;
    const auto configuration =
        ORVCAccountingReportConfigurationFactory::sharedFactory().configurationForPropertyList(propertyList, &failure);
    auto goalConfiguration = std::dynamic_pointer_cast<ORVCAccountingGoalConfigurationRoot>(configuration);
    if (goalConfiguration)
        return goalConfiguration;
    if (failure.is(ORVCAccountingGoalErrorDomain, ORVCAccountingGoalErrorMalformedConfiguration))
        orv::setError(error, failure);
    else if (configuration)
        orv::setError(
            error,
            orvcMakeMalformedGoalConfigurationError(
                QCoreApplication::translate("text", "\"%1\" is not a goal configuration").arg(configuration->configurationType())));
    else
        orv::setError(error,
                      orvcMakeMalformedGoalConfigurationError(failure.isNull()
                                                                  ? QCoreApplication::translate("text", "it is not a configuration")
                                                                  : failure.localizedDescription()));
    return nullptr;
}

ORVCAccountingGoalConfigurationRef orvcGoalConfigurationFromData(const QByteArray& data, orv::Error* error)
{
    orv::Error readError;
    const QVariant propertyList = orv::PropertyList::fromData(data, nullptr, &readError);
    if (!propertyList.isValid()) {
        orv::setError(error, orvcMakeGoalError(ORVCAccountingGoalErrorMalformedConfiguration, readError.localizedDescription()));
        return nullptr;
    }
    return orvcGoalConfigurationFromPropertyList(propertyList, error);
}
