#pragma once
// The register of one account on its page: one section holding the account's line items, read
// once with the register fetch (rows, their transactions and currencies held), then kept in step
// with the document's main-queue context by its change notices: inserted, updated and deleted
// line items of the account are applied to the held rows and the section is reloaded, without
// reading the account again. Each edit works in a new main-queue child of that context; finishing
// with commit saves the child into it and saves it into the store, without commit the child is
// dropped. Main thread only.
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "SourceList/Public/ORVDisplayableItem.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "platform/store/ContextNotification.h"

#include <QHash>
#include <QSet>

class ORVCAccountingContext;

class ORVPlainAccountRegisterSource : public ORVLineItemTablePrimitiveDataSource {
public:
    ORVPlainAccountRegisterSource(std::shared_ptr<ORVCAccountingContext> mainContext, QString accountID);
    ~ORVPlainAccountRegisterSource() override;
    ORVPlainAccountRegisterSource(const ORVPlainAccountRegisterSource&) = delete;
    ORVPlainAccountRegisterSource& operator=(const ORVPlainAccountRegisterSource&) = delete;

    // Reads the account's rows; false with the error when the account is missing or the read fails.
    [[nodiscard]] bool load(orv::Error* error = nullptr);
    // The register to reload after changes (held weakly).
    void setTable(const std::shared_ptr<ORVLineItemTablePrimitive>& table) { m_table = table; }
    const QString& accountID() const { return m_accountID; }
    const ORVLineItemTableLineItems& lineItems() const { return m_rows.lineItems; }
    // How often the whole account was read, and how often the held rows were changed by notices.
    int fetchCount() const { return m_fetchCount; }
    int appliedChangeCount() const { return m_appliedChangeCount; }
    // Child contexts of edits not finished yet.
    int openEditCount() const { return int(m_openEdits.size()); }

    qint64 numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive*) override { return 1; }
    qint64 lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive*, qint64 section) override;
    std::optional<ORVLineItemTableLineItems> lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive*, qint64 section) override;
    std::shared_ptr<ORVCAccountingLineItem> lineItemTablePrimitiveLineItemForLineItemID(ORVLineItemTablePrimitive*,
                                                                                        const QString& id) override;
    std::shared_ptr<ORVCAccountingContext>
    lineItemTablePrimitiveAccoutingContextForEditingLineItems(ORVLineItemTablePrimitive*, const ORVLineItemTableLineItems&) override;
    bool implementsFinishedEditing() const override { return true; }
    void lineItemTablePrimitiveFinshedEdtingWithAccountingContext(ORVLineItemTablePrimitive*,
                                                                  const std::shared_ptr<ORVCAccountingContext>& context, bool commit,
                                                                  const ORVLineItemTableCompletion& completion) override;

    // Clipboard and drops: deletion after the confirmation (none set: deletion is not offered),
    // copies of described line items inserted into the account and selected.
    using DeletionConfirmation = std::function<void(const QSet<QString>& lineItemIDs,
                                                    std::function<void(bool cancelled, bool wholeTransactions)> completion)>;
    void setDeletionConfirmation(DeletionConfirmation confirmation) { m_deletionConfirmation = std::move(confirmation); }
    bool implementsDeletionRequests() const override { return bool(m_deletionConfirmation); }
    void lineItemTablePrimitiveRequestsDeletionOfLineItems(ORVLineItemTablePrimitive* table, const ORVLineItemTableLineItems& lineItems,
                                                           const QString& command, const ORVLineItemTableCompletion& completion) override;
    bool implementsInsertionRequests() const override { return true; }
    void lineItemTablePrimitiveRequestsInsertionOfLineItemsFromDescriptors(ORVLineItemTablePrimitive* table,
                                                                          const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors,
                                                                          const QString& command, const ORVLineItemTableCompletion& completion) override;
    Qt::DropAction lineItemTablePrimitiveValidateDrop(ORVLineItemTablePrimitive* table, const ORVMLayoutTableDraggingInfo& info,
                                                      const ORVCLayoutRowIndexPath& path, quint64 location) override;
    bool lineItemTablePrimitivePerformDragOperation(ORVLineItemTablePrimitive* table, const ORVMLayoutTableDraggingInfo& info,
                                                    const ORVCLayoutRowIndexPath& path, quint64 location) override;

    // The held line items with those unique ids (unknown ids are skipped).
    ORVLineItemTableLineItems lineItemsWithIDs(const QStringList& ids) const;
    // The page item of the account on the other side of a row (register mode, that line item
    // selected); a null item when it is no real account.
    ORVDisplayableItem displayableItemForTransferLineItem(const std::shared_ptr<ORVCAccountingLineItem>& transfer) const;
    // The account's name, for the page title.
    QString accountName() const;

    // Applies a change notice of the main context to the held rows (public for tests of the rule).
    void applyChanges(const orv::ContextNotification& notice);

private:
    bool belongsHere(const ORVCAccountingLineItem& lineItem) const;
    void reloadTable();

    std::shared_ptr<ORVCAccountingContext> m_mainContext;
    QString m_accountID;
    ORVCAccountingRegisterRows m_rows;
    QHash<QString, std::shared_ptr<ORVCAccountingLineItem>> m_byID;
    std::weak_ptr<ORVLineItemTablePrimitive> m_table;
    QList<std::shared_ptr<ORVCAccountingContext>> m_openEdits;
    DeletionConfirmation m_deletionConfirmation;
    int m_observerToken = 0;
    int m_fetchCount = 0;
    int m_appliedChangeCount = 0;
};
