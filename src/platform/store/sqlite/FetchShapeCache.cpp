#include "platform/store/sqlite/FetchShapeCache.h"

#include "platform/Date.h"
#include "platform/KeyValueCoding.h"
#include "platform/predicate/PredicateValues.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/sqlite/SQLiteConnection.h"

#include <QDateTime>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace orv::sqlite {

namespace {

std::atomic<bool>& fetchShapeChecking()
{
    static std::atomic<bool> checking{false};
    return checking;
}

// A shape key's text as it is written: characters gathered on the stack (a key is mostly
// short), made into one string of its final size at the end instead of growing one piece by piece.
class FetchShapeKeyWriter {
public:
    void add(QChar character) { m_characters.append(character.unicode()); }
    void add(QLatin1Char character) { m_characters.append(char16_t(uchar(character.toLatin1()))); }
    void add(QLatin1String text)
    {
        for (const char character : text)
            m_characters.append(char16_t(uchar(character)));
    }
    void add(QStringView text) { m_characters.append(text.utf16(), text.size()); }

    // A number as its decimal digits, without a string of its own on the way.
    void addNumber(qint64 number)
    {
        char digits[24];
        int length = 0;
        quint64 rest = number < 0 ? 0 - quint64(number) : quint64(number);
        do {
            digits[length++] = char('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (number < 0)
            add(QLatin1Char('-'));
        while (length > 0)
            add(QLatin1Char(digits[--length]));
    }

    QString text() const { return QString(reinterpret_cast<const QChar*>(m_characters.constData()), m_characters.size()); }

private:
    QVarLengthArray<char16_t, 128> m_characters;
};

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

QLatin1String fetchShapeTextKind(const QString& text)
{
    return text.isNull() ? QLatin1String("S0") : (text.isEmpty() ? QLatin1String("S1") : QLatin1String("S2"));
}

// A list's kind: its length and its elements' kinds, each run of equal kinds written once with
// its count ("S2*5000;"), so that a long list of one kind costs the key a few characters.
class FetchShapeKindRuns {
public:
    FetchShapeKindRuns(QString& out, qsizetype length) : m_out(out)
    {
        m_out += QLatin1Char('L') + QString::number(length) + QLatin1Char('(');
    }
    ~FetchShapeKindRuns()
    {
        flush();
        m_out += QLatin1Char(')');
    }
    FetchShapeKindRuns(const FetchShapeKindRuns&) = delete;
    FetchShapeKindRuns& operator=(const FetchShapeKindRuns&) = delete;

    template <typename Kind>
    void add(const Kind& kind)
    {
        if (m_run > 0 && m_kind == kind) {
            ++m_run;
            return;
        }
        flush();
        m_kind = QString(kind);
        m_run = 1;
    }

private:
    void flush()
    {
        if (m_run == 0)
            return;
        m_out += m_kind;
        if (m_run > 1)
            m_out += QLatin1Char('*') + QString::number(m_run) + QLatin1Char(';');
    }
    QString& m_out;
    QString m_kind;
    qsizetype m_run = 0;
};

// Appends the kind of a value; false for values whose compiled form the kind cannot tell.
bool appendFetchShapeKind(QString& out, const QVariant& value)
{
    const QMetaType type = value.metaType();
    if (!value.isValid()) {
        out += QLatin1Char('n');
        return true;
    }
    if (type == QMetaType::fromType<QString>()) {
        out += fetchShapeTextKind(*static_cast<const QString*>(value.constData()));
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
    if (type == QMetaType::fromType<QStringList>()) {
        const QStringList& texts = *static_cast<const QStringList*>(value.constData());
        FetchShapeKindRuns runs(out, texts.size());
        for (const QString& text : texts)
            runs.add(fetchShapeTextKind(text));
        return true;
    }
    if (type == QMetaType::fromType<QVariantList>()) {
        const QVariantList& elements = *static_cast<const QVariantList*>(value.constData());
        FetchShapeKindRuns runs(out, elements.size());
        QString kind;
        for (const QVariant& element : elements) {
            kind.truncate(0);
            if (!appendFetchShapeKind(kind, element))
                return false;
            runs.add(kind);
        }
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

namespace {

// A key path of the fetched object compared with one value (`pUniqueID == x`, the lookup by
// id): its shape written straight from the comparison, without writing the predicate. The mark
// that begins it never begins a written predicate (keys are identifiers), so it names no other
// shape.
bool appendSimpleComparisonShape(FetchShapeKeyWriter& text, const Predicate& predicate, QVariantList* constants)
{
    if (predicate.predicateType() != PredicateType::Comparison
        || predicate.comparisonPredicateModifier() != ComparisonPredicateModifier::Direct
        || predicate.rightExpression().expressionType() != ExpressionType::ConstantValue
        || !fetchShapeIsKeyPathFromObject(predicate.leftExpression()) || !fetchShapeIsCacheable(predicate))
        return false;
    text.add(QChar(0x1));
    for (const QString& key : predicate.leftExpression().keys()) {
        text.add(key);
        text.add(QLatin1Char('.'));
    }
    text.addNumber(int(predicate.predicateOperatorType()));
    constants->append(predicate.rightExpression().constantValue());
    return true;
}

// The kind of one of the fetch's values written into the key; false for values whose compiled
// form the kind cannot tell. A text, the usual value, is written without a string on the way.
bool addFetchShapeKind(FetchShapeKeyWriter& text, const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QString>()) {
        text.add(fetchShapeTextKind(*static_cast<const QString*>(value.constData())));
        return true;
    }
    QString kind;
    if (!appendFetchShapeKind(kind, value))
        return false;
    text.add(kind);
    return true;
}

} // namespace

std::optional<FetchShapeCache::Key> FetchShapeCache::keyFor(const FetchPlan& plan)
{
    Key key;
    FetchShapeKeyWriter text;
    text.add(plan.entity->name());
    text.add(QLatin1Char('|'));
    text.add(QLatin1Char(plan.includesSubentities ? '1' : '0'));
    text.add(QLatin1Char(plan.keysOnly ? '1' : '0'));
    text.addNumber(plan.limit);
    for (const SortKey& sort : plan.sort) {
        text.add(QLatin1Char('|'));
        text.add(sort.throughRelationship);
        text.add(QLatin1Char('.'));
        text.add(sort.attributeName);
        text.add(QLatin1Char(sort.ascending ? '+' : '-'));
    }
    text.add(QLatin1Char('|'));
    if (plan.predicate) {
        if (!appendSimpleComparisonShape(text, *plan.predicate, &key.constants)) {
            if (!fetchShapeIsCacheable(*plan.predicate))
                return std::nullopt;
            text.add(plan.predicate->predicateShape(&key.constants));
        }
        text.add(QLatin1Char('|'));
        for (const QVariant& constant : std::as_const(key.constants)) {
            if (!addFetchShapeKind(text, constant))
                return std::nullopt;
            text.add(QLatin1Char(','));
        }
    }
    key.text = text.text();
    return key;
}

namespace {

struct FetchShapeCandidate {
    int kind = 0; // as FetchShapeCache's Source::Kind
    int constant = -1;
    int element = -1;
};

// The parameter a value of the fetch gives in the one way it can give one: an object's or id's
// key (a saved one only), a date's seconds, or the value itself.
std::optional<std::pair<int, BoundValue>> fetchShapeTraceOf(const QVariant& value)
{
    if (const auto record = fetchShapeRecordOf(value)) {
        if (record->isNull() || record->isTemporaryID())
            return std::nullopt;
        BoundValue key;
        key.type = BoundValue::Type::Integer;
        key.integer = record->primaryKey();
        return std::pair{1, key};
    }
    if (const auto seconds = secondsSinceReferenceDate(value)) {
        BoundValue real;
        real.type = BoundValue::Type::Real;
        real.real = *seconds;
        return std::pair{2, real};
    }
    return std::pair{0, BoundValue::of(value)};
}

size_t fetchShapeHash(const BoundValue& value, size_t seed)
{
    seed = qHashMulti(seed, int(value.type), value.integer, value.text, value.blob);
    // Equal reals hash alike: 0.0 and -0.0 are equal (a not-a-number equals nothing anyway).
    return value.real == 0 ? seed : ::qHash(value.real, seed);
}

// A parameter of the last compilation and of this one, as a pair of bound values.
struct FetchShapeParameterPair {
    BoundValue before;
    BoundValue now;
    bool operator==(const FetchShapeParameterPair& other) const { return before == other.before && now == other.now; }
};

struct FetchShapeParameterPairHash {
    size_t operator()(const FetchShapeParameterPair& pair) const { return fetchShapeHash(pair.now, fetchShapeHash(pair.before, 0)); }
};

// The values of the fetch that could have given a parameter: those that give the last
// compilation's parameter from the last fetch's values and this one's from this fetch's.
struct FetchShapeMatches {
    FetchShapeCandidate first;
    qsizetype count = 0;
};

// Every value of both fetches (a list element by element) filed under the pair of parameters
// it gives, so that each parameter finds its values in one look-up instead of a pass over all.
using FetchShapeValueIndex = std::unordered_map<FetchShapeParameterPair, FetchShapeMatches, FetchShapeParameterPairHash>;

void addFetchShapeValue(FetchShapeValueIndex& index, const QVariant& before, const QVariant& now, int constant, int element)
{
    auto traceBefore = fetchShapeTraceOf(before);
    if (!traceBefore)
        return;
    auto traceNow = fetchShapeTraceOf(now);
    if (!traceNow || traceNow->first != traceBefore->first)
        return;
    FetchShapeMatches& matches = index[FetchShapeParameterPair{std::move(traceBefore->second), std::move(traceNow->second)}];
    if (matches.count++ == 0)
        matches.first = {traceBefore->first, constant, element};
}

FetchShapeValueIndex fetchShapeValueIndex(const QVariantList& before, const QVariantList& now)
{
    FetchShapeValueIndex index;
    const qsizetype constants = std::min(before.size(), now.size());
    for (qsizetype j = 0; j < constants; ++j) {
        const bool list = fetchShapeIsList(before[j]);
        if (list != fetchShapeIsList(now[j]))
            continue; // a list and a value share no element
        if (!list) {
            addFetchShapeValue(index, before[j], now[j], int(j), -1);
            continue;
        }
        const QVariantList elementsBefore = before[j].toList();
        const QVariantList elementsNow = now[j].toList();
        const qsizetype elements = std::min(elementsBefore.size(), elementsNow.size());
        index.reserve(index.size() + size_t(elements));
        for (qsizetype k = 0; k < elements; ++k)
            addFetchShapeValue(index, elementsBefore[k], elementsNow[k], int(j), int(k));
    }
    return index;
}

} // namespace

QVariantList FetchShapeCache::bindingsFrom(const std::vector<Source>& sources, const QVariantList& constants)
{
    QVariantList bindings;
    bindings.reserve(qsizetype(sources.size()));
    // Each list converted once, not once for each of its parameters (and the room for the
    // converted lists taken only by a shape that reads one).
    std::vector<std::optional<QVariantList>> lists;
    for (const Source& source : sources) {
        QVariant value = constants.value(source.constant);
        if (source.element >= 0) {
            if (lists.empty())
                lists.resize(size_t(constants.size()));
            std::optional<QVariantList>& list = lists.at(size_t(source.constant));
            if (!list)
                list = value.toList();
            value = list->value(source.element);
        }
        switch (source.kind) {
        case Source::Kind::Value:
            bindings.append(value);
            break;
        case Source::Kind::ObjectKey:
            bindings.append(qlonglong(fetchShapeRecordOf(value).value_or(ManagedObjectID()).primaryKey()));
            break;
        case Source::Kind::DateSeconds:
            bindings.append(secondsSinceReferenceDate(value).value_or(0.0));
            break;
        }
    }
    return bindings;
}

std::optional<FetchShapeCache::Hit> FetchShapeCache::find(const Key& key) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.constFind(key.text);
    if (found == m_entries.cend() || !found->agreed)
        return std::nullopt;
    return Hit{found->statement, bindingsFrom(found->sources, key.constants)};
}

std::optional<FetchShapeCache::TextComparison> FetchShapeCache::textComparisonOf(const FetchPlan& plan)
{
    // Exactly the plans whose key appendSimpleComparisonShape writes, with a text for their value.
    if (!plan.sort.isEmpty() || !plan.predicate)
        return std::nullopt;
    const Predicate& predicate = *plan.predicate;
    if (predicate.predicateType() != PredicateType::Comparison
        || predicate.comparisonPredicateModifier() != ComparisonPredicateModifier::Direct
        || predicate.rightExpression().expressionType() != ExpressionType::ConstantValue
        || !fetchShapeIsKeyPathFromObject(predicate.leftExpression()) || !fetchShapeIsCacheable(predicate))
        return std::nullopt;
    const QVariant& value = predicate.rightExpression().constantValue();
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    const QLatin1String kind = fetchShapeTextKind(*static_cast<const QString*>(value.constData()));
    return TextComparison{plan.entity,
                          plan.includesSubentities,
                          plan.keysOnly,
                          plan.limit,
                          predicate.leftExpression().keys(),
                          int(predicate.predicateOperatorType()),
                          kind.back().toLatin1()};
}

std::optional<FetchShapeCache::Hit> FetchShapeCache::findForPlan(const FetchPlan& plan, std::optional<Key>* key)
{
    const std::optional<TextComparison> comparison = textComparisonOf(plan);
    if (comparison) {
        std::lock_guard lock(m_mutex);
        for (const AgreedTextComparison& agreed : m_textComparisons)
            if (agreed.shape == *comparison)
                return Hit{agreed.statement, bindingsFrom(agreed.sources, {plan.predicate->rightExpression().constantValue()})};
    }
    *key = keyFor(plan);
    if (!*key)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.constFind((*key)->text);
    if (found == m_entries.cend() || !found->agreed)
        return std::nullopt;
    if (comparison) {
        if (m_textComparisons.size() >= kMostTextComparisons)
            m_textComparisons.erase(m_textComparisons.begin());
        m_textComparisons.push_back({*comparison, found->statement, found->sources});
    }
    return Hit{found->statement, bindingsFrom(found->sources, (*key)->constants)};
}

void FetchShapeCache::learn(const Key& key, const FetchStatement& statement, const QVariantList& bindings)
{
    std::lock_guard lock(m_mutex);
    if (m_entries.size() >= kMostShapes && !m_entries.contains(key.text)) {
        m_entries.clear();
        m_textComparisons.clear();
    }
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
    const FetchShapeValueIndex index = fetchShapeValueIndex(entry.constants, key.constants);
    std::vector<Source> sources;
    sources.reserve(size_t(bindings.size()));
    bool decided = true;
    for (qsizetype i = 0; i < bindings.size(); ++i) {
        const auto found = index.find(FetchShapeParameterPair{BoundValue::of(entry.bindings[i]), BoundValue::of(bindings[i])});
        if (found == index.end()) {
            // A parameter that is no value of the fetch as it stands: the compiler made it.
            entry.unusable = true;
            return;
        }
        if (found->second.count > 1) {
            decided = false; // equal values so far: another fetch of the shape may tell them apart
            continue;
        }
        const FetchShapeCandidate& source = found->second.first;
        sources.push_back({Source::Kind(source.kind), source.constant, source.element});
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
