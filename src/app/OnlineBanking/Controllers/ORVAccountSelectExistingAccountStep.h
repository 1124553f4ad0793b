#pragma once
// The existing accounts to link with an account (the session's "currentAccountIDToAssociate";
// placeholder "account-select-existing"): a property with the loans that finance it (several
// ticks), or a loan with the property that secures it (one tick). The ticks are mirrored in
// "selectedAccountIDs" after loading, after every change and after a nested account setup, which
// the add button starts for a missing partner.
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
#include "OnlineBanking/Presenters/ORVAccountSelection.h"
#include "OnlineBanking/Views/ORVAccountSelectExistingAccountView.h"

class ORVAccountSelectExistingAccountStep : public ORVAccountSetupFormStep<ORVAccountSelectExistingAccountView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-select-existing");

    explicit ORVAccountSelectExistingAccountStep(const QVariantMap& params);
    ~ORVAccountSelectExistingAccountStep() override;
    QString className() const override { return QStringLiteral("ORVAccountSelectExistingAccountStep"); }

    ORVAccountSelectExistingAccountView* listView() { return m_placedForm.view(); }
    const QList<ORVAccountSelection>& accounts() const { return m_rows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }

    void didLoadScreen() override;

    void refreshAccountsList();
    void cacheOffSelected();
    // The row's box changed.
    void selectionDidChange(int row);
    void addNewAccount();

private:
    void showTicks();

    QList<ORVAccountSelection> m_rows;
    quint64 m_targetClass = 0;
    bool m_allowsMultipleSelection = false;
};
