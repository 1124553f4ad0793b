/*
 * Turns the figures stored in category and tag rows into what a table reads. Layouts ask by key
 * through valueForKey, which passes stored fields on and derives sums, texts and indentation at
 * the moment of the call, so nothing here is cached. The sums all go through one helper, and the
 * texts first check the lists of missing currency pairs, because a missing conversion must not
 * pass for a smaller amount. orvCategorySpendingReportVisibleRows flattens the row tree into table
 * order and writes each listed row's level, which the indented names depend on, so it has to run
 * before they are read.
 */
#include "Reports/Public/ORVCategorySpendingReportRows.h"

#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>

#include <algorithm>

QVariant orvCategorySpendingReportAmountValue(const std::optional<orv::Decimal>& amount)
{
    // An invalid variant keeps "no amount" apart from an amount of zero, which comes back as a
    // valid value.
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

QString orvCategorySpendingReportUnavailableText()
{
    // Qt looks the translation up by this context together with the source text, so changing
    // either one detaches existing translations.
    return QCoreApplication::translate("ORVCategorySpendingReportRows", "Unavailable");
}

QString orvCategorySpendingReportAmountText(const std::optional<orv::Decimal>& amount,
                                            const std::shared_ptr<ORVFNumberFormatter>& formatter)
{
    if (!amount)
        return {};
    return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
}

namespace {

// The two sides are not treated alike. Missing children count as nothing, so 40 and none give 40,
// but a missing own amount makes the sum missing, so none and 25 give none.
std::optional<orv::Decimal> categorySpendingRowSum(const std::optional<orv::Decimal>& own, const std::optional<orv::Decimal>& children)
{
    if (!own)
        return std::nullopt;
    return children ? own->adding(*children) : *own;
}

} // namespace

QVariant ORVCategorySpendingReportTagSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("title") || key == QLatin1String("name"))
        return title;
    if (key == QLatin1String("indentedTitle"))
        return QString(QString(qsizetype(level) * 4, QLatin1Char(' ')) + title);
    // A tag row has no child rows, so its shown amount and its total are the same figure, and all
    // three keys answer it.
    if (key == QLatin1String("amount") || key == QLatin1String("displayAmount") || key == QLatin1String("totalAmount"))
        return orvCategorySpendingReportAmountValue(amount);
    if (key == QLatin1String("comparisonAmount"))
        return orvCategorySpendingReportAmountValue(comparisonAmount);
    if (key == QLatin1String("amountText") || key == QLatin1String("displayAmountText"))
        return orvCategorySpendingReportAmountText(amount, amountFormatter);
    // The ids come out of a hash set, so their order in the list is unspecified and callers can't
    // rely on it.
    if (key == QLatin1String("tagIDs"))
        return QVariant(QStringList(tagIDs.begin(), tagIDs.end()));
    if (key == QLatin1String("lineItemIDs"))
        return QVariant(QStringList(lineItemIDs.begin(), lineItemIDs.end()));
    return {};
}

void ORVCategorySpendingReportDestinationAccountSummary::addTagSummary(const TagRef& tagSummary)
{
    if (!tagSummary)
        return;
    // The list is created only here, so a row that never got a tag answers an invalid value for
    // "tagSummaries" instead of an empty list.
    if (!m_tagSummaries)
        m_tagSummaries = QList<TagRef>();
    // This compares pointers, not tag sets: two separate rows with equal tagIDs would both be
    // kept. Callers that want one row per tag set have to check that themselves.
    if (!m_tagSummaries->contains(tagSummary))
        m_tagSummaries->append(tagSummary);
}

std::optional<orv::Decimal> ORVCategorySpendingReportDestinationAccountSummary::displayAmount() const
{
    // A row without an own amount (known only as a parent) shows nothing, as its total does.
    if (showChildren || !childrenAmount)
        return amount;
    return categorySpendingRowSum(amount, childrenAmount);
}

std::optional<orv::Decimal> ORVCategorySpendingReportDestinationAccountSummary::totalAmount() const
{
    return categorySpendingRowSum(amount, childrenAmount);
}

// The missing pairs decide, not the amounts: one pair in either list makes the total unavailable
// even if the own amount is known. With both lists empty the plain sum is returned, which can
// still be none for a row without an own amount.
ORVReportAmount ORVCategorySpendingReportDestinationAccountSummary::reportTotal(bool comparison) const
{
    const QStringList& own = comparison ? comparisonMissingCurrencyPairs : missingCurrencyPairs;
    const QStringList& inChildren = comparison ? comparisonChildrenMissingCurrencyPairs : childrenMissingCurrencyPairs;
    if (own.isEmpty() && inChildren.isEmpty())
        return {comparison ? comparisonTotalAmount() : totalAmount(), {}};
    // Both operands carry no amount, only their pairs, so the pairs of the row and those of its
    // children are combined in one result.
    return ORVReportAmount{std::nullopt, own}.adding(ORVReportAmount{std::nullopt, inChildren});
}

std::optional<orv::Decimal> ORVCategorySpendingReportDestinationAccountSummary::comparisonDisplayAmount() const
{
    if (showChildren || !comparisonChildrenAmount)
        return comparisonAmount;
    return categorySpendingRowSum(comparisonAmount, comparisonChildrenAmount);
}

std::optional<orv::Decimal> ORVCategorySpendingReportDestinationAccountSummary::comparisonTotalAmount() const
{
    return categorySpendingRowSum(comparisonAmount, comparisonChildrenAmount);
}

void ORVCategorySpendingReportDestinationAccountSummary::setColor(const QColor& newColor, bool propagateToChildrenColor)
{
    // Goes down depth first and overwrites whatever colour a descendant had before.
    color = newColor;
    for (const auto& child : children)
        if (child)
            child->setColor(newColor, propagateToChildrenColor);
}

QVariant ORVCategorySpendingReportDestinationAccountSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("name"))
        return name;
    if (key == QLatin1String("indentedName"))
        return QString(QString(qsizetype(level) * 4, QLatin1Char(' ')) + name);
    if (key == QLatin1String("disclosureText"))
        return children.isEmpty() ? QString() : (showChildren ? QStringLiteral("\u25BE") : QStringLiteral("\u25B8"));
    // A null id becomes an invalid variant, so a reader can tell an uncategorised row from one
    // with an id.
    if (key == QLatin1String("accountID"))
        return accountID.isNull() ? QVariant() : QVariant(accountID);
    if (key == QLatin1String("parentAccountID"))
        return parentAccountID.isNull() ? QVariant() : QVariant(parentAccountID);
    if (key == QLatin1String("expense"))
        return expense;
    if (key == QLatin1String("showChildren"))
        return showChildren;
    if (key == QLatin1String("hasChildren"))
        return !children.isEmpty();
    if (key == QLatin1String("level"))
        return QVariant::fromValue(level);
    if (key == QLatin1String("amount"))
        return orvCategorySpendingReportAmountValue(amount);
    if (key == QLatin1String("childrenAmount"))
        return orvCategorySpendingReportAmountValue(childrenAmount);
    if (key == QLatin1String("comparisonAmount"))
        return orvCategorySpendingReportAmountValue(comparisonAmount);
    if (key == QLatin1String("comparisonChildrenAmount"))
        return orvCategorySpendingReportAmountValue(comparisonChildrenAmount);
    if (key == QLatin1String("displayAmount"))
        return orvCategorySpendingReportAmountValue(displayAmount());
    if (key == QLatin1String("totalAmount"))
        return orvCategorySpendingReportAmountValue(totalAmount());
    if (key == QLatin1String("comparisonDisplayAmount"))
        return orvCategorySpendingReportAmountValue(comparisonDisplayAmount());
    if (key == QLatin1String("comparisonTotalAmount"))
        return orvCategorySpendingReportAmountValue(comparisonTotalAmount());
    // A figure that could not be converted reads "Unavailable" (an expanded row's own amount only
    // counts its own line items).
    const auto text = [&](const std::optional<orv::Decimal>& figure, bool unavailable) {
        return unavailable ? orvCategorySpendingReportUnavailableText() : orvCategorySpendingReportAmountText(figure, amountFormatter);
    };
    // These flags are needed because the sums alone hide a gap. With an own amount of 20 and
    // children that could not be converted, childrenAmount is none and displayAmount() gives 20,
    // which would read as a complete figure. The total flag turns that text into "Unavailable",
    // while the expanded row still shows its own 20.
    const bool ownMissing = !missingCurrencyPairs.isEmpty();
    const bool totalMissing = ownMissing || !childrenMissingCurrencyPairs.isEmpty();
    const bool comparisonOwnMissing = !comparisonMissingCurrencyPairs.isEmpty();
    const bool comparisonTotalMissing = comparisonOwnMissing || !comparisonChildrenMissingCurrencyPairs.isEmpty();
    if (key == QLatin1String("amountText"))
        return text(amount, ownMissing);
    if (key == QLatin1String("displayAmountText"))
        return text(displayAmount(), showChildren ? ownMissing : totalMissing);
    if (key == QLatin1String("totalAmountText"))
        return text(totalAmount(), totalMissing);
    if (key == QLatin1String("comparisonDisplayAmountText"))
        return text(comparisonDisplayAmount(), showChildren ? comparisonOwnMissing : comparisonTotalMissing);
    if (key == QLatin1String("comparisonTotalAmountText"))
        return text(comparisonTotalAmount(), comparisonTotalMissing);
    // Combines both periods, so a rate missing only in the comparison period is reported too.
    if (key == QLatin1String("unavailableReason"))
        return reportTotal(false).adding(reportTotal(true)).unavailableReason();
    if (key == QLatin1String("indentationSize"))
        return indentationSize();
    if (key == QLatin1String("color"))
        return color.isValid() ? QVariant(color) : QVariant();
    if (key == QLatin1String("children"))
        return orv::variantListFromObjects(children);
    if (key == QLatin1String("tagSummaries"))
        return m_tagSummaries ? QVariant(orv::variantListFromObjects(*m_tagSummaries)) : QVariant();
    return {};
}

bool ORVCategorySpendingReportTagSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    // An object of another type casts to null, and the typed check answers false for null. The
    // temporary shared pointer lives until the end of the full expression, so the raw pointer
    // stays valid during the call.
    return isEquivalentForLayoutTo(std::dynamic_pointer_cast<ORVCategorySpendingReportTagSummary>(orv::objectFromVariant(other)).get());
}

bool ORVCategorySpendingReportDestinationAccountSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    return isEquivalentForLayoutTo(
        std::dynamic_pointer_cast<ORVCategorySpendingReportDestinationAccountSummary>(orv::objectFromVariant(other)).get());
}

void ORVCategorySpendingReportDestinationAccountSummary::setShowChildren(bool shown)
{
    const QStringList changing = {QStringLiteral("showChildren"), QStringLiteral("disclosureText"), QStringLiteral("displayAmount"),
                                  QStringLiteral("displayAmountText"), QStringLiteral("comparisonDisplayAmountText")};
    // All the "will" notices go out while the flag still has its old value and all the "did"
    // notices after it has changed, so values read in between match the notice. The pairs are sent
    // even if the flag already had the requested value.
    for (const auto& key : changing)
        willChangeValueForKey(key);
    showChildren = shown;
    for (const auto& key : changing)
        didChangeValueForKey(key);
}

namespace {

int categoryRowsCompareAmounts(const std::optional<orv::Decimal>& left, const std::optional<orv::Decimal>& right)
{
    // A missing amount ranks below every present one, negative ones included: none against -5
    // gives 0 - 1 = -1. Two missing amounts are equal.
    if (!left || !right)
        return int(bool(left)) - int(bool(right));
    return left->compare(*right);
}

int categoryRowsCompare(const ORVCategorySpendingReportDestinationAccountSummary& left,
                        const ORVCategorySpendingReportDestinationAccountSummary& right, const QString& key)
{
    if (key == QLatin1String("name"))
        return QString::localeAwareCompare(left.name, right.name);
    if (key == QLatin1String("comparisonTotalAmount"))
        return categoryRowsCompareAmounts(left.comparisonTotalAmount(), right.comparisonTotalAmount());
    // Amounts compare with their signs, so in ascending order -500 comes before -20.
    return categoryRowsCompareAmounts(left.totalAmount(), right.totalAmount());
}

} // namespace

QList<ORVCategorySpendingReportDestinationAccountSummary::Ref>
orvCategorySpendingReportVisibleRows(const QList<ORVCategorySpendingReportDestinationAccountSummary::Ref>& rows, const QString& key,
                                     bool ascending, quint64 depth)
{
    using RowRef = ORVCategorySpendingReportDestinationAccountSummary::Ref;
    // Sorts a copy, so the caller's list and each row's children keep their own order. The row
    // objects are shared, though, and the levels set below are seen by every holder. The rows must
    // not be null, as the comparison dereferences them.
    QList<RowRef> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [&key, ascending](const RowRef& left, const RowRef& right) {
        const int order = categoryRowsCompare(*left, *right, key);
        // Descending order flips the comparison rather than reversing the result, so rows that tie
        // keep their incoming order both ways. The comparison has to stay strict, as
        // std::stable_sort requires.
        return ascending ? order < 0 : order > 0;
    });
    QList<RowRef> visible;
    for (const auto& row : sorted) {
        // With depth 0 a row gets level 0, and its tag rows and shown children get level 1. Tag
        // rows are not added to the result; only their level is set. Children of a collapsed row
        // are not visited and keep the level they had.
        row->level = depth;
        for (const auto& tag : row->tagSummaries().value_or(QList<ORVCategorySpendingReportTagSummary::Ref>()))
            tag->level = depth + 1;
        visible.append(row);
        if (row->showChildren)
            visible += orvCategorySpendingReportVisibleRows(row->children, key, ascending, depth + 1);
    }
    return visible;
}
