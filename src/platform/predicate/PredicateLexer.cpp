/*
 * Cuts a format string into tokens on demand: each next() skips white space, picks a reader by the
 * first character and moves m_index past the token. Reaching the end gives an End token, again on
 * each further call, while nullopt means malformed text and comes with a message. The lexer holds
 * the caller's string by reference, so that string must outlive it. Keywords come out as plain
 * identifiers, for the user of the tokens to tell apart.
 */
#include "platform/predicate/PredicateLexer.h"

namespace orv {

namespace {
bool isIdentifierStart(QChar c)
{
    // "@" may only begin a name, as in "@count"; it is not an identifier part, so "a@b" splits
    // into "a" and "@b".
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@');
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool isAsciiDigit(QChar c)
{
    // Narrower than QChar::isDigit(), which also accepts digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

QString PredicateLexer::identifierAt(qsizetype start) const
{
    qsizetype end = start;
    // Callers check the first character themselves; if it cannot start a name, this step is
    // skipped and the loop below still takes letters and digits.
    if (end < m_text.size() && isIdentifierStart(m_text.at(end)))
        ++end;
    while (end < m_text.size() && isIdentifierPart(m_text.at(end)))
        ++end;
    return m_text.mid(start, end - start);
}

std::optional<PredicateToken> PredicateLexer::next(QString* message, qsizetype* position)
{
    while (m_index < m_text.size() && m_text.at(m_index).isSpace())
        ++m_index;
    PredicateToken token;
    // Set before any reader runs, so an error is reported at the start of its token: an
    // unterminated string points to its opening quote.
    token.position = m_index;
    *position = m_index;
    if (m_index >= m_text.size())
        return token;

    const QChar c = m_text.at(m_index);
    const QChar following = at(m_index + 1);
    // A minus directly before a digit belongs to the number, so "-5" is one token. A "-" elsewhere
    // is an unexpected character.
    if (isAsciiDigit(c) || (c == QLatin1Char('-') && isAsciiDigit(following)))
        return number(message);
    if (c == QLatin1Char('"') || c == QLatin1Char('\''))
        return quotedString(message);
    if (c == QLatin1Char('%'))
        return argument(message);
    if (c == QLatin1Char('$') || c == QLatin1Char('#')) {
        const QChar first = at(m_index + 1);
        // "@" is ruled out because it can start an identifier but not a variable or an escaped
        // key.
        const QString name = isIdentifierStart(first) && first != QLatin1Char('@') ? identifierAt(m_index + 1) : QString();
        if (name.isEmpty()) {
            *message = QStringLiteral("a name must follow \"%1\"").arg(c);
            return std::nullopt;
        }
        token.kind = c == QLatin1Char('$') ? PredicateToken::Kind::Variable : PredicateToken::Kind::Identifier;
        token.escaped = c == QLatin1Char('#');
        token.text = name;
        // The extra 1 is the "$" or "#", which is not part of the text: "#in" moves on by 3 and
        // gives "in".
        m_index += 1 + name.size();
        return token;
    }
    if (isIdentifierStart(c)) {
        token.kind = PredicateToken::Kind::Identifier;
        token.text = identifierAt(m_index);
        if (token.text == QLatin1String("@")) {
            *message = QStringLiteral("an operator name must follow \"@\"");
            return std::nullopt;
        }
        m_index += token.text.size();
        return token;
    }

    static const char* const twoCharacterOperators[] = {"==", "!=", "<>", "<=", "=<", ">=", "=>", "&&", "||"};
    // Pairs are tried before single characters, or "<=" would come out as "<" and "=". The text
    // stays as written, so "=<" and "<=" remain different tokens.
    const QString pair = m_text.mid(m_index, 2);
    for (const char* op : twoCharacterOperators) {
        if (pair == QLatin1String(op)) {
            token.kind = PredicateToken::Kind::Operator;
            token.text = pair;
            m_index += 2;
            return token;
        }
    }
    if (QStringLiteral("=<>!").contains(c)) {
        token.kind = PredicateToken::Kind::Operator;
        token.text = c;
        ++m_index;
        return token;
    }
    if (QStringLiteral("(),.{}[]").contains(c)) {
        token.kind = PredicateToken::Kind::Punctuation;
        token.text = c;
        ++m_index;
        return token;
    }
    *message = QStringLiteral("unexpected character \"%1\"").arg(c);
    return std::nullopt;
}

// Reads digits, an optional fraction and an optional exponent. at() gives a null character past
// the end, which is neither digit nor identifier part, so the loops and look-aheads stop there by
// themselves.
std::optional<PredicateToken> PredicateLexer::number(QString* message)
{
    PredicateToken token;
    token.kind = PredicateToken::Kind::Number;
    token.position = m_index;
    const qsizetype start = m_index;
    if (at(m_index) == QLatin1Char('-'))
        ++m_index;
    while (isAsciiDigit(at(m_index)))
        ++m_index;
    bool isInteger = true;
    // The point is taken only with a digit after it; otherwise it is left for the next token as
    // punctuation.
    if (at(m_index) == QLatin1Char('.') && isAsciiDigit(at(m_index + 1))) {
        isInteger = false;
        ++m_index;
        while (isAsciiDigit(at(m_index)))
            ++m_index;
    }
    if ((at(m_index) == QLatin1Char('e') || at(m_index) == QLatin1Char('E'))
        && (isAsciiDigit(at(m_index + 1))
            || ((at(m_index + 1) == QLatin1Char('-') || at(m_index + 1) == QLatin1Char('+')) && isAsciiDigit(at(m_index + 2))))) {
        isInteger = false;
        // Skips the "e" and the sign or first digit after it; the loop takes the rest, so "1e5"
        // and "1e-5" are both read whole.
        m_index += 2;
        while (isAsciiDigit(at(m_index)))
            ++m_index;
    }
    // Refuses text such as "12abc" instead of splitting it into a number and a name.
    if (isIdentifierPart(at(m_index))) {
        *message = QStringLiteral("malformed number");
        return std::nullopt;
    }
    token.text = m_text.mid(start, m_index - start);
    bool ok = false;
    if (isInteger) {
        const qlonglong integer = token.text.toLongLong(&ok);
        if (ok)
            token.value = integer;
    }
    // Reached with `ok` false for reals and for integers too large for 64 bits:
    // 9223372036854775807 stays an integer, 9223372036854775808 becomes a double.
    if (!ok) {
        const double real = token.text.toDouble(&ok);
        if (!ok || !qIsFinite(real)) {
            *message = QStringLiteral("number out of range");
            return std::nullopt;
        }
        token.value = real;
    }
    return token;
}

std::optional<PredicateToken> PredicateLexer::quotedString(QString* message)
{
    PredicateToken token;
    token.kind = PredicateToken::Kind::String;
    token.position = m_index;
    const QChar quote = m_text.at(m_index++);
    QString text;
    while (m_index < m_text.size()) {
        const QChar c = m_text.at(m_index++);
        if (c == quote) {
            token.value = text;
            token.text = text;
            return token;
        }
        if (c != QLatin1Char('\\')) {
            text += c;
            continue;
        }
        // A backslash as the last character has nothing to escape, so the string counts as
        // unterminated.
        if (m_index >= m_text.size())
            break;
        const QChar escaped = m_text.at(m_index++);
        switch (escaped.unicode()) {
        case 'n':
            text += QLatin1Char('\n');
            break;
        case 't':
            text += QLatin1Char('\t');
            break;
        case 'r':
            text += QLatin1Char('\r');
            break;
        case '0':
            text += QChar(0);
            break;
        case 'u': {
            bool ok = false;
            const ushort code = m_text.mid(m_index, 4).toUShort(&ok, 16);
            // The size check is needed as well because fewer than four characters at the end of
            // the text could still convert. Each escape adds one UTF-16 unit, so a character
            // beyond U+FFFF takes two.
            if (!ok || m_text.mid(m_index, 4).size() != 4) {
                *message = QStringLiteral("malformed \\u escape");
                return std::nullopt;
            }
            text += QChar(code);
            m_index += 4;
            break;
        }
        default:
            // Any other escaped character stands for itself, which covers both quotes and the
            // backslash.
            text += escaped;
        }
    }
    *message = QStringLiteral("unterminated string");
    return std::nullopt;
}

std::optional<PredicateToken> PredicateLexer::argument(QString* message)
{
    PredicateToken token;
    token.kind = PredicateToken::Kind::Argument;
    token.position = m_index;
    // No entry is the beginning of another, so their order does not affect the match. Case counts,
    // and whatever follows the conversion starts the next token.
    static const char* const conversions[] = {"lld", "llu", "ld", "lu", "lf", "@", "K", "d", "i", "u", "f", "s"};
    for (const char* conversion : conversions) {
        const QLatin1String text(conversion);
        if (QStringView(m_text).mid(m_index + 1, text.size()) == text) {
            token.text = text;
            m_index += 1 + text.size();
            return token;
        }
    }
    *message = QStringLiteral("unknown argument conversion");
    return std::nullopt;
}

} // namespace orv
