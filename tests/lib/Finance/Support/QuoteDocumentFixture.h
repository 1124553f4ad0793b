#pragma once
// The ground of the price and rate update tests: a document with the securities and exchange-rate
// extensions, its root accounting context in UTC, dollar, pound and euro currencies, an
// investment account, the built-in transaction types, and the fake quote service with the
// request-token setting registered. Operations run on the test's thread against the context.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "support/FakeQuoteService.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace orvtest {

class QuoteDocumentFixture {
public:
    QuoteDocumentFixture();
    ~QuoteDocumentFixture();
    QuoteDocumentFixture(const QuoteDocumentFixture&) = delete;
    QuoteDocumentFixture& operator=(const QuoteDocumentFixture&) = delete;

    bool ready() const { return m_ready; }
    void perform(const std::function<void()>& block) { context->performBlockAndWait(block); }

    // A security of the currency and type; its unique id.
    QString security(const QString& name, const QString& symbol, const ORVCAccountingCurrencyRef& currency, qint64 type = 1);
    ORVCAccountingSecurityRef securityForID(const QString& uniqueID);
    // A trade of the security in the investment account on the date (shares negative: a sale).
    void trade(const QString& securityID, orv::Date date, const char* shares);
    // A stored price of the security on the date.
    void storePrice(const QString& securityID, orv::Date date, const char* close, qint64 source);
    // The stored price of the security on that day, or null.
    ORVCAccountingSecurityPriceRef storedPrice(const QString& securityID, orv::Date date);
    // The number of prices stored for the security.
    qsizetype storedPriceCount(const QString& securityID);

    // Runs the operation on this thread against the document's context.
    void run(const std::shared_ptr<ORVCAccountingOperation>& operation);

    // Noon (or the hour) UTC of a day.
    static orv::Date utc(int year, int month, int day, int hour = 12);
    // A history day for the fake service: trading date (noon UTC of the day) and close.
    static QVariantMap historyDay(orv::Date day, double close);
    // Days of history from `from` to `to` (both included) every `step` days, the close rising by a
    // cent each time.
    static QList<QVariantMap> historyDays(orv::Date from, orv::Date to, double firstClose, int step = 1);

    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    ORVCAccountingContextRef context;
    ORVCAccountingCurrencyRef usd;
    ORVCAccountingCurrencyRef gbp;
    ORVCAccountingCurrencyRef eur;
    ORVCAccountingAccountBaseRef brokerage;
    FakeQuoteService quotes;

private:
    bool m_ready = false;
};

} // namespace orvtest
