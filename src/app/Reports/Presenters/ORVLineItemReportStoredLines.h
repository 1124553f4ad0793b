#pragma once
// The transaction report's lines read from the store's columns instead of as objects: for the
// transactions of the report's fetch, in its order, the line item that stands for each in the
// source accounts (the rule of ORVCAccountingTransaction::bestLineItemForSourceAccounts, applied
// to the stored values of its line items) with its account amount and currency. Only where the
// store alone decides what the fetch finds (see orv::fetchStoredValues); otherwise there is no
// answer and the report reads objects, which see unsaved changes.
//
// Line items whose amounts the stored columns do not give alone are made as objects, each group
// as one batch: a security line item (its security data may lock its amounts) and, when the
// report has a currency, a line item of another currency (its own rate or its siblings' convert
// it). Run on the context's queue.
#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectID.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace orv {
class ManagedObjectContext;
}
class ORVCAccountingAccountBase;
class ORVCAccountingCurrency;

struct ORVLineItemReportStoredLine {
    orv::ManagedObjectID lineItemID;
    std::shared_ptr<ORVCAccountingAccountBase> account; // none for an uncategorised line
    QString transactionTitle;
    // The account amount, its currency, and the line item where it converts or is a security's.
    ORVReportCurrencyConversion::LineAmount amount;
    // The stored values of the register's order keys (orderedLineItemSortDescriptors), as the
    // line item's own values read.
    QVariantList registerKeys;
};

struct ORVLineItemReportStoredRead {
    orv::FetchRequest transactions; // the report's transaction fetch, with its order
    QList<std::shared_ptr<ORVCAccountingAccountBase>> sourceAccounts; // the report's working source accounts
    std::shared_ptr<ORVCAccountingCurrency> reportCurrency; // null: nothing converts
    bool readsTitles = false; // the transactions' titles are wanted
    std::function<bool()> isCancelled;
};

// The lines, one per transaction that has one, in the fetch's order; none where objects must
// answer or the read was cancelled (`cancelled` then says so).
std::optional<QList<ORVLineItemReportStoredLine>> readLineItemReportStoredLines(orv::ManagedObjectContext& context,
                                                                                const ORVLineItemReportStoredRead& read, bool* cancelled);
