#pragma once
// A field holding a nested record of one record type.

#include "SyncServices/ORVSyncServicesExport.h"
#include "SyncServices/Records/ORVCSyncPropertyDescription.h"

class ORV_SYNC_SERVICES_TESTS_EXPORT ORVCSyncRecordDescription : public ORVCSyncPropertyDescription {
public:
    ORVCSyncRecordDescription(const QString& name, const QString& recordTypeName, bool inferred);

    Kind kind() const override { return Kind::Record; }
    const QString& recordTypeName() const { return m_recordTypeName; }

    // Writes the record element: type is this description's record type, whatever the record's class.
    [[nodiscard]] bool writeValue(const QVariant& value, ORVFXMLWriter& writer, orv::Error* error) const override;

private:
    QString m_recordTypeName;
};

// The description of a field of a record class's type, for the field tables.
template <typename RecordClass>
ORVCSyncPropertyDescriptionRef orvcSyncRecordField(const QString& name)
{
    return std::make_shared<ORVCSyncRecordDescription>(name, RecordClass::staticSyncClass().typeName(), false);
}
