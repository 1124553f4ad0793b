#pragma once
// The row model of a group's page: one row per object of the group, named by the object's grouping
// type and id, with the icon, name and formatted value the row shows. Two rows are equal when both
// carry the same grouping type and id (rows without id equal only themselves). Every property is
// read and replaced under the row's mutex: the value arrives from the calculation queue.
#include <QIcon>
#include <QString>

#include <memory>
#include <mutex>

namespace orv {
class ManagedObject;
}

class ORVGroupViewRepresentedObject {
public:
    ORVGroupViewRepresentedObject() = default;
    ORVGroupViewRepresentedObject(QString groupedObjectType, QString groupedObjectID);
    ORVGroupViewRepresentedObject(const ORVGroupViewRepresentedObject&) = delete;
    ORVGroupViewRepresentedObject& operator=(const ORVGroupViewRepresentedObject&) = delete;

    QIcon image() const;
    void setImage(const QIcon& image);
    QString name() const;
    void setName(const QString& name);
    QString value() const;
    void setValue(const QString& value);
    QString groupedObjectID() const;
    void setGroupedObjectID(const QString& id);
    QString groupedObjectType() const;
    void setGroupedObjectType(const QString& type);

    bool isEqual(const ORVGroupViewRepresentedObject& other) const;
    size_t hash() const;
    // With an object: whether its grouping id and type are this row's; with none, whether the row
    // has no id.
    bool representsGroupedObject(const orv::ManagedObject* object) const;
    // Whether the grouping type (of a groupable class) is this row's.
    bool representsKindOfGroupingType(const QString& groupingType) const;

private:
    mutable std::mutex m_mutex;
    QIcon m_image;
    QString m_name;
    QString m_value;
    QString m_groupedObjectID;
    QString m_groupedObjectType;
};

using ORVGroupViewRepresentedObjectRef = std::shared_ptr<ORVGroupViewRepresentedObject>;
