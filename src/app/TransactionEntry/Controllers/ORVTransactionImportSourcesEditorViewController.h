#pragma once
// The content of the import-sources popover: a table of a line item's imported sources (the kind,
// its details, the amount as the source reported it), each row at least 42 points high, the
// popover sized to the table. It follows sources added while it is shown. While it has the focus
// it takes every key equivalent, so that no command of the window behind runs; Escape closes the
// popover.
//
// The inline editor shows it with `showImportSources` beside the control that asked.

#include "TransactionEntry/Presenters/ORVTransactionImportSources.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"

#include <QSize>

class QLabel;
class QTableWidget;

class ORVTransactionImportSourcesEditorViewController : public ORVMViewController {
    Q_OBJECT
public:
    static constexpr int minimumRowHeight = 42;
    static constexpr int width = 380;

    explicit ORVTransactionImportSourcesEditorViewController(QObject* parent = nullptr);
    ~ORVTransactionImportSourcesEditorViewController() override;

    void setPrimaryAccountLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
    const std::shared_ptr<ORVCAccountingLineItem>& primaryAccountLineItem() const { return m_sources.primaryAccountLineItem(); }

    QTableWidget* tableView();
    // The size the popover takes: the view's width, the table's fitting height plus 50.
    QSize contentSize();
    QSize preferredContentSize() const { return m_preferredContentSize; }
    // Sets the preferred size to `contentSize` (and the size of the popover showing the view).
    void resizeToFit();
    void setPopover(ORVMPopover* popover) { m_popover = popover; }

    // Shows a transient popover of the line item's sources beside `sender`; the popover and its
    // controller go when it closes.
    static ORVMPopover* showImportSources(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, QWidget* sender);

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reloadTable();

    ORVTransactionImportSources m_sources;
    QTableWidget* m_table = nullptr;
    QSize m_preferredContentSize;
    QPointer<ORVMPopover> m_popover;
};
