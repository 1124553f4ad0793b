/*
 * Gathers the currency pairs that need a rate, asks the quote service for one pair at a time and
 * stores each answer before the next request. Model access runs inside performBlockAndWait, while
 * the wait for a task stays outside it. The current session is kept in m_session under its own
 * mutex, which is how a cancel from another thread reaches the running request. A failed pair does
 * not end the run, but the last failure becomes its outcome.
 */
#include "Finance/Quotes/ORVSCurrencyExchangeRateUpdateOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRate.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <algorithm>

namespace {

struct RateUpdateAnswer {
    // Tells a completion that reported no error from one that never ran.
    bool called = false;
    QList<ORVCQuoteServiceExchangeRateRef> rates;
    orv::Error error;
};

// One rate to store: the first direction met, with the other direction's value as its inverse.
struct RateUpdateEntry {
    std::optional<orv::Date> effectiveDate;
    QString sourceID;
    QString destinationID;
    orv::Decimal rate;
    // Stays empty when the service answered in one direction only.
    std::optional<orv::Decimal> inverseRate;
};

} // namespace

ORVSCurrencyExchangeRateUpdateOperation::ORVSCurrencyExchangeRateUpdateOperation(QUrl serviceURL)
    : ORVSChildContextOperation(QStringLiteral("ORVSCurrencyExchangeRateUpdateOperation")), m_url(std::move(serviceURL))
{
}

ORVSCurrencyExchangeRateUpdateOperation::~ORVSCurrencyExchangeRateUpdateOperation() = default;

std::shared_ptr<ORVSCurrencyExchangeRateUpdateOperation> ORVSCurrencyExchangeRateUpdateOperation::makeWithServiceURL(const QUrl& serviceURL)
{
    return std::make_shared<ORVSCurrencyExchangeRateUpdateOperation>(serviceURL);
}

std::shared_ptr<ORVCQuoteServiceSession> ORVSCurrencyExchangeRateUpdateOperation::session() const
{
    QMutexLocker locker(&m_sessionMutex);
    return m_session;
}

QString ORVSCurrencyExchangeRateUpdateOperation::progressMessage() const
{
    return QCoreApplication::translate("Localizable", "Updating Exchange Rates...");
}

void ORVSCurrencyExchangeRateUpdateOperation::cancel()
{
    ORVSChildContextOperation::cancel();
    // The running session is ended only if the base class has really marked the operation as
    // cancelled.
    if (!isCancelled())
        return;
    if (const auto running = session())
        running->invalidateSessionCancelingTasks(true);
}

QList<QSet<QString>> ORVSCurrencyExchangeRateUpdateOperation::currencyPairsInContext(ORVCAccountingContext& context) const
{
    // In id order, so that runs ask in the same order.
    QStringList ids(m_currencyIDs.cbegin(), m_currencyIDs.cend());
    std::sort(ids.begin(), ids.end());
    QList<std::shared_ptr<ORVCAccountingCurrency>> currencies;
    for (const QString& id : ids)
        if (const auto currency = context.currencyForId(id))
            currencies.append(currency);
    const auto rates = orvcExchangeRateContextExtension(context);
    QList<QSet<QString>> pairs;
    // Each currency leaves the list before it is paired with the rest, so no pair comes up twice
    // or reversed: EUR, GBP and USD give EUR-GBP, EUR-USD and GBP-USD.
    while (!currencies.isEmpty()) {
        const auto first = currencies.takeFirst();
        if (!ORVCQuoteServiceSession::validCurrencyCode(first->code()))
            continue;
        for (const auto& other : currencies) {
            if (!ORVCQuoteServiceSession::validCurrencyCode(other->code()))
                continue;
            const auto stored = rates ? rates->exchangeRateForSourceCurrency(first->uniqueId(), other->uniqueId()) : nullptr;
            // storeExchangeRates writes its rates with the source Unknown, so these are renewed on
            // each run. A stored rate from any other source is left alone and not even asked for.
            if (!stored || stored->dataSource() == ORVCAccountingExchangeRateDataSourceUnknown)
                pairs.append(QSet<QString>{first->code(), other->code()});
        }
    }
    return pairs;
}

void ORVSCurrencyExchangeRateUpdateOperation::storeExchangeRates(const QList<ORVCQuoteServiceExchangeRateRef>& rates,
                                                                 ORVCAccountingContext& context)
{
    QList<RateUpdateEntry> entries;
    for (const ORVCQuoteServiceExchangeRateRef& rate : rates) {
        const auto source = context.currencyForCurrencyCode(rate->fromCurrency(), false);
        const auto destination = context.currencyForCurrencyCode(rate->toCurrency(), false);
        if (!source || !destination)
            continue;
        const orv::Decimal value = rate->rate().value_or(orv::Decimal());
        // Both directions of a pair are folded into one entry. EUR to USD at 1.25 followed by USD
        // to EUR at 0.8 gives one entry with rate 1.25 and inverse 0.8, which keeps the timestamp
        // of the first.
        const auto reverse = std::find_if(entries.begin(), entries.end(), [&](const RateUpdateEntry& entry) {
            return entry.sourceID == destination->uniqueId() && entry.destinationID == source->uniqueId();
        });
        if (reverse != entries.end()) {
            reverse->inverseRate = value;
            continue;
        }
        entries.append({rate->timestamp(), source->uniqueId(), destination->uniqueId(), value, std::nullopt});
    }
    const auto extension = orvcExchangeRateContextExtension(context);
    if (!extension)
        return;
    for (const RateUpdateEntry& entry : entries)
        extension->setExchangeRate(entry.rate, entry.sourceID, entry.destinationID, entry.inverseRate,
                                   ORVCAccountingExchangeRateDataSourceUnknown, false, entry.effectiveDate);
    // Each answered pair is committed on its own, so rates stored before a later failure or cancel
    // remain. A commit error is logged and does not reach the outcome of the run.
    orv::Error error;
    if (!context.commitChanges(&error))
        ORVFLog("Could not store exchange rates: %1", error.debugDescription());
}

void ORVSCurrencyExchangeRateUpdateOperation::runWithContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    QList<QSet<QString>> pairs;
    context->performBlockAndWait([&] { pairs = currencyPairsInContext(*context); });
    orv::Error lastFailure;
    while (!pairs.isEmpty() && !isCancelled()) {
        const QSet<QString> pair = pairs.takeFirst();
        const auto pairSession = ORVCQuoteServiceSession::sessionWithURL(m_url);
        {
            QMutexLocker locker(&m_sessionMutex);
            m_session = pairSession;
        }
        // A cancel that came before the session was published found none or the one of the
        // previous pair. This second test catches it before a request goes out.
        if (isCancelled()) {
            pairSession->invalidateSessionCancelingTasks(true);
            break;
        }
        // Shared with the completion, so the answer stays valid for as long as either side holds
        // it.
        auto answer = std::make_shared<RateUpdateAnswer>();
        orv::Error taskError;
        const auto task = pairSession->retrieveExchangeRatesForCurrencies(
            pair,
            [answer](const auto& rates, const auto&, const orv::Error& failure) {
                answer->called = true;
                answer->rates = rates.value_or(QList<ORVCQuoteServiceExchangeRateRef>());
                answer->error = failure;
            },
            &taskError);
        if (task) {
            task->resume();
            task->waitUntilFinished();
        }
        // If no task could be made, the completion has not run and the reason is in taskError.
        const orv::Error failure = answer->called ? answer->error : taskError;
        // An answer that arrived without error is stored even if a cancel came meanwhile. A
        // failure after a cancel is not recorded, since the cancel itself may have caused it.
        if (failure.isNull())
            context->performBlockAndWait([&] { storeExchangeRates(answer->rates, *context); });
        else if (!isCancelled())
            lastFailure = failure;
        pairSession->invalidateSessionCancelingTasks(false);
    }
    // A cancel takes precedence over earlier failures. With no pairs to ask for, lastFailure is
    // still null and the run counts as a success.
    finish(isCancelled() ? orvfUserCancelledErrorWithUserInfo() : lastFailure);
}
