// Writing one foreign transaction into the import account once the run has decided it is new:
// the transaction type, the other side of a transfer, the new transaction with its fields, tags
// and category, the security details, the source record that ties the line item to the foreign
// transaction, and the user's import rules. Recording a source is also how recognition marks a
// line item it matched.

#include "Accounting/Import/ORVCAccountingTransactionImporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingSecurityLineItemData.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionFieldOptions.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

namespace {

constexpr double kWritingWeek = 604800.0;

// Split lines, title, transaction type and note; never the amount or the check number.
constexpr ORVCAccountingTransactionFieldOptions kWritingImportRuleFields = ORVCAccountingTransactionFieldLineItems
    | ORVCAccountingTransactionFieldTitle | ORVCAccountingTransactionFieldTransactionType | ORVCAccountingTransactionFieldNote;

bool writingAccountAllowsType(const ORVCAccountingPrimaryAccount& account, const ORVCAccountingTransactionType* type)
{
    return type
        && ORVCAccountingAccountBaseClassTables::validTransactionBaseTypesForAccountClass(account.accountClass())
               .contains(quint64(type->baseType()));
}

void writingLogFailure(bool done, const char* what, const orv::Error& failure)
{
    if (!done)
        ORVFLog("Import could not set the %1: %2", QString::fromUtf8(what), failure.debugDescription());
}

} // namespace

ORVCAccountingTransactionImporter::LineItemRef ORVCAccountingTransactionImporter::importTransaction(const Object& transaction,
                                                                                                    orv::Error* error)
{
    if (!m_primaryAccount || !m_accountingContext)
        return nullptr;
    qint64 distribution = 0;
    TypeRef type = transactionTypeForTransaction(transaction, &distribution);
    const Amount amount = amountForTransaction(transaction);

    LineItemRef partner;
    if (type && (type->cashTransactionType() || (distribution == 2 && type->canTransferSecurityValue())))
        partner = findTransferLineItemForTargetAccount(m_primaryAccount, transaction);

    if (!writingAccountAllowsType(*m_primaryAccount, type.get())) {
        type = transactionTypeForBaseType(*m_accountingContext, amount && amount->sign() > 0 ? 1 : 2);
        ORVFSoftAssert(writingAccountAllowsType(*m_primaryAccount, type.get()), "Every account should support Deposit or Withdrawal");
    }

    LineItemRef lineItem;
    quint64 matchType = 1;
    bool created = false;
    orv::Error failure;
    if (partner) {
        // The other side of a transfer recorded elsewhere moves into the import account.
        lineItem = partner;
        matchType = 3;
        holdRunningBalancesOfTransaction(partner);
        partner->setAccount(m_primaryAccount);
        if (const auto owner = partner->transaction()) {
            const auto ownType = owner->transactionType();
            if (type && type->securityRequired() && (!ownType || !ownType->securityRequired()))
                writingLogFailure(owner->setTransactionType(type, &failure), "transfer's type", failure);
            const auto number = transactionNumberForTransaction(transaction);
            if (!owner->checkNumber() && number)
                writingLogFailure(owner->setCheckNumber(QVariant::fromValue(*number), &failure), "transfer's check number", failure);
            if (owner->title().isEmpty())
                writingLogFailure(owner->setTitle(titleForTransaction(transaction), &failure), "transfer's title", failure);
            // The line of a split is a leg of its own: what the source says of it is that leg's
            // memo, never the whole transaction's note.
            if (owner->note().isEmpty() && !owner->isSplit())
                writingLogFailure(owner->setNote(noteForTransaction(transaction), &failure), "transfer's note", failure);
            else if (partner->memo().isEmpty())
                writingLogFailure(partner->setMemo(noteForTransaction(transaction), &failure), "transfer's memo", failure);
        }
        associateTagsToLineItem(partner, transaction);
        // A source it brings along is now one of the import account's.
        if (const SourceRef brought = partner->sourceForType(m_sourceType))
            noteRecordedSource(brought);
    } else if (const LineItemRef resolved = resolveIdiosyncraticTransaction(transaction, m_primaryAccount)) {
        lineItem = resolved;
        holdRunningBalancesOfTransaction(resolved);
    } else {
        lineItem = insertNewTransactionOfType(*m_primaryAccount, type, dateForTransaction(transaction), amount, error);
        if (!lineItem)
            return nullptr;
        created = true;
        if (const auto owner = lineItem->transaction()) {
            if (const CurrencyRef currency = currencyForTransaction(transaction))
                writingLogFailure(owner->setCurrency(currency, &failure), "currency", failure);
            writingLogFailure(owner->setTitle(titleForTransaction(transaction), &failure), "title", failure);
            writingLogFailure(owner->setNote(noteForTransaction(transaction), &failure), "note", failure);
            if (const auto number = transactionNumberForTransaction(transaction))
                writingLogFailure(owner->setCheckNumber(QVariant::fromValue(*number), &failure), "check number", failure);
        }
        associateTagsToLineItem(lineItem, transaction);
        categorizeLineItem(lineItem, transaction);
    }

    if (!lineItem)
        return nullptr;
    // A transfer's other side recorded elsewhere is matched, not added.
    if (partner)
        ++m_importCounts.matched;
    else
        ++m_importCounts.added;
    if (type && type->securityRequired() && m_primaryAccount->supportsSecurityLineItems())
        addSecurityInfoToLineItem(lineItem, distribution, transaction);
    processMatchedLineItem(lineItem, nullptr, transaction, matchType);
    // Rules match on the line item's sources, so they follow the source record.
    if (created && shouldApplyImportRulesToTransaction(transaction))
        applyImportSourceTemplatesToLineItem(lineItem);
    // Any other leg the transaction has in the import account is a candidate for later batches.
    if (m_inRun)
        for (const auto& sibling : lineItem->orderedSiblingLineItems())
            if (sibling->account() == m_primaryAccount)
                noteWrittenLineItem(sibling);
    return lineItem;
}

void ORVCAccountingTransactionImporter::processMatchedLineItem(const LineItemRef& lineItem, const SourceRef& source,
                                                               const Object& transaction, quint64 matchType)
{
    if (!lineItem || !transaction)
        return;
    const bool pending = isPendingTransaction(transaction);
    orv::Error failure;
    if (source) {
        m_pendingLineItems.remove(source->sourceIdentifier());
        const OptionalDate newDate = dateForTransaction(transaction);
        const Amount newAmount = amountForTransaction(transaction);
        if (m_updateMatchedTransactions) {
            // Only what the user left as the source last reported it follows the source.
            const QString newTitle = sourceTitleForTransaction(transaction);
            if (const auto owner = lineItem->transaction()) {
                if (newDate && owner->date() == source->date() && owner->date() != newDate) {
                    holdRunningBalancesOfTransaction(lineItem);
                    writingLogFailure(owner->setDate(newDate, &failure), "matched date", failure);
                }
                if (!newTitle.isNull() && owner->title() == source->details() && owner->title() != newTitle)
                    writingLogFailure(owner->setTitle(newTitle, &failure), "matched title", failure);
            }
            if (newAmount && !newAmount->isNaN() && source->amount() == lineItem->accountAmount()
                && lineItem->accountAmount() != *newAmount) {
                holdRunningBalancesOfTransaction(lineItem);
                writingLogFailure(lineItem->setAccountAmount(newAmount, &failure), "matched amount", failure);
            }
            writingLogFailure(source->updateSourceWithIdentifier(sourceIdentifierForTransaction(transaction), newDate, newAmount,
                                                                 sourceDetailsForTransaction(transaction), &failure),
                              "source", failure);
            noteRecordedSource(source);
        }
        // Only a flag that changes (or was never set) is written: the store counts any write as an
        // update, and a statement imported again would otherwise leave every source it holds
        // updated for nothing, for every later read to overlay and the save to write.
        if (const QVariant permanence = source->primitiveValueForKey(QStringLiteral("pPermanent"));
            !permanence.isValid() || permanence.toBool() != !pending)
            writingLogFailure(source->setPermanent(!pending, &failure), "source's permanence", failure);
    } else {
        noteRecordedSource(lineItem->insertNewSourceForType(m_sourceType, sourceIdentifierForTransaction(transaction),
                                                            dateForTransaction(transaction), amountForTransaction(transaction),
                                                            sourceDetailsForTransaction(transaction), matchType, !pending));
    }
    if (!pending && isClearedTransaction(transaction))
        writingLogFailure(lineItem->setCleared(true, &failure), "cleared state", failure);
    noteWrittenLineItem(lineItem);
    didFinishImportingTransaction(transaction);
}

bool ORVCAccountingTransactionImporter::isTransferPartnerCandidate(const LineItemRef& candidate, const PrimaryAccountRef& account)
{
    const auto owner = candidate->transaction();
    const auto type = owner ? owner->transactionType() : nullptr;
    if (!type || !type->cashTransactionType())
        return false;
    const auto where = candidate->account();
    if (where && where->accountKind() != ORVCAccountKindCategory)
        return false;
    // The very currency of the account: a leg in another currency is no transfer.
    return owner->currency() && owner->currency() == account->currency();
}

bool ORVCAccountingTransactionImporter::siblingsAllowTransfer(const LineItemRef& candidate, const PrimaryAccountRef& account)
{
    for (const auto& sibling : candidate->orderedSiblingLineItems()) {
        if (sibling->account() == account)
            return false;
        const auto data = sibling->securityData();
        if (data && data->hasSecurityData() && data->distributionType() != 2)
            return false;
    }
    return true;
}

ORVCAccountingTransactionImporter::LineItemRef
ORVCAccountingTransactionImporter::findTransferLineItemForTargetAccount(const PrimaryAccountRef& account, const Object& transaction)
{
    if (!m_autoMatchTransfers || !account)
        return nullptr;
    bool eligible = true;
    if (LineItemRef named = findTransferLineItemForTransaction(transaction, &eligible)) {
        _ORVFDebugLog("matched line item %1 of transaction %2, with transaction %3", named->debugDescription(), "", "");
        return named;
    }
    if (!eligible || isPendingTransaction(transaction))
        return nullptr;
    const Amount amount = amountForTransaction(transaction);
    const OptionalDate date = dateForTransaction(transaction);
    const auto context = account->managedObjectContext();
    if (!amount || amount->isNaN() || amount->isZero() || !date || !context)
        return nullptr;
    LineItemRef best;
    double bestScore = ORVCAccountingImportMatchPair::noMatchScore;
    const auto candidates = transferCandidates(*amount, *date);
    for (const auto& candidate : candidates) {
        if (!candidate || !isTransferPartnerCandidate(candidate, account))
            continue;
        const double score = matchScoreForTransactionToImport(transaction, candidate);
        if (score < bestScore && siblingsAllowTransfer(candidate, account)) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

void ORVCAccountingTransactionImporter::loadTransferCandidates(const OptionalDate& earliest, const OptionalDate& latest)
{
    const auto context = m_primaryAccount ? m_primaryAccount->managedObjectContext() : nullptr;
    if (!m_autoMatchTransfers || !earliest || !latest || !context) {
        m_transferCandidates.reset();
        return;
    }
    TransferCandidates loaded{earliest->addingTimeInterval(-kWritingWeek), latest->addingTimeInterval(kWritingWeek), {}, {}};
    // In a run the candidates of earlier batches serve as long as they cover this batch's window:
    // nothing the run writes ever qualifies (each of its transactions keeps a leg in the import
    // account) and every candidate is filtered on its live date and amount. When they do not,
    // the window read again is widened on the side the batches move to by the span read so far,
    // so that a download of many batches reads its candidates a few times rather than per batch.
    if (m_inRun && m_transferCandidates) {
        const TransferCandidates& held = *m_transferCandidates;
        if (loaded.start >= held.start && loaded.end <= held.end)
            return;
        const orv::Date start = std::min(loaded.start, held.start);
        const orv::Date end = std::max(loaded.end, held.end);
        const double span = end.timeIntervalSince(start);
        loaded.start = loaded.start < held.start ? start.addingTimeInterval(-span) : start;
        loaded.end = loaded.end > held.end ? end.addingTimeInterval(span) : end;
    }
    m_transferCandidates.reset();
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pTransaction.pDate >= %@ AND pTransaction.pDate < %@"),
                                                             {QVariant::fromValue(loaded.start), QVariant::fromValue(loaded.end)}));
    const auto objects = context->executeFetchRequest(request);
    if (!objects)
        return; // each transaction then asks on its own
    // Their transactions in one read rather than one read each as their dates are asked for.
    loaded.transactions = context->prefetchRelationships(*objects, {QStringLiteral("pTransaction")});
    for (const auto& object : *objects)
        if (auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
            loaded.byAmount[lineItem->transactionAmount().value_or(orv::Decimal())].append(std::move(lineItem));
    m_transferCandidates = std::move(loaded);
}

void ORVCAccountingTransactionImporter::forgetTransferCandidates()
{
    m_transferCandidates.reset();
}

// The line items whose transaction amount is the amount, dated from a week before the date to
// before a week after it: from the batch's candidates when the window lies in theirs (nothing the
// batch writes qualifies later: each of its transactions has a leg in the import account), else
// in a fetch of their own.
QList<ORVCAccountingTransactionImporter::LineItemRef> ORVCAccountingTransactionImporter::transferCandidates(const orv::Decimal& amount,
                                                                                                            const orv::Date& date)
{
    const orv::Date start = date.addingTimeInterval(-kWritingWeek);
    const orv::Date end = date.addingTimeInterval(kWritingWeek);
    if (!m_transferCandidates || start < m_transferCandidates->start || end > m_transferCandidates->end) {
        const auto context = m_primaryAccount ? m_primaryAccount->managedObjectContext() : nullptr;
        return context ? lineItemsWithTransactionAmount(amount, start, end, *context) : QList<LineItemRef>();
    }
    QList<LineItemRef> candidates;
    const auto found = m_transferCandidates->byAmount.find(amount);
    if (found == m_transferCandidates->byAmount.end())
        return candidates;
    for (const auto& lineItem : found->second) {
        const auto owner = lineItem->transaction();
        const auto when = owner ? owner->date() : std::nullopt;
        if (!lineItem->isDeleted() && when && *when >= start && *when < end && lineItem->transactionAmount() == amount)
            candidates.append(lineItem);
    }
    return candidates;
}

ORVCAccountingTransactionImporter::LineItemRef ORVCAccountingTransactionImporter::lastSiblingOf(const LineItemRef& lineItem)
{
    const auto siblings = lineItem ? lineItem->orderedSiblingLineItems() : QList<LineItemRef>();
    ORVFSoftAssert(siblings.size() == 1, "We should only have a transaction with 2 line items at this point");
    return siblings.isEmpty() ? nullptr : siblings.last();
}

void ORVCAccountingTransactionImporter::categorizeLineItem(const LineItemRef& lineItem, const Object& transaction)
{
    if (!m_useSourceCategories)
        return;
    AccountRef category = categoryForTransaction(transaction);
    if (!category)
        return;
    const LineItemRef sibling = lastSiblingOf(lineItem);
    if (!sibling)
        return;
    orv::Error failure;
    if (sibling->validateAccount(category, &failure)) {
        holdRunningBalancesOfAccount(category);
        sibling->setAccount(category);
    } else {
        ORVFLog("Import categorization, invalid category: %1 error: %2", category->name(), failure.debugDescription());
    }
}

void ORVCAccountingTransactionImporter::associateTagsToLineItem(const LineItemRef& lineItem, const Object& transaction)
{
    const auto tags = tagsForTransaction(transaction);
    if (!tags || tags->isEmpty())
        return;
    const LineItemRef sibling = lastSiblingOf(lineItem);
    if (!sibling)
        return;
    orv::Error failure;
    writingLogFailure(sibling->setTags(*tags, &failure), "tags", failure);
}

bool ORVCAccountingTransactionImporter::applyImportSourceTemplatesToLineItem(const LineItemRef& lineItem)
{
    const auto owner = lineItem ? lineItem->transaction() : nullptr;
    const auto type = owner ? owner->transactionType() : nullptr;
    if (!owner || (type && type->securityRequired()) || !m_accountingContext)
        return false;
    const auto extension = templateContextExtension(*m_accountingContext);
    const auto selector = extension ? extension->preferredImportSourceTemplateSelectorForLineItem(*lineItem) : nullptr;
    if (!selector)
        return false;
    const auto transactionTemplate = selector->transactionTemplate();
    if (!transactionTemplate) {
        ORVFLog("We have an import match template without a transaction template, it should be deleted");
        return false;
    }
    // The rule may move the other leg into any account.
    for (const auto& sibling : lineItem->orderedSiblingLineItems())
        holdRunningBalancesOfAccount(sibling->account());
    transactionTemplate->applyToLineItem(lineItem, kWritingImportRuleFields);
    for (const auto& sibling : lineItem->orderedSiblingLineItems())
        holdRunningBalancesOfAccount(sibling->account());
    return true;
}
