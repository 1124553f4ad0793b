/*
 * Answers whole-string matches by folding diacritics out of text and pattern, fetching the
 * compiled pattern from a per-thread cache and running a new ICU matcher over the text.
 * Case-insensitivity travels as a compile flag instead of being folded in, since lower-casing a
 * pattern would turn \D into \d. A failure at any of these ICU steps comes out as false, and
 * compile errors and timeouts are also logged. Threads share only the set of problems already
 * logged, which a mutex guards.
 */
#include "platform/predicate/RegularExpressionMatcher.h"

#include "platform/LogCategory.h"
#include "platform/format/IcuText.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/StringFolding.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <unicode/regex.h>

#include <memory>

namespace orv {

namespace {
using PatternRef = std::shared_ptr<const icu::RegexPattern>;

constexpr qsizetype kCacheSize = 64;

// Logs a problem with a pattern once per pattern and kind, however often it is evaluated.
void logOnce(const QString& kind, const QString& pattern, const QString& detail)
{
    static QMutex mutex;
    static QSet<QString> logged;
    QMutexLocker lock(&mutex);
    // The null character keeps kind and pattern apart, so two different pairs cannot run together
    // into one key.
    const QString key = kind + QChar(0) + pattern;
    if (logged.contains(key))
        return;
    logged.insert(key);
    qCInfo(orvPlatformLog).noquote() << QStringLiteral("Regular expression \"%1\" %2: %3").arg(pattern, kind, detail);
}

// Compiled patterns, per thread so that no lock is taken while filtering.
PatternRef compiledPattern(const QString& pattern, uint32_t flags)
{
    thread_local QHash<QString, PatternRef> cache;
    const QString key = QString::number(flags) + QLatin1Char(':') + pattern;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found.value();
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    PatternRef compiled(icu::RegexPattern::compile(icutext::toUnicode(pattern), flags, parseError, status));
    if (U_FAILURE(status)) {
        // The null result is cached too, so a bad pattern is not compiled again for each row.
        compiled.reset();
        logOnce(QStringLiteral("does not compile"), pattern,
                QStringLiteral("%1 at offset %2").arg(QString::fromLatin1(u_errorName(status))).arg(parseError.offset));
    }
    // Clearing drops only the cache's references; a caller's PatternRef keeps its own pattern
    // alive.
    if (cache.size() >= kCacheSize)
        cache.clear();
    cache.insert(key, compiled);
    return compiled;
}
} // namespace

bool RegularExpressionMatcher::matches(const QString& pattern, const QString& text, unsigned options)
{
    const unsigned diacritics = options & DiacriticInsensitivePredicateOption;
    const QString subjectText = foldedString(text, diacritics);
    const uint32_t flags = (options & CaseInsensitivePredicateOption) ? UREGEX_CASE_INSENSITIVE : 0;
    const PatternRef compiled = compiledPattern(foldedString(pattern, diacritics), flags);
    if (!compiled)
        return false;
    // The matcher refers to this string without copying it, so the string must outlive the
    // matcher.
    const icu::UnicodeString subject = icutext::toUnicode(subjectText);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject, status));
    if (U_FAILURE(status))
        return false;
    matcher->setTimeLimit(kTimeLimit, status);
    const bool matched = matcher->matches(status);
    if (status == U_REGEX_TIME_OUT)
        logOnce(QStringLiteral("gave up"), pattern, QStringLiteral("the match took too long"));
    return U_SUCCESS(status) && matched;
}

} // namespace orv
