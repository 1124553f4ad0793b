#pragma once
// The transaction editor in a sheet: the same editor view as in the register's row, in a scroll
// area of a window-modal dialog over the register's window, for registers that edit modally. The
// sheet grows with the editor's rows up to four fifths of its window; a longer split list scrolls
// inside it. It
// stays open until its opener ends the edit (endEditing), so a save the opener holds back keeps
// it open to retry or cancel.

#include <QDialog>

#include <functional>
#include <memory>

class ORVCAccountingLineItem;
class ORVCAccountingTransactionEditor;
class ORVTransactionEditorFieldControllers;
class ORVTransactionEditorPayeeCompletion;
class ORVTransactionEditorPresenter;
class ORVTransactionEditorView;
class QScrollArea;

class ORVTransactionEditorSheet : public QDialog {
    Q_OBJECT
public:
    using Completion = std::function<void(bool commit)>;

    explicit ORVTransactionEditorSheet(QWidget* parent = nullptr);
    ~ORVTransactionEditorSheet() override;

    // Opens the sheet over `window` editing the transaction of `lineItem`; `completion` hears true
    // when Save was asked for (every field took its value) and false on Cancel or Escape. False
    // when an edit is open already or there is no line item.
    bool beginEditingTransactionWithLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, bool existing, QWidget* window,
                                             Completion completion);
    // The opener is done with the edit: the sheet closes.
    void endEditing();
    // The opener saved the committed edit into the store (or failed to): the attachment's earlier
    // file goes, or the copy made for this commit.
    void attachmentsSaved(bool saved);
    bool isEditing() const;
    std::shared_ptr<ORVCAccountingTransactionEditor> transactionEditor() const;
    ORVTransactionEditorView* editorView() const { return m_view; }
    QScrollArea* scrollArea() const { return m_scrollArea; }

protected:
    void reject() override;

private:
    void finish(bool commit);
    void fitToEditor();

    std::unique_ptr<ORVTransactionEditorPresenter> m_presenter;
    std::unique_ptr<ORVTransactionEditorPayeeCompletion> m_payeeCompletion;
    std::unique_ptr<ORVTransactionEditorFieldControllers> m_fieldControllers;
    ORVTransactionEditorView* m_view = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    Completion m_completion;
    bool m_finishing = false;
};
