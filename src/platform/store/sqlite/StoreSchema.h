#pragma once
// How a model lies in SQLite: one table per root entity (sub-entities share it, told apart by
// an entity number), one column per attribute and per to-one relationship (plus the entity
// number of the destination when it has sub-entities), join tables for many-to-many and
// inverse-less to-many relationships. Names come from the checked model and are quoted.

#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"
#include "platform/store/ManagedObjectModel.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <vector>

namespace orv::sqlite {

struct Column {
    QString name;
    const AttributeDescription* attribute = nullptr;
    const RelationshipDescription* relationship = nullptr;
    bool isEntityColumn = false; // the destination entity number of a to-one relationship
};

// A string column's copy folded by case and diacritics, for indexed [cd] comparisons. SQLite
// computes it (a stored generated column), so no write path of the store deals with it.
struct FoldedColumn {
    QString name;
    QString source;
};

struct Table {
    const EntityDescription* root = nullptr;
    QString name;
    std::vector<Column> columns;
    QHash<QString, int> columnByName;
    std::vector<FoldedColumn> foldedColumns;
    // What a read of whole rows selects: _pk, _ent, _opt and every column in order, bare and
    // qualified by the alias t0 (made once, since every read of rows names them).
    QString selectList;
    QString aliasedSelectList;
};

struct JoinTable {
    const RelationshipDescription* relationship = nullptr; // the side that owns the rows
    QString name;
    const EntityDescription* owner = nullptr; // the entity of that side
};

// The kept number of members of a counted to-many, one row per owner that has or had members:
// (owner, members). Triggers on the members' table keep it as rows come, go or change owner, in
// the same transaction as the change, so it is exact whatever writes the rows. An owner without
// a row has no members.
struct CountTable {
    const RelationshipDescription* relationship = nullptr; // the counted to-many
    QString name;
    const EntityDescription* member = nullptr; // the relationship's destination
    QString memberColumn; // the inverse to-one's column
};

// How one value of an entity is read from a row selected with the table's select list:
// its value index, its result column (after _pk, _ent and _opt) and, for a to-one, the result
// column of the destination's entity number (or -1) and the declared destination.
enum class ValueDecoding : quint8 {
    Integer,
    Boolean,
    Real,
    Date,
    Text,
    Decimal,
    Other,
    ToOne
};

struct ValueRead {
    int valueIndex = 0;
    int column = 0;
    const AttributeDescription* attribute = nullptr; // null for a to-one
    int entityColumn = -1;
    const EntityDescription* destination = nullptr;
    ValueDecoding decoding = ValueDecoding::ToOne; // how the column becomes the value (Other: through the attribute)
};

// Per concrete entity: its table, number and where each value slot lives.
struct EntityLayout {
    const Table* table = nullptr;
    int number = 0;
    std::vector<int> columnForValue; // value index → column index
    std::vector<int> entityColumnForValue; // value index → destination-entity column, or -1
    std::vector<ValueRead> reads; // every value, in slot order
    std::vector<int> unusedColumns; // columns of the table the entity has no value in
};

class ORV_PLATFORM_TESTS_EXPORT StoreSchema {
public:
    StoreSchema() = default;
    // Not copied: the layout index points into the layouts held here.
    StoreSchema(const StoreSchema&) = delete;
    StoreSchema& operator=(const StoreSchema&) = delete;

    [[nodiscard]] bool build(const ManagedObjectModelRef& model, Error* error);

    QStringList creationStatements() const;
    // Only what the named entities need: the tables of those that are roots and the join tables
    // of their relationships (for entities added to a store whose other tables stay as they are).
    QStringList creationStatementsForEntities(const QSet<QString>& entityNames) const;
    const ManagedObjectModelRef& model() const { return m_model; }

    const Table& tableFor(const EntityDescription* entity) const;
    const EntityLayout& layoutFor(const EntityDescription* entity) const;
    // Read for every row, so a list by number answers where the numbers are small (always, as
    // the store hands them out), the table otherwise.
    const EntityDescription* entityForNumber(int number) const
    {
        if (!m_entityListByNumber.empty())
            return number >= 0 && size_t(number) < m_entityListByNumber.size() ? m_entityListByNumber[size_t(number)] : nullptr;
        return m_entityByNumber.value(number);
    }
    // The join table holding a relationship's rows (from either side), or null.
    const JoinTable* joinTableFor(const RelationshipDescription* relationship) const;
    bool ownsJoinRows(const RelationshipDescription* relationship) const;

    const std::vector<CountTable>& countTables() const { return m_countTables; }
    // The count kept of the members reached through a to-one, as its inverse's members, or null.
    const CountTable* countTableOfOwner(const RelationshipDescription* toOne) const;
    // The count table and the triggers that keep it; then the statement that fills it from the
    // rows already stored (for a store made before it was kept).
    QStringList countTableStatements(const CountTable& count) const;
    QString countTableFillStatement(const CountTable& count) const;
    // " AND <row>_ent IN (…)" where the members' table holds rows of other entities too.
    QString countTableMemberCondition(const CountTable& count, const QString& row) const;

    // Entity numbers are kept in the store so they survive model changes.
    void setEntityNumbers(const QHash<QString, int>& numbers);
    QHash<QString, int> entityNumbers() const;
    // The numbers of an entity and, when asked, its sub-entities, as an SQL list "(1,2)".
    QString entityNumberList(const EntityDescription* entity, bool includeSubentities) const;

    // The folded copy of a string column, or an empty string when it has none.
    static QString foldedColumnFor(const Table& table, const QString& column);

    static QString quoted(const QString& identifier) { return QLatin1Char('"') + identifier + QLatin1Char('"'); }

private:
    QStringList creationStatements(const std::function<bool(const Table&)>& includeTable,
                                   const std::function<bool(const JoinTable&)>& includeJoin) const;

    void listEntityNumbers();
    void indexLayouts();

    // The layouts by entity, found by one multiply of the entity's address into an open-addressed
    // table at most half full (null entity: an empty place). Every row a read decodes looks its
    // layout up, and the general hash cost as much as decoding a plain value.
    struct LayoutPlace {
        const EntityDescription* entity = nullptr;
        const EntityLayout* layout = nullptr;
    };
    std::vector<LayoutPlace> m_layoutPlaces;
    int m_layoutPlaceShift = 64;
    size_t layoutPlaceOf(const EntityDescription* entity) const
    {
        return size_t((quint64(quintptr(entity)) * 0x9E3779B97F4A7C15ULL) >> m_layoutPlaceShift);
    }

    ManagedObjectModelRef m_model;
    std::vector<std::unique_ptr<Table>> m_tables;
    QHash<const EntityDescription*, const Table*> m_tableByRoot;
    QHash<const EntityDescription*, EntityLayout> m_layouts;
    QHash<int, const EntityDescription*> m_entityByNumber;
    std::vector<const EntityDescription*> m_entityListByNumber; // empty when a number is too large for a list
    std::vector<JoinTable> m_joinTables;
    std::vector<CountTable> m_countTables;
};

} // namespace orv::sqlite
