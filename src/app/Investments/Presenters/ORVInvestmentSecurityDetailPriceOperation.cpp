/*
 * Asks the quote service for a set of symbols in one request, blocks the operation's thread until
 * the request ends, then hands each price's volume to the consumer. The running request is shared
 * with cancel(), which may come from another thread, so m_task is only touched under m_taskMutex.
 */
#include "Investments/Presenters/ORVInvestmentSecurityDetailPriceOperation.h"

#include "Shell/Public/ORVApplicationDefaults.h"

#include "BankServices/Quotes/ORVCQuoteServiceSession.h"
#include "Foundation/Network/ORVFURLSessionTask.h"
#include "platform/UserDefaults.h"

#include <QMutexLocker>
#include <QSet>

// The service address is read from the defaults here, so the operation keeps no reference to them.
// The consumer is held weakly and is not kept alive by a running request.
ORVInvestmentSecurityDetailPriceOperation::ORVInvestmentSecurityDetailPriceOperation(
    QStringList securitySymbols, std::weak_ptr<ORVInvestmentSecurityDetailPriceOperationConsumer> consumer,
    const orv::UserDefaults& defaults)
    : ORVCAccountingOperation(QStringLiteral("ORVInvestmentSecurityDetailPriceOperation")), m_securitySymbols(std::move(securitySymbols)),
      m_consumer(std::move(consumer)), m_serviceURL(orvQuoteServicesURLEndpoint(defaults))
{
}

ORVInvestmentSecurityDetailPriceOperation::~ORVInvestmentSecurityDetailPriceOperation() = default;

void ORVInvestmentSecurityDetailPriceOperation::cancel()
{
    // The cancelled flag must be set before the task is looked up: a request stored too late to be
    // found here is then caught by the isCancelled() check that follows resume().
    ORVCAccountingOperation::cancel();
    std::shared_ptr<ORVFURLSessionTask> task;
    {
        // The lock covers only the copying of the pointer; the copy keeps the task alive while it
        // is cancelled outside the lock.
        QMutexLocker lock(&m_taskMutex);
        task = m_task;
    }
    if (task)
        task->cancel();
}

QVariant ORVInvestmentSecurityDetailPriceOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>&,
                                                                                          orv::Error*)
{
    const QSet<QString> symbols(m_securitySymbols.cbegin(), m_securitySymbols.cend());
    // Without symbols no session is opened and the result is true, unless the operation was
    // already cancelled.
    if (symbols.isEmpty() || isCancelled())
        return QVariant(!isCancelled());

    // The answer is kept by the completion (on the session's thread) and handed on from here.
    auto answered = std::make_shared<QList<ORVCQuoteServiceMarketPriceRef>>();
    const auto session = ORVCQuoteServiceSession::sessionWithURL(m_serviceURL);
    orv::Error error;
    const auto task = session->retrieveMarketPriceForSymbols(
        symbols,
        [answered](const std::optional<QList<ORVCQuoteServiceMarketPriceRef>>& prices, const QSet<QString>&, const QSet<QString>&,
                   const orv::Error&) {
            // Absent prices leave the list empty, so the consumer gets no call while the result
            // still depends on cancellation alone.
            if (prices)
                *answered = *prices;
        },
        &error);
    if (task) {
        {
            QMutexLocker lock(&m_taskMutex);
            m_task = task;
        }
        task->resume();
        // A cancel between the check above and the task being known would find no task to end.
        if (isCancelled())
            task->cancel();
        task->waitUntilFinished();
        QMutexLocker lock(&m_taskMutex);
        m_task.reset();
    }
    session->invalidateSessionCancelingTasks(true);

    for (const auto& price : std::as_const(*answered)) {
        if (isCancelled())
            break;
        // The consumer is locked anew for each price, so one that goes away during the loop simply
        // gets no further calls.
        const auto consumer = m_consumer.lock();
        if (!consumer || !price)
            continue;
        consumer->securityDetailPriceOperationProcessSecuritySymbol(this, price->symbol(), std::nullopt, std::nullopt, std::nullopt,
                                                                    price->volume(), std::nullopt, std::nullopt);
    }
    return QVariant(!isCancelled());
}
