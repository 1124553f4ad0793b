/*
 * Serves an account's line items by place without loading the whole register. open() counts the
 * rows and sizes the page cache; lineItemAt() asks the cache, which calls back into readPage() for
 * a page it does not hold. placeOf() goes the other way, from a row to its place, and shares the
 * key list with readPage(). Pages, keys and unsaved places all describe one state of the rows, so
 * the owner passes each change notice to isTouchedBy() and, when it answers true, calls recount()
 * before asking for more rows.
 */
#include "AccountViews/Presenters/ORVPagedAccountRegister.h"

#include "AccountViews/Presenters/ORVRegisterPageCache.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

// Pages this close to the newest end are read on their own (the store walks the transactions'
// date index from that end); pages further up are read through the keys of the whole register.
constexpr qsizetype pagedRegisterNearNewestEnd = 4 * ORVRegisterPageCache::pageRows;

} // namespace

ORVPagedAccountRegister::ORVPagedAccountRegister() : m_pages(std::make_unique<ORVRegisterPageCache>()) {}

ORVPagedAccountRegister::~ORVPagedAccountRegister() = default;

qsizetype ORVPagedAccountRegister::rows() const
{
    return m_pages->rows();
}

int ORVPagedAccountRegister::pageReadCount() const
{
    return m_pages->pageReadCount();
}

bool ORVPagedAccountRegister::open(std::shared_ptr<ORVCAccountingContext> context, std::shared_ptr<ORVCAccountingAccountBase> account,
                                   orv::Error* error)
{
    // Closing first means that every failed return below leaves the register closed instead of
    // still showing the former account.
    close();
    if (!context || !account)
        return false;
    const std::optional<qsizetype> rows = orvcCountRegisterRows(*account, *context->managedObjectContext(), error);
    if (!rows)
        return false;
    m_context = std::move(context);
    // isOpen() tests this ID, so it is set only once the count has succeeded.
    m_accountID = account->uniqueID();
    m_accountObjectID = account->objectID();
    m_account = account;
    m_pages->reset(*rows);
    return true;
}

void ORVPagedAccountRegister::close()
{
    m_context.reset();
    m_accountID.clear();
    m_accountObjectID = {};
    m_account.reset();
    m_pages->reset(0);
    m_keys.reset();
    m_unsavedPlaces.reset();
}

std::shared_ptr<ORVCAccountingAccountBase> ORVPagedAccountRegister::account()
{
    if (!isOpen())
        return nullptr;
    auto account = m_account.lock();
    if (!account) {
        account = m_context->accountBaseForId(m_accountID);
        m_account = account;
    }
    return account;
}

std::shared_ptr<ORVCAccountingLineItem> ORVPagedAccountRegister::lineItemAt(qsizetype place)
{
    if (!isOpen())
        return nullptr;
    return m_pages->lineItemAt(place, [this](qsizetype first, qsizetype count) { return readPage(first, count); });
}

// Held keys are used first, even for pages near the newest end. They describe the rows as stored
// when they were fetched, which is why recount() has to drop them after a change.
std::optional<ORVCAccountingRegisterRows> ORVPagedAccountRegister::readPage(qsizetype first, qsizetype count)
{
    const auto account = this->account();
    if (!account)
        return std::nullopt;
    orv::ManagedObjectContext& context = *m_context->managedObjectContext();
    orv::Error error;
    std::optional<ORVCAccountingRegisterRows> rows;
    // With page-aligned starts in a register of ten pages, page 6 (counted from 0) begins four
    // pages from the end and is read on its own; page 5 begins five pages away and goes through
    // the keys.
    if (m_keys) {
        rows = orvcFetchRegisterRowsOfKeys(*account, context, m_keys->mid(first, count), &error);
    } else if (m_pages->rows() - first <= pagedRegisterNearNewestEnd || context.hasChanges()) {
        // With unsaved changes only a read of every row sees them (the model cuts it to the page).
        rows = orvcFetchRegisterPageOfLength(*account, context, context.hasChanges() ? -1 : m_pages->rows(), first, count, &error);
    } else if ((m_keys = orvcFetchStoredRegisterKeys(*account, context, &error))) {
        rows = orvcFetchRegisterRowsOfKeys(*account, context, m_keys->mid(first, count), &error);
    }
    // Also reached when the keys could not be fetched. m_keys then stays empty, so the next
    // distant page tries again.
    if (!rows)
        qCWarning(orvApplicationLog, "A page of the register could not be read: %s", qPrintable(error.localizedDescription()));
    return rows;
}

std::optional<qsizetype> ORVPagedAccountRegister::placeOf(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    if (!lineItem || !belongs(*lineItem))
        return std::nullopt;
    // A row on a held page is answered without any fetch.
    if (const std::optional<qsizetype> held = m_pages->heldPlaceOf(lineItem))
        return held;
    const auto account = this->account();
    if (!account)
        return std::nullopt;
    orv::ManagedObjectContext& context = *m_context->managedObjectContext();
    // Stored keys do not show unsaved changes, so they are fetched only for a context that has
    // none. If the fetch fails, the search goes on to the read of the whole register below.
    if (!m_keys && !context.hasChanges())
        m_keys = orvcFetchStoredRegisterKeys(*account, context);
    if (m_keys) {
        const qsizetype place = m_keys->indexOf(lineItem->objectID());
        return place >= 0 ? std::optional<qsizetype>(place) : std::nullopt;
    }
    // Unsaved changes: only the whole register tells where the row stands. Its places are held
    // until the rows change (recount), so that the places of a large selection read it once.
    if (!m_unsavedPlaces) {
        const auto whole = orvcFetchRegisterRows(*account, context, {});
        // Counted before the result is checked, so failed reads are included.
        ++m_wholeReadCount;
        if (!whole)
            return std::nullopt;
        m_unsavedPlaces.emplace();
        m_unsavedPlaces->reserve(whole->lineItems.size());
        for (qsizetype place = 0; place < whole->lineItems.size(); ++place)
            m_unsavedPlaces->insert(whole->lineItems.at(place).get(), place);
    }
    // The lookup is by object address, so the line item must be this context's own object; another
    // context's object for the same row is not found.
    const auto found = m_unsavedPlaces->constFind(lineItem.get());
    return found != m_unsavedPlaces->cend() ? std::optional<qsizetype>(*found) : std::nullopt;
}

bool ORVPagedAccountRegister::belongs(const ORVCAccountingLineItem& lineItem) const
{
    // Accounts are compared by ID, not by pointer, because the account object is held weakly and
    // may have been looked up again.
    const auto account = lineItem.account();
    return isOpen() && account && !lineItem.isDeleted() && account->uniqueID() == m_accountID;
}

bool ORVPagedAccountRegister::wasOrIsHere(const orv::ManagedObjectRef& object) const
{
    const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
    if (!lineItem || !isOpen())
        return false;
    if (belongs(*lineItem) || m_pages->holds(lineItem))
        return true;
    // belongs() refuses deleted line items, so the account is compared again here without that
    // test.
    const auto account = lineItem->account();
    if (account && account->uniqueID() == m_accountID)
        return true; // deleted from the account
    // For a row moved from this account to another, account() already names the new one; only the
    // last committed value still points here. Without this check the register would keep showing a
    // row that has left.
    const auto committed = std::dynamic_pointer_cast<orv::ManagedObject>(
        orv::objectFromVariant(lineItem->committedValuesForKeys({QStringLiteral("pAccount")}).value(QStringLiteral("pAccount"))));
    return committed && committed->objectID() == m_accountObjectID;
}

bool ORVPagedAccountRegister::isTouchedBy(const orv::ContextNotification& notice) const
{
    if (!isOpen())
        return false;
    if (notice.invalidatedAll)
        return true;
    const auto touches = [this](const orv::ManagedObjectRef& object) {
        if (wasOrIsHere(object))
            return true;
        // A transaction's date or order moves its rows.
        const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object);
        // A deleted transaction's line items are not walked; they count only where the notice
        // lists them itself.
        if (!transaction || transaction->isDeleted())
            return false;
        for (const auto& lineItem : transaction->lineItems())
            if (wasOrIsHere(lineItem))
                return true;
        return false;
    };
    for (const QList<orv::ManagedObjectRef>* objects :
         {&notice.inserted, &notice.updated, &notice.refreshed, &notice.deleted, &notice.invalidated})
        for (const auto& object : *objects)
            if (touches(object))
                return true;
    return false;
}

void ORVPagedAccountRegister::recount()
{
    // Both lists hold places from before the change, so they go before anything is read again.
    m_keys.reset();
    m_unsavedPlaces.reset();
    orv::Error error;
    const auto account = this->account();
    // An account that is gone counts as 0 rows without a warning. A failed count is logged and
    // also leaves 0 rows, but the register stays open, so a later recount() can fill it again.
    const std::optional<qsizetype> rows = account ? orvcCountRegisterRows(*account, *m_context->managedObjectContext(), &error) : 0;
    if (!rows)
        qCWarning(orvApplicationLog, "The register could not be counted: %s", qPrintable(error.localizedDescription()));
    m_pages->reset(rows.value_or(0));
}
