/*
 * Lets the user divide a sale among purchase lots in a popover, with the allocation object holding
 * the state and this controller showing it. The static show function builds the controller and its
 * frame; the frame then calls back as it shows, takes a button and closes. The allocation is begun
 * just before showing, and each change of method or cell goes into it and is read back into the
 * widgets. Only the right button commits, and the closing handler passes on whether that
 * succeeded.
 */
#include "TransactionEntry/Controllers/ORVTransactionEditorCostBasisMehodViewController.h"

#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"
#include "TransactionEntry/Presenters/ORVTransactionSecurityEditorPresenter.h"

#include "platform/format/DateFormatter.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The table: Tab and Shift-Tab move through the allocation column, wrapping at either end.
class ORVCostBasisLotsTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

    // Takes the text of a cell still being edited.
    void commitOpenEditor()
    {
        // An open cell editor is found as the index widget of the current cell, so the cell being
        // edited has to be the current one. Committing writes its text to the item, which fires
        // itemChanged and so runs allocationEdited before the editor closes. NoHint keeps the
        // close from opening another cell.
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const int rows = rowCount();
        // Arrow keys and the like keep the table's usual movement, and so does an empty table,
        // which has no row to wrap to.
        if (rows == 0 || (action != MoveNext && action != MovePrevious))
            return QTableWidget::moveCursor(action, modifiers);
        // With three rows, Tab goes 0, 1, 2, 0 and Shift-Tab goes 0, 2, 1, 0. With no current cell
        // (-1), Tab starts at the first row and Shift-Tab at the last.
        const int current = currentIndex().isValid() ? currentIndex().row() : -1;
        int row = 0;
        if (action == MoveNext)
            row = current < 0 || current >= rows - 1 ? 0 : current + 1;
        else
            row = current <= 0 ? rows - 1 : current - 1;
        return model()->index(row, ORVTransactionEditorCostBasisMehodViewController::allocatedSharesColumn);
    }
};

// A missing value leaves the cell empty, so it can't be mistaken for a zero.
QString ORVCostBasisLotsNumber(const std::optional<orv::Decimal>& value)
{
    return value ? value->toString() : QString();
}

QString ORVCostBasisLotsDate(const orv::Date& date)
{
    // Made on the first call and reused for every later cell.
    static orv::DateFormatter formatter = [] {
        orv::DateFormatter made;
        made.setDateStyle(orv::DateFormatter::Style::Short);
        made.setTimeStyle(orv::DateFormatter::Style::None);
        return made;
    }();
    return formatter.stringFromDate(date);
}

} // namespace

// Only stores the sale's line item in the allocation; work on it begins in
// popoverViewControllerWillShow, where a failure can be shown.
ORVTransactionEditorCostBasisMehodViewController::ORVTransactionEditorCostBasisMehodViewController(
    const std::shared_ptr<ORVCAccountingLineItem>& saleLineItem, QObject* parent)
    : ORVMViewController(parent), m_allocation(saleLineItem)
{
}

ORVTransactionEditorCostBasisMehodViewController::~ORVTransactionEditorCostBasisMehodViewController() = default;

QWidget* ORVTransactionEditorCostBasisMehodViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("cost-basis-lots"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_method = new QComboBox(view);
    m_method->setObjectName(QStringLiteral("cost-basis-method"));
    for (const auto& [method, title] : ORVTransactionSecurityEditorPresenter::costBasisMethodChoices())
        m_method->addItem(title, method);
    // The method travels as item data, so the order of the choices is free to change. The
    // activated signal comes from a user's choice and not from setCurrentIndex.
    connect(m_method, &QComboBox::activated, this, [this](int index) { setCostBasisMethod(m_method->itemData(index).toLongLong()); });
    layout->addWidget(m_method, 0, Qt::AlignLeft);
    m_table = new ORVCostBasisLotsTable(0, 4, view);
    m_table->setObjectName(QStringLiteral("lots"));
    m_table->setHorizontalHeaderLabels({tr("Purchased"), tr("Shares"), tr("Available"), tr("Sell")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setTabKeyNavigation(true);
    // Every trigger opens an editor, but only in cells whose flags allow it; updateCostBasisTable
    // sets those flags.
    m_table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setMinimumSize(380, 150);
    // This signal also comes when code fills or corrects a cell, so those places raise m_filling
    // around their writes.
    connect(m_table, &QTableWidget::itemChanged, this, &ORVTransactionEditorCostBasisMehodViewController::allocationEdited);
    layout->addWidget(m_table);
    m_message = new QLabel(view);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setMinimumWidth(380);
    // Room for the longest message (with an error's suggestion) on three lines.
    m_message->setMinimumHeight(3 * m_message->fontMetrics().lineSpacing() + 4);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_message);
    view->resize(view->sizeHint());
    return view;
}

ORVMPopover*
ORVTransactionEditorCostBasisMehodViewController::showSaleLotAllocation(const std::shared_ptr<ORVCAccountingLineItem>& saleLineItem,
                                                                        QWidget* anchor, std::function<void(bool written)> finished)
{
    // On this early return, and when presenting fails below, the finished callback is not called.
    if (!anchor || !anchor->window())
        return nullptr;
    auto* content = new ORVTransactionEditorCostBasisMehodViewController(saleLineItem);
    auto* frame = new ORVMPopoverViewController(content);
    // The frame owns the content from here on, so deleting the frame is enough to free both.
    content->setParent(frame);
    frame->setShowButtons(false);
    frame->setRightButtonTitle(tr("OK"));
    frame->setLeftButtonTitle(tr("Cancel"));
    // On the anchor's left; on its right when the window has no room on the left.
    const int needed = frame->view()->sizeHint().width() + 20;
    const int left = anchor->mapTo(anchor->window(), QPoint(0, 0)).x();
    // If 420 is needed and an anchor 100 wide sits at x 300 in a window 1000 wide, the left has
    // 300 and the right 600, so the right edge is chosen. When neither side has room, the left
    // stays.
    const Qt::Edge edge = left < needed && anchor->window()->width() - (left + anchor->width()) >= needed ? Qt::RightEdge : Qt::LeftEdge;
    ORVMPopover* popover = frame->presentRelativeToRect(anchor->rect(), anchor, edge);
    if (!popover) {
        delete frame;
        return nullptr;
    }
    popover->setBehavior(ORVMPopover::Behavior::SemiTransient);
    QObject::connect(popover, &ORVMPopover::willClose, frame, [frame, content, finished] {
        // The result is read before the frame is let go, since the content goes with it. Deletion
        // is deferred because the frame may still be handling the close.
        const bool written = content->didWrite();
        frame->deleteLater();
        if (finished)
            finished(written);
    });
    return popover;
}

void ORVTransactionEditorCostBasisMehodViewController::popoverViewControllerWillShow(ORVMPopoverViewController* controller)
{
    m_popoverViewController = controller;
    // Asking for the view makes loadView run if it hasn't yet; the widgets used below don't exist
    // before that.
    view();
    QString message;
    // A failed begin doesn't stop the popover: the reason is kept for the message label and the
    // method box is disabled.
    if (!m_allocation.begin(&message)) {
        m_error = message;
        m_method->setEnabled(false);
    }
    const QSignalBlocker blocker(m_method);
    m_method->setCurrentIndex(m_method->findData(m_allocation.costBasisMethod()));
    updateCostBasisTable();
    updateMessageView();
}

void ORVTransactionEditorCostBasisMehodViewController::popoverViewControllerDidShow(ORVMPopoverViewController*)
{
    // Typing can start at once in the first lot when lots are editable; otherwise the keyboard
    // goes to the method box.
    if (m_table->rowCount() > 0 && m_allocation.canEditLots())
        editAllocationOfRow(0);
    else
        m_method->setFocus(Qt::OtherFocusReason);
}

bool ORVTransactionEditorCostBasisMehodViewController::popoverViewControllerShouldDismissPopover(ORVMPopoverViewController*)
{
    // Once the frame is forgotten, showButtons does nothing.
    m_popoverViewController = nullptr;
    return true;
}

// True lets the popover close; false keeps it open with the user's input, as after a failed
// commit.
bool ORVTransactionEditorCostBasisMehodViewController::popoverViewControllerHandleActionForButton(ORVMPopoverViewController*, qint64 button)
{
    if (button != ORVMPopoverViewControllerButtonRight)
        return true; // Cancel: the child context goes with this controller
    // A cell still being edited is taken first.
    static_cast<ORVCostBasisLotsTable*>(m_table.data())->commitOpenEditor();
    orv::Error error;
    if (!m_allocation.commit(&error)) {
        m_error = error.localizedDescription();
        if (const QString suggestion = error.localizedRecoverySuggestion(); !suggestion.isEmpty())
            m_error += QLatin1Char(' ') + suggestion;
        updateMessageView();
        return false;
    }
    // Set only after a successful commit, because the willClose handler reports this flag to the
    // caller.
    m_written = true;
    return true;
}

void ORVTransactionEditorCostBasisMehodViewController::setCostBasisMethod(qint64 method)
{
    m_allocation.setCostBasisMethod(method);
    if (m_method) {
        const QSignalBlocker blocker(m_method);
        // The box follows what the allocation reports rather than the argument, so the two can't
        // disagree. The table is rebuilt next because the method decides whether lots can be
        // edited.
        m_method->setCurrentIndex(m_method->findData(m_allocation.costBasisMethod()));
    }
    updateCostBasisTable();
    updateMessageView();
    showButtons();
}

void ORVTransactionEditorCostBasisMehodViewController::showButtons()
{
    // Called after every user change; it acts only while a frame is known and its buttons are
    // still hidden.
    if (m_popoverViewController && !m_popoverViewController->showButtons())
        m_popoverViewController->setShowButtons(true);
}

void ORVTransactionEditorCostBasisMehodViewController::updateCostBasisTable()
{
    // Setting items fires itemChanged. Without this flag, allocationEdited would write each filled
    // cell back into the allocation and show the buttons before the user had changed anything.
    m_filling = true;
    const auto& rows = m_allocation.rows();
    m_table->setRowCount(int(rows.size()));
    const bool editable = m_allocation.canEditLots();
    for (int row = 0; row < rows.size(); ++row) {
        const auto& lot = rows.at(row);
        const QString texts[] = {ORVCostBasisLotsDate(lot.date), lot.originalShares.toString(), ORVCostBasisLotsNumber(lot.remainingShares),
                                 ORVCostBasisLotsNumber(lot.allocatedShares)};
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            Qt::ItemFlags flags = Qt::ItemIsEnabled;
            // Only the last column opens for typing, and only when the allocation allows it; all
            // other cells are enabled but read-only.
            if (column == allocatedSharesColumn && editable)
                flags |= Qt::ItemIsEditable | Qt::ItemIsSelectable;
            item->setFlags(flags);
            m_table->setItem(row, column, item);
        }
    }
    m_filling = false;
}

void ORVTransactionEditorCostBasisMehodViewController::allocationEdited(QTableWidgetItem* item)
{
    if (m_filling || !item || item->column() != allocatedSharesColumn)
        return;
    // Empty text and text that can't be normalized both become no value, which clears the row's
    // allocation instead of setting it to zero.
    const std::optional<QString> normalized = ORVTransactionEditorPresenter::normalizedAmountText(item->text());
    const std::optional<orv::Decimal> typed =
        normalized && !normalized->isEmpty() ? std::optional<orv::Decimal>(orv::Decimal::fromString(*normalized)) : std::nullopt;
    m_allocation.setAllocatedShares(item->row(), typed);
    // The cell shows what was kept (clamped, or nothing).
    m_filling = true;
    // Setting the text fires itemChanged again, and the raised flag makes that nested call return
    // at once.
    item->setText(ORVCostBasisLotsNumber(m_allocation.rows().at(item->row()).allocatedShares));
    m_filling = false;
    // An error from an earlier commit no longer fits the changed input, so the allocation's own
    // message shows again.
    m_error.clear();
    updateMessageView();
    showButtons();
}

void ORVTransactionEditorCostBasisMehodViewController::updateMessageView()
{
    // A stored error takes precedence over the allocation's message and is always red. Otherwise
    // the table's text colour is used, which also undoes an earlier red.
    const bool warning = !m_error.isEmpty() || m_allocation.messageIsWarning();
    m_message->setText(!m_error.isEmpty() ? m_error : m_allocation.message());
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, warning ? QColor(0xc0, 0x1c, 0x28) : m_table->palette().color(QPalette::Text));
    m_message->setPalette(palette);
}

void ORVTransactionEditorCostBasisMehodViewController::editAllocationOfRow(int row)
{
    if (row < 0 || row >= m_table->rowCount())
        return;
    const QModelIndex index = m_table->model()->index(row, allocatedSharesColumn);
    m_table->setFocus(Qt::OtherFocusReason);
    // Made current before editing starts, because commitOpenEditor looks for the editor in the
    // current cell.
    m_table->setCurrentIndex(index);
    m_table->edit(index);
    // Selecting the text lets typing replace it. The cast gives null when no line editor was
    // opened.
    if (auto* editor = qobject_cast<QLineEdit*>(m_table->indexWidget(index)))
        editor->selectAll();
}
