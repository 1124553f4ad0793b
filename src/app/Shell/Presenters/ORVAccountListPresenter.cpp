#include "Shell/Presenters/ORVAccountListPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCollator>

#include <algorithm>

ORVAccountListPresenter::ORVAccountListPresenter(ORVDocumentAccess access, QObject* parent) : QObject(parent), m_access(std::move(access))
{
    m_access.observeChanges(this, [this] { reload(); });
    m_accountNames = readAccountNames();
}

void ORVAccountListPresenter::reload()
{
    QStringList names = readAccountNames();
    if (names == m_accountNames)
        return;
    m_accountNames = std::move(names);
    emit accountNamesChanged();
}

QStringList ORVAccountListPresenter::readAccountNames() const
{
    QStringList names;
    (void)m_access.read([&](ORVCAccountingContext& context) { // a closed document lists nothing
        const auto accounts = ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses({}, *context.managedObjectContext());
        if (!accounts)
            return;
        for (const auto& account : *accounts)
            names.append(account->name());
    });
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), collator);
    return names;
}
