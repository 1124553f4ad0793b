#pragma once
// The summary of the lots entered in the cost-basis assistant: every lot of the session's fix-ups
// once, as "<date> <shares> SHARES @ <cost>/SHARE" with an Edit button that opens it in the lot
// entry; Add Lot opens the lot entry with a lot of no security yet; Continue goes on when the
// current fix-up is covered, else opens the lot entry with a new lot of it. The step parameter
// "introduction" replaces the line above the list (the holdings of a new account explain
// themselves). Main thread only.
#include "Shell/Public/ORVSecurityFixup.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QListWidget>
#include <QPointer>

class ORVCostBasisAddedLotsSummaryStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    // The tag of a row's edit button (its "tag" property).
    static constexpr int editButtonTag = 1;

    explicit ORVCostBasisAddedLotsSummaryStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVCostBasisAddedLotsSummaryStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    void backIntoStepWithData(const QVariant& data) override;

    const QList<ORVSecurityFixupLotRef>& securityLots() const { return m_securityLots; }
    void addLot();
    void clickedContinue();
    // The lot of the row the button sits in becomes the edited one.
    void editButtonClicked(QObject* sender);

    QListWidget* listView() const { return m_list; }

private:
    void showLots();
    void takeTransition(const QString& transition);

    QList<ORVSecurityFixupLotRef> m_securityLots;
    QPointer<QListWidget> m_list;
    QString m_introduction;
};
