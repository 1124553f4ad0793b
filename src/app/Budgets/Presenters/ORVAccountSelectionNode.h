#pragma once
// One row of the budget assistant's source accounts: the account, its class's name, whether it is
// outside the document's default source accounts, its tick, and the warning a tick brings when the
// budget already plans amounts for the account.
#include <QString>

class ORVAccountSelectionNode {
public:
    QString title;
    QString accountId;
    QString accountTypeName;
    bool missingFromDefaultSet = false;
    // The budget has items for the account, so ticking it warns.
    bool budgetHasItemsForAccount = false;

    bool selected() const { return m_selected; }
    // An unchanged value does nothing; a tick on an account the budget plans for shows the warning,
    // anything else takes it away.
    void setSelected(bool selected);
    bool showAlert() const { return m_showAlert; }
    // Empty when none.
    const QString& alertMessage() const { return m_alertMessage; }

    static QString warningText();

private:
    bool m_selected = false;
    bool m_showAlert = false;
    QString m_alertMessage;
};
