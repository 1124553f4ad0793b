#pragma once
// One version of a budget's plan for one account (entity "BudgetItem" of the budget model): an
// amount per week, month, quarter or year, or twelve month-by-month amounts, in force from its
// effective day until the account's next item in the same budget. The effective day is stored as
// a day index in the context calendar (NSCalendar_ORVCAccountingSecurityPrice.h). Accounts live in
// the core store, so the account is held by its unique id.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Calendar.h"
#include "platform/Decimal.h"

#include <QList>
#include <QSet>

class ORVCAccountingBudget;
namespace orv {
class DecimalBehavior;
class ManagedObjectContext;
} // namespace orv

// Amount intervals: the calendar's unit codes, stored as they are.
enum ORVCAccountingBudgetInterval : unsigned {
    ORVCAccountingBudgetIntervalYear = 4,
    ORVCAccountingBudgetIntervalMonth = 8,
    ORVCAccountingBudgetIntervalOldWeek = 256,
    ORVCAccountingBudgetIntervalQuarter = 2048,
    ORVCAccountingBudgetIntervalWeek = 8192,
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingBudgetItem : public ORVCAccountingStampedObject {
public:
    using Ref = std::shared_ptr<ORVCAccountingBudgetItem>;
    inline static const QString EntityName = QStringLiteral("BudgetItem");

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        AccountIDSlot,
        EffectiveDateSlot,
        AmountSlot,
        IrregularAmountsSlot,
        AmountIntervalSlot,
        BudgetSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }
    QVariant valueForKey(const QString& key) const override;

    void awakeFromInsert() override;

    QString accountID() const { return stringAt(AccountIDSlot); }

    // The stored day index (0, 1 January 1970, when never set).
    qint64 effectiveDayIndex() const { return integerAt(EffectiveDateSlot).value_or(0); }
    orv::Date effectiveDate() const;
    // Does not mark the item modified.
    void setEffectiveDate(orv::Date date);
    // The day index of the date compared with the item's: negative when the item's day is earlier.
    int compareWithEffectiveDate(orv::Date date) const;

    std::shared_ptr<ORVCAccountingBudget> budget() const;
    void setBudget(const std::shared_ptr<ORVCAccountingBudget>& budget);

    // The regular amount, else the first stored irregular amount, else none.
    std::optional<orv::Decimal> amount() const;
    // Absent ignored; the interval stays.
    void setAmount(const std::optional<orv::Decimal>& amount);
    // Absent ignored; clears the irregular amounts.
    void setAmountAndInterval(const std::optional<orv::Decimal>& amount, unsigned interval);
    // Unset reads month; the older week code reads as week of year.
    unsigned amountInterval() const;
    void setAmountInterval(unsigned interval);
    bool isIrregular() const;
    // Twelve month amounts, January first, for a monthly irregular item; none otherwise.
    std::optional<QList<orv::Decimal>> irregularAmounts() const;
    // The stored amounts as they are (1, 4, 12 or 52 of them), none for a regular item.
    std::optional<QList<orv::Decimal>> storedIrregularAmounts() const;
    // The count of amounts decides the interval (1 year, 4 quarter, 52 week, else month, cut or
    // padded with the last amount to twelve). Empty is ignored.
    void setIrregularAmounts(const QList<orv::Decimal>& amounts);

    // The budgeted amount from `from` to `to` in the context calendar, rounded with the behaviour
    // when one is given; none for an item without an amount.
    std::optional<orv::Decimal> budgetedAmountFromDate(orv::Date from, orv::Date to, const orv::DecimalBehavior* behavior) const;
    // Rounded with the currency of the item's budget (unrounded without one).
    std::optional<orv::Decimal> budgetedAmountFromDate(orv::Date from, orv::Date to) const;

    // Moves the item; fails with model error 1023 when the target budget has an item of the
    // account on that day already (the item itself included).
    [[nodiscard]] bool moveToBudget(const std::shared_ptr<ORVCAccountingBudget>& budget, const QString& accountID, orv::Date date,
                                    orv::Error* error = nullptr);

    // The context calendar of the item's accounting context (UTC when it has none).
    orv::Calendar calendar() const;

    // Class operations, each in the given context.
    static QList<Ref> budgetItemsForBudget(const std::shared_ptr<ORVCAccountingBudget>& budget, const QString& accountID,
                                           const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                           orv::ManagedObjectContext& context);
    static Ref budgetItemForBudget(const std::shared_ptr<ORVCAccountingBudget>& budget, const QString& accountID, orv::Date date,
                                   bool exactMatch, orv::ManagedObjectContext& context);
    static QList<Ref> orderedBudgetItemsForBudget(const std::shared_ptr<ORVCAccountingBudget>& budget, orv::Date date, bool exactMatch,
                                                  orv::ManagedObjectContext& context);
    [[nodiscard]] static Ref insertNewBudgetItemForBudget(const std::shared_ptr<ORVCAccountingBudget>& budget, const QString& accountID,
                                                          const std::optional<orv::Date>& date, const QString& uniqueID,
                                                          const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                          orv::Error* error = nullptr);
    static Ref budgetItemForId(const QString& uniqueID, orv::ManagedObjectContext& context);
    // Accounts with a non-zero regular amount in any budget; none when the fetch fails.
    static std::optional<QSet<QString>> accountIDsUsedByBudgetsInManagedObjectContext(orv::ManagedObjectContext& context);
    static void deleteBudgetItemsUsingAccountID(const QString& accountID, orv::ManagedObjectContext& context);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
};

using ORVCAccountingBudgetItemRef = ORVCAccountingBudgetItem::Ref;
