#pragma once
// The offer a register makes before it commits an inline edit: when the payee, the split lines or
// the transaction type of an imported line item changed while its import rule was edited with it,
// the other line items of the same section imported in the last day that the rule matches can
// take the rule's template too. This file holds the offer's parts that need no window: which line
// items are offered, the sheet's texts and the template applied. Main thread, the edit's context.
#include "Accounting/Templates/Model/ORVCAccountingTransactionFieldOptions.h"
#include "platform/Date.h"

#include <QList>
#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingImportSourceTemplateSelector;
class ORVCAccountingLineItem;

namespace ORVLineItemTemplateOffer {
using LineItems = QList<std::shared_ptr<ORVCAccountingLineItem>>;

// Where the user's "Disable this feature" is kept among the suppressed warning dialogs.
inline const QString suppressionSetting = QStringLiteral("kORVTransactionTableApplyTemplateToOtherRecentTransactions");
// The edited fields that make the offer, and the fields the template gives the other line items:
// split lines, title and transaction type (never the amount, the note or the check number).
inline constexpr ORVCAccountingTransactionFieldOptions fieldOptions =
    ORVCAccountingTransactionFieldLineItems | ORVCAccountingTransactionFieldTitle | ORVCAccountingTransactionFieldTransactionType;

// Imported line items badged as new are those with a source recorded after this date.
orv::Date markDateForImportBadging(orv::Date now);

// The line items of the context, in the section's order, that the offer is for: each with an
// imported source of match type 1 recorded after the mark date, matched by the rule, found in the
// context by its unique id and not the edited line item.
LineItems offeredLineItems(const ORVCAccountingImportSourceTemplateSelector& rule, const std::shared_ptr<ORVCAccountingLineItem>& edited,
                           const LineItems& sectionLineItems, ORVCAccountingContext& context, orv::Date markDate);

// "Do you want to apply this change to the other 2 transactions like this one? …"
QString messageText(qsizetype count);
// The offered line items by their simple descriptions: the one, the first and last of two, or
// the first three.
QString informativeText(const LineItems& offered);

// The rule's template applied to every offered line item with the offer's field options, the
// running balances of the accounts involved held for the whole change. False without a template.
bool applyTemplate(const ORVCAccountingImportSourceTemplateSelector& rule, const LineItems& offered);
} // namespace ORVLineItemTemplateOffer
