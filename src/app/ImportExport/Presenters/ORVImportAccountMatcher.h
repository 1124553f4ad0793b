#pragma once
// One account found in an import file, as the multiple-account screen shows it: the account's name
// from the file, its class's name, the document's accounts it may go into, and the one chosen (none
// at first). A file account without candidates is shown after the others in the disabled text
// colour. Changes of the import account or of the candidates are announced, with what derives from them.
// The model's types are named only as handles, so that the destination screens may hold matchers.

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class ORVCAccountingImportAccountSpec;
class ORVCAccountingPrimaryAccount;
using ORVCAccountingImportAccountSpecRef = std::shared_ptr<ORVCAccountingImportAccountSpec>;
using ORVImportAccountRef = std::shared_ptr<ORVCAccountingPrimaryAccount>;

class ORVImportAccountMatcher : public QObject {
    Q_OBJECT
public:
    ORVImportAccountMatcher(QString accountName, ORVCAccountingImportAccountSpecRef spec, QList<ORVImportAccountRef> possibleAccounts,
                            QObject* parent = nullptr);
    ~ORVImportAccountMatcher() override;

    const QString& accountName() const { return m_accountName; }
    const ORVCAccountingImportAccountSpecRef& importAccountSpec() const { return m_importAccountSpec; }
    void setImportAccountSpec(const ORVCAccountingImportAccountSpecRef& spec);
    const QList<ORVImportAccountRef>& possibleAccounts() const { return m_possibleAccounts; }
    void setPossibleAccounts(const QList<ORVImportAccountRef>& accounts);
    const ORVImportAccountRef& selectedAccount() const { return m_selectedAccount; }
    void setSelectedAccount(const ORVImportAccountRef& account);
    // The file's account goes into a new account the import makes (no document account chosen).
    bool newAccountChosen() const { return m_newAccountChosen; }
    void setNewAccountChosen(bool chosen);

    // The displayable name of the import account's account class (empty for no class).
    QString accountTypeName() const;
    bool hasPossibleAccounts() const { return !m_possibleAccounts.isEmpty(); }
    // The palette's text colour with candidates, its disabled text colour without.
    QColor textColor() const;

signals:
    void accountTypeNameChanged();
    void possibleAccountsChanged(); // hasPossibleAccounts and textColor with them
    void selectedAccountChanged(); // also when the new account is chosen or left

private:
    QString m_accountName;
    ORVCAccountingImportAccountSpecRef m_importAccountSpec;
    QList<ORVImportAccountRef> m_possibleAccounts;
    ORVImportAccountRef m_selectedAccount;
    bool m_newAccountChosen = false;
};
