#pragma once
// The amount logic of the transaction options (the report editor's pane and the report assistant's
// step share it): two rows, each an operator and an optional amount, kept consistent with each
// other and written into an amount rule configuration. No widgets: the caller shows the rows and
// the state these functions answer.
#include "platform/Decimal.h"

#include <QList>
#include <QString>

#include <optional>

class ORVCAccountingReportAmountRuleConfiguration;
namespace orv {
class NumberFormatter;
}

// The operators, by the tags both pop-ups give their items.
enum class ORVReportAmountComparitor {
    Equal = 0,
    Less = 1,
    LessOrEqual = 2,
    Greater = 3,
    GreaterOrEqual = 4,
};

struct ORVReportAmountRows {
    int minAmountComparitor = int(ORVReportAmountComparitor::Equal);
    std::optional<orv::Decimal> minAmount;
    int maxAmountComparitor = int(ORVReportAmountComparitor::Equal);
    std::optional<orv::Decimal> maxAmount;

    bool operator==(const ORVReportAmountRows&) const = default;
};

// What the rows' controls show after `orvReportUpdateAmountUI`.
struct ORVReportAmountRowsUI {
    bool firstRowEnabled = true;
    bool secondRowEnabled = false;
    // The tags of the second pop-up's items that are hidden.
    QList<int> hiddenSecondComparitors;
};

// Reads the rule into the rows; an operator the rule does not decide stays as it is.
void orvReportReadAmountRule(const ORVCAccountingReportAmountRuleConfiguration& rule, ORVReportAmountRows& rows);
// The second operator follows the first, bounds given the wrong way round are exchanged, and the
// rule receives the rows; answers what the controls show. The description is then
// `orvReportSemanticDescriptionForAmountRule(rule)`.
ORVReportAmountRowsUI orvReportUpdateAmountUI(ORVReportAmountRows& rows, ORVCAccountingReportAmountRuleConfiguration& rule);
// Writes the rows into the rule (bounds, and which of them are inclusive).
void orvReportUpdateAmountConfiguration(const ORVReportAmountRows& rows, ORVCAccountingReportAmountRuleConfiguration& rule);
// "≥ 10 and ≤ 20", "= 10", "> 100", "< 10"; none without a bound. Amounts are written by the
// formatter given (decimal style), or the current locale's decimal format without one.
std::optional<QString> orvReportSemanticDescriptionForAmountRule(const ORVCAccountingReportAmountRuleConfiguration& rule,
                                                                 const orv::NumberFormatter* formatter = nullptr);
