// The new document's configuration (its lazy currency and fiscal year) and the setup assistant's
// session data.
#include "DocumentSetup/Public/ORVDocumentSetupSessionData.h"
#include "Shell/Public/ORVDocumentSetup.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <gtest/gtest.h>

namespace {

// One row of the parameterised test: a locale identifier and the currency code it has to give.
// Both are plain C strings and pass through fromLatin1 before they are compared.
struct LocaleCurrencyCase {
    const char* localeId;
    const char* expectedCode;
};

// Holds no state of its own; it ties the rows of the suite below to the test body, which reads its
// row through GetParam.
class DocumentConfigurationLocaleCurrency : public testing::TestWithParam<LocaleCurrencyCase> {};

TEST_P(DocumentConfigurationLocaleCurrency, TheLocaleGivesACommonCurrencyAndNeverNone)
{
    const auto currency = ORVDocumentConfiguration::defaultCurrencyForLocale(QString::fromLatin1(GetParam().localeId));
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(currency, nullptr);
    EXPECT_EQ(currency->code(), QString::fromLatin1(GetParam().expectedCode));
}

// The C locale names no currency: USD rather than a new document without one.
INSTANTIATE_TEST_SUITE_P(Locales, DocumentConfigurationLocaleCurrency,
                         testing::Values(LocaleCurrencyCase{"en_US", "USD"}, LocaleCurrencyCase{"de_DE", "EUR"},
                                         LocaleCurrencyCase{"C", "USD"}, LocaleCurrencyCase{"ja_JP", "JPY"}));

TEST(DocumentConfiguration, TheCurrencyIsTheLocalesOnFirstReadAndKeptAfter)
{
    ORVDocumentConfiguration configuration;
    const auto first = configuration.currencyInfo();
    ASSERT_NE(first, nullptr);
    // The expected code comes from the function and not from a literal, so the test does not
    // depend on the region settings of the machine it runs on.
    EXPECT_EQ(first->code(), ORVDocumentConfiguration::defaultCurrencyForLocale()->code());
    // Compares the pointers, not the codes: the second read has to hand back the very object the
    // first one made, not another currency with an equal code.
    EXPECT_EQ(configuration.currencyInfo().get(), first.get());

    const auto euro = ORVCAccountingCurrencyInfo::currencyForCode(QStringLiteral("EUR"));
    ASSERT_NE(euro, nullptr);
    // Set after the default was already read, so this also shows that a choice replaces a currency
    // the lazy read has filled in.
    configuration.setCurrencyInfo(euro);
    EXPECT_EQ(configuration.currencyInfo()->code(), QStringLiteral("EUR"));
}

TEST(DocumentConfiguration, TheFiscalYearStartsOnTheFirstOfJanuaryUntilTheUserChoosesAnother)
{
    ORVDocumentConfiguration configuration;
    EXPECT_EQ(configuration.fiscalBoundary().month(), 1u);
    EXPECT_EQ(configuration.fiscalBoundary().day(), 1u);
    // The month and day alone cannot tell the default from a user who chose 1 January, so the flag
    // has to stay false until the setter is called.
    EXPECT_FALSE(configuration.hasChosenFiscalBoundary());

    // The month comes first, then the day: (4, 1) reads back as month 4, day 1.
    configuration.setFiscalBoundary(ORVCAccountingFiscalBoundary(4, 1));
    EXPECT_TRUE(configuration.hasChosenFiscalBoundary());
    EXPECT_EQ(configuration.fiscalBoundary().month(), 4u);
    EXPECT_EQ(configuration.fiscalBoundary().day(), 1u);
}

TEST(DocumentConfiguration, ANewRecordIsAPlainNewDocumentSavedWithAPanelWithTheHomeList)
{
    const ORVDocumentConfiguration configuration;
    EXPECT_EQ(configuration.sourceOrigin, ORVDocumentSourceOrigin::startFresh);
    EXPECT_TRUE(configuration.sourceURLs.isEmpty());
    EXPECT_TRUE(configuration.destinationURL.isEmpty());
    EXPECT_EQ(configuration.categoryType, ORVDocumentCategoryType::notChosen);
}

// The session and the typed access to it, side by side. Tests write through `data` and look at the
// raw entries through `session`, so they check the stored keys as well as the getters.
class DocumentSetupSessionDataTest : public testing::Test {
protected:
    ORVMAssistantSessionPtr session = ORVMAssistantSession::create(QUrl(), QUrl());
    // Initialised from the session, so it has to be declared after it: members are made in the
    // order of their declaration.
    ORVDocumentSetupSessionData data{*session};
};

TEST_F(DocumentSetupSessionDataTest, TheConfigurationIsMadeAndStoredOnTheFirstRead)
{
    // Looked up on the session, before the first read through `data`, because that read itself
    // adds the entry.
    EXPECT_FALSE(session->data().contains(ORVDocumentConfigurationSessionDataKey));
    const auto configuration = data.documentConfiguration();
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(configuration->sourceOrigin, ORVDocumentSourceOrigin::startFresh);
    EXPECT_EQ(data.documentConfiguration().get(), configuration.get());
    // The session holds the shared pointer itself, so a reader of the raw entry and a caller of
    // the getter work on one and the same object.
    EXPECT_EQ(session->data().value(ORVDocumentConfigurationSessionDataKey).value<ORVDocumentConfigurationRef>().get(),
              configuration.get());

    data.setDocumentConfiguration(nullptr);
    // Asked of the session again: the getter would make a new configuration and put the key back.
    EXPECT_FALSE(session->data().contains(ORVDocumentConfigurationSessionDataKey));
}

TEST_F(DocumentSetupSessionDataTest, TheImportSourceIsZeroWhenAbsentAndZeroRemovesIt)
{
    // Zero is the value for no import source, so a missing key and zero mean the same to a caller.
    // That is why storing zero removes the entry instead of writing it.
    EXPECT_EQ(data.importSource(), 0u);
    data.setImportSource(3);
    EXPECT_EQ(data.importSource(), 3u);
    EXPECT_EQ(session->data().value(ORVDocumentSetupSessionKey::importSource).toULongLong(), 3u);
    data.setImportSource(0);
    EXPECT_FALSE(session->data().contains(ORVDocumentSetupSessionKey::importSource));
}

TEST_F(DocumentSetupSessionDataTest, EachEntryReadsBackAndNoneRemovesItsKey)
{
    // All six entries get a value first, so that the removals further down have something to
    // remove.
    data.setMigrationInfo({{QStringLiteral("sourceVersion"), 5}});
    ORVCAccountingMigrationIssue issue;
    issue.setIssueType(2);
    issue.setMessage(QStringLiteral("A budget was repaired."));
    data.setMigrationIssues({issue});
    data.setMigrationError(orv::Error::make(QStringLiteral("ORVTestDomain"), 7, QStringLiteral("The older document is damaged.")));
    data.setAccountIDsMissingAddresses({QStringLiteral("a1"), QStringLiteral("a2")});
    data.setUnlinkedLoanAccountIDs({QStringLiteral("l1")});
    // A plain QObject is enough for the search, since the test only compares its pointer.
    auto search = std::make_shared<QObject>();
    data.setMigratableDocumentsMetadataQuery(search);

    EXPECT_EQ(data.migrationInfo().value(QStringLiteral("sourceVersion")).toInt(), 5);
    EXPECT_EQ(data.migrationError().code(), 7);
    ASSERT_EQ(data.migrationIssues().size(), 1);
    EXPECT_EQ(data.migrationIssues().first().issueType(), 2);
    EXPECT_EQ(data.migrationIssues().first().message(), QStringLiteral("A budget was repaired."));
    EXPECT_EQ(data.accountIDsMissingAddresses(), QStringList({QStringLiteral("a1"), QStringLiteral("a2")}));
    EXPECT_EQ(data.unlinkedLoanAccountIDs(), QStringList({QStringLiteral("l1")}));
    EXPECT_EQ(data.migratableDocumentsMetadataQuery().get(), search.get());

    // Each setter gets the empty value of its own type: an empty map or list, a null error or a
    // null pointer.
    data.setMigrationInfo({});
    data.setMigrationError(orv::Error());
    data.setMigrationIssues({});
    data.setAccountIDsMissingAddresses({});
    data.setUnlinkedLoanAccountIDs({});
    data.setMigratableDocumentsMetadataQuery(nullptr);
    // The keys are looked up in the session because a getter would give the same empty answer for
    // a missing entry and for a stored empty one.
    for (const QString& key :
         {ORVDocumentSetupSessionKey::migrationInfo, ORVDocumentSetupSessionKey::migrationError,
          ORVDocumentSetupSessionKey::migrationIssues, ORVDocumentSetupSessionKey::accountIDsMissingAddresses,
          ORVDocumentSetupSessionKey::unlinkedLoanAccountIDs, ORVDocumentSetupSessionKey::migratableDocumentsMetadataQuery}) {
        EXPECT_FALSE(session->data().contains(key)) << key.toStdString();
    }
    // With its key gone the error reads back as a null error, no longer as code 7.
    EXPECT_TRUE(data.migrationError().isNull());
}

} // namespace
