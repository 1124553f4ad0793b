#include "BankServices/QIF/ORVCQIFDocument.h"

namespace {

QString qifDocumentKey(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

} // namespace

ORVCQIFAccountRef ORVCQIFDocument::findAccountWithName(const QString& name, bool create)
{
    const QString key = qifDocumentKey(name);
    if (ORVCQIFAccountRef account = m_accountsByName.value(key); account || !create)
        return account;
    ORVCQIFAccountRef account = m_undeclaredAccounts.take(key);
    if (!account) {
        account = std::make_shared<ORVCQIFAccount>();
        account->setName(name.trimmed());
    }
    m_accounts.append(account);
    m_accountsByName.insert(key, account);
    return account;
}

ORVCQIFAccountRef ORVCQIFDocument::transferAccountWithName(const QString& name)
{
    const QString key = qifDocumentKey(name);
    if (ORVCQIFAccountRef account = m_accountsByName.value(key))
        return account;
    ORVCQIFAccountRef& account = m_undeclaredAccounts[key];
    if (!account) {
        account = std::make_shared<ORVCQIFAccount>();
        account->setName(name.trimmed());
    }
    return account;
}

ORVCQIFCategoryRef ORVCQIFDocument::findCategoryWithName(const QString& name, bool create)
{
    const QString key = qifDocumentKey(name);
    if (ORVCQIFCategoryRef category = m_categoriesByName.value(key); category || !create)
        return category;
    auto category = std::make_shared<ORVCQIFCategory>(name.trimmed());
    m_categories.append(category);
    m_categoriesByName.insert(key, category);
    return category;
}

ORVCQIFClassRef ORVCQIFDocument::findClassWithName(const QString& name, bool create)
{
    const QString key = qifDocumentKey(name);
    if (ORVCQIFClassRef qifClass = m_classesByName.value(key); qifClass || !create)
        return qifClass;
    auto qifClass = std::make_shared<ORVCQIFClass>(name.trimmed());
    m_classes.append(qifClass);
    m_classesByName.insert(key, qifClass);
    return qifClass;
}

ORVCQIFSecurityRef ORVCQIFDocument::findSecurityWithName(const QString& name, bool create)
{
    const QString key = qifDocumentKey(name);
    if (ORVCQIFSecurityRef security = m_securitiesByName.value(key); security || !create)
        return security;
    auto security = std::make_shared<ORVCQIFSecurity>();
    security->setName(name.trimmed());
    m_securities.append(security);
    m_securitiesByName.insert(key, security);
    return security;
}

ORVCQIFSecurityRef ORVCQIFDocument::findSecurityWithSymbol(const QString& symbol) const
{
    const QString wanted = symbol.trimmed();
    if (wanted.isEmpty())
        return nullptr;
    for (const ORVCQIFSecurityRef& security : m_securities)
        if (security->symbol().compare(wanted, Qt::CaseInsensitive) == 0)
            return security;
    return nullptr;
}
