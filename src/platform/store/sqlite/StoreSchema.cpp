#include "platform/store/sqlite/StoreSchema.h"

#include "platform/store/StoreConstants.h"

#include <algorithm>

namespace orv::sqlite {

namespace {

QString sqlType(const AttributeDescription& attribute)
{
    switch (attribute.type()) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
    case AttributeType::Boolean:
        return QStringLiteral("INTEGER");
    case AttributeType::Double:
    case AttributeType::Date:
        return QStringLiteral("REAL");
    case AttributeType::String:
        return QStringLiteral("TEXT");
    // Exact text that still orders numerically through the decimal collation.
    case AttributeType::Decimal:
        return QStringLiteral("TEXT COLLATE ORVDecimal");
    case AttributeType::Binary:
    case AttributeType::Transformable:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("BLOB");
}

// How a row's column of the attribute type becomes its value (see the store's decoding).
ValueDecoding storeSchemaDecodingOf(AttributeType type)
{
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        return ValueDecoding::Integer;
    case AttributeType::Boolean:
        return ValueDecoding::Boolean;
    case AttributeType::Double:
        return ValueDecoding::Real;
    case AttributeType::Date:
        return ValueDecoding::Date;
    case AttributeType::String:
        return ValueDecoding::Text;
    case AttributeType::Decimal:
        return ValueDecoding::Decimal;
    case AttributeType::Binary:
    case AttributeType::Transformable:
        return ValueDecoding::Other;
    }
    return ValueDecoding::Other;
}

bool isUniqueIdName(const QString& name)
{
    return name == QLatin1String("pUniqueID") || name == QLatin1String("uniqueID") || name == QLatin1String("pUniqueId");
}

// A relationship's join-table rows belong to one side: the one whose "Entity.name" sorts first.
bool ownsRows(const RelationshipDescription* relationship, const EntityDescription* source)
{
    const RelationshipDescription* inverse = relationship->inverseRelationship();
    if (!inverse)
        return true;
    const QString mine = source->name() + QLatin1Char('.') + relationship->name();
    const QString theirs = relationship->destinationEntity()->name() + QLatin1Char('.') + inverse->name();
    return mine < theirs;
}

} // namespace

bool StoreSchema::build(const ManagedObjectModelRef& model, Error* error)
{
    m_model = model;
    int nextNumber = 1;
    for (const EntityDescription* entity : model->entities()) {
        if (entity->superentity())
            continue;
        auto table = std::make_unique<Table>();
        table->root = entity;
        table->name = QStringLiteral("E_") + entity->name();
        for (const EntityDescription* member : entity->selfAndDescendants()) {
            m_entityByNumber.insert(nextNumber, member);
            EntityLayout& layout = m_layouts[member];
            layout.table = table.get();
            layout.number = nextNumber++;
            layout.columnForValue.assign(size_t(member->valueCount()), -1);
            layout.entityColumnForValue.assign(size_t(member->valueCount()), -1);
            for (const PropertySlot& slot : member->propertySlots()) {
                if (slot.kind == PropertySlot::Kind::ToMany) {
                    const RelationshipDescription* relationship = slot.relationship;
                    if ((!relationship->inverseRelationship() || relationship->isManyToMany()) && ownsRows(relationship, member)
                        && !joinTableFor(relationship))
                        m_joinTables.push_back({relationship, QStringLiteral("J_%1_%2").arg(member->name(), relationship->name()), member});
                    continue;
                }
                const auto existing = table->columnByName.constFind(slot.name());
                int index = -1;
                if (existing != table->columnByName.constEnd()) {
                    const Column& column = table->columns[size_t(*existing)];
                    const bool sameKind = slot.attribute ? (column.attribute && column.attribute->type() == slot.attribute->type())
                                                         : column.relationship != nullptr;
                    if (!sameKind)
                        return setError(
                            error,
                            Error::make(ORVObjectStoreErrorDomain, ORVInvalidModelError,
                                        QStringLiteral("The property %1 has different types within %2.").arg(slot.name(), entity->name())));
                    index = *existing;
                } else {
                    index = int(table->columns.size());
                    table->columnByName.insert(slot.name(), index);
                    table->columns.push_back({slot.name(), slot.attribute, slot.relationship, false});
                    if (slot.relationship && !slot.relationship->destinationEntity()->subentities().isEmpty()) {
                        const QString entityColumn = slot.name() + QStringLiteral("_ent");
                        table->columnByName.insert(entityColumn, index + 1);
                        table->columns.push_back({entityColumn, nullptr, slot.relationship, true});
                    }
                }
                if (slot.attribute && slot.attribute->isFoldedIndexed() && foldedColumnFor(*table, slot.name()).isEmpty()) {
                    const QString folded = slot.name() + QStringLiteral("_folded");
                    if (table->columnByName.contains(folded))
                        return setError(error,
                                        Error::make(ORVObjectStoreErrorDomain, ORVInvalidModelError,
                                                    QStringLiteral("The folded copy of %1 would clash with the property %2 in %3.")
                                                        .arg(slot.name(), folded, entity->name())));
                    table->foldedColumns.push_back({folded, slot.name()});
                }
                layout.columnForValue[size_t(slot.valueIndex)] = index;
                if (slot.relationship)
                    layout.entityColumnForValue[size_t(slot.valueIndex)] =
                        table->columnByName.value(slot.name() + QStringLiteral("_ent"), -1);
                const int entityColumn = layout.entityColumnForValue[size_t(slot.valueIndex)];
                layout.reads.push_back({slot.valueIndex, index + 3, slot.attribute, entityColumn >= 0 ? entityColumn + 3 : -1,
                                        slot.relationship ? slot.relationship->destinationEntity() : nullptr,
                                        slot.attribute ? storeSchemaDecodingOf(slot.attribute->type()) : ValueDecoding::ToOne});
            }
        }
        for (const EntityDescription* member : entity->selfAndDescendants()) {
            EntityLayout& layout = m_layouts[member];
            std::vector<bool> used(table->columns.size(), false);
            for (const ValueRead& read : layout.reads) {
                used[size_t(read.column - 3)] = true;
                if (read.entityColumn >= 0)
                    used[size_t(read.entityColumn - 3)] = true;
            }
            for (size_t column = 0; column < used.size(); ++column)
                if (!used[column])
                    layout.unusedColumns.push_back(int(column));
        }
        for (const QString& alias : {QString(), QStringLiteral("t0")}) {
            const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
            QStringList columns{prefix + QStringLiteral("_pk"), prefix + QStringLiteral("_ent"), prefix + QStringLiteral("_opt")};
            for (const Column& column : table->columns)
                columns.append(prefix + quoted(column.name));
            (alias.isEmpty() ? table->selectList : table->aliasedSelectList) = columns.join(QStringLiteral(", "));
        }
        m_tableByRoot.insert(entity, table.get());
        m_tables.push_back(std::move(table));
    }
    for (const EntityDescription* entity : model->entities())
        for (const RelationshipDescription& relationship : entity->ownRelationships())
            if (relationship.isCounted())
                m_countTables.push_back({&relationship, QStringLiteral("C_%1_%2").arg(entity->name(), relationship.name()),
                                         relationship.destinationEntity(), relationship.inverseRelationship()->name()});
    listEntityNumbers();
    indexLayouts();
    return true;
}

QStringList StoreSchema::creationStatements() const
{
    QStringList statements = creationStatements([](const Table&) { return true; }, [](const JoinTable&) { return true; });
    for (const CountTable& count : m_countTables)
        statements += countTableStatements(count);
    return statements;
}

QStringList StoreSchema::creationStatementsForEntities(const QSet<QString>& entityNames) const
{
    return creationStatements([&](const Table& table) { return entityNames.contains(table.root->name()); },
                              [&](const JoinTable& join) {
                                  return entityNames.contains(join.owner->name())
                                      || entityNames.contains(join.relationship->destinationEntity()->name());
                              });
}

QStringList StoreSchema::creationStatements(const std::function<bool(const Table&)>& includeTable,
                                            const std::function<bool(const JoinTable&)>& includeJoin) const
{
    QStringList statements;
    for (const auto& table : m_tables) {
        if (!includeTable(*table))
            continue;
        QStringList columns{QStringLiteral("_pk INTEGER PRIMARY KEY"), QStringLiteral("_ent INTEGER NOT NULL"),
                            QStringLiteral("_opt INTEGER NOT NULL DEFAULT 0")};
        for (const Column& column : table->columns)
            columns.append(quoted(column.name) + QLatin1Char(' ')
                           + (column.attribute ? sqlType(*column.attribute) : QStringLiteral("INTEGER")));
        // orv_fold with 3: case and diacritics ([cd]), the folding compiled predicates bind.
        for (const FoldedColumn& folded : table->foldedColumns)
            columns.append(
                QStringLiteral("%1 TEXT GENERATED ALWAYS AS (orv_fold(%2, 3)) STORED").arg(quoted(folded.name), quoted(folded.source)));
        statements.append(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table->name), columns.join(QStringLiteral(", "))));
        if (!table->root->subentities().isEmpty())
            statements.append(
                QStringLiteral("CREATE INDEX %1 ON %2 (_ent)").arg(quoted(table->name + QStringLiteral("_ent")), quoted(table->name)));
        for (const Column& column : table->columns) {
            const bool indexed =
                column.relationship ? !column.isEntityColumn : (column.attribute->isIndexed() || isUniqueIdName(column.name));
            if (indexed)
                statements.append(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                      .arg(quoted(table->name + QLatin1Char('_') + column.name), quoted(table->name), quoted(column.name)));
        }
        for (const FoldedColumn& folded : table->foldedColumns)
            statements.append(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                  .arg(quoted(table->name + QLatin1Char('_') + folded.name), quoted(table->name), quoted(folded.name)));
    }
    for (const JoinTable& join : m_joinTables) {
        if (!includeJoin(join))
            continue;
        statements.append(QStringLiteral("CREATE TABLE %1 (src INTEGER NOT NULL, src_ent INTEGER NOT NULL, dst INTEGER NOT NULL, dst_ent "
                                         "INTEGER NOT NULL, PRIMARY KEY (src, dst))")
                              .arg(quoted(join.name)));
        statements.append(QStringLiteral("CREATE INDEX %1 ON %2 (dst)").arg(quoted(join.name + QStringLiteral("_dst")), quoted(join.name)));
    }
    return statements;
}

QString StoreSchema::foldedColumnFor(const Table& table, const QString& column)
{
    for (const FoldedColumn& folded : table.foldedColumns)
        if (folded.source == column)
            return folded.name;
    return {};
}

const Table& StoreSchema::tableFor(const EntityDescription* entity) const
{
    return *m_tableByRoot.value(entity->rootEntity());
}

const EntityLayout& StoreSchema::layoutFor(const EntityDescription* entity) const
{
    if (m_layoutPlaces.empty())
        return *m_layouts.constFind(entity);
    const size_t mask = m_layoutPlaces.size() - 1;
    for (size_t at = layoutPlaceOf(entity);; at = (at + 1) & mask) {
        const LayoutPlace& place = m_layoutPlaces[at];
        if (place.entity == entity)
            return *place.layout;
        if (!place.entity)
            return *m_layouts.constFind(entity);
    }
}

void StoreSchema::indexLayouts()
{
    int bits = 3;
    while ((size_t(1) << bits) < 2 * size_t(m_layouts.size()))
        ++bits;
    m_layoutPlaceShift = 64 - bits;
    m_layoutPlaces.assign(size_t(1) << bits, LayoutPlace{});
    const size_t mask = m_layoutPlaces.size() - 1;
    for (auto it = m_layouts.cbegin(); it != m_layouts.cend(); ++it) {
        size_t at = layoutPlaceOf(it.key());
        while (m_layoutPlaces[at].entity)
            at = (at + 1) & mask;
        m_layoutPlaces[at] = {it.key(), &it.value()};
    }
}

const JoinTable* StoreSchema::joinTableFor(const RelationshipDescription* relationship) const
{
    for (const JoinTable& join : m_joinTables)
        if (join.relationship == relationship
            || (relationship->inverseRelationship() && join.relationship == relationship->inverseRelationship()))
            return &join;
    return nullptr;
}

bool StoreSchema::ownsJoinRows(const RelationshipDescription* relationship) const
{
    const JoinTable* join = joinTableFor(relationship);
    return join && join->relationship == relationship;
}

void StoreSchema::setEntityNumbers(const QHash<QString, int>& numbers)
{
    m_entityByNumber.clear();
    for (auto it = m_layouts.begin(); it != m_layouts.end(); ++it) {
        it->number = numbers.value(it.key()->name(), it->number);
        m_entityByNumber.insert(it->number, it.key());
    }
    listEntityNumbers();
}

void StoreSchema::listEntityNumbers()
{
    constexpr int kLargestListedNumber = 1 << 16;
    m_entityListByNumber.clear();
    int largest = 0;
    for (auto it = m_entityByNumber.cbegin(); it != m_entityByNumber.cend(); ++it) {
        if (it.key() < 0 || it.key() > kLargestListedNumber)
            return; // the table answers
        largest = std::max(largest, it.key());
    }
    m_entityListByNumber.assign(size_t(largest) + 1, nullptr);
    for (auto it = m_entityByNumber.cbegin(); it != m_entityByNumber.cend(); ++it)
        m_entityListByNumber[size_t(it.key())] = it.value();
}

QHash<QString, int> StoreSchema::entityNumbers() const
{
    QHash<QString, int> numbers;
    for (auto it = m_layouts.cbegin(); it != m_layouts.cend(); ++it)
        numbers.insert(it.key()->name(), it->number);
    return numbers;
}

QString StoreSchema::entityNumberList(const EntityDescription* entity, bool includeSubentities) const
{
    QStringList numbers;
    const QList<const EntityDescription*> members = includeSubentities ? entity->selfAndDescendants() : QList{entity};
    for (const EntityDescription* member : members)
        numbers.append(QString::number(layoutFor(member).number));
    return QLatin1Char('(') + numbers.join(QLatin1Char(',')) + QLatin1Char(')');
}

const CountTable* StoreSchema::countTableOfOwner(const RelationshipDescription* toOne) const
{
    const RelationshipDescription* inverse = toOne ? toOne->inverseRelationship() : nullptr;
    for (const CountTable& count : m_countTables)
        if (count.relationship == inverse)
            return &count;
    return nullptr;
}

QString StoreSchema::countTableMemberCondition(const CountTable& count, const QString& row) const
{
    // Rows of other entities sharing the members' table (and a column of that name) are no members.
    const Table& members = tableFor(count.member);
    if (members.root == count.member && members.root->subentities().isEmpty())
        return {};
    return QStringLiteral(" AND %1_ent IN %2").arg(row, entityNumberList(count.member, true));
}

QStringList StoreSchema::countTableStatements(const CountTable& count) const
{
    const QString table = quoted(count.name);
    const QString column = quoted(count.memberColumn);
    const QString add = QStringLiteral("INSERT INTO %1 (owner, members) SELECT new.%2, 1 WHERE new.%2 IS NOT NULL%3 "
                                       "ON CONFLICT (owner) DO UPDATE SET members = members + 1;")
                            .arg(table, column, countTableMemberCondition(count, QStringLiteral("new.")));
    const QString remove = QStringLiteral("UPDATE %1 SET members = members - 1 WHERE owner = old.%2%3;")
                               .arg(table, column, countTableMemberCondition(count, QStringLiteral("old.")));
    const auto trigger = [&](const QString& suffix, const QString& event, const QString& when, const QString& body) {
        return QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3%4 BEGIN %5 END")
            .arg(quoted(count.name + suffix), event, quoted(tableFor(count.member).name), when, body);
    };
    return {QStringLiteral("CREATE TABLE %1 (owner INTEGER PRIMARY KEY, members INTEGER NOT NULL)").arg(table),
            trigger(QStringLiteral("_insert"), QStringLiteral("INSERT"), {}, add),
            trigger(QStringLiteral("_delete"), QStringLiteral("DELETE"), {}, remove),
            // An update that leaves the owner as it was (every column written) changes no count.
            trigger(QStringLiteral("_update"), QStringLiteral("UPDATE OF %1").arg(column),
                    QStringLiteral(" WHEN old.%1 IS NOT new.%1").arg(column), remove + QLatin1Char(' ') + add)};
}

QString StoreSchema::countTableFillStatement(const CountTable& count) const
{
    return QStringLiteral("INSERT INTO %1 (owner, members) SELECT %2, count(*) FROM %3 WHERE %2 IS NOT NULL%4 GROUP BY %2")
        .arg(quoted(count.name), quoted(count.memberColumn), quoted(tableFor(count.member).name),
             countTableMemberCondition(count, QString()));
}

} // namespace orv::sqlite
