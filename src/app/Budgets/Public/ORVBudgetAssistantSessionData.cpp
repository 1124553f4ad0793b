/*
 * Gives typed access to the loosely typed map a session carries, so that steps and actions can
 * pass a budget, an editor or an account along without knowing each other. Getters take the
 * variant out and convert it, and setters insert it or remove its key. Nothing is cached here: the
 * map is the only state, and a change is seen by the next getter call on the same session.
 */
#include "Budgets/Public/ORVBudgetAssistantSessionData.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

namespace {

namespace Keys = ORVAssistantSessionDataKeys;
namespace BudgetKeys = ORVBudgetAssistantSessionKeys;

QVariant budgetSessionValue(const ORVMAssistantSession& session, const QString& key)
{
    // The const is cast away only to reach data(). The map is not changed, since value() inserts
    // nothing and gives an invalid variant for an absent key.
    return const_cast<ORVMAssistantSession&>(session).data().value(key);
}

template <typename T>
T budgetSessionObject(const ORVMAssistantSession& session, const QString& key)
{
    // An absent key and a value of an unrelated type end the same way, as an empty object, so a
    // caller must test the pointer before using it.
    const QVariant value = budgetSessionValue(session, key);
    return value.canConvert<T>() ? value.value<T>() : T();
}

// None removes the key.
template <typename T>
void budgetSessionSetObject(ORVMAssistantSession& session, const QString& key, const T& object)
{
    // The variant is stored under the setter's declared pointer type, which is the type its getter
    // asks for. An account of a derived class handed to setSelectedAccount is therefore kept as a
    // base account pointer and found again as one.
    if (object)
        session.data().insert(key, QVariant::fromValue(object));
    else
        session.data().remove(key);
}

QString budgetSessionString(const ORVMAssistantSession& session, const QString& key)
{
    return budgetSessionValue(session, key).toString();
}

void budgetSessionSetString(ORVMAssistantSession& session, const QString& key, const QString& text)
{
    // Null and empty differ here: a null text removes the key, while an empty text that is not
    // null is stored and counts as present.
    if (text.isNull())
        session.data().remove(key);
    else
        session.data().insert(key, text);
}

} // namespace

bool ORVBudgetAssistantSessionData::editingExistingBudget(const ORVMAssistantSession& session)
{
    return budgetSessionValue(session, Keys::editingExistingBudget).toBool();
}

void ORVBudgetAssistantSessionData::setEditingExistingBudget(ORVMAssistantSession& session, bool editing)
{
    // NO is stored too instead of removing the key, so a session pushed on top can hold its own NO
    // against a YES below it.
    session.data().insert(Keys::editingExistingBudget, editing);
}

QString ORVBudgetAssistantSessionData::budgetID(const ORVMAssistantSession& session)
{
    return budgetSessionString(session, Keys::budgetID);
}

void ORVBudgetAssistantSessionData::setBudgetID(ORVMAssistantSession& session, const QString& budgetID)
{
    budgetSessionSetString(session, Keys::budgetID, budgetID);
}

std::optional<orv::Date> ORVBudgetAssistantSessionData::effectiveDate(const ORVMAssistantSession& session)
{
    const QVariant value = budgetSessionValue(session, Keys::effectiveDate);
    // The test is made here and not left to budgetSessionObject, which would answer an absent key
    // with a default date that looks like a real one.
    if (!value.canConvert<orv::Date>())
        return std::nullopt;
    return value.value<orv::Date>();
}

void ORVBudgetAssistantSessionData::setEffectiveDate(ORVMAssistantSession& session, const std::optional<orv::Date>& date)
{
    // The plain date goes in, not the optional around it, because effectiveDate asks the variant
    // for a plain date.
    if (date)
        session.data().insert(Keys::effectiveDate, QVariant::fromValue(*date));
    else
        session.data().remove(Keys::effectiveDate);
}

QString ORVBudgetAssistantSessionData::preferredTransactionTypeID(const ORVMAssistantSession& session)
{
    return budgetSessionString(session, Keys::preferredTransactionTypeID);
}

void ORVBudgetAssistantSessionData::setPreferredTransactionTypeID(ORVMAssistantSession& session, const QString& typeID)
{
    budgetSessionSetString(session, Keys::preferredTransactionTypeID, typeID);
}

int ORVBudgetAssistantSessionData::editingMode(const ORVMAssistantSession& session)
{
    // An absent mode reads as 0, which is also the number for scheduled income, so a caller cannot
    // tell the two apart.
    return budgetSessionValue(session, Keys::editingMode).toInt();
}

void ORVBudgetAssistantSessionData::setEditingMode(ORVMAssistantSession& session, int mode)
{
    session.data().insert(Keys::editingMode, mode);
}

std::shared_ptr<ORVCAccountingScheduleSet> ORVBudgetAssistantSessionData::scheduleSet(const ORVMAssistantSession& session)
{
    return budgetSessionObject<std::shared_ptr<ORVCAccountingScheduleSet>>(session, Keys::scheduleSet);
}

void ORVBudgetAssistantSessionData::setScheduleSet(ORVMAssistantSession& session,
                                                   const std::shared_ptr<ORVCAccountingScheduleSet>& scheduleSet)
{
    budgetSessionSetObject(session, Keys::scheduleSet, scheduleSet);
}

bool ORVBudgetAssistantSessionData::editingExistingTemplate(const ORVMAssistantSession& session)
{
    return budgetSessionValue(session, Keys::editingExistingTemplate).toBool();
}

void ORVBudgetAssistantSessionData::setEditingExistingTemplate(ORVMAssistantSession& session, bool existing)
{
    session.data().insert(Keys::editingExistingTemplate, existing);
}

std::shared_ptr<ORVCAccountingBudgetItemEditor> ORVBudgetAssistantSessionData::budgetItemEditor(const ORVMAssistantSession& session)
{
    // The session and its callers share one editor: what one step changes through this pointer,
    // the next step sees without setting it again.
    return budgetSessionObject<std::shared_ptr<ORVCAccountingBudgetItemEditor>>(session, Keys::budgetItemEditor);
}

void ORVBudgetAssistantSessionData::setBudgetItemEditor(ORVMAssistantSession& session,
                                                        const std::shared_ptr<ORVCAccountingBudgetItemEditor>& editor)
{
    budgetSessionSetObject(session, Keys::budgetItemEditor, editor);
}

bool ORVBudgetAssistantSessionData::isExpense(const ORVMAssistantSession& session)
{
    // A session that was never given a side reads as income.
    return budgetSessionValue(session, Keys::isExpense).toBool();
}

void ORVBudgetAssistantSessionData::setIsExpense(ORVMAssistantSession& session, bool expense)
{
    session.data().insert(Keys::isExpense, expense);
}

std::shared_ptr<ORVCAccountingPrimaryAccount>
ORVBudgetAssistantSessionData::scheduledTemplateSourceAccount(const ORVMAssistantSession& session)
{
    return budgetSessionObject<std::shared_ptr<ORVCAccountingPrimaryAccount>>(session, BudgetKeys::scheduledTemplateSourceAccount);
}

void ORVBudgetAssistantSessionData::setScheduledTemplateSourceAccount(ORVMAssistantSession& session,
                                                                      const std::shared_ptr<ORVCAccountingPrimaryAccount>& account)
{
    budgetSessionSetObject(session, BudgetKeys::scheduledTemplateSourceAccount, account);
}

std::shared_ptr<ORVCAccountingAccountBase> ORVBudgetAssistantSessionData::selectedAccount(const ORVMAssistantSession& session)
{
    return budgetSessionObject<std::shared_ptr<ORVCAccountingAccountBase>>(session, BudgetKeys::selectedAccount);
}

void ORVBudgetAssistantSessionData::setSelectedAccount(ORVMAssistantSession& session,
                                                       const std::shared_ptr<ORVCAccountingAccountBase>& account)
{
    budgetSessionSetObject(session, BudgetKeys::selectedAccount, account);
}
