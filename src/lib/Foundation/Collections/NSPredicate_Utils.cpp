/*
 * Builds string-comparison predicates by composing a predicate format and handing it to the parser
 * with its arguments. The equality and regular-expression entry points differ only in the operator
 * text they pass to the shared builder, whose result or parse error they return unchanged.
 */
#include "Foundation/Collections/NSPredicate_Utils.h"

std::optional<orv::Predicate> orvfStringPredicate(const QString& operatorText, const QString& keyPath, bool caseInsensitive,
                                                  bool diacriticInsensitive, const QVariant& value, orv::Error* error)
{
    QString modifier = QStringLiteral("[%1%2]").arg(caseInsensitive ? QStringLiteral("c") : QString(),
                                                    diacriticInsensitive ? QStringLiteral("d") : QString());
    // With neither flag set the text is "[]", two characters long, and is dropped so that the
    // operator stands alone.
    if (modifier.size() <= 2)
        modifier.clear();
    // QString's arg fills only numbered places, so "%K" and "%@" survive for the predicate parser:
    // "==" with case folding gives "%K ==[c] %@".
    const QString format = QStringLiteral("%K %1%2 %@").arg(operatorText, modifier);
    // The list order must match the format, key path for "%K" first and value for "%@" second;
    // neither becomes part of the format text.
    return orv::Predicate::predicateWithFormat(format, {keyPath, value}, error);
}

std::optional<orv::Predicate> orvfStringEqualsPredicateWithKey(const QString& keyPath, bool caseInsensitive, bool diacriticInsensitive,
                                                               const QVariant& value, orv::Error* error)
{
    return orvfStringPredicate(QStringLiteral("=="), keyPath, caseInsensitive, diacriticInsensitive, value, error);
}

std::optional<orv::Predicate> orvfStringMatchPredicateWithKey(const QString& keyPath, bool caseInsensitive, bool diacriticInsensitive,
                                                              const QVariant& value, orv::Error* error)
{
    return orvfStringPredicate(QStringLiteral("MATCHES"), keyPath, caseInsensitive, diacriticInsensitive, value, error);
}
