/*
 * Translates a Predicate over an entity into SQLite FROM and WHERE texts with bound values. run()
 * splits a top-level AND and compiles its conjuncts; comparison() resolves key paths to Operands,
 * and atom() turns an Operand and a constant into a test. To-one keys add LEFT JOINs to the
 * current scope, while to-many keys open a new scope for a subquery. Values get numbers as they
 * are met and are put into text order at the end. An Unsupported conjunct becomes part of the
 * residual predicate for memory; a Failed one ends the compilation with an error.
 */
#include "platform/predicate/PredicateSqlCompiler.h"

#include "platform/predicate/PredicateEvaluator.h"
#include "platform/predicate/PredicateSqlBounds.h"
#include "platform/predicate/PredicateValues.h"
#include "platform/predicate/StringFolding.h"

#include <deque>

namespace orv {

namespace {

// Nesting that SQLite's parser accepts with room to spare (its stack ends near 100 levels);
// deeper predicates are answered in memory instead.
constexpr int kMaximumSqlNesting = 30;

// A quote inside the name is doubled, so a"b becomes "a""b". Quoting also lets a name contain
// spaces or equal an SQL keyword.
QString quotedIdentifier(const QString& identifier)
{
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// The alias goes in unquoted, because aliases are made here from a letter and a number, such as t0
// or j1.
QString column(const QString& alias, const QString& name)
{
    return alias + QLatin1Char('.') + quotedIdentifier(name);
}

// Rewrites the numbered parameters "?N" of a text as plain "?" and appends their values in the
// order they appear. The compiler numbers values as it meets them, which is not always the
// order of the text, and SQLite prepares numbered parameters far more slowly than plain ones
// (a list of 10,000 took ten times as long). Quoted identifiers and literals are copied as
// they stand.
QString withPlainParameters(const QString& sql, const QVariantList& numberedValues, QVariantList* values)
{
    // A number that occurs twice in the text adds its value twice. This happens with "items.@count
    // BETWEEN {1, 5}", where the count subquery and its parameters are written out once for each
    // bound.
    QString plain;
    plain.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A doubled quote inside an identifier closes the quoted part and opens it again at the
        // next character, so it needs no case of its own.
        if (!quote.isNull()) {
            plain.append(c);
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            plain.append(c);
            continue;
        }
        qsizetype end = i + 1;
        while (c == QLatin1Char('?') && end < sql.size() && sql.at(end).isDigit())
            ++end;
        // No digit followed, or the character is no question mark; it is copied as it stands.
        if (end == i + 1) {
            plain.append(c);
            continue;
        }
        // Numbers start at 1 and the list at 0: for "?12" the digits give 12 and the value is
        // taken from index 11.
        const qsizetype number = QStringView(sql).mid(i + 1, end - i - 1).toLongLong();
        values->append(numberedValues.value(number - 1));
        plain.append(QLatin1Char('?'));
        // The loop adds one, so this continues right after the last digit.
        i = end - 1;
    }
    return plain;
}

// Joins conditions as a balanced tree of parenthesised groups: SQLite parses a flat chain
// "a OR b OR c ..." into a tree as deep as it is long and refuses depths beyond 1000.
QString balancedJoin(const QStringList& parts, qsizetype from, qsizetype to, const QString& separator)
{
    constexpr qsizetype kGroupSize = 8;
    if (to - from <= kGroupSize)
        return QLatin1Char('(') + parts.mid(from, to - from).join(separator) + QLatin1Char(')');
    QStringList groups;
    // A level has at most 8 groups, and a group has at least 8 parts except perhaps the last. For
    // 100 parts the step is max(8, 13) = 13, which gives 8 groups; a group of 13 then splits with
    // step 8 into 8 and 5.
    const qsizetype step = std::max(kGroupSize, (to - from + kGroupSize - 1) / kGroupSize);
    for (qsizetype start = from; start < to; start += step)
        groups.append(balancedJoin(parts, start, std::min(to, start + step), separator));
    return QLatin1Char('(') + groups.join(separator) + QLatin1Char(')');
}

QString conjunction(const QStringList& parts)
{
    // An empty text stands for an absent condition, which is what entityRestriction gives for a
    // table without an entity column.
    QStringList present;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            present.append(part);
    }
    // Keeps the text valid after WHERE when there is nothing to test.
    if (present.isEmpty())
        return QStringLiteral("1");
    return present.size() == 1 ? present.first() : balancedJoin(present, 0, present.size(), QStringLiteral(" AND "));
}

// The code points of a string with the last one moved up by one: the least string above
// every string that begins with the given one; empty when there is none.
QString successorOfPrefix(const QString& prefix)
{
    QList<uint> codePoints = prefix.toUcs4();
    // "abc" gives "abd". A last code point that is already the highest cannot be raised, so it is
    // dropped and the one before it is raised instead.
    while (!codePoints.isEmpty()) {
        uint& last = codePoints.last();
        if (last < 0x10FFFF) {
            // The range from 0xD800 to 0xDFFF belongs to surrogates, which are no characters, so
            // the step from 0xD7FF goes to 0xE000.
            last = last == 0xD7FF ? 0xE000 : last + 1;
            return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), codePoints.size());
        }
        codePoints.removeLast();
    }
    return {};
}

// Unsupported means that SQL cannot answer this and memory must; run() then keeps the conjunct as
// residual. Failed means that the predicate cannot be answered at all, for instance because of an
// unknown key, and the reason is in m_failure.
enum class Status {
    Ok,
    Unsupported,
    Failed
};

// A condition in SQL; the text counts only with the status Ok. Fragments are pasted into larger
// conditions as they are, so one that has an AND or OR at its top level must bring its own
// parentheses.
struct Fragment {
    Status status = Status::Ok;
    QString sql;
    static Fragment ok(QString sql) { return {Status::Ok, std::move(sql)}; }
    static Fragment unsupported() { return {Status::Unsupported, {}}; }
    static Fragment failed() { return {Status::Failed, {}}; }
};

// One FROM clause: the root query or a subquery, with the to-one joins made inside it.
struct Scope {
    QString entity;
    QString alias;
    SqlEntityMapping mapping;
    QString baseFrom;
    QStringList joins;
    QHash<QString, QString> joinAliases; // "alias.key" → alias of the joined table

    // Compiling a condition can add joins to its scope, so this must be called after the
    // conditions of the scope are compiled; an earlier text would lack the aliases they use.
    QString from() const { return joins.isEmpty() ? baseFrom : baseFrom + QLatin1Char(' ') + joins.join(QLatin1Char(' ')); }
};

// A place in a key-path walk: a table alias inside a scope, and the entity of its rows.
struct Position {
    Scope* scope = nullptr;
    // Equals the scope's alias for the scope's own row and differs after a to-one join.
    // countOperand and listsMembersByIndex use that difference to tell whether the row may be
    // missing.
    QString alias;
    QString entity;
};

// One side of a comparison as an SQL value, with the column kind that decides how a constant is
// bound to it. The additional texts stay empty where they do not apply, and a filled "exists" is
// how comparison() recognises a count.
struct Operand {
    Status status = Status::Ok;
    QString sql;
    SqlColumnKind kind = SqlColumnKind::Integer;
    QString exists; // for a count: the EXISTS form of "count > 0"
    QString entity; // ObjectReference: the entity whose keys it holds
    QString folded; // Text: the column holding the [cd]-folded value, when the store keeps one
    QString guard; // a count through to-one keys: the key that is NULL when the path stops at nil
    static Operand of(QString sql, SqlColumnKind kind)
    {
        Operand operand;
        operand.sql = std::move(sql);
        operand.kind = kind;
        return operand;
    }
    static Operand reference(QString sql, QString entity)
    {
        Operand operand = of(std::move(sql), SqlColumnKind::ObjectReference);
        operand.entity = std::move(entity);
        return operand;
    }
    static Operand withStatus(Status status)
    {
        Operand operand;
        operand.status = status;
        return operand;
    }
    static Operand unsupported() { return withStatus(Status::Unsupported); }
    static Operand failed() { return withStatus(Status::Failed); }
};

bool isOrdering(PredicateOperatorType type)
{
    return type == PredicateOperatorType::LessThan || type == PredicateOperatorType::LessThanOrEqualTo
        || type == PredicateOperatorType::GreaterThan || type == PredicateOperatorType::GreaterThanOrEqualTo;
}

// The last case also catches other operators, so call it with an ordering operator only.
QString orderingSymbol(PredicateOperatorType type)
{
    switch (type) {
    case PredicateOperatorType::LessThan:
        return QStringLiteral("<");
    case PredicateOperatorType::LessThanOrEqualTo:
        return QStringLiteral("<=");
    case PredicateOperatorType::GreaterThan:
        return QStringLiteral(">");
    default:
        return QStringLiteral(">=");
    }
}

// The operator to use once the two sides have changed places: "5 < price" becomes "price > 5",
// while equality stays as it is.
std::optional<PredicateOperatorType> mirrored(PredicateOperatorType type)
{
    switch (type) {
    case PredicateOperatorType::EqualTo:
    case PredicateOperatorType::NotEqualTo:
        return type;
    case PredicateOperatorType::LessThan:
        return PredicateOperatorType::GreaterThan;
    case PredicateOperatorType::LessThanOrEqualTo:
        return PredicateOperatorType::GreaterThanOrEqualTo;
    case PredicateOperatorType::GreaterThan:
        return PredicateOperatorType::LessThan;
    case PredicateOperatorType::GreaterThanOrEqualTo:
        return PredicateOperatorType::LessThanOrEqualTo;
    default:
        // String and collection operators have no mirrored form; comparison() then leaves the
        // predicate to memory.
        return std::nullopt;
    }
}

// Whether an expression depends on nothing but constants, so that it can be computed once.
bool isConstantExpression(const Expression& e)
{
    switch (e.expressionType()) {
    case ExpressionType::ConstantValue:
        return true;
    case ExpressionType::KeyPath:
        // A key path that starts at a constant, such as a property of an argument object, does not
        // depend on the row.
        return isConstantExpression(e.operand());
    case ExpressionType::Aggregate:
        // One element that depends on the row is enough to make the whole list non-constant.
        return std::all_of(e.elements().begin(), e.elements().end(), isConstantExpression);
    default:
        return false;
    }
}

// Sets the NOT counter for a scope and puts the old value back on every way out. A NOT passes the
// count plus one; a subquery starts afresh, because a NOT outside it does not reach into its
// WHERE.
class NegationReset {
public:
    NegationReset(int& negation, int value) : m_negation(negation), m_saved(std::exchange(negation, value)) {}
    ~NegationReset() { m_negation = m_saved; }
    NegationReset(const NegationReset&) = delete;
    NegationReset& operator=(const NegationReset&) = delete;

private:
    int& m_negation;
    int m_saved;
};

// The state of one translation: scopes, bound values, variables and counters all build on each
// other, so an object is used for a single run().
class Compilation {
public:
    Compilation(const PredicateSqlSchema& schema, Error* error) : m_schema(schema), m_error(error) {}

    std::optional<CompiledPredicate> run(const Predicate& predicate, const QString& entity);

private:
    Fragment compile(const Predicate& predicate);
    Fragment comparison(const Predicate& predicate);
    Fragment quantified(ComparisonPredicateModifier modifier, Position position, const QStringList& keys, qsizetype from,
                        bool insideCollection, const Predicate& predicate, const QVariant& constant);
    Fragment scalarQuantified(ComparisonPredicateModifier modifier, const Operand& operand, bool insideCollection, const Fragment& test);
    Fragment atom(const Operand& operand, PredicateOperatorType type, unsigned options, const QVariant& constant);
    Fragment stringOperation(const Operand& operand, PredicateOperatorType type, unsigned options, const QVariant& constant);
    Fragment inList(const Operand& operand, unsigned options, const QVariantList& elements);
    Fragment countTest(const Operand& count, PredicateOperatorType type, const QVariant& constant);
    QString valueSql(const Operand& operand, unsigned folding) const;
    SqlBound boundFor(const Operand& operand, PredicateOperatorType type, unsigned folding, const QVariant& constant) const;
    // A test that is NULL for a nil operand, made two-valued under NOT (where NULL would turn into
    // a match); elsewhere NULL acts as false already and the plain form keeps indexes usable.
    QString twoValued(const QString& test) const { return m_negation % 2 ? QStringLiteral("ifnull(%1, 0)").arg(test) : test; }
    Fragment columnComparison(const Operand& left, const Operand& right, const Predicate& predicate);

    Operand operandFor(const Expression& expression);
    Operand walkKeys(Position position, const QStringList& keys);
    Operand stringValueOperand(const QString& sql, SqlColumnKind kind);
    Operand countOperand(const Position& position, const SqlKeyMapping& mapping, const Expression* subquery);
    std::optional<Position> startOf(const Expression& base);

    Scope* newScope(const QString& entity, const QString& aliasPrefix);
    bool openToMany(const Position& position, const SqlKeyMapping& mapping, Scope** scope, QString* where, QString* restriction = nullptr);
    bool listsMembersByIndex(const Position& position, const SqlKeyMapping& mapping, const QStringList& keys, qsizetype key,
                             PredicateOperatorType type) const;
    Position joinToOne(const Position& position, const QString& key, const SqlKeyMapping& mapping);
    std::optional<SqlEntityMapping> entityMapping(const QString& entity);
    std::optional<SqlKeyMapping> keyMapping(const QString& entity, const QString& key);
    QString entityRestriction(const Scope& scope);
    QString primaryKeyColumnOf(const QString& entity) const;
    QString tableOf(const QString& entity) const;
    QString bind(const QVariant& value);
    QVariant constantValue(const Expression& expression);
    Operand fail(qint64 code, const QString& description);

    const PredicateSqlSchema& m_schema;
    Error* m_error;
    bool m_failed = false;
    Error m_failure;
    // A deque, because m_root, m_variables and Position hold pointers to its elements;
    // emplace_back leaves those valid, whereas a vector could move the scopes.
    std::deque<Scope> m_scopes;
    int m_nesting = 0;
    int m_negation = 0; // NOTs around the condition being compiled, within its (sub)query
    Scope* m_root = nullptr;
    // The scopes of the SUBQUERY variables visible at the moment; the pointers own nothing.
    QHash<QString, Scope*> m_variables;
    QVariantList m_bindings;
    // One counter for all alias prefixes, so an alias is unique throughout the statement and a
    // nested query can refer to an outer row without being shadowed.
    int m_aliasCounter = 0;
};

Operand Compilation::fail(qint64 code, const QString& description)
{
    // The first failure is kept, being the one nearest to the cause.
    if (!m_failed) {
        m_failed = true;
        m_failure = Error::make(ORVPredicateErrorDomain, code, description);
    }
    return Operand::failed();
}

// An unknown entity is recorded as a failure here. tableOf and primaryKeyColumnOf ask the schema
// directly and answer it with an empty text.
std::optional<SqlEntityMapping> Compilation::entityMapping(const QString& entity)
{
    auto mapping = m_schema.entityMapping(entity);
    if (!mapping)
        fail(ORVPredicateUnknownKeyError, QStringLiteral("The store has no entity \"%1\".").arg(entity));
    return mapping;
}

std::optional<SqlKeyMapping> Compilation::keyMapping(const QString& entity, const QString& key)
{
    auto mapping = m_schema.keyMapping(entity, key);
    if (!mapping)
        fail(ORVPredicateUnknownKeyError, QStringLiteral("The entity \"%1\" has no key \"%2\".").arg(entity, key));
    return mapping;
}

Scope* Compilation::newScope(const QString& entity, const QString& aliasPrefix)
{
    // Looked up before the scope is added, so a failed lookup leaves no half-filled scope behind.
    const auto mapping = entityMapping(entity);
    if (!mapping)
        return nullptr;
    Scope& scope = m_scopes.emplace_back();
    scope.entity = entity;
    scope.alias = aliasPrefix + QString::number(m_aliasCounter++);
    scope.mapping = *mapping;
    scope.baseFrom = quotedIdentifier(mapping->table) + QLatin1Char(' ') + scope.alias;
    return &scope;
}

// Stores the value and returns its numbered parameter, "?1" for the first. The number is the
// position in m_bindings plus one, which withPlainParameters relies on.
QString Compilation::bind(const QVariant& value)
{
    m_bindings.append(value);
    return QLatin1Char('?') + QString::number(m_bindings.size());
}

QString Compilation::entityRestriction(const Scope& scope)
{
    // A table without an entity column needs no restriction; conjunction() drops the empty text.
    if (scope.mapping.entityColumn.isEmpty())
        return {};
    QStringList parameters;
    for (const QVariant& value : scope.mapping.entityValues)
        parameters.append(bind(value));
    // The unary plus keeps SQLite from choosing the entity index (a few distinct values) over the
    // predicate's own indexes: without statistics it took it, and read every row of the entity.
    return QStringLiteral("+%1 IN (%2)").arg(column(scope.alias, scope.mapping.entityColumn), parameters.join(QStringLiteral(", ")));
}

std::optional<CompiledPredicate> Compilation::run(const Predicate& predicate, const QString& entity)
{
    m_root = newScope(entity, QStringLiteral("t"));
    if (!m_root) {
        setError(m_error, m_failure);
        return std::nullopt;
    }
    QStringList conditions{entityRestriction(*m_root)};
    QList<Predicate> residual;

    // The conjuncts of a top-level AND compile one by one; what cannot compile stays for memory.
    QList<Predicate> conjuncts{predicate};
    // Walks by index, since a nested AND appends its parts to the list being walked. For a AND (b
    // AND c) the list grows to the whole, a, (b AND c), b, c, and the three simple conditions are
    // compiled.
    for (qsizetype i = 0; i < conjuncts.size(); ++i) {
        const Predicate& part = conjuncts.at(i);
        if (part.predicateType() == PredicateType::And) {
            conjuncts.append(part.subpredicates());
            continue;
        }
        // What this part may change before it turns out to be unsupported. Without putting it
        // back, FROM would keep joins that no condition uses.
        const qsizetype bindingCount = m_bindings.size();
        const QStringList joins = m_root->joins;
        const auto joinAliases = m_root->joinAliases;
        const Fragment fragment = compile(part);
        // The flag is tested besides the status, because joinToOne records an unknown destination
        // entity and still returns a position, so the fragment itself may look fine.
        if (fragment.status == Status::Failed || m_failed) {
            setError(m_error, m_failure);
            return std::nullopt;
        }
        if (fragment.status == Status::Unsupported) {
            m_bindings.resize(bindingCount);
            m_root->joins = joins;
            m_root->joinAliases = joinAliases;
            // Memory tests these on the rows that SQL returns. This is right for conjuncts only,
            // since each of them can merely narrow the result.
            residual.append(part);
            continue;
        }
        // A condition that is true for every row adds nothing to the text.
        if (fragment.sql != QLatin1String("1"))
            conditions.append(fragment.sql);
    }

    CompiledPredicate result;
    // The values of FROM are appended before those of WHERE, so a statement built from the result
    // must contain the two texts in this order.
    result.from = withPlainParameters(m_root->from(), m_bindings, &result.bindings);
    result.where = withPlainParameters(conjunction(conditions), m_bindings, &result.bindings);
    result.primaryKey = column(m_root->alias, m_root->mapping.primaryKeyColumn);
    // Reports only the joins made directly from the root row: "t0.customer" is listed as
    // "customer", while a join further along the path has a key such as "j1.address" and is left
    // out.
    const QString rootPrefix = m_root->alias + QLatin1Char('.');
    for (auto it = m_root->joinAliases.cbegin(); it != m_root->joinAliases.cend(); ++it)
        if (it.key().startsWith(rootPrefix))
            result.toOneJoins.insert(it.key().mid(rootPrefix.size()), it.value());
    if (residual.size() == 1)
        result.residual = residual.first();
    else if (!residual.isEmpty())
        result.residual = Predicate::andPredicateWithSubpredicates(residual);
    return result;
}

// Counts SQL nesting for a scope: one level for a predicate and three for a subquery. A comparison
// starts at 1, so a path through nine to-many keys reaches 28 and passes, while a tenth would
// reach 31 and be refused.
class NestingGuard {
public:
    NestingGuard(int& nesting, int levels) : m_nesting(nesting), m_levels(levels) { m_nesting += levels; }
    ~NestingGuard() { m_nesting -= m_levels; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    // The levels are added in the constructor, so the answer includes the construct about to be
    // compiled.
    bool tooDeep() const { return m_nesting > kMaximumSqlNesting; }

private:
    int& m_nesting;
    int m_levels;
};

Fragment Compilation::compile(const Predicate& predicate)
{
    const NestingGuard guard(m_nesting, 1);
    if (guard.tooDeep())
        return Fragment::unsupported();
    switch (predicate.predicateType()) {
    case PredicateType::True:
        return Fragment::ok(QStringLiteral("1"));
    case PredicateType::False:
        return Fragment::ok(QStringLiteral("0"));
    case PredicateType::Comparison:
        return comparison(predicate);
    case PredicateType::And:
    case PredicateType::Or: {
        const bool isAnd = predicate.predicateType() == PredicateType::And;
        QStringList parts;
        for (const Predicate& sub : predicate.subpredicates()) {
            const Fragment fragment = compile(sub);
            // One part that cannot be compiled stops the whole group: with OR, memory could not
            // bring back rows that SQL had already left out. An AND at the top is split in run()
            // and does not come here.
            if (fragment.status != Status::Ok)
                return fragment;
            parts.append(fragment.sql);
        }
        // An AND without parts is true and an OR without parts is false.
        if (parts.isEmpty())
            return Fragment::ok(isAnd ? QStringLiteral("1") : QStringLiteral("0"));
        return Fragment::ok(balancedJoin(parts, 0, parts.size(), isAnd ? QStringLiteral(" AND ") : QStringLiteral(" OR ")));
    }
    case PredicateType::Not: {
        const Predicate& negated = predicate.subpredicates().first();
        // NOT (a == b) is exactly a != b in memory (and the other way round); the plain form
        // can use an index.
        if (negated.predicateType() == PredicateType::Comparison
            && negated.comparisonPredicateModifier() == ComparisonPredicateModifier::Direct
            && (negated.predicateOperatorType() == PredicateOperatorType::EqualTo
                || negated.predicateOperatorType() == PredicateOperatorType::NotEqualTo)) {
            // The rewrite is limited to Direct comparisons, because it would change the meaning of
            // others: NOT ANY x == 1 says that no element is 1, while ANY x != 1 says that some
            // element differs.
            const auto opposite = negated.predicateOperatorType() == PredicateOperatorType::EqualTo ? PredicateOperatorType::NotEqualTo
                                                                                                    : PredicateOperatorType::EqualTo;
            return compile(Predicate::comparisonPredicate(negated.leftExpression(), negated.rightExpression(), opposite,
                                                          ComparisonPredicateModifier::Direct, negated.options()));
        }
        // Tests inside look at whether the count is odd. Under two NOTs a NULL stays NULL and acts
        // as false again, so they need no protection there.
        const NegationReset negation(m_negation, m_negation + 1);
        const Fragment inner = compile(negated);
        if (inner.status != Status::Ok)
            return inner;
        return Fragment::ok(QStringLiteral("NOT (") + inner.sql + QLatin1Char(')'));
    }
    }
    return Fragment::unsupported();
}

QVariant Compilation::constantValue(const Expression& expression)
{
    // Evaluates without an object, so it is meant for expressions that isConstantExpression
    // accepts.
    return PredicateEvaluator().value(expression, QVariant());
}

Fragment Compilation::comparison(const Predicate& predicate)
{
    Expression left = predicate.leftExpression();
    Expression right = predicate.rightExpression();
    PredicateOperatorType type = predicate.predicateOperatorType();
    const bool leftConstant = isConstantExpression(left);
    const bool rightConstant = isConstantExpression(right);
    // Nothing depends on the row, so the answer is computed once now and stands for all rows.
    if (leftConstant && rightConstant)
        return Fragment::ok(predicate.evaluateWithObject(QVariant()) ? QStringLiteral("1") : QStringLiteral("0"));

    if (predicate.comparisonPredicateModifier() != ComparisonPredicateModifier::Direct) {
        // ANY, ALL and NONE are translated for a key path on the left and a constant on the right;
        // other forms go to memory.
        if (!rightConstant || left.expressionType() != ExpressionType::KeyPath)
            return Fragment::unsupported();
        const auto start = startOf(left.operand());
        // startOf gives nullopt both for an unknown variable and for a base it does not handle;
        // m_failed tells the two apart.
        if (!start)
            return m_failed ? Fragment::failed() : Fragment::unsupported();
        return quantified(predicate.comparisonPredicateModifier(), *start, left.keys(), 0, false, predicate, constantValue(right));
    }

    // The rest of the method expects the constant on the right.
    if (leftConstant) {
        const auto swapped = mirrored(type);
        if (!swapped)
            return Fragment::unsupported();
        std::swap(left, right);
        type = *swapped;
    }
    const bool constantOperand = leftConstant || rightConstant;
    const Operand lhs = operandFor(left);
    if (lhs.status != Status::Ok)
        return {lhs.status, {}};
    if (!constantOperand) {
        const Operand rhs = operandFor(right);
        if (rhs.status != Status::Ok)
            return {rhs.status, {}};
        // The unchanged predicate can be passed on, because sides are swapped only when one of
        // them is constant.
        return columnComparison(lhs, rhs, predicate);
    }
    const QVariant constant = constantValue(right);
    if (!lhs.exists.isEmpty())
        return countTest(lhs, type, constant);
    return atom(lhs, type, predicate.options(), constant);
}

Fragment Compilation::countTest(const Operand& count, PredicateOperatorType type, const QVariant& constant)
{
    // A count compared with zero is an EXISTS, which stops at the first matching row. Through a
    // nil to-one key the count is nil, as a key path in memory stops at nil.
    const QString present = count.guard.isEmpty() ? QString() : count.guard + QStringLiteral(" IS NOT NULL AND ");
    // The comparison is by value, so 0 and 0.0 both qualify. Other constants need the real number
    // of rows and go to atom().
    if (isNumericValue(constant) && compareValues(constant, 0) == 0) {
        if (type == PredicateOperatorType::GreaterThan)
            return Fragment::ok(QLatin1Char('(') + present + count.exists + QLatin1Char(')'));
        // Left out when there is a guard: a nil count differs from 0 and must match, which EXISTS
        // would miss. The IS NOT test in atom() gives the right answer for it.
        if (type == PredicateOperatorType::NotEqualTo && present.isEmpty())
            return Fragment::ok(count.exists);
        if (type == PredicateOperatorType::EqualTo)
            return Fragment::ok(QLatin1Char('(') + present + QStringLiteral("NOT ") + count.exists + QLatin1Char(')'));
    }
    return atom(count, type, 0, constant);
}

Fragment Compilation::columnComparison(const Operand& left, const Operand& right, const Predicate& predicate)
{
    const PredicateOperatorType type = predicate.predicateOperatorType();
    // Options would need folding on both sides, and columns of different kinds or decimals need
    // the comparison rules of memory.
    if (predicate.options() != 0 || left.kind != right.kind || left.kind == SqlColumnKind::Decimal)
        return Fragment::unsupported();
    const bool equality = type == PredicateOperatorType::EqualTo || type == PredicateOperatorType::NotEqualTo;
    // Keys are unique within a table only: objects of different tables are never equal, but two
    // nil references are (as nil equals nil in memory).
    if (left.kind == SqlColumnKind::ObjectReference && equality && tableOf(left.entity) != tableOf(right.entity)) {
        const QString bothNil = QStringLiteral("(%1 IS NULL AND %2 IS NULL)").arg(left.sql, right.sql);
        return Fragment::ok(type == PredicateOperatorType::EqualTo ? bothNil : QStringLiteral("NOT ") + bothNil);
    }
    // IS treats two NULLs as equal, as memory does with nil, where "=" would give NULL.
    if (type == PredicateOperatorType::EqualTo)
        return Fragment::ok(QStringLiteral("(%1 IS %2)").arg(left.sql, right.sql));
    if (type == PredicateOperatorType::NotEqualTo)
        return Fragment::ok(QStringLiteral("(%1 IS NOT %2)").arg(left.sql, right.sql));
    // Object keys are left out, since the order of key values says nothing about the objects.
    if (isOrdering(type) && left.kind != SqlColumnKind::ObjectReference)
        return Fragment::ok(twoValued(QStringLiteral("%1 %2 %3").arg(left.sql, orderingSymbol(type), right.sql)));
    return Fragment::unsupported();
}

QString Compilation::tableOf(const QString& entity) const
{
    const auto mapping = m_schema.entityMapping(entity);
    return mapping ? mapping->table : QString();
}

// Converts the constant to what the column stores. Never means that no value of the column can
// satisfy the test, as when a text column is compared with a number.
SqlBound Compilation::boundFor(const Operand& operand, PredicateOperatorType type, unsigned folding, const QVariant& constant) const
{
    switch (operand.kind) {
    case SqlColumnKind::Integer:
    case SqlColumnKind::Boolean:
    case SqlColumnKind::Real:
    case SqlColumnKind::Decimal:
        return numericSqlBound(operand.kind, type, constant);
    case SqlColumnKind::Text:
        if (!isStringValue(constant))
            return SqlBound::never();
        // The constant is folded here and the column in valueSql; both must get the same options
        // or equal texts would not match.
        return SqlBound::of(type, foldedString(constant.toString(), folding));
    case SqlColumnKind::Date:
        if (const auto seconds = secondsSinceReferenceDate(constant))
            return SqlBound::of(type, *seconds);
        return SqlBound::never();
    case SqlColumnKind::ObjectReference:
        // References know equality alone. atom() also asks for EqualTo when it compiles "!=" and
        // reverses the answer itself.
        if (type != PredicateOperatorType::EqualTo)
            return SqlBound::never();
        if (const auto key = m_schema.primaryKeyOfObject(constant, operand.entity))
            return SqlBound::of(type, *key);
        return SqlBound::never();
    case SqlColumnKind::Opaque:
        return SqlBound::never();
    }
    return SqlBound::never();
}

QString Compilation::valueSql(const Operand& operand, unsigned folding) const
{
    if (!folding)
        return operand.sql;
    const unsigned both = CaseInsensitivePredicateOption | DiacriticInsensitivePredicateOption;
    // The stored copy is folded for both options, so it cannot serve [c] or [d] alone.
    if (folding == both && !operand.folded.isEmpty())
        return operand.folded;
    // Computed for each row, so a plain index on the column does not help. The connection must
    // provide the function orv_fold.
    return QStringLiteral("orv_fold(%1, %2)").arg(operand.sql).arg(folding);
}

Fragment Compilation::atom(const Operand& operand, PredicateOperatorType type, unsigned options, const QVariant& constant)
{
    const SqlColumnKind kind = operand.kind;
    // Options concern text; for other kinds they are ignored here and no folding is asked for.
    const unsigned folding = kind == SqlColumnKind::Text ? options : 0;
    const QString value = valueSql(operand, folding);
    const QString never = QStringLiteral("0");

    // Whether a value is nil can be told for every kind of column, even an opaque one, whose
    // content SQL cannot compare.
    const bool nilTest = !constant.isValid() && (type == PredicateOperatorType::EqualTo || type == PredicateOperatorType::NotEqualTo);
    if (kind == SqlColumnKind::Opaque && !nilTest)
        return Fragment::unsupported();
    switch (type) {
    case PredicateOperatorType::EqualTo:
    case PredicateOperatorType::NotEqualTo: {
        const bool equal = type == PredicateOperatorType::EqualTo;
        if (!constant.isValid())
            return Fragment::ok(QStringLiteral("(%1 %2 NULL)").arg(operand.sql, equal ? QStringLiteral("IS") : QStringLiteral("IS NOT")));
        // Both operators ask for the equality bound. If nothing can equal the constant, "==" is
        // false for each row and "!=" is true for each row, nil included.
        const SqlBound bound = boundFor(operand, PredicateOperatorType::EqualTo, folding, constant);
        if (bound.kind != SqlBound::Kind::Value)
            return Fragment::ok(equal ? never : QStringLiteral("1"));
        // "=" can use an index; IS (two-valued) is needed only under NOT and for "!=".
        const QString symbol = !equal ? QStringLiteral("IS NOT") : (m_negation % 2 ? QStringLiteral("IS") : QStringLiteral("="));
        // For "!=" the IS NOT form also matches rows with NULL, as nil differs from every other
        // value in memory.
        return Fragment::ok(QStringLiteral("(%1 %2 %3)").arg(value, symbol, bind(bound.value)));
    }
    case PredicateOperatorType::LessThan:
    case PredicateOperatorType::LessThanOrEqualTo:
    case PredicateOperatorType::GreaterThan:
    case PredicateOperatorType::GreaterThanOrEqualTo: {
        const SqlBound bound = boundFor(operand, type, folding, constant);
        if (bound.kind == SqlBound::Kind::Never)
            return Fragment::ok(never);
        // A stored not-a-number decimal is unordered in memory but sorts below every number in
        // the collation: a test that reaches down to it must stop above it.
        const bool downwards = bound.kind == SqlBound::Kind::Always || bound.type == PredicateOperatorType::LessThan
            || bound.type == PredicateOperatorType::LessThanOrEqualTo;
        // This value is bound before the limit below but stands after it in the text, as in "x <
        // ?2 AND x > ?1". The numbers may therefore run out of order, which withPlainParameters
        // puts right.
        const QString aboveNaN =
            kind == SqlColumnKind::Decimal && downwards ? QStringLiteral("%1 > %2").arg(value, bind(QStringLiteral("NaN"))) : QString();
        // The constant lies beyond all values of the column, as with "price < infinity", so any
        // value that is not nil passes.
        if (bound.kind == SqlBound::Kind::Always)
            return Fragment::ok(aboveNaN.isEmpty() ? QStringLiteral("(%1 IS NOT NULL)").arg(operand.sql) : twoValued(aboveNaN));
        // The operator comes from the bound and may differ from the one asked for: for an integer
        // column "< 1.5" with a decimal becomes "< 2", and for a real column ">" with a decimal
        // becomes ">=" on the next double.
        QString test = QStringLiteral("%1 %2 %3").arg(value, orderingSymbol(bound.type), bind(bound.value));
        if (!aboveNaN.isEmpty())
            test = QStringLiteral("(%1 AND %2)").arg(test, aboveNaN);
        return Fragment::ok(twoValued(test));
    }
    case PredicateOperatorType::Between: {
        const auto bounds = collectionElements(constant);
        // Anything but a collection of two elements matches nothing.
        if (!bounds || bounds->size() != 2)
            return Fragment::ok(never);
        // Both ends are included: {1, 5} gives ">= 1 AND <= 5". The two status values need no
        // test, since the opaque kind has already left and an ordering gives Ok for all others.
        const Fragment low = atom(operand, PredicateOperatorType::GreaterThanOrEqualTo, options, bounds->at(0));
        const Fragment high = atom(operand, PredicateOperatorType::LessThanOrEqualTo, options, bounds->at(1));
        return Fragment::ok(QStringLiteral("(%1 AND %2)").arg(low.sql, high.sql));
    }
    case PredicateOperatorType::In:
        if (const auto elements = collectionElements(constant))
            return inList(operand, options, *elements);
        // With a constant that is no collection, IN asks for a substring: name IN "abc" is true
        // when "abc" contains the name.
        return stringOperation(operand, type, options, constant);
    case PredicateOperatorType::Contains:
    case PredicateOperatorType::BeginsWith:
    case PredicateOperatorType::EndsWith:
    case PredicateOperatorType::Like:
    case PredicateOperatorType::Matches:
        return stringOperation(operand, type, options, constant);
    }
    return Fragment::unsupported();
}

Fragment Compilation::inList(const Operand& operand, unsigned options, const QVariantList& elements)
{
    const unsigned folding = operand.kind == SqlColumnKind::Text ? options : 0;
    QStringList parameters;
    bool includesNil = false;
    for (const QVariant& element : elements) {
        // "x IN (NULL)" is not true for a NULL x, so nil is taken out of the list and becomes a
        // separate IS NULL test.
        if (!element.isValid()) {
            includesNil = true;
            continue;
        }
        const SqlBound bound = boundFor(operand, PredicateOperatorType::EqualTo, folding, element);
        // An element that cannot equal a value of the column is left out; {1, "a"} on an integer
        // column binds just the 1.
        if (bound.kind == SqlBound::Kind::Value)
            parameters.append(bind(bound.value));
    }
    QStringList alternatives;
    // Only the IN test can be NULL; the IS NULL alternative has two values already. For {1, nil}
    // the result is "(x IN (?1) OR x IS NULL)".
    if (!parameters.isEmpty())
        alternatives.append(twoValued(QStringLiteral("%1 IN (%2)").arg(valueSql(operand, folding), parameters.join(QStringLiteral(", ")))));
    if (includesNil)
        alternatives.append(QStringLiteral("%1 IS NULL").arg(operand.sql));
    // The list was empty or held nothing that could match; an empty IN list is thus not written.
    if (alternatives.isEmpty())
        return Fragment::ok(QStringLiteral("0"));
    return Fragment::ok(QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
}

Fragment Compilation::stringOperation(const Operand& operand, PredicateOperatorType type, unsigned options, const QVariant& constant)
{
    // String operators are false for other kinds of column and for a constant that is no string.
    if (operand.kind != SqlColumnKind::Text || !isStringValue(constant))
        return Fragment::ok(QStringLiteral("0"));
    const unsigned both = CaseInsensitivePredicateOption | DiacriticInsensitivePredicateOption;
    // The range needs the plain column or a stored folded copy. With orv_fold around the column no
    // index on it would help, so other options go to orv_string_op.
    const bool plainOrder = options == 0 || (options == both && !operand.folded.isEmpty());
    if (type == PredicateOperatorType::BeginsWith && plainOrder) {
        // A prefix is a range in code-point order, which an index on the column (or on its
        // folded copy) answers.
        const QString prefix = foldedString(constant.toString(), options);
        const QString value = valueSql(operand, options);
        const QString successor = successorOfPrefix(prefix);
        // The prefix "ab" gives the range from "ab" up to but not including "ac".
        QString range = QStringLiteral("%1 >= %2").arg(value, bind(prefix));
        // Without a successor there is no upper limit, and the lower one alone is enough.
        if (!successor.isEmpty())
            range += QStringLiteral(" AND %1 < %2").arg(value, bind(successor));
        return Fragment::ok(twoValued(QLatin1Char('(') + range + QLatin1Char(')')));
    }
    // Here the constant is the text searched and the column the text looked for, so the call is
    // CONTAINS with the two sides exchanged.
    if (type == PredicateOperatorType::In)
        return Fragment::ok(twoValued(QStringLiteral("orv_string_op(%1, %2, %3, %4)")
                                          .arg(int(PredicateOperatorType::Contains))
                                          .arg(options)
                                          .arg(bind(constant), operand.sql)));
    // The operator is passed as the number of its enumerator, and orv_string_op must read it in
    // the same way.
    return Fragment::ok(
        twoValued(QStringLiteral("orv_string_op(%1, %2, %3, %4)").arg(int(type)).arg(options).arg(operand.sql, bind(constant))));
}

// Finds the row where a key path begins: the root row, or the row of a SUBQUERY variable. An
// unknown variable is recorded as a failure, while another kind of base gives nullopt without one,
// so callers look at m_failed.
std::optional<Position> Compilation::startOf(const Expression& base)
{
    if (base.expressionType() == ExpressionType::EvaluatedObject)
        return Position{m_root, m_root->alias, m_root->entity};
    if (base.expressionType() == ExpressionType::Variable) {
        Scope* scope = m_variables.value(base.variable());
        if (!scope) {
            fail(ORVPredicateSubstitutionError,
                 QStringLiteral("The variable $%1 has no value; substitute it before fetching.").arg(base.variable()));
            return std::nullopt;
        }
        return Position{scope, scope->alias, scope->entity};
    }
    return std::nullopt;
}

Operand Compilation::operandFor(const Expression& expression)
{
    switch (expression.expressionType()) {
    case ExpressionType::EvaluatedObject:
    case ExpressionType::Variable: {
        const auto start = startOf(expression);
        // Both cases above are bases that startOf handles, so nullopt can only be the unknown
        // variable.
        if (!start)
            return Operand::failed();
        // An object itself is compared through its primary key.
        return Operand::reference(column(start->alias, start->scope->mapping.primaryKeyColumn), start->entity);
    }
    case ExpressionType::KeyPath: {
        const Expression& base = expression.operand();
        if (base.expressionType() == ExpressionType::Subquery) {
            // A count is the one use of a subquery that has an SQL form here; other operators on
            // it are left to memory.
            if (expression.keys() != QStringList{QStringLiteral("@count")})
                return Operand::unsupported();
            const Expression& collection = base.collection();
            if (collection.expressionType() != ExpressionType::KeyPath)
                return Operand::unsupported();
            const auto start = startOf(collection.operand());
            if (!start)
                return m_failed ? Operand::failed() : Operand::unsupported();
            // Walk to the to-many key that ends the collection's path.
            Position position = *start;
            const QStringList& keys = collection.keys();
            for (qsizetype i = 0; i < keys.size(); ++i) {
                const auto mapping = keyMapping(position.entity, keys.at(i));
                if (!mapping)
                    return Operand::failed();
                const bool last = i == keys.size() - 1;
                if (mapping->kind == SqlKeyMapping::Kind::ToMany && last)
                    return countOperand(position, *mapping, &base);
                // The collection may be reached through to-one keys only. An attribute, a second
                // to-many key on the way or a path that ends on a to-one key goes to memory.
                if (mapping->kind != SqlKeyMapping::Kind::ToOne || last)
                    return Operand::unsupported();
                position = joinToOne(position, keys.at(i), *mapping);
            }
            return Operand::unsupported();
        }
        const auto start = startOf(base);
        if (!start)
            return m_failed ? Operand::failed() : Operand::unsupported();
        return walkKeys(*start, expression.keys());
    }
    default:
        return Operand::unsupported();
    }
}

// Follows a path to a single value, adding joins on the way. "customer.name" joins the customer
// and returns its column, while "customer" alone needs no join.
Operand Compilation::walkKeys(Position position, const QStringList& keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString& key = keys.at(i);
        const bool last = i == keys.size() - 1;
        // Operators are refused as keys of their own. "@count" gets through because the to-many
        // key before it looks one key ahead.
        if (key.startsWith(QLatin1Char('@')))
            return Operand::unsupported();
        const auto mapping = keyMapping(position.entity, key);
        if (!mapping)
            return Operand::failed();
        switch (mapping->kind) {
        case SqlKeyMapping::Kind::Attribute: {
            const QString sql = column(position.alias, mapping->column);
            if (last) {
                Operand value = Operand::of(sql, mapping->columnKind);
                if (!mapping->foldedColumn.isEmpty())
                    value.folded = column(position.alias, mapping->foldedColumn);
                return value;
            }
            // "stringValue" is the only key that may follow an attribute, and it must be the last.
            if (i == keys.size() - 2 && keys.last() == QLatin1String("stringValue"))
                return stringValueOperand(sql, mapping->columnKind);
            return Operand::unsupported();
        }
        case SqlKeyMapping::Kind::ToOne:
            // The reference column of this row already holds the key of the destination, so the
            // other table is not needed.
            if (last)
                return Operand::reference(column(position.alias, mapping->column), mapping->destinationEntity);
            position = joinToOne(position, key, *mapping);
            break;
        case SqlKeyMapping::Kind::ToMany:
            if (i == keys.size() - 2 && keys.last() == QLatin1String("@count"))
                return countOperand(position, *mapping, nullptr);
            return Operand::unsupported();
        }
    }
    // The loop returns at the last key, so just an empty path gets here.
    return Operand::unsupported();
}

Operand Compilation::stringValueOperand(const QString& sql, SqlColumnKind kind)
{
    switch (kind) {
    case SqlColumnKind::Text:
        // The folded copy is not passed on, so a [cd] test on this operand is computed by
        // orv_fold.
        return Operand::of(sql, SqlColumnKind::Text);
    case SqlColumnKind::Decimal:
        return Operand::of(QStringLiteral("orv_decimal_string(%1)").arg(sql), SqlColumnKind::Text);
    case SqlColumnKind::Integer:
    case SqlColumnKind::Real:
    case SqlColumnKind::Boolean:
        return Operand::of(QStringLiteral("orv_string_value(%1)").arg(sql), SqlColumnKind::Text);
    default:
        return Operand::unsupported();
    }
}

Position Compilation::joinToOne(const Position& position, const QString& key, const SqlKeyMapping& mapping)
{
    // The alias is part of the key, so the same path from the same row shares one join, while the
    // same key name on another table gets its own.
    const QString path = position.alias + QLatin1Char('.') + key;
    if (const auto found = position.scope->joinAliases.constFind(path); found != position.scope->joinAliases.constEnd())
        return Position{position.scope, found.value(), mapping.destinationEntity};
    const auto destination = entityMapping(mapping.destinationEntity);
    const QString alias = QStringLiteral("j") + QString::number(m_aliasCounter++);
    if (destination) {
        // LEFT JOIN keeps rows whose reference is nil. An inner join would drop them, although
        // "customer.name == nil" has to match them.
        position.scope->joins.append(QStringLiteral("LEFT JOIN %1 %2 ON %3 = %4")
                                         .arg(quotedIdentifier(destination->table), alias, column(alias, destination->primaryKeyColumn),
                                              column(position.alias, mapping.column)));
    }
    position.scope->joinAliases.insert(path, alias);
    return Position{position.scope, alias, mapping.destinationEntity};
}

// Opens the scope of a to-many collection and gives the condition that ties its rows to the outer
// row. The caller writes the FROM text later, once its own conditions have added their joins.
bool Compilation::openToMany(const Position& position, const SqlKeyMapping& mapping, Scope** scope, QString* where, QString* restriction)
{
    Scope* sub = newScope(mapping.destinationEntity, QStringLiteral("s"));
    if (!sub)
        return false;
    const QString parentKey = column(position.alias, primaryKeyColumnOf(position.entity));
    QString link;
    // With an inverse column the members point at their owner. Otherwise the pairs are in a join
    // table, which enters FROM ahead of the members and carries the link to the owner.
    if (!mapping.inverseColumn.isEmpty()) {
        link = QStringLiteral("%1 = %2").arg(column(sub->alias, mapping.inverseColumn), parentKey);
    } else {
        const QString joinAlias = QStringLiteral("k") + QString::number(m_aliasCounter++);
        sub->baseFrom = QStringLiteral("%1 %2 JOIN %3 %4 ON %5 = %6")
                            .arg(quotedIdentifier(mapping.joinTable), joinAlias, quotedIdentifier(sub->mapping.table), sub->alias,
                                 column(sub->alias, sub->mapping.primaryKeyColumn), column(joinAlias, mapping.joinDestinationColumn));
        link = QStringLiteral("%1 = %2").arg(column(joinAlias, mapping.joinSourceColumn), parentKey);
    }
    *scope = sub;
    // Bound once and used in both output texts, which therefore share parameter numbers; the
    // caller writes just one of them.
    const QString members = entityRestriction(*sub);
    *where = conjunction({link, members});
    if (restriction)
        *restriction = members;
    return true;
}

// `ANY toMany.toOne == object` (or IN objects) over members that point back at their owner: the
// members are found by the to-one key's index and their owners listed once. The correlated EXISTS
// tests every row of the owner's table instead (a whole-table scan for an account's transactions).
bool Compilation::listsMembersByIndex(const Position& position, const SqlKeyMapping& mapping, const QStringList& keys, qsizetype key,
                                      PredicateOperatorType type) const
{
    // The path must have exactly one more key after the to-many key, the to-one key whose index is
    // to be used.
    if (mapping.inverseColumn.isEmpty() || key + 2 != keys.size())
        return false;
    // A row reached through a LEFT JOIN may be missing: its NULL key must test false, as EXISTS does.
    if (position.alias != position.scope->alias)
        return false;
    if (type != PredicateOperatorType::EqualTo && type != PredicateOperatorType::In)
        return false;
    const auto member = m_schema.keyMapping(mapping.destinationEntity, keys.at(key + 1));
    return member && member->kind == SqlKeyMapping::Kind::ToOne;
}

Operand Compilation::countOperand(const Position& position, const SqlKeyMapping& mapping, const Expression* subquery)
{
    // Charged as three levels, as a subquery nests deeper in the SQL than a plain group does.
    const NestingGuard guard(m_nesting, 3);
    if (guard.tooDeep())
        return Operand::unsupported();
    Scope* sub = nullptr;
    QString where;
    if (!openToMany(position, mapping, &sub, &where))
        return Operand::failed();
    const NegationReset negation(m_negation, 0); // a subquery's WHERE is two-valued by itself
    if (subquery) {
        const QString& name = subquery->variable();
        // An inner SUBQUERY may use the same variable name as an outer one. It hides the outer row
        // while its predicate is compiled, and the outer scope is put back before the status is
        // looked at.
        Scope* outer = m_variables.value(name);
        m_variables.insert(name, sub);
        const Fragment inner = compile(subquery->predicate());
        if (outer)
            m_variables.insert(name, outer);
        else
            m_variables.remove(name);
        if (inner.status != Status::Ok)
            return Operand::withStatus(inner.status);
        where = conjunction({where, inner.sql});
    }
    // from() is read here and not earlier, because the predicate just compiled may have joined
    // further tables to this scope.
    Operand count = Operand::of(QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %2)").arg(sub->from(), where), SqlColumnKind::Integer);
    count.exists = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(sub->from(), where);
    // Reached through to-one joins, the row may be missing: then `key.@count` is nil, as a key path
    // in memory stops at nil. A SUBQUERY over that missing collection is an empty collection, whose
    // count is 0 (what the subquery above counts).
    if (!subquery && position.alias != position.scope->alias) {
        // For "customer.orders.@count" this is the primary key of the joined customer, which is
        // NULL when there is no customer.
        count.guard = column(position.alias, primaryKeyColumnOf(position.entity));
        count.sql = QStringLiteral("(CASE WHEN %1 IS NULL THEN NULL ELSE %2 END)").arg(count.guard, count.sql);
    }
    return count;
}

// Walks the path from key number "from", calling itself for the rest of it at a to-many key. "ANY
// orders.lines.price > 5" becomes an EXISTS over orders that contains an EXISTS over lines with
// the price test.
Fragment Compilation::quantified(ComparisonPredicateModifier modifier, Position position, const QStringList& keys, qsizetype from,
                                 bool insideCollection, const Predicate& predicate, const QVariant& constant)
{
    const PredicateOperatorType type = predicate.predicateOperatorType();
    const unsigned options = predicate.options();
    for (qsizetype i = from; i < keys.size(); ++i) {
        const QString& key = keys.at(i);
        if (key.startsWith(QLatin1Char('@')))
            return Fragment::unsupported();
        const auto mapping = keyMapping(position.entity, key);
        if (!mapping)
            return Fragment::failed();
        const bool last = i == keys.size() - 1;
        if (mapping->kind == SqlKeyMapping::Kind::ToMany) {
            const NestingGuard guard(m_nesting, 3);
            if (guard.tooDeep())
                return Fragment::unsupported();
            Scope* sub = nullptr;
            QString where;
            QString restriction;
            if (!openToMany(position, *mapping, &sub, &where, &restriction))
                return Fragment::failed();
            const Position inside{sub, sub->alias, sub->entity};
            // NONE is "not ANY"; ALL is "no element fails".
            const auto innerModifier = modifier == ComparisonPredicateModifier::None ? ComparisonPredicateModifier::Any : modifier;
            // Inside EXISTS NULL counts as false; ALL tests each element under a NOT.
            const NegationReset negation(m_negation, modifier == ComparisonPredicateModifier::All ? 1 : 0);
            // Compiled before any text is put together, since the inner part may still add joins
            // to the scope that sub->from() writes out.
            const Fragment inner = quantified(innerModifier, inside, keys, i + 1, true, predicate, constant);
            if (inner.status != Status::Ok)
                return inner;
            if (modifier == ComparisonPredicateModifier::Any && listsMembersByIndex(position, *mapping, keys, i, type)) {
                // The owner key is never NULL and the list holds none, so IN answers exactly as EXISTS.
                const QString owner = column(sub->alias, mapping->inverseColumn);
                return Fragment::ok(QStringLiteral("%1 IN (SELECT %2 FROM %3 WHERE %4)")
                                        .arg(column(position.alias, primaryKeyColumnOf(position.entity)), owner, sub->from(),
                                             conjunction({restriction, owner + QStringLiteral(" IS NOT NULL"), inner.sql})));
            }
            if (modifier == ComparisonPredicateModifier::Any)
                return Fragment::ok(QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 AND %3)").arg(sub->from(), where, inner.sql));
            if (modifier == ComparisonPredicateModifier::None)
                return Fragment::ok(QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %2 AND %3)").arg(sub->from(), where, inner.sql));
            // Looks for an element that fails the test. For an empty collection there is none, so
            // ALL is true; a nil element fails an ordering, as the test under this NOT is made
            // two-valued.
            return Fragment::ok(QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %2 AND NOT (%3))").arg(sub->from(), where, inner.sql));
        }
        if (mapping->kind == SqlKeyMapping::Kind::ToOne && !last) {
            // The join goes into the scope of the current position, so inside a collection it
            // becomes part of the subquery.
            position = joinToOne(position, key, *mapping);
            continue;
        }
        // The end of the path is one value.
        const Operand operand = walkKeys(position, keys.mid(i));
        if (operand.status != Status::Ok)
            return {operand.status, {}};
        return scalarQuantified(modifier, operand, insideCollection, atom(operand, type, options, constant));
    }
    // The path ended on the elements themselves (ANY lineItems == x).
    const Operand element = Operand::reference(column(position.alias, primaryKeyColumnOf(position.entity)), position.entity);
    return scalarQuantified(modifier, element, insideCollection, atom(element, type, options, constant));
}

// Applies a modifier to a path without a to-many key. A value counts as a collection of one and
// nil as an empty one: ANY is then false, while ALL and NONE are true.
Fragment Compilation::scalarQuantified(ComparisonPredicateModifier modifier, const Operand& operand, bool insideCollection,
                                       const Fragment& test)
{
    // Inside a collection the value is one element; outside, a nil value is an empty collection.
    if (test.status != Status::Ok || insideCollection)
        return test;
    const QString present = QStringLiteral("%1 IS NOT NULL").arg(operand.sql);
    switch (modifier) {
    case ComparisonPredicateModifier::Any:
        return Fragment::ok(QStringLiteral("(%1 AND %2)").arg(present, test.sql));
    case ComparisonPredicateModifier::None:
        // For a nil value the first half is 0, and 0 AND NULL is 0, so the NOT gives 1 even if the
        // test itself is NULL.
        return Fragment::ok(QStringLiteral("NOT (%1 AND %2)").arg(present, test.sql));
    default:
        return Fragment::ok(QStringLiteral("(%1 IS NULL OR %2)").arg(operand.sql, test.sql));
    }
}

QString Compilation::primaryKeyColumnOf(const QString& entity) const
{
    const auto mapping = m_schema.entityMapping(entity);
    return mapping ? mapping->primaryKeyColumn : QString();
}

} // namespace

std::optional<CompiledPredicate> PredicateSqlCompiler::compile(const Predicate& predicate, const QString& entity, Error* error) const
{
    // Each call starts a new Compilation, so no aliases, values or errors carry over from one
    // predicate to the next.
    return Compilation(m_schema, error).run(predicate, entity);
}

} // namespace orv
