/*
 * Turns values into the property-list form and back by recursion: encodeObject and decodeObject
 * choose a step by the exact type of the value, and the list, map and configuration steps call
 * them again for their contents. A configuration step puts a frame into m_currentFrame, hands this
 * object to the configuration or its maker, and then restores the enclosing frame; the keyed
 * methods work on that frame. While reading, a value that cannot be understood is dropped alone,
 * but failWithError sets a failure that is not cleared again and makes later reads come back
 * empty, NO or 0.
 */
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationReadWriter.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyedArchiver.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace reportreadwriter {

// Bool counts as a number, so a stored true reads as 1 through decodeIntegerForKey. Text does not:
// a stored "5" reads as 0.
bool isPlainNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// These types are their own encoded form. Decimals are left out because they are written as a
// typed map.
bool isScalar(const QVariant& value)
{
    const QMetaType type = value.metaType();
    return isPlainNumber(value) || type == QMetaType::fromType<QString>() || type == QMetaType::fromType<QByteArray>()
        || type == QMetaType::fromType<QDateTime>() || type == QMetaType::fromType<orv::Date>();
}

orv::Error corruptError(const QString& reason)
{
    return orv::Error::make(orv::NSCocoaErrorDomain, orv::NSCoderReadCorruptError, reason);
}

// Counts one level of nesting for the time of a step.
class NestingLevel {
public:
    // Counting in the constructor and destructor keeps the counter balanced on every early return
    // of a decoding step.
    explicit NestingLevel(int& counter) : m_counter(counter) { ++m_counter; }
    ~NestingLevel() { --m_counter; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& m_counter;
};

} // namespace reportreadwriter

// Only a reference to the factory is kept, so the factory must outlive the pass.
ORVCAccountingReportConfigurationReadWriter::ORVCAccountingReportConfigurationReadWriter(
    const ORVCAccountingReportConfigurationFactory& factory)
    : m_factory(factory)
{
}

QVariant ORVCAccountingReportConfigurationReadWriter::propertyListDataForRootObject(const QVariant& rootObject)
{
    return ORVCAccountingReportConfigurationFactory::sharedFactory().propertyListDataForRootObject(rootObject);
}

QVariant ORVCAccountingReportConfigurationReadWriter::rootObjectForPropertyListData(const QVariant& propertyList, orv::Error* error)
{
    return ORVCAccountingReportConfigurationFactory::sharedFactory().rootObjectForPropertyListData(propertyList, error);
}

// ---- Encoding ----

QVariant ORVCAccountingReportConfigurationReadWriter::encodeObject(const QVariant& object)
{
    const QMetaType type = object.metaType();
    if (type == QMetaType::fromType<orv::Decimal>())
        return encodeDecimalNumber(object.value<orv::Decimal>());
    if (reportreadwriter::isScalar(object))
        return object;
    if (type == QMetaType::fromType<QVariantList>() || type == QMetaType::fromType<QStringList>())
        return encodeArray(object.toList());
    if (type == QMetaType::fromType<QVariantMap>())
        return encodeDictionary(object.toMap());
    // A hash is first turned into a map, so it comes back from decoding as a QVariantMap.
    if (type == QMetaType::fromType<QVariantHash>()) {
        const QVariantHash hash = object.toHash();
        QVariantMap map;
        for (auto it = hash.begin(); it != hash.end(); ++it)
            map.insert(it.key(), it.value());
        return encodeDictionary(map);
    }
    if (type == QMetaType::fromType<ORVCAccountingReportConfigurationRef>()) {
        const auto configuration = object.value<ORVCAccountingReportConfigurationRef>();
        return configuration ? encodeReportConfiguration(*configuration) : QVariant();
    }
    // An invalid value means there is no encoded form; lists and maps leave such an element out,
    // and encodeObjectForKey stores no key for it.
    return {};
}

QVariant ORVCAccountingReportConfigurationReadWriter::encodeArray(const QVariantList& array)
{
    QVariantList encoded;
    encoded.reserve(array.size());
    // Leaving out an element moves the later ones up: a list of 1, an unsupported value and 3
    // becomes 1, 3. Positions are therefore not kept in that case.
    for (const QVariant& element : array) {
        const QVariant value = encodeObject(element);
        if (value.isValid())
            encoded.append(value);
    }
    return encoded;
}

QVariant ORVCAccountingReportConfigurationReadWriter::encodeDictionary(const QVariantMap& dictionary)
{
    // QVariantMap keys are always strings; a map with other keys never reaches this step.
    QVariantMap encoded;
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
        const QVariant value = encodeObject(it.value());
        if (value.isValid())
            encoded.insert(it.key(), value);
    }
    return encoded;
}

QVariant ORVCAccountingReportConfigurationReadWriter::encodeDecimalNumber(const orv::Decimal& number)
{
    // Text is used because a double cannot hold values such as 0.1 exactly.
    return QVariantMap{{TypeKey, DecimalNumberType}, {DataKey, number.toString()}};
}

QVariant ORVCAccountingReportConfigurationReadWriter::encodeReportConfiguration(const ORVCAccountingReportConfiguration& configuration)
{
    const QString configurationType = configuration.configurationType();
    // Without a maker for the type the form could be written, but decodeReportConfigurationData
    // would turn it into nothing.
    ORVFSoftAssert(m_factory.classForReportConfigurationType(configurationType),
                   "encodeReportConfiguration: is encoding configuration %1 that is not registered", configurationType);
    // The enclosing frame is set aside so that the keys of a nested configuration do not mix with
    // those of its parent. Moving from an optional leaves it engaged with a moved-from map, so the
    // next line has to assign a new one. For a root, the value set aside is the empty optional.
    std::optional<QVariantMap> enclosing = std::move(m_currentFrame);
    m_currentFrame = QVariantMap();
    configuration.encodeDataWithReportConfigurationWriter(*this);
    // The configuration may have encoded nested ones meanwhile; each of them has put this frame
    // back, so it holds exactly this object's keys.
    const QVariantMap frame = std::move(*m_currentFrame);
    m_currentFrame = std::move(enclosing);
    return QVariantMap{{TypeKey, configurationType}, {DataKey, frame}};
}

// ---- Decoding ----

QVariant ORVCAccountingReportConfigurationReadWriter::decodeObject(const QVariant& value)
{
    // After a failure nothing more is decoded, so the recursion unwinds without further work.
    if (hasFailed())
        return {};
    const QMetaType type = value.metaType();
    // This test must come before isScalar, which also accepts a QDateTime and would return it
    // unconverted instead of as orv::Date.
    if (type == QMetaType::fromType<QDateTime>())
        return value.toDateTime().isValid() ? QVariant::fromValue(orv::Date::fromQDateTime(value.toDateTime())) : QVariant();
    if (reportreadwriter::isScalar(value) || type == QMetaType::fromType<orv::Decimal>())
        return value;
    if (type == QMetaType::fromType<QVariantList>() || type == QMetaType::fromType<QStringList>())
        return decodeArray(value.toList());
    if (type == QMetaType::fromType<QVariantMap>())
        return decodeDictionary(value.toMap());
    return {};
}

QVariant ORVCAccountingReportConfigurationReadWriter::decodeArray(const QVariantList& array)
{
    // The level is counted before the test, so 128 levels are accepted and the 129th fails the
    // pass.
    const reportreadwriter::NestingLevel level(m_nesting);
    if (m_nesting > MaximumNesting) {
        failWithError(reportreadwriter::corruptError(QStringLiteral("values are nested too deeply")));
        return {};
    }
    QVariantList decoded;
    decoded.reserve(array.size());
    for (const QVariant& element : array) {
        const QVariant value = decodeObject(element);
        // An invalid element alone is just left out. Only the failure flag tells that case from a
        // failed pass, which gives up the whole list.
        if (hasFailed())
            return {};
        if (value.isValid())
            decoded.append(value);
    }
    return decoded;
}

QVariant ORVCAccountingReportConfigurationReadWriter::decodeDictionary(const QVariantMap& dictionary)
{
    // A decimal map also passes the configuration test, so it has to be recognised first;
    // otherwise its type would be looked up among the makers. Both typed forms leave before the
    // count below: a decimal adds no level, and a configuration counts its own.
    if (dictionaryRepresentsDecimalNumber(dictionary))
        return decodeDecimalNumber(dictionary);
    if (dictionaryRepresentsConfiguration(dictionary))
        return decodeReportConfigurationData(dictionary);
    const reportreadwriter::NestingLevel level(m_nesting);
    if (m_nesting > MaximumNesting) {
        failWithError(reportreadwriter::corruptError(QStringLiteral("values are nested too deeply")));
        return {};
    }
    QVariantMap decoded;
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
        const QVariant value = decodeObject(it.value());
        if (hasFailed())
            return {};
        if (value.isValid())
            decoded.insert(it.key(), value);
    }
    return decoded;
}

QVariant ORVCAccountingReportConfigurationReadWriter::decodeDecimalNumber(const QVariantMap& dictionary)
{
    const QVariant text = dictionary.value(DataKey);
    const orv::Decimal number =
        text.metaType() == QMetaType::fromType<QString>() ? orv::Decimal::fromString(text.toString()) : orv::Decimal::notANumber();
    // A ".data" that is not a string has become NaN above and is refused here, as is text that
    // parses to NaN. The exact text "NaN" is the exception, so a stored not-a-number value
    // survives the round trip.
    if (number.isNaN() && text.toString() != u"NaN") {
        ORVFLog("Report configuration: the decimal number \"%1\" cannot be read", text.toString());
        return {};
    }
    return QVariant::fromValue(number);
}

QVariant ORVCAccountingReportConfigurationReadWriter::decodeReportConfigurationData(const QVariantMap& dictionary)
{
    const QVariant data = dictionary.value(DataKey);
    const QVariant type = dictionary.value(TypeKey);
    // A ".type" that is not a string gets an empty maker and ends like an unknown type.
    const ORVCAccountingReportConfigurationFactory::Maker maker = type.metaType() == QMetaType::fromType<QString>()
        ? m_factory.classForReportConfigurationType(type.toString())
        : ORVCAccountingReportConfigurationFactory::Maker();
    // An unknown type is logged but does not fail the pass, so the values around it are still
    // read.
    if (!maker) {
        ORVFLog("Report configuration: no configuration class for the type \"%1\"", type.toString());
        return {};
    }
    if (data.metaType() != QMetaType::fromType<QVariantMap>()) {
        ORVFLog("Report configuration: the values of \"%1\" are not a dictionary", type.toString());
        return {};
    }
    // A configuration counts in both counters, a list or plain map only in m_nesting. A
    // configuration inside a list inside a configuration gives a configuration depth of 2 and a
    // nesting of 3.
    const reportreadwriter::NestingLevel configurationLevel(m_configurationDepth);
    const reportreadwriter::NestingLevel level(m_nesting);
    if (m_configurationDepth > MaximumConfigurationDepth || m_nesting > MaximumNesting) {
        failWithError(reportreadwriter::corruptError(QStringLiteral("configurations are nested too deeply")));
        return {};
    }
    // The maker reads its keys from m_currentFrame, and reading a nested configuration comes back
    // into this method. Each call keeps the enclosing frame in its own local, so the parent can go
    // on reading its keys afterwards.
    std::optional<QVariantMap> enclosing = std::move(m_currentFrame);
    m_currentFrame = data.toMap();
    const ORVCAccountingReportConfigurationRef configuration = maker(*this);
    // Restored before the result is checked, so the frame is right on both ways out.
    m_currentFrame = std::move(enclosing);
    // A null from the maker without a failure drops this configuration only; a failure empties the
    // whole pass.
    if (!configuration || hasFailed())
        return {};
    return QVariant::fromValue(configuration);
}

bool ORVCAccountingReportConfigurationReadWriter::dictionaryRepresentsDecimalNumber(const QVariantMap& dictionary)
{
    // For ".data" presence is enough here; whether it is readable text is decided in
    // decodeDecimalNumber.
    const auto type = dictionary.constFind(TypeKey);
    return type != dictionary.constEnd() && type->metaType() == QMetaType::fromType<QString>() && type->toString() == DecimalNumberType
        && dictionary.contains(DataKey);
}

bool ORVCAccountingReportConfigurationReadWriter::dictionaryRepresentsConfiguration(const QVariantMap& dictionary)
{
    // The kinds of the two values are not looked at. A map with a numeric ".type" still counts as
    // a configuration and then decodes to nothing, not to a plain map.
    return dictionary.contains(DataKey) && dictionary.contains(TypeKey);
}

// ---- Writer ----

void ORVCAccountingReportConfigurationReadWriter::storeInFrame(const QString& key, const QVariant& value)
{
    // Outside a configuration there is no frame yet, so the first stored key makes one, which
    // currentFrame then shows.
    if (!m_currentFrame)
        m_currentFrame = QVariantMap();
    m_currentFrame->insert(key, value);
}

void ORVCAccountingReportConfigurationReadWriter::encodeObjectForKey(const QVariant& object, const QString& key)
{
    const QVariant encoded = encodeObject(object);
    // When nothing is stored, a value already in the frame under this key stays there.
    if (encoded.isValid())
        storeInFrame(key, encoded);
}

void ORVCAccountingReportConfigurationReadWriter::encodeBoolForKey(bool value, const QString& key)
{
    storeInFrame(key, value);
}

void ORVCAccountingReportConfigurationReadWriter::encodeIntForKey(qint32 value, const QString& key)
{
    // The number keeps its own QVariant type in the frame; frameNumber accepts each type the
    // number writers store.
    storeInFrame(key, value);
}

void ORVCAccountingReportConfigurationReadWriter::encodeFloatForKey(float value, const QString& key)
{
    storeInFrame(key, value);
}

void ORVCAccountingReportConfigurationReadWriter::encodeDoubleForKey(double value, const QString& key)
{
    storeInFrame(key, value);
}

void ORVCAccountingReportConfigurationReadWriter::encodeIntegerForKey(qint64 value, const QString& key)
{
    storeInFrame(key, value);
}

bool ORVCAccountingReportConfigurationReadWriter::containsValueForKey(const QString& key) const
{
    // Tells only that the key is present; its value may still decode to nothing.
    return m_currentFrame && m_currentFrame->contains(key);
}

// ---- Reader ----

QVariant ORVCAccountingReportConfigurationReadWriter::decodeObjectForKey(const QString& key)
{
    if (!m_currentFrame || hasFailed())
        return {};
    const auto found = m_currentFrame->constFind(key);
    // Values are decoded when asked for, not when the frame is set. Asking twice for a nested
    // configuration runs its maker twice, and an entry nobody asks for is not examined.
    return found == m_currentFrame->constEnd() ? QVariant() : decodeObject(*found);
}

QVariant ORVCAccountingReportConfigurationReadWriter::frameNumber(const QString& key) const
{
    // A maker may go on reading after a failure; it then gets 0 or NO until it returns.
    if (!m_currentFrame || hasFailed())
        return {};
    const QVariant value = m_currentFrame->value(key);
    return reportreadwriter::isPlainNumber(value) ? value : QVariant();
}

bool ORVCAccountingReportConfigurationReadWriter::decodeBoolForKey(const QString& key)
{
    const QVariant value = frameNumber(key);
    // Reals are compared as reals, because 0.2 turned into a whole number would be 0 and read as
    // NO.
    return value.isValid()
        && (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float ? value.toDouble() != 0.0
                                                                                                    : value.toLongLong() != 0);
}

qint32 ORVCAccountingReportConfigurationReadWriter::decodeIntForKey(const QString& key)
{
    // Takes its conversions from the 64-bit read: a stored 7.9 gives 7.
    return qint32(decodeIntegerForKey(key));
}

float ORVCAccountingReportConfigurationReadWriter::decodeFloatForKey(const QString& key)
{
    // A float widened to double and narrowed again keeps its value, so the detour loses nothing.
    return float(decodeDoubleForKey(key));
}

double ORVCAccountingReportConfigurationReadWriter::decodeDoubleForKey(const QString& key)
{
    const QVariant value = frameNumber(key);
    return value.isValid() ? value.toDouble() : 0.0;
}

qint64 ORVCAccountingReportConfigurationReadWriter::decodeIntegerForKey(const QString& key)
{
    const QVariant value = frameNumber(key);
    if (!value.isValid())
        return 0;
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float) {
        // A stored real is taken by its integer part; one beyond the range reads as 0.
        const double real = value.toDouble();
        // Converting a real outside the range of qint64 is undefined in C++. The bound 9.2e18 lies
        // just below 2^63, about 9.223e18, so the cast fits. Truncation goes towards zero: -2.7
        // reads as -2. Infinity and NaN read as 0.
        return std::isfinite(real) && std::fabs(real) < 9.2e18 ? qint64(std::trunc(real)) : 0;
    }
    // An unsigned value above the qint64 maximum keeps its bits and reads as negative:
    // 18446744073709551615 gives -1.
    if (value.metaType().id() == QMetaType::ULongLong)
        return qint64(value.toULongLong());
    return value.toLongLong();
}

void ORVCAccountingReportConfigurationReadWriter::failWithError(const orv::Error& error)
{
    // hasFailed tests whether m_failure is null, so a null error is replaced by a real one; stored
    // as it is, it would not stop the pass.
    if (!hasFailed())
        m_failure = error.isNull() ? reportreadwriter::corruptError(QStringLiteral("unreadable configuration")) : error;
}
