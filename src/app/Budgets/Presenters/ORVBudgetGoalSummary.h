#pragma once
// The row of one goal whose envelope belongs to the budget, with the sentence the page shows for
// it: how much to set aside this period, how much more, or how much was set aside (an extra). The
// sentence's amount run is bold in the negative-value colour while money is still to be set aside,
// in the positive-value colour when more than required is there. Filled like the category rows
// (ORVBudgetRows.h) and matched across reloads by the goal's id.
#include "Layout/Primitives/ORVCLayoutRepresentedObjectEquivalence.h"
#include "MacOSSupport/Support/ORVMStyledText.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <memory>
#include <optional>

class ORVFNumberFormatter;

class ORVBudgetGoalSummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    // What the goal's envelope holds against what it requires.
    enum FundedState : int {
        Unfunded = 0, // money is still to be set aside and the envelope is empty
        PartlyFunded = 1, // money is still to be set aside on top of what is there
        Funded = 2, // exactly what is required
        OverFunded = 3, // more than required
    };

    QString className() const override { return QStringLiteral("ORVBudgetGoalSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    // The same goal id.
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    // None without a required envelope amount; else the sentence for the row's figures (empty when
    // the expected amount is negative: the goal is a source of money, not a use).
    std::optional<ORVMStyledText> richDescription() const;

    // "Set aside <amount> this <period>", "Set aside <amount> more this <period>", "You set aside
    // <expected> this <period>" or "You set aside an extra <amount> this <period>" by the state;
    // empty for a source of money or a state outside the four.
    static ORVMStyledText goalActionDescription(const QString& amountText, const QString& expectedText, const QString& period,
                                                int fundedState, bool sourceOfMoney);

    QString name;
    QString uniqueID;
    QString intervalName;
    std::optional<orv::Decimal> expectedAmount;
    // Negative while money is still to be set aside, positive when more than required is there.
    std::optional<orv::Decimal> requiredEnvelopeAmount;
    std::optional<orv::Decimal> envelopeAmount;
    std::shared_ptr<ORVFNumberFormatter> currencyFormatter;
};

using ORVBudgetGoalSummaryRef = std::shared_ptr<ORVBudgetGoalSummary>;
