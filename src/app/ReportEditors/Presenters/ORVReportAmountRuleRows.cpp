/*
 * Turns two rows of operator and amount into the lower and upper bound of an amount rule, and a
 * rule back into rows or a short text. An update first fits the second operator to the first, then
 * puts the amounts in order, and only then writes the rule. The functions keep no state of their
 * own: everything lives in the rows and the rule passed in. The description reads the rule and not
 * the rows, so it has to be asked for after the rule was written.
 */
#include "ReportEditors/Presenters/ORVReportAmountRuleRows.h"

#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "platform/format/NumberFormatter.h"

#include <QCoreApplication>

namespace {

using Comparitor = ORVReportAmountComparitor;

// The rows hold operators as plain pop-up tags, so the tag is compared as an integer and one
// outside the enum simply matches nothing.
bool isComparitor(int tag, std::initializer_list<Comparitor> comparitors)
{
    for (Comparitor comparitor : comparitors)
        if (tag == int(comparitor))
            return true;
    return false;
}

bool isLess(int tag)
{
    return isComparitor(tag, {Comparitor::Less, Comparitor::LessOrEqual});
}

bool isGreater(int tag)
{
    return isComparitor(tag, {Comparitor::Greater, Comparitor::GreaterOrEqual});
}

// The second operator never contradicts the first: after =, < or ≤ it is a lower bound, after =,
// > or ≥ an upper one.
void followFirstComparitor(ORVReportAmountRows& rows)
{
    const int first = rows.minAmountComparitor;
    const int second = rows.maxAmountComparitor;
    // An operator that already points the other way is kept, inclusive or not: after < a second ≥
    // stays ≥. One that points the same way is replaced by the exclusive opposite, so < followed
    // by ≤ becomes < followed by >.
    if ((first == int(Comparitor::Equal) || isLess(first)) && !isGreater(second))
        rows.maxAmountComparitor = int(Comparitor::Greater);
    else if ((first == int(Comparitor::Equal) || isGreater(first)) && !isLess(second))
        rows.maxAmountComparitor = int(Comparitor::Less);
}

// The rule of one amount under one operator.
void writeSingleBound(int comparitor, const orv::Decimal& amount, ORVCAccountingReportAmountRuleConfiguration& rule)
{
    // Both bounds start out empty and both flags false, and all four are written at the end
    // whatever the operator. That clears what an earlier two-sided rule left behind: with "< 10"
    // the maximum becomes 10, exclusive, and any old minimum goes.
    std::optional<orv::Decimal> minimum;
    std::optional<orv::Decimal> maximum;
    bool minimumInclusive = false;
    bool maximumInclusive = false;
    switch (Comparitor(comparitor)) {
    case Comparitor::Equal:
        // An exact amount is a range whose two ends coincide and are both inclusive, which is the
        // form the description needs to print it with "=".
        minimum = maximum = amount;
        minimumInclusive = maximumInclusive = true;
        break;
    case Comparitor::Less:
        maximum = amount;
        break;
    case Comparitor::LessOrEqual:
        maximum = amount;
        maximumInclusive = true;
        break;
    case Comparitor::Greater:
        minimum = amount;
        break;
    case Comparitor::GreaterOrEqual:
        minimum = amount;
        minimumInclusive = true;
        break;
    }
    rule.setMinimumValue(minimum);
    rule.setMaximumValue(maximum);
    rule.setMinimumValueCanBeEqual(minimumInclusive);
    rule.setMaximumValueCanBeEqual(maximumInclusive);
}

QString amountText(const orv::Decimal& value, const orv::NumberFormatter* formatter)
{
    // The caller's formatter decides the whole look of the amount; the fallback below shows at
    // most six decimals.
    if (formatter)
        return formatter->stringFromNumber(value);
    orv::NumberFormatter decimal;
    decimal.setNumberStyle(orv::NumberFormatter::Style::Decimal);
    decimal.setGeneratesDecimalNumbers(true);
    decimal.setMaximumFractionDigits(6);
    return decimal.stringFromNumber(value);
}

} // namespace

void orvReportReadAmountRule(const ORVCAccountingReportAmountRuleConfiguration& rule, ORVReportAmountRows& rows)
{
    const auto& minimum = rule.minimumValue();
    const auto& maximum = rule.maximumValue();
    // Only the amounts are cleared up front. A rule without bounds therefore empties both fields
    // and leaves both operators as the user last had them.
    rows.minAmount.reset();
    rows.maxAmount.reset();
    // Tested before the general two-sided case, because equal bounds need one row only. The second
    // operator is not touched here.
    if (minimum && maximum && *minimum == *maximum) {
        rows.minAmountComparitor = int(Comparitor::Equal);
        rows.minAmount = minimum;
    } else if (minimum && maximum) {
        // A full range puts the lower bound in the first row: a minimum of 10, inclusive, with a
        // maximum of 20, exclusive, reads as ≥ 10 and < 20.
        rows.minAmountComparitor = int(rule.minimumValueCanBeEqual() ? Comparitor::GreaterOrEqual : Comparitor::Greater);
        rows.minAmount = minimum;
        rows.maxAmountComparitor = int(rule.maximumValueCanBeEqual() ? Comparitor::LessOrEqual : Comparitor::Less);
        rows.maxAmount = maximum;
    } else if (minimum) {
        rows.minAmountComparitor = int(rule.minimumValueCanBeEqual() ? Comparitor::GreaterOrEqual : Comparitor::Greater);
        rows.minAmount = minimum;
    } else if (maximum) {
        // A lone upper bound goes into the first row, although the field is called minAmount. The
        // operator, not the field, says which side an amount limits.
        rows.minAmountComparitor = int(rule.maximumValueCanBeEqual() ? Comparitor::LessOrEqual : Comparitor::Less);
        rows.minAmount = maximum;
    }
}

ORVReportAmountRowsUI orvReportUpdateAmountUI(ORVReportAmountRows& rows, ORVCAccountingReportAmountRuleConfiguration& rule)
{
    ORVReportAmountRowsUI ui;
    // Runs before anything else so that the second operator is already a visible one when the
    // hidden items are chosen below, and so that the rule is written from the corrected pair.
    followFirstComparitor(rows);
    if (!rows.minAmount && !rows.maxAmount) {
        ui.firstRowEnabled = true;
        ui.secondRowEnabled = false;
    }
    const int first = rows.minAmountComparitor;
    if (first == int(Comparitor::Equal)) {
        ui.secondRowEnabled = false;
    } else if (isLess(first)) {
        ui.firstRowEnabled = ui.secondRowEnabled = true;
        // Leaves just > and ≥ to choose from, since the first row already gives the upper bound;
        // the branch below is the mirror image.
        ui.hiddenSecondComparitors = {int(Comparitor::Equal), int(Comparitor::Less), int(Comparitor::LessOrEqual)};
    } else if (isGreater(first)) {
        ui.firstRowEnabled = ui.secondRowEnabled = true;
        ui.hiddenSecondComparitors = {int(Comparitor::Equal), int(Comparitor::Greater), int(Comparitor::GreaterOrEqual)};
    }
    // The first field holds the lower bound after > or ≥ and the upper one after < or ≤.
    if (rows.minAmount && rows.maxAmount
        && ((isGreater(first) && *rows.minAmount > *rows.maxAmount) || (isLess(first) && *rows.minAmount < *rows.maxAmount)))
        std::swap(rows.minAmount, rows.maxAmount);
    // Written after the exchange, so rule and rows agree. Rows reading > 20 and < 10 have become >
    // 10 and < 20 by now: the amounts moved, the operators stayed.
    orvReportUpdateAmountConfiguration(rows, rule);
    return ui;
}

void orvReportUpdateAmountConfiguration(const ORVReportAmountRows& rows, ORVCAccountingReportAmountRuleConfiguration& rule)
{
    const int first = rows.minAmountComparitor;
    const int second = rows.maxAmountComparitor;
    if (rows.minAmount && !rows.maxAmount) {
        writeSingleBound(first, *rows.minAmount, rule);
    } else if (!rows.minAmount && rows.maxAmount) {
        // "=" in the second row cannot stand alone, so the rule is emptied, flags included.
        if (second == int(Comparitor::Equal)) {
            rule.setMinimumValue(std::nullopt);
            rule.setMaximumValue(std::nullopt);
            rule.setMinimumValueCanBeEqual(false);
            rule.setMaximumValueCanBeEqual(false);
        } else {
            writeSingleBound(second, *rows.maxAmount, rule);
        }
    } else if (rows.minAmount && rows.maxAmount) {
        // With "=" in the first row an amount in the second has no say; it stays in the rows but
        // does not reach the rule.
        if (first == int(Comparitor::Equal)) {
            writeSingleBound(first, *rows.minAmount, rule);
            return;
        }
        // The first operator decides which field is which bound. For ≤ 20 in the first row and >
        // 10 in the second, the minimum is 10, exclusive, and the maximum 20, inclusive.
        const bool firstIsUpper = isLess(first);
        orv::Decimal minimum = firstIsUpper ? *rows.maxAmount : *rows.minAmount;
        orv::Decimal maximum = firstIsUpper ? *rows.minAmount : *rows.maxAmount;
        rule.setMinimumValueCanBeEqual(firstIsUpper ? second == int(Comparitor::GreaterOrEqual) : first == int(Comparitor::GreaterOrEqual));
        rule.setMaximumValueCanBeEqual(firstIsUpper ? first == int(Comparitor::LessOrEqual) : second == int(Comparitor::LessOrEqual));
        // The inclusive flags stay with their places when the bounds are exchanged.
        if (minimum > maximum)
            std::swap(minimum, maximum);
        rule.setMinimumValue(minimum);
        rule.setMaximumValue(maximum);
    } else {
        rule.setMinimumValue(std::nullopt);
        rule.setMaximumValue(std::nullopt);
    }
}

std::optional<QString> orvReportSemanticDescriptionForAmountRule(const ORVCAccountingReportAmountRuleConfiguration& rule,
                                                                 const orv::NumberFormatter* formatter)
{
    const auto& minimum = rule.minimumValue();
    const auto& maximum = rule.maximumValue();
    const QString lower = rule.minimumValueCanBeEqual() ? QStringLiteral("≥") : QStringLiteral(">");
    const QString upper = rule.maximumValueCanBeEqual() ? QStringLiteral("≤") : QStringLiteral("<");
    if (minimum && maximum) {
        // Equal bounds read as "=" only when both are inclusive; otherwise the two-sided text is
        // used.
        if (*minimum == *maximum && rule.minimumValueCanBeEqual() && rule.maximumValueCanBeEqual())
            return QStringLiteral("= %1").arg(amountText(*minimum, formatter));
        // The four values are filled in by one call, so a percent sign in a formatted amount is
        // not taken for a placeholder.
        return QCoreApplication::translate("text", "%1 %2 and %3 %4")
            .arg(lower, amountText(*minimum, formatter), upper, amountText(*maximum, formatter));
    }
    if (minimum)
        return QStringLiteral("%1 %2").arg(lower, amountText(*minimum, formatter));
    if (maximum)
        return QStringLiteral("%1 %2").arg(upper, amountText(*maximum, formatter));
    return std::nullopt;
}
