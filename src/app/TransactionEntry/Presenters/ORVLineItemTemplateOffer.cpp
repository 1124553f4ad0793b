/*
 * Finds the line items of a section that a template rule also matches, words the question that
 * offers them to the user, and applies the rule's template to them. offeredLineItems builds the
 * list, which messageText (as a count) and informativeText describe and applyTemplate then
 * changes. Nothing is kept between calls, so the caller carries the same list from one step to the
 * next.
 */
#include "TransactionEntry/Presenters/ORVLineItemTemplateOffer.h"

#include "TransactionEntry/Public/ORVLineItemDescriptor.h"
#include "TransactionEntry/Public/ORVLineItemTableEdits.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"

#include <QCoreApplication>

namespace {

QString templateOfferTr(const char* text)
{
    return QCoreApplication::translate("ORVLineItemTemplateOffer", text);
}

} // namespace

orv::Date ORVLineItemTemplateOffer::markDateForImportBadging(orv::Date now)
{
    return now.addingTimeInterval(-86400);
}

ORVLineItemTemplateOffer::LineItems ORVLineItemTemplateOffer::offeredLineItems(const ORVCAccountingImportSourceTemplateSelector& rule,
                                                                               const std::shared_ptr<ORVCAccountingLineItem>& edited,
                                                                               const LineItems& sectionLineItems,
                                                                               ORVCAccountingContext& context, orv::Date markDate)
{
    LineItems offered;
    // An item must pass the flag test for `markDate`, then match the rule with a result above
    // zero; nulls are skipped. Section order is kept, which decides the items informativeText
    // names.
    for (const auto& lineItem : sectionLineItems) {
        if (!lineItem || !(lineItem->attributesUsingMarkDate(markDate) & ORVCLineItemAttributeMatchType1SinceMark))
            continue;
        if (!(rule.evaluateMatchForLineItem(*lineItem) > 0))
            continue;
        // The section's object serves only for its id and the tests; what is offered is the object
        // `context` gives for that id. `edited` is left out by pointer, so it has to be that
        // context's own object.
        const auto inContext = lineItemForId(context, lineItem->uniqueID());
        if (inContext && inContext != edited)
            offered << inContext;
    }
    return offered;
}

QString ORVLineItemTemplateOffer::messageText(qsizetype count)
{
    return templateOfferTr("Do you want to apply this change to the other %1 %2 like this one? The transaction note won't be changed.")
        .arg(count)
        .arg(count == 1 ? templateOfferTr("transaction") : templateOfferTr("transactions"));
}

QString ORVLineItemTemplateOffer::informativeText(const LineItems& offered)
{
    const auto describe = [](const std::shared_ptr<ORVCAccountingLineItem>& lineItem) {
        return lineItem ? ORVLineItemDescriptor::simpleDescriptionForLineItem(*lineItem) : QString();
    };
    if (offered.isEmpty())
        return {};
    if (offered.size() == 1)
        return templateOfferTr("The transaction is:\n%1").arg(describe(offered.first()));
    // The multi-argument arg fills the places in one pass, so a description that itself contains
    // "%2" is not filled in again.
    if (offered.size() == 2)
        return templateOfferTr("The transactions are:\n%1\n%2").arg(describe(offered.first()), describe(offered.last()));
    // With five offered, three are named here and the other two show only in messageText's count.
    return templateOfferTr("The first 3 transactions are:\n%1\n%2\n%3")
        .arg(describe(offered.at(0)), describe(offered.at(1)), describe(offered.at(2)));
}

bool ORVLineItemTemplateOffer::applyTemplate(const ORVCAccountingImportSourceTemplateSelector& rule, const LineItems& offered)
{
    const auto transactionTemplate = rule.transactionTemplate();
    if (!transactionTemplate)
        return false;
    // One hold spans the whole loop and lasts until return. Each transaction's accounts are added
    // before the template is applied to it, while its line items still show the accounts they had.
    ORVLineItemTableBalanceHold balances;
    for (const auto& line : transactionTemplate->lineItemTemplates())
        if (line)
            balances.hold(line->account());
    for (const auto& lineItem : offered) {
        if (!lineItem)
            continue;
        const auto transaction = lineItem->transaction();
        for (const auto& member : transaction ? transaction->lineItems() : LineItems())
            balances.hold(member->account());
        transactionTemplate->applyToLineItem(lineItem, fieldOptions);
    }
    // True means the rule had a template, even when `offered` was empty.
    return true;
}
