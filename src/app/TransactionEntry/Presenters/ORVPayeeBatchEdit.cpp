/*
 * Writes one title to many transactions in a single step and words the sentence that announces it.
 * The constructor takes the context from the first line item, attaches a main-queue child to it,
 * and counts the line items with and without security data for the sentence. applyTitle then sets
 * the title on the child's own objects and commits them together, so the parent gets the titles
 * through that one commit. The destructor detaches the child again.
 */
#include "TransactionEntry/Presenters/ORVPayeeBatchEdit.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include <QCoreApplication>

namespace {

QString payeeBatchTr(const char* text)
{
    return QCoreApplication::translate("ORVPayeeBatchEdit", text);
}

} // namespace

ORVPayeeBatchEdit::ORVPayeeBatchEdit(LineItems lineItems) : m_lineItems(std::move(lineItems))
{
    // Without a first line item there is no context: both context members stay null and applyTitle
    // answers with its own error.
    m_accountingContext = m_lineItems.isEmpty() || !m_lineItems.first() ? nullptr : ::accountingContext(*m_lineItems.first());
    if (m_accountingContext) {
        orv::Error error;
        m_editingContext = m_accountingContext->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
        if (m_editingContext)
            m_accountingContext->attachChildContext(m_editingContext);
        else
            qCWarning(orvApplicationLog, "No context for the payee change: %s", qPrintable(error.localizedDescription()));
    }
    qsizetype securities = 0;
    // With five line items of which two carry security data, m_modified ends at 3 and securities
    // at 2, which picks the last sentence below with both numbers filled in.
    for (const auto& lineItem : m_lineItems)
        (lineItem && lineItem->securityLineItem() ? securities : m_modified) += 1;
    if (securities == 0)
        m_repercussions = m_modified < 2 ? payeeBatchTr("This will change the payee of the selected transaction.")
                                         : payeeBatchTr("This will change the payee of all %1 selected transactions.").arg(m_modified);
    else if (securities == 1)
        m_repercussions = payeeBatchTr("This will only change the payee of %1 of the selected transactions. The selected security "
                                       "transaction will not be changed.")
                              .arg(m_modified);
    else
        m_repercussions = payeeBatchTr("This will only change the payee of %1 of the selected transactions. The %2 selected security "
                                       "transactions will not be changed.")
                              .arg(m_modified)
                              .arg(securities);
}

ORVPayeeBatchEdit::~ORVPayeeBatchEdit()
{
    if (m_accountingContext && m_editingContext)
        m_accountingContext->detachChildContext(m_editingContext);
}

bool ORVPayeeBatchEdit::applyTitle(const QString& title, orv::Error* error)
{
    if (!m_editingContext)
        return orv::setError(error,
                             orv::Error(QStringLiteral("NSCocoaErrorDomain"), 134030,
                                        {{orv::NSLocalizedDescriptionKey, payeeBatchTr("The payees could not be changed.")}}));
    auto& objects = *m_editingContext->managedObjectContext();
    for (const auto& lineItem : m_lineItems) {
        if (!lineItem || lineItem->securityLineItem())
            continue;
        // The line item held here belongs to the parent context, so its counterpart in the child
        // is fetched by object ID. A title set through the held one would bypass the child and its
        // commit.
        const auto inEditing = std::dynamic_pointer_cast<ORVCAccountingLineItem>(objects.existingObjectWithID(lineItem->objectID(), error));
        const auto transaction = inEditing ? inEditing->transaction() : nullptr;
        // Titles set before a failure stay uncommitted in the child, so a partly done loop does
        // not reach the parent.
        if (!transaction || !transaction->setTitle(title, error))
            return false;
    }
    return m_editingContext->commitChangesAndWait(error);
}
