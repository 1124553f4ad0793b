#pragma once
// The plain page of an account: its register (the line-item table in the register style) over
// the account's rows, with the selection and expanded splits the item asks for. The go-to button
// of a transfer row navigates to the other account's page; "New Transaction" opens the
// register's editor on a new transaction of the account. The account pages of this module
// replace it as they arrive.
#include "AccountViews/Controllers/ORVPrimaryAccountAdjustBalanceWindowController.h"
#include "AccountViews/Controllers/ORVStatementEditorWindowController.h"

#include "SourceList/Public/ORVDisplayableItemPlainContentViewController.h"

#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <memory>

class ORVCAccountingContext;
class ORVLineItemTablePrimitive;
class ORVMLayoutRootView;
class ORVPlainAccountRegisterSource;

class ORVPlainAccountPageViewController : public ORVDisplayableItemPlainContentViewController {
    Q_OBJECT
public:
    explicit ORVPlainAccountPageViewController(QObject* parent = nullptr);
    ~ORVPlainAccountPageViewController() override;

    // The context the register reads: the document's main-queue context unless one is given (tests).
    void setMainContext(const std::shared_ptr<ORVCAccountingContext>& context) { m_mainContext = context; }
    std::shared_ptr<ORVLineItemTablePrimitive> registerTable() const { return m_table; }
    std::shared_ptr<ORVPlainAccountRegisterSource> registerSource() const { return m_source; }
    ORVMLayoutRootView* layoutRootView() const { return m_rootView; }
    bool selectInitialFirstResponder() override;
    // The "New Transaction" command: the register's editor on a new transaction of the account.
    bool newTransaction();
    bool canAddNewTransaction() const;

    // ---- The account's sheets ----
    // "Reconcile": a new statement of the account in a writable context of its own, and the
    // statement sheet on it; a saved sheet's changes are committed to the document.
    bool makeNewStatement();
    // "Adjust Balance": the adjust-balance sheet in a writable context, committed on Done.
    bool adjustAccountBalance();
    // "Edit Account": the account editor popover beside the page's button.
    bool editAccount();
    ORVStatementEditorWindowController* statementSheet() const { return m_statementSheet; }
    ORVAccountBalanceAdjustmentDialog* adjustBalanceSheet() const { return m_adjustBalanceSheet; }
    ORVMPopoverViewController* accountEditorPopover() const { return m_editorPopover; }
    // The document's transaction delete confirmation that statement sheets offer (none: the
    // sheet offers no deletion); the one of every page unless a page is given its own.
    static void setDefaultTransactionDeleteConfirmation(ORVTransactionDeleteConfirmation confirmation);
    static ORVTransactionDeleteConfirmation defaultTransactionDeleteConfirmation();
    void setTransactionDeleteConfirmation(ORVTransactionDeleteConfirmation confirmation) { m_deleteConfirmation = std::move(confirmation); }

protected:
    QWidget* loadView() override;
    void representedObjectDidChange() override;
    void viewWillAppear() override;
    void viewDidAppear() override;

private:
    void showItem();
    // The item's selection and expanded splits, once the register is laid out.
    void applyItemState();
    // The window snapshot's lines: the account and the register rows in view.
    void updateSnapshotLines();
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::shared_ptr<ORVCAccountingContext> mainContext();

    std::shared_ptr<ORVCAccountingContext> m_mainContext;
    std::shared_ptr<ORVLineItemTablePrimitive> m_table;
    std::shared_ptr<ORVPlainAccountRegisterSource> m_source;
    QPointer<ORVMLayoutRootView> m_rootView;
    QPointer<QLabel> m_titleLabel;
    QPointer<QPushButton> m_newTransactionButton;
    QPointer<QToolButton> m_accountMenuButton;
    QPointer<ORVStatementEditorWindowController> m_statementSheet;
    QPointer<ORVAccountBalanceAdjustmentDialog> m_adjustBalanceSheet;
    QPointer<ORVMPopoverViewController> m_editorPopover;
    ORVTransactionDeleteConfirmation m_deleteConfirmation;
    QString m_shownAccountID;
    QStringList m_pendingSelection;
    QStringList m_pendingExpansion;
};
