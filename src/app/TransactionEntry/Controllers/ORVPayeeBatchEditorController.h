#pragma once
// The sheet that changes the payee of several transactions: a title field completed from the
// memorized transactions, the sentence that says what will change, OK (only with a payee) and
// Cancel. OK commits the change into the line items' context; a failed commit shows the model's
// error on the window and the sheet answers false, as Cancel does.
#include "TransactionEntry/Presenters/ORVPayeeBatchEdit.h"

#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>

class ORVTransactionTemplateEditorController;

class ORVPayeeBatchEditorController : public QDialog {
    Q_OBJECT
public:
    // The line items in the context that receives the change (a register's editing context).
    explicit ORVPayeeBatchEditorController(ORVPayeeBatchEdit::LineItems lineItems, QWidget* parent = nullptr);
    ~ORVPayeeBatchEditorController() override;

    using Completion = std::function<void(bool committed)>;
    // Shows the sheet on the window (through the shared sheet presenter); the completion hears
    // whether the change was committed.
    void beginSheetModalForWindow(QWidget* window, Completion completion);

    bool canCommit() const;
    QString repercussions() const { return m_edit.repercussions(); }
    ORVMAutoCompleteTextField* titleField() const { return m_titleField; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    ORVPayeeBatchEdit& edit() { return m_edit; }

private:
    void sheetDidEnd(int returnCode, QWidget* window, const Completion& completion);

    ORVPayeeBatchEdit m_edit;
    QPointer<ORVMAutoCompleteTextField> m_titleField;
    QPointer<QLabel> m_sentence;
    QPointer<QPushButton> m_okButton;
    QPointer<QPushButton> m_cancelButton;
    ORVTransactionTemplateEditorController* m_completion = nullptr;
};
