#pragma once
// The payee of several transactions changed at once: the sentence that says what will change
// (security transactions keep their titles) and the change itself, made in a child of the line
// items' context and committed into it. Main thread, the line items' context.
#include "platform/Error.h"

#include <QList>
#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingLineItem;

class ORVPayeeBatchEdit {
public:
    using LineItems = QList<std::shared_ptr<ORVCAccountingLineItem>>;
    // The line items' context (the first one's) gets a main-queue child for the change.
    explicit ORVPayeeBatchEdit(LineItems lineItems);
    ~ORVPayeeBatchEdit();
    ORVPayeeBatchEdit(const ORVPayeeBatchEdit&) = delete;
    ORVPayeeBatchEdit& operator=(const ORVPayeeBatchEdit&) = delete;

    const LineItems& lineItems() const { return m_lineItems; }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_accountingContext; }
    // How many line items change (those without security data).
    qsizetype modifiedLineItemsCount() const { return m_modified; }
    QString repercussions() const { return m_repercussions; }
    // Sets the title of every transaction whose line item has no security data and commits the
    // change into the line items' context; false with the model's error when that fails (the
    // line items' context is then unchanged).
    [[nodiscard]] bool applyTitle(const QString& title, orv::Error* error = nullptr);

private:
    LineItems m_lineItems;
    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    std::shared_ptr<ORVCAccountingContext> m_editingContext;
    qsizetype m_modified = 0;
    QString m_repercussions;
};
