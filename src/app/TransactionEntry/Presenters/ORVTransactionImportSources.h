#pragma once
// The imported sources of a line item as the import-sources popover lists them: for each source
// (one per registered import kind, in the kinds' order) its kind's short name, its details and its
// amount in the format of the line item's account currency. The list follows the context's change
// notices while a line item is set (an import adding a source while the list is shown).
// Main thread; the line item lives in the editor's main-queue context.

#include "platform/NotificationCenter.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class ORVCAccountingLineItem;

struct ORVTransactionImportSourceRow {
    QString displayName;
    QString details;
    QString amountText;
    bool operator==(const ORVTransactionImportSourceRow&) const = default;
};

class ORVTransactionImportSources {
public:
    ORVTransactionImportSources();
    ~ORVTransactionImportSources();
    ORVTransactionImportSources(const ORVTransactionImportSources&) = delete;
    ORVTransactionImportSources& operator=(const ORVTransactionImportSources&) = delete;

    // The line item listed (or none, which ends the observation).
    void setPrimaryAccountLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
    const std::shared_ptr<ORVCAccountingLineItem>& primaryAccountLineItem() const { return m_lineItem; }
    const QList<ORVTransactionImportSourceRow>& rows() const { return m_rows; }
    // Called after the rows changed because the model did.
    void setChangeHandler(std::function<void()> handler) { m_changeHandler = std::move(handler); }

    // The short name of a source kind: "OFX", "QIF", "CSV", "Bill Pay", "DA"; any other kind is
    // shown as its stored value.
    static QString displayNameForSourceType(const QString& sourceType);

private:
    QList<ORVTransactionImportSourceRow> readRows() const;
    void contextDidChange();
    void stopObserving();

    std::shared_ptr<ORVCAccountingLineItem> m_lineItem;
    QList<ORVTransactionImportSourceRow> m_rows;
    std::function<void()> m_changeHandler;
    orv::NotificationCenter::Token m_contextToken;
};
