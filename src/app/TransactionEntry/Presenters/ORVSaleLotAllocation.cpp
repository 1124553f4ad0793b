/*
 * Works out which lots a sale draws its shares from, and writes that choice back through a child
 * context. begin has to run first: it fetches the child's own security line item, on which the
 * later calls work. updateCostBasisTable turns the lot engine's answer into rows,
 * setCostBasisMethod and setAllocatedShares change the method and the rows, and message compares
 * their sum with the sale's count. commit negates the positive row values again before it stores
 * them and saves the child into its parent.
 */
#include "TransactionEntry/Presenters/ORVSaleLotAllocation.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLot.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

namespace {

// The context string is a lookup key for the translations, so it has to match them letter by
// letter. Text without a translation comes back as it was passed in.
QString ORVSaleLotAllocationText(const char* text)
{
    return QCoreApplication::translate("ORVTransactionEditorCostBasisMehodViewController", text);
}

// Treats a missing count, zero and NaN alike as no count, so that commit can test for all three at
// once.
std::optional<orv::Decimal> ORVSaleLotAllocationNonZero(const std::optional<orv::Decimal>& value)
{
    return value && !value->isZero() && !value->isNaN() ? value : std::nullopt;
}

} // namespace

ORVSaleLotAllocation::ORVSaleLotAllocation(const std::shared_ptr<ORVCAccountingLineItem>& saleLineItem) : m_saleLineItem(saleLineItem) {}

ORVSaleLotAllocation::~ORVSaleLotAllocation()
{
    // The rows' lots and the security line item come from the child context, so they are let go
    // before that context is detached.
    m_rows.clear();
    m_editingSecurityLineItem.reset();
    if (m_parentContext && m_editingContext)
        m_parentContext->detachChildContext(m_editingContext);
}

bool ORVSaleLotAllocation::begin(QString* message)
{
    const auto fail = [message](const QString& text) {
        if (message)
            *message = text;
        return false;
    };
    if (hasBegun())
        return true;
    if (!m_saleLineItem || !m_saleLineItem->securityLineItem())
        return fail(ORVSaleLotAllocationText("This transaction sells no security."));
    m_parentContext = accountingContext(*m_saleLineItem);
    if (!m_parentContext)
        return fail(ORVSaleLotAllocationText("This transaction sells no security."));
    orv::Error error;
    m_editingContext = m_parentContext->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
    if (!m_editingContext)
        return fail(error.localizedDescription());
    // The destructor undoes this attachment, also when one of the steps below fails.
    m_parentContext->attachChildContext(m_editingContext);
    const auto securityLineItem = m_saleLineItem->securityLineItem();
    // The child's own object is fetched by ID. Setting the method, shares or lots on the parent's
    // object would change the transaction before OK.
    m_editingSecurityLineItem = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(
        m_editingContext->managedObjectContext()->existingObjectWithID(securityLineItem->objectID(), &error));
    if (!m_editingSecurityLineItem)
        return fail(error ? error.localizedDescription() : ORVSaleLotAllocationText("This transaction sells no security."));
    m_costBasisMethod = m_editingSecurityLineItem->costBasisMethod();
    // A sale without a method shows no lots until one is chosen.
    if (m_costBasisMethod != 0)
        updateCostBasisTable();
    return true;
}

void ORVSaleLotAllocation::updateCostBasisTable()
{
    // The rows are built in a local list and replace m_rows at the end, so typed allocations are
    // lost on each rebuild. Without a security or an account the table becomes empty.
    QList<ORVSaleLotAllocationRow> rows;
    const auto security = m_editingSecurityLineItem ? m_editingSecurityLineItem->security() : nullptr;
    const auto lineItem = m_editingSecurityLineItem ? m_editingSecurityLineItem->lineItem() : nullptr;
    const auto account = lineItem ? lineItem->account() : nullptr;
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    if (!security || !account) {
        m_rows = rows;
        return;
    }
    // Made in the child context, so the lot engine sees the popover's own changes.
    const auto item = ORVCAccountingPortfolioSecurityItem::makeWithSecurity(security, account);
    const std::optional<orv::Date> saleDate = transaction ? transaction->date() : std::nullopt;
    const QString saleKey = lineItem->uniqueID();
    for (const auto& lot : item->lotsAllocatedToSale(lineItem, true)) {
        ORVSaleLotAllocationRow row;
        row.date = lot->purchaseDate();
        row.originalShares = lot->adjustedPurchasedSharesOnDate(saleDate, true);
        row.sourceLot = lot;
        std::optional<orv::Decimal> sold;
        // Adds up what this sale takes from the lot, since one lot can hold several sales. A sale
        // counts when its line item is the same object or has the same unique ID. The sum stays
        // unset when none matches, which keeps "takes nothing" apart from a sum of zero.
        for (const auto& sale : lot->sales()) {
            const auto* lotSale = dynamic_cast<const ORVCAccountingPortfolioSecurityLotSale*>(sale.get());
            if (!lotSale || !sale->lineItem() || !(sale->lineItem() == lineItem || sale->lineItem()->uniqueID() == saleKey))
                continue;
            sold = sold.value_or(orv::Decimal()) + lotSale->numberOfSoldShares().value_or(orv::Decimal());
        }
        // Sold counts are negative in the model and positive in the row: -5 becomes 5.
        if (sold)
            row.allocatedShares = sold->negated();
        const orv::Decimal left = lot->numberOfSharesOnDate(saleDate, true);
        // The shares left already lack what this sale took, so its own part is added back. With 10
        // left and 5 allocated, the sale can take up to 15; with no allocation the limit is the 10
        // left.
        row.remainingShares = row.allocatedShares ? left + *row.allocatedShares : left;
        rows.append(row);
    }
    m_rows = rows;
}

// Methods 1 and 2 go straight to the child's line item, and the rebuilt table shows their result.
// Any other method is only remembered here; the rows stay, so the lots an automatic method picked
// are the starting point for specific lots. Going from 1 to 2 answers false although the rows were
// rebuilt, because neither can be edited.
bool ORVSaleLotAllocation::setCostBasisMethod(qint64 method)
{
    if (method == m_costBasisMethod || !m_editingSecurityLineItem)
        return false;
    const bool couldEdit = canEditLots();
    m_costBasisMethod = method;
    if (method == 1 || method == 2) {
        m_editingSecurityLineItem->setCostBasisMethod(method);
        updateCostBasisTable();
    } else if (m_rows.isEmpty()) {
        updateCostBasisTable();
    }
    return couldEdit != canEditLots();
}

ORVSaleLotAllocation::Amount ORVSaleLotAllocation::validatedAllocation(int row, const Amount& typed) const
{
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    const auto& remaining = m_rows.at(row).remainingShares;
    // A lot with nothing left for this sale takes nothing.
    if (!remaining || remaining->sign() <= 0 || !typed || typed->isNaN())
        return std::nullopt;
    // A negative count would reach the lot engine as a purchase; it counts as none.
    if (typed->sign() < 0)
        return std::nullopt;
    // With 15 available, a typed 20 is kept as 15 and a typed 4 stays 4. A typed zero passes as
    // zero, and commit leaves such a row out.
    return *typed > *remaining ? remaining : typed;
}

void ORVSaleLotAllocation::setAllocatedShares(int row, const Amount& typed)
{
    // Rows are read-only under the other methods, where the lot engine decides the allocation.
    // Text that validates to nothing clears the row.
    if (row < 0 || row >= m_rows.size() || !canEditLots())
        return;
    m_rows[row].allocatedShares = validatedAllocation(row, typed);
}

// Starts unset rather than at zero, so the caller can tell "no row has an allocation" from
// allocations that add up to zero.
ORVSaleLotAllocation::Amount ORVSaleLotAllocation::totalSharesAllocated() const
{
    Amount total;
    for (const auto& row : m_rows)
        if (row.allocatedShares)
            total = total.value_or(orv::Decimal()) + *row.allocatedShares;
    return total;
}

ORVSaleLotAllocation::Amount ORVSaleLotAllocation::specifiedShares() const
{
    const Amount shares = m_editingSecurityLineItem ? m_editingSecurityLineItem->shares() : std::nullopt;
    // A sale of 8 shares is stored as -8 and answered as 8, ready to compare with the rows'
    // positive sum.
    return shares ? Amount(shares->negated()) : std::nullopt;
}

QString ORVSaleLotAllocation::message() const
{
    const orv::Decimal allocated = totalSharesAllocated().value_or(orv::Decimal());
    const Amount specified = specifiedShares();
    // Without a share count there is nothing to compare with, so the text names the allocated sum
    // alone, and messageIsWarning is false in the same case.
    if (!specified || specified->isZero())
        return QStringLiteral("You have allocated %1 shares.").arg(allocated.toString());
    if (*specified < allocated)
        return QStringLiteral("You have allocated %1 shares which is over the %2 you specified.")
            .arg(allocated.toString(), specified->toString());
    if (*specified == allocated)
        return QStringLiteral("You have allocated all %1 shares.").arg(specified->toString());
    return QStringLiteral("You have allocated %1 out of %2 shares.").arg(allocated.toString(), specified->toString());
}

bool ORVSaleLotAllocation::messageIsWarning() const
{
    const Amount specified = specifiedShares();
    return specified && !specified->isZero() && *specified < totalSharesAllocated().value_or(orv::Decimal());
}

bool ORVSaleLotAllocation::commit(orv::Error* error)
{
    if (!m_editingSecurityLineItem || !m_editingContext)
        return orv::setError(error,
                             orv::Error(QStringLiteral("NSCocoaErrorDomain"), 134030,
                                        {{orv::NSLocalizedDescriptionKey, ORVSaleLotAllocationText("The lots could not be changed.")}}));
    // The other methods skip this block: 1 and 2 were written when they were chosen, so the commit
    // at the end is all they need.
    if (m_costBasisMethod == specificLotsMethod) {
        // A sale priced on more shares than it sold would misstate its gain: refused, nothing written.
        if (messageIsWarning())
            return orv::setError(error,
                                 orv::Error(QStringLiteral("NSCocoaErrorDomain"), 1660,
                                            {{orv::NSLocalizedDescriptionKey, message()},
                                             {orv::NSLocalizedRecoverySuggestionErrorKey,
                                              ORVSaleLotAllocationText("Allocate no more shares than the sale sells.")}}));
        // A sale without a share count takes it from the rows: allocations of 5 and 3 store -8. A
        // count that was given is left as it is, even when fewer shares are allocated.
        if (!ORVSaleLotAllocationNonZero(m_editingSecurityLineItem->shares()))
            if (const Amount total = totalSharesAllocated())
                m_editingSecurityLineItem->setShares(total->negated());
        // The two lists run in parallel: the count at a position belongs to the opening item at
        // the same position. Both are appended together, after the checks, so a skipped row leaves
        // no gap in either.
        QList<ORVCAccountingSecurityLineItemRef> openingItems;
        QList<orv::Decimal> shareCounts;
        for (const auto& row : std::as_const(m_rows)) {
            const Amount allocated = ORVSaleLotAllocationNonZero(row.allocatedShares);
            const auto opening = allocated && row.sourceLot && row.sourceLot->lineItem()
                ? std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(row.sourceLot->lineItem()->securityLineItem())
                : nullptr;
            if (!opening)
                continue;
            openingItems.append(opening);
            shareCounts.append(allocated->negated());
        }
        m_editingSecurityLineItem->setCostBasisMethod(specificLotsMethod);
        m_editingSecurityLineItem->setSecurityOpeningLotsSecuirtyLineItmes(openingItems, shareCounts);
    }
    return m_editingContext->commitChangesAndWait(error);
}
