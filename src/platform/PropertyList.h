#pragma once
// Property lists: XML and binary property-list files read into QVariant trees and written back.
//
// Value mapping (both directions):
//   dict    <-> QVariantMap (QVariantHash is written too; keys are strings)
//   array   <-> QVariantList (QStringList is written too)
//   string  <-> QString
//   data    <-> QByteArray
//   date    <-> QDateTime in UTC, to the millisecond, as dates travel elsewhere in QVariants
//               (a QDateTime or an orv::Date is written; orv::Date keeps its exact seconds)
//   integer <-> qint64; values above the signed 64-bit range read and write as quint64
//   real    <-> double (float is written too); an orv::Decimal is written as a real when the
//               real reads back as the same decimal (Decimal::fromDouble), and refused otherwise
//   boolean <-> bool
//   uid     <-> orv::PropertyListUid (only keyed archives use it)
// Every other value, and nil (an invalid QVariant), cannot be written: the write fails with
// NSPropertyListWriteInvalidError and names the offending value.

#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace orv {

enum class PropertyListFormat {
    Xml,
    Binary
};

// An object reference inside a keyed archive's property list.
struct PropertyListUid {
    quint64 value = 0;
    bool operator==(const PropertyListUid& other) const { return value == other.value; }
};

// Codes of the Cocoa domain for property lists.
enum : qint64 {
    NSPropertyListReadCorruptError = 3840,
    NSPropertyListWriteInvalidError = 3852,
};

class ORV_PLATFORM_EXPORT PropertyList {
public:
    // Reads an XML or binary property list (the format is recognised from the bytes).
    // Malformed input answers an invalid QVariant and fills NSPropertyListReadCorruptError.
    [[nodiscard]] static QVariant fromData(const QByteArray& bytes, PropertyListFormat* format = nullptr, Error* error = nullptr);
    // Reads a property-list file; a missing or unreadable file fails with the file error.
    [[nodiscard]] static QVariant fromFile(const QString& path, PropertyListFormat* format = nullptr, Error* error = nullptr);

    // Serialises a value tree; an empty QByteArray and an error when it holds a value that
    // is not a property-list type.
    [[nodiscard]] static QByteArray toData(const QVariant& value, PropertyListFormat format, Error* error = nullptr);
    // Serialises and writes atomically (the file is replaced whole or left as it was).
    [[nodiscard]] static bool writeToFile(const QVariant& value, const QString& path, PropertyListFormat format, Error* error = nullptr);

    // True when the whole tree holds only property-list values.
    static bool isValidPropertyList(const QVariant& value);
};

} // namespace orv

Q_DECLARE_METATYPE(orv::PropertyListUid)
