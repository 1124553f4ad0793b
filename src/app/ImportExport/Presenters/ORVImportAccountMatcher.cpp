/*
 * Holds one file account's possible destinations and the choice made among them. The choice is in
 * one of three states: nothing, a document account, or a new account; the setters keep the last
 * two from holding together. Setters return early when nothing would change, so a signal means a
 * real change.
 */
#include "ImportExport/Presenters/ORVImportAccountMatcher.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"

#include <QGuiApplication>
#include <QPalette>

ORVImportAccountMatcher::ORVImportAccountMatcher(QString accountName, ORVCAccountingImportAccountSpecRef spec,
                                                 QList<ORVImportAccountRef> possibleAccounts, QObject* parent)
    : QObject(parent), m_accountName(std::move(accountName)), m_importAccountSpec(std::move(spec)),
      m_possibleAccounts(std::move(possibleAccounts))
{
}

ORVImportAccountMatcher::~ORVImportAccountMatcher() = default;

void ORVImportAccountMatcher::setImportAccountSpec(const ORVCAccountingImportAccountSpecRef& spec)
{
    // Handles are compared, not contents, so a change made inside the same spec is not announced.
    if (spec == m_importAccountSpec)
        return;
    m_importAccountSpec = spec;
    emit accountTypeNameChanged();
}

void ORVImportAccountMatcher::setPossibleAccounts(const QList<ORVImportAccountRef>& accounts)
{
    if (accounts == m_possibleAccounts)
        return;
    m_possibleAccounts = accounts;
    // A selection must be among the candidates, so one missing from the new list is dropped, and
    // selectedAccountChanged then comes before possibleAccountsChanged. A new-account choice is
    // kept, as no account is selected then.
    if (m_selectedAccount && !m_possibleAccounts.contains(m_selectedAccount))
        setSelectedAccount(nullptr);
    emit possibleAccountsChanged();
}

void ORVImportAccountMatcher::setSelectedAccount(const ORVImportAccountRef& account)
{
    // The second test lets a null account through while the new account is chosen, which clears
    // that choice.
    if (account == m_selectedAccount && !m_newAccountChosen)
        return;
    m_selectedAccount = account;
    m_newAccountChosen = false;
    emit selectedAccountChanged();
}

void ORVImportAccountMatcher::setNewAccountChosen(bool chosen)
{
    if (chosen == m_newAccountChosen && !(chosen && m_selectedAccount))
        return; // a new account and a document account are never both chosen
    m_newAccountChosen = chosen;
    // The dropped account is not remembered: setting the choice back to false leaves nothing
    // chosen.
    if (chosen)
        m_selectedAccount.reset();
    emit selectedAccountChanged();
}

QString ORVImportAccountMatcher::accountTypeName() const
{
    if (!m_importAccountSpec)
        return {};
    return ORVCAccountingAccountBaseClassTables::displayableNameForAccountClass(ORVCAccountClass(m_importAccountSpec->accountClass()))
        .value_or(QString());
}

QColor ORVImportAccountMatcher::textColor() const
{
    const QPalette palette = QGuiApplication::palette();
    return hasPossibleAccounts() ? palette.color(QPalette::Active, QPalette::Text) : palette.color(QPalette::Disabled, QPalette::Text);
}
