#pragma once
// A small accounting-shaped model kept twice: as FixtureObjects in memory and as rows of an
// in-memory SQLite database, so that a predicate can be answered both ways and compared.

#include "FixtureObject.h"

#include "platform/predicate/Predicate.h"
#include "platform/predicate/PredicateSqlSchema.h"

#include <QHash>
#include <QSet>

#include <optional>

struct sqlite3;

namespace orvtest {

struct FixtureAttribute {
    QString key;
    orv::SqlColumnKind kind;
};

struct FixtureRelationship {
    QString key;
    QString destination;
    enum class Kind {
        ToOne,
        ToMany,
        ManyToMany
    } kind;
    QString inverseKey; // ToMany: the destination's to-one key back; ManyToMany: the join table
};

struct FixtureEntity {
    QString name;
    QString table; // the root entity's table
    QString parent; // sub-entities share their parent's table
    QList<FixtureAttribute> attributes;
    QList<FixtureRelationship> relationships;
};

class FixtureStore : public orv::PredicateSqlSchema {
public:
    explicit FixtureStore(QList<FixtureEntity> entities);
    ~FixtureStore() override;
    FixtureStore(const FixtureStore&) = delete;
    FixtureStore& operator=(const FixtureStore&) = delete;

    std::shared_ptr<FixtureObject> insert(const QString& entity, const QVariantMap& attributes = {});
    // Sets a to-one relationship and its inverse to-many list.
    void relate(const std::shared_ptr<FixtureObject>& object, const QString& key, const std::shared_ptr<FixtureObject>& target);
    // Adds to a many-to-many relationship (one direction, as the fixture model uses it).
    void addToMany(const std::shared_ptr<FixtureObject>& object, const QString& key, const std::shared_ptr<FixtureObject>& target);
    // Writes every object into the database; call once after building the objects.
    bool save(QString* message);

    // The objects of an entity and its sub-entities that the predicate accepts, in memory.
    QSet<FixtureObject*> evaluateInMemory(const orv::Predicate& predicate, const QString& entity) const;
    // The same through compiled SQL (plus the residual in memory); nullopt with a message on failure.
    std::optional<QSet<FixtureObject*>> fetch(const orv::Predicate& predicate, const QString& entity, QString* message,
                                              orv::Error* error = nullptr) const;

    sqlite3* database() const { return m_database; }

    std::optional<orv::SqlEntityMapping> entityMapping(const QString& entity) const override;
    std::optional<orv::SqlKeyMapping> keyMapping(const QString& entity, const QString& key) const override;
    std::optional<qint64> primaryKeyOfObject(const QVariant& object, const QString& entity) const override;

private:
    std::optional<qint64> keyOf(const QVariant& object) const;
    const FixtureEntity* entityNamed(const QString& name) const;
    const FixtureEntity& rootOf(const FixtureEntity& entity) const;
    QList<const FixtureEntity*> familyOf(const FixtureEntity& entity) const; // itself and its sub-entities
    bool isKindOf(const QString& entity, const QString& ancestor) const;

    QList<FixtureEntity> m_entities;
    QList<std::shared_ptr<FixtureObject>> m_objects;
    QHash<const orv::KeyValueCoding*, qint64> m_keys;
    sqlite3* m_database = nullptr;
};

} // namespace orvtest
