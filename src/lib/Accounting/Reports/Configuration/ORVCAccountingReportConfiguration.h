#pragma once
// What a configuration object of the report-configuration property-list form is, and the reader
// and writer through which it codes its keys.
//
// Saved reports, goals and the overview settings describe themselves with small trees of
// configuration objects. One coding pass (ORVCAccountingReportConfigurationReadWriter) turns a
// tree into property-list values and back; each configuration writes its keyed values into a
// frame of its own and reads them from that frame again. Values travel in QVariants: decimals as
// orv::Decimal, dates as orv::Date, nested configurations as ORVCAccountingReportConfigurationRef,
// lists and string-keyed maps of them as QVariantList and QVariantMap.
//
// Reading starts from an empty object: a key absent from a frame reads as nil, NO or 0, never as
// the default a new object would have.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

class ORVCAccountingReportConfigurationWriter;
class ORVCAccountingReportConfigurationReader;

class ORV_ACCOUNTING_EXPORT ORVCAccountingReportConfiguration {
public:
    virtual ~ORVCAccountingReportConfiguration();
    // The class's type string, stored as ".type"; decoding finds the class by it.
    virtual QString configurationType() const = 0;
    virtual void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const = 0;
    // An independent configuration with the same values. The default codes the object and reads
    // it back with the shared factory; classes with cheaper copies override it.
    virtual std::shared_ptr<ORVCAccountingReportConfiguration> copyConfiguration() const;
};

using ORVCAccountingReportConfigurationRef = std::shared_ptr<ORVCAccountingReportConfiguration>;
Q_DECLARE_METATYPE(ORVCAccountingReportConfigurationRef)

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingReportConfigurationWriter {
public:
    virtual ~ORVCAccountingReportConfigurationWriter();
    // Stores the encoded value; a value without an encoded form (an invalid QVariant included)
    // stores nothing.
    virtual void encodeObjectForKey(const QVariant& object, const QString& key) = 0;
    virtual void encodeBoolForKey(bool value, const QString& key) = 0;
    virtual void encodeIntForKey(qint32 value, const QString& key) = 0;
    virtual void encodeFloatForKey(float value, const QString& key) = 0;
    virtual void encodeDoubleForKey(double value, const QString& key) = 0;
    virtual void encodeIntegerForKey(qint64 value, const QString& key) = 0;
    virtual bool containsValueForKey(const QString& key) const = 0;
};

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingReportConfigurationReader {
public:
    virtual ~ORVCAccountingReportConfigurationReader();
    // The decoded value (nested configurations as ORVCAccountingReportConfigurationRef); invalid
    // when the key is absent, its value decodes to nothing, or the pass has failed.
    virtual QVariant decodeObjectForKey(const QString& key) = 0;
    // The stored number converted; NO or 0 when absent or not a number.
    virtual bool decodeBoolForKey(const QString& key) = 0;
    virtual qint32 decodeIntForKey(const QString& key) = 0;
    virtual float decodeFloatForKey(const QString& key) = 0;
    virtual double decodeDoubleForKey(const QString& key) = 0;
    virtual qint64 decodeIntegerForKey(const QString& key) = 0;
    virtual bool containsValueForKey(const QString& key) const = 0;

    // For strict readers (the goals): stops the whole pass, which then decodes to nothing and
    // reports this error. The first failure is kept.
    virtual void failWithError(const orv::Error& error) = 0;
    virtual bool hasFailed() const = 0;
};

// A configuration as a value for encodeObjectForKey (invalid for null).
template <typename T>
QVariant orvcReportConfigurationValue(const std::shared_ptr<T>& configuration)
{
    return configuration ? QVariant::fromValue(ORVCAccountingReportConfigurationRef(configuration)) : QVariant();
}

// The configuration in a decoded value when it is of class T; null otherwise.
template <typename T>
std::shared_ptr<T> orvcReportConfigurationFromValue(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<ORVCAccountingReportConfigurationRef>())
        return nullptr;
    return std::dynamic_pointer_cast<T>(value.value<ORVCAccountingReportConfigurationRef>());
}

// A copy of a configuration of class T (null for null).
template <typename T>
std::shared_ptr<T> orvcCopyReportConfiguration(const std::shared_ptr<T>& configuration)
{
    return configuration ? std::dynamic_pointer_cast<T>(configuration->copyConfiguration()) : nullptr;
}
