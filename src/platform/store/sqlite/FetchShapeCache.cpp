#include "platform/store/sqlite/FetchShapeCache.h"

#include "platform/Date.h"
#include "platform/KeyValueCoding.h"
#include "platform/predicate/PredicateValues.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/sqlite/SQLiteConnection.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace orv::sqlite {

namespace {

std::atomic<bool>& fetchShapeChecking()
{
    static std::atomic<bool> checking{false};
    return checking;
}

bool fetchShapeIsKeyPathFromObject(const Expression& expression)
{
    return expression.expressionType() == ExpressionType::KeyPath
        && expression.operand().expressionType() == ExpressionType::EvaluatedObject;
}

bool fetchShapeIsValue(const Expression& expression)
{
    if (expression.expressionType() == ExpressionType::ConstantValue)
        return true;
    if (expression.expressionType() != ExpressionType::Aggregate)
        return false;
    for (const Expression& element : expression.elements())
        if (element.expressionType() != ExpressionType::ConstantValue)
            return false;
    return true;
}

// Predicates whose compiled form depends on their values only through what the kinds tell.
bool fetchShapeIsCacheable(const Predicate& predicate)
{
    switch (predicate.predicateType()) {
    case PredicateType::True:
    case PredicateType::False:
        return true;
    case PredicateType::And:
    case PredicateType::Or:
    case PredicateType::Not:
        for (const Predicate& part : predicate.subpredicates())
            if (!fetchShapeIsCacheable(part))
                return false;
        return true;
    case PredicateType::Comparison:
        break;
    }
    if (predicate.options() != 0)
        return false;
    switch (predicate.predicateOperatorType()) {
    case PredicateOperatorType::EqualTo:
    case PredicateOperatorType::NotEqualTo:
    case PredicateOperatorType::LessThan:
    case PredicateOperatorType::LessThanOrEqualTo:
    case PredicateOperatorType::GreaterThan:
    case PredicateOperatorType::GreaterThanOrEqualTo:
    case PredicateOperatorType::In:
    case PredicateOperatorType::Between:
        break;
    default:
        return false;
    }
    const Expression& left = predicate.leftExpression();
    const Expression& right = predicate.rightExpression();
    const bool leftKey = fetchShapeIsKeyPathFromObject(left);
    const bool rightKey = fetchShapeIsKeyPathFromObject(right);
    // Two values are decided while compiling; anything else (variables, subqueries, key paths
    // from values) is left to compiling each time.
    return (leftKey && (rightKey || fetchShapeIsValue(right))) || (rightKey && fetchShapeIsValue(left));
}

std::optional<ManagedObjectID> fetchShapeRecordOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<ManagedObjectID>())
        return value.value<ManagedObjectID>();
    if (value.metaType() == QMetaType::fromType<ObjectRef>()) {
        if (const auto object = std::dynamic_pointer_cast<ManagedObject>(objectFromVariant(value)))
            return object->objectID();
    }
    return std::nullopt;
}

char fetchShapeSign(double value)
{
    return value < 0 ? '-' : (value > 0 ? '+' : '0');
}

// Appends the kind of a value; false for values whose compiled form the kind cannot tell.
bool appendFetchShapeKind(QString& out, const QVariant& value)
{
    const QMetaType type = value.metaType();
    if (!value.isValid()) {
        out += QLatin1Char('n');
        return true;
    }
    if (type == QMetaType::fromType<QString>()) {
        const QString& text = *static_cast<const QString*>(value.constData());
        out += text.isNull() ? QLatin1String("S0") : (text.isEmpty() ? QLatin1String("S1") : QLatin1String("S2"));
        return true;
    }
    if (type == QMetaType::fromType<bool>()) {
        out += value.toBool() ? QLatin1String("b1") : QLatin1String("b0");
        return true;
    }
    if (type == QMetaType::fromType<int>() || type == QMetaType::fromType<qlonglong>() || type == QMetaType::fromType<long>()
        || type == QMetaType::fromType<short>() || type == QMetaType::fromType<signed char>()) {
        out += QLatin1Char('i') + QString::number(type.id()) + QLatin1Char(fetchShapeSign(double(value.toLongLong())));
        return true;
    }
    if (type == QMetaType::fromType<uint>() || type == QMetaType::fromType<qulonglong>() || type == QMetaType::fromType<ulong>()
        || type == QMetaType::fromType<ushort>() || type == QMetaType::fromType<uchar>()) {
        const quint64 number = value.toULongLong();
        out += QLatin1Char('u') + QString::number(type.id())
            + QLatin1Char(number > quint64(std::numeric_limits<qint64>::max()) ? 'H' : (number == 0 ? '0' : '+'));
        return true;
    }
    if (type == QMetaType::fromType<double>() || type == QMetaType::fromType<float>()) {
        const double number = value.toDouble();
        out += QLatin1Char('f') + QString::number(type.id());
        out += std::isnan(number) ? QLatin1Char('N') : QLatin1Char(fetchShapeSign(number));
        if (std::isinf(number))
            out += QLatin1Char('I');
        return true;
    }
    if (type == QMetaType::fromType<Date>()) {
        out += QLatin1Char('D');
        return true;
    }
    if (type == QMetaType::fromType<QDateTime>()) {
        out += value.toDateTime().isValid() ? QLatin1String("T1") : QLatin1String("T0");
        return true;
    }
    if (type == QMetaType::fromType<ManagedObjectID>() || type == QMetaType::fromType<ObjectRef>()) {
        const auto record = fetchShapeRecordOf(value);
        if (!record)
            return false; // an object that is no managed object
        out += type == QMetaType::fromType<ManagedObjectID>() ? QLatin1Char('O') : QLatin1Char('R');
        if (record->isNull())
            out += QLatin1Char('0');
        else if (record->isTemporaryID())
            out += QLatin1Char('t');
        else
            out += QLatin1Char('p') + QString::number(record->storeNumber()) + QLatin1Char(':') + record->entity()->rootEntity()->name();
        return true;
    }
    if (type == QMetaType::fromType<QVariantList>() || type == QMetaType::fromType<QStringList>()) {
        const QVariantList elements = value.toList();
        out += QLatin1Char('L') + QString::number(elements.size()) + QLatin1Char('(');
        for (const QVariant& element : elements)
            if (!appendFetchShapeKind(out, element))
                return false;
        out += QLatin1Char(')');
        return true;
    }
    return false; // decimals, data and anything else: compiled every time
}

bool fetchShapeIsList(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QVariantList>() || value.metaType() == QMetaType::fromType<QStringList>();
}

// A value as the cache may keep it between fetches: an object stands in by its id. A kept
// object would stay alive (and loaded, with the values it had) after its last user let it go,
// so a context that holds objects weakly would hand it out again instead of reading the row.
QVariant fetchShapeKeptValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<ObjectRef>())
        return QVariant::fromValue(fetchShapeRecordOf(value).value_or(ManagedObjectID()));
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList elements = value.toList();
        for (QVariant& element : elements)
            element = fetchShapeKeptValue(element);
        return elements;
    }
    return value;
}

QVariantList fetchShapeKeptValues(const QVariantList& values)
{
    QVariantList kept;
    kept.reserve(values.size());
    for (const QVariant& value : values)
        kept.append(fetchShapeKeptValue(value));
    return kept;
}

} // namespace

void FetchShapeCache::setChecking(bool checking)
{
    fetchShapeChecking().store(checking);
}

bool FetchShapeCache::isChecking()
{
    return fetchShapeChecking().load(std::memory_order_relaxed);
}

std::optional<FetchShapeCache::Key> FetchShapeCache::keyFor(const FetchPlan& plan)
{
    Key key;
    key.text = plan.entity->name();
    key.text += QLatin1Char('|');
    key.text += QLatin1Char(plan.includesSubentities ? '1' : '0');
    key.text += QLatin1Char(plan.keysOnly ? '1' : '0');
    key.text += QString::number(plan.limit);
    for (const SortKey& sort : plan.sort) {
        key.text += QLatin1Char('|') + sort.throughRelationship + QLatin1Char('.') + sort.attributeName;
        key.text += QLatin1Char(sort.ascending ? '+' : '-');
    }
    key.text += QLatin1Char('|');
    if (plan.predicate) {
        if (!fetchShapeIsCacheable(*plan.predicate))
            return std::nullopt;
        key.text += plan.predicate->predicateShape(&key.constants);
        key.text += QLatin1Char('|');
        for (const QVariant& constant : std::as_const(key.constants)) {
            if (!appendFetchShapeKind(key.text, constant))
                return std::nullopt;
            key.text += QLatin1Char(',');
        }
    }
    return key;
}

namespace {

struct FetchShapeCandidate {
    int kind = 0; // as FetchShapeCache's Source::Kind
    int constant = -1;
    int element = -1;
    bool operator==(const FetchShapeCandidate& other) const = default;
};

// The ways a parameter's value comes from one value of the fetch.
void addFetchShapeCandidates(const QVariant& value, int constant, int element, const BoundValue& bound,
                             std::vector<FetchShapeCandidate>& candidates)
{
    if (const auto record = fetchShapeRecordOf(value)) {
        if (!record->isNull() && !record->isTemporaryID() && bound.type == BoundValue::Type::Integer
            && bound.integer == record->primaryKey())
            candidates.push_back({1, constant, element});
        return;
    }
    if (const auto seconds = secondsSinceReferenceDate(value)) {
        if (bound.type == BoundValue::Type::Real && bound.real == *seconds)
            candidates.push_back({2, constant, element});
        return;
    }
    if (BoundValue::of(value) == bound)
        candidates.push_back({0, constant, element});
}

std::vector<FetchShapeCandidate> fetchShapeCandidates(const QVariantList& constants, const QVariant& binding)
{
    const BoundValue bound = BoundValue::of(binding);
    std::vector<FetchShapeCandidate> candidates;
    for (qsizetype j = 0; j < constants.size(); ++j) {
        if (fetchShapeIsList(constants[j])) {
            const QVariantList elements = constants[j].toList();
            for (qsizetype k = 0; k < elements.size(); ++k)
                addFetchShapeCandidates(elements[k], int(j), int(k), bound, candidates);
        } else {
            addFetchShapeCandidates(constants[j], int(j), -1, bound, candidates);
        }
    }
    return candidates;
}

} // namespace

std::optional<FetchShapeCache::Hit> FetchShapeCache::find(const Key& key) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.constFind(key.text);
    if (found == m_entries.cend() || !found->agreed)
        return std::nullopt;
    Hit hit{found->statement, {}};
    hit.bindings.reserve(qsizetype(found->sources.size()));
    for (const Source& source : found->sources) {
        QVariant value = key.constants.value(source.constant);
        if (source.element >= 0)
            value = value.toList().value(source.element);
        switch (source.kind) {
        case Source::Kind::Value:
            hit.bindings.append(value);
            break;
        case Source::Kind::ObjectKey:
            hit.bindings.append(qlonglong(fetchShapeRecordOf(value).value_or(ManagedObjectID()).primaryKey()));
            break;
        case Source::Kind::DateSeconds:
            hit.bindings.append(secondsSinceReferenceDate(value).value_or(0.0));
            break;
        }
    }
    return hit;
}

void FetchShapeCache::learn(const Key& key, const FetchStatement& statement, const QVariantList& bindings)
{
    std::lock_guard lock(m_mutex);
    if (m_entries.size() >= kMostShapes && !m_entries.contains(key.text))
        m_entries.clear();
    Entry& entry = m_entries[key.text];
    if (entry.agreed || entry.unusable)
        return;
    const auto remember = [&] {
        entry.constants = fetchShapeKeptValues(key.constants);
        entry.bindings = fetchShapeKeptValues(bindings);
    };
    if (entry.attempts++ == 0) {
        entry.statement = statement;
        remember();
        return;
    }
    // One shape, another statement: its values decide more than the kinds tell.
    if (statement.sql != entry.statement.sql || statement.needsFiltering != entry.statement.needsFiltering
        || statement.keysOnly != entry.statement.keysOnly || statement.singleEntityTable != entry.statement.singleEntityTable
        || bindings.size() != entry.bindings.size()) {
        entry.unusable = true;
        return;
    }
    std::vector<Source> sources;
    bool decided = true;
    for (qsizetype i = 0; i < bindings.size(); ++i) {
        const auto before = fetchShapeCandidates(entry.constants, entry.bindings[i]);
        const auto now = fetchShapeCandidates(key.constants, bindings[i]);
        std::vector<FetchShapeCandidate> common;
        for (const FetchShapeCandidate& candidate : before)
            if (std::find(now.begin(), now.end(), candidate) != now.end())
                common.push_back(candidate);
        if (common.empty()) {
            // A parameter that is no value of the fetch as it stands: the compiler made it.
            entry.unusable = true;
            return;
        }
        if (common.size() > 1) {
            decided = false; // equal values so far: another fetch of the shape may tell them apart
            continue;
        }
        sources.push_back({Source::Kind(common.front().kind), common.front().constant, common.front().element});
    }
    if (!decided) {
        if (entry.attempts > kMostAttempts)
            entry.unusable = true;
        else
            remember();
        return;
    }
    entry.sources = std::move(sources);
    entry.agreed = true;
    entry.constants.clear();
    entry.bindings.clear();
}

} // namespace orv::sqlite
