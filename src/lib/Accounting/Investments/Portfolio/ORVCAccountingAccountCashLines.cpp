/*
 * Builds the cash lines of an investment account by two routes. The bulk route reads the needed
 * columns of the account's line items in one fetch, then combines them with base types and
 * currencies looked up once each; it returns nullopt when there is no context or the fetch is not
 * answered. The other route fills the same record for a single line item through its model
 * accessors.
 */
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountCashLines.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingPlainAmounts.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingSecurityLineItemData.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityTradeFields.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoredValueFetch.h"

#include <QHash>

#include <vector>

namespace {

// Positions in the key path list that readStoredCashLines passes to the fetch. The two must stay
// in the same order: DateColumn is 6 because pTransaction.pDate is the seventh path. A path added
// or moved in one place only would make rows be read from the wrong column.
enum CashLineColumn {
    TransactionColumn,
    SecurityLineItemColumn,
    ClearedColumn,
    StatementColumn,
    TransactionAmountColumn,
    ExchangeRateColumn,
    DateColumn,
    AdjustmentColumn,
    TypeColumn,
    CurrencyColumn,
    SecurityAmountColumn,
    SecurityIncomeColumn,
    DistributionColumn
};

// One line item as the store holds it.
struct StoredCashLine {
    orv::ManagedObjectID transaction;
    orv::ManagedObjectID transactionType;
    orv::ManagedObjectID currency;
    // Set when the line item has a security line item at all, even if the amounts stored on it are
    // absent.
    bool securityData = false;
    bool cleared = false;
    bool reconciled = false;
    bool adjustment = false;
    ORVFAmount transactionAmount;
    ORVFAmount exchangeRate;
    std::optional<orv::Date> date;
    ORVCAccountingSecurityStoredFields fields;
};

// An absent relationship becomes a null ID, which later code tests with isNull().
orv::ManagedObjectID cashLineID(const QVariant& value)
{
    return value.isValid() ? value.value<orv::ManagedObjectID>() : orv::ManagedObjectID();
}

// Keeps an absent amount distinct from a stored zero.
ORVFAmount cashLineAmount(const QVariant& value)
{
    return value.isValid() ? ORVFAmount(value.value<orv::Decimal>()) : std::nullopt;
}

std::optional<std::vector<StoredCashLine>> readStoredCashLines(orv::ManagedObjectContext& context, const QVariant& account)
{
    std::vector<StoredCashLine> lines;
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    // No sort order is set, so the lines come in whatever order the store yields them.
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pAccount == %@"), {account}));
    const orv::StoredValueFetch fetched = orv::visitStoredValues(
        context, request,
        {QStringLiteral("pTransaction"), QStringLiteral("pSecurityLineItem"), QStringLiteral("pCleared"), QStringLiteral("pStatement"),
         QStringLiteral("pTransactionAmount"), QStringLiteral("pExchangeRate"), QStringLiteral("pTransaction.pDate"),
         QStringLiteral("pTransaction.pAdjustment"), QStringLiteral("pTransaction.pTransactionType"),
         QStringLiteral("pTransaction.pCurrency"), QStringLiteral("pSecurityLineItem.pAmount"), QStringLiteral("pSecurityLineItem.pIncome"),
         QStringLiteral("pSecurityLineItem.pDistributionType")},
        [&](const orv::StoredValueRow& row) {
            // The reference is good only within this callback, since the next row's emplace_back
            // may move the vector's elements.
            StoredCashLine& line = lines.emplace_back();
            line.transaction = cashLineID(row.value(TransactionColumn));
            line.securityData = row.value(SecurityLineItemColumn).isValid();
            line.cleared = row.value(ClearedColumn).toBool();
            line.reconciled = row.value(StatementColumn).isValid();
            line.transactionAmount = cashLineAmount(row.value(TransactionAmountColumn));
            line.exchangeRate = cashLineAmount(row.value(ExchangeRateColumn));
            // A line without a transaction stays in the result with no date, no adjustment and
            // null type and currency IDs; only the columns reached through the transaction are
            // skipped.
            if (line.transaction.isNull())
                return;
            if (const QVariant date = row.value(DateColumn); date.isValid())
                line.date = date.value<orv::Date>();
            line.adjustment = row.value(AdjustmentColumn).toBool();
            line.transactionType = cashLineID(row.value(TypeColumn));
            line.currency = cashLineID(row.value(CurrencyColumn));
            // Without security data the remaining columns have nothing to read, so the fields keep
            // their defaults.
            if (!line.securityData)
                return;
            line.fields.amount = cashLineAmount(row.value(SecurityAmountColumn));
            line.fields.income = cashLineAmount(row.value(SecurityIncomeColumn));
            const QVariant distribution = row.value(DistributionColumn);
            line.fields.distributionType = distribution.isValid() ? distribution.toLongLong() : 0;
        });
    // Rows gathered before an unanswered fetch are dropped, so the caller gets a complete list or
    // nullopt. An answered fetch without rows gives an empty list instead.
    if (fetched.status != orv::StoredValueFetch::Status::Answered)
        return std::nullopt;
    return lines;
}

// The few transaction types' base types, by id.
QHash<orv::ManagedObjectID, qint64> cashLineBaseTypes(orv::ManagedObjectContext& context)
{
    // Keyed by object ID so that a line's base type is found from its type column without loading
    // its transaction.
    QHash<orv::ManagedObjectID, qint64> baseTypes;
    const auto types = orvcExecuteFetchRequest(context, orv::FetchRequest(ORVCAccountingTransactionType::EntityName));
    for (const auto& object : types.value_or(QList<orv::ManagedObjectRef>{}))
        if (const auto type = std::dynamic_pointer_cast<ORVCAccountingTransactionType>(object))
            baseTypes.insert(type->objectID(), type->baseType());
    return baseTypes;
}

} // namespace

std::optional<QList<ORVCAccountingAccountCashLine>> orvcAccountCashLinesFromStoredValues(const ORVCAccountingAccountBase& account)
{
    const auto context = account.managedObjectContext();
    if (!context)
        return std::nullopt;
    // On a const account shared_from_this() would yield a pointer to const; the cast gives the
    // non-const pointer used as the predicate's argument.
    const auto stored =
        readStoredCashLines(*context, orv::variantFromObject(const_cast<ORVCAccountingAccountBase&>(account).shared_from_this()));
    if (!stored)
        return std::nullopt;
    const QHash<orv::ManagedObjectID, qint64> baseTypes = cashLineBaseTypes(*context);
    // A line item's amounts are in its account's currency, else its transaction's: each currency
    // and its rounding are made once.
    struct CashLineCurrency {
        std::shared_ptr<ORVCAccountingCurrency> currency;
        std::shared_ptr<const orv::DecimalBehavior> rounding;
    };
    const auto accountCurrency = account.currency();
    // Also serves lines for which neither the account nor the transaction has a currency; its
    // currency pointer is then null.
    const CashLineCurrency ownCurrency{accountCurrency, orvcRoundingBehavior(accountCurrency)};
    QHash<orv::ManagedObjectID, CashLineCurrency> transactionCurrencies;
    // The returned reference may point into transactionCurrencies, where a later insert can
    // invalidate it. The loop below calls this once per line and is done with the result before
    // the next call.
    const auto currencyOf = [&](const StoredCashLine& line) -> const CashLineCurrency& {
        // The account's currency wins: a USD transaction in a EUR account is handled in EUR, and
        // its own currency is never looked up.
        if (accountCurrency || line.currency.isNull())
            return ownCurrency;
        auto found = transactionCurrencies.find(line.currency);
        if (found == transactionCurrencies.end()) {
            const auto currency = std::dynamic_pointer_cast<ORVCAccountingCurrency>(context->objectWithID(line.currency));
            // The entry is stored even when the object is not a currency, so each ID is resolved
            // only once.
            found = transactionCurrencies.insert(line.currency, {currency, orvcRoundingBehavior(currency)});
        }
        return *found;
    };

    QList<ORVCAccountingAccountCashLine> lines;
    lines.reserve(qsizetype(stored->size()));
    for (const StoredCashLine& line : *stored) {
        ORVCAccountingAccountCashLine& cash = lines.emplace_back();
        cash.date = line.date;
        cash.adjustment = line.adjustment;
        // Being on a statement outranks the cleared flag: a line with both is Reconciled.
        cash.reconciledState = line.reconciled ? ORVCAccountingLineItem::Reconciled
                                               : (line.cleared ? ORVCAccountingLineItem::Cleared : ORVCAccountingLineItem::NotCleared);
        const CashLineCurrency& currency = currencyOf(line);
        // cend() stands both for a line without a type and for a type missing from the map.
        const auto type = line.transactionType.isNull() ? baseTypes.cend() : baseTypes.constFind(line.transactionType);
        const qint64 baseType = type == baseTypes.cend() ? 0 : *type;
        if (line.securityData) {
            const ORVCAccountingSecurityEffectiveFields fields = orvcSecurityEffectiveFields(baseType, line.fields);
            cash.hasSecurityData = true;
            cash.distributionType = fields.distributionType;
            // Set for every line with security data, including those whose account amount is
            // worked out by the plain route below.
            cash.securityAmount = fields.amount.value_or(orv::Decimal());
            // Security data locks the amounts of a line item whose transaction's type requires a security.
            if (type != baseTypes.cend() && ORVCAccountingBaseTypeFlags::securityRequired(baseType)) {
                cash.accountAmount = orvcSecurityAccountAmountForBaseType(baseType, fields.distributionType, fields.amount, fields.income,
                                                                          currency.rounding.get());
                continue;
            }
        }
        // Reached by lines without security data and by those whose type is unknown or requires no
        // security; the amount then comes from the transaction amount and exchange rate.
        cash.accountAmount = orvcPlainAccountAmount(line.transactionAmount, line.exchangeRate, currency.currency);
    }
    return lines;
}

// Takes the account amount and reconciled state as the line item answers them instead of deriving
// them from stored columns. Without a transaction, date and adjustment keep the record's defaults.
ORVCAccountingAccountCashLine orvcAccountCashLineOfLineItem(const ORVCAccountingLineItem& lineItem)
{
    ORVCAccountingAccountCashLine cash;
    if (const auto transaction = lineItem.transaction()) {
        cash.date = transaction->date();
        cash.adjustment = transaction->adjustment();
    }
    cash.reconciledState = lineItem.reconciledState();
    cash.accountAmount = lineItem.accountAmount();
    // securityData() is asked only when a security line item exists; otherwise the security fields
    // are left at their defaults.
    if (const auto data = lineItem.securityLineItem() ? lineItem.securityData() : nullptr) {
        cash.hasSecurityData = true;
        cash.distributionType = data->distributionType();
        cash.securityAmount = data->amount();
    }
    return cash;
}
