#pragma once
// One split row of the inline template editor: the category field (completed by the controller the
// editor's host attaches), the memo, the expense and income amounts in the template's formatter, a
// fixed-amount toggle and a delete button. A placeholder row (type 1) has no delete button and
// shows the placeholder background; a normal row (type 0) the reverse; other types are only
// stored. The row holds texts; its values are the presenter's. Also the editor's Tab guards.
#include "Schedules/Presenters/ORVTransactionTemplateEditorPresenter.h"

#include "TransactionEntry/Public/ORVTextEditingControllerDelegate.h"

#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class ORVMStretchableImageView;
class ORVTransactionTemplateEditorView;

class ORVTransactionTemplateLineItemEditorView : public QWidget, public ORVTextEditingControllerDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 32;
    static inline const QString deleteButtonImageName = QStringLiteral("transaction-editor-delete-button");
    static inline const QString placeholderBackgroundImageName = QStringLiteral("transaction-editor-placeholder-background");

    // Our own drawings of the two named pictures (the door registers them).
    static QIcon picture(const QString& name);

    explicit ORVTransactionTemplateLineItemEditorView(ORVTransactionTemplateEditorView* editorView, QWidget* parent = nullptr);
    ~ORVTransactionTemplateLineItemEditorView() override;

    ORVTransactionTemplateEditorView* transactionTemplateEditorView() const { return m_editorView; }
    const ORVTransactionTemplateSplitRowRef& row() const { return m_row; }
    // A different row shows its values; the same one changes nothing.
    void setRow(const ORVTransactionTemplateSplitRowRef& row);
    qint64 editorType() const { return m_editorType; }
    void setEditorType(qint64 type);
    bool hasValue() const;
    bool selectFirstField();
    // Shows the stored values again; fields being typed into keep their text.
    void refreshValues(bool keepTyped);
    // Writes the amount fields; false with the reason when one holds no amount.
    bool commitFields(QString* reason);

    QLineEdit* categoryField() const { return m_categoryField; }
    QLineEdit* memoField() const { return m_memoField; }
    QLineEdit* expenseField() const { return m_expenseField; }
    QLineEdit* incomeField() const { return m_incomeField; }
    QToolButton* deleteButton() const { return m_deleteButton; }
    QToolButton* fixedAmountButton() const { return m_fixedAmountButton; }
    ORVMStretchableImageView* backgroundImageView() const { return m_backgroundImageView; }
    // The fields in Tab order.
    QList<QWidget*> keyViews() const;

    QSize sizeHint() const override { return {480, rowHeight}; }
    QSize minimumSizeHint() const override { return {360, rowHeight}; }

    void controlTextDidChange(QWidget* control) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void deleteLineItemTemplate();
    void amountEdited(QLineEdit* field);
    ORVTransactionTemplateEditorPresenter* presenter() const;

    QPointer<ORVTransactionTemplateEditorView> m_editorView;
    ORVTransactionTemplateSplitRowRef m_row;
    qint64 m_editorType = -1;
    ORVMStretchableImageView* m_backgroundImageView = nullptr;
    QLineEdit* m_categoryField = nullptr;
    QLineEdit* m_memoField = nullptr;
    QLineEdit* m_expenseField = nullptr;
    QLineEdit* m_incomeField = nullptr;
    QToolButton* m_fixedAmountButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    bool m_refreshing = false;
};

// An invisible 1 × 1 guard before the editor's first and after its last field: reached by Tab
// from outside the editor it selects the first field, by Shift-Tab the last (note) field; reached
// any other way it passes the focus on.
class ORVMTransactionTemplateEditorResponderSentinelView : public QWidget {
    Q_OBJECT
public:
    explicit ORVMTransactionTemplateEditorResponderSentinelView(ORVTransactionTemplateEditorView* editorView, QWidget* parent = nullptr);
    ORVTransactionTemplateEditorView* transactionTemplateEditorView() const { return m_editorView; }
    QSize sizeHint() const override { return {1, 1}; }
    // Whether the last arrival selected a field (the direct selection answers no).
    bool lastArrivalSelected() const { return m_lastArrivalSelected; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    QPointer<ORVTransactionTemplateEditorView> m_editorView;
    bool m_lastArrivalSelected = false;
};
