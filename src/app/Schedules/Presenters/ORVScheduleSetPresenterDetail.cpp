// The detail step's reads and writes of the schedule set: what its pop-ups offer, the main line,
// the splits sentence, writing the screen back and committing the schedules.
#include "Schedules/Presenters/ORVScheduleSetPresenter.h"
#include "Schedules/Presenters/ORVScheduledTemplateEditorPresenter.h"

#include "Schedules/Public/ORVCAccountingTransactionTemplate_Display.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>

namespace {

// The first argument of translate is the context under which Qt looks the text up, so it is part
// of the key, as is the text itself. Changing either one makes the lookup miss, and Qt then
// returns the English source text.
QString scheduleDetailText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetScheduledTemplateDetailStep", text);
}

// Null stands for an empty ID, a context without the budget extension and an ID that yields no
// budget of this class. The callers don't tell these apart: the source accounts fall back to the
// active ones, and the categories to those of the template's lines.
std::shared_ptr<ORVCAccountingBudget> scheduleDetailBudget(ORVCAccountingContext& context, const QString& budgetID)
{
    if (budgetID.isEmpty())
        return nullptr;
    const auto budgets = budgetContextExtension(context);
    return budgets ? std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->budgetForId(budgetID)) : nullptr;
}

// A budget's category is offered by mode: expense categories for a bill, the others for income,
// every one for any scheduled transaction; a real account always.
bool scheduleDetailOffersDestination(const ORVCAccountingAccountBase& account, int editingMode)
{
    // The editing mode has no say over accounts that aren't categories: a balance sheet account
    // passes even in an unknown mode, and other kinds are dropped even in the mode for any
    // scheduled transaction.
    if (account.accountKind() != ORVCAccountKindCategory)
        return account.accountKind() == ORVCAccountKindBalanceSheet;
    // Only the expense type is tested, so a category of any other type counts as income below.
    const bool expense = account.accountType() == ORVCAccountTypeExpense;
    switch (editingMode) {
    case ORVScheduleSetPresenter::ScheduledIncome:
        return !expense;
    case ORVScheduleSetPresenter::Bill:
        return expense;
    case ORVScheduleSetPresenter::AnyScheduledTransaction:
        return true;
    default:
        return false;
    }
}

} // namespace

QList<ORVScheduleSetPresenter::TypeRef> ORVScheduleSetPresenter::offeredTransactionTypes() const
{
    const auto context = m_scheduleSet ? m_scheduleSet->accountingContext() : nullptr;
    if (!context)
        return {};
    // The class table holds unsigned base types and the lookup takes signed ones, hence the copy
    // one by one.
    QList<qint64> baseTypes;
    for (const quint64 baseType : ORVCAccountingAccountBaseClassTables::validTransactionBaseTypesForAccountClass(ORVCAccountClassCash))
        baseTypes.append(qint64(baseType));
    return transactionTypesForBaseTypes(*context, baseTypes);
}

QList<ORVScheduleSetPresenter::SourceAccountRef> ORVScheduleSetPresenter::offeredSourceAccounts(const QString& budgetID) const
{
    const auto context = m_scheduleSet ? m_scheduleSet->accountingContext() : nullptr;
    if (!context)
        return {};
    QList<SourceAccountRef> accounts;
    if (const auto budget = scheduleDetailBudget(*context, budgetID)) {
        // The cast also filters: a null entry or an account that isn't a primary account gives
        // null and is left out.
        for (const auto& account : context->accountBasesForIDs(budget->sourceAccountIDs()))
            if (const auto source = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account))
                accounts.append(source);
    } else {
        // Also reached when an ID was given but no budget was found for it.
        accounts = context->orderedActiveSourceAccounts();
    }
    // Added so that the set's current account is among the choices even when the budget lacks it
    // or it isn't active. The list compares shared pointers, so "contained" means the same object,
    // not an equal ID.
    if (const auto& own = m_scheduleSet->account(); own && !accounts.contains(own))
        accounts.append(own);
    return accounts;
}

// With a budget of Groceries (expense), Salary (income) and Checking (balance sheet), a bill is
// offered Groceries and Checking. If a template line already uses Salary, it follows at the end.
QList<ORVScheduleSetPresenter::AccountRef> ORVScheduleSetPresenter::offeredCategories(const QString& budgetID, int editingMode) const
{
    const auto context = m_scheduleSet ? m_scheduleSet->accountingContext() : nullptr;
    if (!context)
        return {};
    QList<AccountRef> categories;
    if (const auto budget = scheduleDetailBudget(*context, budgetID))
        for (const auto& account : context->accountBasesForIDs(budget->destinationAccountIDs()))
            if (account && scheduleDetailOffersDestination(*account, editingMode))
                categories.append(account);
    // These accounts skip the mode filter, so what a line already uses stays on offer. Lines
    // without an account add nothing, and an account shared by two lines is added once.
    if (const auto transactionTemplate = m_scheduleSet->transactionTemplate())
        for (const auto& line : transactionTemplate->orderedLineItems())
            if (const auto account = line->account(); account && !categories.contains(account))
                categories.append(account);
    return categories;
}

ORVScheduleSetPresenter::TypeRef ORVScheduleSetPresenter::defaultTransactionType(int editingMode, const QString& preferredTypeID,
                                                                                 bool existing) const
{
    const auto context = m_scheduleSet ? m_scheduleSet->accountingContext() : nullptr;
    if (!context || existing)
        return nullptr;
    // Looked at before the mode, so a preferred type wins even in a mode the switch doesn't know.
    // An ID that finds no type falls through to the mode's default.
    if (!preferredTypeID.isEmpty())
        if (auto preferred = std::dynamic_pointer_cast<ORVCAccountingTransactionType>(context->transactionTypeForID(preferredTypeID)))
            return preferred;
    switch (editingMode) {
    case ScheduledIncome:
    case AnyScheduledTransaction:
        return transactionTypeForBaseType(*context, ORVCAccountingBaseTypeDeposit);
    case Bill:
        return transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
    default:
        return nullptr;
    }
}

ORVScheduleSetPresenter::TypeRef ORVScheduleSetPresenter::transactionTypeForCategory(const AccountRef& category) const
{
    const auto context = m_scheduleSet ? m_scheduleSet->accountingContext() : nullptr;
    if (!context || !category)
        return nullptr;
    switch (category->accountClass()) {
    case ORVCAccountClassIncomeCategory:
        return transactionTypeForBaseType(*context, ORVCAccountingBaseTypeDeposit);
    case ORVCAccountClassExpenseCategory:
        return transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
    default:
        return nullptr;
    }
}

// Not a plain getter: on a template without lines it inserts one, which changes the template. Null
// comes back without a set or template.
ORVScheduleSetPresenter::LineRef ORVScheduleSetPresenter::mainLine()
{
    const auto transactionTemplate = m_scheduleSet ? m_scheduleSet->transactionTemplate() : nullptr;
    if (!transactionTemplate)
        return nullptr;
    const auto lines = transactionTemplate->orderedLineItems();
    return lines.isEmpty() ? transactionTemplate->insertNewLineItemTemplate() : lines.first();
}

// 0 means either no template or a template without lines.
qsizetype ORVScheduleSetPresenter::lineCount() const
{
    const auto transactionTemplate = m_scheduleSet ? m_scheduleSet->transactionTemplate() : nullptr;
    return transactionTemplate ? transactionTemplate->orderedLineItems().size() : 0;
}

std::shared_ptr<ORVFNumberFormatter> ORVScheduleSetPresenter::amountFormatter() const
{
    const auto transactionTemplate = m_scheduleSet ? m_scheduleSet->transactionTemplate() : nullptr;
    const auto context = m_scheduleSet ? m_scheduleSet->accountingContext() : nullptr;
    return transactionTemplate && context ? currencyFormatter(*transactionTemplate, *context) : nullptr;
}

QString ORVScheduleSetPresenter::splitsDescription()
{
    const auto transactionTemplate = m_scheduleSet ? m_scheduleSet->transactionTemplate() : nullptr;
    if (!transactionTemplate)
        return QString();
    // The empty editing pair is there for its end, which recalculates the template's amount.
    // Without it the total read below could be older than the lines.
    transactionTemplate->beginEditing();
    transactionTemplate->endEditingAndRecalculateTransactionAmount(true);
    // The stored total may be negative: -100 over three lines reads "$100.00 split across 3
    // categories." with a dollar formatter.
    const auto total = shownAmount(transactionTemplate->amount());
    const auto formatter = amountFormatter();
    // Without a formatter the plain decimal text is used; without a total the amount's place stays
    // empty.
    const QString amount = !total ? QString() : formatter ? formatter->stringFromNumber(*total) : total->toString();
    const qsizetype count = transactionTemplate->orderedLineItems().size();
    return scheduleDetailText("%1 split across %2 %3.")
        .arg(amount)
        .arg(count)
        .arg(count == 1 ? scheduleDetailText("category") : scheduleDetailText("categories"));
}

ORVScheduleSetPresenter::SourceAccountRef ORVScheduleSetPresenter::shownSourceAccount(const SourceAccountRef& own,
                                                                                      const SourceAccountRef& fallback,
                                                                                      const QList<SourceAccountRef>& offered)
{
    if (own)
        return own;
    if (fallback)
        return fallback;
    return offered.isEmpty() ? nullptr : offered.first();
}

bool ORVScheduleSetPresenter::takeCurrencyOfAccount(const SourceAccountRef& account, orv::Error* error)
{
    const auto transactionTemplate = m_scheduleSet ? m_scheduleSet->transactionTemplate() : nullptr;
    const auto currency = account ? account->currency() : nullptr;
    // Nothing to take counts as success: the template keeps its currency and the error is left
    // alone.
    if (!transactionTemplate || !currency)
        return true;
    return transactionTemplate->setCurrencyID(currency->uniqueId(), error);
}

bool ORVScheduleSetPresenter::setMainLineCategory(const AccountRef& category, orv::Error* error)
{
    // True here doesn't mean the category was written: a split template keeps its lines'
    // categories. The check also keeps mainLine from inserting a line, since exactly one exists by
    // then.
    if (lineCount() != 1)
        return true;
    const auto line = mainLine();
    return !line || line->setAccount(category, error);
}

// The writes are not undone on failure: if the account is refused, the new title and start date
// stay in the template and schedule.
bool ORVScheduleSetPresenter::writeBack(const DetailFields& fields, orv::Error* error)
{
    const auto transactionTemplate = m_scheduleSet ? m_scheduleSet->transactionTemplate() : nullptr;
    if (!transactionTemplate)
        return true;
    // A title of blanks only counts as empty and keeps the stored one; "  Rent " is stored as
    // "Rent".
    if (!fields.title.trimmed().isEmpty() && !transactionTemplate->setTitle(fields.title.trimmed(), error))
        return false;
    const auto schedules = orderedSchedules();
    // One date can't describe several schedules: written to a pair on the 1st and the 15th, it
    // would put both on the same day.
    if (schedules.size() == 1 && fields.date && !schedules.first()->setStartDate(fields.date, error))
        return false;
    // Unlike an empty title or date, an absent account is not skipped but passed on to the set.
    if (!m_scheduleSet->setAccount(fields.sourceAccount, error))
        return false;
    // Editing begins after the early returns, so none of them can leave it open. From here on a
    // refusal is kept in a variable and returned only after editing has ended.
    transactionTemplate->beginEditing();
    bool written = true;
    const auto lines = transactionTemplate->orderedLineItems();
    if (lines.size() == 1) {
        const auto type = transactionTemplate->transactionType();
        // The screen shows no sign, so the type supplies it: 50 is stored as -50 for a type that
        // credits the account, and as 50 for another type or none.
        written = lines.first()->setTransactionAmount(storedAmount(fields.shownAmount, type && type->accountCredit()), error);
    }
    // Runs after a refused amount too, to close the editing begun above. With several lines the
    // shown amount is ignored and this only recalculates the total.
    transactionTemplate->endEditingAndRecalculateTransactionAmount(true);
    return written;
}

bool ORVScheduleSetPresenter::commitSchedules(orv::Error* error)
{
    const auto context = m_scheduleSet ? m_scheduleSet->accountingContext() : nullptr;
    const auto templates = context ? templateContextExtension(*context) : nullptr;
    // A missing set, context or template extension all end in this one message; the failures
    // further down are reported by the calls that receive the error.
    if (!templates)
        return orv::setError(
            error, orv::Error::make(QStringLiteral("ORVScheduleSet"), 1, scheduleDetailText("The schedules could not be saved.")));
    // Comes before the commit so that what it changes in the set is committed too; if it fails,
    // nothing is committed.
    if (!ORVScheduledTemplateEditorPresenter::startNewRecurringTransactionAtFirstOccurrence(m_scheduleSet, error))
        return false;
    // Only whether a result came back matters here; the result itself is dropped.
    return ORVCAccountingScheduleVersions(*templates).commitSchedules(m_scheduleSet, error).has_value();
}
