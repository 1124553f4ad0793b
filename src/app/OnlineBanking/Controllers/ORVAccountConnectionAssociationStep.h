#pragma once
// Which of the accounts found at the institution is the existing account being connected (the
// session's "selectedPrimaryAccountID"; placeholder "account-spec-association"). The rows are the
// session's "importAccountSpecs" by name; those already paired with an account of the document
// are locked. Picking a row pairs its account with the existing one; "next" is on only while a
// row is paired with it, and leaving hands that one on as "selectedImportAccountSpecs" (none when
// nothing is paired).
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
#include "OnlineBanking/Presenters/ORVAccountSpecAssociationList.h"
#include "OnlineBanking/Views/ORVAccountSpecAssociationView.h"

class ORVAccountSpecAssociationStep : public ORVAccountSetupFormStep<ORVAccountSpecAssociationView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-spec-association");

    explicit ORVAccountSpecAssociationStep(const QVariantMap& params);
    ~ORVAccountSpecAssociationStep() override;
    QString className() const override { return QStringLiteral("ORVAccountSpecAssociationStep"); }

    ORVAccountSpecAssociationView* associationView() { return m_placedForm.view(); }
    // Built on first use from the session, dropped when the step is entered or left.
    const QList<ORVAccountSpecAssociationRowItem*>& allAccounts();
    // The picked row's spec while it is paired with the account being connected.
    std::shared_ptr<ORVCAccountingImportAccountSpec> selectedAccountSpec() const;

    void advanceIntoStepWithData(const QVariant& data) override;
    void backIntoStepWithData(const QVariant& data) override;
    void didLoadScreen() override;
    void updateScreen() override;
    void willLeaveStep() override;

private:
    void showRows();
    void pickedRowChanged(int row);
    void updateButtons();

    ORVAccountSpecAssociationList m_list;
};
