#pragma once
// The page of a group of the sidebar (account, budget and report groups): the group's name over
// the list of its members in the group's order, each with its tinted icon and name, accounts also
// with their current value (balance plus holdings). Choosing a row (Return, Enter or a double
// click) opens the member in the same pane; a sub-group opens in a page like this one.
//
// Rows are rebuilt on the main thread at every refresh (appearing, a new item, a document change);
// the account values are computed afterwards by one calculation operation and arrive row by row,
// a rebuilt row showing its predecessor's value until then. A refresh that interrupts cancels the
// running computation, which stops after its current row.
#include "SourceList/Presenters/ORVGroupViewRepresentedObject.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVLayoutViewController.h"
#include "SourceList/Views/ORVDocumentGroupMembersView.h"

#include <QList>
#include <QPointer>

class ORVCAccountingContext;
class ORVMLayoutPlaceholderPrimitive;
class QStandardItemModel;

class ORVDocumentGroupViewController : public ORVLayoutViewController, public ORVDisplayableItemContentViewController {
    Q_OBJECT
public:
    // The asset colour the members' icons are drawn in.
    static inline const QString IconTintColorName = QStringLiteral("source-list-icon-tint-color");

    explicit ORVDocumentGroupViewController(QObject* parent = nullptr);
    ~ORVDocumentGroupViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("group-view"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    // ---- Displayable item (the represented object; its identifier is the group's unique id) ----
    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override;

    // ---- What the page shows ----
    QString groupName() const { return m_groupName; }
    QList<ORVGroupViewRepresentedObjectRef> groupedObjects() const { return m_groupedObjects; }
    std::shared_ptr<ORVCAccountingContext> mainContext() const { return m_mainContext; }
    ORVDocumentGroupMembersView* membersView() const { return m_membersView; }
    QStandardItemModel* membersModel() const { return m_membersModel; }
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVDocumentGroupViewController>& ownerBindings();

    // Opens the row's member through the pane (nothing when it is gone).
    void goToGroupedObject(const ORVGroupViewRepresentedObjectRef& row);

    // ---- Calculation container ----
    void calculationEnvironmentWillBecomeInvalid() override;
    void refreshDataForView() override;

signals:
    // The rows were rebuilt (the values follow).
    void pageRefreshed();
    // A row's value arrived from the calculation.
    void rowValueChanged(const ORVGroupViewRepresentedObjectRef& row);

protected:
    void viewWillAppear() override;
    void viewDidDisappear() override;
    void representedObjectDidChange() override;
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;

private:
    std::shared_ptr<ORVCAccountingContext> makeMainContextIfNeeded();
    void setGroupName(const QString& name);
    void setGroupedObjects(const QList<ORVGroupViewRepresentedObjectRef>& rows);
    void queueValueCalculation(const QList<ORVGroupViewRepresentedObjectRef>& rows);
    void showRowValue(const ORVGroupViewRepresentedObjectRef& row, const QString& text);
    void rebuildMembersModel();
    void fitMembersView();

    std::shared_ptr<ORVCAccountingContext> m_mainContext;
    QString m_groupName;
    QList<ORVGroupViewRepresentedObjectRef> m_groupedObjects;
    QPointer<ORVDocumentGroupMembersView> m_membersView;
    QStandardItemModel* m_membersModel = nullptr;
    std::shared_ptr<ORVMLayoutPlaceholderPrimitive> m_membersPlaceholder;
};
