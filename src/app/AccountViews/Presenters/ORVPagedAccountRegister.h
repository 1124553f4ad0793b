#pragma once
// An account's register read a page at a time, for a register that shows the whole account in
// register order: it opens with the register's length alone (the count the store keeps per
// account) and reads the rows it is asked for by place a page at a time (ORVRegisterPageCache;
// pages near the newest end on their own, pages further up through the register's keys, read once
// without objects). Its owner asks whether a change notice touches the rows (then recount() drops
// the pages and the keys and counts again, so no row is shown stale). The account object is held
// weakly (looked up again by its id when it went): a register open across its page's refreshes
// does not keep the account alive, with the values first read, in a context that is not sent other
// contexts' changes. The context is a main-queue context read on the main thread only.
#include "platform/Error.h"
#include "platform/store/ContextNotification.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectID.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVCAccountingRegisterRows;
class ORVRegisterPageCache;

class ORVPagedAccountRegister {
public:
    ORVPagedAccountRegister();
    ~ORVPagedAccountRegister();
    ORVPagedAccountRegister(const ORVPagedAccountRegister&) = delete;
    ORVPagedAccountRegister& operator=(const ORVPagedAccountRegister&) = delete;

    // Counts the account's rows in the context, every page let go; false with the error when the
    // count fails (the register is then closed).
    [[nodiscard]] bool open(std::shared_ptr<ORVCAccountingContext> context, std::shared_ptr<ORVCAccountingAccountBase> account,
                            orv::Error* error = nullptr);
    // Lets go of the account, its pages and keys.
    void close();
    bool isOpen() const { return !m_accountID.isEmpty(); }
    // The account in the context; null when it is not there any more (or the register is closed).
    std::shared_ptr<ORVCAccountingAccountBase> account();
    qsizetype rows() const;
    // The row at the place in register order (0 the oldest), its page read when not held; null
    // outside the register or when the page cannot be read.
    std::shared_ptr<ORVCAccountingLineItem> lineItemAt(qsizetype place);
    // The place of a row of the account: on a held page, else its index among the keys, else (with
    // unsaved changes) in a read of the whole register; none for a row that is not in it.
    std::optional<qsizetype> placeOf(const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
    // Whether the line item is one of the account's rows now.
    bool belongs(const ORVCAccountingLineItem& lineItem) const;
    // Whether a change notice touches the rows: a line item that belongs to the account now, is on
    // a held page, still names the account (deleted) or named it when last saved (moved away), a
    // transaction with such a line item (its date moves its rows), or a reset of the context.
    bool isTouchedBy(const orv::ContextNotification& notice) const;
    // Drops the pages and the keys and counts the rows again.
    void recount();
    // How many pages were read, and how often the whole register was read for a row's place.
    int pageReadCount() const;
    int wholeReadCount() const { return m_wholeReadCount; }

private:
    std::optional<ORVCAccountingRegisterRows> readPage(qsizetype first, qsizetype count);
    bool wasOrIsHere(const orv::ManagedObjectRef& object) const;

    std::shared_ptr<ORVCAccountingContext> m_context;
    QString m_accountID;
    orv::ManagedObjectID m_accountObjectID;
    std::weak_ptr<ORVCAccountingAccountBase> m_account;
    std::unique_ptr<ORVRegisterPageCache> m_pages; // never null
    // The keys of every row in register order, read when a page far from the newest end is needed.
    std::optional<QList<orv::ManagedObjectID>> m_keys;
    // The places of every row in a read of the whole register while the context has unsaved
    // changes, held until the rows change.
    std::optional<QHash<const ORVCAccountingLineItem*, qsizetype>> m_unsavedPlaces;
    int m_wholeReadCount = 0;
};
