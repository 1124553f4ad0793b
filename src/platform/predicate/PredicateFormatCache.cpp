/*
 * Keeps parsed format strings in one table for the whole process and makes a finished predicate by
 * filling a call's arguments into the kept form. A lookup copies the entry out under the mutex,
 * and the filling then works on that copy without a lock. Filling rebuilds just the branches that
 * hold a placeholder and reports the others as unchanged, so the kept form itself is never
 * altered.
 */
#include "platform/predicate/PredicateFormatCache.h"

#include "platform/predicate/PredicateParser.h"

#include <QHash>

#include <atomic>
#include <mutex>

namespace orv {

namespace {

// A format as parsed with placeholders, or one that is not kept (`parsed` empty).
struct ParsedFormat {
    std::optional<Predicate> parsed;
    // Compared with the size of the argument list before filling, which then indexes that list by
    // placeholder.
    qsizetype argumentCount = 0;
};

// Formats are mostly literals of the program; one built with its values written in would make a
// new entry at every call, so the table is bounded and starts again when full.
constexpr qsizetype kMostFormats = 512;

// The mutex guards each read and write of `formats`; no reference into the hash may outlive the
// lock, as another thread can clear it.
struct FormatTable {
    std::mutex mutex;
    QHash<QString, ParsedFormat> formats;
};

FormatTable& formatTable()
{
    static FormatTable table;
    return table;
}

std::atomic<quint64>& formatsParsedCount()
{
    // Lives outside the mutex, so it is atomic. Relaxed order is enough because no other data
    // depends on the count.
    static std::atomic<quint64> count{0};
    return count;
}

// Puts the arguments in place of the placeholders; nullopt where a part holds none (it is kept
// as it is, shared with the parsed form).
class ArgumentFilling {
public:
    // Holds a reference, so the argument list must outlive this object.
    explicit ArgumentFilling(const QVariantList& arguments) : m_arguments(arguments) {}

    std::optional<Predicate> predicate(const Predicate& p) const
    {
        switch (p.predicateType()) {
        case PredicateType::True:
        case PredicateType::False:
            return std::nullopt;
        case PredicateType::Comparison: {
            const auto left = expression(p.leftExpression());
            const auto right = expression(p.rightExpression());
            if (!left && !right)
                return std::nullopt;
            // Operator, modifier and options carry over unchanged; a side without a placeholder is
            // taken from the parsed form.
            return Predicate::comparisonPredicate(left ? *left : p.leftExpression(), right ? *right : p.rightExpression(),
                                                  p.predicateOperatorType(), p.comparisonPredicateModifier(), p.options());
        }
        case PredicateType::And:
        case PredicateType::Or:
        case PredicateType::Not:
            return compound(p);
        }
        return std::nullopt;
    }

private:
    // With "a == %@ AND b == 1" the first part is rebuilt and the second is copied as it is. If no
    // part changed, the new list is dropped and the caller keeps its own compound.
    std::optional<Predicate> compound(const Predicate& p) const
    {
        const QList<Predicate>& subpredicates = p.subpredicates();
        QList<Predicate> parts;
        bool changed = false;
        parts.reserve(subpredicates.size());
        for (const Predicate& sub : subpredicates) {
            auto filled = predicate(sub);
            changed = changed || filled.has_value();
            parts.append(filled ? std::move(*filled) : sub);
        }
        if (!changed)
            return std::nullopt;
        if (p.predicateType() == PredicateType::And)
            return Predicate::andPredicateWithSubpredicates(parts);
        if (p.predicateType() == PredicateType::Or)
            return Predicate::orPredicateWithSubpredicates(parts);
        return Predicate::notPredicateWithSubpredicate(parts.first());
    }

    std::optional<Expression> expression(const Expression& e) const
    {
        switch (e.expressionType()) {
        case ExpressionType::ConstantValue: {
            // A placeholder is a constant recognised by its meta type alone, so constants written
            // in the format text pass through unchanged. The cast below is valid only after this
            // test.
            const QVariant& constant = e.constantValue();
            if (constant.metaType() != QMetaType::fromType<PredicateArgumentPlaceholder>())
                return std::nullopt;
            const auto* placeholder = static_cast<const PredicateArgumentPlaceholder*>(constant.constData());
            // at() needs an index inside the list; predicate() at the end of this file turns away
            // calls with too few arguments before filling starts.
            return Expression::expressionForConstantValue(m_arguments.at(placeholder->index));
        }
        case ExpressionType::EvaluatedObject:
        case ExpressionType::Variable:
            return std::nullopt;
        case ExpressionType::KeyPath: {
            // Only the start of the path can hold a placeholder here; the keys are plain strings
            // and are carried over.
            const auto base = expression(e.operand());
            if (!base)
                return std::nullopt;
            return Expression::expressionForKeyPath(*base, e.keys());
        }
        case ExpressionType::Subquery: {
            // Either part can hold placeholders on its own, as in SUBQUERY(%@, $x, $x.id == %@).
            const auto collection = expression(e.collection());
            const auto inner = predicate(e.predicate());
            if (!collection && !inner)
                return std::nullopt;
            return Expression::expressionForSubquery(collection ? *collection : e.collection(), e.variable(),
                                                     inner ? *inner : e.predicate());
        }
        case ExpressionType::Aggregate:
            return aggregate(e);
        }
        return std::nullopt;
    }

    std::optional<Expression> aggregate(const Expression& e) const
    {
        QList<Expression> elements;
        bool changed = false;
        elements.reserve(e.elements().size());
        for (const Expression& element : e.elements()) {
            auto filled = expression(element);
            changed = changed || filled.has_value();
            elements.append(filled ? std::move(*filled) : element);
        }
        if (!changed)
            return std::nullopt;
        return Expression::expressionForAggregate(elements);
    }

    const QVariantList& m_arguments;
};

ParsedFormat parsedFormat(const QString& format)
{
    FormatTable& table = formatTable();
    {
        const std::lock_guard lock(table.mutex);
        const auto found = table.formats.constFind(format);
        if (found != table.formats.cend())
            return *found;
    }
    // Parsed outside the lock: two threads parsing one new format both keep the same form.
    ParsedFormat made;
    // A format that gives no predicate is stored as well, so later calls get their nullopt from
    // the table without another attempt here.
    made.parsed = PredicateParser::parseWithPlaceholders(format, &made.argumentCount);
    // Counts attempts, including formats that gave no predicate.
    formatsParsedCount().fetch_add(1, std::memory_order_relaxed);
    const std::lock_guard lock(table.mutex);
    // With 512 entries present, the next insert empties the table and leaves one entry. Callers
    // are not affected, as they hold copies.
    if (table.formats.size() >= kMostFormats)
        table.formats.clear();
    table.formats.insert(format, made);
    return made;
}

} // namespace

std::optional<Predicate> PredicateFormatCache::predicate(const QString& format, const QVariantList& arguments)
{
    const ParsedFormat kept = parsedFormat(format);
    // Extra arguments are accepted and ignored; only too few are refused.
    if (!kept.parsed || arguments.size() < kept.argumentCount)
        return std::nullopt;
    auto filled = ArgumentFilling(arguments).predicate(*kept.parsed);
    // An empty result from the filling means no placeholder was found, not a failure, so the kept
    // form is the answer.
    return filled ? std::move(filled) : kept.parsed;
}

quint64 PredicateFormatCache::formatsParsed()
{
    return formatsParsedCount().load(std::memory_order_relaxed);
}

} // namespace orv
