// Reads of plain values: the columns a plan names for the rows its predicate selects, in its
// order, without making rows of whole objects.

#include "platform/Date.h"
#include "platform/predicate/PredicateSqlCompiler.h"
#include "platform/store/AttributeDescription.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/RelationshipDescription.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/StoredValueFetch.h"
#include "platform/store/sqlite/SQLiteStore.h"
#include "platform/store/sqlite/StorePredicateSchema.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>

namespace orv::sqlite {

// How one selected value becomes a value: an attribute's column through its description, or an
// id (a to-one's destination or the row's own) from a key column and, where the entity has
// sub-entities, the entity-number column selected right after it.
struct SQLiteStoreValueRead {
    const Column* attributeColumn = nullptr;
    const EntityDescription* entity = nullptr; // of the id
    bool entityColumn = false;
};

namespace {

// The joins a values read needs: one LEFT JOIN per to-one relationship read through, shared by
// the value columns and the sort keys, aliased apart from the predicate's own (t0, j1, s2, ...).
// The rows are those of `base` (the predicate's t0 unless told otherwise).
class SQLiteStoreValueJoins {
public:
    SQLiteStoreValueJoins(const StoreSchema& schema, const EntityDescription* entity, QString base = QStringLiteral("t0"),
                          QString prefix = QStringLiteral("val"))
        : m_schema(schema), m_entity(entity), m_base(std::move(base)), m_prefix(std::move(prefix))
    {
    }

    // The alias whose table holds the attribute; empty when the relationship is not a to-one.
    QString aliasFor(const QString& throughRelationship)
    {
        if (throughRelationship.isEmpty())
            return m_base;
        if (const auto found = m_aliases.constFind(throughRelationship); found != m_aliases.constEnd())
            return *found;
        const PropertySlot* slot = m_entity->slotNamed(throughRelationship);
        if (!slot || slot->kind != PropertySlot::Kind::ToOne)
            return {};
        const QString alias = m_prefix + QString::number(m_aliases.size() + 1);
        m_aliases.insert(throughRelationship, alias);
        m_destinations.insert(alias, slot->relationship->destinationEntity());
        m_joins += QStringLiteral(" LEFT JOIN %1 %2 ON %2._pk = %3.%4")
                       .arg(StoreSchema::quoted(m_schema.tableFor(slot->relationship->destinationEntity()).name), alias, m_base,
                            StoreSchema::quoted(throughRelationship));
        return alias;
    }
    // Reads the relationship's destination through a join the predicate already made.
    void adoptJoin(const QString& throughRelationship, const QString& alias)
    {
        const PropertySlot* slot = m_entity->slotNamed(throughRelationship);
        if (!slot || slot->kind != PropertySlot::Kind::ToOne || m_aliases.contains(throughRelationship))
            return;
        m_aliases.insert(throughRelationship, alias);
        m_destinations.insert(alias, slot->relationship->destinationEntity());
    }
    const EntityDescription* entityOf(const QString& alias) const { return m_destinations.value(alias, m_entity); }
    const QString& joins() const { return m_joins; }
    bool joined() const { return !m_aliases.isEmpty(); }

private:
    const StoreSchema& m_schema;
    const EntityDescription* m_entity;
    QString m_base;
    QString m_prefix;
    QHash<QString, QString> m_aliases;
    QHash<QString, const EntityDescription*> m_destinations;
    QString m_joins;
};

// Selects the value of `attribute` (an attribute, a to-one, or the row's own id) of the rows of
// `alias`, whose entity is `holder`; false when the table has no such value.
bool storedValueSelect(const StoreSchema& schema, const QString& alias, const EntityDescription* holder, const QString& attribute,
                       QStringList& selected, std::vector<SQLiteStoreValueRead>& reads)
{
    const Table& table = schema.tableFor(holder);
    SQLiteStoreValueRead read;
    if (attribute == storedValueObjectIDKey) {
        read.entity = holder;
        read.entityColumn = !table.root->subentities().isEmpty();
        selected.append(alias + QStringLiteral("._pk"));
        if (read.entityColumn)
            selected.append(alias + QStringLiteral("._ent"));
        reads.push_back(read);
        return true;
    }
    const int index = table.columnByName.value(attribute, -1);
    if (index < 0)
        return false;
    const Column& column = table.columns[size_t(index)];
    if (column.attribute) {
        read.attributeColumn = &column;
    } else if (column.relationship && !column.isEntityColumn && !column.relationship->isToMany()) {
        read.entity = column.relationship->destinationEntity();
        read.entityColumn = size_t(index) + 1 < table.columns.size() && table.columns[size_t(index) + 1].isEntityColumn;
    } else {
        return false;
    }
    selected.append(alias + QLatin1Char('.') + StoreSchema::quoted(attribute));
    if (read.entityColumn)
        selected.append(alias + QLatin1Char('.') + StoreSchema::quoted(table.columns[size_t(index) + 1].name));
    reads.push_back(read);
    return true;
}

// orv_last_row(order, key1, …, keyN, rowKey): of the rows an aggregate is given, the row key of
// the one that comes last in the order of the keys, each ascending ('A') or descending ('D') as
// the order text says, ties by row key; NULL without rows. Values compare as SQLite compares them
// in ORDER BY with the binary collation: NULL first, then numbers by value (integers and reals
// exactly), then text and blobs by their bytes. Only numbers and NULLs are kept between rows: a key
// of text or bytes fails the statement (the plan uses the function only on number columns).
constexpr int storedValueLastRowMaxKeys = 8;

struct StoredValueLastRow {
    bool seen = false;
    int types[storedValueLastRowMaxKeys] = {};
    sqlite3_int64 integers[storedValueLastRowMaxKeys] = {};
    double reals[storedValueLastRowMaxKeys] = {};
    sqlite3_int64 rowKey = 0;
};

// −1, 0 or 1: an integer against a real, exactly.
int storedValueCompareIntegerReal(sqlite3_int64 integer, double real)
{
    if (real < -9223372036854775808.0)
        return 1;
    if (real >= 9223372036854775808.0)
        return -1;
    const auto truncated = sqlite3_int64(real);
    if (integer != truncated)
        return integer < truncated ? -1 : 1;
    const double whole = double(truncated);
    return real > whole ? -1 : (real < whole ? 1 : 0);
}

// −1, 0 or 1: the kept value against another number or NULL.
int storedValueCompareKept(int type, sqlite3_int64 integer, double real, int otherType, sqlite3_int64 otherInteger, double otherReal)
{
    if (type == SQLITE_NULL || otherType == SQLITE_NULL)
        return (type != SQLITE_NULL) - (otherType != SQLITE_NULL);
    if (type == SQLITE_INTEGER && otherType == SQLITE_INTEGER)
        return (integer > otherInteger) - (integer < otherInteger);
    if (type == SQLITE_FLOAT && otherType == SQLITE_FLOAT)
        return (real > otherReal) - (real < otherReal);
    return type == SQLITE_INTEGER ? storedValueCompareIntegerReal(integer, otherReal) : -storedValueCompareIntegerReal(otherInteger, real);
}

// Keeps the row of `keys` values (in the order `order` describes) and `rowKey` when it comes
// after the kept one; false when a key is not a number.
bool storedValueLastRowKeep(StoredValueLastRow* kept, const char* order, int keys, sqlite3_value* const* values, sqlite3_int64 rowKey)
{
    int types[storedValueLastRowMaxKeys];
    sqlite3_int64 integers[storedValueLastRowMaxKeys];
    double reals[storedValueLastRowMaxKeys];
    for (int key = 0; key < keys; ++key) {
        sqlite3_value* value = values[key];
        types[key] = sqlite3_value_type(value);
        if (types[key] != SQLITE_NULL && types[key] != SQLITE_INTEGER && types[key] != SQLITE_FLOAT)
            return false;
        integers[key] = types[key] == SQLITE_INTEGER ? sqlite3_value_int64(value) : 0;
        reals[key] = types[key] == SQLITE_FLOAT ? sqlite3_value_double(value) : 0;
    }
    bool later = !kept->seen;
    if (!later) {
        int comparison = 0; // this row against the kept one, in the order
        for (int key = 0; key < keys && comparison == 0; ++key) {
            comparison =
                storedValueCompareKept(types[key], integers[key], reals[key], kept->types[key], kept->integers[key], kept->reals[key]);
            if (order[key] == 'D')
                comparison = -comparison;
        }
        later = comparison > 0 || (comparison == 0 && rowKey > kept->rowKey);
    }
    if (!later)
        return true;
    kept->seen = true;
    for (int key = 0; key < keys; ++key) {
        kept->types[key] = types[key];
        kept->integers[key] = integers[key];
        kept->reals[key] = reals[key];
    }
    kept->rowKey = rowKey;
    return true;
}

void storedValueLastRowStep(sqlite3_context* context, int count, sqlite3_value** values)
{
    const int keys = count - 2;
    auto* kept = static_cast<StoredValueLastRow*>(sqlite3_aggregate_context(context, int(sizeof(StoredValueLastRow))));
    if (!kept)
        return sqlite3_result_error_nomem(context);
    const auto* order = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    if (keys < 0 || keys > storedValueLastRowMaxKeys || !order || int(std::strlen(order)) != keys)
        return sqlite3_result_error(context, "orv_last_row: bad arguments", -1);
    if (!storedValueLastRowKeep(kept, order, keys, values + 1, sqlite3_value_int64(values[count - 1])))
        return sqlite3_result_error(context, "orv_last_row: a key that is not a number", -1);
}

void storedValueLastRowFinal(sqlite3_context* context)
{
    const auto* kept = static_cast<const StoredValueLastRow*>(sqlite3_aggregate_context(context, 0));
    if (kept && kept->seen)
        sqlite3_result_int64(context, kept->rowKey);
    else
        sqlite3_result_null(context);
}

// The statement of `sql` prepared on the connection with `bindings` bound in order; null (and the
// error) when it cannot be prepared.
Statement* storedValuePrepareBound(Connection& connection, const QString& sql, const QVariantList& bindings, Error* error)
{
    Statement* statement = connection.prepare(sql, error);
    if (!statement)
        return nullptr;
    for (qsizetype i = 0; i < bindings.size(); ++i)
        statement->bindVariant(int(i) + 1, bindings[i]);
    return statement;
}

// A JSON array of keys, written in place: at most 20 digits and a sign, and a comma, each.
QString storedValueKeyList(const std::vector<qint64>& keys)
{
    QByteArray text(qsizetype(keys.size()) * 22 + 2, Qt::Uninitialized);
    char* written = text.data();
    *written++ = '[';
    for (const qint64 key : keys) {
        if (written - text.data() > 1)
            *written++ = ',';
        written = std::to_chars(written, written + 21, key).ptr;
    }
    *written++ = ']';
    text.truncate(written - text.data());
    return QString::fromLatin1(text);
}

// What a walk from the order's end found (LastRowSearch::FromTheOrdersEnd): for each distinct
// owner key (in key order) its last row, and whether that is settled (the last row known, or
// known to be none).
struct StoredValueOwnerWalk {
    struct Owner {
        StoredValueLastRow last;
        bool settled = false;
    };
    std::vector<Owner> owners;
    std::vector<size_t> ownerOfPlace; // the owner of each key listed
    bool failed = false;
};

// The walk stops paying once it has read more rows than this many for each owner it found,
// beyond the first storedValueWalkFreeRows: the owners left are searched by their own rows.
constexpr qsizetype storedValueWalkRowsPerOwner = 4;
constexpr qsizetype storedValueWalkFreeRows = 256;

// Steps `sql` (rows of: owner key, the sort keys, the row's key, then the values; backwards along
// the first sort key) for the owners of `keys` (sorted). An owner's last row is the one that comes
// last in the order among its rows of the first key's value it was first met at, so it is settled
// when the rows reach another value of the first key. `kept` is told each row that becomes an
// owner's last one so far (the owner's index among the distinct keys), on the row.
StoredValueOwnerWalk storedValueWalkFromTheOrdersEnd(Connection& connection, const QString& sql, const QVariantList& bindings,
                                                     const std::vector<qint64>& keys, const QString& directions,
                                                     const std::function<void(Statement&, size_t)>& kept, Error* error)
{
    StoredValueOwnerWalk walk;
    std::vector<qint64> distinct;
    walk.ownerOfPlace.reserve(keys.size());
    for (const qint64 key : keys) {
        if (distinct.empty() || distinct.back() != key)
            distinct.push_back(key);
        walk.ownerOfPlace.push_back(distinct.size() - 1);
    }
    walk.owners.resize(distinct.size());
    Statement* statement = storedValuePrepareBound(connection, sql, bindings, error);
    if (!statement) {
        walk.failed = true;
        return walk;
    }
    const QByteArray order = directions.toLatin1();
    const int keyCount = int(order.size());
    sqlite3_stmt* handle = statement->handle();
    sqlite3_value* values[storedValueLastRowMaxKeys];
    std::vector<size_t> metAtFirstKey; // owners first met at the first key's current value
    StoredValueLastRow firstKey; // that value (seen once a row was read)
    size_t settled = 0;
    qsizetype found = 0;
    qsizetype read = 0;
    bool readToTheEnd = true;
    bool failed = false;
    while (statement->step(error, &failed)) {
        for (int key = 0; key < keyCount; ++key)
            values[key] = sqlite3_column_value(handle, key + 1);
        StoredValueLastRow rowFirstKey;
        if (!storedValueLastRowKeep(&rowFirstKey, "A", 1, values, 0)) {
            readToTheEnd = false;
            break;
        }
        if (!firstKey.seen
            || storedValueCompareKept(rowFirstKey.types[0], rowFirstKey.integers[0], rowFirstKey.reals[0], firstKey.types[0],
                                      firstKey.integers[0], firstKey.reals[0])
                != 0) {
            for (const size_t owner : metAtFirstKey)
                walk.owners[owner].settled = true;
            settled += metAtFirstKey.size();
            metAtFirstKey.clear();
            if (settled == walk.owners.size())
                break;
            firstKey = rowFirstKey;
        }
        if (++read > storedValueWalkFreeRows + storedValueWalkRowsPerOwner * found) {
            readToTheEnd = false;
            break;
        }
        if (sqlite3_column_type(handle, 0) == SQLITE_NULL)
            continue;
        const qint64 ownerKey = sqlite3_column_int64(handle, 0);
        const auto listed = std::lower_bound(distinct.begin(), distinct.end(), ownerKey);
        if (listed == distinct.end() || *listed != ownerKey)
            continue; // a row of an owner not asked for
        const size_t index = size_t(listed - distinct.begin());
        StoredValueOwnerWalk::Owner& owner = walk.owners[index];
        if (owner.settled)
            continue;
        if (!owner.last.seen) {
            metAtFirstKey.push_back(index);
            ++found;
        }
        const sqlite3_int64 rowKey = sqlite3_column_int64(handle, keyCount + 1);
        if (!storedValueLastRowKeep(&owner.last, order.constData(), keyCount, values, rowKey)) {
            readToTheEnd = false;
            break;
        }
        if (owner.last.rowKey == rowKey)
            kept(*statement, index);
    }
    statement->reset();
    if (failed) {
        walk.failed = true;
        return walk;
    }
    // Every row read (or every owner settled): the owners not met have no rows.
    if (readToTheEnd)
        for (StoredValueOwnerWalk::Owner& owner : walk.owners)
            owner.settled = true;
    return walk;
}

// Whether orv_last_row can order by the attribute: a number column (dates are reals).
bool storedValueSortsAsNumber(const AttributeDescription& attribute)
{
    switch (attribute.type()) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
    case AttributeType::Boolean:
    case AttributeType::Double:
    case AttributeType::Date:
        return true;
    default:
        return false;
    }
}

// Puts a read's predicate into its SQL: the tables it joins become `from`, its condition and
// bindings are added. False when the store cannot answer the read: the predicate does not compile
// (`result` says the read failed) or part of it must be judged on objects (`result` declines).
bool storedValueApplyPredicate(const StoreSchema& schema, quint32 storeNumber, const FetchPlan& fetch, QString& from,
                               QStringList& conditions, QVariantList& bindings, QHash<QString, QString>* joins, StoredValueFetch& result,
                               Error* error)
{
    if (!fetch.predicate)
        return true;
    const StorePredicateSchema predicateSchema(schema, storeNumber);
    const auto compiled = PredicateSqlCompiler(predicateSchema).compile(*fetch.predicate, fetch.entity->name(), error);
    if (!compiled) {
        result.status = StoredValueFetch::Status::Failed;
        return false;
    }
    if (compiled->residual)
        return false;
    from = compiled->from;
    conditions.append(QLatin1Char('(') + compiled->where + QLatin1Char(')'));
    bindings += compiled->bindings;
    if (joins)
        *joins = compiled->toOneJoins;
    return true;
}

} // namespace

bool registerStoredValueSqlFunctions(sqlite3* database, Error* error)
{
    if (sqlite3_create_function_v2(database, "orv_last_row", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, nullptr,
                                   storedValueLastRowStep, storedValueLastRowFinal, nullptr)
        == SQLITE_OK)
        return true;
    return setError(
        error,
        Error::make(
            NSCocoaErrorDomain, NSPersistentStoreOpenError,
            QStringLiteral("Could not register the SQL function orv_last_row: %1").arg(QString::fromUtf8(sqlite3_errmsg(database)))));
}

StoredValueFetch SQLiteStore::fetchValues(const StoredValuePlan& plan, Error* error)
{
    if (!plan.ownerRelationship.isEmpty())
        return plan.visit ? StoredValueFetch() : fetchLastValuesOfOwners(plan, error);
    StoredValueFetch result;
    const FetchPlan& fetch = plan.fetch;
    const Table& table = m_schema.tableFor(fetch.entity);
    QString from = StoreSchema::quoted(table.name) + QStringLiteral(" t0");
    QStringList conditions;
    QVariantList bindings;
    QHash<QString, QString> predicateJoins; // to-one destinations the predicate joins already
    if (plan.countsRows)
        if (auto kept = countKeptMembers(plan, error))
            return *std::move(kept);
    if (!storedValueApplyPredicate(m_schema, m_storeNumber, fetch, from, conditions, bindings, &predicateJoins, result, error))
        return result;
    if (table.root != fetch.entity || !table.root->subentities().isEmpty())
        conditions.append((fetch.predicate ? QStringLiteral("+t0._ent IN ") : QStringLiteral("t0._ent IN "))
                          + m_schema.entityNumberList(fetch.entity, fetch.includesSubentities));
    if (plan.countsRows)
        return countValues(plan, from, conditions, bindings, error);

    // A value or sort key through a relationship the predicate joins reads that join (a date
    // bound and the transaction's values: one look-up a row, not two).
    SQLiteStoreValueJoins joins(m_schema, fetch.entity);
    for (auto it = predicateJoins.cbegin(); it != predicateJoins.cend(); ++it)
        joins.adoptJoin(it.key(), it.value());
    // The selected columns and how each value is read from them.
    QStringList selected;
    std::vector<SQLiteStoreValueRead> reads;
    for (const StoredValueColumn& column : plan.columns) {
        const QString alias = joins.aliasFor(column.throughRelationship);
        if (alias.isEmpty() || !storedValueSelect(m_schema, alias, joins.entityOf(alias), column.attributeName, selected, reads))
            return result;
    }
    QStringList order;
    for (const SortKey& key : fetch.sort) {
        const QString alias = joins.aliasFor(key.throughRelationship);
        if (alias.isEmpty())
            return result;
        const Table& holder = m_schema.tableFor(joins.entityOf(alias));
        const int index = holder.columnByName.value(key.attributeName, -1);
        if (index < 0 || !holder.columns[size_t(index)].attribute)
            return result;
        order.append(alias + QLatin1Char('.') + StoreSchema::quoted(key.attributeName)
                     + (key.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    }
    // Ties keep the order of the keys, as the object fetch does when it sorts through a join.
    if (!order.isEmpty())
        order.append(QStringLiteral("t0._pk"));
    if (selected.isEmpty())
        selected.append(QStringLiteral("t0._pk"));

    QString sql = QStringLiteral("SELECT %1 FROM %2%3").arg(selected.join(QStringLiteral(", ")), from, joins.joins());
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    if (fetch.limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(fetch.limit);

    // A row of a visited read: each value read from the statement's current row when asked for.
    class VisitedRow final : public StoredValueRow {
    public:
        VisitedRow(const SQLiteStore& store, Statement& statement, const std::vector<SQLiteStoreValueRead>& reads)
            : m_store(store), m_statement(statement), m_reads(reads)
        {
            int column = 0;
            for (const SQLiteStoreValueRead& read : reads) {
                m_columns.push_back(column);
                column += read.entityColumn ? 2 : 1;
            }
        }
        QVariant value(int column) const override
        {
            if (column < 0 || size_t(column) >= m_reads.size())
                return {};
            return m_store.storedValue(m_statement, m_columns[size_t(column)], m_reads[size_t(column)]);
        }

    private:
        const SQLiteStore& m_store;
        Statement& m_statement;
        const std::vector<SQLiteStoreValueRead>& m_reads;
        std::vector<int> m_columns;
    };

    StoredValueRows rows(int(plan.columns.size()));
    const bool wasRead = read(error, false, [&](Connection& connection) {
        Statement* statement = storedValuePrepareBound(connection, sql, bindings, error);
        if (!statement)
            return false;
        bool failed = false;
        if (plan.visit) {
            const VisitedRow row(*this, *statement, reads);
            while (statement->step(error, &failed))
                plan.visit(row);
            return !failed;
        }
        while (statement->step(error, &failed)) {
            int column = 0;
            for (const SQLiteStoreValueRead& value : reads) {
                rows.appendValue(storedValue(*statement, column, value));
                column += value.entityColumn ? 2 : 1;
            }
        }
        return !failed;
    });
    if (!wasRead) {
        result.status = StoredValueFetch::Status::Failed;
        return result;
    }
    result.status = StoredValueFetch::Status::Answered;
    result.rows = std::move(rows);
    return result;
}

namespace {

// The to-one and the owner a predicate `toOne == owner` names (the owner an object or its id).
std::optional<std::pair<const PropertySlot*, QVariant>> storedValueOwnerComparison(const EntityDescription& entity,
                                                                                   const Predicate& predicate)
{
    if (predicate.predicateType() != PredicateType::Comparison || predicate.predicateOperatorType() != PredicateOperatorType::EqualTo
        || predicate.comparisonPredicateModifier() != ComparisonPredicateModifier::Direct || predicate.options() != 0)
        return std::nullopt;
    const Expression& left = predicate.leftExpression();
    const Expression& right = predicate.rightExpression();
    if (left.expressionType() != ExpressionType::KeyPath || left.operand().expressionType() != ExpressionType::EvaluatedObject
        || left.keys().size() != 1 || right.expressionType() != ExpressionType::ConstantValue)
        return std::nullopt;
    const PropertySlot* slot = entity.slotNamed(left.keys().first());
    if (!slot || slot->kind != PropertySlot::Kind::ToOne)
        return std::nullopt;
    return std::pair{slot, right.constantValue()};
}

// The answer of a count: one row of the number, or failed where it could not be read.
StoredValueFetch storedValueCount(bool wasRead, qlonglong count)
{
    StoredValueFetch result;
    result.status = wasRead ? StoredValueFetch::Status::Answered : StoredValueFetch::Status::Failed;
    if (wasRead) {
        result.rows = StoredValueRows(1);
        result.rows.appendValue(QVariant(count));
    }
    return result;
}

} // namespace

std::optional<StoredValueFetch> SQLiteStore::countKeptMembers(const StoredValuePlan& plan, Error* error)
{
    const FetchPlan& fetch = plan.fetch;
    if (!fetch.predicate || !plan.columns.isEmpty() || fetch.limit > 0 || plan.visit)
        return std::nullopt;
    const auto comparison = storedValueOwnerComparison(*fetch.entity, *fetch.predicate);
    if (!comparison)
        return std::nullopt;
    const auto& [toOne, ownerValue] = *comparison;
    const CountTable* count = m_schema.countTableOfOwner(toOne->relationship);
    // The count covers the members' entity with its sub-entities: it answers a fetch of exactly those.
    if (!count || count->member != fetch.entity || (!fetch.includesSubentities && !fetch.entity->subentities().isEmpty())
        || !m_countKept[size_t(count - m_schema.countTables().data())].load(std::memory_order_acquire))
        return std::nullopt;
    const auto owner =
        StorePredicateSchema(m_schema, m_storeNumber).primaryKeyOfObject(ownerValue, toOne->relationship->destinationEntity()->name());
    if (!owner)
        return std::nullopt; // nil or no row of this store: the general count tells
    qlonglong members = 0;
    bool answered = false;
    const bool wasRead = read(error, false, [&](Connection& connection) {
        // A read pinned to a snapshot from before the count was added does not see its table.
        Statement* statement =
            connection.prepare(QStringLiteral("SELECT members FROM %1 WHERE owner = ?").arg(StoreSchema::quoted(count->name)), nullptr);
        if (!statement)
            return true;
        statement->bindInt64(1, *owner);
        bool failed = false;
        while (statement->step(error, &failed))
            members = statement->int64(0);
        answered = !failed;
        return !failed;
    });
    if (wasRead && !answered)
        return std::nullopt;
    return storedValueCount(wasRead, members);
}

StoredValueFetch SQLiteStore::countValues(const StoredValuePlan& plan, const QString& from, const QStringList& conditions,
                                          const QVariantList& bindings, Error* error)
{
    if (!plan.columns.isEmpty() || !plan.fetch.sort.isEmpty() || plan.fetch.limit > 0 || plan.visit)
        return {};
    QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(from);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    qlonglong count = 0;
    const bool wasRead = read(error, false, [&](Connection& connection) {
        Statement* statement = storedValuePrepareBound(connection, sql, bindings, error);
        if (!statement)
            return false;
        // Stepped to its end, so the statement does not keep its read open on the connection.
        bool failed = false;
        while (statement->step(error, &failed))
            count = statement->int64(0);
        return !failed;
    });
    return storedValueCount(wasRead, count);
}

QVariant SQLiteStore::storedValue(Statement& statement, int column, const SQLiteStoreValueRead& read) const
{
    // The column's value taken once, as the rows of objects take theirs (each sqlite3_column_*
    // call looks the column up again); values of the types a row of objects decodes itself are
    // decoded the same way here.
    sqlite3_value* const cell = sqlite3_column_value(statement.handle(), column);
    if (sqlite3_value_type(cell) == SQLITE_NULL)
        return {};
    if (const Column* info = read.attributeColumn) {
        switch (info->attribute->type()) {
        case AttributeType::Integer16:
        case AttributeType::Integer32:
        case AttributeType::Integer64:
            return QVariant(qlonglong(sqlite3_value_int64(cell)));
        case AttributeType::Boolean:
            return QVariant(sqlite3_value_int64(cell) != 0);
        case AttributeType::Double:
            return QVariant(sqlite3_value_double(cell));
        case AttributeType::Date:
            return QVariant::fromValue(Date(sqlite3_value_double(cell)));
        case AttributeType::String:
            return QVariant(Statement::text(cell));
        default:
            return valueFromColumn(statement, column, *info->attribute);
        }
    }
    const EntityDescription* entity = read.entity;
    if (read.entityColumn)
        if (const EntityDescription* concrete = m_schema.entityForNumber(int(statement.int64(column + 1))))
            entity = concrete;
    return QVariant::fromValue(permanentID(entity, sqlite3_value_int64(cell)));
}

// The last row of each owner. The owners' keys are bound as one JSON array, so the statement
// is the same whatever their number; each owner's rows are found by the owner's key (the
// relationship's column is indexed) and only the last of them is kept:
//
//   SELECT owner0.key, last0._pk, <values of last0>
//   FROM json_each(?) owner0
//   LEFT JOIN <table> last0 ON last0._pk = (<the last row's key among the owner's rows>)
//   <joins of the values>
//
// With number keys the last row's key is orv_last_row('A…', <keys>, t0._pk) over
// "FROM <predicate's tables> <sort joins> WHERE t0.<owner> = owner0.value AND <predicate>", which
// keeps it as the rows go by. Otherwise the same rows are ordered by the order reversed and the
// first is taken (ORDER BY … LIMIT 1): each key turned round, NULLs (first when ascending) then
// last, and ties by key descending, so the first row is the order's own last.
StoredValueFetch SQLiteStore::fetchLastValuesOfOwners(const StoredValuePlan& plan, Error* error)
{
    StoredValueFetch result;
    const FetchPlan& fetch = plan.fetch;
    const Table& table = m_schema.tableFor(fetch.entity);
    const PropertySlot* owner = fetch.entity->slotNamed(plan.ownerRelationship);
    if (!owner || owner->kind != PropertySlot::Kind::ToOne || !table.columnByName.contains(plan.ownerRelationship))
        return result;
    const Table& ownerTable = m_schema.tableFor(owner->relationship->destinationEntity());
    // The owners in key order, each with its place in the answer: their rows are then visited in
    // the order of the relationship's index (and, mostly, of the table) instead of jumping about.
    std::vector<std::pair<qint64, qsizetype>> ordered;
    ordered.reserve(size_t(plan.owners.size()));
    for (qsizetype position = 0; position < plan.owners.size(); ++position) {
        const ManagedObjectID& id = plan.owners[position];
        // Only keys of this store's rows of the destination's table name owners here.
        if (id.isNull() || id.isTemporaryID() || id.storeNumber() != m_storeNumber || &m_schema.tableFor(id.entity()) != &ownerTable)
            return result;
        ordered.emplace_back(qint64(id.primaryKey()), position);
    }
    std::sort(ordered.begin(), ordered.end());
    std::vector<qint64> orderedKeys;
    orderedKeys.reserve(ordered.size());
    for (const auto& [key, position] : ordered)
        orderedKeys.push_back(key);

    QString from = StoreSchema::quoted(table.name) + QStringLiteral(" t0");
    QStringList conditions{QStringLiteral("t0.%1 = owner0.value").arg(StoreSchema::quoted(plan.ownerRelationship))};
    QVariantList bindings{storedValueKeyList(orderedKeys)};
    QHash<QString, QString> predicateJoins; // to-one destinations the predicate joins already
    if (!storedValueApplyPredicate(m_schema, m_storeNumber, fetch, from, conditions, bindings, &predicateJoins, result, error))
        return result;
    if (table.root != fetch.entity || !table.root->subentities().isEmpty())
        conditions.append(QStringLiteral("+t0._ent IN ") + m_schema.entityNumberList(fetch.entity, fetch.includesSubentities));

    // Which row is last: with number keys the aggregate orv_last_row keeps it as the rows go by;
    // otherwise the rows are ordered by the order turned round and the first is kept.
    // A sort key through a relationship the predicate joins reads that join (a date bound and the
    // date order through the transaction: one look-up a row, not two).
    SQLiteStoreValueJoins sortJoins(m_schema, fetch.entity);
    for (auto it = predicateJoins.cbegin(); it != predicateJoins.cend(); ++it)
        sortJoins.adoptJoin(it.key(), it.value());
    QStringList keys;
    QStringList reversed;
    QString directions;
    bool numbers = fetch.sort.size() <= storedValueLastRowMaxKeys;
    for (const SortKey& key : fetch.sort) {
        const QString alias = sortJoins.aliasFor(key.throughRelationship);
        if (alias.isEmpty())
            return result;
        const Table& holder = m_schema.tableFor(sortJoins.entityOf(alias));
        const int index = holder.columnByName.value(key.attributeName, -1);
        if (index < 0 || !holder.columns[size_t(index)].attribute)
            return result;
        numbers = numbers && storedValueSortsAsNumber(*holder.columns[size_t(index)].attribute);
        const QString column = alias + QLatin1Char('.') + StoreSchema::quoted(key.attributeName);
        keys.append(column);
        reversed.append(column + (key.ascending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
        directions += key.ascending ? QLatin1Char('A') : QLatin1Char('D');
    }
    reversed.append(QStringLiteral("t0._pk DESC"));
    keys.append(QStringLiteral("t0._pk"));
    const QString where = conditions.join(QStringLiteral(" AND "));
    const QString lastRow = numbers ? QStringLiteral("SELECT orv_last_row('%1', %2) FROM %3%4 WHERE %5")
                                          .arg(directions, keys.join(QStringLiteral(", ")), from, sortJoins.joins(), where)
                                    : QStringLiteral("SELECT t0._pk FROM %1%2 WHERE %3 ORDER BY %4 LIMIT 1")
                                          .arg(from, sortJoins.joins(), where, reversed.join(QStringLiteral(", ")));

    // The values of the last row, read through joins of their own.
    SQLiteStoreValueJoins valueJoins(m_schema, fetch.entity, QStringLiteral("last0"), QStringLiteral("lastval"));
    QStringList selected{QStringLiteral("owner0.key"), QStringLiteral("last0._pk")};
    std::vector<SQLiteStoreValueRead> reads;
    for (const StoredValueColumn& column : plan.columns) {
        const QString alias = valueJoins.aliasFor(column.throughRelationship);
        if (alias.isEmpty() || !storedValueSelect(m_schema, alias, valueJoins.entityOf(alias), column.attributeName, selected, reads))
            return result;
    }

    const QString sql = QStringLiteral("SELECT %1 FROM json_each(?) owner0 LEFT JOIN %2 last0 ON last0._pk = (%3)%4")
                            .arg(selected.join(QStringLiteral(", ")), StoreSchema::quoted(table.name), lastRow, valueJoins.joins());
    // The rows backwards along the first sort key, without the owner condition: the owner, the
    // sort keys, the row's key and the values.
    QString walkSql;
    std::vector<SQLiteStoreValueRead> walkReads;
    if (plan.lastRowSearch == LastRowSearch::FromTheOrdersEnd && numbers && !fetch.sort.isEmpty()) {
        SQLiteStoreValueJoins walkJoins = sortJoins;
        QStringList walkSelected{QStringLiteral("t0.") + StoreSchema::quoted(plan.ownerRelationship)};
        walkSelected += keys;
        for (const StoredValueColumn& column : plan.columns) {
            const QString alias = walkJoins.aliasFor(column.throughRelationship);
            if (alias.isEmpty()
                || !storedValueSelect(m_schema, alias, walkJoins.entityOf(alias), column.attributeName, walkSelected, walkReads))
                return result;
        }
        walkSql = QStringLiteral("SELECT %1 FROM %2%3").arg(walkSelected.join(QStringLiteral(", ")), from, walkJoins.joins());
        if (conditions.size() > 1)
            walkSql += QStringLiteral(" WHERE ") + conditions.mid(1).join(QStringLiteral(" AND "));
        walkSql += QStringLiteral(" ORDER BY ") + keys.first()
            + (directions.at(0) == QLatin1Char('A') ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    }

    StoredValueRows rows(int(plan.columns.size()) + 1);
    rows.resizeRows(plan.owners.size());
    // Steps a statement of (place among `positions`, the last row's key, its values) into the rows.
    const auto readLastRows = [&](Connection& connection, const QString& statementSql, const QVariantList& statementBindings,
                                  const std::vector<qsizetype>& positions) {
        Statement* statement = storedValuePrepareBound(connection, statementSql, statementBindings, error);
        if (!statement)
            return false;
        bool failed = false;
        while (statement->step(error, &failed)) {
            const qint64 place = statement->int64(0);
            if (place < 0 || place >= qint64(positions.size()) || statement->isNull(1))
                continue; // no row: nil throughout
            const qsizetype position = positions[size_t(place)];
            rows.setValue(position, 0, QVariant(qlonglong(statement->int64(1))));
            int column = 2;
            for (size_t value = 0; value < reads.size(); ++value) {
                rows.setValue(position, int(value) + 1, storedValue(*statement, column, reads[value]));
                column += reads[value].entityColumn ? 2 : 1;
            }
        }
        return !failed;
    };
    const bool wasRead = read(error, false, [&](Connection& connection) {
        if (walkSql.isEmpty()) {
            std::vector<qsizetype> positions;
            positions.reserve(ordered.size());
            for (const auto& [key, position] : ordered)
                positions.push_back(position);
            return readLastRows(connection, sql, bindings, positions);
        }
        // The values of each owner's last row so far, read on the row.
        const int valueCount = int(plan.columns.size());
        std::vector<QVariant> walkedValues;
        const auto keepValues = [&](Statement& statement, size_t owner) {
            if (walkedValues.empty())
                walkedValues.resize(ordered.size() * size_t(valueCount));
            int column = int(fetch.sort.size()) + 2;
            for (int value = 0; value < valueCount; ++value) {
                walkedValues[owner * size_t(valueCount) + size_t(value)] = storedValue(statement, column, walkReads[size_t(value)]);
                column += walkReads[size_t(value)].entityColumn ? 2 : 1;
            }
        };
        const StoredValueOwnerWalk walk =
            storedValueWalkFromTheOrdersEnd(connection, walkSql, bindings.mid(1), orderedKeys, directions, keepValues, error);
        if (walk.failed)
            return false;
        // The owners the walk settled (with their last row, or none) are answered; the others are
        // searched by their own rows.
        std::vector<qint64> searchedKeys;
        std::vector<qsizetype> searchedPositions;
        for (size_t place = 0; place < ordered.size(); ++place) {
            const size_t index = walk.ownerOfPlace[place];
            const StoredValueOwnerWalk::Owner& owner = walk.owners[index];
            const qsizetype position = ordered[place].second;
            if (!owner.settled) {
                searchedKeys.push_back(ordered[place].first);
                searchedPositions.push_back(position);
            } else if (owner.last.seen) {
                rows.setValue(position, 0, QVariant(qlonglong(owner.last.rowKey)));
                for (int value = 0; value < valueCount; ++value)
                    rows.setValue(position, value + 1, walkedValues[index * size_t(valueCount) + size_t(value)]);
            }
        }
        if (searchedKeys.empty())
            return true;
        QVariantList searchBindings = bindings;
        searchBindings[0] = storedValueKeyList(searchedKeys);
        return readLastRows(connection, sql, searchBindings, searchedPositions);
    });
    if (!wasRead) {
        result.status = StoredValueFetch::Status::Failed;
        return result;
    }
    result.status = StoredValueFetch::Status::Answered;
    result.rows = std::move(rows);
    return result;
}

} // namespace orv::sqlite
