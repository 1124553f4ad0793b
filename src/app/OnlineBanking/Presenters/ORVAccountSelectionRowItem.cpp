/*
 * Keeps the state of one import account's row and emits changed() when that state really changes.
 * Each setter compares first, so setting the current value again is silent. The account class
 * lives in the import account and not in the row, which is why the icon and the type menu are
 * worked out from it at each call.
 */
#include "OnlineBanking/Presenters/ORVAccountSelectionRowItem.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"

ORVAccountSelectionRowItem::ORVAccountSelectionRowItem(ORVCAccountingImportAccountSpecRef spec, QObject* parent)
    : QObject(parent), m_accountSpec(std::move(spec))
{
}

ORVAccountSelectionRowItem::~ORVAccountSelectionRowItem() = default;

void ORVAccountSelectionRowItem::setCurrencyInfo(const ORVAccountSelectionCurrencyRef& currency)
{
    // This compares shared pointers, not codes: another currency object with the same code still
    // counts as a change.
    if (currency == m_currencyInfo)
        return;
    m_currencyInfo = currency;
    // A null currency clears the row's own currency and signals, but the import account keeps the
    // code it had.
    if (m_accountSpec && m_currencyInfo)
        m_accountSpec->setAccountCurrencyCode(m_currencyInfo->code());
    emit changed();
}

void ORVAccountSelectionRowItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    emit changed();
}

void ORVAccountSelectionRowItem::setSelectable(bool selectable)
{
    if (selectable == m_selectable)
        return;
    m_selectable = selectable;
    emit changed();
}

void ORVAccountSelectionRowItem::setAccountClass(quint64 accountClass)
{
    // Without an import account there is nowhere to keep the class, so the call ends without a
    // signal.
    if (!m_accountSpec || m_accountSpec->accountClass() == accountClass)
        return;
    m_accountSpec->setAccountClass(accountClass);
    emit changed();
}

QIcon ORVAccountSelectionRowItem::accountImage() const
{
    // Kind 36: the icon size the account lists use.
    constexpr qint64 accountSelectionIconKind = 36;
    if (!m_accountSpec)
        return {};
    return ORVPrimaryAccountPresenterFactory::iconOfKindForAccountClass(accountSelectionIconKind, m_accountSpec->accountClass());
}

const QList<ORVAccountSelectionCurrencyRef>& ORVAccountSelectionRowItem::currencies()
{
    return ORVCAccountingCurrencyInfo::commonCurrencies();
}

QList<ORVAccountSelectionRowItem::AccountTypeItem> ORVAccountSelectionRowItem::menuForAccountTypes() const
{
    QList<AccountTypeItem> items;
    if (!m_accountSpec)
        return items;
    const QList<ORVCAccountClass> classes =
        ORVCAccountingAccountBaseClassTables::compatibleAccountClasses(ORVCAccountClass(m_accountSpec->accountClass()), true, false);
    for (const ORVCAccountClass accountClass : classes) {
        // A compatible class without a display name gets no menu item, so the menu can be shorter
        // than the class list.
        if (const std::optional<QString> name = ORVCAccountingAccountBaseClassTables::displayableNameForAccountClass(accountClass))
            items << AccountTypeItem{accountClass, *name};
    }
    return items;
}
