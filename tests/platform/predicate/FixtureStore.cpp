/*
 * Keeps model objects both in memory and in an in-memory SQLite database, so that a predicate can
 * be run against either and the results compared. insert(), relate() and addToMany() build the
 * objects; save() then creates the tables and writes a row per object under the key that insert()
 * gave it. evaluateInMemory() asks the predicate about the objects directly, while fetch()
 * compiles it to SQL, with this store as the source of table and column names, and turns the
 * returned keys back into objects. fetch() needs the tables, so save() has to come first.
 */
#include "FixtureStore.h"
#include "support/CallError.h"

#include "platform/predicate/DecimalText.h"
#include "platform/predicate/PredicateSqlCompiler.h"
#include "platform/predicate/PredicateSqlFunctions.h"
#include "platform/predicate/PredicateValues.h"

#include <QDateTime>

#include <sqlite3.h>

using namespace orv;

namespace orvtest {

namespace {
// save() spells these two column names out in its SQL, so a change here has to be made there too.
const QString kPrimaryKey = QStringLiteral("pk");
const QString kEntityColumn = QStringLiteral("entity");

// Decimals are TEXT because a REAL column would round them to a double. ORVDecimal is no built-in
// collation of SQLite, so it has to be registered on the connection before save() creates a table
// with it.
QString sqlType(SqlColumnKind kind)
{
    switch (kind) {
    case SqlColumnKind::Integer:
    case SqlColumnKind::Boolean:
    case SqlColumnKind::ObjectReference:
        return QStringLiteral("INTEGER");
    case SqlColumnKind::Real:
    case SqlColumnKind::Date:
        return QStringLiteral("REAL");
    case SqlColumnKind::Decimal:
        return QStringLiteral("TEXT COLLATE ORVDecimal");
    default:
        return QStringLiteral("TEXT");
    }
}

// Gives the form in which an attribute is bound, which has to fit the column type from sqlType().
// An invalid value stays invalid and becomes NULL.
QVariant storedValue(const QVariant& value, SqlColumnKind kind)
{
    if (!value.isValid())
        return {};
    switch (kind) {
    case SqlColumnKind::Decimal:
        // Canonical text gives equal amounts one spelling: "-1250.50" is stored as "-1250.5".
        return canonicalDecimalText(stringValueOf(value)).value_or(QString());
    case SqlColumnKind::Date:
        // Milliseconds become seconds, less a fixed offset. Midnight UTC of 5 January 2024 is
        // 1704412800 seconds after 1970 and is stored as 726105600.0. A date bound by a predicate
        // matches only if it uses the same offset.
        return double(value.toDateTime().toMSecsSinceEpoch()) / 1000.0 - 978307200.0;
    case SqlColumnKind::Boolean:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

// Parameter indexes start at 1. What is neither invalid, double nor string is bound as a 64-bit
// integer, which covers keys, integers and the 1 and 0 of booleans.
int bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (!value.isValid())
        return sqlite3_bind_null(statement, index);
    if (value.metaType() == QMetaType::fromType<double>())
        return sqlite3_bind_double(statement, index, value.toDouble());
    if (value.metaType() == QMetaType::fromType<QString>()) {
        const QString text = value.toString();
        // The length is in bytes, two for each UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the
        // text at once, which is needed because the local string is gone when this function
        // returns.
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }
    return sqlite3_bind_int64(statement, index, value.toLongLong());
}

bool execute(sqlite3* database, const QString& sql, QString* message)
{
    char* error = nullptr;
    if (sqlite3_exec(database, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    *message = QString::fromUtf8(error) + QStringLiteral(" in ") + sql;
    // SQLite allocated the error text, so it is freed here, after it has been copied into message.
    sqlite3_free(error);
    return false;
}
} // namespace

FixtureStore::FixtureStore(QList<FixtureEntity> entities) : m_entities(std::move(entities))
{
    sqlite3_open(":memory:", &m_database);
    // SQL functions belong to one connection, so each store registers them anew, before a
    // statement can use them.
    EXPECT_TRUE(registerPredicateSqlFunctions(m_database, orvtest::callError())) << orvtest::callErrorText();
}

FixtureStore::~FixtureStore()
{
    // Related objects hold each other both ways: their values are let go for them to go.
    for (const auto& object : std::as_const(m_objects))
        object->clear();
    // Closing succeeds only when no statement is left open, which is why save() and fetch()
    // finalize theirs before they return.
    sqlite3_close(m_database);
}

// Returns null for an unknown name. An empty parent is unknown too, and that ends the loops that
// walk from an entity up through its parents.
const FixtureEntity* FixtureStore::entityNamed(const QString& name) const
{
    for (const FixtureEntity& entity : m_entities) {
        if (entity.name == name)
            return &entity;
    }
    return nullptr;
}

// Finds the entity whose table holds the rows of the whole family. A parent that is named has to
// exist in the model, because the walk dereferences it.
const FixtureEntity& FixtureStore::rootOf(const FixtureEntity& entity) const
{
    const FixtureEntity* current = &entity;
    while (!current->parent.isEmpty())
        current = entityNamed(current->parent);
    return *current;
}

// An entity counts as its own kind. PayeeTemplateSelector is a TemplateSelector, but not the other
// way round.
bool FixtureStore::isKindOf(const QString& entity, const QString& ancestor) const
{
    for (const FixtureEntity* current = entityNamed(entity); current; current = entityNamed(current->parent)) {
        if (current->name == ancestor)
            return true;
    }
    return false;
}

// Includes the entity itself, in model order: three entities for TemplateSelector, one for
// PayeeTemplateSelector. The pointers lead into m_entities and hold while that list is unchanged.
QList<const FixtureEntity*> FixtureStore::familyOf(const FixtureEntity& entity) const
{
    QList<const FixtureEntity*> family;
    for (const FixtureEntity& candidate : m_entities) {
        if (isKindOf(candidate.name, entity.name))
            family.append(&candidate);
    }
    return family;
}

std::shared_ptr<FixtureObject> FixtureStore::insert(const QString& entity, const QVariantMap& attributes)
{
    auto object = FixtureObject::make(entity, attributes);
    // To-many keys start as empty lists, inherited ones included, so that a predicate meets an
    // empty collection and not nil where nothing was added.
    for (const FixtureEntity* current = entityNamed(entity); current; current = entityNamed(current->parent)) {
        for (const FixtureRelationship& relationship : current->relationships) {
            if (relationship.kind != FixtureRelationship::Kind::ToOne)
                object->set(relationship.key, QVariantList());
        }
    }
    // The key is taken before the append, so the first object gets 1. Keys run on across all
    // entities, so no two objects share one even when they are in different tables.
    m_keys.insert(object.get(), m_objects.size() + 1);
    m_objects.append(object);
    return object;
}

// Sets the to-one side and keeps the other side in step: relating li1 to t1 by pTransaction also
// appends li1 to the lineItems of t1.
void FixtureStore::relate(const std::shared_ptr<FixtureObject>& object, const QString& key, const std::shared_ptr<FixtureObject>& target)
{
    object->set(key, target->ref());
    for (const FixtureEntity* current = entityNamed(target->entity()); current; current = entityNamed(current->parent)) {
        for (const FixtureRelationship& relationship : current->relationships) {
            // The kind is tested because inverseKey is a table name for many-to-many, and the
            // destination because different entities can have a to-one of the same name.
            if (relationship.kind == FixtureRelationship::Kind::ToMany && relationship.inverseKey == key
                && isKindOf(object->entity(), relationship.destination))
                target->append(relationship.key, object);
        }
    }
}

void FixtureStore::addToMany(const std::shared_ptr<FixtureObject>& object, const QString& key, const std::shared_ptr<FixtureObject>& target)
{
    object->append(key, target);
}

// Creates all tables first and then writes the rows. The tables are created without IF NOT EXISTS,
// so a second call fails on the first of them: call it once, after the objects are related. A
// failure stops at that statement and keeps what was written before.
bool FixtureStore::save(QString* message)
{
    for (const FixtureEntity& entity : m_entities) {
        if (!entity.parent.isEmpty())
            continue;
        QStringList columns{QStringLiteral("\"pk\" INTEGER PRIMARY KEY"), QStringLiteral("\"entity\" TEXT")};
        // One table serves the whole family, so it gets the columns of all members, and a row
        // leaves those of other members NULL. To-many relationships get no column, as they are
        // read through the inverse column or the join table.
        for (const FixtureEntity* member : familyOf(entity)) {
            for (const FixtureAttribute& attribute : member->attributes)
                columns.append(QStringLiteral("\"%1\" %2").arg(attribute.key, sqlType(attribute.kind)));
            for (const FixtureRelationship& relationship : member->relationships) {
                if (relationship.kind == FixtureRelationship::Kind::ToOne)
                    columns.append(QStringLiteral("\"%1\" INTEGER").arg(relationship.key));
                if (relationship.kind == FixtureRelationship::Kind::ManyToMany
                    && !execute(m_database,
                                QStringLiteral("CREATE TABLE \"%1\" (source INTEGER, destination INTEGER)").arg(relationship.inverseKey),
                                message))
                    return false;
            }
        }
        if (!execute(m_database, QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(entity.table, columns.join(QStringLiteral(", "))), message))
            return false;
    }
    for (const auto& object : m_objects) {
        QStringList names{QStringLiteral("\"pk\""), QStringLiteral("\"entity\"")};
        QVariantList values{m_keys.value(object.get()), object->entity()};
        QList<std::pair<QString, qint64>> joinRows;
        for (const FixtureEntity* current = entityNamed(object->entity()); current; current = entityNamed(current->parent)) {
            for (const FixtureAttribute& attribute : current->attributes) {
                names.append(QLatin1Char('"') + attribute.key + QLatin1Char('"'));
                values.append(storedValue(object->values().value(attribute.key), attribute.kind));
            }
            for (const FixtureRelationship& relationship : current->relationships) {
                if (relationship.kind == FixtureRelationship::Kind::ToOne) {
                    names.append(QLatin1Char('"') + relationship.key + QLatin1Char('"'));
                    // Keys were given out by insert(), so a row can point to an object whose own
                    // row is written later. Without a target the column becomes NULL.
                    const auto key = keyOf(object->values().value(relationship.key));
                    values.append(key ? QVariant(*key) : QVariant());
                } else if (relationship.kind == FixtureRelationship::Kind::ManyToMany) {
                    // A target outside the store is written as 0, which is no object's key since
                    // keys start at 1.
                    for (const QVariant& target : object->values().value(relationship.key).toList())
                        joinRows.append({relationship.inverseKey, keyOf(target).value_or(0)});
                }
            }
        }
        const FixtureEntity& root = rootOf(*entityNamed(object->entity()));
        QStringList placeholders;
        for (qsizetype i = 0; i < values.size(); ++i)
            placeholders.append(QStringLiteral("?"));
        sqlite3_stmt* statement = nullptr;
        const QString sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                .arg(root.table, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
        // If this fails, statement stays null, and sqlite3_step() on null returns an error code as
        // well, so the one test of rc below covers both failures.
        sqlite3_prepare_v2(m_database, sql.toUtf8().constData(), -1, &statement, nullptr);
        for (qsizetype i = 0; i < values.size(); ++i)
            bindValue(statement, int(i + 1), values.at(i));
        const int rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) {
            *message = QString::fromUtf8(sqlite3_errmsg(m_database)) + QStringLiteral(" in ") + sql;
            return false;
        }
        for (const auto& [table, target] : joinRows) {
            if (!execute(m_database,
                         QStringLiteral("INSERT INTO \"%1\" VALUES (%2, %3)").arg(table).arg(m_keys.value(object.get())).arg(target),
                         message))
                return false;
        }
    }
    return true;
}

// The entity is tested first, so the predicate meets only objects of that entity or of one below
// it. The result holds the same pointers as that of fetch(), so the two sets can be compared.
QSet<FixtureObject*> FixtureStore::evaluateInMemory(const Predicate& predicate, const QString& entity) const
{
    QSet<FixtureObject*> result;
    for (const auto& object : m_objects) {
        if (isKindOf(object->entity(), entity) && predicate.evaluateWithObject(object->ref()))
            result.insert(object.get());
    }
    return result;
}

// message is set on every path: to the error on failure, and to the SQL on success, so that a
// failed comparison can show it. nullopt means that compiling or running failed, an empty set that
// nothing matched.
std::optional<QSet<FixtureObject*>> FixtureStore::fetch(const Predicate& predicate, const QString& entity, QString* message,
                                                        Error* error) const
{
    const auto compiled = PredicateSqlCompiler(*this).compile(predicate, entity, error);
    if (!compiled) {
        *message = error ? error->debugDescription() : QStringLiteral("compile failed");
        return std::nullopt;
    }
    QHash<qint64, FixtureObject*> byKey;
    for (const auto& object : m_objects)
        byKey.insert(m_keys.value(object.get()), object.get());
    const QString sql = compiled->selectPrimaryKeysSql();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_database, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        *message = QString::fromUtf8(sqlite3_errmsg(m_database)) + QStringLiteral(" in ") + sql;
        return std::nullopt;
    }
    for (qsizetype i = 0; i < compiled->bindings.size(); ++i)
        bindValue(statement, int(i + 1), compiled->bindings.at(i));
    QSet<FixtureObject*> result;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // The first column is the primary key, which leads back to the object. When
        // compiled->residual is present, it is evaluated in memory on top of the SQL, and a row it
        // refuses is left out.
        FixtureObject* object = byKey.value(sqlite3_column_int64(statement, 0));
        if (!compiled->residual || compiled->residual->evaluateWithObject(object->ref()))
            result.insert(object);
    }
    sqlite3_finalize(statement);
    // The loop ends on any code but SQLITE_ROW. Only SQLITE_DONE means that all rows were read;
    // after another code the objects found so far are dropped.
    if (rc != SQLITE_DONE) {
        *message = QString::fromUtf8(sqlite3_errmsg(m_database)) + QStringLiteral(" in ") + sql;
        return std::nullopt;
    }
    *message = sql;
    return result;
}

std::optional<SqlEntityMapping> FixtureStore::entityMapping(const QString& name) const
{
    const FixtureEntity* entity = entityNamed(name);
    if (!entity)
        return std::nullopt;
    const FixtureEntity& root = rootOf(*entity);
    SqlEntityMapping mapping{root.table, kPrimaryKey, {}, {}};
    // Asks for the family of the root and not of the entity: PayeeTemplateSelector has nothing
    // below it but shares its table. It gets one entity value and TemplateSelector gets three,
    // while Account is alone in its table and needs no entity column.
    if (familyOf(root).size() > 1) {
        mapping.entityColumn = kEntityColumn;
        for (const FixtureEntity* member : familyOf(*entity))
            mapping.entityValues.append(member->name);
    }
    return mapping;
}

// Looks in the entity and then in its parents: pUniqueID is found for PayeeTemplateSelector, while
// pPayee is unknown to TemplateSelector and gives nullopt.
std::optional<SqlKeyMapping> FixtureStore::keyMapping(const QString& name, const QString& key) const
{
    for (const FixtureEntity* current = entityNamed(name); current; current = entityNamed(current->parent)) {
        for (const FixtureAttribute& attribute : current->attributes) {
            if (attribute.key == key)
                return SqlKeyMapping{SqlKeyMapping::Kind::Attribute, attribute.kind, key, {}, {}, {}, {}, {}, {}};
        }
        for (const FixtureRelationship& relationship : current->relationships) {
            if (relationship.key != key)
                continue;
            switch (relationship.kind) {
            case FixtureRelationship::Kind::ToOne:
                return SqlKeyMapping{
                    SqlKeyMapping::Kind::ToOne, SqlColumnKind::ObjectReference, key, relationship.destination, {}, {}, {}, {}, {}};
            case FixtureRelationship::Kind::ToMany:
                // The related rows are those of the destination whose inverseKey column holds the
                // key of this object.
                return SqlKeyMapping{SqlKeyMapping::Kind::ToMany,
                                     SqlColumnKind::ObjectReference,
                                     {},
                                     relationship.destination,
                                     relationship.inverseKey,
                                     {},
                                     {},
                                     {},
                                     {}};
            case FixtureRelationship::Kind::ManyToMany:
                // Has the same kind as a plain to-many and differs in its fields: no inverse
                // column, but the join table with the source and destination columns that save()
                // creates.
                return SqlKeyMapping{
                    SqlKeyMapping::Kind::ToMany, SqlColumnKind::ObjectReference, {}, relationship.destination, {}, relationship.inverseKey,
                    QStringLiteral("source"),    QStringLiteral("destination"),  {}};
            }
        }
    }
    return std::nullopt;
}

// Looks the object up by address, so only objects inserted into this store have a key.
std::optional<qint64> FixtureStore::keyOf(const QVariant& object) const
{
    const auto found = m_keys.constFind(objectFromVariant(object).get());
    return found == m_keys.constEnd() ? std::nullopt : std::optional<qint64>(found.value());
}

// Narrower than keyOf(): the object must also live in the same table as the entity. Tables are
// compared and not entities, so a PayeeTemplateSelector is accepted where an
// ImportSourceTemplateSelector is asked for.
std::optional<qint64> FixtureStore::primaryKeyOfObject(const QVariant& object, const QString& entity) const
{
    const auto reference = std::dynamic_pointer_cast<FixtureObject>(objectFromVariant(object));
    // An object of another class casts to null, which is not in m_keys, so the function returns
    // before reference is dereferenced.
    const auto found = m_keys.constFind(reference.get());
    if (found == m_keys.constEnd())
        return std::nullopt;
    const FixtureEntity* own = entityNamed(reference->entity());
    const FixtureEntity* wanted = entityNamed(entity);
    if (!own || !wanted || rootOf(*own).table != rootOf(*wanted).table)
        return std::nullopt;
    return found.value();
}

} // namespace orvtest
