#pragma once
// The account one import run writes into: either bound to an existing primary account (its
// unique id, name, class and currency code) or described by loose values for an account that may
// still have to be made. The importer writes the account's id back when it resolves or makes the
// account, so a caller that keeps this object learns which account was used. The data source's own
// record of the account travels along untouched.

#include "Accounting/Import/ORVCAccountingImportObject.h"
#include "Accounting/ORVAccountingExport.h"

#include <QString>

#include <memory>

class ORVCAccountingAccountBase;

class ORV_ACCOUNTING_EXPORT ORVCAccountingImportAccountSpec {
public:
    using SpecRef = std::shared_ptr<ORVCAccountingImportAccountSpec>;

    ORVCAccountingImportAccountSpec() = default;
    // Bound to the account: its unique id, name, class and currency code; not transient.
    static SpecRef makeWithAccount(const ORVCAccountingAccountBase& account, const ORVCAccountingImportObject& importAccountData);
    // For an account that may not exist yet: no id; transient.
    static SpecRef makeWithAccountClass(quint64 accountClass, const QString& name, const QString& currencyCode,
                                        const ORVCAccountingImportObject& importAccountData);

    // A plain new spec given the same data object and the three strings; the class and the
    // transient flag are not carried over (0 and false in the copy).
    SpecRef copy() const;

    const ORVCAccountingImportObject& importAccountData() const { return m_importAccountData; }
    void setImportAccountData(const ORVCAccountingImportObject& data) { m_importAccountData = data; }
    quint64 accountClass() const { return m_accountClass; }
    void setAccountClass(quint64 accountClass) { m_accountClass = accountClass; }
    // Null while no account is bound.
    const QString& accountID() const { return m_accountID; }
    void setAccountID(const QString& accountID) { m_accountID = accountID; }
    const QString& accountName() const { return m_accountName; }
    void setAccountName(const QString& name) { m_accountName = name; }
    const QString& accountCurrencyCode() const { return m_accountCurrencyCode; }
    void setAccountCurrencyCode(const QString& code) { m_accountCurrencyCode = code; }
    // True for a spec made from loose values rather than from an existing account.
    bool transientImportPairing() const { return m_transientImportPairing; }
    void setTransientImportPairing(bool transient) { m_transientImportPairing = transient; }

private:
    ORVCAccountingImportObject m_importAccountData;
    quint64 m_accountClass = 0;
    QString m_accountID;
    QString m_accountName;
    QString m_accountCurrencyCode;
    bool m_transientImportPairing = false;
};

using ORVCAccountingImportAccountSpecRef = std::shared_ptr<ORVCAccountingImportAccountSpec>;
