#pragma once
// Values of attributes in memory: every attribute type has one canonical QVariant type, and a
// value given by a caller is brought to it (or refused) before an object keeps it.
//
//   integer16/32/64 → qlonglong (in range)    double → double     boolean → bool
//   string → QString    decimal → orv::Decimal    date → orv::Date
//   binary → QByteArray    transformable → any value its transformer takes
//
// A nil value is an invalid QVariant for every type.

#include "platform/ORVPlatformExport.h"
#include "platform/store/AttributeDescription.h"

#include <QJsonValue>
#include <QVariant>

namespace orv {

// The canonical form of `value` for the attribute, or nullopt when it cannot be one.
ORV_PLATFORM_TESTS_EXPORT std::optional<QVariant> canonicalAttributeValue(const AttributeDescription& attribute, const QVariant& value);

// Model files: an attribute default from JSON and back.
QVariant attributeValueFromJson(AttributeType type, const QJsonValue& json);
QJsonValue attributeValueToJson(AttributeType type, const QVariant& value);

} // namespace orv
