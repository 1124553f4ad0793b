#pragma once
// What the budget item popover edits: one category's budget item in one budget from an effective
// date, in a writing context of the page's write access (ORVPageWriteAccess). The amount, how often
// it repeats (a frequency of the pop-up: 1 weekly, 2 monthly, 3 quarterly, 4 yearly, -1 twelve
// monthly amounts) and the twelve monthly amounts go into the model's item editor at once; `commit`
// writes the item and commits the context through the same access as one undo step, its error in
// words. Main thread.
#include "Shell/Public/ORVPageWriteAccess.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingBudgetItemEditor;
class ORVCAccountingContext;
class ORVCalculationEnvironment;
class ORVDocument;
class ORVFNumberFormatter;

class ORVBudgetItemEditing {
public:
    // The frequencies of the pop-up.
    enum Frequency : int {
        Irregular = -1,
        Weekly = 1,
        Monthly = 2,
        Quarterly = 3,
        Yearly = 4,
    };
    // The tags of the twelve monthly fields: January is 10, December 21.
    static constexpr int firstMonthTag = 10;
    static constexpr int lastMonthTag = 21;

    ~ORVBudgetItemEditing();
    ORVBudgetItemEditing(const ORVBudgetItemEditing&) = delete;
    ORVBudgetItemEditing& operator=(const ORVBudgetItemEditing&) = delete;

    // Begins editing the account's item of the budget from `startDate`; null (nothing to edit)
    // when the budget or the account is not in the document, with the reason in `error`.
    static std::unique_ptr<ORVBudgetItemEditing> begin(ORVDocument* document, ORVCalculationEnvironment* environment,
                                                       const QString& budgetID, const QString& accountID, const orv::Date& startDate,
                                                       orv::Error* error = nullptr);

    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_context; }
    // The model's editor (its context's queue is the main thread's).
    ORVCAccountingBudgetItemEditor& budgetItemEditor() { return *m_editor; }

    // The category's full name.
    const QString& accountName() const { return m_accountName; }
    // The budget currency's formatter; null without a currency.
    const std::shared_ptr<ORVFNumberFormatter>& amountFormatter() const { return m_formatter; }

    int frequency() const;
    // Sets the repeat interval (and irregular) as the frequency says; a value outside the five, or
    // the current one, changes nothing. Answers whether anything changed.
    bool setFrequency(int frequency);
    bool isIrregularMonthlyVisible() const;

    orv::Decimal amount() const;
    void setAmount(const std::optional<orv::Decimal>& amount);
    QList<orv::Decimal> irregularAmounts() const;
    // The amount of a monthly field: tags 10 to 21 only (month = tag - 10); an empty field counts
    // as zero. The list grows to that month when it is shorter. False (nothing changed) for any
    // other tag.
    bool setIrregularAmountForTag(int tag, const std::optional<orv::Decimal>& amount);
    // The short stand-alone month names of the context calendar, January first.
    QStringList monthLabels() const;

    // "Changes will be effective from <start> forward." with the short date of the editor's start.
    QString effectiveDateDescription() const;

    // Writes the item into the editing context and commits it into the document ("Edit Budget
    // Item"). Null on success; else the error in words and the edits stay in the context.
    [[nodiscard]] orv::Error commit();
    // Drops what the context holds.
    void discard();

private:
    explicit ORVBudgetItemEditing(const ORVPageWriteAccess& writeAccess);

    ORVPageWriteAccess m_writeAccess;
    std::shared_ptr<ORVCAccountingContext> m_context;
    std::unique_ptr<ORVCAccountingBudgetItemEditor> m_editor;
    QString m_accountName;
    std::shared_ptr<ORVFNumberFormatter> m_formatter;
};
