#pragma once
// The inline editor's payee completion: the memorized transactions' titles offered in the title
// line's payee field, and the memorized transaction the text stands for filling the edit through
// the editing model (its category, amount and memo), as the hosts of the editor (the register's
// row and the sheet) set it up for each edit.

#include "TransactionEntry/Public/ORVTextEditingControllerDelegate.h"

#include <memory>

class ORVTransactionEditorPresenter;
class ORVTransactionEditorView;
class ORVTransactionTemplateEditorController;

class ORVTransactionEditorPayeeCompletion : public ORVTextEditingControllerDelegate {
public:
    ORVTransactionEditorPayeeCompletion(ORVTransactionEditorView* view, ORVTransactionEditorPresenter* presenter);
    ~ORVTransactionEditorPayeeCompletion() override;

    // After the presenter began an edit: the candidates of its document.
    void beginEditing();
    void endEditing();
    ORVTransactionTemplateEditorController* controller() const { return m_controller.get(); }

    void editorDidSelectObject(QObject* editor, const QVariant& object, QWidget* control) override;

private:
    ORVTransactionEditorView* m_view;
    ORVTransactionEditorPresenter* m_presenter;
    std::unique_ptr<ORVTransactionTemplateEditorController> m_controller;
};
