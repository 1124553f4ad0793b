#pragma once
// The direct-access content service for tests, on 127.0.0.1 over TLS with the test authority
// (trusted by start()). It answers the "list", "data", "refresh" and "account" messages below
// "/api" from a script per item:
//   - each refresh start answers the item's next start status (the last one repeats) and makes
//     the item's refresh information take its next refresh status (the last one repeats); a
//     started refresh answers "refreshing" for the item's number of polls;
//   - a multi-factor item answers its questions in turn (the last one repeats);
//   - an item with a required password answers 402 until the credentials change to it;
//   - searches answer the first page of the transactions set here, later pages come from the
//     cached result in ranges.
// Every request is logged with its path, action, item ids and token.

#include "support/FakeHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvtest {

struct FakeContentServiceEntry {
    qint64 identifier = 0;
    qint64 siteId = 0;
    bool requiresMfa = false;
    QString name;
    // Further elements of the service's description as the service writes them (its container,
    // home page, "<login-form>"), added to its "content-service" element.
    QByteArray details{};
};

// How a content service answers the adding of an item ("addItem").
struct FakeContentAddScript {
    // The statuses of successive adds (the last repeats); any status but 0 makes a new item, 0
    // names `existingItemId` (a new item when 0).
    QList<qint64> addStatuses{801};
    qint64 existingItemId = 0;
    // Non-empty: an add with other credential values answers 402 without an item.
    QString requiredPassword;
    // Non-zero: every add answers that service status.
    qint64 addFailure = 0;
    // Refresh statuses and accounts of the items its adds make.
    QList<qint64> itemRefreshStatuses{0};
    QList<QByteArray> itemAccounts;
    // The multi-factor questions of those items' refreshes and the polls answering "refreshing".
    QList<QByteArray> itemMfaAnswers;
    int itemRefreshingPolls = 0;
};

struct FakeContentItem {
    qint64 identifier = 0;
    qint64 contentServiceId = 0;
    // The refresh time of its one account (seconds since 1970); none: an account without one.
    std::optional<qint64> lastRefreshTime;
    qint64 initialStatus = 0; // refresh status before any refresh
    QList<qint64> refreshStatuses{0}; // after the 1st, 2nd, ... refresh
    QList<QByteArray> startStatuses{"SUCCESS_START_REFRESH"}; // answers of the starts
    int refreshingPolls = 0; // polls answering "refreshing" after a start
    // Bodies of "mfa-refresh-info" answered in turn after each start (the last repeats).
    QList<QByteArray> mfaAnswers;
    // Non-empty: the refresh answers 402 until the credentials are changed to this value.
    QString requiredPassword;
    // The item's account elements ("<bank-account>…</bank-account>", any kind, with holdings);
    // none: one bank account of id identifier × 10.
    QList<QByteArray> accounts;
};

struct FakeContentRequest {
    QString path; // "list", "data", "refresh", "account"
    QString action; // the message's action
    QList<qint64> ids; // the ids the message names (items, content services or accounts)
    QByteArray token; // the service-account token cookie, or null
    QByteArray body;
};

class FakeContentService {
public:
    FakeContentService();
    ~FakeContentService() { m_server.stop(); }
    FakeContentService(const FakeContentService&) = delete;
    FakeContentService& operator=(const FakeContentService&) = delete;

    bool start();
    // https://127.0.0.1:<port>/api
    QUrl serviceURL() const;

    void addContentService(const FakeContentServiceEntry& service);
    // A content service no longer supported: a lookup naming it answers status 7.
    void addUnsupportedContentService(qint64 identifier);
    // How the service answers adds (without a script: 801 and a new item without accounts).
    void setAddScript(qint64 contentServiceId, const FakeContentAddScript& script);
    void addItem(const FakeContentItem& item);
    // Every message with that action answers that status code (0 answers normally again).
    void failAction(const QString& action, qint64 code);
    // The transactions the search finds (bank-transaction bodies) and the id of its cached result.
    void setTransactions(const QList<QByteArray>& transactions, const QString& cacheId = QStringLiteral("cache-1"));
    // The transactions a search of that account finds (in place of the common ones), cached under
    // "cache-<account id>".
    void setAccountTransactions(qint64 accountId, const QList<QByteArray>& transactions);
    // What every search reports as its number of hits and total count (none: the number found).
    void setSearchCounts(std::optional<qint64> hits, std::optional<qint64> total);

    // Called on the server's thread with every request before it is answered (outside the
    // service's lock), so that a test can act while the client waits for the answer.
    void setRequestObserver(std::function<void(const FakeContentRequest&)> observer);

    QList<FakeContentRequest> log() const;
    // The actions in the order they came.
    QStringList actions() const;
    int count(const QString& action) const;
    QSet<qint64> items() const;
    // The credential values of the last credential change of the item.
    QString passwordOf(qint64 itemId) const;
    FakeHttpServer& http() { return m_server; }

private:
    struct ItemState {
        FakeContentItem script;
        int refreshes = 0;
        int pollsLeft = 0;
        int mfaAnswered = 0;
        QString password;
    };

    FakeResponse answer(const FakeRequest& request);
    QByteArray answerLocked(const QString& path, const QString& action, const QList<qint64>& ids, const FakeRequest& request,
                            qint64* status);
    qint64 refreshStatusLocked(const ItemState& item) const;
    QByteArray itemXmlLocked(const ItemState& item, bool withAccounts) const;
    QByteArray refreshInfoXmlLocked(const ItemState& item) const;

    mutable QMutex m_mutex;
    QMap<qint64, FakeContentServiceEntry> m_services;
    QSet<qint64> m_unsupported;
    QMap<qint64, ItemState> m_items;
    QList<qint64> m_itemOrder;
    QMap<QString, qint64> m_failures;
    QList<QByteArray> m_transactions;
    QString m_cacheId;
    QMap<qint64, QList<QByteArray>> m_accountTransactions;
    std::optional<qint64> m_searchHits;
    std::optional<qint64> m_searchTotal;
    QList<FakeContentRequest> m_log;
    QMap<qint64, int> m_adds;
    QMap<qint64, FakeContentAddScript> m_addScripts;
    qint64 m_nextItemId = 5000;
    std::function<void(const FakeContentRequest&)> m_observer;
    // Last, so that it goes first: its thread may still be answering with the state above.
    FakeHttpServer m_server;
};

} // namespace orvtest
