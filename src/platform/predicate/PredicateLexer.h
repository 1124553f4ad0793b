#pragma once
// Splits a predicate format string into tokens, each with its character offset.

#include <QString>
#include <QVariant>

#include <optional>

namespace orv {

struct PredicateToken {
    enum class Kind {
        End,
        Identifier, // a key or a keyword; `escaped` when written with "#"
        Number,
        String,
        Variable, // $name; text is the name
        Argument, // %@ %K %d ...; text is the conversion without "%"
        Operator, // == = != <> < <= =< > >= => && || !
        Punctuation, // ( ) , . { } [ ]
    };
    Kind kind = Kind::End;
    QString text;
    QVariant value; // Number and String
    qsizetype position = 0;
    bool escaped = false;

    bool is(Kind k, const QString& t) const { return kind == k && text == t; }
    bool isPunctuation(char c) const { return kind == Kind::Punctuation && text == QLatin1Char(c); }
    // An unescaped identifier equal to a keyword in any letter case.
    bool isKeyword(const char* keyword) const
    {
        return kind == Kind::Identifier && !escaped && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }
};

class PredicateLexer {
public:
    explicit PredicateLexer(const QString& text) : m_text(text) {}

    // The next token, or nullopt with a message and position when the text is malformed.
    std::optional<PredicateToken> next(QString* message, qsizetype* position);

private:
    std::optional<PredicateToken> number(QString* message);
    std::optional<PredicateToken> quotedString(QString* message);
    std::optional<PredicateToken> argument(QString* message);
    QString identifierAt(qsizetype start) const;
    QChar at(qsizetype index) const { return index < m_text.size() ? m_text.at(index) : QChar(); }

    const QString& m_text;
    qsizetype m_index = 0;
};

} // namespace orv
