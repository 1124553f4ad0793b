/*
 * Exercises exchange rates on a live store: setting and refusing them, converting amounts,
 * deleting, stamping missing times and lowering late ones. A test builds an
 * ExchangeRateTestsStore, which attaches a recording observer to the accounting context, and then
 * works inside the store's perform block. One call to set a rate writes two records, one for each
 * direction, with ids of the form source:destination. The observer's list of notices grows through
 * the whole test, so tests that compare it clear it once their setup is done. Tests that count
 * records after a deletion process pending changes first.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "lib/Accounting/Core/Model/ExtensionStoreTestSupport.h"
#include "platform/store/StoreConstants.h"

using extensionstoretest::ExtensionStore;

namespace {

// Numbers are built from text so that values such as 0.49 are exact decimals. The tests compare
// with plain equality, which a detour through a binary double could upset.
orv::Decimal exchangeRateTestsNumber(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// A context extension of another data-store extension that records what it is told about rates.
class ExchangeRateTestsObserverStore : public ORVCAccountingDataStoreExtension {
public:
    // Exists only because a context extension is constructed with a data-store extension. It goes
    // to the observer's base class and is never added to the data store, so the empty model,
    // configuration and bundle names below add nothing to the document.
    ExchangeRateTestsObserverStore() : ORVCAccountingDataStoreExtension(QStringLiteral("ExchangeRateTestsObserver")) {}
    QString modelFileName() const override { return {}; }
    QString storeFileName() const override { return QStringLiteral("observer.sql"); }
    QString storeType() const override { return orv::NSSQLiteStoreType; }
    QString configurationName() const override { return {}; }
    QString bundlePath() const override { return {}; }
};

// Each callback appends one line of text, which keeps the kind of notice, the record and the order
// of arrival in a single list. The prefixes matter to the deletion test, which cuts off five
// characters for "will " and four for "did ".
class ExchangeRateTestsObserver : public ORVCAccountingContextExtension, public ORVCAccountingExchangeRateObserver {
public:
    ExchangeRateTestsObserver() : ORVCAccountingContextExtension(std::make_shared<ExchangeRateTestsObserverStore>()) {}
    void willDeleteExchangeRateWithId(const QString& uniqueId) override { notices << QStringLiteral("will ") + uniqueId; }
    void didDeleteExchangeRateWithId(const QString& uniqueId) override { notices << QStringLiteral("did ") + uniqueId; }
    void didChangeDataSourceForExchangeRate(ORVCAccountingExchangeRate& rate, qint64 from, qint64 to) override
    {
        // A change of source from 2 to 0 on the dollar to euro record reads "source USD-ID:EUR-ID
        // 2>0".
        notices << QStringLiteral("source %1 %2>%3").arg(rate.uniqueID()).arg(from).arg(to);
    }
    QStringList notices;
};

struct ExchangeRateTestsStore : ExtensionStore {
    // The base class is constructed first, so the accounting context is there when the rate
    // extension is looked up on it.
    ExchangeRateTestsStore() : ExtensionStore({std::make_shared<ORVCAccountingExchangeRateExtension>()})
    {
        exchange = orvcExchangeRateContextExtension(*accountingContext);
        EXPECT_TRUE(exchange);
        observer = std::make_shared<ExchangeRateTestsObserver>();
        // Being added to the context is all the observer needs in order to be told about rates; it
        // is not registered with the rate extension itself.
        accountingContext->addContextExtension(observer);
    }
    std::shared_ptr<ORVCAccountingExchangeRateContextExtension> exchange;
    std::shared_ptr<ExchangeRateTestsObserver> observer;
};

// Rates refer to currencies by id alone. Most tests insert no currency records for these ids, and
// setting a rate between them still succeeds.
const QString usd = QStringLiteral("USD-ID");
const QString eur = QStringLiteral("EUR-ID");
const QString gbp = QStringLiteral("GBP-ID");

} // namespace

TEST(ORVCAccountingExchangeRate, SettingAPairStoresTheRateForwardAndItsInverseBackward)
{
    ExchangeRateTestsStore store;
    store.perform([&](orv::ManagedObjectContext& context) {
        const orv::Date date = orv::Date::fromSecondsSince1970(1.7e9);
        // Without a given inverse the backward rate is derived: 1 / 1.25 = 0.8. The 2 is the value
        // of the user-entered source, as the check on both records below shows.
        ASSERT_TRUE(store.exchange->setExchangeRate(exchangeRateTestsNumber("1.25"), usd, eur, std::nullopt, 2, false, date));
        const auto forward = store.exchange->exchangeRateForSourceCurrency(usd, eur);
        const auto backward = store.exchange->exchangeRateForSourceCurrency(eur, usd);
        ASSERT_TRUE(forward && backward);
        EXPECT_EQ(forward->uniqueID(), QStringLiteral("USD-ID:EUR-ID"));
        EXPECT_EQ(forward->exchangeRate(), exchangeRateTestsNumber("1.25"));
        EXPECT_EQ(backward->exchangeRate(), exchangeRateTestsNumber("0.8"));
        for (const auto& rate : {forward, backward}) {
            EXPECT_EQ(rate->effectiveDate(), date);
            EXPECT_EQ(rate->dataSource(), ORVCAccountingExchangeRateDataSourceUserEntered);
            EXPECT_TRUE(rate->creationTime());
        }
        // Both directions are stamped with the same moment, so neither record looks newer than the
        // other.
        EXPECT_EQ(forward->modificationDate(), backward->modificationDate());
        // A given inverse is stored as given; a second set updates the same two records.
        ASSERT_TRUE(
            store.exchange->setExchangeRate(exchangeRateTestsNumber("2"), eur, usd, exchangeRateTestsNumber("0.49"), 2, false, date));
        EXPECT_EQ(ORVCAccountingExchangeRate::exchangeRatesInManagedObjectContext(context).size(), 2);
        // The pair was set the other way round this time, so the given inverse 0.49 lands in the
        // dollar to euro record, where a derived one would be 1 / 2 = 0.5. The object fetched
        // before the second call shows the new value, because the record was updated and not
        // replaced.
        EXPECT_EQ(forward->exchangeRate(), exchangeRateTestsNumber("0.49"));
        EXPECT_EQ(store.exchange->effectiveRateForSourceCurrency(eur, usd), exchangeRateTestsNumber("2"));
        orv::Error error;
        EXPECT_TRUE(store.accountingContext->commitChanges(&error)) << error.debugDescription().toStdString();
    });
}

TEST(ORVCAccountingExchangeRate, InvalidInputIsRefusedAndStoresNothing)
{
    ExchangeRateTestsStore store;
    store.perform([&](orv::ManagedObjectContext& context) {
        const orv::Date date = orv::Date::now();
        // Each case breaks one rule: no rate, a zero rate, a negative rate, no date, a destination
        // equal to the source, and an empty destination.
        struct {
            const char* rate;
            bool dated;
            QString destination;
        } const cases[] = {
            {nullptr, true, eur}, {"0", true, eur}, {"-1.5", true, eur}, {"1.5", false, eur}, {"1.5", true, usd}, {"1.5", true, QString()},
        };
        for (const auto& testCase : cases) {
            // A null text cannot be used as the trace message, so the case without a rate is
            // labelled "nil".
            SCOPED_TRACE(testCase.rate ? testCase.rate : "nil");
            const auto rate = testCase.rate ? std::optional(exchangeRateTestsNumber(testCase.rate)) : std::nullopt;
            EXPECT_FALSE(store.exchange->setExchangeRate(rate, usd, testCase.destination, std::nullopt, 0, false,
                                                         testCase.dated ? std::optional(date) : std::nullopt));
        }
        // Neither direction may be left behind by a refused call, so the check covers all records
        // and not just the pairs tried.
        EXPECT_TRUE(ORVCAccountingExchangeRate::exchangeRatesInManagedObjectContext(context).isEmpty());
    });
}

TEST(ORVCAccountingExchangeRate, AnAutomaticUpdateKeepsAUserRateUnlessItOverrides)
{
    ExchangeRateTestsStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        const orv::Date date = orv::Date::now();
        ASSERT_TRUE(store.exchange->setExchangeRate(exchangeRateTestsNumber("1.25"), usd, eur, std::nullopt,
                                                    ORVCAccountingExchangeRateDataSourceUserEntered, false, date));
        // From here on the list holds only what the following calls announce, not anything from
        // creating the pair.
        store.observer->notices.clear();
        // The stored rate is user-entered, the new source is a different one and the override flag
        // is false, so the call returns false and leaves both directions as they were.
        EXPECT_FALSE(store.exchange->setExchangeRate(exchangeRateTestsNumber("1.5"), usd, eur, std::nullopt,
                                                     ORVCAccountingExchangeRateDataSourceUnknown, false, date));
        EXPECT_EQ(store.exchange->effectiveRateForSourceCurrency(usd, eur), exchangeRateTestsNumber("1.25"));
        EXPECT_EQ(store.exchange->effectiveRateForSourceCurrency(eur, usd), exchangeRateTestsNumber("0.8"));
        // Another writer of the same source may replace it.
        EXPECT_TRUE(store.exchange->setExchangeRate(exchangeRateTestsNumber("1.3"), usd, eur, std::nullopt,
                                                    ORVCAccountingExchangeRateDataSourceUserEntered, false, date));
        // Nothing is announced so far: the first call was refused, and the second replaced the
        // rate but kept its source at 2.
        EXPECT_TRUE(store.observer->notices.isEmpty());

        // The same call with the override flag set goes through. It changes the source of both
        // records, hence one notice for each, the forward record first.
        EXPECT_TRUE(store.exchange->setExchangeRate(exchangeRateTestsNumber("1.5"), usd, eur, std::nullopt,
                                                    ORVCAccountingExchangeRateDataSourceUnknown, true, date));
        EXPECT_EQ(store.exchange->effectiveRateForSourceCurrency(usd, eur), exchangeRateTestsNumber("1.5"));
        EXPECT_EQ(store.exchange->exchangeRateForSourceCurrency(eur, usd)->dataSource(), ORVCAccountingExchangeRateDataSourceUnknown);
        EXPECT_EQ(store.observer->notices,
                  QStringList({QStringLiteral("source USD-ID:EUR-ID 2>0"), QStringLiteral("source EUR-ID:USD-ID 2>0")}));
    });
}

TEST(ORVCAccountingExchangeRate, EffectiveRatesAndConversionRoundToTheDestination)
{
    ExchangeRateTestsStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        // Three ways to arrive at a rate of 1: the same currency on both sides, a pair with no
        // stored rate, and an empty source id. A missing rate is thus not an error, and callers
        // cannot tell it from a true rate of 1 by this value.
        EXPECT_EQ(store.exchange->effectiveRateForSourceCurrency(usd, usd), orv::Decimal::one());
        EXPECT_EQ(store.exchange->effectiveRateForSourceCurrency(usd, gbp), orv::Decimal::one());
        EXPECT_EQ(store.exchange->effectiveRateForSourceCurrency(QString(), gbp), orv::Decimal::one());

        const ORVCAccountingCurrencyInfo dollars(QStringLiteral("USD"), QStringLiteral("Dollar"), QStringLiteral("$"), usd);
        const ORVCAccountingCurrencyInfo euros(QStringLiteral("EUR"), QStringLiteral("Euro"), QStringLiteral("€"), eur);
        // A pair without a stored rate converts at 1 and still rounds to the destination's scale.
        EXPECT_EQ(store.exchange->amountByExchangingAmount(exchangeRateTestsNumber("10.005"), gbp, &dollars),
                  exchangeRateTestsNumber("10.01"));
        // Without a destination there is no scale to round to, so the amount keeps its third
        // decimal. The check above turns the same 10.005 into 10.01, which shows that a tie goes
        // up; rounding half to even would give 10.00.
        EXPECT_EQ(store.exchange->amountByExchangingAmount(exchangeRateTestsNumber("10.005"), gbp, nullptr),
                  exchangeRateTestsNumber("10.005"));
        ASSERT_TRUE(store.exchange->setExchangeRate(exchangeRateTestsNumber("0.9"), usd, eur, std::nullopt, 0, false, orv::Date::now()));
        // 10.01 at 0.9 is 9.009, which rounds to 9.01.
        EXPECT_EQ(store.exchange->amountByExchangingAmount(exchangeRateTestsNumber("10.01"), usd, &euros), exchangeRateTestsNumber("9.01"));

        // The receiver is always in euros, and the result is rounded to the euro's scale: 1 +
        // 2.345 = 3.345 becomes 3.35. When an amount needs converting and no exchange is given, it
        // is left out of the sum, so the receiver comes back unchanged.
        struct {
            const char* receiver;
            const char* amount;
            QString currency;
            ORVCAccountingExchangeRateContextExtension* exchange;
            const char* sum;
        } const cases[] = {
            {"1", nullptr, usd, store.exchange.get(), "1"}, // nothing to add
            {"1", "10", usd, store.exchange.get(), "10"}, // 10 USD is 9 EUR
            {"1", "2.345", eur, nullptr, "3.35"}, // same currency: no exchange needed
            {"1", "10", usd, nullptr, "1"}, // needs converting without an exchange
            {"1", "10", QString(), store.exchange.get(), "11"}, // no currency: at 1
        };
        for (const auto& testCase : cases) {
            SCOPED_TRACE(testCase.sum);
            const auto amount = testCase.amount ? std::optional(exchangeRateTestsNumber(testCase.amount)) : std::nullopt;
            EXPECT_EQ(orvfDecimalNumberByAddingInCurrency(exchangeRateTestsNumber(testCase.receiver), amount, testCase.currency, euros,
                                                          testCase.exchange),
                      exchangeRateTestsNumber(testCase.sum));
        }
    });
}

TEST(ORVCAccountingExchangeRate, DeletingACurrencyDeletesItsRatesInBothDirectionsAndAnnouncesEach)
{
    ExchangeRateTestsStore store;
    store.perform([&](orv::ManagedObjectContext& context) {
        orv::Error error;
        // Only the dollar needs a record, as it is the currency being deleted. The euro and the
        // pound take part through their ids alone.
        const auto dollar = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("Dollar"), false,
                                                                      QStringLiteral("$"), usd, store.context, &error);
        ASSERT_TRUE(dollar) << error.debugDescription().toStdString();
        const orv::Date date = orv::Date::now();
        ASSERT_TRUE(store.exchange->setExchangeRate(exchangeRateTestsNumber("0.9"), usd, eur, std::nullopt, 0, false, date));
        ASSERT_TRUE(store.exchange->setExchangeRate(exchangeRateTestsNumber("0.8"), gbp, usd, std::nullopt, 0, false, date));
        ASSERT_TRUE(store.exchange->setExchangeRate(exchangeRateTestsNumber("1.1"), eur, gbp, std::nullopt, 0, false, date));
        // Three pairs now make six records. Clearing here leaves only the notices of the deletion.
        store.observer->notices.clear();

        ASSERT_TRUE(orvcDeleteCurrency(*store.accountingContext, dollar, &error)) << error.debugDescription().toStdString();
        QStringList expected;
        // The dollar is the source or the destination of four of the six records, and each gives
        // two notices, so eight are expected.
        for (const char* id : {"USD-ID:EUR-ID", "EUR-ID:USD-ID", "GBP-ID:USD-ID", "USD-ID:GBP-ID"})
            expected << QStringLiteral("will ") + QString::fromUtf8(id) << QStringLiteral("did ") + QString::fromUtf8(id);
        QStringList notices = store.observer->notices;
        EXPECT_EQ(notices.size(), 8);
        // Each record is announced before and after its own deletion.
        for (qsizetype i = 0; i + 1 < notices.size(); i += 2)
            EXPECT_EQ(notices[i].mid(5), notices[i + 1].mid(4));
        // The test does not fix the order in which the records go, so both lists are sorted before
        // they are compared. This has to follow the pairing check above, which relies on the order
        // of arrival.
        std::sort(notices.begin(), notices.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(notices, expected);
        // Lets the context take in the deletions before the records are fetched and counted.
        context.processPendingChanges();
        const auto left = ORVCAccountingExchangeRate::exchangeRatesInManagedObjectContext(context);
        ASSERT_EQ(left.size(), 2);
        EXPECT_EQ(store.exchange->effectiveRateForSourceCurrency(eur, gbp), exchangeRateTestsNumber("1.1"));
    });
}

TEST(ORVCAccountingExchangeRate, RemovingPairsDeletesBothDirectionsOfEveryPair)
{
    ExchangeRateTestsStore store;
    store.perform([&](orv::ManagedObjectContext& context) {
        const orv::Date date = orv::Date::now();
        const QString chf = QStringLiteral("CHF-ID");
        ASSERT_TRUE(store.exchange->setExchangeRate(exchangeRateTestsNumber("0.9"), usd, eur, std::nullopt, 0, false, date));
        ASSERT_TRUE(store.exchange->setExchangeRate(exchangeRateTestsNumber("0.8"), gbp, usd, std::nullopt, 0, false, date));
        ASSERT_TRUE(store.exchange->setExchangeRate(exchangeRateTestsNumber("1.1"), eur, gbp, std::nullopt, 0, false, date));
        ASSERT_TRUE(store.exchange->setExchangeRate(exchangeRateTestsNumber("1.2"), eur, chf, std::nullopt, 0, false, date));
        orv::Error error;
        // The list is not read as two separate pairs. Dollar and euro, euro and pound, and pound
        // and dollar all lose their rates, which is six of the eight records, and only the euro
        // and franc pair stays.
        EXPECT_TRUE(store.exchange->removeExchangeRatesForCurrencyPairs({usd, eur, gbp, usd}, &error));
        context.processPendingChanges();
        const auto left = ORVCAccountingExchangeRate::exchangeRatesInManagedObjectContext(context);
        ASSERT_EQ(left.size(), 2);
        // The pair was set from euro to franc. Asking for the opposite direction shows that both
        // of its records survived.
        EXPECT_TRUE(store.exchange->exchangeRateForSourceCurrency(chf, eur));
    });
}

TEST(ORVCAccountingExchangeRate, MigrationFixUpStampsRecordsWithoutTimes)
{
    ExchangeRateTestsStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        ASSERT_TRUE(store.exchange->setExchangeRate(exchangeRateTestsNumber("0.9"), usd, eur, std::nullopt, 0, false, orv::Date::now()));
        const auto rate = store.exchange->exchangeRateForSourceCurrency(usd, eur);
        // Setting a rate stamps both times, so they are emptied by key to imitate a record without
        // them. The assertion below makes sure this worked, as the later checks would otherwise
        // pass without any fix-up.
        rate->setValueForKey(QVariant(), QStringLiteral("pCreationTime"));
        rate->setValueForKey(QVariant(), QStringLiteral("pModificationDate"));
        ASSERT_FALSE(rate->creationTime());
        orv::Error error;
        // The fix-up belongs to the data-store extension, which is looked up by its id on the data
        // store, and not to the context extension used in the other tests.
        const auto extension = store.dataStore->dataStoreExtensions().value(ORVCAccountingExchangeRateExtensionId);
        ASSERT_TRUE(extension);
        EXPECT_TRUE(extension->updateEntitiesInManagedObjectContext(store.context, {}, 1, &error))
            << error.debugDescription().toStdString();
        ASSERT_TRUE(rate->creationTime());
        // One moment serves for both times, so a stamped record does not look as if it had been
        // modified after it was created.
        EXPECT_EQ(rate->modificationDate(), rate->creationTime());
    });
}

TEST(ORVCAccountingExchangeRate, TheSharedBlockAsksTheCurrenciesOwnContext)
{
    ExchangeRateTestsStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        orv::Error error;
        // The shared block takes currency objects and not ids, so both currencies need real
        // records here.
        const auto dollar = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("Dollar"), false,
                                                                      QStringLiteral("$"), usd, store.context, &error);
        const auto euro = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("EUR"), QStringLiteral("Euro"), false,
                                                                    QStringLiteral("€"), eur, store.context, &error);
        ASSERT_TRUE(dollar && euro) << error.debugDescription().toStdString();
        ASSERT_TRUE(store.exchange->setExchangeRate(exchangeRateTestsNumber("0.9"), usd, eur, std::nullopt, 0, false, orv::Date::now()));
        // The block is obtained from the class and is given no context, so it has to reach the
        // rates through the currencies passed to it. The first argument is the source: dollar to
        // euro gives 0.9, where the opposite order would give about 1.11.
        const auto& block = ORVCAccountingExchangeRateContextExtension::exchangeRateBlock();
        EXPECT_EQ(block(*dollar, *euro), exchangeRateTestsNumber("0.9"));
        EXPECT_EQ(block(*euro, *euro), orv::Decimal::one());
    });
}

TEST(ORVCAccountingExchangeRate, FlooringLowersOnlyLaterTimes)
{
    ExchangeRateTestsStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        ASSERT_TRUE(store.exchange->setExchangeRate(exchangeRateTestsNumber("0.9"), usd, eur, std::nullopt, 0, false, orv::Date::now()));
        const auto rate = store.exchange->exchangeRateForSourceCurrency(usd, eur);
        // Copied before any flooring, so that the checks below have the original value to compare
        // with.
        const orv::Date created = *rate->creationTime();
        const orv::Date earlier = orv::Date::fromSecondsSince1970(1.0e9);
        // No limit at all, or one later than the stored times, changes nothing and returns false.
        EXPECT_FALSE(rate->floorModifiedDateTo(std::nullopt));
        EXPECT_FALSE(rate->floorModifiedDateTo(orv::Date::distantFuture()));
        EXPECT_EQ(rate->creationTime(), created);
        // A limit before the stored times lowers the creation and the modification time together
        // and returns true. Repeating it returns false, since a time equal to the limit is not
        // later than it.
        EXPECT_TRUE(rate->floorModifiedDateTo(earlier));
        EXPECT_EQ(rate->creationTime(), earlier);
        EXPECT_EQ(rate->modificationDate(), earlier);
        EXPECT_FALSE(rate->floorModifiedDateTo(earlier));
    });
}
