#pragma once
// The sync service's JSON objects as thin typed views over the object itself: the received
// dictionary is kept as it came, so members this program does not know survive a round trip.
// Typed accessors of the subclasses read and write fixed members.

#include "Foundation/XML/ORVFSerializableObject.h"
#include "SyncServices/ORVSyncServicesExport.h"
#include "platform/Date.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <optional>

class ORV_SYNC_SERVICES_EXPORT ORVCSyncServiceObject : public ORVFSerializableObject {
public:
    ORVCSyncServiceObject() = default;
    explicit ORVCSyncServiceObject(const QVariantMap& data) : ORVFSerializableObject(data) {}

    // The compact JSON of the dictionary; nothing when it holds a value JSON cannot carry.
    std::optional<QByteArray> JSONDataValue() const;
    // The same JSON as text.
    std::optional<QString> JSONStringValue() const;

    // The service's date-time text, "yyyy-MM-dd'T'HH:mm:ss.SSSZ" (milliseconds and a "+hhmm"
    // offset), written in the given zone (empty: the system's zone).
    static QString syncServiceDateTimeStringFromDate(const orv::Date& date, const QString& timeZoneId = {});
    // The date of such a text in any offset; nothing when the text does not have that form.
    static std::optional<orv::Date> dateFromSyncServiceDateTimeString(const QString& text);

    QString className() const override { return QStringLiteral("ORVCSyncServiceObject"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;

    // Member readers and writers shared by the subclasses.
    QString stringMember(const QString& key) const;
    void setStringMember(const QString& key, const QString& value);
    std::optional<QByteArray> bytesMember(const QString& key) const;
    void setBytesMember(const QString& key, const std::optional<QByteArray>& value);
    std::optional<orv::Date> dateMember(const QString& key) const;
    void setDateMember(const QString& key, const std::optional<orv::Date>& value);
};

// True when the value is something JSON can carry (text, number, boolean, null, and lists and
// maps of such values).
bool orvcIsJSONCompatibleValue(const QVariant& value);

// The compact JSON of the elements' dictionaries; nothing when one of them is not valid JSON.
template <typename Objects>
std::optional<QByteArray> orvcDataWithJSONSyncServiceObjects(const Objects& objects);

ORV_SYNC_SERVICES_TESTS_EXPORT std::optional<QByteArray> orvcDataWithJSONObjectList(const QVariantList& dictionaries);

template <typename Objects>
std::optional<QByteArray> orvcDataWithJSONSyncServiceObjects(const Objects& objects)
{
    QVariantList dictionaries;
    for (const auto& object : objects)
        dictionaries.append(object->data());
    return orvcDataWithJSONObjectList(dictionaries);
}
