/*
 * Converts a record field between its stored value, its text in the record XML and the numbers
 * typed accessors use. valueFromString and stringFromValue switch on the type code and hand most
 * types to static helpers, and writeValue puts the text into a field element. Int and real
 * numbers, and bools spelled as numbers, pass through one number formatter shared by the process
 * under a lock. A failed conversion gives an invalid QVariant or a null QString, and writeValue
 * records a null QString as an explicit null.
 */
#include "SyncServices/Records/ORVCSyncFieldDescription.h"

#include "SyncServices/Records/ORVCSyncEntityReference.h"
#include "SyncServices/Records/ORVCSyncObject.h"
#include "SyncServices/Records/ORVCSyncSoftCheck.h"
#include "SyncServices/Records/ORVCSyncValue.h"

#include "Foundation/Dates/NSDate_ORVFISO8601.h"
#include "Foundation/XML/ORVFXMLWriter.h"

#include "platform/Decimal.h"
#include "platform/PropertyList.h"
#include "platform/format/NumberFormatter.h"

#include <QUrl>
#include <mutex>

#include <limits>

namespace {
// Guards the shared formatter. The mutex is not recursive, so formatSharedNumber and
// parseSharedNumber must not call each other while holding it.
std::mutex& sharedNumberFormatterLock()
{
    static std::mutex lock;
    return lock;
}

// The number a formatter read: an integer when the text is integral and fits, else a double.
QVariant fieldNumberFromDecimal(const orv::Decimal& decimal)
{
    if (decimal.isNaN())
        return {};
    // Comparing the integer with the decimal again accepts it only when nothing was lost, so 2.5
    // cannot come out as 2.
    if (const std::optional<qint64> integer = decimal.toInt64(); integer && orv::Decimal(*integer) == decimal)
        return QVariant(*integer);
    // Integers above the qint64 range get a second chance as unsigned: the digits
    // 9223372036854775808, one past the qint64 maximum, stay exact here, where a double could
    // round its neighbours. Text with a minus sign or a fraction fails this parse and ends as a
    // double.
    const QString text = decimal.toString();
    bool unsignedOk = false;
    const quint64 unsignedValue = text.toULongLong(&unsignedOk);
    if (unsignedOk)
        return QVariant(unsignedValue);
    return QVariant(decimal.toDouble());
}

// Gives the exact decimal of a bool, an integer or a Decimal. Floating-point input yields nullopt
// just as a non-number does, so callers check for a number themselves and choose how to convert a
// double.
std::optional<orv::Decimal> fieldDecimalFromNumber(const QVariant& number)
{
    switch (number.metaType().id()) {
    case QMetaType::Bool:
        return orv::Decimal(number.toBool() ? 1 : 0);
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        // Goes through text because toLongLong below cannot hold the upper half of the quint64
        // range.
        return orv::Decimal::fromString(QString::number(number.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return std::nullopt;
    default:
        if (ORVCSyncValue::isNumber(number))
            return orv::Decimal(number.toLongLong());
        if (number.metaType() == QMetaType::fromType<orv::Decimal>())
            return number.value<orv::Decimal>();
        return std::nullopt;
    }
}
} // namespace

ORVCSyncFieldDescription::ORVCSyncFieldDescription(const QString& name, qint32 type, bool inferred)
    : ORVCSyncPropertyDescription(name, inferred), m_type(type)
{
}

// The type code is fixed to enumeration here. The map may be null: writeValue, the getter and the
// setter each test it before use.
ORVCSyncFieldDescription::ORVCSyncFieldDescription(const QString& name, const ORVCSyncEnumerationMapRef& enumeration, bool inferred)
    : ORVCSyncPropertyDescription(name, inferred), m_type(ORVCSyncFieldTypeEnumeration), m_enumeration(enumeration)
{
}

std::shared_ptr<ORVCSyncFieldDescription> ORVCSyncFieldDescription::makeWithUnknownFieldTypeName(const QString& name,
                                                                                                 const QString& typeName)
{
    // Marked inferred, so syncObjectByPruningUndefinedFields drops such fields. The kept type name
    // lets writeValue send the field on with the type attribute it was read with.
    auto description = std::make_shared<ORVCSyncFieldDescription>(name, ORVCSyncFieldTypeUnknown, true);
    description->m_unknownTypeName = typeName;
    return description;
}

const QStringList& ORVCSyncFieldDescription::fieldTypeNames()
{
    // The order is part of the contract with ORVCSyncFieldType: a name inserted in the middle
    // would shift the code of every name after it.
    static const QStringList names{QStringLiteral("string"), QStringLiteral("bool"),        QStringLiteral("int"),
                                   QStringLiteral("real"),   QStringLiteral("decimal"),     QStringLiteral("date"),
                                   QStringLiteral("url"),    QStringLiteral("enumeration"), QStringLiteral("reference"),
                                   QStringLiteral("data"),   QStringLiteral("plist")};
    return names;
}

qint32 ORVCSyncFieldDescription::fieldTypeForFieldTypeName(const QString& name)
{
    // An unlisted name gives indexOf -1 and so 0, which is ORVCSyncFieldTypeUnknown; "date" at
    // index 5 gives 6. The match is case-sensitive.
    return static_cast<qint32>(fieldTypeNames().indexOf(name) + 1);
}

QString ORVCSyncFieldDescription::fieldTypeName() const
{
    if (m_type == ORVCSyncFieldTypeUnknown)
        return m_unknownTypeName;
    // The constructor takes any qint32, so the range is checked before at(), which requires a
    // valid index.
    if (m_type < 1 || m_type > fieldTypeNames().size())
        return {};
    return fieldTypeNames().at(m_type - 1);
}

orv::NumberFormatter& ORVCSyncFieldDescription::sharedNumberFormatter()
{
    // Built once on first use and never deleted, so it stays usable while other static objects are
    // being destroyed at exit.
    static orv::NumberFormatter* formatter = [] {
        auto* made = new orv::NumberFormatter;
        made->setLocaleId(QStringLiteral("en_US_POSIX"));
        made->setNumberStyle(orv::NumberFormatter::Style::Decimal);
        made->setUsesGroupingSeparator(false);
        made->setMaximumFractionDigits(6);
        // Parsed numbers arrive as Decimal, which lets parseSharedNumber pick an exact integer
        // type instead of starting from a double.
        made->setGeneratesDecimalNumbers(true);
        return made;
    }();
    return *formatter;
}

QString ORVCSyncFieldDescription::formatSharedNumber(const QVariant& number)
{
    if (!ORVCSyncValue::isNumber(number) && number.metaType() != QMetaType::fromType<orv::Decimal>())
        return {};
    std::lock_guard locker(sharedNumberFormatterLock());
    // Integers, bools and decimals are formatted from their exact value; only double and float
    // fall through to the last line. A NaN decimal gives a null string, the same as a non-number.
    if (const std::optional<orv::Decimal> exact = fieldDecimalFromNumber(number))
        return exact->isNaN() ? QString() : sharedNumberFormatter().stringFromNumber(*exact);
    return sharedNumberFormatter().stringFromNumber(number.toDouble());
}

QVariant ORVCSyncFieldDescription::parseSharedNumber(const QString& text)
{
    // The inner scope releases the lock as soon as the formatter has answered; the conversion
    // below works only on the local result.
    QVariant parsed;
    {
        std::lock_guard locker(sharedNumberFormatterLock());
        parsed = sharedNumberFormatter().numberFromString(text);
    }
    if (!parsed.isValid())
        return {};
    if (parsed.metaType() == QMetaType::fromType<orv::Decimal>())
        return fieldNumberFromDecimal(parsed.value<orv::Decimal>());
    return parsed;
}

// Only the exact lowercase words give a bool. Other text is read as a number, so "1" is stored as
// an integer, and stringFromBoolNumber later maps zero to "no" and other numbers to "yes".
QVariant ORVCSyncFieldDescription::boolNumberFromString(const QString& text)
{
    if (text == QLatin1String("yes"))
        return QVariant(true);
    if (text == QLatin1String("no"))
        return QVariant(false);
    return parseSharedNumber(text);
}

// Uses the same parser as real fields, so the text decides the stored type: "12" gives a qint64
// and "2.5" a double.
QVariant ORVCSyncFieldDescription::intNumberFromString(const QString& text)
{
    return parseSharedNumber(text);
}

QVariant ORVCSyncFieldDescription::realNumberFromString(const QString& text)
{
    return parseSharedNumber(text);
}

// Bypasses the shared formatter, so decimal fields need no lock and are not held to its six
// fraction digits. NaN is how fromString reports text it cannot read.
QVariant ORVCSyncFieldDescription::decimalNumberFromString(const QString& text)
{
    const orv::Decimal decimal = orv::Decimal::fromString(text);
    if (decimal.isNaN())
        return {};
    return QVariant::fromValue(decimal);
}

QVariant ORVCSyncFieldDescription::propertyListValueFromString(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Strict decoding: a stray character ends the conversion instead of being skipped, which would
    // feed altered bytes to the property list parser.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    orv::Error error;
    QVariant propertyList = orv::PropertyList::fromData(*decoded, nullptr, &error);
    // Only bytes that decoded but do not form a property list are reported; empty text and bad
    // base64 return quietly above. After the report the invalid value goes back to the caller.
    if (!propertyList.isValid())
        orvcSyncSoftCheckFailed("propertyList != nil",
                                QStringLiteral("Sync could not deserialize property list, error: %1").arg(error.debugDescription()));
    return propertyList;
}

QString ORVCSyncFieldDescription::stringFromPropertyList(const QVariant& propertyList)
{
    orv::Error error;
    // The binary form is not text, so it is carried as base64, the form
    // propertyListValueFromString expects. Empty output is taken as failure.
    const QByteArray data = orv::PropertyList::toData(propertyList, orv::PropertyListFormat::Binary, &error);
    if (data.isEmpty()) {
        orvcSyncSoftCheckFailed("data != nil",
                                QStringLiteral("Sync could not serialize property list, error: %1").arg(error.debugDescription()));
        return {};
    }
    return QString::fromLatin1(data.toBase64());
}

QString ORVCSyncFieldDescription::stringFromBoolNumber(const QVariant& number)
{
    if (!ORVCSyncValue::isNumber(number))
        return {};
    // A double is compared with zero directly, so 0.5 counts as true.
    const bool truth = number.metaType().id() == QMetaType::Double ? number.toDouble() != 0 : number.toBool();
    return truth ? QStringLiteral("yes") : QStringLiteral("no");
}

QString ORVCSyncFieldDescription::stringFromIntNumber(const QVariant& number)
{
    return formatSharedNumber(number);
}

QString ORVCSyncFieldDescription::stringFromRealNumber(const QVariant& number)
{
    return formatSharedNumber(number);
}

QString ORVCSyncFieldDescription::stringFromDecimalNumber(const QVariant& number)
{
    std::optional<orv::Decimal> decimal = fieldDecimalFromNumber(number);
    // fieldDecimalFromNumber leaves floating-point numbers to its caller, so they are converted
    // here; a non-number stays empty and gives a null string.
    if (!decimal && ORVCSyncValue::isNumber(number))
        decimal = orv::Decimal::fromDouble(number.toDouble());
    if (!decimal || decimal->isNaN())
        return {};
    return decimal->toString();
}

QVariant ORVCSyncFieldDescription::valueFromString(const QString& text) const
{
    // Null text means no value, while empty text goes on to the switch: a string field keeps it as
    // an empty string, a date or number field must parse it.
    if (text.isNull())
        return {};
    switch (m_type) {
    case ORVCSyncFieldTypeUnknown:
    case ORVCSyncFieldTypeString:
    case ORVCSyncFieldTypeEnumeration:
        return text;
    case ORVCSyncFieldTypeBool:
        return boolNumberFromString(text);
    case ORVCSyncFieldTypeInt:
        return intNumberFromString(text);
    case ORVCSyncFieldTypeReal:
        return realNumberFromString(text);
    case ORVCSyncFieldTypeDecimal:
        return decimalNumberFromString(text);
    case ORVCSyncFieldTypeDate: {
        const std::optional<orv::Date> date = orvfDateFromISO8601String(text);
        return date ? QVariant::fromValue(*date) : QVariant();
    }
    case ORVCSyncFieldTypeURL: {
        const QUrl url(text, QUrl::StrictMode);
        return url.isValid() && !text.isEmpty() ? QVariant(url) : QVariant();
    }
    case ORVCSyncFieldTypeReference: {
        // Splits at the first colon, and both sides must be non-empty: "a:b:c" gives "a" and
        // "b:c", while ":b", "a:" and "ab" give no value. The first test covers both a missing
        // colon (-1) and one at the start.
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        if (colon <= 0 || colon == text.size() - 1)
            return {};
        return QVariant::fromValue(ORVCSyncEntityReference(text.left(colon), text.mid(colon + 1)));
    }
    case ORVCSyncFieldTypeData: {
        // Unlike a property list, empty text is a value here: it decodes to an empty byte array.
        const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return {};
        return QVariant(*decoded);
    }
    case ORVCSyncFieldTypePlist:
        return propertyListValueFromString(text);
    default:
        return {};
    }
}

QString ORVCSyncFieldDescription::stringFromValue(const QVariant& value) const
{
    // The stored null marker and an invalid variant both become a null string, which writeValue
    // tells apart from empty text.
    if (!value.isValid() || ORVCSyncValue::isNull(value))
        return {};
    switch (m_type) {
    case ORVCSyncFieldTypeUnknown:
    case ORVCSyncFieldTypeEnumeration:
    case ORVCSyncFieldTypeString:
        if (value.metaType() == QMetaType::fromType<QString>())
            return value.toString();
        if (value.canConvert<QString>())
            return value.toString();
        // A type with no string conversion is represented by its type name, so the result is not
        // null.
        return QString::fromLatin1(value.metaType().name());
    case ORVCSyncFieldTypeBool:
        return stringFromBoolNumber(value);
    case ORVCSyncFieldTypeInt:
        return stringFromIntNumber(value);
    case ORVCSyncFieldTypeReal:
        return stringFromRealNumber(value);
    case ORVCSyncFieldTypeDecimal:
        return stringFromDecimalNumber(value);
    case ORVCSyncFieldTypeDate:
        // Dates, URLs, references and data need exactly their own stored type; a string that
        // happens to look like one gives a null string, with no attempt to convert it.
        if (value.metaType() != QMetaType::fromType<orv::Date>())
            return {};
        return orvfISO8601StringFromDate(value.value<orv::Date>());
    case ORVCSyncFieldTypeURL:
        if (value.metaType() != QMetaType::fromType<QUrl>())
            return {};
        // The fully encoded form suits the strict parse in valueFromString.
        return value.toUrl().toString(QUrl::FullyEncoded);
    case ORVCSyncFieldTypeReference:
        if (value.metaType() != QMetaType::fromType<ORVCSyncEntityReference>())
            return {};
        // To be read back, the description must have the two parts around a colon that
        // valueFromString splits.
        return value.value<ORVCSyncEntityReference>().description();
    case ORVCSyncFieldTypeData:
        if (value.metaType() != QMetaType::fromType<QByteArray>())
            return {};
        return QString::fromLatin1(value.toByteArray().toBase64());
    case ORVCSyncFieldTypePlist:
        return stringFromPropertyList(value);
    default:
        return {};
    }
}

bool ORVCSyncFieldDescription::writeValue(const QVariant& value, ORVFXMLWriter& writer, orv::Error* error) const
{
    const QVariant stored = ORVCSyncValue::isNull(value) ? QVariant() : value;
    QString text;
    // An enumeration field already holds its member name, so it is written as it stands. Anything
    // stored there that is not a string is written as null.
    if (storeRawValue())
        text = stored.metaType() == QMetaType::fromType<QString>() ? stored.toString() : QString();
    else
        text = stringFromValue(stored);
    if (!writer.writeStartElementName(QStringLiteral("field"), error))
        return false;
    // An element carries either the enumeration's name or the field type, never both.
    const bool typed = storeRawValue()
        ? writer.writeAttribue(QStringLiteral("enum"), orvcSyncWritableText(m_enumeration ? m_enumeration->name() : QString()), error)
        : writer.writeAttribue(QStringLiteral("type"), orvcSyncWritableText(fieldTypeName()), error);
    if (!typed || !writer.writeAttribue(QStringLiteral("name"), orvcSyncWritableText(name()), error))
        return false;
    // Tests null rather than empty, so an empty string is written as empty text and stays distinct
    // from no value. The null mark is an attribute, so it has to be written while the start tag
    // can still take attributes, which is why it replaces the characters instead of following
    // them.
    if (!text.isNull()) {
        if (!writer.writeCharacters(orvcSyncWritableText(text), error))
            return false;
    } else if (!writer.writeAttribue(QStringLiteral("null"), QStringLiteral("null"), error)) {
        return false;
    }
    return writer.writeEndElementForced(false, error);
}

// The bodies built here capture copies of the name, kind and map rather than this, so they do not
// depend on the description's lifetime.
ORVCSyncGetterBody ORVCSyncFieldDescription::implementationBlockForGetterOfType(ORVCSyncValueKind kind) const
{
    // The check does not choose another path: a real field matches none of the branches below and
    // gets the base class body.
    if (m_type == ORVCSyncFieldTypeReal)
        orvcSyncSoftCheckFailed(
            "[self type] != ORVCSyncFieldTypeReal",
            QStringLiteral("Reals are currently not supported by sync.  We need to handle writing out different persicsions"));
    const QString key = name();
    const bool integerKind = kind != ORVCSyncValueKind::Object;
    if ((m_type == ORVCSyncFieldTypeBool || m_type == ORVCSyncFieldTypeInt) && integerKind) {
        return [key, kind](const ORVCSyncObject& object) {
            const QVariant stored = object.dataValueForKey(key);
            // A missing, null or non-numeric stored value reads as 0, converted to the requested
            // kind.
            return orvcSyncNumberOfKind(ORVCSyncValue::isNumber(stored) ? stored : QVariant(qint64(0)), kind);
        };
    }
    // A bool accessor on an enumeration field is left to the base class, as is any accessor of
    // object kind.
    if (m_type == ORVCSyncFieldTypeEnumeration && integerKind && kind != ORVCSyncValueKind::Bool) {
        const ORVCSyncEnumerationMapRef map = m_enumeration;
        return [key, kind, map](const ORVCSyncObject& object) {
            const QVariant stored = object.dataValueForKey(key);
            std::optional<qint64> value;
            if (map && stored.metaType() == QMetaType::fromType<QString>())
                value = map->valueForName(stored.toString());
            // With no map, no stored name or a name the map does not know, the getter answers 0.
            return orvcSyncNumberOfKind(QVariant(value.value_or(0)), kind);
        };
    }
    return ORVCSyncPropertyDescription::implementationBlockForGetterOfType(kind);
}

ORVCSyncSetterBody ORVCSyncFieldDescription::implementationBlockForSetterOfType(ORVCSyncValueKind kind) const
{
    if (m_type == ORVCSyncFieldTypeReal)
        orvcSyncSoftCheckFailed(
            "[self type] != ORVCSyncFieldTypeReal",
            QStringLiteral("Reals are currently not supported by sync.  We need to handle writing out different persicsions"));
    const QString key = name();
    const bool integerKind = kind != ORVCSyncValueKind::Object;
    if ((m_type == ORVCSyncFieldTypeBool || m_type == ORVCSyncFieldTypeInt) && integerKind) {
        // The value is converted to the accessor's kind before it is stored, so the data holds
        // what a getter of the same kind returns.
        return [key, kind](ORVCSyncObject& object, const QVariant& value) { object.setDataValue(orvcSyncNumberOfKind(value, kind), key); };
    }
    if (m_type == ORVCSyncFieldTypeEnumeration && integerKind && kind != ORVCSyncValueKind::Bool) {
        const ORVCSyncEnumerationMapRef map = m_enumeration;
        return [key, kind, map](ORVCSyncObject& object, const QVariant& value) {
            // Enumeration data is kept as the member name, not the number, because writeValue
            // writes it unconverted. A number without a name in the map stores null.
            const QString memberName = map ? map->nameForValue(orvcSyncNumberOfKind(value, kind)) : QString();
            object.setDataValue(memberName.isNull() ? QVariant() : QVariant(memberName), key);
        };
    }
    if (m_type == ORVCSyncFieldTypeDate) {
        // Through the text form and back, so a stored date is what the reader would produce.
        return [key](ORVCSyncObject& object, const QVariant& value) {
            std::optional<orv::Date> date;
            if (value.metaType() == QMetaType::fromType<orv::Date>())
                date = orvfDateFromISO8601String(orvfISO8601StringFromDate(value.value<orv::Date>()));
            // A value that is not a date, or whose text does not parse back, overwrites the field
            // with null.
            object.setDataValue(date ? QVariant::fromValue(*date) : QVariant(), key);
        };
    }
    if (m_type == ORVCSyncFieldTypePlist) {
        return [key](ORVCSyncObject& object, const QVariant& value) {
            // A value that is no valid property list is ignored and the earlier one stays, unlike
            // the date setter, which replaces it with null.
            if (orv::PropertyList::isValidPropertyList(value))
                object.setDataValue(value, key);
        };
    }
    return ORVCSyncPropertyDescription::implementationBlockForSetterOfType(kind);
}

ORVCSyncPropertyDescriptionRef orvcSyncEnumerationField(const QString& name, const QString& mapName)
{
    // The map is looked up once, when the field is made, and the description keeps that result.
    return std::make_shared<ORVCSyncFieldDescription>(name, ORVCSyncEnumerationMap::findEnumeration(mapName), false);
}
