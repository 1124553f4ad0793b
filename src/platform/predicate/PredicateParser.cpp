/*
 * Turns a predicate format string and its argument list into a Predicate tree in one pass from
 * left to right. Each grammar method expects its first token in m_token and, on success, leaves
 * there the first token it did not use. Precedence comes from the call chain: orPredicate calls
 * andPredicate, which calls notPredicate, which goes on to comparison or, for a parenthesis, back
 * to orPredicate. Failure travels up as nullopt or false, while the message waits in m_error until
 * parse() hands it out. Arguments are taken in text order through m_nextArgument, so a parser
 * object serves one parse.
 */
#include "platform/predicate/PredicateParser.h"

#include "platform/predicate/PredicateFormatting.h"

namespace orv {

namespace {
// Deeper nesting than any real predicate; it keeps hostile input from exhausting the stack.
constexpr int kMaximumDepth = 200;

// Holds one level of the shared depth counter for the life of a scope, so that every early return
// of a recursive method gives its level back. The counter is held by reference and must outlive
// the guard.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    // A copy would take the same level off the counter a second time.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

// Knows the comparison symbols alone. Tokens of the operator kind can also be "&&", "||" or "!",
// which yield nullopt here, so "a && b" ends in the error for a missing comparison operator.
std::optional<PredicateOperatorType> symbolicOperator(const QString& text)
{
    if (text == QLatin1String("==") || text == QLatin1String("="))
        return PredicateOperatorType::EqualTo;
    if (text == QLatin1String("!=") || text == QLatin1String("<>"))
        return PredicateOperatorType::NotEqualTo;
    if (text == QLatin1String("<"))
        return PredicateOperatorType::LessThan;
    if (text == QLatin1String("<=") || text == QLatin1String("=<"))
        return PredicateOperatorType::LessThanOrEqualTo;
    if (text == QLatin1String(">"))
        return PredicateOperatorType::GreaterThan;
    if (text == QLatin1String(">=") || text == QLatin1String("=>"))
        return PredicateOperatorType::GreaterThanOrEqualTo;
    return std::nullopt;
}

std::optional<PredicateOperatorType> keywordOperator(const PredicateToken& token)
{
    static const std::pair<const char*, PredicateOperatorType> keywords[] = {
        {"IN", PredicateOperatorType::In},
        {"CONTAINS", PredicateOperatorType::Contains},
        {"BEGINSWITH", PredicateOperatorType::BeginsWith},
        {"ENDSWITH", PredicateOperatorType::EndsWith},
        {"LIKE", PredicateOperatorType::Like},
        {"MATCHES", PredicateOperatorType::Matches},
        {"BETWEEN", PredicateOperatorType::Between},
    };
    for (const auto& [keyword, type] : keywords) {
        if (token.isKeyword(keyword))
            return type;
    }
    return std::nullopt;
}
} // namespace

// The format and the arguments are kept by reference (see the members), so both must outlive the
// parser.
PredicateParser::PredicateParser(const QString& format, const QVariantList& arguments)
    : m_format(format), m_arguments(arguments), m_lexer(format)
{
}

std::optional<Predicate> PredicateParser::parse(Error* error)
{
    std::optional<Predicate> result;
    if (advance()) {
        result = orPredicate();
        // A valid predicate must use up the whole text: in "a == 1 b" the comparison ends before
        // b, and without this test the rest would be dropped silently.
        if (result && m_token.kind != PredicateToken::Kind::End) {
            fail(QStringLiteral("unexpected \"%1\"").arg(m_token.text));
            result.reset();
        }
    }
    if (!result)
        setError(error, m_error);
    return result;
}

// Runs the same grammar with m_placeholders set, which makes argument() hand out indexes instead
// of values. For "a == %@ AND b == %@" the constants hold the indexes 0 and 1 and the count is 2.
std::optional<Predicate> PredicateParser::parseWithPlaceholders(const QString& format, qsizetype* argumentCount)
{
    // A named list, because the parser keeps a reference to it; a temporary would be gone before
    // parse() runs.
    const QVariantList none;
    PredicateParser parser(format, none);
    parser.m_placeholders = true;
    // The error is dropped here. The count is written even when the parse fails, and then holds
    // the placeholders met up to that point.
    auto parsed = parser.parse(nullptr);
    *argumentCount = parser.m_nextArgument;
    return parsed;
}

bool PredicateParser::advance()
{
    QString message;
    qsizetype position = 0;
    const auto token = m_lexer.next(&message, &position);
    // On a lexer error m_token stays as it was, so the position has to come from the lexer and not
    // from the current token.
    if (!token)
        return fail(message, position);
    m_token = *token;
    return true;
}

// Returns false in both cases, so that methods with a bool result can end with "return fail(...)".
bool PredicateParser::fail(const QString& message, qsizetype position)
{
    if (m_error)
        return false; // keep the first, innermost error
    m_error =
        Error::make(ORVPredicateErrorDomain, ORVPredicateParseError,
                    QStringLiteral("Unable to parse the format string \"%1\": %2 at position %3.").arg(m_format, message).arg(position));
    m_error.setUserInfoValue(ORVPredicateErrorPositionKey, position);
    return false;
}

// Steps past the character when it matches. False means either another token or a lexer error in
// the token after it; m_error tells which.
bool PredicateParser::expectPunctuation(char c)
{
    if (!m_token.isPunctuation(c))
        return fail(QStringLiteral("expected \"%1\"").arg(QLatin1Char(c)));
    return advance();
}

std::optional<Predicate> PredicateParser::orPredicate()
{
    // Taking a whole AND chain as the operand makes AND bind tighter: "a OR b AND c" becomes a OR
    // (b AND c).
    auto first = andPredicate();
    if (!first)
        return std::nullopt;
    QList<Predicate> parts{*first};
    while (m_token.isKeyword("OR") || m_token.is(PredicateToken::Kind::Operator, QStringLiteral("||"))) {
        if (!advance())
            return std::nullopt;
        auto next = andPredicate();
        if (!next)
            return std::nullopt;
        parts.append(*next);
    }
    // A chain gives one flat node, so "a OR b OR c" has three subpredicates and adds no depth. A
    // single part is returned without a node around it.
    return parts.size() == 1 ? parts.first() : Predicate::orPredicateWithSubpredicates(parts);
}

std::optional<Predicate> PredicateParser::andPredicate()
{
    auto first = notPredicate();
    if (!first)
        return std::nullopt;
    QList<Predicate> parts{*first};
    // The loop ends at the first token that is not an AND, such as OR or ")", and leaves it for
    // the caller to judge.
    while (m_token.isKeyword("AND") || m_token.is(PredicateToken::Kind::Operator, QStringLiteral("&&"))) {
        if (!advance())
            return std::nullopt;
        auto next = notPredicate();
        if (!next)
            return std::nullopt;
        parts.append(*next);
    }
    return parts.size() == 1 ? parts.first() : Predicate::andPredicateWithSubpredicates(parts);
}

std::optional<Predicate> PredicateParser::notPredicate()
{
    // Each NOT and each parenthesis comes through here once, which makes this the place to count
    // levels. primary() adds one more for an operand, so 198 parentheses around a comparison still
    // parse (199 levels here and one there) and 199 fail.
    DepthGuard guard(m_depth);
    if (m_depth > kMaximumDepth) {
        fail(QStringLiteral("nesting too deep"));
        return std::nullopt;
    }
    if (m_token.isKeyword("NOT") || m_token.is(PredicateToken::Kind::Operator, QStringLiteral("!"))) {
        if (!advance())
            return std::nullopt;
        // Calls itself and not orPredicate, so NOT covers just the next term: "NOT a == 1 AND b ==
        // 2" negates the first comparison alone.
        auto inner = notPredicate();
        if (!inner)
            return std::nullopt;
        return Predicate::notPredicateWithSubpredicate(*inner);
    }
    // Parentheses group predicates, not operands: in "(a) == 1" the inner comparison finds ")"
    // where it needs an operator, and the parse fails.
    if (m_token.isPunctuation('(')) {
        if (!advance())
            return std::nullopt;
        auto inner = orPredicate();
        if (!inner || !expectPunctuation(')'))
            return std::nullopt;
        return inner;
    }
    if (m_token.isKeyword("TRUEPREDICATE") || m_token.isKeyword("FALSEPREDICATE")) {
        // Read before advance(), which replaces m_token.
        const bool value = m_token.isKeyword("TRUEPREDICATE");
        if (!advance())
            return std::nullopt;
        return Predicate::predicateWithValue(value);
    }
    return comparison();
}

std::optional<Predicate> PredicateParser::comparison()
{
    auto modifier = ComparisonPredicateModifier::Direct;
    if (m_token.isKeyword("ANY") || m_token.isKeyword("SOME"))
        modifier = ComparisonPredicateModifier::Any;
    else if (m_token.isKeyword("ALL"))
        modifier = ComparisonPredicateModifier::All;
    else if (m_token.isKeyword("NONE"))
        modifier = ComparisonPredicateModifier::None;
    // Without a modifier the current token already belongs to the left operand and must not be
    // skipped.
    if (modifier != ComparisonPredicateModifier::Direct && !advance())
        return std::nullopt;

    const auto left = expression();
    if (!left)
        return std::nullopt;

    std::optional<PredicateOperatorType> type;
    // Symbols and words arrive as different token kinds, so each kind has its own lookup.
    if (m_token.kind == PredicateToken::Kind::Operator)
        type = symbolicOperator(m_token.text);
    else
        type = keywordOperator(m_token);
    if (!type) {
        fail(m_token.kind == PredicateToken::Kind::End ? QStringLiteral("expected an operator at the end")
                                                       : QStringLiteral("expected an operator, found \"%1\"").arg(m_token.text));
        return std::nullopt;
    }
    if (!advance())
        return std::nullopt;
    // The optional tells failure from absence: without a bracket it holds 0, which passes the test
    // below, and nullopt is left for a malformed option list.
    const auto options = comparisonOptions();
    if (!options)
        return std::nullopt;
    const auto right = expression();
    if (!right)
        return std::nullopt;
    return Predicate::comparisonPredicate(*left, *right, *type, modifier, *options);
}

std::optional<unsigned> PredicateParser::comparisonOptions()
{
    if (!m_token.isPunctuation('['))
        return 0u;
    if (!advance())
        return std::nullopt;
    // The letters form one identifier token, "cd" in "[cd]". Empty brackets fail here, since "]"
    // is no identifier.
    if (m_token.kind != PredicateToken::Kind::Identifier || m_token.escaped) {
        fail(QStringLiteral("expected option letters"));
        return std::nullopt;
    }
    unsigned options = 0;
    // Flags are combined with OR, so the order, the case and repeated letters do not matter:
    // "[DC]" equals "[cd]".
    for (const QChar letter : m_token.text) {
        switch (letter.toLower().unicode()) {
        case 'c':
            options |= CaseInsensitivePredicateOption;
            break;
        case 'd':
            options |= DiacriticInsensitivePredicateOption;
            break;
        case 'n':
            break; // already normalised: every comparison works on normalised text
        default:
            fail(QStringLiteral("unknown option \"%1\"").arg(letter));
            return std::nullopt;
        }
    }
    if (!advance() || !expectPunctuation(']'))
        return std::nullopt;
    return options;
}

std::optional<Expression> PredicateParser::expression()
{
    auto base = primary();
    if (!base)
        return std::nullopt;
    QStringList keys;
    // Collects the keys after the first one: in "a.b.c" primary() has read a, and the list becomes
    // b, c.
    while (m_token.isPunctuation('.')) {
        if (!advance())
            return std::nullopt;
        if (m_token.kind != PredicateToken::Kind::Identifier) {
            fail(QStringLiteral("expected a key after \".\""));
            return std::nullopt;
        }
        // Reserved words are not refused after a dot, unlike a leading key in primary(), because
        // no operator or literal can stand in this place.
        keys.append(m_token.text);
        if (!advance())
            return std::nullopt;
    }
    return Expression::expressionForKeyPath(*base, keys);
}

std::optional<Expression> PredicateParser::primary()
{
    // Nested lists such as {{{1}}} recurse through expression() and primary() without passing
    // notPredicate(), so levels are counted here as well, on the same counter.
    DepthGuard guard(m_depth);
    if (m_depth > kMaximumDepth) {
        fail(QStringLiteral("nesting too deep"));
        return std::nullopt;
    }
    // A copy, because advance() overwrites m_token while the token's text and value are still
    // needed.
    const PredicateToken token = m_token;
    switch (token.kind) {
    case PredicateToken::Kind::Number:
    case PredicateToken::Kind::String:
        if (!advance())
            return std::nullopt;
        return Expression::expressionForConstantValue(token.value);
    case PredicateToken::Kind::Variable:
        if (!advance())
            return std::nullopt;
        return Expression::expressionForVariable(token.text);
    case PredicateToken::Kind::Argument:
        if (!advance())
            return std::nullopt;
        return argument(token);
    case PredicateToken::Kind::Punctuation:
        if (token.isPunctuation('{'))
            return aggregate();
        break;
    case PredicateToken::Kind::Identifier:
        // The words with a meaning of their own come first; the test for reserved words further
        // down then refuses the others.
        if (token.isKeyword("SUBQUERY"))
            return subquery();
        if (token.isKeyword("NIL") || token.isKeyword("NULL")) {
            if (!advance())
                return std::nullopt;
            return Expression::expressionForConstantValue(QVariant());
        }
        if (token.isKeyword("YES") || token.isKeyword("TRUE") || token.isKeyword("NO") || token.isKeyword("FALSE")) {
            if (!advance())
                return std::nullopt;
            return Expression::expressionForConstantValue(token.isKeyword("YES") || token.isKeyword("TRUE"));
        }
        if (token.isKeyword("SELF")) {
            if (!advance())
                return std::nullopt;
            return Expression::expressionForEvaluatedObject();
        }
        // An escaped identifier skips this test, which lets a key be spelled like a reserved word.
        if (!token.escaped && isReservedPredicateWord(token.text))
            break;
        if (!advance())
            return std::nullopt;
        return Expression::expressionForKeyPath(Expression(), {token.text});
    default:
        break;
    }
    // The branches that get here have not advanced, so m_token is still the offending token and
    // the error carries its position.
    fail(token.kind == PredicateToken::Kind::End ? QStringLiteral("expected an expression at the end")
                                                 : QStringLiteral("expected an expression, found \"%1\"").arg(token.text));
    return std::nullopt;
}

// Reads the form SUBQUERY(items, $x, $x.price > 3) with m_token on the word itself. Whether the $
// names inside the predicate are bound is not checked at this stage.
std::optional<Expression> PredicateParser::subquery()
{
    if (!advance() || !expectPunctuation('('))
        return std::nullopt;
    const auto collection = expression();
    if (!collection || !expectPunctuation(','))
        return std::nullopt;
    if (m_token.kind != PredicateToken::Kind::Variable) {
        fail(QStringLiteral("expected a $variable in SUBQUERY"));
        return std::nullopt;
    }
    const QString variable = m_token.text;
    if (!advance() || !expectPunctuation(','))
        return std::nullopt;
    // A full predicate is allowed here, including OR and further subqueries; it stops by itself at
    // the closing parenthesis.
    const auto predicate = orPredicate();
    if (!predicate || !expectPunctuation(')'))
        return std::nullopt;
    return Expression::expressionForSubquery(*collection, variable, *predicate);
}

std::optional<Expression> PredicateParser::aggregate()
{
    if (!advance())
        return std::nullopt;
    QList<Expression> elements;
    // "{}" is accepted and gives an aggregate without elements.
    if (!m_token.isPunctuation('}')) {
        while (true) {
            const auto element = expression();
            if (!element)
                return std::nullopt;
            elements.append(*element);
            if (!m_token.isPunctuation(','))
                break;
            // After a comma another element must follow, so "{1, }" fails in primary() at the
            // closing brace.
            if (!advance())
                return std::nullopt;
        }
    }
    if (!expectPunctuation('}'))
        return std::nullopt;
    return Expression::expressionForAggregate(elements);
}

std::optional<QVariant> PredicateParser::nextArgument(const PredicateToken& token)
{
    if (m_nextArgument >= m_arguments.size()) {
        // The position is passed in, because primary() has already moved m_token past the
        // conversion. In the message the first percent sign stays as text, giving "%@" for the
        // conversion "@".
        fail(QStringLiteral("no argument for %%1").arg(token.text), token.position);
        return std::nullopt;
    }
    return m_arguments.at(m_nextArgument++);
}

std::optional<Expression> PredicateParser::argument(const PredicateToken& token)
{
    if (m_placeholders) {
        if (token.text != QLatin1String("@")) {
            fail(QStringLiteral("%%1 takes its argument when parsed").arg(token.text), token.position);
            return std::nullopt;
        }
        // m_nextArgument serves as the index of the placeholder and as the count returned by
        // parseWithPlaceholders.
        return Expression::expressionForConstantValue(QVariant::fromValue(PredicateArgumentPlaceholder{m_nextArgument++}));
    }
    const auto value = nextArgument(token);
    if (!value)
        return std::nullopt;
    const QString& conversion = token.text;
    // Reports a mismatch at the conversion itself and gives the nullopt that argument() returns.
    auto wrongKind = [&](const char* expected) -> std::optional<Expression> {
        fail(QStringLiteral("the argument for %%1 must be %2").arg(conversion, QLatin1String(expected)), token.position);
        return std::nullopt;
    };
    // Takes the value as it is, whatever its type, so an invalid variant becomes the nil constant
    // that NULL gives.
    if (conversion == QLatin1String("@"))
        return Expression::expressionForConstantValue(*value);
    if (conversion == QLatin1String("K")) {
        if (value->metaType() != QMetaType::fromType<QString>())
            return wrongKind("a key path string");
        // "a.b" becomes the keys a and b, while "a..b" yields an empty piece and is refused. The
        // keys are not compared with the reserved words, so %K can name a key that would need
        // escaping in the text.
        const QStringList keys = value->toString().split(QLatin1Char('.'));
        if (keys.contains(QString()))
            return wrongKind("a key path without empty keys");
        return Expression::expressionForKeyPath(Expression(), keys);
    }
    if (conversion == QLatin1String("s")) {
        // Bytes are read as UTF-8, so that the constant is a string like the one a QString
        // argument gives.
        if (value->metaType() == QMetaType::fromType<QByteArray>())
            return Expression::expressionForConstantValue(QString::fromUtf8(value->toByteArray()));
        if (value->metaType() != QMetaType::fromType<QString>())
            return wrongKind("a string");
        return Expression::expressionForConstantValue(*value);
    }
    const QMetaType type = value->metaType();
    // The type itself is tested, not whether the value could be converted: the string "5" is
    // refused for a numeric conversion, while a bool is accepted.
    const bool isNumber = type == QMetaType::fromType<int>() || type == QMetaType::fromType<uint>()
        || type == QMetaType::fromType<qlonglong>() || type == QMetaType::fromType<qulonglong>() || type == QMetaType::fromType<long>()
        || type == QMetaType::fromType<ulong>() || type == QMetaType::fromType<short>() || type == QMetaType::fromType<ushort>()
        || type == QMetaType::fromType<bool>() || type == QMetaType::fromType<double>() || type == QMetaType::fromType<float>();
    if (!isNumber)
        return wrongKind("a number");
    if (conversion == QLatin1String("f") || conversion == QLatin1String("lf"))
        return Expression::expressionForConstantValue(value->toDouble());
    // The unsigned type is kept, so that values above the signed 64-bit maximum stay positive.
    if (conversion == QLatin1String("u") || conversion == QLatin1String("lu") || conversion == QLatin1String("llu"))
        return Expression::expressionForConstantValue(value->toULongLong());
    return Expression::expressionForConstantValue(value->toLongLong());
}

} // namespace orv
