#pragma once
// The day's market data of a report's securities from the quote service, fetched while the
// security detail report computes its figures. One request covers every symbol (sent as a set);
// each answered price goes to the consumer with its volume. The operation reads nothing of the
// document: its caller takes the symbols on the main thread.
//
// The operation waits on its own thread for the answer. Cancelling it cancels the request and
// ends the wait at once (the result is then NO): the report frame's next refresh waits for the
// page's running operations, and an unreachable service would otherwise hold it for the
// request's whole time-out.

#include "Investments/Presenters/ORVInvestmentSecurityDetailPriceConsumer.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"

#include <QMutex>
#include <QStringList>
#include <QUrl>

#include <memory>

class ORVFURLSessionTask;

namespace orv {
class UserDefaults;
}

class ORVInvestmentSecurityDetailPriceOperation : public ORVCAccountingOperation {
public:
    // The quote service of the price update (`orvQuoteServicesURLEndpoint` of `defaults`).
    ORVInvestmentSecurityDetailPriceOperation(QStringList securitySymbols,
                                              std::weak_ptr<ORVInvestmentSecurityDetailPriceOperationConsumer> consumer,
                                              const orv::UserDefaults& defaults);
    ~ORVInvestmentSecurityDetailPriceOperation() override;

    const QStringList& securitySymbols() const { return m_securitySymbols; }
    const QUrl& serviceURL() const { return m_serviceURL; }
    void cancel() override;

protected:
    // YES (as a boolean) unless cancelled; never sets the error.
    [[nodiscard]] QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                 orv::Error* error) override;

private:
    const QStringList m_securitySymbols;
    const std::weak_ptr<ORVInvestmentSecurityDetailPriceOperationConsumer> m_consumer;
    const QUrl m_serviceURL;
    QMutex m_taskMutex;
    std::shared_ptr<ORVFURLSessionTask> m_task;
};
