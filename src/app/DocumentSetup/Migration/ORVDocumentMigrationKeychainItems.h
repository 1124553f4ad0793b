#pragma once
// The keychain items the earlier versions wrote, as the upgrade reads them: internet-password
// items named by server, path and account, and generic-password items named by service and
// account or by description, label and account. Searches answer the keychain's status codes
// (errSecItemNotFound when nothing matches); a found item is read by its reference.
//
// Two backends: the program's, which finds nothing (those versions kept the items in the
// keychain of another platform, which this desktop's keyring never held, so asking it would only
// make the desktop ask to unlock the keyring for nothing), and an in-memory one that the tests
// fill with the items of a case.
#include "platform/Keychain.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

enum class ORVDocumentMigrationKeychainItemClass {
    InternetPassword,
    GenericPassword
};

// What a search hands back of the first item it finds.
enum class ORVDocumentMigrationKeychainReturn {
    Reference,
    Attributes,
    Data
};

// One search. An attribute that is set must be equal; one left unset matches any value.
struct ORVDocumentMigrationKeychainQuery {
    ORVDocumentMigrationKeychainItemClass itemClass = ORVDocumentMigrationKeychainItemClass::GenericPassword;
    ORVDocumentMigrationKeychainReturn returning = ORVDocumentMigrationKeychainReturn::Reference;
    std::optional<QString> server;
    std::optional<QString> path;
    std::optional<QString> service;
    std::optional<QString> itemDescription;
    std::optional<QString> label;
    std::optional<QString> account;

    bool operator==(const ORVDocumentMigrationKeychainQuery&) const = default;
};

// A found item; 0 is none.
using ORVDocumentMigrationKeychainItemRef = quint64;

class ORVDocumentMigrationKeychainItems {
public:
    virtual ~ORVDocumentMigrationKeychainItems();

    // The first item the query matches. Asked for its reference, `item` gets it; asked for its
    // data, `data` gets the secret (none when the item keeps none); asked for its attributes,
    // only the status answers. Either out-parameter may be null.
    virtual orv::KeychainStatus copyMatching(const ORVDocumentMigrationKeychainQuery& query, ORVDocumentMigrationKeychainItemRef* item,
                                             std::optional<QByteArray>* data) = 0;
    // The secret of an item found by reference (none when it keeps none); a locked or damaged
    // item answers its failure.
    virtual orv::KeychainStatus copyContent(ORVDocumentMigrationKeychainItemRef item, std::optional<QByteArray>* data) = 0;

    // The items the upgrade reads: the program's backend unless one was set (tests set an
    // in-memory one). Thread-safe.
    static std::shared_ptr<ORVDocumentMigrationKeychainItems> defaultItems();
    static void setDefaultItems(std::shared_ptr<ORVDocumentMigrationKeychainItems> items);
};
using ORVDocumentMigrationKeychainItemsRef = std::shared_ptr<ORVDocumentMigrationKeychainItems>;

// The program's backend: no item of the earlier versions is found here.
class ORVDocumentMigrationAbsentKeychainItems final : public ORVDocumentMigrationKeychainItems {
public:
    orv::KeychainStatus copyMatching(const ORVDocumentMigrationKeychainQuery& query, ORVDocumentMigrationKeychainItemRef* item,
                                     std::optional<QByteArray>* data) override;
    orv::KeychainStatus copyContent(ORVDocumentMigrationKeychainItemRef item, std::optional<QByteArray>* data) override;
};

// Items held in memory, for tests. Thread-safe.
class ORVDocumentMigrationInMemoryKeychainItems final : public ORVDocumentMigrationKeychainItems {
public:
    struct Item {
        ORVDocumentMigrationKeychainItemClass itemClass = ORVDocumentMigrationKeychainItemClass::GenericPassword;
        QString server;
        QString path;
        QString service;
        QString itemDescription;
        QString label;
        QString account;
        std::optional<QByteArray> secret;
        // What reading the secret by reference answers (a locked item answers a failure).
        orv::KeychainStatus contentStatus = orv::errSecSuccess;
    };
    static Item internetPassword(const QString& server, const QString& path, const QString& account, std::optional<QByteArray> secret);
    static Item genericPassword(const QString& service, const QString& account, std::optional<QByteArray> secret);
    static Item describedPassword(const QString& itemDescription, const QString& label, const QString& account,
                                  std::optional<QByteArray> secret);

    ORVDocumentMigrationKeychainItemRef addItem(Item item);
    // Every later search answers this status instead (errSecSuccess searches again).
    void setSearchStatus(orv::KeychainStatus status);
    // The searches asked so far, in order.
    QList<ORVDocumentMigrationKeychainQuery> searches() const;

    orv::KeychainStatus copyMatching(const ORVDocumentMigrationKeychainQuery& query, ORVDocumentMigrationKeychainItemRef* item,
                                     std::optional<QByteArray>* data) override;
    orv::KeychainStatus copyContent(ORVDocumentMigrationKeychainItemRef item, std::optional<QByteArray>* data) override;

private:
    static bool matches(const ORVDocumentMigrationKeychainQuery& query, const Item& item);

    mutable QMutex m_lock;
    QList<Item> m_items;
    QList<ORVDocumentMigrationKeychainQuery> m_searches;
    orv::KeychainStatus m_searchStatus = orv::errSecSuccess;
};
