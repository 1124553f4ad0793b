#pragma once
// What predicate compilation needs to know of a store's SQLite layout: which table holds an
// entity, and what each key of an entity is (a column, a to-one foreign key, a to-many link).
// The object store implements it from its model; tests implement it for a fixture schema.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace orv {

// How a value is stored in its column, which decides how it is bound and compared.
enum class SqlColumnKind {
    Integer, // 64-bit integers
    Real, // doubles
    Decimal, // decimal text in a column declared COLLATE ORVDecimal (registered with the SQL
        // functions): = and < compare numerically and exactly, and so do its indexes
    Text,
    Boolean, // 0 or 1
    Date, // seconds since 2001-01-01T00:00:00Z as a double
    ObjectReference, // a primary key
    Opaque, // binary or transformed values: only nil tests compile, the rest is left for memory
};

struct SqlEntityMapping {
    QString table;
    QString primaryKeyColumn;
    // Sub-entities sharing a table: the column naming the entity and the values that belong
    // to this entity (itself and its sub-entities). Empty when the table holds one entity.
    QString entityColumn;
    QVariantList entityValues;
};

struct SqlKeyMapping {
    enum class Kind {
        Attribute,
        ToOne,
        ToMany
    };
    Kind kind = Kind::Attribute;
    SqlColumnKind columnKind = SqlColumnKind::Text; // Attribute
    QString column; // Attribute: its column; ToOne: the foreign key in the source table
    QString destinationEntity; // ToOne, ToMany
    // ToMany through an inverse to-one: the destination's column that holds the source's key.
    QString inverseColumn;
    // ToMany through a join table (many-to-many), used when inverseColumn is empty.
    QString joinTable;
    QString joinSourceColumn;
    QString joinDestinationColumn;
    // Text attribute: a column holding the value folded by case and diacritics (orv_fold with
    // [cd]), kept by the store and indexed, so that [cd] comparisons need no function on a column.
    QString foldedColumn;
};

class PredicateSqlSchema {
public:
    virtual ~PredicateSqlSchema() = default;

    virtual std::optional<SqlEntityMapping> entityMapping(const QString& entity) const = 0;
    // The mapping of a key of an entity (inherited keys included); nullopt for unknown keys.
    virtual std::optional<SqlKeyMapping> keyMapping(const QString& entity, const QString& key) const = 0;
    // The primary key of an object (or object id) that lives in this store, in the table of the
    // entity given, so that it can equal a row of that entity; nullopt for anything else.
    virtual std::optional<qint64> primaryKeyOfObject(const QVariant& object, const QString& entity) const = 0;
};

} // namespace orv
