#pragma once
// Tells the predicate compiler how the store lays out its entities (see StoreSchema.h).

#include "platform/ORVPlatformExport.h"
#include "platform/predicate/PredicateSqlSchema.h"
#include "platform/store/sqlite/StoreSchema.h"

namespace orv::sqlite {

class ORV_PLATFORM_TESTS_EXPORT StorePredicateSchema final : public PredicateSqlSchema {
public:
    StorePredicateSchema(const StoreSchema& schema, quint32 storeNumber) : m_schema(schema), m_storeNumber(storeNumber) {}

    std::optional<SqlEntityMapping> entityMapping(const QString& entity) const override;
    std::optional<SqlKeyMapping> keyMapping(const QString& entity, const QString& key) const override;
    std::optional<qint64> primaryKeyOfObject(const QVariant& object, const QString& entity) const override;

private:
    const StoreSchema& m_schema;
    quint32 m_storeNumber;
};

} // namespace orv::sqlite
