#pragma once
// The object store's SQLite layout as predicate compilation sees it: entity tables "E_<root>"
// with "_pk" and the entity number "_ent", attribute and to-one columns named after their
// property, to-many relationships through the inverse to-one column or the join table.

#include "platform/predicate/PredicateSqlSchema.h"

namespace orv::sqlite {
class StoreSchema;
}

namespace orv {

class StorePredicateSchema : public PredicateSqlSchema {
public:
    // Objects match rows only when they were saved to the store with this number.
    StorePredicateSchema(const sqlite::StoreSchema& schema, quint32 storeNumber);

    std::optional<SqlEntityMapping> entityMapping(const QString& entity) const override;
    std::optional<SqlKeyMapping> keyMapping(const QString& entity, const QString& key) const override;
    std::optional<qint64> primaryKeyOfObject(const QVariant& object) const override;

private:
    const sqlite::StoreSchema& m_schema;
    quint32 m_storeNumber;
};

} // namespace orv
