/*
 * Writes a nested record field as one XML element, going down through the record's own writeFields
 * so that deeper records become nested elements.
 */
#include "SyncServices/Records/ORVCSyncRecordDescription.h"

#include "SyncServices/Records/ORVCSyncObject.h"
#include "SyncServices/Records/ORVCSyncValue.h"

#include "Foundation/XML/ORVFXMLWriter.h"

ORVCSyncRecordDescription::ORVCSyncRecordDescription(const QString& name, const QString& recordTypeName, bool inferred)
    : ORVCSyncPropertyDescription(name, inferred), m_recordTypeName(recordTypeName)
{
}

// The start element is written before the value is looked at, so a false result can leave an open
// element behind and the output must be dropped.
bool ORVCSyncRecordDescription::writeValue(const QVariant& value, ORVFXMLWriter& writer, orv::Error* error) const
{
    if (!writer.writeStartElementName(QStringLiteral("record"), error)
        || !writer.writeAttribue(QStringLiteral("type"), orvcSyncWritableText(m_recordTypeName), error)
        || !writer.writeAttribue(QStringLiteral("name"), orvcSyncWritableText(name()), error))
        return false;
    const ORVCSyncObjectRef record = ORVCSyncValue::object(value);
    // Null here means no value, the null marker or a value of another type; the first two are
    // written with a null attribute. A record without fields gets no such attribute, which keeps
    // empty and null apart.
    if (!record) {
        if (!value.isValid() || ORVCSyncValue::isNull(value)) {
            if (!writer.writeAttribue(QStringLiteral("null"), QStringLiteral("null"), error))
                return false;
        } else {
            return false; // not a record: the document would not read back
        }
    } else if (!record->writeFields(writer, error)) {
        return false;
    }
    return writer.writeEndElementForced(false, error);
}
