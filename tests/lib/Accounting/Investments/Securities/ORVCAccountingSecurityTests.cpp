#include "lib/Accounting/Investments/InvestmentTestSupport.h"

#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityEditor.h"

using namespace investmenttest;

namespace {

TEST(Security, PerSharePriceMultiplierByTypeAndSize)
{
    Portfolio book;
    book.perform([&] {
        const auto security = book.security("Alpha", "ALP", book.usd);
        struct Row {
            qint64 type;
            const char* par;
            const char* contract;
            const char* multiplier;
        };
        const Row rows[] = {{ORVCAccountingSecurity::BondType, "0", "100", "1"},
                            {ORVCAccountingSecurity::BondType, "1000", "100", "1000"},
                            {ORVCAccountingSecurity::StockType, "1000", "50", "1"},
                            {ORVCAccountingSecurity::StockOptionType, "1000", "50", "50"},
                            {ORVCAccountingSecurity::StockOptionType, "1000", "-5", "1"}};
        for (const Row& row : rows) {
            orv::Error error;
            ASSERT_TRUE(security->setSecurityType(row.type, &error) && security->setParValue(dec(row.par), &error)
                        && security->setContractSize(dec(row.contract), &error))
                << error.debugDescription().toStdString();
            EXPECT_EQ(security->perSharePriceMultipler(), dec(row.multiplier)) << row.type << " " << row.par << " " << row.contract;
        }
        // Absent sizes are ignored.
        EXPECT_TRUE(security->setParValue(std::nullopt));
        EXPECT_EQ(*security->parValue(), dec("1000"));
    });
}

TEST(Security, NewSecurityDefaultsStampsAndDisplayNames)
{
    Portfolio book;
    book.perform([&] {
        const auto security = book.security("", "ABC", book.usd);
        EXPECT_FALSE(security->uniqueID().isEmpty());
        EXPECT_TRUE(security->creationTime());
        EXPECT_EQ(*security->parValue(), dec("1000"));
        EXPECT_EQ(*security->contractSize(), dec("100"));
        EXPECT_EQ(security->securityType(), ORVCAccountingSecurity::StockType);
        EXPECT_EQ(security->securityRiskType(), ORVCAccountingSecurity::GrowthRisk);
        EXPECT_EQ(security->displaySymbolAndName(), QStringLiteral("ABC"));
        EXPECT_TRUE(security->setName(QStringLiteral("Alpha")));
        EXPECT_EQ(security->displaySymbolAndName(), QStringLiteral("ABC - Alpha"));
        EXPECT_EQ(security->displayNameLong(), QStringLiteral("Alpha"));
        EXPECT_EQ(security->displayNameShort(), QStringLiteral("ABC"));
        const orv::Date past(1000.0);
        EXPECT_TRUE(security->floorModifiedDateTo(past));
        EXPECT_EQ(*security->creationTime(), past);
        EXPECT_FALSE(security->floorModifiedDateTo(orv::Date(2000.0)));
        EXPECT_FALSE(security->floorModifiedDateTo(std::nullopt));
    });
    EXPECT_EQ(ORVCAccountingSecurity::displayNameForSecurityType(7, true), QStringLiteral("Indices"));
    EXPECT_EQ(ORVCAccountingSecurity::displayNameForSecurityType(99, false), QStringLiteral("Stock"));
    EXPECT_EQ(ORVCAccountingSecurity::displayNameForSecurityRiskType(4), QStringLiteral("Inflation Hedge"));
    EXPECT_EQ(ORVCAccountingSecurity::displayNameForSecurityRiskType(0), QStringLiteral("Income"));
}

TEST(Security, BondPricesAndValues)
{
    Portfolio book;
    book.perform([&] {
        const auto bond = book.security("Treasury", "T", book.usd);
        ASSERT_TRUE(bond->setSecurityType(ORVCAccountingSecurity::BondType));
        EXPECT_EQ(*bond->displayPriceForSecurityPrice(dec("0.985")), dec("98.5"));
        EXPECT_EQ(*bond->securityPriceForDisplayPrice(dec("98.5")), dec("0.985"));
        EXPECT_FALSE(bond->displayPriceForSecurityPrice(std::nullopt));
        const auto info = ORVCAccountingCurrencyInfo::currencyForCode(QStringLiteral("USD"));
        ASSERT_TRUE(info);
        EXPECT_EQ(*ORVCAccountingSecurity::securityValueForSharePrice(dec("0.985"), bond->perSharePriceMultipler(), dec("10"), info.get()),
                  dec("9850"));
        EXPECT_FALSE(ORVCAccountingSecurity::securityValueForSharePrice(std::nullopt, dec("1"), dec("10"), info.get()));
        const auto stock = book.security("Stock", "S", book.usd);
        EXPECT_EQ(*stock->displayPriceForSecurityPrice(dec("0.985")), dec("0.985"));
    });
}

TEST(Security, BestGuessPriceMultiplier)
{
    struct Row {
        const char* amount;
        const char* price;
        const char* expected; // nullptr: none
    };
    const Row rows[] = {{"-5000", "5", "100"}, {"-50", "5", "1"}, {"-0.5", "5", "0.01"}, {"50", "5", nullptr}, {"-50", "0", nullptr}};
    for (const Row& row : rows) {
        const auto guess = ORVCAccountingSecurity::bestGuessPriceMultiplierForShares(dec("10"), dec(row.price), dec(row.amount));
        if (row.expected) {
            ASSERT_TRUE(guess) << row.amount;
            EXPECT_EQ(*guess, dec(row.expected)) << row.amount;
        } else {
            EXPECT_FALSE(guess) << row.amount;
        }
    }
}

TEST(Security, SymbolsAreUniqueAndTheFixupNumbersFromTheGivenSymbol)
{
    Portfolio book;
    book.perform([&] {
        book.security("Alpha", "ABC", book.usd);
        QString symbol = QStringLiteral(" abc ");
        orv::Error error;
        EXPECT_FALSE(ORVCAccountingSecurity::validateSymbol(symbol, nullptr, *book.moc(), &error));
        EXPECT_EQ(error.code(), ORVAccountModelErrorInvalidSecuritySymbol);
        EXPECT_EQ(error.domain(), kORVAccountModelErrorsDomain);

        const auto second = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Beta"), QStringLiteral("abc"), QString(), book.usd,
                                                                      true, QString(), book.moc(), &error);
        ASSERT_TRUE(second) << error.debugDescription().toStdString();
        EXPECT_EQ(second->symbol(), QStringLiteral("abc-1"));
        const auto third = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Gamma"), QStringLiteral("abc"), QString(), book.usd,
                                                                     true, QString(), book.moc(), &error);
        ASSERT_TRUE(third);
        EXPECT_EQ(third->symbol(), QStringLiteral("abc-2")); // never "abc-1-2"
        const auto blank = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Delta"), QStringLiteral("abc "), QString(), book.usd,
                                                                     true, QString(), book.moc(), &error);
        ASSERT_TRUE(blank);
        EXPECT_EQ(blank->symbol(), QStringLiteral("abc -1"));
        EXPECT_FALSE(ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Eta"), QStringLiteral("ABC"), QString(), book.usd, false,
                                                               QString(), book.moc(), &error));
        EXPECT_EQ(error.code(), ORVAccountModelErrorInvalidSecuritySymbol);

        // Empty symbols are valid and stored as nothing, unless the name is empty too.
        QString empty = QStringLiteral("  ");
        EXPECT_TRUE(second->validateSymbol(empty));
        EXPECT_TRUE(empty.isNull());
        ASSERT_TRUE(second->setName(QString()));
        QString again = QStringLiteral(" ");
        EXPECT_FALSE(second->validateSymbol(again, &error));
        EXPECT_EQ(error.code(), ORVAccountModelErrorInvalidSecuritySymbol);
        // A security's own symbol is valid for itself.
        QString own = QStringLiteral("ABC-1");
        EXPECT_TRUE(second->validateSymbol(own));
    });
}

TEST(Security, InsertionRefusals)
{
    Portfolio book;
    book.perform([&] {
        orv::Error error;
        const auto first = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Alpha"), QString(), QStringLiteral("123456789"),
                                                                     book.usd, false, QStringLiteral("sec-1"), book.moc(), &error);
        ASSERT_TRUE(first) << error.debugDescription().toStdString();
        EXPECT_EQ(first->uniqueID(), QStringLiteral("sec-1"));
        EXPECT_TRUE(first->symbol().isNull());
        struct Row {
            const char* name;
            const char* symbol;
            const char* cusip;
            bool withCurrency;
            const char* id;
            qint64 code;
        };
        const Row rows[] = {{"", "", "", true, "", 1033},
                            {"Beta", "", "", false, "", 1019},
                            {"Beta", "", "", true, "sec-1", 1017},
                            {"Beta", "", "123456789", true, "", 1018}};
        for (const Row& row : rows) {
            error = orv::Error();
            EXPECT_FALSE(ORVCAccountingSecurity::insertNewSecurity(QString::fromUtf8(row.name), QString::fromUtf8(row.symbol),
                                                                   QString::fromUtf8(row.cusip), row.withCurrency ? book.usd : nullptr,
                                                                   false, QString::fromUtf8(row.id), book.moc(), &error));
            EXPECT_EQ(error.code(), row.code);
        }
        // The same CUSIP in another currency is allowed.
        EXPECT_TRUE(ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Beta"), QString(), QStringLiteral("123456789"), book.eur,
                                                              false, QString(), book.moc(), &error));
        EXPECT_EQ(ORVCAccountingSecurity::orderedSecuritiesForManagedObjectContext(*book.moc()).size(), 2);
    });
}

TEST(Security, Lookups)
{
    Portfolio book;
    book.perform([&] {
        const auto zeta = book.security("Zeta", "ZZ", book.usd);
        const auto alpha = book.security("Alpha", "AA", book.usd);
        const auto alphaToo = book.security("alpha", "AB", book.eur);
        ASSERT_TRUE(zeta->setCusip(QStringLiteral("C1")));
        EXPECT_EQ(ORVCAccountingSecurity::securityWithSymbol(QStringLiteral(" zz "), *book.moc()), zeta);
        EXPECT_FALSE(ORVCAccountingSecurity::securityWithSymbol(QStringLiteral(" "), *book.moc()));
        EXPECT_EQ(ORVCAccountingSecurity::securityWithCUSIP(QStringLiteral("C1"), book.usd, *book.moc()), zeta);
        EXPECT_FALSE(ORVCAccountingSecurity::securityWithCUSIP(QStringLiteral("C1"), book.eur, *book.moc()));
        EXPECT_EQ(ORVCAccountingSecurity::securitiesWithName(QStringLiteral("ALPHA"), *book.moc()),
                  (QList<ORVCAccountingSecurityRef>{alpha, alphaToo}));
        EXPECT_EQ(ORVCAccountingSecurity::securitiesForIds({alpha->uniqueID(), zeta->uniqueID()}, *book.moc()).size(), 2);
        const auto ordered = ORVCAccountingSecurity::orderedSecuritiesForManagedObjectContext(*book.moc());
        ASSERT_EQ(ordered.size(), 3);
        EXPECT_LT(ordered.indexOf(alpha), ordered.indexOf(zeta));
    });
}

TEST(Security, DeletionIsRefusedWhileTransactionsUseIt)
{
    Portfolio book;
    book.perform([&] {
        const auto security = book.security("Alpha", "ALP", book.usd);
        EXPECT_TRUE(security->canDeleteSecurity());
        const auto lineItem = book.book(book.brokerage, security, {100, 1, "10", "5", "-1"});
        orv::Error error;
        EXPECT_FALSE(security->canDeleteSecurity(&error));
        EXPECT_EQ(error.code(), 1034);
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Alpha")));
        book.moc()->deleteObject(lineItem->transaction());
        book.moc()->processPendingChanges();
        EXPECT_TRUE(security->canDeleteSecurity(&error)) << error.debugDescription().toStdString();
    });
}

TEST(SecurityEditor, TypeSwitchFillsMissingSizesAndShowsFields)
{
    Portfolio book;
    book.perform([&] {
        const auto security = book.security("Alpha", "VOD.L", book.usd);
        ORVCAccountingSecurityEditor editor;
        editor.beginEditingSecurity(security);
        EXPECT_TRUE(editor.showTradesInPence());
        ASSERT_TRUE(security->setParValue(dec("500")));
        ASSERT_TRUE(editor.setSecurityType(ORVCAccountingSecurity::BondType));
        EXPECT_EQ(*security->parValue(), dec("500"));
        EXPECT_TRUE(editor.showParValue());
        EXPECT_FALSE(editor.showContractSize());
        ASSERT_TRUE(security->setSymbol(QStringLiteral("VOD.LN")));
        EXPECT_FALSE(editor.showTradesInPence());
        ASSERT_TRUE(security->setSymbol(QStringLiteral("vod.l")));
        EXPECT_TRUE(editor.showTradesInPence());
        editor.endEditing();
        EXPECT_FALSE(editor.security());
    });
}

TEST(SecuritiesContextExtension, IntegrityCheckRemovesDuplicateCusips)
{
    Portfolio book;
    book.perform([&] {
        const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*book.context);
        ASSERT_TRUE(extension);
        const auto a = book.security("A", "ABC", book.usd);
        const auto b = book.security("B", "CUS1", book.usd);
        ASSERT_TRUE(a->setCusip(QStringLiteral("CUS1")) && b->setCusip(QStringLiteral("CUS1")));
        EXPECT_TRUE(extension->verifyDatabaseIntegrityFix(false));
        EXPECT_EQ(b->cusip(), QStringLiteral("CUS1"));
        EXPECT_TRUE(extension->verifyDatabaseIntegrityFix(true));
        EXPECT_EQ(a->cusip(), QStringLiteral("CUS1"));
        EXPECT_TRUE(b->cusip().isNull()); // its symbol is the CUSIP
        EXPECT_FALSE(extension->verifyDatabaseIntegrityFix(true));

        const auto c = book.security("C", "C", book.usd);
        const auto d = book.security("D", "D", book.usd);
        const auto e = book.security("E", "E", book.usd);
        for (const auto& security : {c, d, e})
            ASSERT_TRUE(security->setCusip(QStringLiteral("CUS2")));
        EXPECT_TRUE(extension->verifyDatabaseIntegrityFix(true));
        EXPECT_TRUE(c->cusip().isNull());
        EXPECT_TRUE(d->cusip().isNull());
        EXPECT_EQ(e->cusip(), QStringLiteral("CUS2"));
    });
}

} // namespace
