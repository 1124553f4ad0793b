/*
 * Builds the accounts, securities, trades and prices that the watch list tests calculate on, and
 * runs the calculation for them. SetUp extends the inherited book inside perform, then adds trades
 * and prices through helpers that enter perform themselves, and commits at the end. A test then
 * describes what to include with configuration() and passes it to run(), which works in a new
 * context of the engine, so data has to be saved before. TearDown lets go of the managed objects
 * before the inherited book is taken down.
 */
#include "app/Dashboards/WatchListTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"

namespace watchlisttest {

// The inherited SetUp has to come first, since it provides the context, the dollar and euro
// currencies and the "Brokerage" and "Checking" accounts used below.
void Book::SetUp()
{
    exporttest::QIFExportBook::SetUp();
    perform([&] {
        orv::Error error;
        // The pound gets no exchange rate here, unlike the euro below; tests of a missing rate
        // depend on that.
        gbp = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("GBP"), QStringLiteral("Pound Sterling"), false, QStringLiteral("£"),
                                                        QString(), moc(), &error);
        ASSERT_TRUE(gbp) << error.debugDescription().toStdString();
        euroBrokerage = account(ORVCAccountClassInvestment, "Euro Brokerage", eur);
        hiddenBrokerage = account(ORVCAccountClassInvestment, "Hidden Brokerage", usd);
        ASSERT_TRUE(hiddenBrokerage->setHidden(true, &error));
        xyz = security("Example Fund", "XYZ", usd, ORVCAccountingSecurity::ETFType, ORVCAccountingSecurity::GrowthRisk);
        bond = security("Example Bond", "BND", usd, ORVCAccountingSecurity::BondType, ORVCAccountingSecurity::IncomeRisk);
        abc = security("Alpha Corp", "ABC", usd, ORVCAccountingSecurity::StockType, ORVCAccountingSecurity::SpeculationRisk);
        gilt = security("Gilt Fund", "GLT", gbp, ORVCAccountingSecurity::MutualFundType, ORVCAccountingSecurity::IncomeRisk);
        const auto rates = orvcExchangeRateContextExtension(*context);
        // Dated before the first trade of the book, so the rate is already there for each of them.
        // The euro purchase of 4 x 45 = 180 euros comes to 198 dollars at 1.1.
        ASSERT_TRUE(rates
                    && rates->setExchangeRate(dec("1.1"), eur->uniqueId(), usd->uniqueId(), std::nullopt, 0, true, local(2023, 1, 1)));
        // The ids are copied as plain strings while still inside perform, so a test can compare
        // them with results without reading the managed objects again.
        brokerageID = brokerage->uniqueID();
        euroBrokerageID = euroBrokerage->uniqueID();
        hiddenBrokerageID = hiddenBrokerage->uniqueID();
        checkingID = checking->uniqueID();
        xyzID = xyz->uniqueID();
        bondID = bond->uniqueID();
        abcID = abc->uniqueID();
    });
    // One lot is bought a year and a day before the selected day and the next exactly a year
    // before it, so they lie on either side of a one-year limit. Together they are 15 shares that
    // cost 500 + 300 = 800.
    trade(brokerage, xyz, ORVCAccountingBaseTypeBuy, local(2023, 3, 14, 12), "10", "50");
    trade(brokerage, xyz, ORVCAccountingBaseTypeBuy, local(2023, 3, 15, 12), "5", "60");
    trade(brokerage, bond, ORVCAccountingBaseTypeBuy, local(2023, 6, 1, 12), "10", "97");
    trade(brokerage, abc, ORVCAccountingBaseTypeBuy, local(2024, 1, 2, 12), "20", "10");
    // A sale is passed with a negative share count. It brings this position to 20 - 20 = 0 shares,
    // with a gain of 20 x (12 - 10) = 40.
    trade(brokerage, abc, ORVCAccountingBaseTypeSell, local(2024, 2, 15, 12), "-20", "12");
    trade(euroBrokerage, xyz, ORVCAccountingBaseTypeBuy, local(2023, 7, 3, 12), "4", "45");
    trade(hiddenBrokerage, xyz, ORVCAccountingBaseTypeBuy, local(2023, 7, 3, 12), "1", "50");
    // Two prices on successive days give a day's change of 55 - 54 = 1 a share; the bond below has
    // no price on either of these days, so its latest one is two days old.
    price(xyz, local(2024, 3, 14, 12), "54");
    price(xyz, local(2024, 3, 15, 12), "55");
    price(bond, local(2024, 3, 13, 12), "98.5");
    save();
}

void Book::TearDown()
{
    // The objects are released inside perform and before the inherited TearDown, while their
    // context still exists. The id strings hold no objects and can stay.
    perform([&] { gbp = nullptr, euroBrokerage = hiddenBrokerage = poundBrokerage = nullptr, xyz = bond = abc = gilt = nullptr; });
    exporttest::QIFExportBook::TearDown();
}

// Needs SetUp to have made the pound and its fund. It saves again because the commit in SetUp is
// already over; the holding then costs 10 x 10 = 100 pounds and is worth 10 x 11 = 110.
void Book::addPoundBrokerage()
{
    perform([&] { poundBrokerage = account(ORVCAccountClassInvestment, "Pound Brokerage", gbp); });
    trade(poundBrokerage, gilt, ORVCAccountingBaseTypeBuy, local(2024, 2, 1, 12), "10", "10");
    price(gilt, local(2024, 3, 14, 12), "11");
    save();
}

// Unlike trade() and price(), this does not enter perform itself, so it is called from inside a
// perform block, as SetUp does. On failure the test is marked as failed and the returned pointer
// may be null.
SecurityRef Book::security(const char* name, const char* symbol, const std::shared_ptr<ORVCAccountingCurrency>& currency, qint64 type,
                           qint64 risk)
{
    orv::Error error;
    auto made = ORVCAccountingSecurity::insertNewSecurity(QString::fromUtf8(name), QString::fromUtf8(symbol), QString(), currency, false,
                                                          QString(), moc(), &error);
    EXPECT_TRUE(made) << error.debugDescription().toStdString();
    EXPECT_TRUE(made && made->setSecurityType(type, &error) && made->setSecurityRiskType(risk, &error));
    return made;
}

// The sign of the shares is the caller's business: positive for a purchase, negative for a sale.
// ASSERT inside the block leaves just the block, which keeps the lines after it from using a null
// pointer.
void Book::trade(const AccountRef& account, const SecurityRef& security, qint64 baseType, const orv::Date& date, const char* shares,
                 const char* price)
{
    perform([&] {
        auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc()));
        ASSERT_TRUE(transaction);
        orv::Error error;
        transaction->beginEditing();
        // The account's currency is used even when the security has another one, so the dollar
        // fund bought in the euro account is paid for in euros.
        EXPECT_TRUE(transaction->setCurrency(account->currency(), &error));
        EXPECT_TRUE(transaction->setDate(date, &error));
        EXPECT_TRUE(transaction->setTransactionType(transactionTypeForBaseType(*context, baseType), &error));
        const auto lineItem = transaction->insertNewLineItem();
        lineItem->setAccount(account);
        lineItem->findSecurityLineItemCreate(true);
        const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
        ASSERT_TRUE(data);
        data->setSecurity(security);
        data->setShares(ORVFAmount(dec(shares)), ORVFAmount(dec(price)), ORVFAmount(security->perSharePriceMultipler()), std::nullopt,
                        std::nullopt);
        EXPECT_TRUE(transaction->endEditing());
        // Comes after endEditing, so the line is updated from the finished transaction.
        data->updateFromTransaction();
    });
}

void Book::price(const SecurityRef& security, const orv::Date& date, const char* close)
{
    perform([&] {
        // An existing history is looked up first, so a second price for the same security, such as
        // XYZ's 55 after its 54, joins the same history instead of starting another.
        auto history = ORVCAccountingSecurityPriceItem::securityPriceItemForId(security->uniqueID(), *moc());
        if (!history)
            history = ORVCAccountingSecurityPriceItem::insertNewSecurityPriceItemWithId(security->uniqueID(), moc());
        ASSERT_TRUE(history);
        history->setSecurityPrice(0, std::nullopt, ORVCAccountingPriceValue(ORVFAmount(dec(close))), std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt, std::nullopt, date);
    });
}

void Book::save()
{
    perform([&] {
        orv::Error error;
        EXPECT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
}

QString Book::idOf(const std::shared_ptr<ORVCAccountingStampedObject>& object)
{
    QString id;
    // The id is filled by reference and returned right after, which relies on perform having
    // finished the block. A null object gives an empty string.
    perform([&] { id = object ? object->uniqueID() : QString(); });
    return id;
}

std::shared_ptr<ORVCAccountingReportPortfolioConfiguration> Book::configuration(const QList<AccountRef>& accounts,
                                                                                const QList<SecurityRef>& securities,
                                                                                const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    auto made = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    auto selection = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
    perform([&] {
        // Being sets, these drop an account or a security that is passed twice.
        QSet<QString> accountIDs, securityIDs;
        for (const auto& account : accounts)
            accountIDs.insert(account->uniqueID());
        for (const auto& security : securities)
            securityIDs.insert(security->uniqueID());
        // An empty set is not handed on: the selection then keeps its default instead of becoming
        // a filter that names nothing. The same goes for the securities.
        if (!accountIDs.isEmpty())
            sources->setIncludedAccountIDs(accountIDs);
        if (!securityIDs.isEmpty())
            selection->setIncludedSecurityIDs(securityIDs);
        made->setCurrencyID((currency ? currency : usd)->uniqueId());
    });
    made->setSourceAccounts(sources);
    made->setSecurityConfiguration(selection);
    return made;
}

QVariant Book::run(const std::shared_ptr<ORVPortfolioSummaryOperationConsumer>& consumer,
                   const std::shared_ptr<ORVCAccountingReportPortfolioConfiguration>& configuration)
{
    auto operation = std::make_shared<ORVPortfolioSummaryOperation>(configuration, selectedDay, configuration->currencyID(), consumer);
    // The parent context has to be set before start(), and it is a new one, so the operation does
    // not work in the fixture's own context.
    operation->setParentContext(document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
    operation->start();
    // Read directly after start(), so the calculation must have ended by the time that call
    // returns.
    return operation->operationResult();
}

} // namespace watchlisttest
