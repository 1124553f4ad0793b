#pragma once
// A real account of the user (entity "PrimaryAccount", account kind 1): its currency, the
// financial institution, the bank's numbers, an interest rate and a low-balance threshold.
// The bank's account and routing numbers are kept as typed but never written into logs or
// debug descriptions: those show them masked.

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRunningBalanceState.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingAccountRegisterEvents.h"
#include "Accounting/ORVAccountingExport.h"

class ORVCAccountingOrganization;

class ORV_ACCOUNTING_EXPORT ORVCAccountingPrimaryAccount : public ORVCAccountingAccountBase, public ORVCAccountingAccountRegisterEvents {
public:
    inline static const QString EntityName = QStringLiteral("PrimaryAccount");

    enum Slot : int {
        ThresholdBalanceSlot = ORVCAccountingAccountBase::SlotCount,
        InterestRateSlot,
        BankAccountNumberSlot,
        BankRoutingNumberSlot,
        CurrencySlot,
        OrganizationSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    std::optional<orv::Decimal> thresholdBalance() const { return decimalAt(ThresholdBalanceSlot); }
    std::optional<orv::Decimal> interestRate() const { return decimalAt(InterestRateSlot); }
    QString bankAccountNumber() const { return stringAt(BankAccountNumberSlot); }
    QString bankRoutingNumber() const { return stringAt(BankRoutingNumberSlot); }
    std::shared_ptr<ORVCAccountingCurrency> currency() const override;
    std::shared_ptr<ORVCAccountingOrganization> organization() const;

    // Store only a changed value, then stamp the modification date.
    [[nodiscard]] bool setThresholdBalance(const std::optional<orv::Decimal>& balance, orv::Error* error = nullptr);
    [[nodiscard]] bool setInterestRate(const std::optional<orv::Decimal>& rate, orv::Error* error = nullptr);
    [[nodiscard]] bool setBankAccountNumber(const QString& number, orv::Error* error = nullptr);
    [[nodiscard]] bool setBankRoutingNumber(const QString& number, orv::Error* error = nullptr);
    [[nodiscard]] bool setCurrency(const std::shared_ptr<ORVCAccountingCurrency>& currency, orv::Error* error = nullptr);
    [[nodiscard]] bool setOrganization(const std::shared_ptr<ORVCAccountingOrganization>& organization, orv::Error* error = nullptr);

    // As a member of groups: its unique id and its class name.
    QString groupingID() const { return uniqueId(); }
    static QString groupingType() { return QStringLiteral("ORVCAccountingPrimaryAccount"); }

    // For logs: the name, class and unique id, with the bank numbers masked.
    QString debugDescription() const;
    // All but the last four characters replaced by "•" (all of them for four or fewer).
    static QString maskedBankNumber(const QString& number);

    // Every primary account sorted by name; active leaves hidden ones out. Empty when the fetch fails.
    static QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> orderedSourceAccountsLimitToActive(bool active,
                                                                                                   orv::ManagedObjectContext& context);
    // Every primary account, hidden ones included, in no particular order: for callers that sort
    // the accounts their own way (the store's sort by name would be work thrown away).
    static QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> allSourceAccounts(orv::ManagedObjectContext& context);
    // The (last) primary account of that name, compared without regard to case and diacritics.
    static std::shared_ptr<ORVCAccountingPrimaryAccount> primaryAccountForName(const QString& name, orv::ManagedObjectContext& context);

    // ---- Register and running balances (defined in Registers/ORVCAccountingPrimaryAccountRunningBalances.cpp) ----
    // Every line item carries the account's balance after it in register order. A change
    // recomputes from the last transaction day before its date; bulk edits suspend that
    // (nesting) and the outermost end recomputes once, from the earliest date asked for.
    void setNeedsBalanceRecalcForDate(const std::optional<orv::Date>& date) override;
    // Recomputes from the date; whether the balance at the date was wrong before.
    bool fixupBalanceFromDate(const orv::Date& date);
    void beginEditingLineItems();
    void endEditingLineItems();
    bool isEditingLineItems() const { return m_runningBalances.suspendBalanceCalcs > 0; }
    // For a bulk writer that saves while it keeps the editing open: a save then holds the line
    // items from the pending recomputation on with their old balances (new ones with none).
    // Before such a save this clears the stored balance of the first of them, unless the last
    // mark still stands before them, so that what is saved says where the balances stop being
    // right: firstDateWithoutRunningBalance (ORVCAccountingAccountRegister.h) finds it again
    // should the editing never end. Nothing to do without a pending recomputation. The marked
    // line item (null: none) stays loaded while it is the mark.
    [[nodiscard]] bool markPendingBalanceRecalc(orv::Error* error = nullptr);
    std::shared_ptr<ORVCAccountingLineItem> pendingBalanceMark() const { return m_runningBalances.savedMark; }
    void transactionDateWillChange() override;
    void transactionDateDidChange() override;
    [[nodiscard]] std::shared_ptr<ORVCAccountingLineItem>
    insertNewTransactionOfType(const std::shared_ptr<ORVCAccountingTransactionType>& type, const std::optional<orv::Date>& date,
                               const std::optional<orv::Decimal>& amount, orv::Error* error) override;
    void didTurnIntoFault() override;

private:
    void recomputeRunningBalancesFromDate(const std::optional<orv::Date>& date);
    ORVCAccountingRunningBalanceState m_runningBalances;
};

using ORVCAccountingPrimaryAccountRef = std::shared_ptr<ORVCAccountingPrimaryAccount>;
