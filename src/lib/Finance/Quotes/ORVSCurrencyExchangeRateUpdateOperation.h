#pragma once
// Downloads the exchange rates between a document's currencies from the quote service and
// stores them as automatic rates (data source 0). Made by the document with the service URL and
// the currency ids; queued on the document's input queue (see ORVSChildContextOperation).
//
// Each pair of currencies with valid codes whose stored rate is absent or automatic is asked
// for in a request of its own, with a session of its own, and committed on its own, so the pairs
// fetched before a cancellation or a failure stay stored. A run in which some pair's request
// failed still stores the others and ends with the last such error and no success; a cancelled
// run ends with the user-cancelled error (3072) and no success.

#include "BankServices/Quotes/ORVCQuoteServiceSession.h"
#include "Finance/ORVFinanceExport.h"
#include "Finance/Quotes/ORVSChildContextOperation.h"

#include <QMutex>
#include <QSet>
#include <QUrl>

#include <memory>

class ORVCAccountingContext;

class ORV_FINANCE_EXPORT ORVSCurrencyExchangeRateUpdateOperation : public ORVSChildContextOperation {
public:
    explicit ORVSCurrencyExchangeRateUpdateOperation(QUrl serviceURL);
    ~ORVSCurrencyExchangeRateUpdateOperation() override;
    static std::shared_ptr<ORVSCurrencyExchangeRateUpdateOperation> makeWithServiceURL(const QUrl& serviceURL);

    const QUrl& url() const { return m_url; }
    const QSet<QString>& currencyIDs() const { return m_currencyIDs; }
    void setCurrencyIDs(const QSet<QString>& ids) { m_currencyIDs = ids; }
    // The session of the pair being fetched; null before the first.
    std::shared_ptr<ORVCQuoteServiceSession> session() const;

    // The pairs of currency codes the run asks for, in order. On the context's queue.
    QList<QSet<QString>> currencyPairsInContext(ORVCAccountingContext& context) const;
    // Stores one answer's rates (both directions of a pair as one rate and its inverse) and
    // commits. On the context's queue.
    void storeExchangeRates(const QList<ORVCQuoteServiceExchangeRateRef>& rates, ORVCAccountingContext& context);

    // Cancels the run: the current session is invalidated, cancelling its task. Any thread.
    void cancel() override;

protected:
    QString progressMessage() const override;
    void runWithContext(const std::shared_ptr<ORVCAccountingContext>& context) override;

private:
    const QUrl m_url;
    QSet<QString> m_currencyIDs;
    mutable QMutex m_sessionMutex;
    std::shared_ptr<ORVCQuoteServiceSession> m_session;
};
