/*
 * Splits the search text into words and builds one OR predicate from them. Each word is sorted by
 * its characters into text or number words, and each kind has its own formats over the template
 * and its line items. The mutex guards just the stored text; the predicate is built from a copy
 * taken through text(), so a concurrent setText affects the next call, not the one under way.
 */
#include "Accounting/Templates/Search/ORVCAccountingTransactionTemplateSearch.h"

#include <QStringList>

namespace {

// Digits and points suffice, so "1.2.3" and "." count as numbers, while "-5" is text. An empty
// word would pass too, but predicate() drops those first.
bool searchSpecificationIsNumberWord(const QString& word)
{
    for (const QChar c : word)
        if (!(c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    return true;
}

void searchSpecificationAppend(QList<orv::Predicate>& predicates, const QString& format, const QString& word)
{
    // The word is an argument, never part of the format, so any text is safe here.
    const qsizetype argumentCount = format.count(QStringLiteral("%@"));
    // The format needs one argument per placeholder: the title and note format has two, so the
    // word is passed twice.
    QVariantList arguments;
    for (qsizetype index = 0; index < argumentCount; ++index)
        arguments.append(word);
    if (auto predicate = orv::Predicate::predicateWithFormat(format, arguments))
        predicates.append(*predicate);
}

} // namespace

QString ORVCAccountingTransactionTemplateSearchSpecification::text() const
{
    QMutexLocker lock(&m_mutex);
    return m_text;
}

void ORVCAccountingTransactionTemplateSearchSpecification::setText(const QString& text)
{
    QMutexLocker lock(&m_mutex);
    m_text = text;
}

orv::Predicate ORVCAccountingTransactionTemplateSearchSpecification::predicate() const
{
    QStringList textWords;
    QStringList numberWords;
    for (QString piece : text().split(QLatin1Char(' '))) {
        // Removing commas lets a grouped amount match: "rent, 1,250" yields the text word "rent"
        // and the number word "1250". A lone comma becomes empty and is skipped.
        piece.remove(QLatin1Char(','));
        if (piece.isEmpty())
            continue;
        (searchSpecificationIsNumberWord(piece) ? numberWords : textWords).append(piece);
    }
    QList<orv::Predicate> predicates;
    for (const QString& word : textWords) {
        searchSpecificationAppend(predicates, QStringLiteral("pTitle contains[cd] %@ || pNote contains[cd] %@"), word);
        searchSpecificationAppend(
            predicates,
            QStringLiteral("SUBQUERY(pLineItemTemplates, $oneLineItem, $oneLineItem.account.fullName contains[cd] %@).@count > 0"), word);
        searchSpecificationAppend(
            predicates, QStringLiteral("SUBQUERY(pLineItemTemplates, $oneLineItem, $oneLineItem.memo contains[cd] %@).@count > 0"), word);
    }
    for (const QString& word : numberWords) {
        // Compares the amount's text, so "12" also finds 112.5.
        searchSpecificationAppend(predicates, QStringLiteral("pAmount.stringValue contains[cd] %@"), word);
        searchSpecificationAppend(
            predicates,
            QStringLiteral(
                "SUBQUERY(pLineItemTemplates, $oneLineItem, $oneLineItem.pTransactionAmount.stringValue contains[cd] %@).@count > 0"),
            word);
    }
    return orv::Predicate::orPredicateWithSubpredicates(predicates);
}
