/*
 * Answers the layouts' key lookups for sections and line item rows, and turns their amounts into
 * text. Each valueForKey picks a field by key; missing amounts and null row texts become empty
 * variants, while both "amountText" keys share one function that puts a fixed text in place of an
 * unavailable amount. Answers are worked out from the current fields on each call and nothing is
 * cached, so a field must be set before a layout asks for it.
 */
#include "SpendingReports/Presenters/ORVCategoryTransactionReportRows.h"

#include "Reports/Public/ORVCategorySpendingReportRows.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"

namespace {

// An empty variant keeps a missing amount apart from zero, which still comes out as a decimal
// value.
QVariant categoryTransactionAmountValue(const ORVReportAmount& amount)
{
    return amount.amount ? QVariant::fromValue(*amount.amount) : QVariant();
}

// Only null counts as missing; an empty but non-null text still comes out as a string.
QVariant categoryTransactionText(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

} // namespace

QString orvCategoryTransactionReportAmountText(const ORVReportAmount& amount, const std::shared_ptr<ORVFNumberFormatter>& formatter)
{
    if (!amount.isAvailable())
        return orvCategorySpendingReportUnavailableText();
    return orvCategorySpendingReportAmountText(amount.amount, formatter);
}

QString ORVCategoryTransactionReportLineItemSummary::displayNote() const
{
    const bool hasNote = !note.isEmpty();
    const bool hasMemo = !lineItemNote.isEmpty();
    // The two-argument arg() fills both places in one pass, so a "%2" inside the note stays as
    // typed: note "%2 off" with memo "May" gives "%2 off - May". Chained arg() calls would replace
    // it.
    if (hasNote && hasMemo)
        return QStringLiteral("%1 - %2").arg(note, lineItemNote);
    if (hasNote)
        return note;
    if (hasMemo)
        return lineItemNote;
    // This null string becomes an empty variant under "displayNote", not an empty text.
    return {};
}

QVariant ORVCategoryTransactionReportLineItemSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("date"))
        return date ? QVariant::fromValue(*date) : QVariant();
    if (key == QLatin1String("dateText"))
        return date
            ? QVariant(ORVFDateFormatter::localizedStringFromDate(*date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None))
            : QVariant();
    // The optional is tested, not the number, so check number 0 is still a value.
    if (key == QLatin1String("checkNumber"))
        return checkNumber ? QVariant(*checkNumber) : QVariant();
    if (key == QLatin1String("checkNumberText"))
        return checkNumber ? QVariant(QString::number(*checkNumber)) : QVariant();
    if (key == QLatin1String("title"))
        return categoryTransactionText(title);
    if (key == QLatin1String("note"))
        return categoryTransactionText(note);
    if (key == QLatin1String("lineItemNote"))
        return categoryTransactionText(lineItemNote);
    if (key == QLatin1String("displayNote"))
        return categoryTransactionText(displayNote());
    if (key == QLatin1String("primaryAccountName"))
        return categoryTransactionText(primaryAccountName);
    if (key == QLatin1String("primaryAccountID"))
        return categoryTransactionText(primaryAccountID);
    if (key == QLatin1String("lineItemID"))
        return categoryTransactionText(lineItemID);
    if (key == QLatin1String("mainlineItemID"))
        return categoryTransactionText(mainlineItemID);
    if (key == QLatin1String("amount"))
        return categoryTransactionAmountValue(amount);
    if (key == QLatin1String("amountText"))
        return orvCategoryTransactionReportAmountText(amount, amountFormatter);
    return {};
}

// The cast yields null for an object of another class, which then never matches. Only the id is
// compared, so a row whose amount or note changed in a refresh still counts as the same row.
bool ORVCategoryTransactionReportLineItemSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto row = std::dynamic_pointer_cast<ORVCategoryTransactionReportLineItemSummary>(orv::objectFromVariant(other));
    return row && row->lineItemID == lineItemID;
}

QVariant ORVCategoryTransactionReportDestinationAccountSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("name"))
        return name;
    if (key == QLatin1String("amount"))
        return categoryTransactionAmountValue(amount);
    if (key == QLatin1String("amountText"))
        return orvCategoryTransactionReportAmountText(amount, amountFormatter);
    if (key == QLatin1String("accountID"))
        return accountID;
    if (key == QLatin1String("expense"))
        return expense;
    if (key == QLatin1String("lineItemSummaries"))
        return orv::variantListFromObjects(lineItemSummaries);
    // The total's name: a section without line items is named by its heading alone, just above.
    if (key == QLatin1String("totalName"))
        return lineItemSummaries.isEmpty() ? QString() : name;
    return {};
}

// Uncategorised sections carry their side's key as accountID, so the expense section never matches
// the income one, whatever their localized names.
bool ORVCategoryTransactionReportDestinationAccountSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto section = std::dynamic_pointer_cast<ORVCategoryTransactionReportDestinationAccountSummary>(orv::objectFromVariant(other));
    return section && section->accountID == accountID;
}
