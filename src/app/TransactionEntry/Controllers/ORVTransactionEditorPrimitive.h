#pragma once
// The row of the register that edits a transaction in place: a layout primitive hosting one
// transaction editor view, as wide as the row (never under the editor's minimum) and as tall
// as the view asks. The register's controller begins an edit with a line item of its editing
// context and a completion, which the editor calls with true when Save is asked (every field
// took its value) and false on Cancel or Escape; the controller then finishes the edit and
// ends it with finalizeEndEditing (true: the edit is over; false: it stays open to retry).

#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <functional>
#include <memory>

class ORVCAccountingLineItem;
class ORVCAccountingTransactionEditor;
class ORVTransactionEditorFieldControllers;
class ORVTransactionEditorPayeeCompletion;
class ORVTransactionEditorPresenter;
class ORVTransactionEditorView;

class ORVTransactionEditorPrimitive : public ORVMLayoutPlaceholderPrimitive {
public:
    using Completion = std::function<void(bool commit)>;

    ORVTransactionEditorPrimitive();
    ~ORVTransactionEditorPrimitive() override;
    QString className() const override { return QStringLiteral("ORVTransactionEditorPrimitive"); }

    // False when an edit is open already or there is no line item.
    bool beginEditingTransactionWithLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, bool existing, Completion completion);
    void selectFirstFieldForEditingTransactionExisting(bool existing);
    // Called by the controller once it has handled the completion.
    void finalizeEndEditing(bool endEditing);
    bool isEditing() const;
    std::shared_ptr<ORVCAccountingTransactionEditor> transactionEditor() const;
    ORVTransactionEditorView* editorView() const { return m_view; }

    // Ends field editing and asks for the save; false when a field refused its text.
    bool commitEditingNow();
    // The window's questions while an edit is open. The synchronous form never waits for the user:
    // it shows the save-changes alert and answers false (Save or Discard then end the edit and the
    // caller asks again). The asynchronous form answers through `proceed` once the user has chosen
    // and the edit has ended (true) or stays open (false). Without an edit both answer true.
    bool commitEditing();
    void commitEditingWithCompletion(std::function<void(bool proceed)> proceed);
    // The save-changes alert for the open edit.
    ORVMAlert alertForCommittingEditing() const;
    // Told when the editor's height changed (the register measures the row again).
    void setResizeHandler(std::function<void()> handler) { m_resizeHandler = std::move(handler); }
    // Shows why the edit could not be saved, below the fields.
    void showError(const QString& message);
    // Abandons the edit (the completion is told false).
    void discardEditing();
    // The host saved the committed edit into the store (or failed to): the attachment's earlier
    // file goes, or the copy made for this commit.
    void attachmentsSaved(bool saved);

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVTransactionEditorPrimitive>(); }

private:
    void finish(bool commit);

    std::unique_ptr<ORVTransactionEditorPresenter> m_presenter;
    std::unique_ptr<ORVTransactionEditorPayeeCompletion> m_payeeCompletion;
    std::unique_ptr<ORVTransactionEditorFieldControllers> m_fieldControllers;
    ORVTransactionEditorView* m_view = nullptr; // owned by the placeholder
    Completion m_completion;
    // A window's question waiting for the edit to end.
    std::function<void(bool proceed)> m_continuation;
    std::function<void()> m_resizeHandler;
    bool m_finishing = false;
};
