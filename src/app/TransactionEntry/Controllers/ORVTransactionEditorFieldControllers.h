#pragma once
// The controllers behind the editor's fields that reach into the document, as both hosts of the
// editor (the register's row and the sheet) set them up: category completion on every category
// field, tag completion on every tag field (the editor view is told of each changed tag list),
// the import-sources popover of the title line's sources button, security completion on the
// security field (in the account's currency, lent by the investments module) and the sale lot allocation popover. Each edit hands the
// controllers the edit's context.

#include <QList>
#include <QPointer>

#include <memory>

class ORVCategoryEditorController;
class ORVSecurityFieldCompletion;
class ORVTagEditorController;
class ORVTransactionEditorPresenter;
class ORVTransactionEditorView;
class QObject;

class ORVTransactionEditorFieldControllers {
public:
    ORVTransactionEditorFieldControllers(ORVTransactionEditorView* view, ORVTransactionEditorPresenter* presenter);
    ~ORVTransactionEditorFieldControllers();

    // After the presenter began an edit: the controllers work in its context.
    void beginEditing();
    // The edit ended: the controllers let its context go.
    void endEditing();

private:
    void setContext();
    // The security field's completion while it lives.
    ORVSecurityFieldCompletion* securityController() const;

    ORVTransactionEditorView* m_view;
    ORVTransactionEditorPresenter* m_presenter;
    // The controllers made for the fields; each goes with its field.
    QList<QPointer<ORVCategoryEditorController>> m_categoryControllers;
    QList<QPointer<ORVTagEditorController>> m_tagControllers;
    ORVSecurityFieldCompletion* m_securityController = nullptr;
    QPointer<QObject> m_securityControllerObject;
};
