#pragma once
// A model object for predicate tests: an entity name and its values by key. To-one
// relationships hold an orv::ObjectRef, to-many relationships a QVariantList of them.

#include "platform/KeyValueCoding.h"

#include <QVariantMap>

namespace orvtest {

class FixtureObject : public orv::KeyValueCoding {
public:
    FixtureObject(QString entity, QVariantMap values) : m_entity(std::move(entity)), m_values(std::move(values)) {}

    static std::shared_ptr<FixtureObject> make(const QString& entity, const QVariantMap& values = {})
    {
        return std::make_shared<FixtureObject>(entity, values);
    }

    QVariant valueForKey(const QString& key) const override
    {
        // Every key of the entity answers, nil when it has no value.
        return m_values.value(key);
    }

    void set(const QString& key, const QVariant& value) { m_values.insert(key, value); }
    void clear() { m_values.clear(); }
    void append(const QString& key, const orv::ObjectRef& object)
    {
        QVariantList list = m_values.value(key).toList();
        list.append(orv::variantFromObject(object));
        m_values.insert(key, list);
    }
    QVariant ref() { return orv::variantFromObject(shared_from_this()); }

    const QString& entity() const { return m_entity; }
    const QVariantMap& values() const { return m_values; }
    QString className() const override { return m_entity; }

private:
    QString m_entity;
    QVariantMap m_values;
};

} // namespace orvtest
