#pragma once
// The scheduled-transaction assistant's model: the reads and writes its steps make of one checked-out
// schedule set (held in the assistant session) and of its recurring transaction. The detail step
// reads the repeat pattern from the schedules and replaces them when the user picks another; the
// schedules step adds and removes schedules, sets the total of posts and the reminders; the line
// items step shows each template line's amount as a credit or a debit column. Nothing here commits:
// the detail step's Done commits the set and whoever opened the assistant commits its context.
// Main thread only, in the set's own (main-queue) accounting context.
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingLineItemTemplate;
class ORVCAccountingPrimaryAccount;
class ORVCAccountingScheduleSet;
class ORVCAccountingScheduleSetEditor;
class ORVCAccountingScheduledTemplateSelector;
class ORVCAccountingTransactionType;
class ORVFNumberFormatter;

class ORVScheduleSetPresenter {
public:
    using ScheduleRef = std::shared_ptr<ORVCAccountingScheduledTemplateSelector>;
    using ScheduleSetRef = std::shared_ptr<ORVCAccountingScheduleSet>;
    using Clock = std::function<orv::Date()>;
    // Removes one schedule from the set; tests replace it to make a removal fail.
    using ScheduleRemoval = std::function<bool(ORVCAccountingScheduleSet& set, const ScheduleRef& schedule, orv::Error* error)>;

    // The repeat pop-up's item tags; `Custom` has no item and shows the custom schedules page.
    enum RepeatPattern : int {
        Weekly = 0,
        EveryTwoWeeks = 1,
        TwiceAMonth = 2,
        Monthly = 3,
        EverySixMonths = 4,
        Quarterly = 5,
        Yearly = 6,
        Custom = 7,
    };
    // What the editing modes of the session call the scheduled transaction.
    enum EditingMode : int {
        ScheduledIncome = 0,
        Bill = 1,
        AnyScheduledTransaction = 2
    };

    ORVScheduleSetPresenter(ScheduleSetRef scheduleSet, Clock clock);

    const ScheduleSetRef& scheduleSet() const { return m_scheduleSet; }
    // The set's own accounting context (none without a set).
    std::shared_ptr<ORVCAccountingContext> accountingContext() const;
    orv::Date now() const;
    QList<ScheduleRef> orderedSchedules() const;

    // ---- The repeat pattern ----
    struct ReadPattern {
        RepeatPattern pattern = Custom;
        // The first schedule's start for one or two schedules; else the date given in.
        std::optional<orv::Date> date;
    };
    // "Twice a month" only for two monthly schedules of multiplier 1 on the 1st and the 15th.
    ReadPattern interpretSchedules(const std::optional<orv::Date>& shownDate) const;
    // Replaces every schedule by the pattern's, starting on `date` (twice a month moves `date` to
    // the first of the current month). All or nothing: when an old schedule cannot be removed the
    // new ones are removed again, the old ones restored and false comes back with the error.
    [[nodiscard]] bool changeRepeatPattern(RepeatPattern pattern, std::optional<orv::Date>& date, orv::Error* error = nullptr);
    static void setScheduleRemovalHook(ScheduleRemoval removal);

    // ---- The schedules step ----
    // A row of the schedules list: "6/1/26, every month", "4/20/26, every 2 weeks".
    static QString scheduleRowText(const ORVCAccountingScheduledTemplateSelector& schedule);
    // The rows of `orderedSchedules`.
    QStringList scheduleRowTexts() const;
    // A new schedule starting now; false when the set gave none.
    [[nodiscard]] bool addSchedule(orv::Error* error = nullptr);
    // Removes the schedules of the rows (numbered as `orderedSchedules`) as long as one stays;
    // false (the step beeps) when none would remain or nothing was removed.
    bool removeSchedules(const QList<int>& rows, orv::Error* error = nullptr);
    // A total of 0 reads as no end.
    bool noEnd() const;
    std::optional<qint64> totalPosts() const;
    // Choosing no end clears the total; ending gives the set a total of 1 when it had none.
    void setNoEnd(bool noEnd);
    void setTotalPosts(const std::optional<qint64>& posts);
    bool shouldRemind() const;
    // On: a stored recurring transaction's past first unprocessed date moves to now and the missed
    // events are dropped (one being made keeps its dates). Off: the days in advance are cleared.
    void setShouldRemind(bool remind);
    std::optional<qint64> remindDaysInAdvance() const;
    void setRemindDaysInAdvance(const std::optional<qint64>& days);

    // ---- The line items step ----
    // Removes the template's lines of the rows (numbered as its ordered lines); a removal that would
    // leave no line is refused ("All templates need at least 1 line item" in the log) and false
    // comes back, as it does when nothing was removed.
    bool removeLineItems(const QList<int>& rows, orv::Error* error = nullptr);
    struct LineRow;
    // The template's lines in order, as the line items table shows them.
    QList<LineRow> lineRows() const;
    // Writes a row's amount (from `ORVTemplateLineAmountColumns`); false when the row is gone.
    bool setLineAmount(int row, const std::optional<orv::Decimal>& amount, orv::Error* error = nullptr);
    // The row's line gets the category (or real account); false when the row is gone.
    bool setLineCategory(int row, const std::shared_ptr<ORVCAccountingAccountBase>& category, orv::Error* error = nullptr);
    // A new empty line at the end.
    bool addLineItem();
    // On leaving the step: the lines without an amount or with 0 go, except the last one left.
    void removeEmptyLineItems();

    // "This bill will repeat until 12/1/26." and its kin by editing mode; empty for other modes.
    QString endEffectiveDateDescription(int editingMode) const;

    // ---- Amounts ----
    // The amount shown on the detail step: never negative.
    static std::optional<orv::Decimal> shownAmount(const std::optional<orv::Decimal>& stored);
    // The main line's amount for a shown amount: negated for a type that credits the account.
    static std::optional<orv::Decimal> storedAmount(const std::optional<orv::Decimal>& shown, bool creditsAccount);

    // ---- The detail step ----
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
    using SourceAccountRef = std::shared_ptr<ORVCAccountingPrimaryAccount>;
    using TypeRef = std::shared_ptr<ORVCAccountingTransactionType>;
    using LineRef = std::shared_ptr<ORVCAccountingLineItemTemplate>;
    // The types a scheduled transaction may have: those of a bank account's transactions.
    QList<TypeRef> offeredTransactionTypes() const;
    // The budget's source accounts (every active source account without a budget), and the set's
    // own account after them when it is not among them.
    QList<SourceAccountRef> offeredSourceAccounts(const QString& budgetID) const;
    // The budget's destinations by editing mode (expense categories for a bill, the others for
    // income, all for mode 2; real accounts always), then the accounts of the template's lines.
    QList<AccountRef> offeredCategories(const QString& budgetID, int editingMode) const;
    // The type a new scheduled transaction starts with: the preferred one, else Withdrawal for a
    // bill and Deposit otherwise; none for an existing one or an unknown mode.
    TypeRef defaultTransactionType(int editingMode, const QString& preferredTypeID, bool existing) const;
    // The type a category's money goes with: Deposit for an income category, Withdrawal for an
    // expense; none for any other account.
    TypeRef transactionTypeForCategory(const AccountRef& category) const;
    // The template's first line; a template without lines gets one.
    LineRef mainLine();
    qsizetype lineCount() const;
    // The template's formatter (its currency's, else the display currency's).
    std::shared_ptr<ORVFNumberFormatter> amountFormatter() const;
    // "$100.00 split across 3 categories." after recalculating the template's total.
    QString splitsDescription();
    // The source account shown: the set's, else the given fallback, else the first offered.
    static SourceAccountRef shownSourceAccount(const SourceAccountRef& own, const SourceAccountRef& fallback,
                                               const QList<SourceAccountRef>& offered);
    // The template takes the account's currency.
    [[nodiscard]] bool takeCurrencyOfAccount(const SourceAccountRef& account, orv::Error* error = nullptr);
    // The main line's category, when the template has one line only.
    [[nodiscard]] bool setMainLineCategory(const AccountRef& category, orv::Error* error = nullptr);
    // What the detail screen writes back.
    struct DetailFields {
        QString title;
        std::optional<orv::Date> date;
        SourceAccountRef sourceAccount;
        std::optional<orv::Decimal> shownAmount;
    };
    // The title (when not empty), the start of a single schedule, the account and, for a template
    // of one line, its amount signed by the type. Stops at the first refusal.
    [[nodiscard]] bool writeBack(const DetailFields& fields, orv::Error* error = nullptr);
    // Commits the schedule set into its context (not to the store).
    [[nodiscard]] bool commitSchedules(orv::Error* error = nullptr);

private:
    bool addPatternSchedules(RepeatPattern pattern, std::optional<orv::Date>& date, QList<ScheduleRef>& added, orv::Error* error);
    bool removeSchedule(const ScheduleRef& schedule, orv::Error* error);

    ScheduleSetRef m_scheduleSet;
    Clock m_clock;
};

// The line items step's columns of one template line: the credit the positive amount, the debit
// the negated negative one. Setting either writes the line's amount (a debit stored negative)
// and empties the other column.
struct ORVTemplateLineAmountColumns {
    std::optional<orv::Decimal> credit;
    std::optional<orv::Decimal> debit;

    static ORVTemplateLineAmountColumns forAmount(const std::optional<orv::Decimal>& amount);
    // The line's amount after typing in one column; a negative entry counts as its size.
    static std::optional<orv::Decimal> amountForCredit(const std::optional<orv::Decimal>& credit);
    static std::optional<orv::Decimal> amountForDebit(const std::optional<orv::Decimal>& debit);
};

// One row of the line items table.
struct ORVScheduleSetPresenter::LineRow {
    QString category;
    ORVTemplateLineAmountColumns columns;
};
