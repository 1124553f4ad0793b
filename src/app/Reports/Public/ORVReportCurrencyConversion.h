#pragma once
// The one currency rule of every report: an amount of another currency is converted at the line
// item's own rate, else at the document's stored rate between the two currencies, and never at a
// rate of 1. When neither gives a rate the total it belongs to is unavailable, and the missing
// currency pairs are named so that the page can say why (in a tooltip or a footnote). Budgets, the
// source list's group totals and registers follow the same rule, so a report and a budget over the
// same accounts never disagree.
//
// Totals are formed on the queue of the line items' context (a report operation's thread).
#include "Reports/Public/ORVReportAmount.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"

#include <QStringList>

#include <memory>

class ORVCAccountingContext;

namespace ORVReportCurrencyConversion {

// The currency a report's figures are in: the one its configuration names, else the document's
// display currency (read in the context); empty when neither names one.
QString reportCurrencyID(const QString& configuredCurrencyID, const std::shared_ptr<ORVCAccountingContext>& context);

// The rate from one currency to another: 1 for the same currency, else the document's stored rate,
// else none (the pair is then recorded in `missingPairs` when given, as "FROM → TO" by code).
ORVCAccountingExchangeRateHandler exchangeRateHandler(const std::shared_ptr<QStringList>& missingPairs = nullptr);

// The sum of the line items' account amounts of the sum type (ORVCAccountingSumType) in the
// currency. Without a currency the amounts are added as they are only when they share one
// currency; otherwise the total is unavailable.
ORVReportAmount totalForLineItems(const ORVCAccountingLineItemList& lineItems, const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                  qint32 sumType = ORVCAccountingSumAll);

// A line item's account amount as a report read it from stored values, for totals formed without
// the line item's object: its account currency and, only where the amount converts into another
// currency, the line item itself (whose own rate, or its siblings', comes before the stored one).
struct LineAmount {
    orv::Decimal accountAmount;
    std::shared_ptr<ORVCAccountingCurrency> accountCurrency;
    std::shared_ptr<ORVCAccountingLineItem> lineItem;
};

// totalForLineItems of the line items these amounts are read from, by the same rule: the same
// figure, the same missing pairs.
ORVReportAmount totalForLineAmounts(const QList<LineAmount>& lines, const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                    qint32 sumType = ORVCAccountingSumAll);

} // namespace ORVReportCurrencyConversion
