/*
 * Plays the content service by matching a message's path and action and building the XML answer
 * from scripted state. `answer` pulls the action, ids and token out of the request, logs them,
 * calls the observer, and then either returns a forced failure or hands over to `answerLocked`.
 * Refreshes, polls, adds and credential changes alter the stored item states, so later answers
 * depend on earlier requests. Methods whose names end in "Locked" expect the caller to hold
 * `m_mutex`. The message bodies are searched with regular expressions, not parsed as XML.
 */
#include "support/FakeContentService.h"

#include <QRegularExpression>

#include <algorithm>

namespace orvtest {

namespace {

const QString fakeContentServiceBase = QStringLiteral("/api/");

QByteArray fakeContentAnswer(qint64 status, const QByteArray& result)
{
    // Service failures travel in this code element; the HTTP status around it stays 200.
    return "<response><status><code>" + QByteArray::number(status) + "</code></status><result>" + result + "</result></response>";
}

QString fakeContentFirstMatch(const QByteArray& body, const QString& pattern)
{
    // The pattern needs one capture group. No match gives an empty string, which callers that
    // convert it to a number see as 0.
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(QString::fromUtf8(body));
    return match.hasMatch() ? match.captured(1) : QString();
}

// The ids of the elements the message lists: items, content services or item accounts.
QList<qint64> fakeContentIds(const QByteArray& body)
{
    QList<qint64> ids;
    // The id must be the first attribute. Ids keep the order of the message, with duplicates, and
    // may be negative.
    static const QRegularExpression element(QStringLiteral("<(?:content-service-item|content-service|item-account) id=\"(-?\\d+)\""));
    for (auto it = element.globalMatch(QString::fromUtf8(body)); it.hasNext();)
        ids.append(it.next().captured(1).toLongLong());
    return ids;
}

QByteArray fakeContentToken(const FakeRequest& request)
{
    for (const QByteArray& cookie : request.header("Cookie").split(';')) {
        const QByteArray trimmed = cookie.trimmed();
        // `sizeof` counts the literal's closing zero byte, hence the minus 1 to skip exactly the
        // name and the equals sign.
        if (trimmed.startsWith("orv_authenticity_token="))
            return trimmed.mid(static_cast<qsizetype>(sizeof("orv_authenticity_token=") - 1));
    }
    return {};
}

template <typename T>
const T& fakeContentInTurn(const QList<T>& values, int index)
{
    // An index past the end gives the last value: for {801, 0}, index 0 gives 801 and indexes 1
    // and 5 both give 0. The list must not be empty, as there would be no value to clamp to.
    return values.at(std::clamp<qsizetype>(index, 0, values.size() - 1));
}

} // namespace

FakeContentService::FakeContentService()
{
    m_server.setFallbackHandler([this](const FakeRequest& request) { return answer(request); });
}

bool FakeContentService::start()
{
    FakeHttpServer::trustTestAuthority();
    return m_server.startTls();
}

QUrl FakeContentService::serviceURL() const
{
    return m_server.url(QStringLiteral("/api"));
}

void FakeContentService::addContentService(const FakeContentServiceEntry& service)
{
    QMutexLocker locker(&m_mutex);
    m_services.insert(service.identifier, service);
}

void FakeContentService::addUnsupportedContentService(qint64 identifier)
{
    QMutexLocker locker(&m_mutex);
    m_unsupported.insert(identifier);
}

void FakeContentService::setAddScript(qint64 contentServiceId, const FakeContentAddScript& script)
{
    QMutexLocker locker(&m_mutex);
    // Replacing a script doesn't reset the number of adds already answered. After two adds, a new
    // script starts at its third status.
    m_addScripts.insert(contentServiceId, script);
}

void FakeContentService::addItem(const FakeContentItem& item)
{
    QMutexLocker locker(&m_mutex);
    // Adding an identifier again starts it afresh, with no refreshes and no password, but it keeps
    // its place in the order of the lists.
    ItemState state;
    state.script = item;
    if (!m_items.contains(item.identifier))
        m_itemOrder.append(item.identifier);
    m_items.insert(item.identifier, state);
}

void FakeContentService::failAction(const QString& action, qint64 code)
{
    QMutexLocker locker(&m_mutex);
    if (code == 0)
        m_failures.remove(action);
    else
        m_failures.insert(action, code);
}

void FakeContentService::setTransactions(const QList<QByteArray>& transactions, const QString& cacheId)
{
    QMutexLocker locker(&m_mutex);
    m_transactions = transactions;
    m_cacheId = cacheId;
}

void FakeContentService::setAccountTransactions(qint64 accountId, const QList<QByteArray>& transactions)
{
    QMutexLocker locker(&m_mutex);
    m_accountTransactions.insert(accountId, transactions);
}

void FakeContentService::setSearchCounts(std::optional<qint64> hits, std::optional<qint64> total)
{
    QMutexLocker locker(&m_mutex);
    m_searchHits = hits;
    m_searchTotal = total;
}

void FakeContentService::setRequestObserver(std::function<void(const FakeContentRequest&)> observer)
{
    QMutexLocker locker(&m_mutex);
    m_observer = std::move(observer);
}

QList<FakeContentRequest> FakeContentService::log() const
{
    QMutexLocker locker(&m_mutex);
    return m_log;
}

QStringList FakeContentService::actions() const
{
    QMutexLocker locker(&m_mutex);
    QStringList actions;
    for (const FakeContentRequest& request : m_log)
        actions.append(request.action);
    return actions;
}

int FakeContentService::count(const QString& action) const
{
    // `actions` takes the lock itself, so it must not be held here: the mutex isn't recursive.
    return static_cast<int>(actions().count(action));
}

QSet<qint64> FakeContentService::items() const
{
    QMutexLocker locker(&m_mutex);
    return QSet<qint64>(m_itemOrder.cbegin(), m_itemOrder.cend());
}

QString FakeContentService::passwordOf(qint64 itemId) const
{
    QMutexLocker locker(&m_mutex);
    return m_items.value(itemId).password;
}

qint64 FakeContentService::refreshStatusLocked(const ItemState& item) const
{
    // A wrong password outranks the scripted statuses, however many refreshes have been started.
    if (!item.script.requiredPassword.isEmpty() && item.password != item.script.requiredPassword)
        return 402;
    if (item.refreshes == 0 || item.script.refreshStatuses.isEmpty())
        return item.script.initialStatus;
    // `refreshes` is already 1 after the first start, so 1 is subtracted to reach the first
    // status.
    return fakeContentInTurn(item.script.refreshStatuses, item.refreshes - 1);
}

QByteArray FakeContentService::refreshInfoXmlLocked(const ItemState& item) const
{
    return "<refresh-info><status-code>" + QByteArray::number(refreshStatusLocked(item)) + "</status-code><content-service-item-id>"
        + QByteArray::number(item.script.identifier) + "</content-service-item-id></refresh-info>";
}

QByteArray FakeContentService::itemXmlLocked(const ItemState& item, bool withAccounts) const
{
    QByteArray xml = "<content-service-item><identifier>" + QByteArray::number(item.script.identifier) + "</identifier><content-service-id>"
        + QByteArray::number(item.script.contentServiceId) + "</content-service-id>" + refreshInfoXmlLocked(item);
    // Scripted accounts replace the default one. Without them, item 7 gets a single bank account
    // with the id 70, and its refresh time is left out when none is set.
    if (withAccounts && !item.script.accounts.isEmpty()) {
        xml += "<item-accounts>";
        for (const QByteArray& account : item.script.accounts)
            xml += account;
        xml += "</item-accounts>";
    } else if (withAccounts) {
        xml += "<item-accounts><bank-account><identifier>" + QByteArray::number(item.script.identifier * 10) + "</identifier>";
        if (item.script.lastRefreshTime)
            xml += "<last-refresh-time>" + QByteArray::number(*item.script.lastRefreshTime) + "</last-refresh-time>";
        xml += "</bank-account></item-accounts>";
    }
    return xml + "</content-service-item>";
}

FakeResponse FakeContentService::answer(const FakeRequest& request)
{
    // Such requests are turned away before logging, so they don't show up in `log` or `count`.
    if (request.method != "POST" || !request.path.startsWith(fakeContentServiceBase))
        return FakeResponse::withStatus(404, "not scripted");
    FakeContentRequest logged;
    logged.path = request.path.mid(fakeContentServiceBase.size());
    logged.action = fakeContentFirstMatch(request.body, QStringLiteral("-request action=\"([^\"]+)\""));
    logged.ids = fakeContentIds(request.body);
    logged.token = fakeContentToken(request);
    logged.body = request.body;
    std::function<void(const FakeContentRequest&)> observer;
    {
        QMutexLocker locker(&m_mutex);
        m_log.append(logged);
        // The observer is copied under the lock and called after its release. It can therefore
        // call this object's setters without a deadlock, and it already finds its own request in
        // the log.
        observer = m_observer;
    }
    if (observer)
        observer(logged);
    QMutexLocker locker(&m_mutex);
    // Read after the observer has run, so a failure it sets applies to this very request. A failed
    // message changes no item state.
    if (const qint64 failure = m_failures.value(logged.action); failure != 0)
        return FakeResponse::withStatus(200, fakeContentAnswer(failure, {}));
    qint64 status = 0;
    const QByteArray result = answerLocked(logged.path, logged.action, logged.ids, request, &status);
    return FakeResponse::withStatus(200, fakeContentAnswer(status, result));
}

QByteArray FakeContentService::answerLocked(const QString& path, const QString& action, const QList<qint64>& ids,
                                            const FakeRequest& request, qint64* status)
{
    // The first id means different things by message: an item for refreshes, a content service for
    // "addItem". `item` may therefore be the end iterator and is checked before use.
    const qint64 itemId = ids.isEmpty() ? 0 : ids.first();
    const auto item = m_items.find(itemId);
    if (path == QStringLiteral("list") && action == QStringLiteral("getContentServicesById")) {
        QByteArray services = "<content-services>";
        for (const qint64 id : ids) {
            // One unsupported id fails the whole lookup, whereas an unknown id is just left out of
            // the list.
            if (m_unsupported.contains(id)) {
                *status = 7;
                return {};
            }
            if (!m_services.contains(id))
                continue;
            const FakeContentServiceEntry& service = m_services.value(id);
            services += "<content-service><identifier>" + QByteArray::number(id) + "</identifier><site-id>"
                + QByteArray::number(service.siteId) + "</site-id><name>" + service.name.toUtf8() + "</name>"
                + (service.requiresMfa ? QByteArray("<mfa-type>TOKEN</mfa-type>") : QByteArray()) + service.details + "</content-service>";
        }
        return services + "</content-services>";
    }
    if (path == QStringLiteral("data")) {
        if (action.startsWith(QStringLiteral("getItems"))) {
            // The action's name selects the answer: "WithAccounts" adds the accounts, and an
            // ending "ById" limits the list to the ids in the message. Otherwise all items come in
            // the order they were added.
            const bool withAccounts = action.contains(QStringLiteral("WithAccounts"));
            const QList<qint64> wanted = action.endsWith(QStringLiteral("ById")) ? ids : m_itemOrder;
            QByteArray list = "<content-service-items>";
            for (const qint64 id : wanted)
                if (m_items.contains(id))
                    list += itemXmlLocked(m_items.value(id), withAccounts);
            return list + "</content-service-items>";
        }
        if (action == QStringLiteral("searchTransactionsByAccountIdWithDateRange")) {
            const qsizetype size = fakeContentFirstMatch(request.body, QStringLiteral("<result-size>(\\d+)</result-size>")).toLongLong();
            const qint64 accountId = ids.isEmpty() ? 0 : ids.first();
            // An account with its own transactions also gets its own cache id, "cache-70" for
            // account 70, so later pages come from the same list.
            const bool own = m_accountTransactions.contains(accountId);
            const QList<QByteArray>& found = own ? m_accountTransactions[accountId] : m_transactions;
            const QString cacheId = own ? QStringLiteral("cache-%1").arg(accountId) : m_cacheId;
            const qint64 hits = m_searchHits.value_or(found.size());
            QByteArray result = "<transaction-search-result><identifier>" + cacheId.toUtf8() + "</identifier><number-of-hits>"
                + QByteArray::number(hits) + "</number-of-hits><total-transaction-count>"
                + QByteArray::number(m_searchTotal.value_or(found.size())) + "</total-transaction-count><transactions>";
            // The page stops at the smallest of page size, transactions found and reported hits:
            // with 10, 5 and 3 it holds 3. A message without a result size gets none.
            for (qsizetype index = 0; index < std::min({size, found.size(), qsizetype(hits)}); ++index)
                result += "<bank-transaction>" + found.at(index) + "</bank-transaction>";
            return result + "</transactions></transaction-search-result>";
        }
        if (action == QStringLiteral("getTransactionsFromCache")) {
            const QString cacheId = fakeContentFirstMatch(request.body, QStringLiteral("<cache-id>([^<]*)</cache-id>"));
            // The common result is tried first, so its cache id wins over an equal one of an
            // account.
            const QList<QByteArray>* found = cacheId == m_cacheId ? &m_transactions : nullptr;
            for (auto it = m_accountTransactions.cbegin(); !found && it != m_accountTransactions.cend(); ++it)
                if (cacheId == QStringLiteral("cache-%1").arg(it.key()))
                    found = &it.value();
            if (!found) {
                *status = 12;
                return {};
            }
            const qsizetype first = fakeContentFirstMatch(request.body, QStringLiteral("<start-index>(\\d+)</start-index>")).toLongLong();
            const qsizetype last = fakeContentFirstMatch(request.body, QStringLiteral("<end-index>(\\d+)</end-index>")).toLongLong();
            QByteArray result = "<transactions>";
            // Indexes are 1-based and include both ends: 3 to 4 gives the list's positions 2 and
            // 3. A start of 0 counts as 1, and an end past the list is cut to its size.
            for (qsizetype index = std::max<qsizetype>(first, 1); index <= std::min(last, found->size()); ++index)
                result += "<bank-transaction>" + found->at(index - 1) + "</bank-transaction>";
            return result + "</transactions>";
        }
    }
    if (path == QStringLiteral("refresh")) {
        if (action == QStringLiteral("getAllRefreshInfo") || action == QStringLiteral("getRefreshInfo")) {
            const QList<qint64> wanted = action == QStringLiteral("getRefreshInfo") ? ids : m_itemOrder;
            QByteArray list = "<refresh-infos>";
            for (const qint64 id : wanted)
                if (m_items.contains(id))
                    list += refreshInfoXmlLocked(m_items.value(id));
            return list + "</refresh-infos>";
        }
        // The actions below use the iterator, so an unknown item has to leave here.
        if (item == m_items.end()) {
            *status = 404;
            return {};
        }
        if (action == QStringLiteral("startRefresh") || action == QStringLiteral("startMFARefresh")) {
            // The start status is taken before the count goes up, so start number n and the
            // refresh status that follows it use the same list position. Polls and questions begin
            // again with each start.
            const QByteArray text = fakeContentInTurn(item->script.startStatuses, item->refreshes);
            ++item->refreshes;
            item->pollsLeft = item->script.refreshingPolls;
            item->mfaAnswered = 0;
            return "<refresh-status>" + text + "</refresh-status>";
        }
        if (action == QStringLiteral("isItemRefreshing")) {
            // With 2 scripted polls the answers are true, true and then false until the next
            // start.
            const bool refreshing = item->pollsLeft > 0;
            if (refreshing)
                --item->pollsLeft;
            return refreshing ? QByteArray("<refreshing>true</refreshing>") : QByteArray("<refreshing>false</refreshing>");
        }
        if (action == QStringLiteral("getMFAResponse")) {
            if (item->script.mfaAnswers.isEmpty())
                return "<mfa-refresh-info><error-code>0</error-code></mfa-refresh-info>";
            // Each call moves on to the next question, whether or not an answer was put in
            // between.
            return "<mfa-refresh-info>" + fakeContentInTurn(item->script.mfaAnswers, item->mfaAnswered++) + "</mfa-refresh-info>";
        }
        // The answer's content isn't checked; a test can find it in the logged body.
        if (action == QStringLiteral("putMFARequest"))
            return {};
    }
    if (path == QStringLiteral("account")) {
        if (action == QStringLiteral("updateItemCredentials") && item != m_items.end()) {
            // Takes the first value element alone, so a form with several fields is judged by its
            // first.
            item->password = fakeContentFirstMatch(request.body, QStringLiteral("<value id=\"[^\"]*\">([^<]*)</value>"));
            return {};
        }
        if (action == QStringLiteral("addItem")) {
            if (!m_services.contains(itemId)) {
                *status = 404;
                return {};
            }
            // A service without a script gets the default one, which answers 801 and makes a new
            // item.
            const FakeContentAddScript script = m_addScripts.value(itemId);
            const FakeContentAddScript* service = &script;
            if (service->addFailure != 0) {
                *status = service->addFailure;
                return {};
            }
            const QString value = fakeContentFirstMatch(request.body, QStringLiteral("<value id=\"[^\"]*\">([^<]*)</value>"));
            const auto refreshInfo = [](qint64 code, qint64 id) -> QByteArray {
                return "<refresh-info><status-code>" + QByteArray::number(code) + "</status-code><content-service-item-id>"
                    + QByteArray::number(id) + "</content-service-item-id></refresh-info>";
            };
            // Refused adds leave before the counter below, so they use up none of the scripted
            // statuses. The id 0 says that no item was made.
            if (!service->requiredPassword.isEmpty() && value != service->requiredPassword)
                return refreshInfo(402, 0);
            const qint64 answer = fakeContentInTurn(service->addStatuses, m_adds[itemId]++);
            qint64 newId = service->existingItemId;
            // With statuses {801, 0} and existing item 7, the first add makes item 5000 and the
            // second names 7. The existing item isn't looked up, so the script may name one that
            // was never added.
            if (answer != 0 || newId == 0) {
                newId = m_nextItemId++;
                ItemState state;
                state.script.identifier = newId;
                state.script.contentServiceId = itemId;
                // The add's own status stays the item's refresh status until its first refresh,
                // unless the refresh statuses are empty, when it stays for good.
                state.script.initialStatus = answer;
                state.script.refreshStatuses = service->itemRefreshStatuses;
                state.script.accounts = service->itemAccounts;
                state.script.mfaAnswers = service->itemMfaAnswers;
                state.script.refreshingPolls = service->itemRefreshingPolls;
                state.password = value;
                m_items.insert(newId, state);
                m_itemOrder.append(newId);
            }
            return refreshInfo(answer, newId);
        }
        if (action == QStringLiteral("removeItems")) {
            for (const qint64 id : ids) {
                // Unknown ids are ignored. Both containers must be changed together, since `items`
                // reads the order list and the lookups read the map.
                m_items.remove(id);
                m_itemOrder.removeAll(id);
            }
            return {};
        }
    }
    *status = 404;
    return {};
}

} // namespace orvtest
