#pragma once
// Values of attributes in memory: every attribute type has one canonical QVariant type, and a
// value given by a caller is brought to it (or refused) before an object keeps it.
//
//   integer16/32/64 → qlonglong (in range)    double → double     boolean → bool
//   string → QString    decimal → QString, exact decimal text ("-12.50")    date → QDateTime (UTC)
//   binary → QByteArray    transformable → any value its transformer takes
//
// A nil value is an invalid QVariant for every type.

#include "platform/store/AttributeDescription.h"

#include <QJsonValue>
#include <QVariant>

namespace orv {

// The canonical form of `value` for the attribute, or nullopt when it cannot be one.
std::optional<QVariant> canonicalAttributeValue(const AttributeDescription& attribute, const QVariant& value);

// Exact decimal text: optional minus, digits, optional fraction. Leading zeros and a plus sign
// are dropped; the fraction digits stay as written. Nullopt when the text is no decimal number.
std::optional<QString> canonicalDecimalText(const QString& text);
// Numeric order of two canonical decimal texts: negative, zero or positive.
int compareDecimalText(QStringView left, QStringView right);

// Model files: an attribute default from JSON and back.
QVariant attributeValueFromJson(AttributeType type, const QJsonValue& json);
QJsonValue attributeValueToJson(AttributeType type, const QVariant& value);

// Dates are kept in stores as seconds since 2001-01-01T00:00:00Z.
double secondsSinceReferenceDate(const QDateTime& dateTime);
QDateTime dateFromSecondsSinceReferenceDate(double seconds);

} // namespace orv
