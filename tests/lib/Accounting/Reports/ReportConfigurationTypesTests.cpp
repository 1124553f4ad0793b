/*
 * Checks how report configurations are registered, stored, read back and copied, and what the
 * report builders produce. Most tests send an object through the factory to a property list with a
 * ".type" and a ".data" entry, then compare either that form or the object read from it. The
 * samples supply one object per registered type, and the golden files pin the stored form of each.
 * A recurring theme is the difference between a newly made object, which has defaults, and one
 * read from a frame with absent keys, which mostly has zeros and nulls.
 */
#include "lib/Accounting/Reports/ReportConfigurationSamples.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "platform/KeyedArchiver.h"
#include "platform/PropertyList.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace {

// The shared factory serves all reading and writing here; only the registry test makes a factory
// of its own, to look at what a new one registers.
const ORVCAccountingReportConfigurationFactory& reportFactory()
{
    return ORVCAccountingReportConfigurationFactory::sharedFactory();
}

// Through binary property-list bytes, as documents store the form.
QVariant reportTypesThroughBinary(const QVariant& propertyList)
{
    // Writing and parsing again leaves just the value types the format can carry. Both sides of a
    // comparison need this step, or equal content could differ in its QVariant types.
    return orv::PropertyList::fromData(orv::PropertyList::toData(propertyList, orv::PropertyListFormat::Binary));
}

// The frame is the map under ".data", without the type name. If that entry is absent, the result
// is an empty map and not a failure.
QVariantMap reportTypesFrameOf(const ORVCAccountingReportConfigurationRef& configuration)
{
    return reportFactory().propertyListForConfiguration(configuration).toMap().value(QStringLiteral(".data")).toMap();
}

// Reads a T from a form that names its type but stores no keys, which shows what the reading code
// puts in place of absent values. The result is null if the factory returns nothing or an object
// of another class, so callers assert it before use.
template <typename T>
std::shared_ptr<T> readFromEmptyFrame()
{
    return std::dynamic_pointer_cast<T>(reportFactory().configurationForPropertyList(
        QVariantMap{{QStringLiteral(".type"), T::classConfigurationType()}, {QStringLiteral(".data"), QVariantMap()}}));
}

TEST(ReportConfigurationTypes, TheRegistryHoldsTheTwentySixTypes)
{
    // The order matters, as both comparisons are between lists. QMap::keys() is ascending, so a
    // new name goes in at its sorted place: "AccountConfiguration" stands before
    // "AccountValueReportConfiguration" because C sorts before V. A new type also needs a sample
    // and a golden file.
    const QStringList expected{"AccountConfiguration",
                               "AccountValueReportConfiguration",
                               "AmountRuleConfiguration",
                               "CategorySpendingReportConfiguration",
                               "DatePeriodIndexConfiguration",
                               "DateRangeConfiguration",
                               "ForecastConfiguration",
                               "GoalBalanceReserveConfiguration",
                               "GoalCompoundingPurchaseConfiguration",
                               "GoalFundEducationConfiguration",
                               "GoalRetirementBenefitConfiguration",
                               "GoalRetirementBenefitScaleConfiguration",
                               "GoalRetirementConfiguration",
                               "GoalRetirementPersonConfiguration",
                               "GoalRevolvingDebitPayoffConfiguration",
                               "GoalSimplePurchaseConfiguration",
                               "PayeeSpendingReportConfiguration",
                               "PortfolioReportConfiguration",
                               "PrimaryAccountRulePredicateConfiguration",
                               "ReportDescription",
                               "SecurityConfiguration",
                               "TagConfiguration",
                               "TagSpendingReportConfiguration",
                               "TaxReportConfiguration",
                               "TransactionRulePredicateConfiguration",
                               "TransactionSpendingConfiguration"};
    EXPECT_EQ(ORVCAccountingReportConfigurationFactory().registeredConfigurationTypes(), expected);
    EXPECT_EQ(reportsamples::sampleConfigurations().keys(), expected) << "every type has a sample and a golden file";
}

// The stored names are pinned by one readable property list per type: the sample writes it, and it
// reads back into its class with every key.
TEST(ReportConfigurationTypes, GoldenPropertyListsReadAndWriteAlike)
{
    const auto samples = reportsamples::sampleConfigurations();
    for (auto it = samples.begin(); it != samples.end(); ++it) {
        // The type name is the file name: the sample under "TagConfiguration" is compared with
        // reports/TagConfiguration.plist.
        const QString path = orvtest::fixturePath(QStringLiteral("reports/%1.plist").arg(it.key()));
        orv::Error error;
        const QVariant golden = orv::PropertyList::fromFile(path, nullptr, &error);
        // A failed ASSERT ends the whole test, so types later in the map go unchecked until this
        // file can be read. The EXPECT checks below let the loop go on.
        ASSERT_TRUE(golden.isValid()) << path.toStdString() << ": " << error.debugDescription().toStdString();
        const QVariant stored = reportTypesThroughBinary(golden);
        const auto decoded = reportFactory().configurationForPropertyList(stored, &error);
        ASSERT_TRUE(decoded) << it.key().toStdString();
        EXPECT_EQ(decoded->configurationType(), it.key());
        // Absent tag and security ids read as empty sets, which are then written: after one reading
        // the form is stable, and it keeps every stored key.
        const QVariant rewritten = reportTypesThroughBinary(reportFactory().propertyListForConfiguration(decoded));
        // The second reading starts from the rewritten form, not from the golden one, so it tests
        // that writing has settled and needs no exact match with the file.
        const auto again = reportFactory().configurationForPropertyList(rewritten);
        ASSERT_TRUE(again) << it.key().toStdString();
        EXPECT_EQ(reportTypesThroughBinary(reportFactory().propertyListForConfiguration(again)), rewritten) << it.key().toStdString();
        // Compares keys only. QVariantMap keeps them sorted, so the order in which they were
        // written plays no part; a dropped key or an added one fails here.
        EXPECT_EQ(rewritten.toMap().value(QStringLiteral(".data")).toMap().keys(),
                  stored.toMap().value(QStringLiteral(".data")).toMap().keys())
            << it.key().toStdString();
        // This is the strict check: the sample must write exactly what the file holds, values
        // included. Changing a value in sampleConfigurations() thus means changing the golden file
        // of that type, and of each type that nests it.
        EXPECT_EQ(reportTypesThroughBinary(reportFactory().propertyListForConfiguration(it.value())), stored) << it.key().toStdString();
        const auto copy = decoded->copyConfiguration();
        ASSERT_TRUE(copy) << it.key().toStdString();
        // Frames are compared because the copy is a different object; equal frames mean that no
        // stored property was lost in copying.
        EXPECT_EQ(reportTypesFrameOf(copy), reportTypesFrameOf(decoded)) << it.key().toStdString() << ": a copy writes the same frame";
    }
}

// Pins two sets of starting values for the same classes: those of a constructor and those of
// reading an empty frame. They must stay apart. If reading began from the constructor's defaults,
// a document without a key would gain a value that it never stored.
TEST(ReportConfigurationTypes, NewObjectsHoldTheirTablesAndFramesReadAbsentKeysAsNothing)
{
    const auto category = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    ASSERT_TRUE(category->sourceAccounts() && category->destinationAccounts() && category->barDateRange() && category->tagConfiguration());
    // The two account sides start out differently: the source takes in nothing uncategorized,
    // while the destination includes uncategorized expenses.
    EXPECT_FALSE(category->sourceAccounts()->includeUncategorizedExpense());
    EXPECT_FALSE(category->sourceAccounts()->includeUncategorizedIncome());
    EXPECT_TRUE(category->destinationAccounts()->includeUncategorizedExpense());
    // The bars recur by month and the report range by year, so the two ranges of one configuration
    // can't share a default.
    EXPECT_EQ(category->barDateRange()->recurrenceRule()->frequency(), orv::CalendarUnitMonth);
    EXPECT_EQ(category->reportDateRange()->recurrenceRule()->frequency(), orv::CalendarUnitYear);
    EXPECT_TRUE(category->currencyID().isNull());

    const auto portfolio = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    EXPECT_TRUE(portfolio->reportAcrossEntireDateRange());
    EXPECT_EQ(portfolio->barDateRange()->recurrenceRule()->frequency(), orv::CalendarUnitYear) << "yearly, not monthly";
    // The same class from an empty frame: the flag that was true above is now false, and the
    // nested objects are null. Code that uses a portfolio read from storage has to allow for that.
    const auto readPortfolio = readFromEmptyFrame<ORVCAccountingReportPortfolioConfiguration>();
    ASSERT_TRUE(readPortfolio);
    EXPECT_FALSE(readPortfolio->reportAcrossEntireDateRange()) << "across-range NO where init says YES";
    EXPECT_FALSE(readPortfolio->barDateRange()) << "no bar range where init makes one";
    EXPECT_FALSE(readPortfolio->sourceAccounts());
    EXPECT_FALSE(readPortfolio->datePeriodIndexConfiguration());

    // Unlike the portfolio, a transaction report starts with the across-range flag off.
    EXPECT_FALSE(std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>()->reportAcrossEntireDateRange());
    EXPECT_TRUE(std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>()->transactionPredicateConfiguration());

    const auto accounts = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    EXPECT_TRUE(accounts->includeUncategorizedIncome() && accounts->includeUncategorizedExpense());
    const auto readAccounts = readFromEmptyFrame<ORVCAccountingReportAccountConfiguration>();
    ASSERT_TRUE(readAccounts);
    EXPECT_FALSE(readAccounts->includeUncategorizedIncome() || readAccounts->includeUncategorizedExpense());
    // Null here means that no set was stored, which is different from a stored set without
    // members.
    EXPECT_FALSE(readAccounts->includedAccountIDs());
    EXPECT_FALSE(readAccounts->accountPredicateConfiguration());

    const ORVCAccountingReportAccountRulePredicateConfiguration newRule;
    // The option is 2 in a new rule but 0 when its key is absent, so the reading code can't lean
    // on the member's initial value.
    EXPECT_EQ(newRule.assetTypeOption(), 2);
    EXPECT_EQ(newRule.taxOption(), 2);
    const auto readRule = readFromEmptyFrame<ORVCAccountingReportAccountRulePredicateConfiguration>();
    ASSERT_TRUE(readRule);
    EXPECT_EQ(readRule->assetTypeOption(), 0);
    EXPECT_EQ(readRule->taxOption(), 0);
    EXPECT_FALSE(readRule->currencyIDs());

    const auto readLineRule = readFromEmptyFrame<ORVCAccountingReportTransactionRulePredicateConfiguration>();
    ASSERT_TRUE(readLineRule);
    // Two rules meet in one class: an absent amount stays null, while absent transaction types
    // become an empty set.
    EXPECT_FALSE(readLineRule->amountConfiguration());
    ASSERT_TRUE(readLineRule->transactionTypeIDs());
    EXPECT_TRUE(readLineRule->transactionTypeIDs()->isEmpty()) << "absent types read as an empty set";
    EXPECT_FALSE(readLineRule->lineItemPredicate());
    // A new object does have an amount configuration, in contrast to the one just read.
    EXPECT_TRUE(ORVCAccountingReportTransactionRulePredicateConfiguration().amountConfiguration());

    const auto readTags = readFromEmptyFrame<ORVCAccountingReportTagConfiguration>();
    const auto readSecurities = readFromEmptyFrame<ORVCAccountingReportSecurityConfiguration>();
    ASSERT_TRUE(readTags && readSecurities);
    // Comparing with an optional that holds an empty set checks both things at once: a value is
    // present, and it has no members. A null optional would fail.
    EXPECT_EQ(readTags->includedTagIDs(), std::optional<QSet<QString>>(QSet<QString>()));
    EXPECT_EQ(readSecurities->includedSecurityIDs(), std::optional<QSet<QString>>(QSet<QString>()));
}

// Follows the payee set through three states: never set, set but empty, and stored in a form that
// can't be used. The first and the last read as null, the middle one as an empty set.
TEST(ReportConfigurationTypes, PayeeSpecifiersAndCurrencyKeysFollowTheirValues)
{
    ORVCAccountingReportPayeeSpendingConfiguration payees;
    // The object lives on the stack, while the factory takes a shared pointer; copy() supplies
    // one. A null value writes no key at all, rather than an empty entry.
    EXPECT_FALSE(reportTypesFrameOf(payees.copy()).contains(QStringLiteral("payeeSpecifiersData")));
    EXPECT_FALSE(reportTypesFrameOf(payees.copy()).contains(QStringLiteral("currencyID")));
    // With the keys left out, the round trip must give null again and not an empty set or an empty
    // string.
    const auto readNil = std::dynamic_pointer_cast<ORVCAccountingReportPayeeSpendingConfiguration>(
        reportFactory().configurationForPropertyList(reportFactory().propertyListForConfiguration(payees.copy())));
    ASSERT_TRUE(readNil);
    EXPECT_FALSE(readNil->payeeSpecifiers());
    EXPECT_TRUE(readNil->currencyID().isNull());

    // From here on the set exists but is empty. Since an absent key reads as null, the empty set
    // can come back only if its key is written.
    payees.setPayeeSpecifiers(QSet<ORVCAccountingPayeeMatch>());
    const auto readEmpty = std::dynamic_pointer_cast<ORVCAccountingReportPayeeSpendingConfiguration>(
        reportFactory().configurationForPropertyList(reportFactory().propertyListForConfiguration(payees.copy())));
    ASSERT_TRUE(readEmpty && readEmpty->payeeSpecifiers());
    EXPECT_TRUE(readEmpty->payeeSpecifiers()->isEmpty()) << "an empty set reads back as an empty set";

    // A synced archive whose root is no array counts as absent.
    QVariantMap frame = reportTypesFrameOf(payees.copy());
    // insert() replaces the archive of the empty set written just before. The new bytes are a
    // valid archive, but its root is a string, so what is tested is the check of the root's type
    // and not a failure to decode.
    frame.insert(QStringLiteral("payeeSpecifiersData"), orv::KeyedArchiver::archivedData(QStringLiteral("not an array")));
    const auto readOther =
        std::dynamic_pointer_cast<ORVCAccountingReportPayeeSpendingConfiguration>(reportFactory().configurationForPropertyList(
            QVariantMap{{QStringLiteral(".type"), QStringLiteral("PayeeSpendingReportConfiguration")}, {QStringLiteral(".data"), frame}}));
    ASSERT_TRUE(readOther);
    // The other keys of the frame are unharmed, so the object itself is still read; only the payee
    // set is given up.
    EXPECT_FALSE(readOther->payeeSpecifiers());
}

TEST(ReportConfigurationTypes, CopiesAreIndependentDownToTheDateRange)
{
    auto original = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    // The original gets 1.7e9 seconds and the copy 1.0e9. If both shared one date range, the later
    // call would overwrite the first date and the check below would find 1.0e9.
    original->reportDateRange()->setReferenceDate(orv::Date::fromSecondsSince1970(1.7e9));
    const auto copy = original->copy();
    copy->reportDateRange()->setReferenceDate(orv::Date::fromSecondsSince1970(1.0e9));
    copy->sourceAccounts()->setIncludedAccountIDs(QSet<QString>{QStringLiteral("A")});
    EXPECT_EQ(original->reportDateRange()->referenceDate(), orv::Date::fromSecondsSince1970(1.7e9));
    // The account IDs were set through the copy alone, so the original's set must still be null;
    // this covers a second nested object besides the date range.
    EXPECT_FALSE(original->sourceAccounts()->includedAccountIDs());

    // Setters copy; getters hand out the stored object.
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    original->setBarDateRange(range);
    // shared_ptr compares addresses, so this says that the stored range is another object than the
    // one passed in. Changes made to the caller's range after the setter don't reach the
    // configuration.
    EXPECT_NE(original->barDateRange(), range);
    // Two calls must give the same address. A getter that returned a fresh copy would fail here,
    // and edits such as reportDateRange()->setReferenceDate() above would be lost.
    EXPECT_EQ(original->barDateRange(), original->barDateRange());

    // A copy of an object read with nil properties keeps them nil.
    const auto readTax = readFromEmptyFrame<ORVCAccountingReportTaxConfiguration>();
    ASSERT_TRUE(readTax);
    // Copying has to pass nulls through: a copy that started from the constructor's defaults would
    // fill in accounts and a range that the source doesn't have.
    const auto taxCopy = readTax->copy();
    EXPECT_FALSE(taxCopy->sourceAccounts() || taxCopy->reportDateRange() || taxCopy->securityConfiguration());
    const auto tax = std::make_shared<ORVCAccountingReportTaxConfiguration>();
    EXPECT_EQ(reportTypesFrameOf(tax->copy()), reportTypesFrameOf(tax)) << "a tax configuration and its copy write the same frame";
}

TEST(ReportConfigurationTypes, BuildersNameAndTypeTheirDefinitions)
{
    // One row of the table: the definition a builder returned, with the type and the name expected
    // of it.
    struct Case {
        ORVCAccountingReportDefinitionRef definition;
        QString type;
        QString name;
    };
    const auto category = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    const auto payee = std::make_shared<ORVCAccountingReportPayeeSpendingConfiguration>();
    const auto value = std::make_shared<ORVCAccountingReportAccountValueConfiguration>();
    const auto tag = std::make_shared<ORVCAccountingReportTagSpendingConfiguration>();
    const auto portfolio = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    using Category = ORVCAccountingReportCategorySpendingConfiguration;
    using Payee = ORVCAccountingReportPayeeSpendingConfiguration;
    using Value = ORVCAccountingReportAccountValueConfiguration;
    using Tag = ORVCAccountingReportTagSpendingConfiguration;
    using Portfolio = ORVCAccountingReportPortfolioConfiguration;
    // Several rows use the same configuration object, which works because each definition keeps
    // its own copy. The type strings follow no single pattern: "TagSpendingReportType" ends in
    // Type and "PayeeSpendingReport" doesn't, so a new row needs the exact string.
    const std::vector<Case> cases{
        {Category::categorySpendingReportForCashFlowConfiguration(category), "CategorySpendingReport", "Untitled Spending Report"},
        {Category::categoryIntervalSpendingReportForCashFlowConfiguration(category), "CategoryIntervalSpendingReport",
         "Untitled Interval Report"},
        {Category::categorySpendingReportForCashFlowDetailsConfiguration(category), "CategorySpendingDetailsReport", "Category Report"},
        {Category::categorySpendingReportForTransactionsConfiguration(category), "CategorizedTransactionReport",
         "Categorized Transaction Report"},
        {Payee::payeeSpendingReportForConfiguration(payee), "PayeeSpendingReport", "Untitled Payee Report"},
        {Payee::payeeSpendingDetailsReportForConfiguration(payee), "PayeeSpendingDetailsReport", "Payee Details Report"},
        {Payee::payeeCategorySpendingReportForConfiguration(payee), "PayeeByCategorySpendingReport", "Payee by Category Report"},
        {Value::accountValueReportForConfiguration(value), "AccountValueReportType", "Net Worth"},
        {Value::debtLiabilityReportForConfiguration(value), "DebtLiabilityReportType", "Loan and Debt Report"},
        {Tag::tagSpendingReportForConfiguration(tag), "TagSpendingReportType", "Tag Summary Report"},
        {Tag::tagSpendingDetailsReportForConfiguration(tag), "TagSpendingDetailsReportType", "Tag Details"},
        {Portfolio::securitySummaryReportForConfiguration(portfolio), "SecuritySummaryReportType", "Investment Summary"},
        {Portfolio::securityDetailsReportForConfiguration(portfolio), "SecurityDetailReportType", "Security Details"},
        {Portfolio::securityCapitalGainsReportForConfiguration(portfolio), "SecurityCapitalGainsReportType", "Capital Gains"},
        {ORVCAccountingReportTransactionSpendingConfiguration::transactionReportForConfiguration(
             std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>()),
         "TransactionReportType", "Transaction Report"},
        {ORVCAccountingReportTaxConfiguration::taxUSSummaryReportForConfiguration(std::make_shared<ORVCAccountingReportTaxConfiguration>()),
         "TaxUSSummaryReportType", "US Tax Report"},
        {ORVCAccountingReportForecastConfiguration::forecastReportForConfiguration(
             std::make_shared<ORVCAccountingReportForecastConfiguration>()),
         "ForecastReportType", "Forecast Report"},
    };
    for (const Case& c : cases) {
        // Checked first because the following lines dereference the definition; a null one ends
        // the test.
        ASSERT_TRUE(c.definition);
        EXPECT_EQ(c.definition->reportType(), c.type);
        EXPECT_EQ(c.definition->reportName(), c.name) << c.type.toStdString();
        // Builders leave the unique ID null, so whoever keeps the definition has to give it one.
        EXPECT_TRUE(c.definition->reportUniqueID().isNull());
        ASSERT_TRUE(c.definition->configuration());
    }
    // Compares addresses, and for the first row only, the definition built from the category
    // configuration.
    EXPECT_NE(cases.front().definition->configuration(), category) << "the definition holds a copy";
}

} // namespace
