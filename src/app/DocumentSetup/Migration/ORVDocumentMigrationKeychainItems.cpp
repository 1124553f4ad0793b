/*
 * Supplies the two sources of keychain items and the process-wide choice between them. The default
 * is created on first request and guarded by its own mutex, and whoever asks gets a shared pointer
 * that stays valid after the default is replaced. The in-memory source keeps its items in a list
 * and hands out positions in it as references, under a second mutex held per instance.
 */
#include "DocumentSetup/Migration/ORVDocumentMigrationKeychainItems.h"

#include <QMutexLocker>

namespace {

// A function-local static is built on first use, so the lock is ready even for a call made while
// other statics are being initialised.
QMutex& migrationKeychainDefaultLock()
{
    static QMutex lock;
    return lock;
}

// Returns the shared slot itself, so callers hold migrationKeychainDefaultLock for as long as they
// use the reference.
ORVDocumentMigrationKeychainItemsRef& migrationKeychainDefault()
{
    static ORVDocumentMigrationKeychainItemsRef items;
    return items;
}

// Unset and empty differ: an unset attribute accepts every value, while one set to an empty string
// accepts only an empty value.
bool migrationKeychainAttributeMatches(const std::optional<QString>& wanted, const QString& value)
{
    return !wanted || *wanted == value;
}

} // namespace

ORVDocumentMigrationKeychainItems::~ORVDocumentMigrationKeychainItems() = default;

ORVDocumentMigrationKeychainItemsRef ORVDocumentMigrationKeychainItems::defaultItems()
{
    QMutexLocker locker(&migrationKeychainDefaultLock());
    ORVDocumentMigrationKeychainItemsRef& items = migrationKeychainDefault();
    // Creating the source under the lock gives two simultaneous first callers the same object.
    // Setting a null default brings the absent source back on the next request.
    if (!items)
        items = std::make_shared<ORVDocumentMigrationAbsentKeychainItems>();
    return items;
}

void ORVDocumentMigrationKeychainItems::setDefaultItems(ORVDocumentMigrationKeychainItemsRef items)
{
    QMutexLocker locker(&migrationKeychainDefaultLock());
    migrationKeychainDefault() = std::move(items);
}

// The out-parameters are left untouched, so callers have to go by the status.
orv::KeychainStatus ORVDocumentMigrationAbsentKeychainItems::copyMatching(const ORVDocumentMigrationKeychainQuery&,
                                                                          ORVDocumentMigrationKeychainItemRef*, std::optional<QByteArray>*)
{
    return orv::errSecItemNotFound;
}

orv::KeychainStatus ORVDocumentMigrationAbsentKeychainItems::copyContent(ORVDocumentMigrationKeychainItemRef, std::optional<QByteArray>*)
{
    return orv::errSecItemNotFound;
}

ORVDocumentMigrationInMemoryKeychainItems::Item
ORVDocumentMigrationInMemoryKeychainItems::internetPassword(const QString& server, const QString& path, const QString& account,
                                                            std::optional<QByteArray> secret)
{
    Item item;
    item.itemClass = ORVDocumentMigrationKeychainItemClass::InternetPassword;
    item.server = server;
    item.path = path;
    item.account = account;
    item.secret = std::move(secret);
    return item;
}

ORVDocumentMigrationInMemoryKeychainItems::Item
ORVDocumentMigrationInMemoryKeychainItems::genericPassword(const QString& service, const QString& account, std::optional<QByteArray> secret)
{
    // The item class is not set because Item already defaults to GenericPassword.
    Item item;
    item.service = service;
    item.account = account;
    item.secret = std::move(secret);
    return item;
}

// The service stays empty, so a search by a service name does not find these items, just as a
// search by label does not find those of genericPassword.
ORVDocumentMigrationInMemoryKeychainItems::Item
ORVDocumentMigrationInMemoryKeychainItems::describedPassword(const QString& itemDescription, const QString& label, const QString& account,
                                                             std::optional<QByteArray> secret)
{
    Item item;
    item.itemDescription = itemDescription;
    item.label = label;
    item.account = account;
    item.secret = std::move(secret);
    return item;
}

ORVDocumentMigrationKeychainItemRef ORVDocumentMigrationInMemoryKeychainItems::addItem(Item item)
{
    QMutexLocker locker(&m_lock);
    m_items.append(std::move(item));
    // The size after the append is the item's position counted from one: the first item gets 1,
    // which keeps 0 free for "none". Items are never removed or reordered, so a reference stays
    // valid.
    return ORVDocumentMigrationKeychainItemRef(m_items.size());
}

void ORVDocumentMigrationInMemoryKeychainItems::setSearchStatus(orv::KeychainStatus status)
{
    QMutexLocker locker(&m_lock);
    // This affects searches only; reading by reference goes by the contentStatus of the item.
    m_searchStatus = status;
}

QList<ORVDocumentMigrationKeychainQuery> ORVDocumentMigrationInMemoryKeychainItems::searches() const
{
    QMutexLocker locker(&m_lock);
    // Returns a copy taken under the lock, so later searches do not change the caller's list.
    return m_searches;
}

// Takes no lock itself; copyMatching calls it with m_lock already held, and that mutex is not
// recursive.
bool ORVDocumentMigrationInMemoryKeychainItems::matches(const ORVDocumentMigrationKeychainQuery& query, const Item& item)
{
    return query.itemClass == item.itemClass && migrationKeychainAttributeMatches(query.server, item.server)
        && migrationKeychainAttributeMatches(query.path, item.path) && migrationKeychainAttributeMatches(query.service, item.service)
        && migrationKeychainAttributeMatches(query.itemDescription, item.itemDescription)
        && migrationKeychainAttributeMatches(query.label, item.label) && migrationKeychainAttributeMatches(query.account, item.account);
}

orv::KeychainStatus ORVDocumentMigrationInMemoryKeychainItems::copyMatching(const ORVDocumentMigrationKeychainQuery& query,
                                                                            ORVDocumentMigrationKeychainItemRef* item,
                                                                            std::optional<QByteArray>* data)
{
    QMutexLocker locker(&m_lock);
    // Recorded before the status is checked, so searches that are made to fail show up in
    // searches() as well.
    m_searches.append(query);
    if (m_searchStatus != orv::errSecSuccess)
        return m_searchStatus;
    // Items are tried in the order they were added, so of two that match, the earlier one is
    // always the answer.
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        if (!matches(query, m_items.at(index)))
            continue;
        if (query.returning == ORVDocumentMigrationKeychainReturn::Reference && item)
            *item = ORVDocumentMigrationKeychainItemRef(index + 1);
        // A match without a secret still answers success and sets the data to none. An attributes
        // search writes to neither out-parameter.
        if (query.returning == ORVDocumentMigrationKeychainReturn::Data && data)
            *data = m_items.at(index).secret;
        return orv::errSecSuccess;
    }
    return orv::errSecItemNotFound;
}

orv::KeychainStatus ORVDocumentMigrationInMemoryKeychainItems::copyContent(ORVDocumentMigrationKeychainItemRef item,
                                                                           std::optional<QByteArray>* data)
{
    QMutexLocker locker(&m_lock);
    // With two items, references 1 and 2 are valid, while 0 and 3 answer "not found". The check
    // has to come before the subtraction below, which would wrap around for 0.
    if (item == 0 || item > ORVDocumentMigrationKeychainItemRef(m_items.size()))
        return orv::errSecItemNotFound;
    const Item& found = m_items.at(qsizetype(item - 1));
    // A failing item answers its status and leaves the data as the caller had it.
    if (found.contentStatus != orv::errSecSuccess)
        return found.contentStatus;
    if (data)
        *data = found.secret;
    return orv::errSecSuccess;
}
