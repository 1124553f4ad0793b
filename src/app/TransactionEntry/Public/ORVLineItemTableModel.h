#pragma once
// The model every register's table reads: the line-item table data source's answers that do not
// differ between registers, over what does, the register's filter (a subclass). The filter says
// which sections there are and which line items each shows (a register that reads its rows by
// place says so too); the model answers from it the counts, the lookups by unique id in the
// filter's reading context, the editing bracket (a writable context per edit from the filter's
// editing, finished through it, and the filter told of a committed edit so that it reads again)
// and the responder of the register's commands. ORVLineItemTableAttachment holds the table a
// filter feeds. Main thread only.
//
// A new register is a filter: a subclass that answers numberOfSectionsForLineItemTablePrimitive
// and lineItemTablePrimitiveLineItemsForSection (with readingContext, editing and editCommitted
// when its rows can be edited), and overrides the optional answers it offers beyond them
// (headers, deletion, paste, drops).
#include "TransactionEntry/Public/ORVLineItemTablePrimitiveDataSource.h"

#include "platform/KeyValueObserving.h"

#include <QString>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVLineItemTablePrimitive;

// The editing bracket a register's edits go through: a writable context for one edit, and its
// end (with commit: committed through the document's write bracket, `committed` run after a
// success, the completion told the outcome; without: dropped, the completion told yes).
class ORVLineItemTableEditing {
public:
    virtual ~ORVLineItemTableEditing();
    virtual std::shared_ptr<ORVCAccountingContext> contextForEditing() const = 0;
    virtual void finishEditing(const std::shared_ptr<ORVCAccountingContext>& context, bool commit, const std::function<void()>& committed,
                               const std::function<void(bool)>& completion, const QString& actionName = {}) = 0;

protected:
    // What every bracket answers before a commit: a dropped edit yes, an edit without a context no.
    // True when it answered the completion (nothing left to do).
    static bool answeredWithoutCommit(const std::shared_ptr<ORVCAccountingContext>& context, bool commit,
                                      const std::function<void(bool)>& completion);
};

// Made with std::make_shared: a committed edit reaches the filter only while it lives.
class ORVLineItemTableModel : public ORVLineItemTablePrimitiveDataSource, public std::enable_shared_from_this<ORVLineItemTableModel> {
public:
    // ---- What the filter answers ----
    // The context the shown line items live in (lookups by id); none while there is none.
    virtual std::shared_ptr<ORVCAccountingContext> readingContext() const = 0;
    // The bracket edits go through; none: the rows are not edited.
    virtual ORVLineItemTableEditing* editing() const { return nullptr; }
    // After a committed edit, before the table hears the outcome: the filter reads its rows again.
    virtual void editCommitted() {}
    // The register's commands the filter's owner answers; none by default.
    virtual ORVMResponder* ownerResponder() const { return nullptr; }

    // ---- The model's answers ----
    // The count of a section: its line items (a section read by place answers its own count).
    qint64 lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive* table, qint64 section) override;
    std::shared_ptr<ORVCAccountingLineItem> lineItemTablePrimitiveLineItemForLineItemID(ORVLineItemTablePrimitive*,
                                                                                        const QString& lineItemID);
    std::shared_ptr<ORVCAccountingContext> lineItemTablePrimitiveAccoutingContextForEditingLineItems(ORVLineItemTablePrimitive*,
                                                                                                     const ORVLineItemTableLineItems&);
    bool implementsFinishedEditing() const { return editing() != nullptr; }
    void lineItemTablePrimitiveFinshedEdtingWithAccountingContext(ORVLineItemTablePrimitive*,
                                                                  const std::shared_ptr<ORVCAccountingContext>& context, bool commit,
                                                                  const ORVLineItemTableCompletion& completion);
    ORVMResponder* dataSourceResponder() { return ownerResponder(); }

    // The line item with the id in the context, looked up on its queue; none without a context.
    static std::shared_ptr<ORVCAccountingLineItem> lineItemWithID(const std::shared_ptr<ORVCAccountingContext>& context, const QString& id);

protected:
    // Finishes an edit through the filter's editing, named `actionName` in the undo history.
    void finishEdit(const std::shared_ptr<ORVCAccountingContext>& context, bool commit, const ORVLineItemTableCompletion& completion,
                    const QString& actionName = {});
};

// The table a register's model feeds. On screen (environment 0) the first table configured becomes
// the held one: the model is its data source and `selectionChanged` runs after every change of its
// selection (the table announces its header titles around each); a printed copy (environment 1)
// gets the model as data source only. Deconfiguring or destroying lets the table go again.
class ORVLineItemTableAttachment : private orv::KeyValueObserver {
public:
    explicit ORVLineItemTableAttachment(std::function<void()> selectionChanged) : m_selectionChanged(std::move(selectionChanged)) {}
    ~ORVLineItemTableAttachment() override;
    ORVLineItemTableAttachment(const ORVLineItemTableAttachment&) = delete;
    ORVLineItemTableAttachment& operator=(const ORVLineItemTableAttachment&) = delete;

    const std::shared_ptr<ORVLineItemTablePrimitive>& table() const { return m_table; }
    // True when `table` became the held one (the caller sets it up further then). `prepare` runs on
    // the table (screen or copy) before it gets the model (a remembered sorting, read once).
    bool attach(ORVLineItemTablePrimitive* table, qint64 environment, const std::shared_ptr<ORVLineItemTableModel>& model,
                const std::function<void(ORVLineItemTablePrimitive&)>& prepare = {});
    // True when the held table was let go of (the caller undoes its own set-up first).
    bool detach(ORVLineItemTablePrimitive* table, qint64 environment, const ORVLineItemTableModel* model);
    // Lets go of the held table (its data source cleared when it is `model`).
    void release(const ORVLineItemTableModel* model);

private:
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding* object, const orv::KeyValueChange& change,
                                void* context) override;

    std::function<void()> m_selectionChanged;
    std::shared_ptr<ORVLineItemTablePrimitive> m_table;
};
