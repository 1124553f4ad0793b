/*
 * Turns one details text into a reusable regular expression, and compiles and matches such
 * expressions. The builder cuts the text into alternating text and number runs: a text run goes in
 * almost literally, a number run becomes one general pattern. What it built is then put through
 * the same validation and search functions that are offered to callers, and it is handed out only
 * if it compiles and is found in the text it came from. Compile checks go straight to ICU, while
 * matching goes through predicates.
 */
#include "Accounting/Templates/Rules/ORVCAccountingImportRuleExpression.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/format/IcuText.h"
#include "platform/predicate/Predicate.h"

#include <unicode/regex.h>

#include <memory>

namespace {

// One digit, then everything up to the next letter. A whole number run such as "1234 / 56-" thus
// collapses into one piece, and a later text may carry other numbers there.
const QString importRuleDigitPattern = QStringLiteral("[0-9][^\\p{L}]*");
const QString importRuleAnyTextPattern = QStringLiteral(".*");
const QString importRuleEscapedCharacters = QStringLiteral("*?+[(){}^$|\\.");

QString importRuleEscaped(const QString& text)
{
    QString escaped;
    // Room for the worst case, in which every character needs a backslash.
    escaped.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (importRuleEscapedCharacters.contains(c))
            escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    return escaped;
}

QString importRuleRepeatedPiece(QChar c)
{
    // The character is escaped first, so "*" gives "\*+" and not two quantifiers in a row.
    return importRuleEscaped(QString(c)) + QLatin1Char('+');
}

bool importRuleIsDigit(QChar c)
{
    return c.category() == QChar::Number_DecimalDigit;
}

bool importRuleIsLetter(QChar c)
{
    return c.isLetter() || c.isMark();
}

// Walks the text as a scanner that skips white space before every scan.
class ImportRuleScanner {
public:
    explicit ImportRuleScanner(const QString& text) : m_text(text) {}
    bool atEnd()
    {
        skipSpace();
        return m_position >= m_text.size();
    }
    // The run of characters for which `inRun` holds, after white space; empty when none.
    template <typename Predicate>
    QString scanWhile(Predicate inRun)
    {
        // Only white space before the run is dropped. Inside or at the end of a run it stays if
        // the predicate accepts it, so "CARD 12" gives the text run "CARD " with its space.
        skipSpace();
        const qsizetype start = m_position;
        while (m_position < m_text.size() && inRun(m_text.at(m_position)))
            ++m_position;
        return m_text.mid(start, m_position - start);
    }

private:
    void skipSpace()
    {
        while (m_position < m_text.size() && m_text.at(m_position).isSpace())
            ++m_position;
    }
    // A reference, so the text must outlive the scanner.
    const QString& m_text;
    qsizetype m_position = 0;
};

// Appends one text run: its leading and trailing runs of a repeated character become pieces.
void importRuleAppendTextRun(QString run, QString& expression, qsizetype& literalCount)
{
    QString prefix;
    QString suffix;
    // The run must not be empty, since its first character is read at once.
    const QChar first = run.at(0);
    qsizetype leading = 0;
    while (leading < run.size() && run.at(leading) == first)
        ++leading;
    // A run of one character only, even a single "A", becomes "A+" and adds nothing to the literal
    // count.
    if (leading == run.size()) {
        prefix = importRuleRepeatedPiece(first);
        run.clear();
    } else if (leading >= 2) {
        prefix = importRuleRepeatedPiece(first);
        // One of the repeated characters stays in the literal part: "AAB" becomes "A+" and "AB",
        // which asks for at least two A in later texts.
        run.remove(0, leading - 1);
    }
    if (!run.isEmpty()) {
        const QChar last = run.back();
        qsizetype trailing = 0;
        while (trailing < run.size() && run.at(run.size() - 1 - trailing) == last)
            ++trailing;
        if (trailing >= 2) {
            suffix = importRuleRepeatedPiece(last);
            // At the end the whole repetition goes: "ABB" becomes "AB+", which is content with one
            // B.
            run.chop(trailing);
        }
    }
    expression.append(prefix);
    if (!run.isEmpty()) {
        literalCount += run.size();
        expression.append(importRuleEscaped(run));
    }
    expression.append(suffix);
}

} // namespace

bool orvcValidateImportRuleExpression(const QString& expression, orv::Error* error)
{
    if (expression.isEmpty())
        return orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, ORVCAccountingExpressionFormattingError));
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(orv::icutext::toUnicode(expression), UREGEX_CASE_INSENSITIVE, parseError, status));
    if (U_SUCCESS(status))
        return true;
    return orv::setError(error,
                         orv::Error::make(orv::NSCocoaErrorDomain, ORVCAccountingExpressionFormattingError,
                                          QStringLiteral("The value \u201c%1\u201d is invalid.").arg(expression),
                                          QStringLiteral("The expression does not compile (%1 at offset %2).")
                                              .arg(QString::fromLatin1(u_errorName(status)))
                                              .arg(parseError.offset)));
}

bool orvcImportRuleExpressionMatchesDetails(const QString& expression, const QString& details)
{
    if (expression.isEmpty() || details.size() > ORVCAccountingImportDetailsMaximumLength)
        return false;
    static const std::optional<orv::Predicate> matches = [] {
        // "SELF MATCHES[cd] $EXPRESSION": compiled once, the expression substituted per rule.
        return orv::Predicate::predicateWithFormat(QStringLiteral("SELF MATCHES[cd] $EXPRESSION"));
    }();
    return matches && matches->evaluateWithObject(details, {{QStringLiteral("EXPRESSION"), expression}});
}

bool orvcImportRuleExpressionFindsMatch(const QString& expression, const QString& text, bool* whole)
{
    // A text over the cap returns before `whole` is written, so the caller must give it a starting
    // value.
    if (text.size() > ORVCAccountingImportDetailsMaximumLength)
        return false;
    const auto matchesWhole = [&](const QString& pattern) {
        const auto predicate = orv::Predicate::predicateWithFormat(QStringLiteral("SELF MATCHES[c] %@"), {pattern});
        return predicate && predicate->evaluateWithObject(text);
    };
    // The full match is tried first because only it can set `whole`. In the wider pattern below,
    // (?s) lets the surrounding text contain line breaks, and the group keeps an alternation such
    // as "A|B" together.
    const bool full = matchesWhole(expression);
    if (whole)
        *whole = full;
    // An unanchored search is a whole match with any text around.
    return full || matchesWhole(QStringLiteral("(?s).*(?:%1).*").arg(expression));
}

QString orvcImportRuleExpressionForDetails(const QString& details, bool matchAnyPrefix, bool matchAnySuffix)
{
    if (details.size() > ORVCAccountingImportDetailsMaximumLength)
        return QString();
    ImportRuleScanner scanner(details);
    QString expression;
    qsizetype literalCount = 0;
    // A number pattern waits here until it is known what follows. That lets the prefix flag
    // replace a number at the start, and the suffix flag one at the end, with ".*".
    QString pending;
    if (!scanner.scanWhile(importRuleIsDigit).isEmpty()) {
        (void)scanner.scanWhile([](QChar c) { return !importRuleIsLetter(c); }); // the rest of the number run
        pending = importRuleDigitPattern;
    }
    if (matchAnyPrefix)
        pending = importRuleAnyTextPattern;
    // Each round consumes at least one character, because what the first scan refuses is a digit
    // and the second scan takes it. "CARD 1234 SHOP 56" gives "CARD ", the number pattern, "SHOP "
    // and the number pattern again.
    while (!scanner.atEnd()) {
        const QString run = scanner.scanWhile([](QChar c) { return !importRuleIsDigit(c); });
        if (!run.isEmpty()) {
            expression.append(pending);
            importRuleAppendTextRun(run, expression, literalCount);
            // Without this the last number pattern would be appended a second time after the loop.
            pending.clear();
        }
        if (!scanner.scanWhile([](QChar c) { return !importRuleIsLetter(c); }).isEmpty())
            pending = importRuleDigitPattern;
    }
    if (matchAnySuffix)
        pending = importRuleAnyTextPattern;
    expression.append(pending);
    // Spaces inside a text run count too: "ABC" has three literals and is refused, "ABC 12" has
    // four and passes.
    if (literalCount < 4)
        return QString();
    // The details are bank text and the expression is made of it: the messages name neither.
    if (!orvcValidateImportRuleExpression(expression)) {
        ORVFSoftAssert(false, "Could not make expression match prefix %1 suffix %2 from a details text ", int(matchAnyPrefix),
                       int(matchAnySuffix));
        return QString();
    }
    bool whole = false;
    if (!orvcImportRuleExpressionFindsMatch(expression, details, &whole)) {
        ORVFLog("Could not match the regular expression made from a details text to that text");
        return QString();
    }
    // A match that covers only part of the text is reported, yet the expression is still returned.
    ORVFSoftAssert(whole, "Could not match the regular expression made from a details text to the full text");
    return expression;
}
