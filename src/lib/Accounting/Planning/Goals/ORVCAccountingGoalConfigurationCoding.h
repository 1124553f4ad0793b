#pragma once
// The coding side of goal configurations: what a configuration coded in the report-configuration
// property-list form is, how it writes its keys and how it reads them back.
//
// A configuration writes its keys through a writer and reads them through a reader; nested
// configurations (the persons of a retirement goal, their benefits and scales) travel as values
// of their own. The readers refuse a value of the wrong kind: the first failure sticks, later
// reads answer nothing, and the whole decoding fails with that error.

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Error.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class ORVCAccountingGoalConfigurationWriter;

// A configuration object of the property-list form.
class ORVCAccountingGoalCodable {
public:
    virtual ~ORVCAccountingGoalCodable();
    // The class's type string, stored with its form; decoding finds the class by it.
    virtual QString configurationType() const = 0;
    virtual void encodeDataWithReportConfigurationWriter(ORVCAccountingGoalConfigurationWriter& writer) const = 0;
};

using ORVCAccountingGoalCodableRef = std::shared_ptr<ORVCAccountingGoalCodable>;
Q_DECLARE_METATYPE(ORVCAccountingGoalCodableRef)

class ORVCAccountingGoalConfigurationWriter {
public:
    virtual ~ORVCAccountingGoalConfigurationWriter();
    // Stores a value: a decimal, date, string, integer, configuration (ORVCAccountingGoalCodableRef)
    // or a list or string-keyed map of them. An invalid value (absent) stores nothing.
    virtual void encodeObjectForKey(const QVariant& object, const QString& key) = 0;
    virtual void encodeBoolForKey(bool value, const QString& key) = 0;
};

class ORVCAccountingGoalConfigurationReader {
public:
    virtual ~ORVCAccountingGoalConfigurationReader();
    // The stored value with nested configurations decoded (ORVCAccountingGoalCodableRef);
    // invalid when absent or after a failure.
    virtual QVariant decodeObjectForKey(const QString& key) = 0;
    // False when absent; a stored value that is not a boolean fails the reading.
    virtual bool decodeBoolForKey(const QString& key) = 0;
    // Records a failure; the first one sticks.
    virtual void failWithError(const orv::Error& error) = 0;
    virtual bool hasFailed() const = 0;
};

// Values for the writer; absent values become invalid QVariants, which store nothing.
QVariant orvcGoalPropertyValue(const ORVFAmount& amount);
QVariant orvcGoalPropertyValue(const ORVFOptionalDate& date);
QVariant orvcGoalPropertyValue(const std::optional<QString>& text);
QVariant orvcGoalPropertyValue(const std::optional<qint64>& number);
QVariant orvcGoalPropertyValue(const ORVCAccountingGoalCodableRef& configuration);

// Typed reads: absent for a missing key; a value of another kind fails the reader (naming the
// key) and answers absent.
ORVFAmount orvcGoalDecodeAmount(ORVCAccountingGoalConfigurationReader& reader, const QString& key);
ORVFOptionalDate orvcGoalDecodeDate(ORVCAccountingGoalConfigurationReader& reader, const QString& key);
std::optional<QString> orvcGoalDecodeString(ORVCAccountingGoalConfigurationReader& reader, const QString& key);
// Whole numbers; a real is taken by its integer part, as stored numbers are read elsewhere.
std::optional<qint64> orvcGoalDecodeInteger(ORVCAccountingGoalConfigurationReader& reader, const QString& key);
// A count: a whole number that is not negative.
std::optional<qint64> orvcGoalDecodeCount(ORVCAccountingGoalConfigurationReader& reader, const QString& key);
QVariantList orvcGoalDecodeList(ORVCAccountingGoalConfigurationReader& reader, const QString& key);
QVariantMap orvcGoalDecodeMap(ORVCAccountingGoalConfigurationReader& reader, const QString& key);
// A nested configuration of class T (absent for a missing key; another class fails the reader).
ORVCAccountingGoalCodableRef orvcGoalCodableFromValue(ORVCAccountingGoalConfigurationReader& reader,
                                                      const QVariant& value, const QString& expectedType,
                                                      const QString& key);

template <typename T>
std::shared_ptr<T> orvcGoalConfigurationFromValue(ORVCAccountingGoalConfigurationReader& reader, const QVariant& value,
                                                  const QString& key)
{
    return std::static_pointer_cast<T>(orvcGoalCodableFromValue(reader, value, T::classConfigurationType(), key));
}

template <typename T>
std::shared_ptr<T> orvcGoalDecodeConfiguration(ORVCAccountingGoalConfigurationReader& reader, const QString& key)
{
    return orvcGoalConfigurationFromValue<T>(reader, reader.decodeObjectForKey(key), key);
}
