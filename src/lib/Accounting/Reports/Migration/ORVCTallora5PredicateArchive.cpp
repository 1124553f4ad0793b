/*
 * Converts predicates to and from a keyed archive that uses its own class names and number codes.
 * For writing, a predicate is first checked for parts that have no archived form, then wrapped in
 * a tree of records which the archiver asks to encode themselves. For reading, the decoders must
 * be registered with the unarchiver first; they rebuild the same records from the inside out, and
 * the predicate is finally taken out of the root record. Unreadable input fails the whole archive
 * instead of giving a partial predicate.
 */
#include "Accounting/Reports/Migration/ORVCTallora5PredicateArchive.h"

#include "platform/Date.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedCoding.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/predicate/Expression.h"

#include <QDateTime>

#include <array>

namespace {

// Serves both directions, so each operator and each code may appear only once. The numbers are
// part of the stored format: changing one would make existing archives read as another operator.
// They are written out because they do not run on evenly, with Contains at 99 and Between at 100.
constexpr std::array<std::pair<orv::PredicateOperatorType, qint64>, 13> predicateArchiveOperators{{
    {orv::PredicateOperatorType::LessThan, 0},
    {orv::PredicateOperatorType::LessThanOrEqualTo, 1},
    {orv::PredicateOperatorType::GreaterThan, 2},
    {orv::PredicateOperatorType::GreaterThanOrEqualTo, 3},
    {orv::PredicateOperatorType::EqualTo, 4},
    {orv::PredicateOperatorType::NotEqualTo, 5},
    {orv::PredicateOperatorType::Matches, 6},
    {orv::PredicateOperatorType::Like, 7},
    {orv::PredicateOperatorType::BeginsWith, 8},
    {orv::PredicateOperatorType::EndsWith, 9},
    {orv::PredicateOperatorType::In, 10},
    {orv::PredicateOperatorType::Contains, 99},
    {orv::PredicateOperatorType::Between, 100},
}};

// Carries one expression through the archiver, and is also what the expression decoder returns.
class PredicateArchiveExpression final : public orv::KeyedCoding {
public:
    explicit PredicateArchiveExpression(orv::Expression expression) : expression(std::move(expression)) {}
    QString archivedClassName() const override { return ORVCTallora5ExpressionClassName; }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override
    {
        // The stored kinds are 0 for a constant, 2 for a variable and 3 for a key path, each with
        // its own key for the content. The decoder tests for the same three numbers.
        switch (expression.expressionType()) {
        case orv::ExpressionType::ConstantValue: {
            coder.encodeInteger(0, QStringLiteral("expressionType"));
            QVariant value = expression.constantValue();
            // A date is handed to the archiver as a QDateTime; the decoder makes the reverse
            // change, so a date constant survives the round trip as an orv::Date.
            if (value.metaType() == QMetaType::fromType<orv::Date>())
                value = value.value<orv::Date>().toQDateTime();
            coder.encodeObject(value, QStringLiteral("constantValue"));
            break;
        }
        case orv::ExpressionType::Variable:
            coder.encodeInteger(2, QStringLiteral("expressionType"));
            coder.encodeObject(expression.variable(), QStringLiteral("variable"));
            break;
        // Only key paths arrive here when writing starts at orvcTallora5ArchivedPredicate(),
        // because its check refuses the other kinds beforehand.
        default:
            coder.encodeInteger(3, QStringLiteral("expressionType"));
            coder.encodeObject(expression.keyPath(), QStringLiteral("keyPath"));
            break;
        }
    }
    orv::Expression expression;
};

// Holds the records of its parts for as long as it lives: the archiver knows objects by their
// address, so parts made afresh while encoding could take the place of ones already written.
class PredicateArchivePredicate final : public orv::KeyedCoding {
public:
    // The parameter has the member's name and is moved from in the initializer, so the body must
    // say this->predicate to reach the filled one.
    explicit PredicateArchivePredicate(orv::Predicate predicate) : predicate(std::move(predicate))
    {
        if (this->predicate.predicateType() == orv::PredicateType::Comparison) {
            m_left = std::make_shared<PredicateArchiveExpression>(this->predicate.leftExpression());
            m_right = std::make_shared<PredicateArchiveExpression>(this->predicate.rightExpression());
            return;
        }
        // Each sub-record builds its own parts in turn, so the complete tree exists before
        // encoding begins.
        for (const orv::Predicate& sub : this->predicate.subpredicates())
            m_subpredicates.append(QVariant::fromValue(orv::CodingRef(std::make_shared<PredicateArchivePredicate>(sub))));
    }
    // The class name selects the decoder on reading, so it must follow the same comparison test as
    // encodeWithCoder().
    QString archivedClassName() const override
    {
        return predicate.predicateType() == orv::PredicateType::Comparison ? ORVCTallora5ComparisonPredicateClassName
                                                                           : ORVCTallora5CompoundPredicateClassName;
    }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override
    {
        if (predicate.predicateType() == orv::PredicateType::Comparison) {
            coder.encodeObject(QVariant::fromValue(orv::CodingRef(m_left)), QStringLiteral("leftExpression"));
            coder.encodeObject(QVariant::fromValue(orv::CodingRef(m_right)), QStringLiteral("rightExpression"));
            coder.encodeInteger(orvcTallora5OperatorCode(predicate.predicateOperatorType()), QStringLiteral("operatorType"));
            coder.encodeInteger(qint64(predicate.comparisonPredicateModifier()), QStringLiteral("modifier"));
            coder.encodeInteger(qint64(predicate.options()), QStringLiteral("options"));
            return;
        }
        // Not is 0, And is 1 and Or is 2. And is what remains after the other two tests.
        const qint64 type = predicate.predicateType() == orv::PredicateType::Not ? 0
            : predicate.predicateType() == orv::PredicateType::Or                ? 2
                                                                                 : 1;
        coder.encodeInteger(type, QStringLiteral("compoundType"));
        coder.encodeObject(m_subpredicates, QStringLiteral("subpredicates"));
    }
    orv::Predicate predicate;

private:
    orv::CodingRef m_left;
    orv::CodingRef m_right;
    QVariantList m_subpredicates;
};

// The classes a constant may consist of: plain values and collections of them. A constant of
// another class is not accepted on reading.
QStringList predicateArchivePlainClasses()
{
    return {QStringLiteral("NSString"), QStringLiteral("NSNumber"), QStringLiteral("NSDate"), QStringLiteral("NSDecimalNumber"),
            QStringLiteral("NSArray"),  QStringLiteral("NSSet"),    QStringLiteral("NSData")};
}

// Reads the kind first and then only the key that belongs to it. A kind other than 0, 2 or 3, or a
// name that is not a string, leaves the optional empty and ends in the failure below.
QVariant predicateArchiveDecodeExpression(orv::KeyedUnarchiver& coder)
{
    const qint64 type = coder.decodeInteger(QStringLiteral("expressionType"));
    std::optional<orv::Expression> expression;
    if (type == 0) {
        QVariant value = coder.decodeObjectOfClasses(QStringLiteral("constantValue"), predicateArchivePlainClasses());
        if (value.metaType() == QMetaType::fromType<QDateTime>())
            value = QVariant::fromValue(orv::Date::fromQDateTime(value.toDateTime()));
        expression = orv::Expression::expressionForConstantValue(value);
    } else if (type == 2) {
        const QVariant name = coder.decodeObjectOfClasses(QStringLiteral("variable"), {QStringLiteral("NSString")});
        if (name.typeId() == QMetaType::QString)
            expression = orv::Expression::expressionForVariable(name.toString());
    } else if (type == 3) {
        const QVariant path = coder.decodeObjectOfClasses(QStringLiteral("keyPath"), {QStringLiteral("NSString")});
        if (path.typeId() == QMetaType::QString)
            expression = orv::Expression::expressionForKeyPath(path.toString());
    }
    // The coder is asked as well, since a constant whose decoding failed would still have produced
    // an expression.
    if (!expression || coder.hasFailed()) {
        coder.failWithError(QStringLiteral("An expression of a predicate archive is not readable."));
        return {};
    }
    return QVariant::fromValue(orv::CodingRef(std::make_shared<PredicateArchiveExpression>(*expression)));
}

// An empty variant or an object of another class gives a null record and so nullopt, which the
// comparison decoder treats as unreadable.
std::optional<orv::Expression> predicateArchiveExpressionOf(const QVariant& value)
{
    const auto record = std::dynamic_pointer_cast<PredicateArchiveExpression>(value.value<orv::CodingRef>());
    return record ? std::optional(record->expression) : std::nullopt;
}

QVariant predicateArchiveDecodeComparison(orv::KeyedUnarchiver& coder)
{
    const auto left =
        predicateArchiveExpressionOf(coder.decodeObjectOfClasses(QStringLiteral("leftExpression"), {ORVCTallora5ExpressionClassName}));
    const auto right =
        predicateArchiveExpressionOf(coder.decodeObjectOfClasses(QStringLiteral("rightExpression"), {ORVCTallora5ExpressionClassName}));
    const auto type = orvcTallora5OperatorType(coder.decodeInteger(QStringLiteral("operatorType")));
    const qint64 modifier = coder.decodeInteger(QStringLiteral("modifier"));
    // All parts are judged together after reading. The modifier has to lie in 0 to 3 before it is
    // cast to the enum, and an operator code outside the table, such as 11, is refused.
    if (!left || !right || !type || modifier < 0 || modifier > 3 || coder.hasFailed()) {
        coder.failWithError(QStringLiteral("A comparison of a predicate archive is not readable."));
        return {};
    }
    const auto predicate = orv::Predicate::comparisonPredicate(*left, *right, *type, orv::ComparisonPredicateModifier(modifier),
                                                               unsigned(coder.decodeInteger(QStringLiteral("options"))));
    return QVariant::fromValue(orv::CodingRef(std::make_shared<PredicateArchivePredicate>(predicate)));
}

// The unarchiver decodes the nested predicates through the registered functions, so the list
// already holds finished records when it is examined here.
QVariant predicateArchiveDecodeCompound(orv::KeyedUnarchiver& coder)
{
    const qint64 type = coder.decodeInteger(QStringLiteral("compoundType"));
    const QVariant list = coder.decodeObjectOfClasses(
        QStringLiteral("subpredicates"),
        {QStringLiteral("NSArray"), ORVCTallora5ComparisonPredicateClassName, ORVCTallora5CompoundPredicateClassName});
    QList<orv::Predicate> subpredicates;
    for (const QVariant& element : list.toList()) {
        const auto sub = orvcTallora5PredicateFromDecodedObject(element);
        // One foreign element fails the whole compound. Leaving it out would silently change what
        // the predicate matches.
        if (!sub) {
            coder.failWithError(QStringLiteral("A compound of a predicate archive holds something else."));
            return {};
        }
        subpredicates.append(*sub);
    }
    // Not needs exactly one part, so type 0 with none or two is refused, which also makes first()
    // valid below. And and Or are accepted with an empty list.
    if (coder.hasFailed() || type < 0 || type > 2 || (type == 0 && subpredicates.size() != 1)) {
        coder.failWithError(QStringLiteral("A compound of a predicate archive is not readable."));
        return {};
    }
    const orv::Predicate predicate = type == 0 ? orv::Predicate::notPredicateWithSubpredicate(subpredicates.first())
        : type == 2                            ? orv::Predicate::orPredicateWithSubpredicates(subpredicates)
                                               : orv::Predicate::andPredicateWithSubpredicates(subpredicates);
    return QVariant::fromValue(orv::CodingRef(std::make_shared<PredicateArchivePredicate>(predicate)));
}

// Walks the whole tree before anything is written; a single expression of an unsupported kind,
// however deep, makes the entire predicate unwritable.
bool predicateArchiveWritable(const orv::Predicate& predicate)
{
    switch (predicate.predicateType()) {
    case orv::PredicateType::Comparison: {
        // Points at the two expressions to avoid copying them, which works because the accessors
        // return references.
        for (const orv::Expression* side : {&predicate.leftExpression(), &predicate.rightExpression()}) {
            const auto type = side->expressionType();
            if (type != orv::ExpressionType::ConstantValue && type != orv::ExpressionType::Variable && type != orv::ExpressionType::KeyPath)
                return false;
        }
        return true;
    }
    case orv::PredicateType::And:
    case orv::PredicateType::Or:
    case orv::PredicateType::Not:
        for (const orv::Predicate& sub : predicate.subpredicates())
            if (!predicateArchiveWritable(sub))
                return false;
        return true;
    // A predicate that is neither a comparison nor And, Or or Not has no class in this archive.
    default:
        return false;
    }
}

} // namespace

qint64 orvcTallora5OperatorCode(orv::PredicateOperatorType type)
{
    for (const auto& [candidate, code] : predicateArchiveOperators)
        if (candidate == type)
            return code;
    // No table entry uses -1, so orvcTallora5OperatorType() gives nullopt for it.
    return -1;
}

std::optional<orv::PredicateOperatorType> orvcTallora5OperatorType(qint64 code)
{
    for (const auto& [type, candidate] : predicateArchiveOperators)
        if (candidate == code)
            return type;
    return std::nullopt;
}

// Returns an empty array and fills error when the predicate cannot be expressed; errors of the
// archiver itself come back through the same pointer.
QByteArray orvcTallora5ArchivedPredicate(const orv::Predicate& predicate, orv::Error* error)
{
    if (!predicateArchiveWritable(predicate)) {
        orv::setError(error,
                      orv::Error::make(orv::NSCocoaErrorDomain, orv::NSCoderInvalidValueError,
                                       QStringLiteral("The predicate has no archived form.")));
        return {};
    }
    // The variant owns the root record, and through it all parts, until archiving is done. The
    // archiver relies on their addresses staying unique for that time.
    return orv::KeyedArchiver::archivedData(QVariant::fromValue(orv::CodingRef(std::make_shared<PredicateArchivePredicate>(predicate))),
                                            orv::PropertyListFormat::Binary, error);
}

// Call this before decoding. All three are needed even for a simple comparison, because its two
// sides are archived as expression objects.
void orvcTallora5RegisterPredicateClasses(orv::KeyedUnarchiver& unarchiver)
{
    unarchiver.registerClass(ORVCTallora5ExpressionClassName, predicateArchiveDecodeExpression);
    unarchiver.registerClass(ORVCTallora5ComparisonPredicateClassName, predicateArchiveDecodeComparison);
    unarchiver.registerClass(ORVCTallora5CompoundPredicateClassName, predicateArchiveDecodeCompound);
}

// The classes to allow at the top of an archive. Expressions are missing because they occur only
// inside a comparison.
QStringList orvcTallora5PredicateRootClasses()
{
    return {ORVCTallora5ComparisonPredicateClassName, ORVCTallora5CompoundPredicateClassName};
}

// Used for the root as well as for the members of a compound. An empty variant or another kind of
// object gives nullopt.
std::optional<orv::Predicate> orvcTallora5PredicateFromDecodedObject(const QVariant& object)
{
    const auto record = std::dynamic_pointer_cast<PredicateArchivePredicate>(object.value<orv::CodingRef>());
    return record ? std::optional(record->predicate) : std::nullopt;
}
