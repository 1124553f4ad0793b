#pragma once
// The working data the budget assistant and its detail assistants share, held in the session's
// data under the shell's key names (and two of this module's). Free functions over a session so
// that any step or action with a session at hand reads and writes it the same way.
//
// Getters of an absent key answer none (null, empty), NO or 0. Object setters given none remove
// the key; boolean and integer setters always store a number, so the key is there afterwards. A
// session pushed on top of a budget session takes the keys it lacks from the one below (the
// assistant framework copies them), so its own presets win.
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "platform/Date.h"

#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingPrimaryAccount;
class ORVMAssistantSession;

Q_DECLARE_METATYPE(std::shared_ptr<ORVCAccountingAccountBase>)
Q_DECLARE_METATYPE(std::shared_ptr<ORVCAccountingPrimaryAccount>)

namespace ORVBudgetAssistantSessionKeys {
// The source account a schedule set without one shows.
inline const QString scheduledTemplateSourceAccount = QStringLiteral("scheduledTemplateSourceAccount");
// The category a new schedule set's main line item gets when it has none; read once.
inline const QString selectedAccount = QStringLiteral("selectedAccount");
} // namespace ORVBudgetAssistantSessionKeys

namespace ORVBudgetAssistantSessionData {

// The session revises a budget that existed before it (YES) or one it made (NO).
bool editingExistingBudget(const ORVMAssistantSession& session);
void setEditingExistingBudget(ORVMAssistantSession& session, bool editing);

// The unique id of the budget being set up.
QString budgetID(const ORVMAssistantSession& session);
void setBudgetID(ORVMAssistantSession& session, const QString& budgetID);

// The first day the assistant's changes apply from.
std::optional<orv::Date> effectiveDate(const ORVMAssistantSession& session);
void setEffectiveDate(ORVMAssistantSession& session, const std::optional<orv::Date>& date);

// The transaction type a new schedule set gets instead of its mode's default.
QString preferredTransactionTypeID(const ORVMAssistantSession& session);
void setPreferredTransactionTypeID(ORVMAssistantSession& session, const QString& typeID);

// What the edited schedule set is: 0 scheduled income, 1 bill, 2 scheduled transaction.
int editingMode(const ORVMAssistantSession& session);
void setEditingMode(ORVMAssistantSession& session, int mode);

std::shared_ptr<ORVCAccountingScheduleSet> scheduleSet(const ORVMAssistantSession& session);
void setScheduleSet(ORVMAssistantSession& session, const std::shared_ptr<ORVCAccountingScheduleSet>& scheduleSet);

// The schedule set existed before the session.
bool editingExistingTemplate(const ORVMAssistantSession& session);
void setEditingExistingTemplate(ORVMAssistantSession& session, bool existing);

std::shared_ptr<ORVCAccountingBudgetItemEditor> budgetItemEditor(const ORVMAssistantSession& session);
void setBudgetItemEditor(ORVMAssistantSession& session, const std::shared_ptr<ORVCAccountingBudgetItemEditor>& editor);

// The unscheduled item is an expense (YES) or income (NO).
bool isExpense(const ORVMAssistantSession& session);
void setIsExpense(ORVMAssistantSession& session, bool expense);

std::shared_ptr<ORVCAccountingPrimaryAccount> scheduledTemplateSourceAccount(const ORVMAssistantSession& session);
void setScheduledTemplateSourceAccount(ORVMAssistantSession& session, const std::shared_ptr<ORVCAccountingPrimaryAccount>& account);

std::shared_ptr<ORVCAccountingAccountBase> selectedAccount(const ORVMAssistantSession& session);
void setSelectedAccount(ORVMAssistantSession& session, const std::shared_ptr<ORVCAccountingAccountBase>& account);

} // namespace ORVBudgetAssistantSessionData
