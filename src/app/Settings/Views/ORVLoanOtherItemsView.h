#pragma once
// The category screen's table of the loan's other items (the fees of every payment) with its Add
// and Remove buttons. Each cell is edited in place: the category from a menu, the amount typed
// (through the column's formatter when it has one). By keyboard: Tab reaches the table and leaves
// it again, the arrows move between the cells, typing starts editing the cell (in the category
// cell, typing the start of a name chooses that entry at once), Return takes the cell's value and
// stays in the table (as leaving the cell does), Tab takes it and goes on to the next cell, Escape
// drops it, and Delete or Backspace removes the selected rows. A value that is refused is announced in words (`refused`) and changes nothing.
#include "platform/Error.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>

class ORVLoanOtherItemsModel;
class QPushButton;
class QTableView;
namespace orv {
class NumberFormatter;
}

// The cell of a column: a menu for a column whose cells offer choices (the model's choices role),
// else a text field; with a formatter, amounts are shown and read through it.
class ORVLoanOtherItemCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    const std::shared_ptr<orv::NumberFormatter>& formatter() const { return m_formatter; }
    void setFormatter(std::shared_ptr<orv::NumberFormatter> formatter) { m_formatter = std::move(formatter); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The editor open in a cell of this column; null while none is.
    QWidget* openEditor() const { return m_openEditor; }
    // Hands the open editor's value to the model and closes the editor; false, with the refusal
    // announced and the editor still open, when the value is refused. True while none is open.
    bool commitOpenEditor(QAbstractItemModel* model, const QModelIndex& index);
    // Closes the open editor without taking its value.
    void discardOpenEditor();

signals:
    // Typed text the formatter cannot read; the cell keeps its value.
    void refused(const orv::Error& error);
    // An editor opened in a cell of this column, or the open one closed.
    void editingBegan();
    void editingEnded();

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    // Return and Enter take the editor's value here, so they never reach the window's default
    // button while a cell is being edited.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // The refusal of text that is no amount, with an example in the formatter's style.
    orv::Error amountRefusal(const QString& text) const;
    // The editor's value handed to the model; false when it is refused (and announced).
    bool takeValue(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const;

    // Leaving the open cell takes its text as the default does, except that text that is refused
    // keeps the cell open for correcting.
    bool leaveEditor(QWidget* editor);

    std::shared_ptr<orv::NumberFormatter> m_formatter;
    mutable QPointer<QWidget> m_openEditor;
    // The text last refused and the editor it was typed in: the same refusal is told once, though
    // leaving the cell and moving off the screen both take its text.
    mutable QString m_refusedText;
    mutable QPointer<QWidget> m_refusedEditor;
    mutable bool m_lastValueRefused = false;
};

class ORVLoanOtherItemsView : public QWidget {
    Q_OBJECT
public:
    explicit ORVLoanOtherItemsView(QWidget* parent = nullptr);

    // The rows (not owned); each column gets a cell of its own.
    void setModel(ORVLoanOtherItemsModel* model);
    ORVLoanOtherItemsModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    // The cell of the column; null without a model or for a column outside it.
    ORVLoanOtherItemCellDelegate* cellOfColumn(int column) const;
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* removeButton() const { return m_removeButton; }

    // A new row, made current (its category cell) with the table focused, so typing goes on.
    void addItem();
    // Removes the selected rows; the row now at the place of the first becomes the selected one.
    void removeSelectedItems();

    // A cell is being edited.
    bool isEditing() const;
    // Takes the value of the cell being edited, as leaving the cell does; false, with the refusal
    // announced and the cell still being edited, when the value is refused. True when no cell is
    // being edited.
    bool commitEditing();
    // Ends the editing of the cell without taking its value.
    void discardEditing();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void refused(const orv::Error& error);
    // A cell began to be edited, or its editing ended.
    void editingBegan();
    void editingEnded();

private:
    ORVLoanOtherItemCellDelegate* editingCell() const;

    void updateButtons();
    QList<int> selectedRows() const;

    QTableView* m_table = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPointer<ORVLoanOtherItemsModel> m_model;
};
