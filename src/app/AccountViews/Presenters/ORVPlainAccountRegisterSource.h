#pragma once
// The register of one account on its page: one section holding the account's line items, kept in
// step with the document's main-queue context by its change notices. It opens knowing only the
// register's length: while the register sorts in register order it reads the rows it is asked
// for a page at a time (ORVPagedAccountRegister), and a change notice that touches the account
// drops the pages and counts the rows again, so no row is shown stale. Anything that needs the whole section
// (another sort, a section-wide command) reads every row once (the register fetch: rows, their
// transactions and currencies held); from then on change notices are applied to the held rows
// and the section is reloaded, without reading the account again. Each edit works in a new
// main-queue child of that context; finishing with commit saves the child into it and saves it
// into the store, without commit the child is dropped. Main thread only.
#include "AccountViews/Presenters/ORVPagedAccountRegister.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "SourceList/Public/ORVDisplayableItem.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "platform/store/ContextNotification.h"

#include <QHash>
#include <QSet>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;

class ORVPlainAccountRegisterSource : public ORVLineItemTablePrimitiveDataSource {
public:
    ORVPlainAccountRegisterSource(std::shared_ptr<ORVCAccountingContext> mainContext, QString accountID);
    ~ORVPlainAccountRegisterSource() override;
    ORVPlainAccountRegisterSource(const ORVPlainAccountRegisterSource&) = delete;
    ORVPlainAccountRegisterSource& operator=(const ORVPlainAccountRegisterSource&) = delete;

    // Counts the account's rows (none read yet); false with the error when the account is missing
    // or the count fails.
    [[nodiscard]] bool load(orv::Error* error = nullptr);
    // The register to reload after changes (held weakly).
    void setTable(const std::shared_ptr<ORVLineItemTablePrimitive>& table) { m_table = table; }
    const QString& accountID() const { return m_accountID; }
    // Every row of the account, the whole register read first if it is still read by pages.
    const ORVLineItemTableLineItems& lineItems();
    // Whether the rows are read a page at a time (until something needs them all).
    bool readsByPages() const { return m_readsByPages; }
    // How often the account was loaded or read whole, how many pages were read, and how often
    // change notices changed the rows.
    int fetchCount() const { return m_fetchCount + m_pages.wholeReadCount(); }
    int pageReadCount() const { return m_pages.pageReadCount(); }
    int appliedChangeCount() const { return m_appliedChangeCount; }
    // Child contexts of edits not finished yet.
    int openEditCount() const { return int(m_openEdits.size()); }

    qint64 numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive*) override { return 1; }
    qint64 lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive*, qint64 section) override;
    std::optional<ORVLineItemTableLineItems> lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive*, qint64 section) override;
    std::shared_ptr<ORVCAccountingLineItem> lineItemTablePrimitiveLineItemForLineItemID(ORVLineItemTablePrimitive*,
                                                                                        const QString& id) override;
    bool lineItemTablePrimitiveReadsSectionByPlace(ORVLineItemTablePrimitive*, qint64 section) override;
    std::shared_ptr<ORVCAccountingLineItem> lineItemTablePrimitiveLineItemAtRegisterPlace(ORVLineItemTablePrimitive*, qint64 section,
                                                                                          qint64 place) override;
    std::optional<qint64> lineItemTablePrimitiveRegisterPlaceOfLineItem(ORVLineItemTablePrimitive*, qint64 section,
                                                                        const std::shared_ptr<ORVCAccountingLineItem>& lineItem) override;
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

    // The account's line items with those unique ids (others are skipped).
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
    std::shared_ptr<ORVCAccountingLineItem> lineItemHere(const QString& id) const;
    // Reads every row of the account and holds them; pages are read no more.
    bool readWholeRegister(orv::Error* error = nullptr);
    void applyChangesToHeldRows(const orv::ContextNotification& notice);
    void reloadTable();

    std::shared_ptr<ORVCAccountingContext> m_mainContext;
    QString m_accountID;
    std::shared_ptr<ORVCAccountingAccountBase> m_account;
    bool m_readsByPages = false;
    ORVPagedAccountRegister m_pages;
    ORVCAccountingRegisterRows m_rows;
    QHash<QString, std::shared_ptr<ORVCAccountingLineItem>> m_byID;
    std::weak_ptr<ORVLineItemTablePrimitive> m_table;
    QList<std::shared_ptr<ORVCAccountingContext>> m_openEdits;
    DeletionConfirmation m_deletionConfirmation;
    int m_observerToken = 0;
    int m_fetchCount = 0;
    int m_appliedChangeCount = 0;
};
