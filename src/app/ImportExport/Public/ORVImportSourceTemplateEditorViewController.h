#pragma once
// The import-rules editor: the content of a popover (ORVMPopoverViewController) listing the import
// rules of one transaction template, each row an expression matched against the details of imported
// transactions, an account and an amount type, with + and − to add and delete rows. It works in its
// own main-queue child of the caller's context: nothing reaches the caller's context before Save.
//
// Save and Cancel appear with the first change. Save ends editing, then refuses (the popover stays)
// while a row holds an expression that does not compile, showing that row's error; rows left empty
// are dropped; then it writes the rows into their rules (new rows get new rules of the template)
// and commits. A failed commit is shown and keeps the popover with the edits. The delegate hears
// true with the caller's context after a commit, false when the popover is dismissed otherwise.

#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QPointer>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingPrimaryAccount;
class ORVCAccountingTransactionTemplate;
class ORVImportSourceTemplateEditorViewController;
class ORVImportSourceTemplateSelectorRepresentedObject;
class QLabel;
class QTableWidget;
class QToolButton;

class ORVImportSourceTemplateTemplateEditorDelegate {
public:
    virtual ~ORVImportSourceTemplateTemplateEditorDelegate() = default;
    virtual void importSourceTemplateEditorDidCommitChanges(ORVImportSourceTemplateEditorViewController*, bool /*committed*/,
                                                            const std::shared_ptr<ORVCAccountingContext>& /*callerContext*/)
    {
    }
};

class ORVImportSourceTemplateEditorViewController : public ORVViewController, public ORVMPopoverViewControllerDelegate {
    Q_OBJECT
public:
    using RowRef = std::shared_ptr<ORVImportSourceTemplateSelectorRepresentedObject>;

    ORVImportSourceTemplateEditorViewController(const QString& transactionTemplateID, const std::shared_ptr<ORVCAccountingContext>& context,
                                                QObject* parent = nullptr);
    ~ORVImportSourceTemplateEditorViewController() override;

    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_accountingContext; }
    const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate() const { return m_transactionTemplate; }
    const QList<std::shared_ptr<ORVCAccountingPrimaryAccount>>& sourceAccounts() const { return m_sourceAccounts; }
    // The rows, built from the template's rules on first use.
    const QList<RowRef>& orderedImportRules();
    ORVImportSourceTemplateTemplateEditorDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVImportSourceTemplateTemplateEditorDelegate* delegate) { m_delegate = delegate; }
    bool edited() const { return m_edited; }
    void setEdited(bool edited);
    ORVMPopoverViewController* popoverViewController() const { return m_popover; }

    QTableWidget* importRuleTableView();
    QLabel* errorLabel() const { return m_errorLabel; }
    QToolButton* addButton() const { return m_addButton; }
    QToolButton* deleteButton() const { return m_deleteButton; }

    // Segment 0 adds, any other deletes.
    void performAddDeleteImportRule(int segment);
    void addImportRule();
    void deleteImportRule();
    // Save; whether the popover may close.
    bool save();

    void popoverViewControllerWillShow(ORVMPopoverViewController* popover) override;
    void popoverViewControllerWillClose(ORVMPopoverViewController* popover) override;
    bool popoverViewControllerShouldDismissPopover(ORVMPopoverViewController* popover) override;
    bool popoverViewControllerHandleActionForButton(ORVMPopoverViewController* popover, qint64 button) override;

protected:
    QWidget* loadView() override;

private:
    void reloadTable();
    void showRowError(int row, const QString& error);
    void abortEditing();

    std::shared_ptr<ORVCAccountingContext> m_parentContext;
    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    std::shared_ptr<ORVCAccountingTransactionTemplate> m_transactionTemplate;
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> m_sourceAccounts;
    std::optional<QList<RowRef>> m_rows;
    ORVImportSourceTemplateTemplateEditorDelegate* m_delegate = nullptr;
    bool m_edited = false;
    bool m_committed = false;
    QPointer<ORVMPopoverViewController> m_popover;
    QPointer<QTableWidget> m_table;
    QPointer<QLabel> m_errorLabel;
    QPointer<QToolButton> m_addButton;
    QPointer<QToolButton> m_deleteButton;
};
