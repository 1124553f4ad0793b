#pragma once
// A parsed QIF file: its accounts in file order, categories, classes and securities. Names are
// looked up without regard to case. Accounts only named by a transfer ("[Name]") are kept apart
// from the declared accounts until a header declares them.

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/QIF/ORVCQIFAccount.h"
#include "BankServices/QIF/ORVCQIFCategory.h"
#include "BankServices/QIF/ORVCQIFSecurity.h"

#include <QHash>
#include <QList>
#include <QMetaType>

#include <memory>

class ORV_BANK_SERVICES_EXPORT ORVCQIFDocument {
public:
    // The declared accounts (and the account of data without a header), in file order.
    const QList<ORVCQIFAccountRef>& accounts() const { return m_accounts; }
    const QList<ORVCQIFCategoryRef>& categories() const { return m_categories; }
    const QList<ORVCQIFClassRef>& classes() const { return m_classes; }
    const QList<ORVCQIFSecurityRef>& securities() const { return m_securities; }

    // The declared account of the name; with `create` one is declared (taking over an account
    // that transfers named so far).
    ORVCQIFAccountRef findAccountWithName(const QString& name, bool create);
    // The account a transfer names: the declared one, else one of type 0 made on first use.
    ORVCQIFAccountRef transferAccountWithName(const QString& name);
    ORVCQIFCategoryRef findCategoryWithName(const QString& name, bool create);
    ORVCQIFClassRef findClassWithName(const QString& name, bool create);
    ORVCQIFSecurityRef findSecurityWithName(const QString& name, bool create);
    // The first security of the symbol; null when none has it.
    ORVCQIFSecurityRef findSecurityWithSymbol(const QString& symbol) const;

private:
    QList<ORVCQIFAccountRef> m_accounts;
    QHash<QString, ORVCQIFAccountRef> m_accountsByName;
    QHash<QString, ORVCQIFAccountRef> m_undeclaredAccounts;
    QList<ORVCQIFCategoryRef> m_categories;
    QHash<QString, ORVCQIFCategoryRef> m_categoriesByName;
    QList<ORVCQIFClassRef> m_classes;
    QHash<QString, ORVCQIFClassRef> m_classesByName;
    QList<ORVCQIFSecurityRef> m_securities;
    QHash<QString, ORVCQIFSecurityRef> m_securitiesByName;
};

using ORVCQIFDocumentRef = std::shared_ptr<ORVCQIFDocument>;
Q_DECLARE_METATYPE(ORVCQIFDocumentRef)
