/*
 * Ties the view's payee field to a completion controller and carries a chosen template into the
 * edit. The begin and end calls lend the controller the edit's context and take it back; in
 * between, its reports arrive in editorDidSelectObject, which changes the presenter first and the
 * view after.
 */
#include "TransactionEntry/Controllers/ORVTransactionEditorPayeeCompletion.h"

#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"
#include "TransactionEntry/Public/ORVTransactionTemplateEditorController.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"

ORVTransactionEditorPayeeCompletion::ORVTransactionEditorPayeeCompletion(ORVTransactionEditorView* view,
                                                                         ORVTransactionEditorPresenter* presenter)
    : m_view(view), m_presenter(presenter), m_controller(std::make_unique<ORVTransactionTemplateEditorController>())
{
    m_controller->setDelegate(this);
    m_controller->setIgnoreScheduledTransactionTemplates(true);
    m_controller->setTemplateTextField(view->payeeCompletionField());
}

ORVTransactionEditorPayeeCompletion::~ORVTransactionEditorPayeeCompletion()
{
    // The delegate goes first, so that letting go of the field can't report to an object being
    // destroyed.
    m_controller->setDelegate(nullptr);
    m_controller->setTemplateTextField(nullptr);
}

void ORVTransactionEditorPayeeCompletion::beginEditing()
{
    m_controller->setAccountingContext(m_presenter->accountingContext());
}

void ORVTransactionEditorPayeeCompletion::endEditing()
{
    m_controller->setAccountingContext(nullptr);
}

void ORVTransactionEditorPayeeCompletion::editorDidSelectObject(QObject*, const QVariant& object, QWidget*)
{
    // A report that arrives outside an edit has nothing to fill and is dropped.
    if (!m_presenter->isEditing())
        return;
    // The payee as typed goes to the edit first (the field's completion may set its text without
    // marking it typed); then the chosen memorized transaction fills the rest.
    m_presenter->setTitle(m_view->payeeField()->text().trimmed());
    m_presenter->selectTemplateObject(object);
    // The presenter's values have changed beneath the view, so the fields are refreshed last to
    // show them.
    m_view->refreshFields();
}
