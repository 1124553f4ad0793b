/*
 * Folds strings to a common form for insensitive comparison and orders UTF-16 strings by code
 * point. ASCII text takes a short path; other text goes through ICU, which removes diacritics
 * first and folds case second. Both sides of a comparison need the same options, or their folded
 * forms do not correspond.
 */
#include "platform/predicate/StringFolding.h"

#include "platform/format/IcuText.h"
#include "platform/predicate/Predicate.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace orv {

namespace {
// Decomposing turns "é" into "e" plus U+0301, so the mark can be dropped on its own. If ICU fails
// before the marks are stripped, the text comes back unchanged.
icu::UnicodeString withoutDiacritics(const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString decomposed = nfd->normalize(text, status);
    if (U_FAILURE(status))
        return text;
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        // Letters without a canonical decomposition, such as "ø", carry no separate mark and stay
        // as they are.
        if (u_charType(c) != U_NON_SPACING_MARK)
            stripped.append(c);
        i += U16_LENGTH(c);
    }
    const icu::UnicodeString composed = nfc->normalize(stripped, status);
    return U_FAILURE(status) ? stripped : composed;
}

bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}
} // namespace

QString foldedString(const QString& text, unsigned options)
{
    if (!(options & (CaseInsensitivePredicateOption | DiacriticInsensitivePredicateOption)))
        return text;
    // ASCII has no diacritics and folds case like toLower; this keeps searches over many rows cheap.
    if (isAscii(text))
        return (options & CaseInsensitivePredicateOption) ? text.toLower() : text;
    icu::UnicodeString unicode = icutext::toUnicode(text);
    if (options & DiacriticInsensitivePredicateOption)
        unicode = withoutDiacritics(unicode);
    if (options & CaseInsensitivePredicateOption)
        unicode.foldCase();
    return icutext::fromUnicode(unicode);
}

int compareByCodePoint(QStringView left, QStringView right)
{
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t a = left[i].unicode();
        char16_t b = right[i].unicode();
        if (a == b)
            continue;
        // Surrogates (U+D800-U+DFFF) encode code points above U+FFFF: move them above U+E000-U+FFFF.
        if (a >= 0xD800 && b >= 0xD800) {
            // U+FF5E becomes 0xF75E, while 0xD83D, the first unit of U+1F600, becomes 0xF83D and
            // so sorts after it. Two surrogates shift by the same amount and keep their order.
            a = a >= 0xE000 ? char16_t(a - 0x800) : char16_t(a + 0x2000);
            b = b >= 0xE000 ? char16_t(b - 0x800) : char16_t(b + 0x2000);
        }
        return a < b ? -1 : 1;
    }
    return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

} // namespace orv
