#pragma once
// A plain value of one of the eleven field types, with its text form in the record XML.

#include "SyncServices/ORVSyncServicesExport.h"
#include "SyncServices/Records/ORVCSyncEnumerationMap.h"
#include "SyncServices/Records/ORVCSyncPropertyDescription.h"

#include <QStringList>

enum ORVCSyncFieldType : qint32 {
    ORVCSyncFieldTypeUnknown = 0, // a type name this version does not know; text kept unchanged
    ORVCSyncFieldTypeString = 1,
    ORVCSyncFieldTypeBool = 2,
    ORVCSyncFieldTypeInt = 3,
    ORVCSyncFieldTypeReal = 4,
    ORVCSyncFieldTypeDecimal = 5,
    ORVCSyncFieldTypeDate = 6,
    ORVCSyncFieldTypeURL = 7,
    ORVCSyncFieldTypeEnumeration = 8,
    ORVCSyncFieldTypeReference = 9,
    ORVCSyncFieldTypeData = 10,
    ORVCSyncFieldTypePlist = 11,
};

namespace orv {
class NumberFormatter;
}

class ORV_SYNC_SERVICES_TESTS_EXPORT ORVCSyncFieldDescription : public ORVCSyncPropertyDescription {
public:
    ORVCSyncFieldDescription(const QString& name, qint32 type, bool inferred);
    ORVCSyncFieldDescription(const QString& name, const ORVCSyncEnumerationMapRef& enumeration, bool inferred);
    // Type 0, inferred, keeping the type name read.
    static std::shared_ptr<ORVCSyncFieldDescription> makeWithUnknownFieldTypeName(const QString& name, const QString& typeName);

    Kind kind() const override { return Kind::Field; }
    qint32 type() const { return m_type; }
    const ORVCSyncEnumerationMapRef& enumeration() const { return m_enumeration; }
    const QString& unknownTypeName() const { return m_unknownTypeName; }
    // The wire name of the type; the kept name for type 0; null outside the list.
    QString fieldTypeName() const;
    // Enumeration fields store the member name unconverted.
    bool storeRawValue() const { return m_type == ORVCSyncFieldTypeEnumeration; }

    // Text conversions; none (an invalid QVariant or a null QString) when a conversion fails.
    QVariant valueFromString(const QString& text) const;
    QString stringFromValue(const QVariant& value) const;

    static QVariant boolNumberFromString(const QString& text);
    static QVariant intNumberFromString(const QString& text);
    static QVariant realNumberFromString(const QString& text);
    static QVariant decimalNumberFromString(const QString& text);
    static QVariant propertyListValueFromString(const QString& text);
    static QString stringFromPropertyList(const QVariant& propertyList);
    static QString stringFromBoolNumber(const QVariant& number);
    static QString stringFromIntNumber(const QVariant& number);
    static QString stringFromRealNumber(const QVariant& number);
    static QString stringFromDecimalNumber(const QVariant& number);

    [[nodiscard]] bool writeValue(const QVariant& value, ORVFXMLWriter& writer, orv::Error* error) const override;
    ORVCSyncGetterBody implementationBlockForGetterOfType(ORVCSyncValueKind kind) const override;
    ORVCSyncSetterBody implementationBlockForSetterOfType(ORVCSyncValueKind kind) const override;

    // "string", "bool", "int", "real", "decimal", "date", "url", "enumeration", "reference",
    // "data", "plist": the code is the position plus one.
    static const QStringList& fieldTypeNames();
    static qint32 fieldTypeForFieldTypeName(const QString& name);
    // One formatter for the process (POSIX locale, decimal style, no grouping, at most six
    // fraction digits); use it only through the two functions below, which hold its lock.
    static orv::NumberFormatter& sharedNumberFormatter();
    static QString formatSharedNumber(const QVariant& number);
    static QVariant parseSharedNumber(const QString& text);

private:
    qint32 m_type = ORVCSyncFieldTypeUnknown;
    ORVCSyncEnumerationMapRef m_enumeration;
    QString m_unknownTypeName;
};

// Factories for the field tables of record classes.
template <qint32 FieldType>
ORVCSyncPropertyDescriptionRef orvcSyncField(const QString& name)
{
    return std::make_shared<ORVCSyncFieldDescription>(name, FieldType, false);
}
// An enumeration field over a registered map (for the built-in maps, always there).
ORV_SYNC_SERVICES_TESTS_EXPORT ORVCSyncPropertyDescriptionRef orvcSyncEnumerationField(const QString& name, const QString& mapName);
