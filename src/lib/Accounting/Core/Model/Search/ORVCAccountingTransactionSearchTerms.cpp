/*
 * Turns the typed text and the amount bounds of a search into one predicate on transactions. The
 * text is split into number words and text words, each word fills the placeholders of a fixed
 * format, and the amount bounds pick one of four further formats. All resulting conditions are
 * joined with AND. Placeholders are filled by position, so a change to a format needs the same
 * change in the argument list that goes with it.
 */
#include "Accounting/Core/Model/Search/ORVCAccountingTransactionSearchTerms.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

#include <algorithm>

namespace {

// The line-item and security fields every number word looks at.
const QString searchNumberFormat = QStringLiteral(
    "SUBQUERY(lineItems, $oneLineItem, $oneLineItem.pTransactionAmount == %@ OR $oneLineItem.pTransactionAmount == %@ OR "
    "$oneLineItem.pTransactionAmount.stringValue CONTAINS %@ OR ($oneLineItem.pSecurityLineItem != nil AND "
    "($oneLineItem.pSecurityLineItem.pAmount == %@ OR $oneLineItem.pSecurityLineItem.pAmount.stringValue CONTAINS %@ OR "
    "$oneLineItem.pSecurityLineItem.pCommission == %@ OR $oneLineItem.pSecurityLineItem.pCommission.stringValue CONTAINS %@ OR "
    "$oneLineItem.pSecurityLineItem.pShares == %@ OR $oneLineItem.pSecurityLineItem.pShares.stringValue CONTAINS %@ OR "
    "$oneLineItem.pSecurityLineItem.pSecurity.pName CONTAINS %@ OR $oneLineItem.pSecurityLineItem.pSecurity.pNote CONTAINS %@ OR "
    "$oneLineItem.pSecurityLineItem.pSecurity.pSymbol CONTAINS %@))).@count > 0");

// The text fields, for number words (case-sensitive); `accountField` is the clause on the line
// item's account.
QString searchNumberTextFormat(const QString& accountField)
{
    // Only %1 is replaced here; each %@ stays for the predicate's arguments. The account clause
    // comes after the fourth %@ and brings one or two of its own, so the format takes ten
    // arguments or eleven.
    return QStringLiteral(
               "pCheckNumber.stringValue CONTAINS %@ OR pTitle CONTAINS %@ OR pNote CONTAINS %@ OR SUBQUERY(lineItems, $oneLineItem, "
               "$oneLineItem.pMemo CONTAINS %@ OR %1 OR SUBQUERY($oneLineItem.pTags, $oneTag, $oneTag.pName CONTAINS %@).@count > 0 OR "
               "($oneLineItem.pSecurityLineItem != nil AND ($oneLineItem.pSecurityLineItem.pCommission.stringValue CONTAINS %@ OR "
               "$oneLineItem.pSecurityLineItem.pSecurity.pName CONTAINS %@ OR $oneLineItem.pSecurityLineItem.pSecurity.pNote CONTAINS %@ "
               "OR "
               "$oneLineItem.pSecurityLineItem.pSecurity.pSymbol CONTAINS %@))).@count > 0")
        .arg(accountField);
}

// The text fields, for text words (ignoring case and diacritics); `tagOperator` compares tag names.
QString searchTextFormat(const QString& accountField, const QString& tagOperator)
{
    // The account clause follows the third %@, and the tag comparison comes right after it. With a
    // clause of one %@ the format takes eight arguments, with a clause of two it takes nine.
    return QStringLiteral(
               "pTitle CONTAINS[cd] %@ OR pNote CONTAINS[cd] %@ OR SUBQUERY(lineItems, $oneLineItem, $oneLineItem.pMemo CONTAINS[cd] %@ OR "
               "%1 "
               "OR SUBQUERY($oneLineItem.pTags, $oneTag, $oneTag.pName %2 %@).@count > 0 OR ($oneLineItem.pSecurityLineItem != nil AND "
               "($oneLineItem.pSecurityLineItem.pSecurity.pName CONTAINS[cd] %@ OR $oneLineItem.pSecurityLineItem.pSecurity.pNote "
               "CONTAINS[cd] %@ "
               "OR $oneLineItem.pSecurityLineItem.pSecurity.pSymbol CONTAINS[cd] %@))).@count > 0")
        .arg(accountField, tagOperator);
}

// These two take the word alone. The variants for other accounts take the account's id first and
// then the word.
const QString searchAccountField = QStringLiteral("$oneLineItem.pAccount.pFullName CONTAINS %@");
const QString searchAccountFieldFolded = QStringLiteral("$oneLineItem.pAccount.pFullName CONTAINS[cd] %@");
// With one account searched, its own name does not make its line items hits.
const QString searchOtherAccountField =
    QStringLiteral("($oneLineItem.pAccount.pUniqueID <> %@ AND $oneLineItem.pAccount.pFullName CONTAINS %@)");
const QString searchOtherAccountFieldFolded =
    QStringLiteral("($oneLineItem.pAccount.pUniqueID <> %@ AND $oneLineItem.pAccount.pFullName CONTAINS[cd] %@)");

// Eight pairs of a lower and an upper bound. Transaction amount, shares and security amount each
// have one pair for negative and one for positive values; commission and price per share have a
// single pair.
const QString searchRangeFormat = QStringLiteral(
    "SUBQUERY(lineItems, $oneLineItem, ($oneLineItem.pTransactionAmount >= %@ AND $oneLineItem.pTransactionAmount <= %@) OR "
    "($oneLineItem.pTransactionAmount >= %@ AND $oneLineItem.pTransactionAmount <= %@) OR ($oneLineItem.pSecurityLineItem != nil AND "
    "(($oneLineItem.pSecurityLineItem.pCommission >= %@ AND $oneLineItem.pSecurityLineItem.pCommission <= %@) OR "
    "($oneLineItem.pSecurityLineItem.pShares >= %@ AND $oneLineItem.pSecurityLineItem.pShares <= %@) OR "
    "($oneLineItem.pSecurityLineItem.pShares >= %@ AND $oneLineItem.pSecurityLineItem.pShares <= %@) OR "
    "($oneLineItem.pSecurityLineItem.pAmount >= %@ AND $oneLineItem.pSecurityLineItem.pAmount <= %@) OR "
    "($oneLineItem.pSecurityLineItem.pAmount >= %@ AND $oneLineItem.pSecurityLineItem.pAmount <= %@) OR "
    "($oneLineItem.pSecurityLineItem.pPricePerShare >= %@ AND $oneLineItem.pSecurityLineItem.pPricePerShare <= %@)))).@count > 0");

// A zero amount counts only when the line item carries a tag or a memo.
const QString searchZeroWithNote = QStringLiteral(
    "($oneLineItem.pTransactionAmount == 0 AND (SUBQUERY($oneLineItem.pTags, $oneTag, ($oneTag.pName MATCHES '.+')).@count > 0 OR "
    "$oneLineItem.pMemo MATCHES '.+'))");

// Transaction amount, shares and security amount have both bounds as arguments, while commission
// and price per share start at a fixed zero and take only the upper one. The constant put in for
// %1 must be defined above this one, because constants in a source file are initialised in the
// order they stand.
const QString searchSpanFormat =
    QStringLiteral(
        "SUBQUERY(lineItems, $oneLineItem, (((($oneLineItem.pTransactionAmount >= %@ AND $oneLineItem.pTransactionAmount <= %@ AND "
        "$oneLineItem.pTransactionAmount != 0) OR %1) OR ($oneLineItem.pSecurityLineItem != nil AND "
        "(($oneLineItem.pSecurityLineItem.pCommission >= 0 AND $oneLineItem.pSecurityLineItem.pCommission <= %@) OR "
        "($oneLineItem.pSecurityLineItem.pShares >= %@ AND $oneLineItem.pSecurityLineItem.pShares <= %@) OR "
        "($oneLineItem.pSecurityLineItem.pAmount >= %@ AND $oneLineItem.pSecurityLineItem.pAmount <= %@) OR "
        "($oneLineItem.pSecurityLineItem.pPricePerShare >= 0 AND $oneLineItem.pSecurityLineItem.pPricePerShare <= %@)))))).@count > 0")
        .arg(searchZeroWithNote);

// The reverse of a range: signed fields match at or beyond either bound, while commission and
// price per share are compared with the positive bound only.
const QString searchOutsideFormat =
    QStringLiteral("SUBQUERY(lineItems, $oneLineItem, $oneLineItem.pTransactionAmount <= %@ OR $oneLineItem.pTransactionAmount >= %@ OR "
                   "($oneLineItem.pSecurityLineItem != nil AND (($oneLineItem.pSecurityLineItem.pCommission >= %@) OR "
                   "($oneLineItem.pSecurityLineItem.pShares <= %@ OR $oneLineItem.pSecurityLineItem.pShares >= %@) OR "
                   "($oneLineItem.pSecurityLineItem.pAmount <= %@ OR $oneLineItem.pSecurityLineItem.pAmount >= %@) OR "
                   "($oneLineItem.pSecurityLineItem.pPricePerShare >= %@)))).@count > 0");

// Differs from the span format in that commission and price per share take a lower bound as an
// argument too, and a commission of zero is no hit.
const QString searchUpToFormat =
    QStringLiteral(
        "SUBQUERY(lineItems, $oneLineItem, (((($oneLineItem.pTransactionAmount >= %@ AND $oneLineItem.pTransactionAmount <= %@ AND "
        "$oneLineItem.pTransactionAmount != 0) OR %1) OR ($oneLineItem.pSecurityLineItem != nil AND "
        "(($oneLineItem.pSecurityLineItem.pCommission >= %@ AND $oneLineItem.pSecurityLineItem.pCommission <= %@ AND "
        "$oneLineItem.pSecurityLineItem.pCommission != 0) OR ($oneLineItem.pSecurityLineItem.pShares >= %@ AND "
        "$oneLineItem.pSecurityLineItem.pShares <= %@) OR ($oneLineItem.pSecurityLineItem.pAmount >= %@ AND "
        "$oneLineItem.pSecurityLineItem.pAmount <= %@) OR ($oneLineItem.pSecurityLineItem.pPricePerShare >= %@ AND "
        "$oneLineItem.pSecurityLineItem.pPricePerShare <= %@)))))).@count > 0")
        .arg(searchZeroWithNote);

QVariant searchNumber(const orv::Decimal& value)
{
    return QVariant::fromValue(value);
}

// Yields the value unchanged when the negation gives no number, so callers need no check of their
// own.
orv::Decimal searchNegated(const orv::Decimal& value)
{
    return orvfDecimalNumberByNegatingNumber(value).value_or(value);
}

orv::Decimal searchMagnitude(const orv::Decimal& value)
{
    return orvfAbsoluteValue(value).value_or(value);
}

// Only the digits 0 to 9 and dots count, so "12.50" is a number word while "-5" and "$5" are text
// words. An empty word would pass as well, which is why predicate() skips those first.
bool searchIsNumberWord(const QString& word)
{
    return std::all_of(word.begin(), word.end(),
                       [](QChar c) { return c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')); });
}

// The format's predicate. The formats are fixed text: every value the user typed is an argument.
std::optional<orv::Predicate> searchCondition(const QString& format, const QVariantList& arguments)
{
    return orv::Predicate::predicateWithFormat(QStringLiteral("(%1)").arg(format), arguments);
}

// Works on magnitudes, so that a deposit and a withdrawal of the same size are both found whatever
// sign the user typed. Which bounds exist, and whether they lie on the same side of zero, decides
// the format. Without bounds there is no condition.
std::optional<orv::Predicate> searchAmountCondition(const std::optional<orv::Decimal>& minimum, const std::optional<orv::Decimal>& maximum)
{
    if (minimum && maximum) {
        // Bounds of 10 and 25 give lo 10 and hi 25, so amounts from -25 to -10 and from 10 to 25
        // match. The bounds -25 and -10 give the same result, and so do swapped ones.
        if (-orvfCompareWithZero(*minimum) == -orvfCompareWithZero(*maximum)) {
            const orv::Decimal lo = *orvfSmallerDecimalNumber(searchMagnitude(*minimum), searchMagnitude(*maximum));
            const orv::Decimal hi = *orvfLargerDecimalNumber(searchMagnitude(*minimum), searchMagnitude(*maximum));
            const QVariant nlo = searchNumber(searchNegated(lo)), nhi = searchNumber(searchNegated(hi)), vlo = searchNumber(lo),
                           vhi = searchNumber(hi);
            // A negated pair has its ends swapped, since -25 is the lower bound and -10 the upper
            // one.
            return searchCondition(searchRangeFormat, {nhi, nlo, vlo, vhi, vlo, vhi, nhi, nlo, vlo, vhi, vlo, vhi, nhi, nlo, vlo, vhi});
        }
        // Bounds of -20 and 50 have the larger magnitude 50, so amounts from -50 to 50 match, and
        // commissions and prices from 0 to 50. Bounds of 0 and 50 also come here, as zero and a
        // positive number compare differently with zero.
        const orv::Decimal larger = *orvfLargerDecimalNumber(searchMagnitude(*minimum), searchMagnitude(*maximum));
        const QVariant nl = searchNumber(searchNegated(larger)), l = searchNumber(larger), max = searchNumber(*maximum);
        return searchCondition(searchSpanFormat, {nl, l, max, nl, l, nl, l, max});
    }
    // A minimum of 100 finds amounts of 100 and above and of -100 and below; a minimum of -100
    // does the same.
    if (minimum) {
        const orv::Decimal m = searchMagnitude(*minimum);
        const QVariant nm = searchNumber(searchNegated(m)), vm = searchNumber(m);
        return searchCondition(searchOutsideFormat, {nm, vm, vm, nm, vm, nm, vm, vm});
    }
    // A maximum of 50 finds amounts from -50 to 50, where a zero amount still needs a tag or a
    // memo.
    if (maximum) {
        const orv::Decimal m = searchMagnitude(*maximum);
        const QVariant nm = searchNumber(searchNegated(m)), vm = searchNumber(m);
        return searchCondition(searchUpToFormat, {nm, vm, nm, vm, nm, vm, nm, vm, nm, vm});
    }
    return std::nullopt;
}

} // namespace

// Each id is tried as a primary account first and as a category second. Ids that match neither are
// skipped, and an account reached twice is listed once. The result can thus be empty although ids
// are set, and resultsInContext then falls back to the active source accounts.
QList<std::shared_ptr<ORVCAccountingAccountBase>>
ORVCAccountingTransactionSearchSpecification::accountsInContext(ORVCAccountingContext& context) const
{
    QList<std::shared_ptr<ORVCAccountingAccountBase>> accounts;
    for (const QString& id : m_accountIDs) {
        std::shared_ptr<ORVCAccountingAccountBase> account = context.primaryAccountForId(id);
        if (!account)
            account = context.categoryForId(id);
        if (account && !accounts.contains(account))
            accounts.append(account);
    }
    return accounts;
}

// A transaction must meet every word and the amount bounds, but each condition looks through the
// line items on its own. One line item may therefore match the first word and another one the
// second.
std::optional<orv::Predicate> ORVCAccountingTransactionSearchSpecification::predicate() const
{
    QStringList numberWords;
    QStringList textWords;
    for (QString word : m_text.split(QLatin1Char(' '))) {
        // Makes "1,250" the number word "1250". Text words lose their commas too, and a lone comma
        // becomes empty and is skipped.
        word.remove(QLatin1Char(','));
        if (word.isEmpty())
            continue;
        (searchIsNumberWord(word) ? numberWords : textWords).append(word);
    }
    const std::optional<orv::Predicate> amountCondition = searchAmountCondition(m_minimumAmount, m_maximumAmount);
    // Counts the ids and not the accounts found for them, since the id itself is the argument of
    // the clause on other accounts.
    const bool oneAccount = m_accountIDs.size() == 1;
    const QString account = oneAccount ? *m_accountIDs.begin() : QString();

    QList<orv::Predicate> conditions;
    const auto append = [&](const std::optional<orv::Predicate>& condition) {
        if (condition)
            conditions.append(*condition);
    };
    for (const QString& w : numberWords) {
        const orv::Decimal n = orv::Decimal::fromString(w);
        const QVariant vn = searchNumber(n), nn = searchNumber(searchNegated(n));
        // The transaction amount is compared with the number and its negation, so 12 finds both 12
        // and -12. The word is also looked for in the digits, so 12 finds 112.4 as well.
        const auto number = searchCondition(searchNumberFormat, {nn, vn, w, vn, w, vn, w, vn, w, w, w, w});
        const auto text = oneAccount
            ? searchCondition(searchNumberTextFormat(searchOtherAccountField), {w, w, w, w, account, w, w, w, w, w, w})
            : searchCondition(searchNumberTextFormat(searchAccountField), {w, w, w, w, w, w, w, w, w, w});
        // The word may match as an amount or as text such as a check number or a memo. If either
        // format gives no predicate, the word adds no condition.
        if (number && text)
            conditions.append(orv::Predicate::orPredicateWithSubpredicates({*number, *text}));
    }
    // Longer words come first, and words of equal length keep the order typed. As the conditions
    // are joined with AND, the order does not affect which transactions match.
    std::stable_sort(textWords.begin(), textWords.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& w : textWords) {
        // For "#trip" the tag name must begin with "trip". The "#" is dropped for that comparison
        // because validateName admits no tag name containing one; the other fields are still
        // searched for "#trip" as typed.
        const bool tagWord = w.startsWith(QLatin1Char('#'));
        const QString tag = tagWord ? w.mid(1) : QString();
        const QString tagOperator = tagWord ? QStringLiteral("BEGINSWITH[cd]") : QStringLiteral("CONTAINS[cd]");
        if (oneAccount)
            append(searchCondition(searchTextFormat(searchOtherAccountFieldFolded, tagOperator),
                                   {w, w, w, account, w, tagWord ? tag : w, w, w, w}));
        else
            append(searchCondition(searchTextFormat(searchAccountFieldFolded, tagOperator), {w, w, w, w, tagWord ? tag : w, w, w, w}));
    }
    append(amountCondition);
    // Without words and bounds there is no predicate at all, and resultsInContext then returns
    // none instead of fetching every transaction.
    if (conditions.isEmpty())
        return std::nullopt;
    return orv::Predicate::andPredicateWithSubpredicates(conditions);
}
