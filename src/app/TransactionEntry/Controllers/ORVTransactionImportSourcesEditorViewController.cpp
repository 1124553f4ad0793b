/*
 * Lists a line item's import sources in a two-column table and shows it in a popover sized to the
 * rows. m_sources holds the line item and supplies the rows; a change there or a new line item
 * rebuilds the table and then resizes the view and its popover, in that order, because the size is
 * summed from the row heights. showImportSources creates the popover and its controller together,
 * and a small delegate disposes of both on closing.
 */
#include "TransactionEntry/Controllers/ORVTransactionImportSourcesEditorViewController.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Above the table: 10 points of margin, the title and the spacing (40); below it 10.
constexpr int ORVTransactionImportSourcesMargin = 10;
constexpr int ORVTransactionImportSourcesTitleHeight = 22;
constexpr int ORVTransactionImportSourcesAmountWidth = 110;

// The cell of the "detail-column": the kind in bold above the details.
QWidget* ORVTransactionImportSourcesDetailCell(const ORVTransactionImportSourceRow& row, int width)
{
    auto* cell = new QWidget;
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(1);
    auto* kind = new QLabel(row.displayName);
    kind->setObjectName(QStringLiteral("sourceType"));
    QFont bold = kind->font();
    bold.setBold(true);
    kind->setFont(bold);
    auto* details = new QLabel(row.details);
    details->setObjectName(QStringLiteral("details"));
    details->setWordWrap(true);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(kind);
    layout->addWidget(details);
    // The width is fixed before the size is adjusted, so the wrapped details take their height
    // from the width they will really have.
    cell->setFixedWidth(width);
    cell->adjustSize();
    return cell;
}
} // namespace

ORVTransactionImportSourcesEditorViewController::ORVTransactionImportSourcesEditorViewController(QObject* parent)
    : ORVMViewController(parent)
{
    m_sources.setChangeHandler([this] {
        reloadTable();
        resizeToFit();
    });
}

ORVTransactionImportSourcesEditorViewController::~ORVTransactionImportSourcesEditorViewController()
{
    // The handler captures this, so it is removed before the members it works on are torn down.
    m_sources.setChangeHandler({});
}

QWidget* ORVTransactionImportSourcesEditorViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ORVTransactionImportSourcesEditorView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(ORVTransactionImportSourcesMargin, ORVTransactionImportSourcesMargin, ORVTransactionImportSourcesMargin,
                               ORVTransactionImportSourcesMargin);
    // Gives 40 - 10 - 22 = 8, so that margin, title and spacing add up to 40 above the table.
    // contentSize adds the same 40 and the 10 below; change them together.
    layout->setSpacing(40 - ORVTransactionImportSourcesMargin - ORVTransactionImportSourcesTitleHeight);
    auto* title = new QLabel(tr("Imported From"));
    title->setFixedHeight(ORVTransactionImportSourcesTitleHeight);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    m_table = new QTableWidget(0, 2);
    m_table->setObjectName(QStringLiteral("sources"));
    // The header is hidden, so these texts name the columns without being seen.
    m_table->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("detail-column")));
    m_table->setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("amount-column")));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_table, 1);
    view->setFixedWidth(width);
    view->installEventFilter(this);
    // A line item set before the view existed found no table to fill; its rows are put in here.
    reloadTable();
    return view;
}

QTableWidget* ORVTransactionImportSourcesEditorViewController::tableView()
{
    // Called for its effect: the table does not exist until the view has been loaded.
    view();
    return m_table;
}

void ORVTransactionImportSourcesEditorViewController::setPrimaryAccountLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    // Compares the pointers, not the contents: the same line item set again does not rebuild the
    // table.
    if (lineItem == m_sources.primaryAccountLineItem())
        return;
    m_sources.setPrimaryAccountLineItem(lineItem);
    reloadTable();
    resizeToFit();
}

void ORVTransactionImportSourcesEditorViewController::reloadTable()
{
    if (!m_table)
        return;
    const QList<ORVTransactionImportSourceRow>& rows = m_sources.rows();
    // 380 - 2 * 10 leaves 360 for the table, of which the amount takes 110 and the details 250.
    const int tableWidth = width - 2 * ORVTransactionImportSourcesMargin;
    const int detailWidth = tableWidth - ORVTransactionImportSourcesAmountWidth;
    m_table->clearContents();
    m_table->setRowCount(int(rows.size()));
    m_table->setColumnWidth(0, detailWidth);
    m_table->setColumnWidth(1, ORVTransactionImportSourcesAmountWidth);
    for (int index = 0; index < rows.size(); ++index) {
        const ORVTransactionImportSourceRow& row = rows.at(index);
        QWidget* cell = ORVTransactionImportSourcesDetailCell(row, detailWidth);
        // The cell was created without a parent; the table takes ownership of it here.
        m_table->setCellWidget(index, 0, cell);
        auto* amount = new QTableWidgetItem(row.amountText);
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(index, 1, amount);
        // heightForWidth is -1 for a widget whose height does not depend on its width, and then
        // the size hint counts. A cell that needs 30 still gets a row of 42, one that needs 60
        // gets 60.
        m_table->setRowHeight(
            index,
            std::max(minimumRowHeight,
                     cell->heightForWidth(detailWidth) > 0 ? cell->heightForWidth(detailWidth) : cell->sizeHint().height()));
    }
}

QSize ORVTransactionImportSourcesEditorViewController::contentSize()
{
    // Loads the view if need be, so m_table is set before it is used below.
    QWidget* root = view();
    int tableHeight = 2 * m_table->frameWidth();
    for (int row = 0; row < m_table->rowCount(); ++row)
        tableHeight += m_table->rowHeight(row);
    // Rows of 42 and 60 without a frame make 102, and with the 50 around the table the height is
    // 152.
    return {root->width() > 0 ? root->width() : width, tableHeight + 40 + 10};
}

void ORVTransactionImportSourcesEditorViewController::resizeToFit()
{
    // contentSize would load the view, so without this test setting a line item would build the
    // whole table early.
    if (!isViewLoaded())
        return;
    m_preferredContentSize = contentSize();
    view()->resize(m_preferredContentSize);
    if (m_popover)
        m_popover->setContentSize(m_preferredContentSize);
}

bool ORVTransactionImportSourcesEditorViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Every key equivalent stops here while the focus is inside; the keys then reach the focus
    // widget as plain keys (Escape travels on to the popover, which closes).
    if (watched == view() && event->type() == QEvent::ShortcutOverride) {
        // The filter is on the root view alone; a key that the focused widget inside does not
        // claim travels up the parents and arrives here.
        event->accept();
        return true;
    }
    return ORVMViewController::eventFilter(watched, event);
}

namespace {
// Closes over one shown popover: when it closes, the controller lets its line item go and both go.
class ORVTransactionImportSourcesPopoverOwner : public QObject, public ORVMPopoverDelegate {
public:
    // As a child of the popover, this object is deleted together with it.
    ORVTransactionImportSourcesPopoverOwner(ORVMPopover* popover, ORVTransactionImportSourcesEditorViewController* controller)
        : QObject(popover), m_controller(controller)
    {
    }
    void popoverDidClose(ORVMPopover* popover) override
    {
        // Releases the line item at once, without waiting for the deferred deletion below.
        if (m_controller)
            m_controller->setPrimaryAccountLineItem(nullptr);
        popover->setDelegate(nullptr);
        // Deferred because the popover is still in the middle of this call. Its children, the
        // controller and this object, go with it.
        popover->deleteLater();
    }

private:
    QPointer<ORVTransactionImportSourcesEditorViewController> m_controller;
};
} // namespace

ORVMPopover* ORVTransactionImportSourcesEditorViewController::showImportSources(const std::shared_ptr<ORVCAccountingLineItem>& lineItem,
                                                                                QWidget* sender)
{
    // The sender is the popover's parent and its anchor, so without one nothing can be shown.
    if (!sender)
        return nullptr;
    auto* popover = new ORVMPopover(sender);
    auto* controller = new ORVTransactionImportSourcesEditorViewController(popover);
    controller->setPrimaryAccountLineItem(lineItem);
    controller->view();
    // Works out the preferred size that the popover's content size and the choice of edge below
    // rely on. The controller does not know its popover yet, so the size is handed over
    // separately.
    controller->resizeToFit();
    controller->setPopover(popover);
    popover->setBehavior(ORVMPopover::Behavior::Transient);
    popover->setDelegate(new ORVTransactionImportSourcesPopoverOwner(popover, controller));
    popover->setContentViewController(controller);
    popover->setContentSize(controller->preferredContentSize());
    // Below the control; above it when the window has no room below but room above.
    QWidget* window = sender->window();
    const int needed = controller->preferredContentSize().height() + 16;
    const int top = sender->mapTo(window, QPoint(0, 0)).y();
    const int below = window->height() - top - sender->height();
    // For content 152 high, 168 is needed. In a window 600 high, a control 24 high at 480 has 96
    // below and 480 above, so the popover goes on top. Where neither side has room it stays below.
    const Qt::Edge edge = below < needed && top >= needed ? Qt::TopEdge : Qt::BottomEdge;
    popover->showRelativeToRect(sender->rect(), sender, edge);
    return popover;
}
