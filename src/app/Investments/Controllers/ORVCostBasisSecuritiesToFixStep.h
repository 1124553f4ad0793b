#pragma once
// The cost-basis assistant's list of the securities whose shares lack a purchase cost. A click on
// a security's fix button opens the lot entry with a new lot of that security (or, once its lots
// cover its shares, the summary of the lots entered); Add Lot opens the lot entry with a lot of
// no security yet; Done books the covered securities' lots (see ORVCostBasisFixupWriter) and ends
// the assistant, or shows why not and stays. Main thread only.
#include "Investments/Views/ORVSecurityFixupTableCellView.h"
#include "Shell/Public/ORVSecurityFixup.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "platform/Date.h"

#include <QListView>
#include <QPointer>
#include <QStandardItemModel>

#include <functional>

class ORVCostBasisSecuritiesToFixStep : public ORVMAssistantStep, public ORVSecurityFixupTableCellViewDelegate {
    Q_OBJECT
public:
    using Clock = std::function<orv::Date()>;
    ORVCostBasisSecuritiesToFixStep(const QVariantMap& params, Clock clock);
    ~ORVCostBasisSecuritiesToFixStep() override;
    QString className() const override { return QStringLiteral("ORVCostBasisSecuritiesToFixStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    void backIntoStepWithData(const QVariant& data) override;

    const ORVSecurityFixupList& securities() const { return m_securities; }
    // The session's fix-ups again, shown.
    void refreshSecurities();
    void addLot();
    void doneEnteringCostBasis();
    void securityFixupTableCellViewDidClickFixup(ORVSecurityFixupTableCellView* cell) override;

    QListView* listView() const { return m_list; }
    ORVSecurityFixupListDelegate* listDelegate() const { return m_delegate; }

private:
    void takeTransition(const QString& transition);

    Clock m_clock;
    ORVSecurityFixupList m_securities;
    QPointer<QListView> m_list;
    QPointer<QStandardItemModel> m_model;
    QPointer<ORVSecurityFixupListDelegate> m_delegate;
};
