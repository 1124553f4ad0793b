/*
 * Stores a distribution in two walks over the caller's lists. The first numbers the destinations
 * and adds their adjustments, and its first non-zero adjustment settles which transaction the
 * later lines join. The second draws the total from the sources as negative lines of that same
 * transaction, so it has to come after the first.
 */
#include "Budgets/Presenters/ORVBudgetCashDistributionWrites.h"

#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"

#include <QCoreApplication>

namespace {

// Goals and categories are looked up by separate calls, so the info's goal flag decides which kind
// of envelope its identifier names. Passing true asks for a missing envelope to be created.
std::shared_ptr<ORVCAccountingCashFlowEnvelope> distributionEnvelope(ORVCAccountingCashFlowBudget& cashFlowBudget,
                                                                     const ORVDistributeCashFlowInfo& info)
{
    return info.isGoal() ? cashFlowBudget.findOrCreateCashFlowGoal(info.identifier, true)
                         : cashFlowBudget.findOrCreateCashFlowCategory(info.identifier, true);
}

void addToDistributionLine(const std::shared_ptr<ORVCAccountingCashFlowLineItem>& line, const orv::Decimal& amount)
{
    // Adds rather than sets, because the day's line may already hold an amount: 30 on a line of 20
    // leaves 50.
    line->setAmount(line->amount().value_or(orv::Decimal()).adding(amount));
}

} // namespace

bool orvWriteCashDistribution(const std::shared_ptr<ORVCAccountingCashFlowBudget>& cashFlowBudget,
                              const QList<ORVDistributeCashFlowInfoRef>& destinations, const QList<ORVDistributeCashFlowInfoRef>& sources,
                              const orv::Decimal& totalDistributed, const orv::Date& day, orv::Error* error)
{
    // The envelope budget may have gone since the step looked it up (removed in another window, or
    // by sync): nothing is written into a deleted object.
    if (!cashFlowBudget || cashFlowBudget->isDeleted() || !cashFlowBudget->managedObjectContext()) {
        orv::setError(error,
                      orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                       QCoreApplication::translate("ORVBudgetEnvelopePresenter",
                                                                   "The budget has no envelopes, so no cash was distributed.")));
        return false;
    }
    // Counts down from the list size, so three destinations get 3, 2 and 1; a destination without
    // an envelope uses up no number.
    qint64 priority = destinations.size();
    std::shared_ptr<ORVCAccountingCashFlowTransaction> transaction;
    for (const auto& destination : destinations) {
        const auto envelope = distributionEnvelope(*cashFlowBudget, *destination);
        if (!envelope)
            continue;
        envelope->setFillPriority(priority--);
        if (!destination->adjustmentAmount || destination->adjustmentAmount->isZero())
            continue;
        std::shared_ptr<ORVCAccountingCashFlowLineItem> line;
        // Stays open until a line yields a transaction, so a first destination without an
        // adjustment leaves this to a later one.
        if (!transaction) {
            line = envelope->findOrCreateCashFlowLineItemOnDate(day, true);
            transaction = line ? line->cashFlowTransaction() : nullptr;
        } else {
            line = transaction->insertCashFlowLineItemInCashFlowCategory(envelope, QString());
        }
        if (line)
            addToDistributionLine(line, *destination->adjustmentAmount);
    }
    // Without a transaction the sources stay undrawn; storing the priorities alone still counts as
    // success.
    if (!transaction)
        return true;
    orv::Decimal still = totalDistributed;
    for (const auto& source : sources) {
        if (still.sign() <= 0 || !source->envelopeAmount)
            break;
        // With 100 to draw from envelopes of 60 and 70, the first gives 60 and the second the 40
        // still open.
        const orv::Decimal take = source->envelopeAmount->compare(still) < 0 ? *source->envelopeAmount : still;
        const auto envelope = distributionEnvelope(*cashFlowBudget, *source);
        const auto line = envelope ? transaction->insertCashFlowLineItemInCashFlowCategory(envelope, QString()) : nullptr;
        source->adjustmentAmount = take.negated();
        if (line)
            line->setAmount(take.negated());
        still = still.subtracting(take);
    }
    return true;
}
