#pragma once
// Recursive-descent parser of the predicate format language.
//
//   predicate  := or
//   or         := and (("OR" | "||") and)*
//   and        := not (("AND" | "&&") not)*
//   not        := ("NOT" | "!") not | "(" predicate ")" | TRUEPREDICATE | FALSEPREDICATE | comparison
//   comparison := ["ANY" | "SOME" | "ALL" | "NONE"] expression operator ["[" letters "]"] expression
//   expression := primary ("." key)*
//   primary    := literal | argument | $variable | SELF | key | "{" list "}"
//               | SUBQUERY "(" expression "," $variable "," predicate ")"

#include "platform/Error.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/PredicateLexer.h"

#include <QVariantList>

#include <optional>

namespace orv {

// Stands in a predicate parsed without its arguments for the %@ argument of that index.
struct PredicateArgumentPlaceholder {
    qsizetype index = 0;
};

class PredicateParser {
public:
    PredicateParser(const QString& format, const QVariantList& arguments);

    [[nodiscard]] std::optional<Predicate> parse(Error* error);

    // Parses without arguments: each %@ becomes a constant holding a PredicateArgumentPlaceholder.
    // Any other conversion fails the parse (what it gives depends on its argument).
    [[nodiscard]] static std::optional<Predicate> parseWithPlaceholders(const QString& format, qsizetype* argumentCount);

private:
    std::optional<Predicate> orPredicate();
    std::optional<Predicate> andPredicate();
    std::optional<Predicate> notPredicate();
    std::optional<Predicate> comparison();
    std::optional<unsigned> comparisonOptions();
    std::optional<Expression> expression();
    std::optional<Expression> primary();
    std::optional<Expression> subquery();
    std::optional<Expression> aggregate();
    std::optional<Expression> argument(const PredicateToken& token);
    std::optional<QVariant> nextArgument(const PredicateToken& token);

    bool advance();
    bool expectPunctuation(char c);
    bool fail(const QString& message, qsizetype position);
    bool fail(const QString& message) { return fail(message, m_token.position); }

    const QString& m_format;
    const QVariantList& m_arguments;
    PredicateLexer m_lexer;
    PredicateToken m_token;
    qsizetype m_nextArgument = 0;
    bool m_placeholders = false;
    int m_depth = 0;
    Error m_error;
};

} // namespace orv

Q_DECLARE_METATYPE(orv::PredicateArgumentPlaceholder)
