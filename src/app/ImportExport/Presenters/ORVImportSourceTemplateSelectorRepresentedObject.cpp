/*
 * Holds editable copies of one import rule's account, details expression and amount type. Setting
 * a rule fills the copies through the same setters an edit uses, with a loading flag that holds
 * back the edit callback. Outside loading, each setter that really changes its value calls the
 * callback once. The setters change the copies and not the rule.
 */
#include "ImportExport/Presenters/ORVImportSourceTemplateSelectorRepresentedObject.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"

#include <QCoreApplication>

ORVImportSourceTemplateSelectorRepresentedObject::ORVImportSourceTemplateSelectorRepresentedObject(int index,
                                                                                                   QList<AccountRef> sourceAccounts,
                                                                                                   std::function<void()> markEdited)
    : m_index(index), m_sourceAccounts(std::move(sourceAccounts)), m_markEdited(std::move(markEdited))
{
}

void ORVImportSourceTemplateSelectorRepresentedObject::changed()
{
    // The callback may be empty, and then edits go unreported.
    if (!m_loading && m_markEdited)
        m_markEdited();
}

void ORVImportSourceTemplateSelectorRepresentedObject::setImportRule(const RuleRef& rule)
{
    if (rule == m_importRule)
        return;
    m_importRule = rule;
    // A null rule clears the handle only; the account, expression and amount type keep their last
    // values.
    if (!rule)
        return;
    // Raised before the first setter and lowered after the last, or showing a rule would count as
    // editing it.
    m_loading = true;
    AccountRef account;
    // The loop runs to the end, so the last of several accounts with the rule's id wins. Without a
    // match the account stays null, which clears the selection.
    for (const AccountRef& candidate : m_sourceAccounts) {
        if (candidate->uniqueId() == rule->accountID())
            account = candidate;
    }
    setSelectedAccount(account);
    setDetailsExpression(rule->detailsExpression());
    setAmountType(quint64(rule->amountType()));
    m_loading = false;
}

void ORVImportSourceTemplateSelectorRepresentedObject::setSelectedAccount(const AccountRef& account)
{
    if (account == m_selectedAccount)
        return;
    m_selectedAccount = account;
    changed();
}

void ORVImportSourceTemplateSelectorRepresentedObject::setDetailsExpression(const QString& expression)
{
    if (expression == m_detailsExpression)
        return;
    m_detailsExpression = expression;
    changed();
}

void ORVImportSourceTemplateSelectorRepresentedObject::setAmountType(quint64 amountType)
{
    // Going from 0 to 2 reports an edit; setting 2 again does not.
    if (amountType == m_amountType)
        return;
    m_amountType = amountType;
    changed();
}

bool ORVImportSourceTemplateSelectorRepresentedObject::validateDetailsExpression(const QString& expression, QString* error)
{
    // Collected locally so that callers may pass a null error; theirs is written only when
    // validation fails.
    orv::Error failure;
    if (ORVCAccountingImportSourceTemplateSelector::validateDetailsExpression(expression, &failure))
        return true;
    if (error)
        *error = failure.localizedDescription();
    return false;
}

QList<quint64> ORVImportSourceTemplateSelectorRepresentedObject::amountTypes()
{
    // Each code listed here needs a case in titleForAmountType, or its bare number becomes the
    // title, as 7 would give "7".
    return {0, 1, 2};
}

QString ORVImportSourceTemplateSelectorRepresentedObject::titleForAmountType(quint64 amountType)
{
    switch (amountType) {
    case 0:
        return QCoreApplication::translate("ORVImportSourceTemplateEditor", "Any Amount");
    case 1:
        return QCoreApplication::translate("ORVImportSourceTemplateEditor", "Withdrawals");
    case 2:
        return QCoreApplication::translate("ORVImportSourceTemplateEditor", "Deposits");
    default:
        return QString::number(amountType);
    }
}
