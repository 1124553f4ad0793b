#pragma once
// One row of the import-rules editor: a rule of the template (none for a row added in this
// editing), its number (from 1), the accounts it may name, and the values the row shows: the
// expression matched against imported details, the account and the amount type (0 any amount,
// 1 withdrawals, 2 deposits). A change of a value tells the editor that something was edited.

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class ORVCAccountingImportSourceTemplateSelector;
class ORVCAccountingPrimaryAccount;

class ORVImportSourceTemplateSelectorRepresentedObject {
public:
    using RuleRef = std::shared_ptr<ORVCAccountingImportSourceTemplateSelector>;
    using AccountRef = std::shared_ptr<ORVCAccountingPrimaryAccount>;

    ORVImportSourceTemplateSelectorRepresentedObject(int index, QList<AccountRef> sourceAccounts, std::function<void()> markEdited);

    const RuleRef& importRule() const { return m_importRule; }
    // A different rule is taken with its values (the account looked up in the rule's context).
    void setImportRule(const RuleRef& rule);
    int index() const { return m_index; }
    const QList<AccountRef>& sourceAccounts() const { return m_sourceAccounts; }
    const AccountRef& selectedAccount() const { return m_selectedAccount; }
    void setSelectedAccount(const AccountRef& account);
    const QString& detailsExpression() const { return m_detailsExpression; }
    void setDetailsExpression(const QString& expression);
    quint64 amountType() const { return m_amountType; }
    void setAmountType(quint64 amountType);
    // Non-empty and compiling as a case-insensitive regular expression.
    static bool validateDetailsExpression(const QString& expression, QString* error = nullptr);

    // The amount types offered, in order, and their titles.
    static QList<quint64> amountTypes();
    static QString titleForAmountType(quint64 amountType);

private:
    void changed();

    RuleRef m_importRule;
    int m_index;
    QList<AccountRef> m_sourceAccounts;
    AccountRef m_selectedAccount;
    QString m_detailsExpression;
    quint64 m_amountType = 0;
    std::function<void()> m_markEdited;
    bool m_loading = false;
};
