// Fetching: rows for children, unsaved changes laid over the rows below, objects, ids and counts.

#include "platform/store/ManagedObjectContext.h"

#include "platform/predicate/PredicateValues.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContextPrivate.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/StoreRowSorting.h"

#include <QVarLengthArray>

namespace orv {

// ---- Rows for children ----

std::optional<StoreRow> ManagedObjectContext::rowForObjectID(const ManagedObjectID& id, Error* error)
{
    std::optional<StoreRow> row;
    performAndWait([&] {
        const ManagedObjectRef object = m_objects.value(id);
        if (!object) {
            row = source() ? source()->rowForObjectID(id, error) : std::nullopt;
            return;
        }
        if (object->m_fault && !fireFault(*object))
            return;
        if (!object->m_deleted)
            row = rowForObject(*object);
    });
    return row;
}

std::optional<QList<StoreRow>> ManagedObjectContext::rowsForObjectIDs(const QList<ManagedObjectID>& ids, Error* error)
{
    std::optional<QList<StoreRow>> rows;
    performAndWait([&] {
        QList<StoreRow> found;
        QList<ManagedObjectID> below;
        for (const ManagedObjectID& id : ids) {
            const ManagedObjectRef object = m_objects.value(id);
            if (!object || object->m_fault)
                below.append(id);
            else if (!object->m_deleted)
                found.append(rowForObject(*object));
        }
        if (!below.isEmpty()) {
            const auto more = source() ? source()->rowsForObjectIDs(below, error) : std::nullopt;
            if (!more)
                return;
            found.append(*more);
        }
        rows = std::move(found);
    });
    return rows;
}

std::optional<QList<ManagedObjectID>> ManagedObjectContext::relatedObjectIDs(const ManagedObjectID& id,
                                                                             const RelationshipDescription& relationship, Error* error)
{
    std::optional<QList<ManagedObjectID>> ids;
    performAndWait([&] {
        const ManagedObjectRef object = m_objects.value(id);
        if (!object) {
            ids = source() ? source()->relatedObjectIDs(id, relationship, error) : std::nullopt;
            return;
        }
        const PropertySlot* slot = object->entity()->slotNamed(relationship.name());
        const QSet<ManagedObjectID>& set = object->storedSet(*slot);
        ids = QList<ManagedObjectID>(set.begin(), set.end());
    });
    return ids;
}

std::optional<QHash<ManagedObjectID, QList<ManagedObjectID>>>
ManagedObjectContext::relatedObjectIDsOfMany(const QList<ManagedObjectID>& ids, const RelationshipDescription& relationship, Error* error)
{
    std::optional<QHash<ManagedObjectID, QList<ManagedObjectID>>> related;
    performAndWait([&] {
        QHash<ManagedObjectID, QList<ManagedObjectID>> found;
        QList<ManagedObjectID> below;
        for (const ManagedObjectID& id : ids) {
            const ManagedObjectRef object = m_objects.value(id);
            if (!object) {
                below.append(id);
                continue;
            }
            const QSet<ManagedObjectID>& set = object->storedSet(*object->entity()->slotNamed(relationship.name()));
            found.insert(id, QList<ManagedObjectID>(set.begin(), set.end()));
        }
        if (!below.isEmpty()) {
            const auto more = source() ? source()->relatedObjectIDsOfMany(below, relationship, error) : std::nullopt;
            if (!more)
                return;
            found.insert(*more);
        }
        related = std::move(found);
    });
    return related;
}

bool ManagedObjectContext::hasChangesForEntity(const EntityDescription* entity, bool includesSubentities) const
{
    FetchPlan plan;
    plan.entity = entity;
    plan.includesSubentities = includesSubentities;
    // Relationship changes of other entities do not move rows of this one; only its own objects count.
    for (const ChangedObjects* list : {&m_inserted, &m_deleted, &m_updated})
        for (auto it = list->countByEntity().cbegin(); it != list->countByEntity().cend(); ++it)
            if (matchesEntity(it.key(), plan))
                return true;
    return false;
}

int ManagedObjectContext::rowsChangesMayRemove(const FetchPlan& plan) const
{
    qsizetype count = 0;
    for (const ChangedObjects* list : {&m_deleted, &m_updated})
        for (auto it = list->countByEntity().cbegin(); it != list->countByEntity().cend(); ++it)
            if (matchesEntity(it.key(), plan))
                count += *it;
    return int(count);
}

bool ManagedObjectContext::matchesPredicate(const ManagedObjectRef& object, const FetchPlan& plan) const
{
    return !plan.predicate || plan.predicate->evaluateWithObject(variantFromObject(object));
}

namespace {

// What a predicate narrows changed objects to through the context's index of changed objects:
// "uniqueID == 'x'" or "uniqueID IN {'x', 'y'}" on a string unique-id attribute, or
// "name ==[cd] 'x'" on a folded-index string attribute, alone or as one term of an AND.
struct IndexedChangeLookup {
    QString attribute;
    QStringList values;
    bool folded = false;
};

std::optional<IndexedChangeLookup> indexedChangeLookup(const EntityDescription* entity, const Predicate& predicate)
{
    if (predicate.predicateType() == PredicateType::And) {
        for (const Predicate& term : predicate.subpredicates())
            if (auto lookup = indexedChangeLookup(entity, term))
                return lookup;
        return std::nullopt;
    }
    if (predicate.predicateType() != PredicateType::Comparison
        || predicate.comparisonPredicateModifier() != ComparisonPredicateModifier::Direct)
        return std::nullopt;
    const Expression& left = predicate.leftExpression();
    if (left.expressionType() != ExpressionType::KeyPath || left.keys().size() != 1
        || left.operand().expressionType() != ExpressionType::EvaluatedObject)
        return std::nullopt;
    const PropertySlot* slot = entity->slotNamed(left.keys().first());
    if (!slot || !slot->attribute || slot->attribute->type() != AttributeType::String)
        return std::nullopt;
    const unsigned bothFoldings = CaseInsensitivePredicateOption | DiacriticInsensitivePredicateOption;
    const bool folded = predicate.options() == bothFoldings && slot->attribute->isFoldedIndexed();
    if (!folded && (predicate.options() != 0 || !slot->attribute->isUniqueID()))
        return std::nullopt;
    QStringList values;
    const auto take = [&values](const QVariant& value) {
        if (value.typeId() != QMetaType::QString)
            return false;
        values.append(value.toString());
        return true;
    };
    const Expression& right = predicate.rightExpression();
    if (predicate.predicateOperatorType() == PredicateOperatorType::EqualTo) {
        if (right.expressionType() != ExpressionType::ConstantValue || !take(right.constantValue()))
            return std::nullopt;
    } else if (predicate.predicateOperatorType() == PredicateOperatorType::In && !folded) {
        if (right.expressionType() == ExpressionType::Aggregate) {
            for (const Expression& element : right.elements())
                if (element.expressionType() != ExpressionType::ConstantValue || !take(element.constantValue()))
                    return std::nullopt;
        } else if (right.expressionType() == ExpressionType::ConstantValue
                   && (right.constantValue().typeId() == QMetaType::QVariantList
                       || right.constantValue().typeId() == QMetaType::QStringList)) {
            for (const QVariant& element : right.constantValue().toList())
                if (!take(element))
                    return std::nullopt;
        } else {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    return IndexedChangeLookup{slot->name(), values, folded};
}

// The constant elements an IN's right side lists, as the evaluator reads it: the elements of a
// constant collection, or an aggregate of constants; none for anything else.
std::optional<QVariantList> constantElementsOfIn(const Expression& right)
{
    if (right.expressionType() == ExpressionType::ConstantValue)
        return collectionElements(right.constantValue());
    if (right.expressionType() != ExpressionType::Aggregate)
        return std::nullopt;
    QVariantList elements;
    for (const Expression& element : right.elements()) {
        if (element.expressionType() != ExpressionType::ConstantValue)
            return std::nullopt;
        elements.append(element.constantValue());
    }
    return elements;
}

// The objects a comparison "… == x" or "… IN {…}" lists on its right side; none when anything
// there is no object or object id.
std::optional<QList<ManagedObjectID>> objectIDsComparedWith(const Predicate& predicate)
{
    QList<ManagedObjectID> ids;
    const auto take = [&ids](const QVariant& value) {
        if (value.metaType() == QMetaType::fromType<ManagedObjectID>()) {
            ids.append(value.value<ManagedObjectID>());
            return true;
        }
        if (const auto object = std::dynamic_pointer_cast<ManagedObject>(objectFromVariant(value))) {
            ids.append(object->objectID());
            return true;
        }
        return false;
    };
    const Expression& right = predicate.rightExpression();
    if (predicate.predicateOperatorType() == PredicateOperatorType::EqualTo) {
        if (right.expressionType() != ExpressionType::ConstantValue || !take(right.constantValue()))
            return std::nullopt;
        return ids;
    }
    if (predicate.predicateOperatorType() != PredicateOperatorType::In)
        return std::nullopt;
    const std::optional<QVariantList> elements = constantElementsOfIn(right);
    if (!elements)
        return std::nullopt;
    for (const QVariant& element : std::as_const(*elements))
        if (!take(element))
            return std::nullopt;
    return ids;
}

// The objects a predicate "SELF == x" or "SELF IN {…}" (alone or as one term of an AND) lists:
// only those can match. Faulting in a batch of objects by identity asks this, and judging every
// changed object against a list of thousands would cost a comparison per pair.
std::optional<QList<ManagedObjectID>> listedObjectIDs(const Predicate& predicate)
{
    if (predicate.predicateType() == PredicateType::And) {
        for (const Predicate& term : predicate.subpredicates())
            if (auto ids = listedObjectIDs(term))
                return ids;
        return std::nullopt;
    }
    if (predicate.predicateType() != PredicateType::Comparison
        || predicate.comparisonPredicateModifier() != ComparisonPredicateModifier::Direct || predicate.options() != 0
        || predicate.leftExpression().expressionType() != ExpressionType::EvaluatedObject)
        return std::nullopt;
    return objectIDsComparedWith(predicate);
}

// The owners a fetch "toOne == x" or "toOne IN {…}" lists, with the to-one's slot and its
// inverse: the whole predicate, so that every member of those owners is in the result.
struct ListedOwners {
    const PropertySlot* toOne = nullptr;
    const RelationshipDescription* toMany = nullptr; // the owners' side
    QList<ManagedObjectID> owners;
};

std::optional<ListedOwners> listedOwners(const EntityDescription* entity, const Predicate& predicate)
{
    if (predicate.predicateType() != PredicateType::Comparison
        || predicate.comparisonPredicateModifier() != ComparisonPredicateModifier::Direct || predicate.options() != 0)
        return std::nullopt;
    const Expression& left = predicate.leftExpression();
    if (left.expressionType() != ExpressionType::KeyPath || left.keys().size() != 1
        || left.operand().expressionType() != ExpressionType::EvaluatedObject)
        return std::nullopt;
    const PropertySlot* slot = entity->slotNamed(left.keys().first());
    if (!slot || slot->kind != PropertySlot::Kind::ToOne)
        return std::nullopt;
    // Only a to-many holding every object of the fetched entity that points at its owner: the
    // store's members are the destination and its subentities.
    const RelationshipDescription* toMany = slot->relationship->inverseRelationship();
    if (!toMany || !toMany->isToMany() || toMany->inverseRelationship() != slot->relationship || toMany->destinationEntity() != entity)
        return std::nullopt;
    auto owners = objectIDsComparedWith(predicate);
    if (!owners)
        return std::nullopt;
    return ListedOwners{slot, toMany, std::move(*owners)};
}

// What a predicate narrows changed objects to through a value index: a term `key == value` or
// `key IN {…}` (alone or in an AND) on an attribute or to-one key of the fetched entity, with
// values whose equality a key tells (ChangedValueIndex).
struct ValueLookupTerm {
    QString key;
    bool toOne = false;
    QList<ChangedValueKey> values;
};

void collectValueLookupTerms(const EntityDescription* entity, const Predicate& predicate, QList<ValueLookupTerm>& terms)
{
    if (predicate.predicateType() == PredicateType::And) {
        for (const Predicate& term : predicate.subpredicates())
            collectValueLookupTerms(entity, term, terms);
        return;
    }
    if (predicate.predicateType() != PredicateType::Comparison
        || predicate.comparisonPredicateModifier() != ComparisonPredicateModifier::Direct || predicate.options() != 0)
        return;
    const Expression& left = predicate.leftExpression();
    if (left.expressionType() != ExpressionType::KeyPath || left.keys().size() != 1
        || left.operand().expressionType() != ExpressionType::EvaluatedObject)
        return;
    const PropertySlot* slot = entity->slotNamed(left.keys().first());
    if (!slot || slot->valueIndex < 0)
        return;
    if (slot->kind == PropertySlot::Kind::Attribute) {
        switch (slot->attribute->type()) {
        case AttributeType::Integer16:
        case AttributeType::Integer32:
        case AttributeType::Integer64:
        case AttributeType::Boolean:
        case AttributeType::Double:
        case AttributeType::Date:
        case AttributeType::String:
            break;
        default:
            return; // decimals, data and transformed values have no key
        }
    } else if (slot->kind != PropertySlot::Kind::ToOne) {
        return;
    }
    ValueLookupTerm term{slot->name(), slot->kind == PropertySlot::Kind::ToOne, {}};
    const auto take = [&term](const QVariant& value) {
        const auto key = changedValueKey(value);
        if (key)
            term.values.append(*key);
        return key.has_value();
    };
    const Expression& right = predicate.rightExpression();
    if (predicate.predicateOperatorType() == PredicateOperatorType::EqualTo) {
        if (right.expressionType() != ExpressionType::ConstantValue || !take(right.constantValue()))
            return;
    } else if (predicate.predicateOperatorType() == PredicateOperatorType::In) {
        const std::optional<QVariantList> elements = constantElementsOfIn(right);
        if (!elements)
            return;
        for (const QVariant& element : std::as_const(*elements))
            if (!take(element))
                return;
    } else {
        return;
    }
    terms.append(std::move(term));
}

// Below this many changed objects of an entity hierarchy judging each is as cheap as an index.
constexpr qsizetype kFewestChangedObjectsForValueIndex = 64;

// The key paths a predicate walks from the fetched object, as lists of keys, with the variables
// of its subqueries standing for the paths of their collections. Collection operators are left
// out (`pLineItems.@sum.pAmount` walks `pLineItems.pAmount`).
using FetchKeyPathVariables = QHash<QString, QStringList>;

void collectFetchKeyPaths(const Predicate& predicate, FetchKeyPathVariables& variables, QList<QStringList>& paths);

std::optional<QStringList> fetchKeyPathStart(const Expression& base, const FetchKeyPathVariables& variables)
{
    if (base.expressionType() == ExpressionType::EvaluatedObject)
        return QStringList();
    if (base.expressionType() == ExpressionType::Variable && variables.contains(base.variable()))
        return variables.value(base.variable());
    return std::nullopt;
}

void collectFetchExpressionPaths(const Expression& expression, FetchKeyPathVariables& variables, QList<QStringList>& paths)
{
    switch (expression.expressionType()) {
    case ExpressionType::KeyPath: {
        const auto start = fetchKeyPathStart(expression.operand(), variables);
        if (!start) {
            collectFetchExpressionPaths(expression.operand(), variables, paths);
            return;
        }
        QStringList keys = *start;
        for (const QString& key : expression.keys())
            if (!key.startsWith(QLatin1Char('@')))
                keys.append(key);
        paths.append(keys);
        return;
    }
    case ExpressionType::Subquery: {
        const Expression& collection = expression.collection();
        collectFetchExpressionPaths(collection, variables, paths);
        std::optional<QStringList> collectionPath;
        if (collection.expressionType() == ExpressionType::KeyPath)
            if (const auto start = fetchKeyPathStart(collection.operand(), variables))
                collectionPath = *start + collection.keys();
        const QString& name = expression.variable();
        const std::optional<QStringList> outer = variables.contains(name) ? std::optional(variables.value(name)) : std::nullopt;
        if (collectionPath)
            variables.insert(name, *collectionPath);
        else
            variables.remove(name); // elements of a constant collection: not reached from the object
        collectFetchKeyPaths(expression.predicate(), variables, paths);
        if (outer)
            variables.insert(name, *outer);
        else
            variables.remove(name);
        return;
    }
    case ExpressionType::Aggregate:
        for (const Expression& element : expression.elements())
            collectFetchExpressionPaths(element, variables, paths);
        return;
    default:
        return;
    }
}

void collectFetchKeyPaths(const Predicate& predicate, FetchKeyPathVariables& variables, QList<QStringList>& paths)
{
    switch (predicate.predicateType()) {
    case PredicateType::Comparison:
        collectFetchExpressionPaths(predicate.leftExpression(), variables, paths);
        collectFetchExpressionPaths(predicate.rightExpression(), variables, paths);
        return;
    case PredicateType::And:
    case PredicateType::Or:
    case PredicateType::Not:
        for (const Predicate& sub : predicate.subpredicates())
            collectFetchKeyPaths(sub, variables, paths);
        return;
    default:
        return;
    }
}

// Beyond this many changed objects on a predicate's paths every row is judged again, rather than
// binding a parameter per object (SQLite takes at most 32,766).
constexpr qsizetype kMostChangedObjectsNamedInSql = 10000;

} // namespace

bool ManagedObjectContext::overlayChanges(QList<StoreRow>& rows, const FetchPlan& plan) const
{
    if (!hasChangesForEntity(plan.entity, plan.includesSubentities))
        return false;
    // Rows below of objects changed here are judged on their values here; deleted ones go.
    QSet<ManagedObjectID> seen;
    seen.reserve(rows.size());
    qsizetype kept = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        seen.insert(rows[i].id);
        if (const ManagedObjectRef object = m_objects.value(rows[i].id)) {
            if (object->m_deleted && !object->m_inserted)
                continue;
            if (object->isUpdated()) {
                if (!matchesPredicate(object, plan))
                    continue;
                rows[i] = rowForObject(*object);
            }
        }
        if (kept != i)
            rows[kept] = std::move(rows[i]);
        ++kept;
    }
    rows.resize(kept);
    // Changed objects that match here and are not among the rows: new ones, ones changed so that
    // they match now, and, when the rows below were limited, ones the limit left out.
    const auto addIfMatching = [&](const ManagedObjectRef& object) {
        // The entity first: it is the cheapest test, and most changed objects of a bulk insert
        // fail it.
        if (matchesEntity(object->entity(), plan) && !seen.contains(object->m_id) && matchesPredicate(object, plan)) {
            seen.insert(object->m_id);
            rows.append(rowForObject(*object));
        }
    };
    // Only the changed objects an index files under the values asked for can match; they are
    // judged in the order the change lists hold them, so the rows come as judging every one gives.
    if (const auto lookup = plan.predicate ? indexedChangeLookup(plan.entity, *plan.predicate) : std::nullopt) {
        for (const ManagedObjectRef& object :
             inChangeListOrder(changedObjectsWithUniqueID(plan.entity, lookup->attribute, lookup->values, lookup->folded)))
            addIfMatching(object);
        return true;
    }
    if (const auto listed = plan.predicate ? listedObjectIDs(*plan.predicate) : std::nullopt) {
        QList<ManagedObjectRef> candidates;
        for (const ManagedObjectID& id : *listed)
            if (ManagedObjectRef object = m_objects.value(id))
                candidates.append(std::move(object));
        for (const ManagedObjectRef& object : inChangeListOrder(candidates))
            addIfMatching(object);
        return true;
    }
    if (const auto candidates = changedObjectsByValue(plan)) {
        for (const ManagedObjectRef& object : *candidates)
            addIfMatching(object);
        return true;
    }
    // Without a predicate or a limit every row below came back: an updated object missing there
    // is gone below, and stays out as before. Changed objects of other entities are not walked
    // when they are most of the changes (an import inserting line items while it looks up a
    // currency).
    const auto ofPlanEntities = [&plan](const EntityDescription* entity) { return matchesEntity(entity, plan); };
    if (plan.predicate || plan.limit > 0)
        for (const ManagedObjectRef& object : m_updated.objectsOfEntities(ofPlanEntities))
            if (object->isUpdated())
                addIfMatching(object);
    for (const ManagedObjectRef& object : m_inserted.objectsOfEntities(ofPlanEntities))
        addIfMatching(object);
    return true;
}

std::optional<QList<ManagedObjectRef>> ManagedObjectContext::changedObjectsByValue(const FetchPlan& plan) const
{
    if (!plan.predicate)
        return std::nullopt;
    const EntityDescription* root = plan.entity->rootEntity();
    qsizetype changed = 0;
    for (const ChangedObjects* list : {&m_inserted, &m_updated})
        for (auto it = list->countByEntity().cbegin(); it != list->countByEntity().cend(); ++it)
            if (it.key()->rootEntity() == root)
                changed += *it;
    if (changed < kFewestChangedObjectsForValueIndex)
        return std::nullopt;
    QList<ValueLookupTerm> terms;
    collectValueLookupTerms(plan.entity, *plan.predicate, terms);
    if (terms.isEmpty())
        return std::nullopt;
    indexQueuedChanges();
    for (const ValueLookupTerm& term : std::as_const(terms)) {
        const std::pair<const EntityDescription*, QString> name{root, term.key};
        auto index = m_changedByValue.find(name);
        if (index == m_changedByValue.end()) {
            // Made from the change lists; from now on objects that join them or change the key
            // are filed as they come (noteUpdated, indexQueuedChanges).
            index = m_changedByValue.insert(name, ChangedValueIndex(term.toOne));
            for (const ChangedObjects* list : {&m_updated, &m_inserted})
                for (const ManagedObjectRef& object : *list)
                    if (object->entity()->rootEntity() == root)
                        if (const PropertySlot* slot = object->entity()->slotNamed(term.key); slot && slot->valueIndex >= 0)
                            index->file(object,
                                        size_t(slot->valueIndex) < object->m_values.size() ? object->m_values[size_t(slot->valueIndex)]
                                                                                           : QVariant());
            for (const EntityDescription* entity : root->selfAndDescendants())
                if (const PropertySlot* slot = entity->slotNamed(term.key))
                    m_valueIndexedSlots.append(slot);
        }
    }
    // The term whose values hold the fewest changed objects.
    const ChangedValueIndex* best = nullptr;
    const ValueLookupTerm* bestTerm = nullptr;
    qsizetype fewest = 0;
    for (const ValueLookupTerm& term : std::as_const(terms)) {
        const ChangedValueIndex* index = &*m_changedByValue.constFind({root, term.key});
        const qsizetype entries = index->entries(term.values);
        if (!best || entries < fewest) {
            best = index;
            bestTerm = &term;
            fewest = entries;
        }
    }
    // Values most changed objects hold narrow nothing: walking the lists costs less than
    // putting that many in order.
    if (fewest * 2 > changed)
        return std::nullopt;
    return inChangeListOrder(best->objects(bestTerm->values));
}

bool ManagedObjectContext::hasSavedObjectsChangedOfKind(const EntityDescription* entity) const
{
    for (const ChangedObjects* list : {&m_updated, &m_deleted})
        for (auto it = list->countByEntity().cbegin(); it != list->countByEntity().cend(); ++it)
            if (*it > 0 && it.key()->isKindOfEntity(entity))
                return true;
    return false;
}

std::optional<Predicate> ManagedObjectContext::predicateForRowsReachingChanges(const FetchPlan& plan) const
{
    if (!plan.predicate || (m_updated.isEmpty() && m_deleted.isEmpty()))
        return std::nullopt;
    QList<QStringList> paths;
    FetchKeyPathVariables variables;
    collectFetchKeyPaths(*plan.predicate, variables, paths);
    // Every relationship on a path whose destination has objects here whose next key on the path
    // changed (or that are deleted): the rows whose path passes one of them were judged below on
    // the value before the change. A path ending at a relationship compares identities, which no
    // change of the destination moves.
    struct Reach {
        QString keyPath;
        bool throughToMany = false;
        const EntityDescription* destination = nullptr;
        QString nextKey;
    };
    QList<Reach> reaches;
    QSet<QString> seen;
    for (const QStringList& keys : std::as_const(paths)) {
        const EntityDescription* entity = plan.entity;
        bool throughToMany = false;
        for (qsizetype i = 0; i + 1 < keys.size(); ++i) {
            const PropertySlot* slot = entity->slotNamed(keys.at(i));
            if (!slot || !slot->relationship)
                break;
            entity = slot->relationship->destinationEntity();
            throughToMany = throughToMany || slot->kind != PropertySlot::Kind::ToOne;
            const QString keyPath = keys.mid(0, i + 1).join(QLatin1Char('.'));
            if (hasSavedObjectsChangedOfKind(entity) && !seen.contains(keyPath + QLatin1Char(' ') + keys.at(i + 1))) {
                seen.insert(keyPath + QLatin1Char(' ') + keys.at(i + 1));
                reaches.append({keyPath, throughToMany, entity, keys.at(i + 1)});
            }
        }
    }
    if (reaches.isEmpty())
        return std::nullopt;
    // Whether the object's value of `key` differs from the one the rows below hold.
    const auto changedAt = [](const ManagedObject& object, const QString& key) {
        if (object.m_deleted || !object.m_committed)
            return true;
        const PropertySlot* slot = object.entity()->slotNamed(key);
        if (!slot)
            return true; // not a stored key: judged again to be safe
        if (slot->kind == PropertySlot::Kind::ToMany) {
            if (object.hasPendingMembers(*slot))
                return true;
            const auto& committed = object.m_committed->toMany[size_t(slot->toManyIndex)];
            return committed && *committed != object.m_toMany[size_t(slot->toManyIndex)].value_or(QSet<ManagedObjectID>());
        }
        return object.m_values[size_t(slot->valueIndex)] != object.m_committed->values[size_t(slot->valueIndex)];
    };
    QList<Predicate> tests;
    qsizetype named = 0;
    for (const Reach& reach : std::as_const(reaches)) {
        QVariantList changed;
        for (const ChangedObjects* list : {&m_updated, &m_deleted})
            for (const ManagedObjectRef& object : *list)
                if (object->entity()->isKindOfEntity(reach.destination)
                    && (object->isUpdated() || (object->m_deleted && !object->m_inserted)) && changedAt(*object, reach.nextKey))
                    changed.append(QVariant::fromValue(object->m_id));
        if (changed.isEmpty())
            continue;
        named += changed.size();
        if (named > kMostChangedObjectsNamedInSql)
            return Predicate::predicateWithValue(true);
        tests.append(Predicate::comparisonPredicate(
            Expression::expressionForKeyPath(reach.keyPath), Expression::expressionForConstantValue(changed), PredicateOperatorType::In,
            reach.throughToMany ? ComparisonPredicateModifier::Any : ComparisonPredicateModifier::Direct));
    }
    if (tests.isEmpty())
        return std::nullopt;
    return tests.size() == 1 ? tests.first() : Predicate::orPredicateWithSubpredicates(tests);
}

std::optional<FetchedRows> ManagedObjectContext::rowsReachingChanges(const FetchPlan& plan, const std::optional<Predicate>& reaching,
                                                                     Error* error)
{
    if (!reaching)
        return FetchedRows();
    FetchPlan reachingPlan;
    reachingPlan.entity = plan.entity;
    reachingPlan.includesSubentities = plan.includesSubentities;
    reachingPlan.predicate = reaching;
    return source() ? source()->fetchRows(reachingPlan, error) : std::nullopt;
}

ManagedObjectRef ManagedObjectContext::objectFromRow(StoreRow& row)
{
    ManagedObjectRef object = m_objects.value(row.id);
    if (!object) {
        object = makeObject(row.id.entity(), row.id);
        object->m_version = row.version;
        registerObject(object);
        object->m_values = std::move(row.values);
        object->awakeFromFetch();
    } else if (object->m_fault) {
        fillObject(*object, row);
        object->awakeFromFetch();
    }
    return object;
}

void ManagedObjectContext::judgeRowsReachingChanges(QList<StoreRow>& rows, const FetchPlan& plan, QList<StoreRow>& reaching,
                                                    QList<ManagedObjectRef>& held)
{
    if (reaching.isEmpty())
        return;
    QSet<ManagedObjectID> reachingIDs;
    reachingIDs.reserve(reaching.size());
    for (const StoreRow& row : std::as_const(reaching))
        reachingIDs.insert(row.id);
    // Objects changed here were judged on their values here already (overlayChanges).
    const auto changedHere = [this](const ManagedObjectID& id) {
        const ManagedObjectRef object = m_objects.value(id);
        return object && object->hasChanges();
    };
    QSet<ManagedObjectID> kept;
    rows.removeIf([&](const StoreRow& row) {
        if (reachingIDs.contains(row.id) && !changedHere(row.id))
            return true;
        kept.insert(row.id);
        return false;
    });
    for (StoreRow& row : reaching) {
        if (kept.contains(row.id) || changedHere(row.id))
            continue;
        const ManagedObjectRef object = objectFromRow(row);
        if (object->m_deleted || !matchesPredicate(object, plan))
            continue;
        kept.insert(row.id);
        rows.append(rowForObject(*object));
        held.append(object);
    }
}

std::optional<QList<StoreRow>> ManagedObjectContext::rowsOfRelatedObjects(const ManagedObjectID& owner,
                                                                          const RelationshipDescription& relationship, Error* error)
{
    // As the members stand here: the set here, each member's row with this context's changes.
    std::optional<QList<StoreRow>> rows;
    performAndWait([&] {
        if (const auto ids = relatedObjectIDs(owner, relationship, error))
            rows = rowsForObjectIDs(*ids, error);
    });
    return rows;
}

std::optional<FetchedRows> ManagedObjectContext::fetchRows(const FetchPlan& plan, Error* error)
{
    std::optional<FetchedRows> fetched;
    performAndWait([&] {
        FetchPlan below = plan;
        const bool changed = hasChangesForEntity(plan.entity, plan.includesSubentities);
        const std::optional<Predicate> reachingChanges = predicateForRowsReachingChanges(plan);
        auto reaching = rowsReachingChanges(plan, reachingChanges, error);
        if (!reaching)
            return;
        if (changed || reachingChanges) {
            // Changes here can take at most that many rows out of the result below.
            if (below.limit > 0)
                below.limit += rowsChangesMayRemove(plan) + int(reaching->rows.size());
            below.keysOnly = false; // laying changes over the rows needs their values
        }
        fetched = source() ? source()->fetchRows(below, error) : std::nullopt;
        if (!fetched)
            return;
        const bool overlaid = overlayChanges(fetched->rows, plan);
        QList<ManagedObjectRef> held;
        judgeRowsReachingChanges(fetched->rows, plan, reaching->rows, held);
        if (!overlaid && !reachingChanges)
            return;
        sortStoreRows(fetched->rows, plan.sort);
        if (plan.limit > 0 && !fetched->needsFiltering && fetched->rows.size() > plan.limit)
            fetched->rows.resize(plan.limit);
    });
    return fetched;
}

std::optional<qint64> ManagedObjectContext::countRows(const FetchPlan& plan, Error* error)
{
    std::optional<qint64> count;
    performAndWait([&] {
        if (!hasChangesForEntity(plan.entity, plan.includesSubentities) && !predicateForRowsReachingChanges(plan)) {
            count = source() ? source()->countRows(plan, error) : std::nullopt;
            return;
        }
        const auto fetchedRows = fetchRows(plan, error);
        if (fetchedRows)
            count = fetchedRows->rows.size();
    });
    return count;
}

std::optional<QHash<ManagedObjectID, ManagedObjectID>> ManagedObjectContext::obtainPermanentIDs(const QList<ManagedObjectID>& ids,
                                                                                                Error* error)
{
    return source() ? source()->obtainPermanentIDs(ids, error) : std::nullopt;
}

// ---- Fetching ----

std::optional<SortKey> ManagedObjectContext::sortKeyThroughJoin(const EntityDescription* entity, const SortDescriptor& descriptor) const
{
    // Only the store's rows decide the order: a root context on one store, with no changes
    // here to the sorted objects or their destinations.
    const QStringList keys = descriptor.key().split(QLatin1Char('.'));
    if (keys.size() != 2 || descriptor.comparison() != SortDescriptor::Comparison::Natural || m_parent || !m_coordinator
        || m_coordinator->persistentStores().size() != 1)
        return std::nullopt;
    const PropertySlot* toOne = entity->slotNamed(keys[0]);
    if (!toOne || toOne->kind != PropertySlot::Kind::ToOne)
        return std::nullopt;
    const EntityDescription* destination = toOne->relationship->destinationEntity();
    const PropertySlot* slot = destination->slotNamed(keys[1]);
    if (!slot || !slot->attribute || hasChangesForEntity(entity, true) || hasChangesForEntity(destination->rootEntity(), true))
        return std::nullopt;
    // Types whose stored form sorts in SQL as their values compare in memory.
    switch (slot->attribute->type()) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
    case AttributeType::Boolean:
    case AttributeType::Double:
    case AttributeType::Date:
    case AttributeType::String:
        return SortKey{keys[1], descriptor.ascending(), keys[0]};
    default:
        return std::nullopt;
    }
}

std::optional<QList<ManagedObjectRef>> ManagedObjectContext::fetchObjects(const FetchRequest& request, Error* error,
                                                                          std::optional<BatchedFetchResult>* batched)
{
    const EntityDescription* entity = entityNamed(request.entityName());
    if (!entity) {
        setError(error, unknownEntityError(request.entityName()));
        return std::nullopt;
    }
    if (!source()) {
        setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The context has no store.")));
        return std::nullopt;
    }
    FetchPlan plan;
    plan.entity = entity;
    plan.includesSubentities = request.includesSubentities();
    bool sortedBelow = true;
    for (const SortDescriptor& descriptor : request.sortDescriptors()) {
        if (descriptor.isKeyPath()) {
            const auto key = sortKeyThroughJoin(entity, descriptor);
            if (!key) {
                sortedBelow = false;
                break;
            }
            plan.sort.append(*key);
            continue;
        }
        const PropertySlot* slot = entity->slotNamed(descriptor.key());
        if (!slot || !slot->attribute || descriptor.comparison() != SortDescriptor::Comparison::Natural) {
            sortedBelow = false;
            break;
        }
        plan.sort.append({descriptor.key(), descriptor.ascending(), {}});
    }
    if (!sortedBelow)
        plan.sort.clear();
    plan.predicate = request.predicate();
    const std::optional<Predicate> reachingChanges = predicateForRowsReachingChanges(plan);
    auto reaching = rowsReachingChanges(plan, reachingChanges, error);
    if (!reaching)
        return std::nullopt;
    const bool changedHere = hasChangesForEntity(entity, plan.includesSubentities) || reachingChanges;
    const bool limitBelow = !request.filter() && sortedBelow;
    // With changes here the rows below are limited to the result plus as many rows as the
    // changes can take out of it; what they add comes from memory, and the result is cut after.
    if (limitBelow && request.fetchLimit() > 0)
        plan.limit =
            request.fetchLimit() + request.fetchOffset() + (changedHere ? rowsChangesMayRemove(plan) + int(reaching->rows.size()) : 0);
    // Paging needs nothing judged here: the order and the matches come from below.
    const bool paged = request.fetchBatchSize() > 0 && limitBelow && !changedHere;
    plan.keysOnly = paged;
    if (!paged && !changedHere) {
        // Nothing here to lay over the rows: the objects are made (or faults filled) straight
        // from the rows as they are read.
        QList<ManagedObjectRef> made;
        const auto needsFiltering = objectsFromRowsBelow(plan, made, error);
        if (!needsFiltering)
            return std::nullopt;
        return finishFetchedObjects(std::move(made), request, plan, *needsFiltering, sortedBelow && !*needsFiltering);
    }
    auto fetched = source()->fetchRows(plan, error);
    if (!fetched)
        return std::nullopt;
    QList<StoreRow>* rows = &fetched->rows;
    // Keys alone make a result whose objects are made batch by batch; rows that came with their
    // values (a parent laying its changes over them) make their objects here and now.
    const bool keysAlone = rows->isEmpty() || rows->first().values.empty();
    if (paged && !fetched->needsFiltering && keysAlone) {
        BatchedFetchResult result = batchedResult(*rows, request);
        if (!batched) {
            // A list holds every object anyway: they count as fetched together, as a list
            // loaded whole does.
            QList<ManagedObjectRef> objects = result.objects();
            groupFetched(objects);
            return objects;
        }
        *batched = std::move(result);
        return QList<ManagedObjectRef>();
    }
    const bool overlaid = overlayChanges(*rows, plan) || reachingChanges;
    QList<ManagedObjectRef> judgedHere;
    judgeRowsReachingChanges(*rows, plan, reaching->rows, judgedHere);
    QList<ManagedObjectRef> objects;
    objects.reserve(rows->size());
    // A fetch larger than what the context holds mostly registers new objects: the registry
    // grows once instead of doubling step by step (rehashing every entry each time).
    if (rows->size() > m_objects.size())
        m_objects.reserveMore(rows->size());
    for (StoreRow& row : *rows) {
        ManagedObjectRef object = m_objects.value(row.id);
        if (!object) {
            object = makeObject(row.id.entity(), row.id);
            object->m_version = row.version;
            registerObject(object);
            object->m_values = std::move(row.values);
            object->awakeFromFetch();
        } else if (object->m_fault) {
            fillObject(*object, row);
            object->awakeFromFetch();
        }
        objects.append(std::move(object));
    }
    return finishFetchedObjects(std::move(objects), request, plan, fetched->needsFiltering,
                                sortedBelow && !overlaid && !fetched->needsFiltering);
}

std::optional<bool> ManagedObjectContext::objectsFromRowsBelow(const FetchPlan& plan, QList<ManagedObjectRef>& made, Error* error)
{
    // New objects are registered after the read, once their number is known: a fetch larger
    // than what the context holds then grows the registry once instead of doubling it step by
    // step (rehashing, and sweeping, at every step).
    // Held inline for a few rows: a lookup of one object allocates neither.
    QVarLengthArray<ManagedObject*, 8> loaded;
    QVarLengthArray<qsizetype, 8> fresh; // places in `made` of objects made here
    ContextRowReceiver receiver([&](const ManagedObjectID& id, qint64 version) -> std::vector<QVariant>* {
        ManagedObjectRef object = m_objects.value(id);
        std::vector<QVariant>* values = nullptr;
        const bool isNew = !object;
        if (isNew) {
            object = makeObject(id.entity(), id);
            fresh.push_back(made.size());
        }
        if (isNew || object->m_fault) {
            object->m_version = version;
            loaded.push_back(object.get());
            values = &object->m_values;
        }
        made.append(std::move(object));
        return values;
    });
    const auto needsFiltering = source()->receiveFetchedRows(plan, receiver, error);
    QList<ManagedObjectRef> twins; // made twice for one id (a row read twice): the first one counts
    if (!fresh.empty()) {
        if (qsizetype(fresh.size()) > m_objects.size())
            m_objects.reserveMore(qsizetype(fresh.size()));
        for (const qsizetype place : fresh) {
            ManagedObjectRef& object = made[place];
            ManagedObjectRef registered = m_objects.valueOrInsert(object->m_id, [&] { return object; });
            if (registered != object) {
                twins.append(object);
                object = std::move(registered);
            }
        }
    }
    // Woken once the read is over: the hook may read from the store itself.
    for (ManagedObject* object : loaded) {
        if (!twins.isEmpty()
            && std::any_of(twins.cbegin(), twins.cend(), [&](const ManagedObjectRef& twin) { return twin.get() == object; }))
            continue;
        object->m_fault = false;
        object->awakeFromFetch();
    }
    return needsFiltering;
}

QList<ManagedObjectRef> ManagedObjectContext::finishFetchedObjects(QList<ManagedObjectRef> made, const FetchRequest& request,
                                                                   const FetchPlan& plan, bool needsFiltering, bool inOrder)
{
    // Filtered in place: a lookup of one object takes no second list.
    QList<ManagedObjectRef> objects = std::move(made);
    objects.removeIf([&](const ManagedObjectRef& object) {
        if (object->m_deleted && !object->m_inserted)
            return true;
        if (needsFiltering && !matchesPredicate(object, plan))
            return true;
        return request.filter() && !request.filter()(*object);
    });
    if (!request.sortDescriptors().isEmpty() && !inOrder) {
        const QList<ManagedObjectRef> held = prefetchSortPaths(objects, request.sortDescriptors());
        sortObjects(objects, request.sortDescriptors());
    }
    if (request.fetchOffset() > 0)
        objects.remove(0, std::min<qsizetype>(request.fetchOffset(), objects.size()));
    if (request.fetchLimit() > 0 && objects.size() > request.fetchLimit())
        objects.resize(request.fetchLimit());
    groupFetched(objects);
    // A fetch of every member of listed owners, as they stand below (nothing of the entity changed
    // here), read the owners' whole sets: those still unloaded are filled from it, so that using
    // them reads nothing again.
    const auto listed = plan.predicate && plan.includesSubentities && !request.filter() && request.fetchLimit() <= 0
            && request.fetchOffset() <= 0 && !hasChangesForEntity(plan.entity, true)
        ? listedOwners(plan.entity, *plan.predicate)
        : std::nullopt;
    QHash<ManagedObjectID, std::pair<ManagedObject*, const PropertySlot*>> owners;
    for (const ManagedObjectID& id : listed ? listed->owners : QList<ManagedObjectID>()) {
        const ManagedObjectRef owner = m_objects.value(id);
        const PropertySlot* slot = owner ? owner->entity()->slotNamed(listed->toMany->name()) : nullptr;
        if (slot && slot->relationship == listed->toMany && !owner->m_inserted && !owner->m_deleted && !id.isTemporaryID()
            && !owner->m_toMany[size_t(slot->toManyIndex)])
            owners.insert(id, {owner.get(), slot});
    }
    for (const auto& [owner, slot] : std::as_const(owners))
        owner->m_toMany[size_t(slot->toManyIndex)].emplace();
    for (const ManagedObjectRef& member : owners.isEmpty() ? QList<ManagedObjectRef>() : objects) {
        const PropertySlot* toOne = member->entity()->slotNamed(listed->toOne->name());
        const QVariant* value = toOne ? &member->storedValue(*toOne) : nullptr;
        const auto owner = value && value->isValid() ? owners.constFind(value->value<ManagedObjectID>()) : owners.cend();
        if (owner != owners.cend())
            owner->first->m_toMany[size_t(owner->second->toManyIndex)]->insert(member->m_id);
    }
    // Members that joined or left an owner here, as a to-many load lays them over what it read.
    for (const auto& [owner, slot] : std::as_const(owners))
        applyPendingMembers(*owner, *slot);
    prefetch(objects, request.relationshipKeyPathsForPrefetching());
    return objects;
}

BatchedFetchResult ManagedObjectContext::batchedResult(const QList<StoreRow>& rows, const FetchRequest& request)
{
    BatchedFetchResult result;
    result.m_context = weak_from_this();
    result.m_batchSize = std::max(1, request.fetchBatchSize());
    result.m_prefetch = request.relationshipKeyPathsForPrefetching();
    const qsizetype first = std::min<qsizetype>(request.fetchOffset(), rows.size());
    const qsizetype end = request.fetchLimit() > 0 ? std::min<qsizetype>(rows.size(), first + request.fetchLimit()) : rows.size();
    result.m_ids.reserve(end - first);
    for (qsizetype i = first; i < end; ++i)
        result.m_ids.append(rows[i].id);
    if (!result.m_ids.isEmpty()) {
        result.m_batches.push_back(makeResultBatch(result, 0, /*loadNow*/ true));
        result.m_made.push_back(true);
    }
    return result;
}

QList<ManagedObjectRef> ManagedObjectContext::makeResultBatch(const BatchedFetchResult& result, qsizetype first, bool loadNow)
{
    checkQueue("BatchedFetchResult::objectAt");
    const qsizetype end = std::min<qsizetype>(result.m_ids.size(), first + result.m_batchSize);
    QList<ManagedObjectRef> objects;
    objects.reserve(end - first);
    std::shared_ptr<FaultBatch> batch;
    for (qsizetype i = first; i < end; ++i) {
        ManagedObjectRef object = registeredObjectOrFault(result.m_ids[i]);
        if (object)
            objects.append(std::move(object));
    }
    // The objects made together are the ones fetched together: a to-many of one of them reads
    // the same relationship of the others of its batch.
    groupFetched(objects);
    for (const ManagedObjectRef& object : std::as_const(objects)) {
        if (object->m_fault && !object->m_batch && !object->m_inserted) {
            if (!batch)
                batch = std::make_shared<FaultBatch>();
            object->m_batch = batch;
            batch->members.push_back(object);
        }
    }
    if (batch && loadNow)
        loadBatch(batch);
    prefetch(objects, result.m_prefetch);
    return objects;
}

void ManagedObjectContext::groupFetched(const QList<ManagedObjectRef>& objects) const
{
    if (objects.size() < 2)
        return;
    auto group = std::make_shared<FetchedGroup>();
    group->ids.reserve(objects.size());
    for (const ManagedObjectRef& object : objects) {
        if (object->m_inserted)
            continue;
        object->m_fetchedWith = group;
        group->ids.append(object->m_id);
    }
}

void ManagedObjectContext::sortObjects(QList<ManagedObjectRef>& objects, const QList<SortDescriptor>& descriptors) const
{
    // Values are read once per object and key, not once per comparison.
    struct Keyed {
        ManagedObjectRef object;
        QVariantList values;
    };
    QList<Keyed> keyed;
    keyed.reserve(objects.size());
    for (ManagedObjectRef& object : objects) {
        Keyed entry{std::move(object), {}};
        for (const SortDescriptor& descriptor : descriptors)
            entry.values.append(entry.object->valueForKeyPath(descriptor.key()));
        keyed.append(std::move(entry));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        for (qsizetype i = 0; i < descriptors.size(); ++i) {
            const int order = descriptors[i].compare(a.values[i], b.values[i]);
            if (order != 0)
                return order < 0;
        }
        return false;
    });
    objects.clear();
    for (Keyed& entry : keyed)
        objects.append(std::move(entry.object));
}

QList<ManagedObjectRef> ManagedObjectContext::prefetch(const QList<ManagedObjectRef>& objects, const QStringList& keyPaths)
{
    // Paths that begin alike walk what they share once: "a.b" and "a.c" read "a" of the objects
    // once, then "b" and "c" of what it reached.
    QStringList firstKeys;
    QHash<QString, QStringList> restsByFirstKey;
    for (const QString& keyPath : keyPaths) {
        const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
        const QString key = dot < 0 ? keyPath : keyPath.left(dot);
        auto rests = restsByFirstKey.find(key);
        if (rests == restsByFirstKey.end()) {
            firstKeys.append(key);
            rests = restsByFirstKey.insert(key, {});
        }
        if (dot >= 0)
            rests->append(keyPath.mid(dot + 1));
    }
    QList<ManagedObjectRef> loaded;
    for (const QString& key : std::as_const(firstKeys)) {
        const QList<ManagedObjectRef> level = prefetchRelationship(objects, key);
        if (level.isEmpty())
            continue;
        loaded += level;
        if (const QStringList& rests = restsByFirstKey[key]; !rests.isEmpty())
            loaded += prefetch(level, rests);
    }
    return loaded;
}

QList<ManagedObjectRef> ManagedObjectContext::prefetchRelationship(const QList<ManagedObjectRef>& objects, const QString& key)
{
    loadFaults(objects); // to-one values live in the objects' rows
    QList<ManagedObjectRef> destinations;
    QSet<ManagedObjectID> seen;
    const auto take = [&](const ManagedObjectID& id) {
        if (seen.contains(id))
            return;
        seen.insert(id);
        if (const ManagedObjectRef destination = objectWithID(id))
            destinations.append(destination);
    };
    // To-many sets still unloaded, by relationship, are read together.
    QHash<const RelationshipDescription*, QList<ManagedObjectRef>> unloaded;
    for (const ManagedObjectRef& object : objects) {
        const PropertySlot* slot = object->entity()->slotNamed(key);
        if (!slot || !slot->relationship)
            continue;
        if (slot->kind == PropertySlot::Kind::ToOne) {
            if (const QVariant value = object->storedValue(*slot); value.isValid())
                take(value.value<ManagedObjectID>());
        } else if (!object->m_inserted && !object->m_toMany[size_t(slot->toManyIndex)]) {
            unloaded[slot->relationship].append(object);
        } else {
            for (const ManagedObjectID& id : object->storedSet(*slot))
                take(id);
        }
    }
    for (auto it = unloaded.cbegin(); it != unloaded.cend(); ++it) {
        QList<ManagedObjectID> owners;
        for (const ManagedObjectRef& owner : *it)
            owners.append(owner->m_id);
        Error error;
        const auto related = source()->relatedObjectIDsOfMany(owners, *it.key(), &error);
        for (const ManagedObjectRef& owner : *it) {
            if (!related) // left unloaded: loaded on its own when used
                break;
            const PropertySlot& ownerSlot = *owner->entity()->slotNamed(key);
            auto& set = owner->m_toMany[size_t(ownerSlot.toManyIndex)];
            set.emplace();
            for (const ManagedObjectID& id : related->value(owner->m_id)) {
                set->insert(id);
                take(id);
            }
            if (const PendingMembers* pending = owner->pendingMembers(ownerSlot)) {
                const QSet<ManagedObjectID> added = pending->added;
                applyPendingMembers(*owner, ownerSlot); // members that joined or left it here
                for (const ManagedObjectID& id : added)
                    take(id);
            }
        }
    }
    loadFaults(destinations);
    return destinations;
}

QList<ManagedObjectRef> ManagedObjectContext::prefetchSortPaths(const QList<ManagedObjectRef>& objects,
                                                                const QList<SortDescriptor>& descriptors)
{
    QStringList paths;
    for (const SortDescriptor& descriptor : descriptors) {
        const qsizetype lastDot = descriptor.key().lastIndexOf(QLatin1Char('.'));
        if (lastDot > 0 && !paths.contains(descriptor.key().left(lastDot)))
            paths.append(descriptor.key().left(lastDot));
    }
    return prefetch(objects, paths);
}

std::optional<QList<ManagedObjectRef>> ManagedObjectContext::executeFetchRequest(const FetchRequest& request, Error* error)
{
    std::optional<QList<ManagedObjectRef>> result;
    performAndWait([&] { result = fetchObjects(request, error); });
    return result;
}

std::optional<BatchedFetchResult> ManagedObjectContext::executeBatchedFetchRequest(const FetchRequest& request, Error* error)
{
    std::optional<BatchedFetchResult> result;
    performAndWait([&] {
        std::optional<BatchedFetchResult> batched;
        const auto objects = fetchObjects(request, error, &batched);
        if (!objects)
            return;
        if (batched) {
            result = std::move(batched);
            return;
        }
        // Loaded whole: the result holds the objects the fetch made, in batches of its size.
        BatchedFetchResult loaded;
        loaded.m_context = weak_from_this();
        loaded.m_batchSize = std::max(1, request.fetchBatchSize());
        loaded.m_ids.reserve(objects->size());
        for (const ManagedObjectRef& object : *objects)
            loaded.m_ids.append(object->m_id);
        for (qsizetype first = 0; first < objects->size(); first += loaded.m_batchSize) {
            loaded.m_batches.push_back(objects->mid(first, loaded.m_batchSize));
            loaded.m_made.push_back(true);
        }
        result = std::move(loaded);
    });
    return result;
}

std::optional<QList<ManagedObjectID>> ManagedObjectContext::executeFetchRequestForObjectIDs(const FetchRequest& request, Error* error)
{
    std::optional<QList<ManagedObjectID>> result;
    performAndWait([&] {
        const auto objects = fetchObjects(request, error);
        if (!objects)
            return;
        QList<ManagedObjectID> ids;
        QSet<ManagedObjectID> seen;
        for (const ManagedObjectRef& object : *objects) {
            if (request.returnsDistinctResults() && seen.contains(object->m_id))
                continue;
            seen.insert(object->m_id);
            ids.append(object->m_id);
        }
        result = ids;
    });
    return result;
}

std::optional<qint64> ManagedObjectContext::countForFetchRequest(const FetchRequest& request, Error* error)
{
    std::optional<qint64> count;
    performAndWait([&] {
        const EntityDescription* entity = entityNamed(request.entityName());
        if (entity && !request.filter() && !request.predicate() && !hasChangesForEntity(entity, request.includesSubentities())
            && source()) {
            FetchPlan plan;
            plan.entity = entity;
            plan.includesSubentities = request.includesSubentities();
            count = source()->countRows(plan, error);
            if (count && request.fetchLimit() > 0)
                count = std::min<qint64>(*count, request.fetchLimit());
            return;
        }
        if (const auto objects = fetchObjects(request, error))
            count = objects->size();
    });
    return count;
}

} // namespace orv
