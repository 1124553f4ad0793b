/*
 * Shows the other items of a loan's payments in an editable table with Add and Remove below it.
 * The view gives each model column a delegate, which opens the editor, turns typed text into an
 * amount and offers it to the model. Delegate and model can both refuse a value, and the view
 * passes on the refusals of both through one signal. Text in an open editor is not yet in the
 * model: it gets there when the editor commits it or the owner calls commitEditing().
 */
#include "Settings/Views/ORVLoanOtherItemsView.h"

#include "Settings/Presenters/ORVLoanOtherItemsModel.h"

#include "platform/Decimal.h"
#include "platform/format/NumberFormatter.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

QString otherItemsViewText(const char* text)
{
    return QCoreApplication::translate("ORVLoanOtherItemsView", text);
}

constexpr int otherItemsRowHeight = 24;
// The table shows this many rows before it scrolls.
constexpr int otherItemsShownRows = 4;
constexpr int otherItemsAmountWidth = 120;

// The table's own keys: Delete and Backspace remove the selected rows (while no cell is being
// edited; typing them into a cell edits it).
class OtherItemsTableView : public QTableView {
public:
    using QTableView::QTableView;
    std::function<void()> removeSelection;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool removing = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
        // Taken before QTableView sees the key, because the table's AnyKeyPressed trigger could
        // otherwise treat it as the start of an edit. With a modifier held, or no handler set, the
        // key goes on to QTableView.
        if (removing && state() != EditingState && removeSelection && event->modifiers() == Qt::NoModifier) {
            removeSelection();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

} // namespace

// ---- Cells ----

QWidget* ORVLoanOtherItemCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // The model decides the kind of editor: a cell that has choices gets a menu, any other a text
    // field.
    const QVariant choices = index.data(ORVLoanOtherItemsModel::ChoicesRole);
    if (choices.isValid()) {
        auto* menu = new QComboBox(parent);
        menu->addItems(choices.toStringList());
        menu->setFrame(false);
        // Remembered so that the view can find, commit or discard the editor later. It is set
        // before the signal, so a listener that asks whether editing is under way hears yes.
        m_openEditor = menu;
        emit const_cast<ORVLoanOtherItemCellDelegate*>(this)->editingBegan();
        return menu;
    }
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_openEditor = field;
    emit const_cast<ORVLoanOtherItemCellDelegate*>(this)->editingBegan();
    return field;
}

void ORVLoanOtherItemCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* menu = qobject_cast<QComboBox*>(editor)) {
        // For a menu the edit role holds the position of the choice, not its text; takeValue()
        // hands a position back in the same way.
        menu->setCurrentIndex(index.data(Qt::EditRole).toInt());
        return;
    }
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!field)
        return;
    const QVariant amount = index.data(ORVLoanOtherItemsModel::AmountValueRole);
    // The amount is shown through the same formatter that later reads it back; without a formatter
    // or an amount, the model's edit text is used as it is.
    field->setText(m_formatter && amount.isValid() ? m_formatter->stringForObjectValue(amount) : index.data(Qt::EditRole).toString());
}

// Qt's signature has no result, so the answer is dropped here; leaveEditor() learns of a refusal
// from m_lastValueRefused instead.
void ORVLoanOtherItemCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    (void)takeValue(editor, model, index);
}

// Offers the editor's value to the model and answers whether it was taken. The refusal flag is
// reset on entry, so it describes the latest attempt only, and it serves text fields: a menu's
// refusal shows in the return value alone.
bool ORVLoanOtherItemCellDelegate::takeValue(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    m_lastValueRefused = false;
    if (auto* menu = qobject_cast<QComboBox*>(editor))
        return model->setData(index, menu->currentIndex());
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!field)
        return true;
    const QString text = field->text().trimmed();
    // Starts as the plain text, which is what the model gets when there is no formatter or the
    // field is empty; otherwise the formatter replaces it with the parsed amount.
    QVariant amount = text;
    if (m_formatter && !text.isEmpty() && !m_formatter->getObjectValue(&amount, text)) {
        m_lastValueRefused = true;
        // The same bad text in the same editor is announced once. If "abc" is refused and the
        // field then loses focus again, the second attempt still answers false but emits nothing;
        // changing the text to "abd" announces anew.
        if (editor == m_refusedEditor && text == m_refusedText)
            return false;
        m_refusedEditor = editor;
        m_refusedText = text;
        emit const_cast<ORVLoanOtherItemCellDelegate*>(this)->refused(amountRefusal(text));
        return false;
    }
    // The text could be read, so the remembered refusal is dropped; typing the earlier bad text
    // again is then announced again.
    m_refusedEditor = nullptr;
    m_refusedText.clear();
    // The model announces its own refusals.
    m_lastValueRefused = !model->setData(index, amount);
    return !m_lastValueRefused;
}

// Stands in for the base delegate's handling of a lost focus, which would close the editor even
// after a refusal. Here a refused text stays open for correction. It answers false so that the
// field still receives the event itself.
bool ORVLoanOtherItemCellDelegate::leaveEditor(QWidget* editor)
{
    // Focus that moves within the editor (its own parts) does not leave the cell.
    for (QWidget* focused = QApplication::focusWidget(); focused; focused = focused->parentWidget())
        if (focused == editor)
            return false;
    // The view answers this signal at once by calling setModelData(), which sets
    // m_lastValueRefused; the test below depends on that having happened.
    emit commitData(editor);
    if (!m_lastValueRefused)
        emit closeEditor(editor, NoHint);
    return false;
}

void ORVLoanOtherItemCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // Compared before the base class disposes of the editor. An editor other than the remembered
    // one is destroyed without a signal and without forgetting the one that is open.
    const bool open = editor && editor == m_openEditor;
    QStyledItemDelegate::destroyEditor(editor, index);
    if (!open)
        return;
    // Cleared before the signal, so a listener that asks whether a cell is being edited hears no.
    m_openEditor = nullptr;
    emit const_cast<ORVLoanOtherItemCellDelegate*>(this)->editingEnded();
}

// Calls takeValue() directly rather than emitting commitData, because the caller needs the answer.
// No open editor counts as success; after a refusal the editor stays open.
bool ORVLoanOtherItemCellDelegate::commitOpenEditor(QAbstractItemModel* model, const QModelIndex& index)
{
    QWidget* editor = m_openEditor;
    if (!editor)
        return true;
    if (!takeValue(editor, model, index))
        return false;
    emit closeEditor(editor, NoHint);
    return true;
}

void ORVLoanOtherItemCellDelegate::discardOpenEditor()
{
    // Closing without commitData drops what was typed; the model keeps its value.
    if (QWidget* editor = m_openEditor)
        emit closeEditor(editor, NoHint);
}

void ORVLoanOtherItemCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!m_formatter)
        return;
    const QVariant amount = index.data(ORVLoanOtherItemsModel::AmountValueRole);
    // This replaces the model's own display text whenever a formatter is set, so a cell without an
    // amount is drawn empty.
    option->text = amount.isValid() ? m_formatter->stringForObjectValue(amount) : QString();
}

bool ORVLoanOtherItemCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            // The key ends here: neither the editor nor the base delegate handles it a second
            // time.
            return true;
        }
    }
    // Only text fields take this route; a menu's focus changes are left to the base delegate.
    if (editor && editor == m_openEditor && event->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(editor))
        return leaveEditor(editor);
    return QStyledItemDelegate::eventFilter(object, event);
}

orv::Error ORVLoanOtherItemCellDelegate::amountRefusal(const QString& text) const
{
    // The example goes through the formatter, so it shows the form in which the field displays
    // amounts.
    const QString example = m_formatter ? m_formatter->stringFromNumber(orv::Decimal::fromString(u"12.5")) : QStringLiteral("12.50");
    return orv::Error::make(orv::NSCocoaErrorDomain, 1024, otherItemsViewText("\"%1\" is not an amount.").arg(text),
                            otherItemsViewText("Type the amount of the item, such as %1.").arg(example));
}

// ---- The table and its buttons ----

ORVLoanOtherItemsView::ORVLoanOtherItemsView(QWidget* parent) : QWidget(parent)
{
    auto* table = new OtherItemsTableView(this);
    table->removeSelection = [this] { removeSelectedItems(); };
    m_table = table;
    m_table->setObjectName(QStringLiteral("otherItemsTable"));
    m_table->setAccessibleName(otherItemsViewText("Other items of each payment"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    // Tab goes on to the buttons: the arrows move between the cells.
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(otherItemsRowHeight);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->setWordWrap(false);

    m_addButton = new QPushButton(otherItemsViewText("Add"), this);
    m_addButton->setObjectName(QStringLiteral("addOtherItem"));
    // In a dialog, push buttons are auto-default unless told otherwise, and Return could then
    // press Add; the same holds for Remove.
    m_addButton->setAutoDefault(false);
    m_removeButton = new QPushButton(otherItemsViewText("Remove"), this);
    m_removeButton->setObjectName(QStringLiteral("removeOtherItem"));
    m_removeButton->setAutoDefault(false);
    connect(m_addButton, &QPushButton::clicked, this, &ORVLoanOtherItemsView::addItem);
    connect(m_removeButton, &QPushButton::clicked, this, &ORVLoanOtherItemsView::removeSelectedItems);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    setTabOrder(m_table, m_addButton);
    setTabOrder(m_addButton, m_removeButton);
    // No model is set yet, so both buttons start disabled.
    updateButtons();
}

void ORVLoanOtherItemsView::setModel(ORVLoanOtherItemsModel* model)
{
    m_model = model;
    // Comes before the connections below: the table makes its selection model when it is given a
    // model, and there is none to connect to earlier.
    m_table->setModel(model);
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column) {
        // The table does not take ownership of a column's delegate, so the delegate is made its
        // child.
        auto* cell = new ORVLoanOtherItemCellDelegate(m_table);
        connect(cell, &ORVLoanOtherItemCellDelegate::refused, this, &ORVLoanOtherItemsView::refused);
        connect(cell, &ORVLoanOtherItemCellDelegate::editingBegan, this, &ORVLoanOtherItemsView::editingBegan);
        connect(cell, &ORVLoanOtherItemCellDelegate::editingEnded, this, &ORVLoanOtherItemsView::editingEnded);
        m_table->setItemDelegateForColumn(column, cell);
    }
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(ORVLoanOtherItemsModel::CategoryColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(ORVLoanOtherItemsModel::AmountColumn, QHeaderView::Fixed);
    header->resizeSection(ORVLoanOtherItemsModel::AmountColumn, otherItemsAmountWidth);
    connect(model, &ORVLoanOtherItemsModel::refused, this, &ORVLoanOtherItemsView::refused);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ORVLoanOtherItemsView::updateButtons);
    // A reset clears the selection without emitting selectionChanged, so Remove would otherwise
    // stay enabled with nothing selected.
    connect(model, &QAbstractItemModel::modelReset, this, &ORVLoanOtherItemsView::updateButtons);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ORVLoanOtherItemsView::updateButtons);
    updateButtons();
}

ORVLoanOtherItemCellDelegate* ORVLoanOtherItemsView::cellOfColumn(int column) const
{
    // Answers null for a column outside the model, so callers must test the result.
    if (!m_model || column < 0 || column >= m_model->columnCount())
        return nullptr;
    return qobject_cast<ORVLoanOtherItemCellDelegate*>(m_table->itemDelegateForColumn(column));
}

void ORVLoanOtherItemsView::addItem()
{
    if (!m_model)
        return;
    const int row = m_model->addItem();
    // A negative row means the model added nothing; the selection and the focus then stay where
    // they were.
    if (row < 0)
        return;
    const QModelIndex cell = m_model->index(row, ORVLoanOtherItemsModel::CategoryColumn);
    // Makes the new row current and the only one selected. No editor is opened, but with the focus
    // moved to the table below, typing can start one in this cell.
    m_table->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_table->scrollTo(cell);
    m_table->setFocus(Qt::OtherFocusReason);
}

QList<int> ORVLoanOtherItemsView::selectedRows() const
{
    QList<int> rows;
    // The table has no selection model until a model is set; updateButtons() already runs before
    // that, from the constructor.
    if (!m_table->selectionModel())
        return rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows << index.row();
    // The selection does not promise row order, and removeSelectedItems() takes the first entry as
    // the topmost row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ORVLoanOtherItemsView::removeSelectedItems()
{
    const QList<int> rows = selectedRows();
    if (!m_model || rows.isEmpty())
        return;
    m_model->removeItems(rows);
    const int remaining = m_model->rowCount();
    if (remaining > 0) {
        // Selects the row that moved into the topmost gap, or the last one left. Removing row 1 of
        // four rows leaves three and selects row 1, formerly row 2; removing rows 2 and 3 leaves
        // two and selects row 1, as min(2, 1) is 1.
        const int row = std::min(rows.first(), remaining - 1);
        // With no current cell the column is -1, which becomes the first column.
        const int column = std::max(0, m_table->currentIndex().column());
        m_table->selectionModel()->setCurrentIndex(m_model->index(row, column),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    updateButtons();
}

// Finds the open editor by asking each column's delegate in turn, since each one remembers only
// its own.
ORVLoanOtherItemCellDelegate* ORVLoanOtherItemsView::editingCell() const
{
    if (!m_model)
        return nullptr;
    for (int column = 0; column < m_model->columnCount(); ++column)
        if (ORVLoanOtherItemCellDelegate* cell = cellOfColumn(column); cell && cell->openEditor())
            return cell;
    return nullptr;
}

bool ORVLoanOtherItemsView::isEditing() const
{
    return editingCell() != nullptr;
}

// True means that no editor is left holding an untaken value, including when none was open. False
// means the value was refused and its editor is still open, so a caller about to use the items
// should stop.
bool ORVLoanOtherItemsView::commitEditing()
{
    ORVLoanOtherItemCellDelegate* cell = editingCell();
    if (!cell)
        return true;
    // The editor sits in the current cell: the table opens it there.
    return cell->commitOpenEditor(m_model, m_table->currentIndex());
}

void ORVLoanOtherItemsView::discardEditing()
{
    if (ORVLoanOtherItemCellDelegate* cell = editingCell())
        cell->discardOpenEditor();
}

void ORVLoanOtherItemsView::updateButtons()
{
    m_addButton->setEnabled(m_model != nullptr);
    // Runs after each change of selection, reset or removal of rows, so Remove is enabled only
    // while it has rows to act on.
    m_removeButton->setEnabled(!selectedRows().isEmpty());
}

QSize ORVLoanOtherItemsView::sizeHint() const
{
    const int header = m_table->horizontalHeader()->sizeHint().height();
    const int frame = 2 * m_table->frameWidth();
    const int table = header + otherItemsShownRows * otherItemsRowHeight + frame;
    // Four rows of 24 give 96, to which the heading, the frame, the buttons and a gap of 6 are
    // added. That 6 repeats the layout's spacing set in the constructor, so the two must change
    // together.
    return {360, table + 6 + m_addButton->sizeHint().height()};
}

QSize ORVLoanOtherItemsView::minimumSizeHint() const
{
    // Room for the heading and three rows.
    const int header = m_table->horizontalHeader()->sizeHint().height();
    const int frame = 2 * m_table->frameWidth();
    // The same sum with 72 for the rows; the 6 is again the layout's spacing.
    return {240, header + 3 * otherItemsRowHeight + frame + 6 + m_addButton->sizeHint().height()};
}
