#pragma once
// Completion of a title (payee) field from the document's memorized transactions. The controller
// becomes the field's completion delegate: it offers the titles of the active templates (see
// ORVTransactionTemplateCompletion), and tells its own delegate which template the text now
// stands for: the best partial match while the user types, so the owner can fill the rest of the
// transaction from it, and only an exact match (or none) when editing ends. Up, Down, Ctrl+Home
// and Ctrl+End open the list with every title unless the delegate refuses.
//
// Used by the inline editor's title line and by the steps of other features that take a payee.

#include "TransactionEntry/Public/ORVTextEditingControllerDelegate.h"

#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"
#include "platform/Date.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingTransactionTemplate;
class ORVTransactionTemplateCompletion;

class ORVTransactionTemplateEditorController : public QObject, private ORVMAutoCompleteDelegate {
public:
    using TemplateRef = std::shared_ptr<ORVCAccountingTransactionTemplate>;

    explicit ORVTransactionTemplateEditorController(QObject* parent = nullptr);
    ~ORVTransactionTemplateEditorController() override;

    // Not owned; the owner clears it before it goes.
    void setDelegate(ORVTextEditingControllerDelegate* delegate) { m_delegate = delegate; }
    ORVTextEditingControllerDelegate* delegate() const { return m_delegate; }

    // The field to complete (or none); the controller becomes its completion delegate and the
    // previous field is let go.
    void setTemplateTextField(ORVMAutoCompleteTextField* field);
    ORVMAutoCompleteTextField* templateTextField() const { return m_field; }

    void setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context);
    std::shared_ptr<ORVCAccountingContext> accountingContext() const;
    // Templates touching any of these accounts (unique ids) are never offered.
    void setIgnoredAccounts(const QStringList& accountIDs);
    QStringList ignoredAccounts() const;
    // Templates that carry a schedule are not offered.
    void setIgnoreScheduledTransactionTemplates(bool ignore);
    bool ignoreScheduledTransactionTemplates() const;
    // The clock whose month decides which templates are active (the current time by default).
    void setClock(std::function<orv::Date()> clock);

    // The template the text stands for. Set from outside it rewrites the field's text (its title,
    // or empty for none); the controller's own selections never do.
    void setSelectedTransactionTemplate(const TemplateRef& transactionTemplate);
    const TemplateRef& selectedTransactionTemplate() const { return m_selected; }
    // Whether the user typed since editing last ended.
    bool userEdited() const { return m_userEdited; }

    // The candidates and matching (for the owner and the tests).
    QList<TemplateRef> orderedTransactionTemplates();
    TemplateRef transactionTemplateForTitle(const QString& title, bool partialMatch);
    QStringList transactionTemplateTitlesForPartialString(const QString& partial);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList completions(ORVMAutoCompleteTextField* field, const QString& partial, qsizetype* selectedIndex) override;
    void didCompleteWord(ORVMAutoCompleteTextField* field, const QString& word, qsizetype partialLength,
                         ORVMAutoComplete::Movement movement, bool isFinal) override;

    bool keyPressed(QKeyEvent* event);
    void textDidChange();
    void textDidEndEditing();
    // Stores the template without rewriting the field and tells the delegate.
    void internallySetSelectedTransactionTemplate(const TemplateRef& transactionTemplate);
    void releaseField();

    std::unique_ptr<ORVTransactionTemplateCompletion> m_completion;
    ORVTextEditingControllerDelegate* m_delegate = nullptr;
    QPointer<ORVMAutoCompleteTextField> m_field;
    QMetaObject::Connection m_editedConnection;
    TemplateRef m_selected;
    bool m_fieldCurrentlyEditing = false;
    bool m_userEdited = false;
    // Editing began (the delegate allowed the first change) and has not ended yet.
    bool m_editingBegan = false;
};
