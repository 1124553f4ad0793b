/*
 * Tests stored currencies, organizations and source accounts within a managed object context:
 * uniqueness of names and codes, validation, deletion, rounding, modification stamps and masking
 * of bank numbers. Each test opens its own CoreStore and runs inside perform, inserting through
 * small helpers or through the store's accounting context. Refused operations return null or false
 * and, where checked, leave a numeric code in the error. Several tests first set an account's
 * modification date to a known past value, so that a later stamp, or the lack of one, can be seen.
 */
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "lib/Accounting/Core/Model/CoreModelTestSupport.h"

using namespace coremodeltest;

namespace {

// The symbol defaults to "$" for tests that do not look at it; it may not be left empty, since
// insertion refuses that.
std::shared_ptr<ORVCAccountingCurrency> currencyTestsInsert(CoreStore& store, const QString& code, const QString& name, bool fixup = false,
                                                            orv::Error* error = nullptr, const QString& symbol = QStringLiteral("$"))
{
    return ORVCAccountingCurrency::insertNewCurrency(code, name, fixup, symbol, QString(), store.context, error);
}

} // namespace

TEST(ORVCAccountingCurrency, InsertionRefusesTakenCodesAndNamesUnlessItMayNumberTheName)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        ASSERT_TRUE(currencyTestsInsert(store, QStringLiteral("USD"), QStringLiteral("Dollar")));
        ASSERT_TRUE(currencyTestsInsert(store, QStringLiteral("EUR"), QStringLiteral("Euro")));
        // An errorCode of 0 marks a row that must succeed, and only then is storedName read. Rows
        // build on one another: the refused XEU leaves its code free for the next row, which
        // stores "euro 1". "Euro" then clashes with "Euro", finds number 1 taken regardless of
        // case and becomes "Euro 2". A taken code gives 1015 whatever its case, a taken name 1013,
        // and an empty symbol or code 1016.
        struct {
            const char* code;
            const char* name;
            const char* symbol;
            bool fixup;
            qint64 errorCode;
            const char* storedName;
        } const cases[] = {
            {"usd", "Other", "$", false, 1015, nullptr}, {"XEU", "euro", "€", false, 1013, nullptr},
            {"XEU", "euro", "€", true, 0, "euro 1"},     {"XE2", "Euro", "€", true, 0, "Euro 2"},
            {"XE3", "Name", "", false, 1016, nullptr},   {"", "Name", "N", false, 1016, nullptr},
        };
        for (const auto& testCase : cases) {
            SCOPED_TRACE(testCase.code);
            // Declared inside the loop so that a code from an earlier row cannot satisfy this one.
            orv::Error error;
            const auto currency = currencyTestsInsert(store, QString::fromUtf8(testCase.code), QString::fromUtf8(testCase.name),
                                                      testCase.fixup, &error, QString::fromUtf8(testCase.symbol));
            if (testCase.errorCode) {
                EXPECT_FALSE(currency);
                EXPECT_EQ(error.domain(), kORVAccountModelErrorsDomain);
                EXPECT_EQ(error.code(), testCase.errorCode);
            } else {
                ASSERT_TRUE(currency) << error.debugDescription().toStdString();
                EXPECT_EQ(currency->name(), QString::fromUtf8(testCase.storedName));
                EXPECT_FALSE(currency->uniqueId().isEmpty());
                EXPECT_TRUE(currency->creationTime());
            }
        }
        // Two currencies from the start plus the two renamed ones; the four refused insertions
        // left nothing behind.
        EXPECT_EQ(store.accountingContext->orderedActiveCurrencies().size(), 4);
    });
}

TEST(ORVCAccountingCurrency, ValidationTrimsAndDeletionIsRefusedWhileAccountsUseIt)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        const auto dollar = currencyTestsInsert(store, QStringLiteral("USD"), QStringLiteral("Dollar"));
        const auto euro = currencyTestsInsert(store, QStringLiteral("EUR"), QStringLiteral("Euro"));
        QString name = QStringLiteral("  Dollar \n");
        orv::Error error;
        // The string is passed by reference and trimmed in place, so the caller must store the
        // changed value. The currency's own present name is not counted as a clash.
        EXPECT_TRUE(dollar->validateName(name, &error));
        EXPECT_EQ(name, QStringLiteral("Dollar"));
        // Nothing is left after trimming, so this is refused as an empty name with 1014.
        name = QStringLiteral(" \t");
        EXPECT_FALSE(dollar->validateName(name, &error));
        EXPECT_EQ(error.code(), 1014);
        name = QStringLiteral("EURO");
        EXPECT_FALSE(dollar->validateName(name, &error));
        // Trimmed and compared without case, this is the code of the other currency.
        QString code = QStringLiteral(" eur ");
        EXPECT_FALSE(dollar->validateCode(code, &error));
        EXPECT_EQ(error.code(), 1015);

        // No account uses the euro, so it may go. The checking account inserted next ties up the
        // dollar, and deletion is then refused with 1031.
        EXPECT_TRUE(euro->canDeleteCurrency(&error));
        ASSERT_TRUE(ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QStringLiteral("Checking"), false,
                                                                       dollar, QString(), store.context, &error));
        EXPECT_FALSE(dollar->canDeleteCurrency(&error));
        EXPECT_EQ(error.code(), 1031);
    });
}

TEST(ORVCAccountingCurrency, AmountsRoundToTheCurrencysMinorUnits)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        const orv::Decimal amount = orv::Decimal::fromString(QStringLiteral("1234.5675"));
        // The amount ends in a half at the fourth decimal, so three-decimal currencies round it up
        // to .568, while yen round the whole fraction up to 1235.
        struct {
            const char* code;
            const char* rounded;
        } const cases[] = {{"USD", "1234.57"}, {"JPY", "1235"}, {"KWD", "1234.568"}, {"BHD", "1234.568"}};
        for (const auto& testCase : cases) {
            SCOPED_TRACE(testCase.code);
            // The code doubles as the name, which keeps the names in this store distinct.
            const auto currency = currencyTestsInsert(store, QString::fromUtf8(testCase.code), QString::fromUtf8(testCase.code));
            ASSERT_TRUE(currency);
            const auto behavior = currency->behavior();
            ASSERT_TRUE(behavior);
            EXPECT_EQ(amount.rounded(behavior.get()).toString(), QString::fromUtf8(testCase.rounded));
        }
        // A new code drops the description made for the old one.
        const auto yen = ORVCAccountingCurrency::currencyForCurrencyCode(QStringLiteral("JPY"), *store.context);
        const auto before = yen->currencyInfo();
        orv::Error error;
        // The scale goes from none to three decimals, which a description kept from JPY would not
        // show. The loop above already stored a KWD, so the setter itself does not refuse a taken
        // code; that check is made by validateCode.
        ASSERT_TRUE(yen->setCode(QStringLiteral("KWD"), &error));
        EXPECT_NE(yen->currencyInfo(), before);
        EXPECT_EQ(yen->behavior()->scale(), 3);
    });
}

TEST(ORVCAccountingCurrency, ACodeTheLocaleCannotNameBecomesItsOwnNameAndSymbol)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        auto& accounting = *store.accountingContext;
        // With false the lookup only searches; with true it inserts a currency that is missing.
        // The second request, in lower case, must find the inserted one and not add another.
        EXPECT_FALSE(accounting.currencyForCurrencyCode(QStringLiteral("XQZ"), false));
        const auto unknown = accounting.currencyForCurrencyCode(QStringLiteral("XQZ"), true);
        ASSERT_TRUE(unknown);
        EXPECT_EQ(unknown->name(), QStringLiteral("XQZ"));
        EXPECT_EQ(unknown->symbol(), QStringLiteral("XQZ"));
        EXPECT_EQ(accounting.currencyForCurrencyCode(QStringLiteral("xqz"), true), unknown);
        const auto euro = accounting.currencyForCurrencyCode(QStringLiteral("EUR"), true);
        ASSERT_TRUE(euro);
        // No locale is given, so the expected name is asked for instead of written out. The next
        // check makes sure it is a real name and not the fallback to the code.
        EXPECT_EQ(euro->name(), ORVCAccountingCurrencyInfo::displayNameForCurrencyCode(QStringLiteral("EUR")));
        EXPECT_NE(euro->name(), QStringLiteral("EUR"));
        // Even with permission to insert, a null code gives no currency.
        EXPECT_FALSE(accounting.currencyForCurrencyCode(QString(), true));
    });
}

TEST(ORVCAccountingOrganization, NamesAreUniqueAndChangesStampTheAccounts)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        auto& accounting = *store.accountingContext;
        const auto bank = accounting.insertNewOrganization(QStringLiteral("First Bank"), QUrl(QStringLiteral("https://first.example")));
        ASSERT_TRUE(bank);
        // Names are compared without case, so this is a duplicate; it and the empty name give
        // null, and the count stays at one.
        EXPECT_FALSE(accounting.insertNewOrganization(QStringLiteral("FIRST bank"), std::nullopt));
        EXPECT_FALSE(accounting.insertNewOrganization(QString(), std::nullopt));
        EXPECT_EQ(accounting.orderedOrganizations().size(), 1);
        EXPECT_EQ(accounting.organizationForName(QStringLiteral("first BANK")), bank);

        const auto account = std::static_pointer_cast<ORVCAccountingPrimaryAccount>(
            insertAccount(store.context, ORVCAccountClassChecking, QStringLiteral("Checking")));
        orv::Error error;
        ASSERT_TRUE(account->setOrganization(bank, &error));
        const orv::Date past = orv::Date::fromSecondsSince1970(1'000'000'000);
        // Comes after the link to the bank, so that a stamp from linking cannot be mistaken for
        // the one the rename must cause.
        ASSERT_TRUE(account->floorModifiedDateTo(past));
        ASSERT_TRUE(bank->setName(QStringLiteral("Second Bank"), &error));
        EXPECT_GT(*account->modificationDate(), past);
        ASSERT_TRUE(bank->setHomeSiteURL(std::nullopt, &error));
        EXPECT_FALSE(bank->homeSiteURL());
        // Writing through the key accepts the text, but the getter reports no URL when the stored
        // text is not one.
        ASSERT_TRUE(bank->setValueForKey(QStringLiteral("not a url"), QStringLiteral("pHomeSite"), &error));
        EXPECT_FALSE(bank->homeSiteURL());
    });
}

// The getters and key access return the full numbers; only the description hides them, so it can
// be printed without exposing more than the last digits.
TEST(ORVCAccountingPrimaryAccount, BankNumbersAreKeptButMaskedInDescriptions)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext& context) {
        const auto account = std::static_pointer_cast<ORVCAccountingPrimaryAccount>(
            insertAccount(store.context, ORVCAccountClassChecking, QStringLiteral("Checking")));
        orv::Error error;
        ASSERT_TRUE(account->setBankAccountNumber(QStringLiteral("9876543210"), &error));
        ASSERT_TRUE(account->setBankRoutingNumber(QStringLiteral("021000021"), &error));
        ASSERT_TRUE(account->setThresholdBalance(orv::Decimal::fromString(QStringLiteral("100.50")), &error));
        // The same amount again is no change and stamps nothing.
        const orv::Date past = orv::Date::fromSecondsSince1970(1'000'000'000);
        ASSERT_TRUE(account->floorModifiedDateTo(past));
        ASSERT_TRUE(account->setThresholdBalance(orv::Decimal::fromString(QStringLiteral("100.5")), &error));
        // Exact equality is wanted here: any stamp would move the date away from the past value,
        // since 100.50 and 100.5 are equal as decimals.
        EXPECT_EQ(account->modificationDate(), past);
        EXPECT_EQ(account->bankAccountNumber(), QStringLiteral("9876543210"));
        EXPECT_EQ(account->valueForKey(QStringLiteral("bankRoutingNumber")).toString(), QStringLiteral("021000021"));
        const QString description = account->debugDescription();
        // The leading digits of both numbers must be absent, while the last four of the account
        // number, 3210, stay readable.
        EXPECT_FALSE(description.contains(QStringLiteral("98765"))) << description.toStdString();
        EXPECT_FALSE(description.contains(QStringLiteral("02100"))) << description.toStdString();
        EXPECT_TRUE(description.contains(QStringLiteral("3210")));
        // With four digits or so, showing the last four would reveal the whole number, so each
        // digit becomes a bullet.
        EXPECT_EQ(ORVCAccountingPrimaryAccount::maskedBankNumber(QStringLiteral("1234")), QStringLiteral("\u2022\u2022\u2022\u2022"));
        EXPECT_EQ(ORVCAccountingPrimaryAccount::primaryAccountForName(QStringLiteral("CHECKING"), context), account);
        EXPECT_EQ(account->groupingID(), account->uniqueId());
        ASSERT_TRUE(account->setHidden(true, &error));
        // A hidden account leaves the active list but remains in the full one.
        EXPECT_TRUE(store.accountingContext->orderedActiveSourceAccounts().isEmpty());
        EXPECT_EQ(store.accountingContext->orderedAllSourceAccounts().size(), 1);
    });
}

// The unordered read of the primary accounts holds the same accounts as the ordered one, hidden
// ones included and no category, committed or not.
TEST(ORVCAccountingPrimaryAccount, AllSourceAccountsAreTheOrderedOnesInAnyOrder)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        // The names are inserted out of alphabetical order, so the ordered read really has to
        // sort.
        insertAccount(store.context, ORVCAccountClassChecking, QStringLiteral("Zed"));
        const auto hidden = insertAccount(store.context, ORVCAccountClassSavings, QStringLiteral("Alpha"));
        insertAccount(store.context, ORVCAccountClassCreditCard, QStringLiteral("Mid"));
        orv::Error error;
        ASSERT_TRUE(hidden->setHidden(true, &error));
        ASSERT_TRUE(insertCategory(store.context, QStringLiteral("Fees")));
        // Sorting the ids removes the order, so only membership is compared. The lambda is generic
        // because the two reads need not return the same container type.
        const auto ids = [](const auto& accounts) {
            QStringList found;
            for (const auto& account : accounts)
                found.append(account->uniqueId());
            found.sort();
            return found;
        };
        const auto ordered = store.accountingContext->orderedAllSourceAccounts();
        // Three accounts, the hidden one counted and the category not. The fixed size also keeps
        // two empty reads from passing as equal.
        ASSERT_EQ(ordered.size(), 3);
        EXPECT_EQ(ids(store.accountingContext->allSourceAccounts()), ids(ordered));
        // The comparison is made on both sides of the commit, against the list read before it, so
        // unsaved and saved accounts must be found alike.
        ASSERT_TRUE(store.accountingContext->commitChanges(&error)) << error.debugDescription().toStdString();
        EXPECT_EQ(ids(store.accountingContext->allSourceAccounts()), ids(ordered));
    });
}

// Loans and property are left out of expense reports by account class; being hidden does not
// exclude an account, as Checking shows.
TEST(ORVCAccountingPrimaryAccount, ExpenseReportingLeavesOutPropertyAssetsAndLoans)
{
    CoreStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        insertAccount(store.context, ORVCAccountClassMortgage, QStringLiteral("Mortgage"));
        insertAccount(store.context, ORVCAccountClassRealEstate, QStringLiteral("House"));
        const auto card = insertAccount(store.context, ORVCAccountClassCreditCard, QStringLiteral("Card"));
        const auto checking = insertAccount(store.context, ORVCAccountClassChecking, QStringLiteral("Checking"));
        orv::Error error;
        ASSERT_TRUE(checking->setHidden(true, &error));
        QStringList names;
        for (const auto& account : store.accountingContext->defaultSourceAccountsForExpenseReporting())
            names.append(account->name());
        EXPECT_EQ(names, QStringList({"Card", "Checking"}));
        // Asset reports take all four, including the mortgage, the house and the hidden account.
        EXPECT_EQ(store.accountingContext->defaultSourceAccountsForAssetReporting().size(), 4);
        // No category was inserted in this store, so both destinations found are accounts.
        EXPECT_EQ(store.accountingContext->defaultDestinationAccountsForExpenseReportingWithSourceAccounts({card, checking}).size(), 2);
    });
}
