#include "ORVDocumentAccountListViewController.h"

#include "ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCollator>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

ORVDocumentAccountListViewController::ORVDocumentAccountListViewController(ORVDocument* document, QObject* parent)
    : ORVViewController(parent), m_document(document)
{
    if (document)
        connect(document, &ORVDocument::documentDidChange, this, [this] { reloadAccounts(); });
}

QWidget* ORVDocumentAccountListViewController::loadView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    auto* heading = new QLabel(tr("Accounts"), view);
    heading->setObjectName(QStringLiteral("accounts-heading"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    m_accountList = new QListWidget(view);
    m_accountList->setObjectName(QStringLiteral("accounts"));
    layout->addWidget(heading);
    layout->addWidget(m_accountList);
    m_accountList->addItems(accountNames());
    return view;
}

QStringList ORVDocumentAccountListViewController::accountNames() const
{
    QStringList names;
    const auto context = m_document ? m_document->accountingContext() : nullptr;
    if (!context)
        return names;
    context->performBlockAndWait([&] {
        const auto accounts = ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses({}, *context->managedObjectContext());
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

void ORVDocumentAccountListViewController::reloadAccounts()
{
    if (!m_accountList)
        return;
    m_accountList->clear();
    m_accountList->addItems(accountNames());
}
