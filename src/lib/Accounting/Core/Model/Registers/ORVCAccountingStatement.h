#pragma once
// One bank statement of a primary account for reconciliation (entity "Statement"): the period
// it covers (the stored end is the first day after it), the balances the bank printed at its start and end, and
// the line items ticked off against it, from which it derives deposits, withdrawals, totals,
// the remaining difference and whether it balances.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"

#include <QList>
#include <QString>

class ORVCAccountingLineItem;
class ORVCAccountingPrimaryAccount;

class ORV_ACCOUNTING_EXPORT ORVCAccountingStatement : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("Statement");

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        EndDateSlot,
        StartDateSlot,
        BeginningBalanceSlot,
        EndingBalanceSlot,
        AccountSlot,
        LineItemsSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    std::shared_ptr<ORVCAccountingPrimaryAccount> account() const;
    // Stamps nothing.
    [[nodiscard]] bool setAccount(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, orv::Error* error = nullptr);
    std::optional<orv::Date> startDate() const { return dateAt(StartDateSlot); }
    std::optional<orv::Date> endDate() const { return dateAt(EndDateSlot); }
    std::optional<orv::Decimal> beginningBalance() const { return decimalAt(BeginningBalanceSlot); }
    std::optional<orv::Decimal> endingBalance() const { return decimalAt(EndingBalanceSlot); }
    // Each stores a changed value and stamps the modification date; the same value changes nothing.
    [[nodiscard]] bool setStartDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    [[nodiscard]] bool setEndDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    [[nodiscard]] bool setBeginningBalance(const std::optional<orv::Decimal>& balance, orv::Error* error = nullptr);
    [[nodiscard]] bool setEndingBalance(const std::optional<orv::Decimal>& balance, orv::Error* error = nullptr);

    QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems() const;
    // In register order.
    QList<std::shared_ptr<ORVCAccountingLineItem>> orderedReconciledLineItems() const;
    // Sums of the positive and of the negative account amounts (not rounded).
    orv::Decimal deposits() const;
    orv::Decimal withdrawals() const;
    // Ending minus beginning balance; zero unless both exist.
    orv::Decimal total() const;
    // The sum of the reconciled amounts, each addition rounded by the account's currency.
    orv::Decimal totalInStatement() const;
    // (ending − beginning) − totalInStatement, rounded by the currency; zero unless both exist.
    orv::Decimal difference() const;
    // A zero difference with at least one line item, or with both balances.
    bool balanced() const;
    // "start – last day" in the short date style, compact, the last day being the day before the
    // stored end; empty unless both dates exist.
    QString dateRangeString() const;

    QVariant valueForKey(const QString& key) const override;

    // Inserts a statement of the account for the period; a missing id is generated. Balances
    // start empty. Fails only when the store refuses the values.
    [[nodiscard]] static std::shared_ptr<ORVCAccountingStatement>
    insertNewStatementForAccount(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, const std::optional<orv::Date>& startDate,
                                 const std::optional<orv::Date>& endDate, const QString& uniqueID,
                                 const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error = nullptr);
    static std::shared_ptr<ORVCAccountingStatement> statementForID(const QString& uniqueID, orv::ManagedObjectContext& context);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
    QList<std::shared_ptr<ORVCAccountingLineItem>> fetchLineItems(bool ordered) const;
};

using ORVCAccountingStatementRef = std::shared_ptr<ORVCAccountingStatement>;
