#pragma once
// A sync object keeps its fields in one dictionary from field name to stored value and knows, per
// class, a description of each field (ORVCSyncClass). An absent key carries no information; the
// null marker (ORVCSyncValue::null()) is an explicitly empty field. Sync objects are not guarded:
// one thread uses an object at a time. Record classes declare their fields in a static table and
// add thin typed accessors over fieldValue/setFieldValue (or typedValue/setTypedValue).

#include "SyncServices/ORVSyncServicesExport.h"
#include "SyncServices/Records/ORVCSyncClass.h"
#include "SyncServices/Records/ORVCSyncValue.h"

#include "platform/Error.h"
#include "platform/KeyedCoding.h"

#include <QHash>
#include <QStringList>

class ORVFXMLWriter;
namespace orv {
class KeyedUnarchiver;
}

class ORV_SYNC_SERVICES_EXPORT ORVCSyncObject : public orv::KeyedCoding {
public:
    using Data = QHash<QString, QVariant>;

    explicit ORVCSyncObject(const ORVCSyncClass& syncClass);
    ~ORVCSyncObject() override = default;
    static const ORVCSyncClass& staticSyncClass();
    const ORVCSyncClass& syncClass() const { return *m_syncClass; }

    const Data& data() const { return m_data; }
    Data& data() { return m_data; }
    void setData(const Data& data) { m_data = data; }

    // A new object of the same class whose data holds a copy of every stored value: nested
    // records are copied in depth, containers as containers with shared elements.
    ORVCSyncObjectRef copy() const;
    // A new empty object of the same class (an entity keeps its unique id).
    ORVCSyncObjectRef copyEmptyObjectForMerge() const;

    // Case-insensitive order, ties broken by case.
    static QStringList orderProperties(QStringList names);
    QList<ORVCSyncPropertyDescriptionRef> allPropertyDescriptions() const;
    // The keys of the data in writing order.
    QStringList usedPropertyNames() const;
    QString description() const;

    // Same class (not a subclass) and equal data value by value; an entity's unique id takes no part.
    bool isEqualToSyncObject(const ORVCSyncObject* other) const;
    friend bool operator==(const ORVCSyncObject& a, const ORVCSyncObject& b) { return a.isEqualToSyncObject(&b); }
    // Consistent with equality: depends on the data's keys only.
    size_t hash() const;

    // Record classes repair or reject their own data here and then call the base (true).
    [[nodiscard]] virtual bool validateSelfForSync(orv::Error* error);
    // This object, then every nested object (in records, arrays, sets and dictionary values);
    // the first failure answers.
    [[nodiscard]] virtual bool validateObjectTreeForSync(orv::Error* error);

    ORVCSyncPropertyDescriptionRef descriptionForProperty(const QString& name) const { return m_syncClass->descriptionForProperty(name); }
    // True for a stored value, the null marker included.
    bool hasValueForProperty(const QString& name) const { return m_data.contains(name); }
    QVariant dataValueForProperty(const QString& name) const { return dataValueForKey(name); }
    void clearValueForProperty(const QString& name) { m_data.remove(name); }
    // The stored value; none for an absent key and for the null marker.
    QVariant dataValueForKey(const QString& name) const;
    // Stores the value; none stores the null marker.
    void setDataValue(const QVariant& value, const QString& name);
    // Key access by name for every described field, learned ones included; false (nothing read
    // or written) for a name without a description.
    bool valueForDescribedKey(const QString& name, QVariant* value) const;
    bool setValueForDescribedKey(const QVariant& value, const QString& name);

    // A copy keeping only the fields whose description is declared (not learned); nested records
    // are pruned too. Record classes may refine it.
    virtual ORVCSyncObjectRef syncObjectByPruningUndefinedFields() const;

    // Typed access through the class's accessor bodies (see ORVCSyncPropertyDescription.h): integer
    // kinds answer numbers of the declared width, enumeration fields convert names and numbers
    // through their map, dates keep whole seconds, property lists store only valid lists. A name
    // without a description reads none and writes nothing.
    QVariant fieldValue(const QString& name) const;
    void setFieldValue(const QString& name, const QVariant& value);
    template <typename T>
    T typedValue(const QString& name) const
    {
        return fieldValue(name).template value<T>();
    }
    template <typename T>
    void setTypedValue(const QString& name, const T& value)
    {
        setFieldValue(name, QVariant::fromValue(value));
    }

    // Writes one element per stored field, in usedPropertyNames order; false for a field without
    // a description or one whose description fails.
    [[nodiscard]] bool writeFields(ORVFXMLWriter& writer, orv::Error* error) const;

    // Keyed archives: the data under "data".
    QString archivedClassName() const override { return m_syncClass->className(); }
    QStringList archivedClassHierarchy() const override;
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    // Lets an unarchiver read sync objects: the base classes, every registered entity and record
    // class, entity references and the null marker.
    static void registerArchiveClasses(orv::KeyedUnarchiver& unarchiver);
    // A keyed archive (binary property list) of a sync object, a reference or any stored value.
    static QByteArray archiveSyncValue(const QVariant& value, orv::Error* error = nullptr);
    // Reads an archive made by archiveSyncValue.
    static QVariant unarchiveSyncObject(const QByteArray& archive, orv::Error* error = nullptr);

    // Three-way merge (ORVCSyncMerge.cpp).
    static QVariant mergedProperty(const ORVCSyncPropertyDescriptionRef& description, const QVariant& base, const QVariant& remote,
                                   const QVariant& local, bool preferRemoteValue, orv::Error* error);
    static QVariant mergedArrayProperty(const ORVCSyncPropertyDescriptionRef& description, const QVariant& base, const QVariant& remote,
                                        const QVariant& local, bool preferRemoteValue, orv::Error* error);
    static QVariant mergedSetProperty(const ORVCSyncPropertyDescriptionRef& description, const QVariant& base, const QVariant& remote,
                                      const QVariant& local, bool preferRemoteValue, orv::Error* error);
    static QVariant mergedFieldFromBase(const QVariant& base, const QVariant& remote, const QVariant& local, bool preferRemoteValue,
                                        orv::Error* error);
    static bool getMergedValue(QVariant* value, const ORVCSyncPropertyDescriptionRef& description, const ORVCSyncObject* base,
                               const ORVCSyncObject* remote, const ORVCSyncObject* local, bool preferRemoteValue, orv::Error* error);
    // Null when every object is null, or (on entities) when the merged entity fails validation.
    static ORVCSyncObjectRef syncObjectByMergingBase(const ORVCSyncObject* base, const ORVCSyncObject* remote, const ORVCSyncObject* local,
                                                     bool preferRemoteValues, orv::Error* error);

protected:
    // The unique id a copy keeps; empty for records.
    virtual QString identityForCopy() const { return {}; }
    // Reads "data" (and what subclasses add) from an archive.
    virtual bool decodeFromCoder(orv::KeyedUnarchiver& coder);

private:
    const ORVCSyncClass* m_syncClass;
    Data m_data;
};
