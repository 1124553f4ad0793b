/*
 * Fetches current quotes and daily history for a document's securities and writes them into their
 * price histories. One run filters the securities by symbol and type, asks for all current quotes
 * in a single request, then walks each security's history in pieces, and commits once at the end.
 * Model objects are touched in blocks on the context's queue, while the waits for the network
 * happen between those blocks. The quotes kept from the first step help the second decide whether
 * a London history is in pence. A mutex guards the session and those quotes, since other threads
 * may read them.
 */
#include "Finance/Quotes/ORVSSecuritiesPriceUpdateOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingContext_ORVCAccountingHeldSecurities.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecuritiesPriceCache.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Finance/Quotes/NSCalendar_ORVSSecuritiesPriceUpdateOperation.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Progress/ORVFProgressItem.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace {

// Security types the service never quotes: CD, bond, money market fund, precious metal, commodity.
bool priceUpdateTypeIsNeverQuoted(qint64 type)
{
    return type == ORVCAccountingSecurity::CDType || type == ORVCAccountingSecurity::BondType
        || type == ORVCAccountingSecurity::MoneyMarketFundType || type == ORVCAccountingSecurity::PreciousMetalType
        || type == ORVCAccountingSecurity::CommodityType;
}

bool priceUpdateIsLetter(QChar c)
{
    // Plain ASCII ranges, narrower than QChar::isLetter: an accented letter makes a symbol fail
    // the tests below.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool priceUpdateIsDigit(QChar c)
{
    // ASCII digits only, where QChar::isDigit would also accept the decimal digits of other
    // scripts.
    return c >= u'0' && c <= u'9';
}

bool priceUpdateAllLetters(QStringView text)
{
    // Empty text passes, as all_of holds for an empty range, so a caller that needs at least one
    // letter has to check the length itself.
    return std::all_of(text.begin(), text.end(), priceUpdateIsLetter);
}

bool priceUpdateAllDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), priceUpdateIsDigit);
}

bool priceUpdateAllInternational(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return priceUpdateIsLetter(c) || priceUpdateIsDigit(c) || c == u'-' || c == u'.'; });
}

// A price divided by the divisor; absent stays absent. The result clears what it replaces when
// absent, as the service sent nothing for it.
ORVCAccountingPriceValue priceUpdateDivided(const ORVFAmount& value, int divisor)
{
    if (!value)
        return ORVCAccountingPriceCleared;
    // With a divisor of 1 the value is handed on without a division, so it keeps its exact digits.
    return divisor == 1 ? *value : *value / orv::Decimal(divisor);
}

bool priceUpdateIsPositive(const ORVFAmount& value)
{
    return value && value->sign() > 0;
}

// What one request handed to its completion.
struct PriceUpdateMarketAnswer {
    bool called = false;
    QList<ORVCQuoteServiceMarketPriceRef> prices;
    QSet<QString> invalid;
    QSet<QString> unknown;
    orv::Error error;
};

struct PriceUpdateHistoryAnswer {
    // Stays false when no completion ran; the caller then takes the error from making the task
    // instead of the one below.
    bool called = false;
    QList<ORVCQuoteServiceHistoricalPriceRef> prices;
    bool invalid = false;
    bool unknown = false;
    orv::Error error;
};

// Runs a task to its end; false when there was none (the error then says why).
bool priceUpdateRun(const std::shared_ptr<ORVFURLSessionTask>& task)
{
    if (!task)
        return false;
    task->resume();
    // Blocks the calling thread until the request ends. Callers do this outside the context's
    // blocks, so the queue stays free during the download, and a cancel from another thread can
    // end the wait by invalidating the session.
    task->waitUntilFinished();
    return true;
}

} // namespace

ORVSSecuritiesPriceUpdateOperation::ORVSSecuritiesPriceUpdateOperation(QUrl serviceURL)
    : ORVSChildContextOperation(QStringLiteral("ORVSSecuritiesPriceUpdateOperation")), m_url(std::move(serviceURL))
{
}

ORVSSecuritiesPriceUpdateOperation::~ORVSSecuritiesPriceUpdateOperation() = default;

std::shared_ptr<ORVSSecuritiesPriceUpdateOperation> ORVSSecuritiesPriceUpdateOperation::makeWithServiceURL(const QUrl& serviceURL)
{
    return std::make_shared<ORVSSecuritiesPriceUpdateOperation>(serviceURL);
}

std::shared_ptr<ORVCQuoteServiceSession> ORVSSecuritiesPriceUpdateOperation::session() const
{
    QMutexLocker locker(&m_sessionMutex);
    return m_session;
}

QHash<QString, ORVSSecuritiesPriceUpdateOperation::MarketPriceRef> ORVSSecuritiesPriceUpdateOperation::currentQuotes() const
{
    QMutexLocker locker(&m_sessionMutex);
    return m_currentQuotes;
}

QString ORVSSecuritiesPriceUpdateOperation::progressMessage() const
{
    return QCoreApplication::translate("Localizable", "Updating Securities...");
}

// Decides from the symbol's form whether a request is worth making. The forms are tried in a fixed
// order: suffix, currency pair or future, plain letters, option. The first form that matches
// settles the answer, so a symbol with a dot or a hyphen never reaches the later tests. The
// historical flag matters only for options. It reads model values, so it belongs on the context's
// queue.
bool ORVSSecuritiesPriceUpdateOperation::canFetchQuoteForSecurity(const ORVCAccountingSecurity& security, bool historical)
{
    const QString symbol = security.symbol();
    if (symbol.isEmpty() || priceUpdateTypeIsNeverQuoted(security.securityType()) || security.excludeFromQuoteUpdates())
        return false;
    // An exchange or class suffix: "VOD.L", "BRK-B".
    qsizetype split = symbol.lastIndexOf(QLatin1Char('.'));
    // The hyphen counts as the separator only when there is no dot. "BRK-B.L" is split at the dot,
    // leaving the head "BRK-B", whose hyphen is allowed there.
    if (split < 0)
        split = symbol.lastIndexOf(QLatin1Char('-'));
    if (split >= 0) {
        const QStringView head = QStringView(symbol).left(split);
        const QStringView suffix = QStringView(symbol).mid(split + 1);
        // The head may hold digits, so "7203.T" passes, while a bare "7203" has no suffix and
        // fails the letters-only test further down. A trailing dot leaves an empty suffix and is
        // refused by the length check.
        return suffix.size() >= 1 && suffix.size() <= 3 && priceUpdateAllLetters(suffix) && !head.isEmpty()
            && priceUpdateAllInternational(head);
    }
    // A currency pair or a future: "EURUSD=X", "CL=F" needs three or six letters.
    if (symbol.endsWith(QLatin1String("=X")) || symbol.endsWith(QLatin1String("=F"))) {
        const QStringView rest = QStringView(symbol).chopped(2);
        // "JPY=X" leaves three letters and "EURUSD=X" leaves six; a remainder of any other length
        // is refused.
        return (rest.size() == 3 || rest.size() == 6) && priceUpdateAllLetters(rest);
    }
    // Options are held to the letters-only rule when history is wanted, so a symbol with a date
    // and strike in it can get a current quote but no history.
    if (historical || security.securityType() != ORVCAccountingSecurity::StockOptionType)
        return priceUpdateAllLetters(symbol);
    // The current price of an option: "AAPL210917C00150000", root, six-digit date, call or put,
    // strike digits.
    qsizetype kind = -1;
    // Searching from the end keeps a C or P in the root from being taken for the call or put
    // letter. In "PCG210917P00012000" the last match is the P after the date, leaving "PCG210917"
    // before it and "00012000" after it.
    for (const QChar letter : {u'C', u'c', u'P', u'p'})
        kind = std::max(kind, symbol.lastIndexOf(letter));
    if (kind < 0)
        return true;
    const QStringView head = QStringView(symbol).left(kind);
    const QStringView strike = QStringView(symbol).mid(kind + 1);
    // For "AAPL210917C00150000" the head is "AAPL210917": its last six characters are the date and
    // the "AAPL" left over must be letters. The length is tested first because right(6) and
    // chopped(6) need at least six characters.
    return head.size() >= 8 && priceUpdateAllDigits(head.right(6)) && priceUpdateAllLetters(head.chopped(6))
        && priceUpdateAllDigits(strike);
}

// Answers from the stored flag when there is one. Otherwise it derives the answer from the
// currency and stores it, so a later change of currency does not alter a flag already set. Calling
// it can therefore modify the security, and it has to run on the context's queue.
bool ORVSSecuritiesPriceUpdateOperation::securityTradesInPence(ORVCAccountingSecurity& security)
{
    // Read as a raw value because "never decided" must be told apart from a stored false, which
    // has to be respected.
    const QVariant stored = security.valueForKey(QStringLiteral("tradesInPence"));
    if (stored.isValid() && !stored.isNull())
        return stored.toBool();
    const auto currency = security.currency();
    const bool pence = currency && currency->code() == ORVCQuoteServiceBritishPoundCurrencyCode;
    orv::Error error;
    // A failed store is only logged: the derived answer still serves this call, and the next call
    // derives it again.
    if (!security.setTradesInPence(pence, &error))
        ORVFLog("Could not store whether %1 trades in pence: %2", security.symbol(), error.debugDescription());
    return pence;
}

void ORVSSecuritiesPriceUpdateOperation::cancel()
{
    // The base class goes first so that the cancelled state is set before the session is looked
    // up. makeSession works in the opposite order, keeping the session before it tests the state,
    // so at least one side sees the other whichever thread is ahead.
    ORVSChildContextOperation::cancel();
    // When the base class did not take the cancel, the session is left alone and its requests go
    // on.
    if (!isCancelled())
        return;
    if (const auto running = session())
        running->invalidateSessionCancelingTasks(true);
}

std::shared_ptr<ORVCQuoteServiceSession> ORVSSecuritiesPriceUpdateOperation::makeSession()
{
    const auto made = ORVCQuoteServiceSession::sessionWithURL(m_url);
    {
        // The lock covers only the assignment. It is released before the session is invalidated
        // below, so no session code runs while the mutex is held.
        QMutexLocker locker(&m_sessionMutex);
        m_session = made;
    }
    // A cancel that came before the session was kept has found none to invalidate.
    if (isCancelled())
        made->invalidateSessionCancelingTasks(true);
    return made;
}

void ORVSSecuritiesPriceUpdateOperation::advanceProgress(double by) const
{
    if (const auto item = operationProgress())
        item->updateValueByIncrement(by);
}

// Control passes through filtering, the quote request, the history step and the commit, each later
// step being skipped once the run is cancelled or has an error. Every path ends in exactly one
// call to finish, and a quote request that fails also keeps the history from being fetched.
void ORVSSecuritiesPriceUpdateOperation::runWithContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    QList<SecurityRef> marketList;
    QList<SecurityRef> historyList;
    context->performBlockAndWait([&] {
        // Drops null entries and securities whose symbols cannot be quoted. The two lists are
        // filtered separately because an option may qualify for a current quote and not for
        // history.
        const auto eligible = [](const QList<SecurityRef>& securities, bool historical) {
            QList<SecurityRef> kept;
            for (const SecurityRef& security : securities)
                if (security && canFetchQuoteForSecurity(*security, historical))
                    kept.append(security);
            return kept;
        };
        if (!m_marketPriceSecurityIDs.isEmpty())
            marketList = eligible(securitiesForIds(*context, m_marketPriceSecurityIDs), false);
        if (!m_historicalPriceSecurityIDs.isEmpty())
            historyList = eligible(securitiesForIds(*context, m_historicalPriceSecurityIDs), true);
        // One history after another in a stable order.
        std::sort(historyList.begin(), historyList.end(), [](const SecurityRef& a, const SecurityRef& b) {
            // The unique ID breaks ties between securities with the same symbol, so equal symbols
            // still get a definite order.
            return std::pair(a->symbol(), a->uniqueID()) < std::pair(b->symbol(), b->uniqueID());
        });
        context->setDeferObtainingPermanentIDs(true);
    });
    // With nothing to ask for, the run succeeds here without making a session, so session() still
    // returns null afterwards.
    if (marketList.isEmpty() && historyList.isEmpty()) {
        finish(orv::Error());
        return;
    }

    const auto quoteSession = makeSession();
    orv::Error error;
    if (!marketList.isEmpty() && !isCancelled()) {
        // A set, so securities that share a symbol ask for it once.
        QSet<QString> symbols;
        context->performBlockAndWait([&] {
            for (const SecurityRef& security : marketList)
                symbols.insert(security->symbol());
        });
        // Shared with the completion, which holds its own reference; the answer stays valid
        // whichever side lets go of it last.
        auto answer = std::make_shared<PriceUpdateMarketAnswer>();
        const auto task = quoteSession->retrieveMarketPriceForSymbols(
            symbols,
            [answer](const auto& prices, const QSet<QString>& invalid, const QSet<QString>& unknown, const orv::Error& failure) {
                answer->called = true;
                answer->prices = prices.value_or(QList<ORVCQuoteServiceMarketPriceRef>());
                answer->invalid = invalid;
                answer->unknown = unknown;
                answer->error = failure;
            },
            &error);
        if (priceUpdateRun(task)) {
            error = answer->error;
            // Applied only when the request as a whole succeeded. Symbols reported as invalid are
            // not an error of the request and are dealt with inside the update.
            if (error.isNull())
                context->performBlockAndWait(
                    [&] { updateSecuritiesWithMarketPrices(answer->prices, answer->invalid, answer->unknown, *context); });
        }
    }
    if (!isCancelled() && error.isNull() && !historyList.isEmpty()) {
        if (const auto item = operationProgress())
            item->setMessage(QCoreApplication::translate("Localizable", "Updating Historical Security Prices..."));
        orv::Error historyError;
        if (!retrievePriceHistoryForSecurities(historyList, context, &historyError))
            error = historyError;
    }
    // The one commit of the run covers quotes, histories and the flags set on securities. After a
    // cancel or an error in either step it is skipped, so changes already made in the context are
    // not committed by this operation.
    if (!isCancelled() && error.isNull()) {
        context->performBlockAndWait([&] {
            orv::Error commitError;
            if (!context->commitChanges(&commitError)) {
                ORVFLog("Could not update security prices: %1", commitError.debugDescription());
                error = commitError;
            }
        });
    }
    quoteSession->invalidateSessionCancelingTasks(false);
    // A cancel takes precedence over any error, since invalidating the session may itself have
    // made a request fail.
    finish(isCancelled() ? orvfUserCancelledErrorWithUserInfo() : error);
}

// Writes each quote into its security's history as an intraday price, then marks the securities
// with invalid symbols. Unknown symbols change nothing, which is why their parameter has no name.
// Must run on the context's queue.
void ORVSSecuritiesPriceUpdateOperation::updateSecuritiesWithMarketPrices(const QList<MarketPriceRef>& prices,
                                                                          const QSet<QString>& invalidSymbols, const QSet<QString>&,
                                                                          ORVCAccountingContext& context)
{
    QHash<QString, MarketPriceRef> quotes;
    const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
    for (const MarketPriceRef& price : prices) {
        const QString symbol = price->symbol();
        // Kept before the checks below, so the history step can compare against a quote even if it
        // could not be stored. The value stays as the service sent it, not divided by 100.
        quotes.insert(symbol, price);
        const SecurityRef security = securityWithSymbol(context, symbol);
        const std::optional<orv::Date> timestamp = price->timestamp();
        // A price without its time names no day to store it on.
        if (!security || !extension || !timestamp)
            continue;
        // A London close of 15000 pence is stored as 150 pounds. The pence flag is looked up, and
        // if need be stored, only for prices marked as London ones.
        const int divisor = price->tradesOnLondonStockExchange() && securityTradesInPence(*security) ? 100 : 1;
        const auto history = extension->findSecurityPriceItemForId(security->uniqueID(), true);
        if (!history)
            continue;
        // The volume is passed with a divisor of 1 because it counts shares and has no currency
        // unit.
        history->setSecurityPrice(ORVCAccountingSecurityPriceSourceIntraDay, priceUpdateDivided(price->openPrice(), divisor),
                                  priceUpdateDivided(price->closePrice(), divisor),
                                  priceUpdateDivided(price->previousClosePrice(), divisor),
                                  priceUpdateDivided(price->adjustedClosePrice(), divisor), priceUpdateDivided(price->highPrice(), divisor),
                                  priceUpdateDivided(price->lowPrice(), divisor), priceUpdateDivided(price->volume(), 1), *timestamp);
    }
    {
        // The finished map replaces the old one in a single step under the lock, so another thread
        // calling currentQuotes never sees it half filled.
        QMutexLocker locker(&m_sessionMutex);
        m_currentQuotes = quotes;
    }
    for (const QString& symbol : invalidSymbols) {
        if (const SecurityRef security = securityWithSymbol(context, symbol)) {
            orv::Error error;
            // The flag makes canFetchQuoteForSecurity refuse the security in later runs, so a bad
            // symbol is not asked for again.
            if (!security->setExcludeFromQuoteUpdates(true, &error))
                ORVFLog("Could not exclude %1 from quote updates: %2", symbol, error.debugDescription());
        }
    }
}

// Turns the chosen behavior into the span to request for one security, or nothing when it needs no
// history. The second member of the result is the start this security contributes to the overall
// span, which can lie before the start of its own interval.
std::optional<ORVSSecuritiesPriceUpdateOperation::Window>
ORVSSecuritiesPriceUpdateOperation::windowForSecurity(ORVCAccountingSecurity& security, ORVCAccountingContext& context, orv::Date now,
                                                      const QSet<QString>& heldIDs) const
{
    const orv::Calendar calendar = context.contextCalendar();
    const orv::Date yearAgo = orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitYear, now).value_or(now);
    // Gathers the first and last transaction day in one pass, as a pair, and gives nothing when no
    // line item leads to a dated transaction. It is called only in the branches that need it, as
    // it walks all of the security's line items.
    const auto transactionDates = [&]() -> std::optional<std::pair<orv::Date, orv::Date>> {
        std::optional<std::pair<orv::Date, orv::Date>> range;
        for (const auto& object : security.securityLineItems()) {
            const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(object);
            const auto lineItem = data ? data->lineItem() : nullptr;
            const auto transaction = lineItem ? lineItem->transaction() : nullptr;
            const std::optional<orv::Date> date = transaction ? transaction->date() : std::nullopt;
            if (!date)
                continue;
            // Future transactions count as now. With now at 10 June, transactions on 3 March and
            // 20 December give the range 3 March to 10 June.
            const orv::Date day = date->earlierDate(now);
            range = range ? std::pair(range->first.earlierDate(day), range->second.laterDate(day)) : std::pair(day, day);
        }
        return range;
    };
    switch (m_historicalPriceUpdateBehavior) {
    case ORVSHistoricalPriceUpdateSinceLastStoredPrice: {
        const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
        const auto history = extension ? extension->findSecurityPriceItemForId(security.uniqueID(), false) : nullptr;
        const auto newest = history ? history->securityPriceBeforeDate(now, yearAgo, ORVCAccountingSecurityPriceSourceHistory) : nullptr;
        const std::optional<orv::Date> newestDate = newest ? newest->date() : std::nullopt;
        if (!newestDate) {
            const auto transactions = transactionDates();
            // A first transaction three years back gives a start one year ago, and one two months
            // back gives a start two months ago.
            const orv::Date start = transactions ? transactions->first.laterDate(yearAgo) : yearAgo;
            return Window{ORVSDateInterval(start, now), start};
        }
        const orv::Date dayAfter = orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitDay, *newestDate).value_or(*newestDate);
        // Compared by day and not by instant. With a price from yesterday the day after is today,
        // which is not before today, so nothing is asked for; a price from two days ago gives a
        // window that starts yesterday.
        if (calendar.startOfDay(dayAfter) < calendar.startOfDay(now))
            return Window{ORVSDateInterval(dayAfter, now), *newestDate};
        return std::nullopt;
    }
    case ORVSHistoricalPriceUpdateSinceNewestTransaction:
    case ORVSHistoricalPriceUpdateSinceFirstTransaction: {
        // The caller fills this set only for the two transaction-based behaviors, so a new
        // behavior that relies on it must be added there too.
        if (!heldIDs.contains(security.uniqueID()))
            return std::nullopt;
        const auto transactions = transactionDates();
        if (!transactions)
            return std::nullopt;
        const orv::Date start =
            m_historicalPriceUpdateBehavior == ORVSHistoricalPriceUpdateSinceNewestTransaction ? transactions->second : transactions->first;
        return Window{ORVSDateInterval(start, now), start};
    }
    case ORVSHistoricalPriceUpdateLastYear:
        return Window{ORVSDateInterval(yearAgo, now), yearAgo};
    default:
        return std::nullopt;
    }
}

// Works out a window for each security, then walks all of them over the same pieces of one overall
// span, one request at a time. The write caches are opened before the first piece and dropped
// after the last. An invalid or unknown symbol ends its own security's pieces without counting as
// a failure.
bool ORVSSecuritiesPriceUpdateOperation::retrievePriceHistoryForSecurities(const QList<SecurityRef>& securities,
                                                                           const std::shared_ptr<ORVCAccountingContext>& context,
                                                                           orv::Error* error)
{
    // Taken once for the whole step, so all windows end at the same instant even if the downloads
    // run past midnight.
    const orv::Date start = now();
    QHash<QString, ORVSDateInterval> windows;
    std::optional<orv::Date> overallStart;
    orv::Calendar calendar;
    context->performBlockAndWait([&] {
        calendar = context->contextCalendar();
        QSet<QString> heldIDs;
        if (m_historicalPriceUpdateBehavior == ORVSHistoricalPriceUpdateSinceNewestTransaction
            || m_historicalPriceUpdateBehavior == ORVSHistoricalPriceUpdateSinceFirstTransaction)
            for (const auto& held : orvcOrderedHeldSecurities(*context))
                heldIDs.insert(held->uniqueID());
        for (const SecurityRef& security : securities) {
            // A security without a window gets no entry in the map. It still passes through the
            // loop below, where its pieces only move the progress on.
            if (const auto window = windowForSecurity(*security, *context, start, heldIDs)) {
                windows.insert(security->uniqueID(), window->interval);
                overallStart = overallStart ? overallStart->earlierDate(window->overallStart) : window->overallStart;
            }
        }
        if (overallStart)
            beginHistoryWrites(securities, windows, *context);
    });
    // No security needs history, so this counts as success. No caches were opened, so there are
    // none to close.
    if (!overallStart)
        return true;
    const ORVSDateInterval overall(*overallStart, start);

    qint64 pieces = 0;
    const auto item = operationProgress();
    if (!isCancelled()) {
        pieces = orvsNumberIterationsWithDateInterval(calendar, overall, false, true, orv::CalendarUnitMonth, 3);
        if (pieces > 0 && item) {
            item->setIndeterminate(false);
            // The total allows for every security and every piece: 5 securities over 4 pieces make
            // 20 steps. This relies on each security walking the same overall span, even where its
            // own window is shorter.
            item->updateValue(0, 0, double(securities.size()) * double(pieces));
        }
    }

    // The session made by runWithContext; this step does not make one of its own.
    const auto quoteSession = session();
    orv::Error stepError;
    for (const SecurityRef& security : securities) {
        if (isCancelled())
            break;
        qint64 remaining = pieces;
        orvsEnumerateDateInterval(calendar, overall, true, true, orv::CalendarUnitMonth, 3, [&](const ORVSDateInterval& piece, bool& stop) {
            bool flagged = false;
            bool failed = false;
            if (calendar.isDate(piece.startDate(), piece.endDate(), orv::CalendarUnitDay)) {
                advanceProgress(1);
            } else {
                std::optional<ORVSDateInterval> request;
                QString symbol;
                context->performBlockAndWait([&] {
                    symbol = security->symbol();
                    const auto window = windows.constFind(security->uniqueID());
                    if (window == windows.constEnd())
                        return;
                    const auto shared = window->intersectionWithDateInterval(piece);
                    // Only the part of the window inside this piece is asked for, and only when at
                    // least four calendar days lie between its first and last day. A part from 1
                    // to 4 March counts three and is passed over, while one from 1 to 5 March
                    // counts four and is requested.
                    if (shared
                        && orvfIntervalInCalendarUnit(calendar, orv::CalendarUnitDay, calendar.startOfDay(shared->startDate()),
                                                      calendar.startOfDay(shared->endDate()))
                            >= 4)
                        request = shared;
                });
                if (!request) {
                    advanceProgress(1);
                } else {
                    auto answer = std::make_shared<PriceUpdateHistoryAnswer>();
                    orv::Error taskError;
                    const auto task = quoteSession ? quoteSession->retrievePriceHistoryForSymbol(
                                          symbol, request->startDate(), request->endDate(), true,
                                          [answer](const auto& prices, bool invalid, bool unknown, const orv::Error& failure) {
                                              answer->called = true;
                                              answer->prices = prices.value_or(QList<ORVCQuoteServiceHistoricalPriceRef>());
                                              answer->invalid = invalid;
                                              answer->unknown = unknown;
                                              answer->error = failure;
                                          },
                                          &taskError)
                                                   : nullptr;
                    priceUpdateRun(task);
                    // The completion's error replaces any earlier one; a task that could not be
                    // made (an invalidated session) leaves its own.
                    stepError = answer->called ? answer->error : taskError;
                    if (!stepError.isNull()) {
                        failed = true;
                        advanceProgress(1);
                    } else if (answer->invalid || answer->unknown) {
                        flagged = true;
                        if (answer->invalid) {
                            ORVFLog("%1 is not a valid symbol. Setting \"Do not fetch quotes for this security\" to true.", symbol);
                            context->performBlockAndWait([&] {
                                orv::Error markError;
                                if (!security->setExcludeFromQuoteUpdates(true, &markError))
                                    ORVFLog("Could not exclude %1 from quote updates: %2", symbol, markError.debugDescription());
                            });
                        } else {
                            ORVFLog("%1 is an unknown symbol", symbol);
                        }
                        // Takes the skipped pieces off the progress as well. With 4 pieces and a
                        // bad symbol found at the second, one step is already counted and
                        // remaining is 3, which brings the security to its full 4.
                        advanceProgress(double(remaining));
                    } else {
                        if (!answer->prices.isEmpty())
                            context->performBlockAndWait([&] { updateSecurity(*security, answer->prices, *context); });
                        advanceProgress(1);
                    }
                }
            }
            --remaining;
            // Stopping ends the pieces of this security only. The outer loop goes on with the next
            // security unless the run was cancelled.
            if (flagged || failed || isCancelled())
                stop = true;
        });
    }
    // Reached after a cancel or a failure as well, so the caches and the raw context pointer never
    // outlive the step.
    context->performBlockAndWait([&] { endHistoryWrites(); });
    // Securities that stopped early after a failure or a cancel leave steps uncounted, so the bar
    // is set to its end here.
    if (item)
        item->updateValue(item->maxValue());
    orv::setError(error, stepError);
    return stepError.isNull();
}

// Prepares one write cache per security for its whole window, so that later pieces find the stored
// days already loaded. Clearing the old state first makes it independent of an earlier step. Must
// run on the context's queue.
void ORVSSecuritiesPriceUpdateOperation::beginHistoryWrites(const QList<SecurityRef>& securities,
                                                            const QHash<QString, ORVSDateInterval>& windows, ORVCAccountingContext& context)
{
    m_historyCaches.clear();
    m_historiesAbsent.clear();
    // Marks which context the caches belong to; updateSecurity uses them only when it is given
    // this same context.
    m_historyCacheContext = &context;
    const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
    if (!extension)
        return;
    const orv::Calendar calendar = context.contextCalendar();
    for (const SecurityRef& security : securities) {
        const QString id = security ? security->uniqueID() : QString();
        const auto window = windows.constFind(id);
        // Skips securities without a window, and a repeated ID whose cache was already made by its
        // first entry.
        if (window == windows.constEnd() || m_historyCaches.contains(id))
            continue;
        // A security without a history has nothing stored: its history is made by its first piece.
        const auto history = extension->findSecurityPriceItemForId(id, false);
        if (!history) {
            m_historiesAbsent.insert(id);
            continue;
        }
        std::shared_ptr<ORVCAccountingSecuritiesPriceCache> cache = history->makeSecuritiesPriceCache();
        // Up to the day after the window's end, so that its last day is loaded too.
        cache->loadSecurityPricesBetweenStartDate(
            window->startDate(),
            orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitDay, window->endDate()).value_or(window->endDate()));
        m_historyCaches.insert(id, std::move(cache));
    }
}

void ORVSSecuritiesPriceUpdateOperation::endHistoryWrites()
{
    m_historyCaches.clear();
    m_historiesAbsent.clear();
    m_historyCacheContext = nullptr;
}

// Stores one piece of history in three stages: find or make the price history and its cache,
// decide whether the figures are in pence, then write the days and widen the known range. It also
// works outside a history step, where it makes a cache for this one call and keeps nothing.
void ORVSSecuritiesPriceUpdateOperation::updateSecurity(ORVCAccountingSecurity& security, const QList<HistoricalPriceRef>& prices,
                                                        ORVCAccountingContext& context)
{
    const bool inStep = m_historyCacheContext == &context;
    const QString securityID = security.uniqueID();
    std::shared_ptr<ORVCAccountingSecuritiesPriceCache> cache = inStep ? m_historyCaches.value(securityID) : nullptr;
    ORVCAccountingSecurityPriceItemRef history = cache ? cache->securityPriceItem() : nullptr;
    // A history deleted since the cache was made is not written to; the cache is dropped and the
    // history looked up or made again.
    if (!history || history->isDeleted()) {
        cache.reset();
        const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
        bool made = false;
        // The remove succeeds once per security, so one piece at most makes the history this way.
        // Later pieces use the cache kept below, or take the lookup branch if making it failed.
        if (inStep && extension && m_historiesAbsent.remove(securityID)) {
            // The step found no history for it, and only its pieces make one: no need to look again.
            orv::Error failure;
            history =
                ORVCAccountingSecurityPriceItem::insertNewSecurityPriceItemWithId(securityID, context.managedObjectContext(), &failure);
            if (!history)
                ORVFLog("Could not make a price history: %1", failure.debugDescription());
            made = bool(history);
        } else {
            history = extension ? extension->findSecurityPriceItemForId(securityID, false) : nullptr;
            if (!history && extension) {
                history = extension->findSecurityPriceItemForId(securityID, true);
                made = bool(history);
            }
        }
        if (history) {
            cache = history->makeSecuritiesPriceCache();
            // Made just now: no price refers to it, so there is nothing to look up.
            if (made)
                cache->setHistoryIsNew();
            // Kept for the security's next pieces, which then skip both the lookup and the loading
            // of days already held.
            if (inStep)
                m_historyCaches.insert(securityID, cache);
        }
    }
    // Each record's trading date read once: reading it parses its text.
    QList<std::pair<orv::Date, HistoricalPriceRef>> dated;
    // Records without a trading date are dropped, as there is no day to store them on. The order
    // of the answer is kept and matters below, where the first and last entries are taken as the
    // earliest and latest day.
    for (const HistoricalPriceRef& price : prices)
        if (const std::optional<orv::Date> day = price->tradingDate())
            dated.append({*day, price});
    if (!history || dated.isEmpty())
        return;

    int divisor = 1;
    // The first record's London mark decides for the whole answer, so one divisor applies to all
    // its days.
    if (dated.first().second->tradesOnLondonStockExchange() && securityTradesInPence(security)) {
        divisor = 100;
        // A history already in pounds: compare its last close with the current quote, else with
        // the newest stored price, by orders of magnitude.
        const HistoricalPriceRef& lastPrice = dated.last().second;
        const ORVFAmount lastClose = lastPrice->closePrice();
        if (priceUpdateIsPositive(lastClose)) {
            // Assumes pence for the moment: the last close is turned into pounds, and the ratio
            // then shows whether that assumption fits.
            const orv::Decimal last = *lastClose / orv::Decimal(100);
            std::optional<double> ratio;
            const MarketPriceRef quote = currentQuotes().value(lastPrice->symbol());
            const ORVFAmount quoteClose = quote ? quote->closePrice() : std::nullopt;
            if (priceUpdateIsPositive(quoteClose)) {
                // The quote is kept as the service sent it and needs the same division by 100,
                // whereas the stored price used below was already converted when it was written.
                ratio = (*quoteClose / orv::Decimal(100) / last).toDouble();
            } else if (const auto stored = history->securityPriceBeforeDate(now(), std::nullopt, ORVCAccountingSecurityPriceSourceHistory);
                       stored && priceUpdateIsPositive(stored->closePrice())) {
                ratio = (*stored->closePrice() / last).toDouble();
            }
            if (ratio && *ratio > 0) {
                const double magnitude = std::log10(*ratio);
                // Rounds toward zero, so ratios above 0.1 and below 10 count as the same unit.
                // With a quote of 15000, a last close of 14800 gives a ratio near 1.01, which
                // rounds to 0 and keeps the divisor at 100. A last close of 150 gives a ratio of
                // 100 and a magnitude of 2, so the history is already in pounds and the divisor
                // becomes 1.
                const double rounded = *ratio < 1 ? std::ceil(magnitude) : std::floor(magnitude);
                if (rounded != 0)
                    divisor = 1;
            }
        }
    }

    const orv::Date first = dated.first().first;
    const orv::Date last = dated.last().first;
    // The cache loads up to the day before its end: a day more takes in the last price's day.
    // Days it holds already, from the step's load or an earlier piece, are not asked for again.
    const orv::Calendar calendar = context.contextCalendar();
    cache->loadSecurityPricesBetweenStartDate(first, orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitDay, last).value_or(last));
    // The previous close is passed as unchanged because a history record carries none, so a value
    // stored earlier for that day survives. The other fields are cleared where the service sent
    // nothing.
    for (const auto& [day, price] : dated)
        cache->setSecurityPrice(ORVCAccountingSecurityPriceSourceHistory, priceUpdateDivided(price->openPrice(), divisor),
                                priceUpdateDivided(price->closePrice(), divisor), ORVCAccountingPriceUnchanged,
                                priceUpdateDivided(price->adjustedClosePrice(), divisor), priceUpdateDivided(price->highPrice(), divisor),
                                priceUpdateDivided(price->lowPrice(), divisor), priceUpdateDivided(price->volume(), 1), day);

    const ORVSDateInterval range(first, last);
    std::optional<ORVSDateInterval> known = range;
    // The known range grows only by overlap. With 1 January to 31 March known, a piece from 15
    // March to 30 June extends it to 30 June, while one from 1 May to 30 June yields nothing and
    // leaves it as it was, so it never covers the gap in April. When either end is absent, the new
    // range is stored as it is.
    if (history->knownDateRangeBegin() && history->knownDateRangeEnd())
        known = range.orvsUnionWithDateInterval(ORVSDateInterval(*history->knownDateRangeBegin(), *history->knownDateRangeEnd()));
    if (known) {
        orv::Error error;
        if (!history->setKnownDateRangeBegin(known->startDate(), &error) || !history->setKnownDateRangeEnd(known->endDate(), &error))
            ORVFLog("Could not store the known price range of %1: %2", security.symbol(), error.debugDescription());
    }
}
