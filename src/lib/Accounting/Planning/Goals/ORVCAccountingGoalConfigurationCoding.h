#pragma once
// The strict side of goal configurations in the report-configuration property-list form.
//
// Goal configurations code themselves through the report-configuration reader and writer; nested
// configurations (the persons of a retirement goal, their benefits and scales) travel as values
// of their own. On top of the shared reader, the goals refuse a value of the wrong kind, and a key
// that is present but decodes to nothing: the first failure stops the pass, and the whole decoding
// fails with that error.

#include "Accounting/Reports/Configuration/ORVCAccountingReportConfiguration.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Error.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// Values for the writer; absent values become invalid QVariants, which store nothing.
QVariant orvcGoalPropertyValue(const ORVFAmount& amount);
QVariant orvcGoalPropertyValue(const ORVFOptionalDate& date);
QVariant orvcGoalPropertyValue(const std::optional<QString>& text);
QVariant orvcGoalPropertyValue(const std::optional<qint64>& number);
QVariant orvcGoalPropertyValue(const ORVCAccountingReportConfigurationRef& configuration);

// The decoded value; a key that is present but decodes to nothing fails the reader.
QVariant orvcGoalDecodeValue(ORVCAccountingReportConfigurationReader& reader, const QString& key);
// Typed reads: absent for a missing key; a value of another kind fails the reader (naming the
// key) and answers absent.
ORVFAmount orvcGoalDecodeAmount(ORVCAccountingReportConfigurationReader& reader, const QString& key);
ORVFOptionalDate orvcGoalDecodeDate(ORVCAccountingReportConfigurationReader& reader, const QString& key);
std::optional<QString> orvcGoalDecodeString(ORVCAccountingReportConfigurationReader& reader, const QString& key);
// Whole numbers; a real is taken by its integer part, as stored numbers are read elsewhere.
std::optional<qint64> orvcGoalDecodeInteger(ORVCAccountingReportConfigurationReader& reader, const QString& key);
// A count: a whole number that is not negative.
std::optional<qint64> orvcGoalDecodeCount(ORVCAccountingReportConfigurationReader& reader, const QString& key);
// False when absent; a stored value that is not a boolean fails the reader.
bool orvcGoalDecodeBool(ORVCAccountingReportConfigurationReader& reader, const QString& key);
QVariantList orvcGoalDecodeList(ORVCAccountingReportConfigurationReader& reader, const QString& key);
QVariantMap orvcGoalDecodeMap(ORVCAccountingReportConfigurationReader& reader, const QString& key);
// A nested configuration of class T (absent for a missing key; another class fails the reader).
ORVCAccountingReportConfigurationRef orvcGoalCodableFromValue(ORVCAccountingReportConfigurationReader& reader, const QVariant& value,
                                                              const QString& expectedType, const QString& key);

template <typename T>
std::shared_ptr<T> orvcGoalConfigurationFromValue(ORVCAccountingReportConfigurationReader& reader, const QVariant& value,
                                                  const QString& key)
{
    return std::static_pointer_cast<T>(orvcGoalCodableFromValue(reader, value, T::classConfigurationType(), key));
}

template <typename T>
std::shared_ptr<T> orvcGoalDecodeConfiguration(ORVCAccountingReportConfigurationReader& reader, const QString& key)
{
    return orvcGoalConfigurationFromValue<T>(reader, orvcGoalDecodeValue(reader, key), key);
}
