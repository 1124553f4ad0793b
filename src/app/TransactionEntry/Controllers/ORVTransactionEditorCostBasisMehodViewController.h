#pragma once
// The sale lot allocation popover of the editor's cost-basis line: the method pop-up, the lots
// the sale can draw from (purchase date, shares bought, shares available to this sale, shares
// sold from the lot), the message under the table, and OK and Cancel (shown once the user changes
// something). With specific lots the last column takes the shares to sell from each lot; Tab and
// Shift-Tab move through it, from the last row to the first and back. OK writes the method and the
// lots into the edit (refused, with the message in red, while more shares are allocated than the
// sale sells; a failed commit shows the model's error and keeps the input); Cancel and Escape leave
// the transaction as it was. All changes are made in a private child of the edit's context.

#include "TransactionEntry/Presenters/ORVSaleLotAllocation.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>

#include <functional>
#include <memory>

class ORVCAccountingLineItem;

class ORVTransactionEditorCostBasisMehodViewController : public ORVMViewController, public ORVMPopoverViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int allocatedSharesColumn = 3;

    explicit ORVTransactionEditorCostBasisMehodViewController(const std::shared_ptr<ORVCAccountingLineItem>& saleLineItem,
                                                              QObject* parent = nullptr);
    ~ORVTransactionEditorCostBasisMehodViewController() override;

    // Shows the popover for the sale of `saleLineItem` beside `anchor` (on its left; on its right
    // when the window has no room there). `finished` is called once it has closed, with whether
    // OK wrote into the edit.
    static ORVMPopover* showSaleLotAllocation(const std::shared_ptr<ORVCAccountingLineItem>& saleLineItem, QWidget* anchor,
                                              std::function<void(bool written)> finished);

    ORVSaleLotAllocation& allocation() { return m_allocation; }
    QComboBox* costBasisMethodPopUpButton() const { return m_method; }
    QTableWidget* tableView() const { return m_table; }
    QLabel* messageView() const { return m_message; }
    bool didWrite() const { return m_written; }
    // The popover frame while shown.
    ORVMPopoverViewController* popoverViewController() const { return m_popoverViewController; }

    // The popover frame's calls.
    void popoverViewControllerWillShow(ORVMPopoverViewController* controller) override;
    void popoverViewControllerDidShow(ORVMPopoverViewController* controller) override;
    bool popoverViewControllerHandleActionForButton(ORVMPopoverViewController* controller, qint64 button) override;
    bool popoverViewControllerShouldDismissPopover(ORVMPopoverViewController* controller) override;

    void setCostBasisMethod(qint64 method);
    void updateCostBasisTable();
    void updateMessageView();
    // Starts editing the allocation of a row (its text selected).
    void editAllocationOfRow(int row);

protected:
    QWidget* loadView() override;

private:
    void allocationEdited(QTableWidgetItem* item);
    void showButtons();

    ORVSaleLotAllocation m_allocation;
    QPointer<QComboBox> m_method;
    QPointer<QTableWidget> m_table;
    QPointer<QLabel> m_message;
    QPointer<ORVMPopoverViewController> m_popoverViewController;
    QString m_error;
    bool m_filling = false;
    bool m_written = false;
};
