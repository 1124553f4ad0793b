/*
 * Checks how an import account spec is filled from an existing account or from loose values, what
 * its copy carries over, and how the handle around an importer's own record compares and unwraps.
 * The spec tests wrap a SpecStatementRecord, pass the handle to a factory and read it back through
 * the spec. Only the account-based test opens a book, because it needs a real account to take the
 * values from.
 */
#include "lib/Accounting/Import/ImportTestSupport.h"

#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"

using namespace importtest;

namespace {

struct SpecStatementRecord {
    QString account;
};

} // namespace

TEST(ImportAccountSpec, FromAnAccountTakesItsIdentityAndIsNotTransient)
{
    ImportBook book;
    book.perform([&] {
        const auto data =
            ORVCAccountingImportObject::wrap(std::make_shared<SpecStatementRecord>(SpecStatementRecord{QStringLiteral("1234")}));
        const auto account = book.cash();
        const auto spec = ORVCAccountingImportAccountSpec::makeWithAccount(*account, data);
        EXPECT_EQ(spec->accountID(), account->uniqueId());
        EXPECT_FALSE(spec->accountID().isEmpty());
        EXPECT_EQ(spec->accountName(), QStringLiteral("Checking"));
        EXPECT_EQ(spec->accountClass(), quint64(ORVCAccountClassChecking));
        EXPECT_EQ(spec->accountCurrencyCode(), QStringLiteral("USD"));
        EXPECT_FALSE(spec->transientImportPairing());
        EXPECT_EQ(spec->importAccountData(), data);
        // get() yields null when the type does not match, so this stops the lambda before the next
        // line dereferences the result.
        ASSERT_TRUE(spec->importAccountData().get<SpecStatementRecord>());
        EXPECT_EQ(spec->importAccountData().get<SpecStatementRecord>()->account, QStringLiteral("1234"));
    });
}

TEST(ImportAccountSpec, FromLooseValuesHasNoAccountAndIsTransient)
{
    const auto data = ORVCAccountingImportObject::wrap(std::make_shared<SpecStatementRecord>());
    const auto spec = ORVCAccountingImportAccountSpec::makeWithAccountClass(quint64(ORVCAccountClassSavings), QStringLiteral("Savings"),
                                                                            QStringLiteral("EUR"), data);
    // isNull() is stricter than isEmpty(): an id set to an empty string would pass the latter but
    // fail here.
    EXPECT_TRUE(spec->accountID().isNull());
    EXPECT_EQ(spec->accountName(), QStringLiteral("Savings"));
    EXPECT_EQ(spec->accountClass(), quint64(ORVCAccountClassSavings));
    EXPECT_EQ(spec->accountCurrencyCode(), QStringLiteral("EUR"));
    EXPECT_TRUE(spec->transientImportPairing());
    EXPECT_EQ(spec->importAccountData(), data);
}

TEST(ImportAccountSpec, ACopySharesTheDataObjectButNotTheClassOrTransience)
{
    const auto data = ORVCAccountingImportObject::wrap(std::make_shared<SpecStatementRecord>(SpecStatementRecord{QStringLiteral("9")}));
    const auto spec = ORVCAccountingImportAccountSpec::makeWithAccountClass(quint64(ORVCAccountClassSavings), QStringLiteral("Savings"),
                                                                            QStringLiteral("EUR"), data);
    spec->setAccountID(QStringLiteral("ACCOUNT-1"));
    const auto copy = spec->copy();
    ASSERT_NE(copy, spec);
    EXPECT_EQ(copy->importAccountData().identity(), data.identity()) << "the very same object";
    EXPECT_EQ(copy->accountID(), QStringLiteral("ACCOUNT-1"));
    EXPECT_EQ(copy->accountName(), QStringLiteral("Savings"));
    EXPECT_EQ(copy->accountCurrencyCode(), QStringLiteral("EUR"));
    // The copy is partial. The source holds the savings class and a true transient flag, yet the
    // copy reads 0 and false, so a caller needing either must set it again.
    EXPECT_EQ(copy->accountClass(), 0u);
    EXPECT_FALSE(copy->transientImportPairing());
    copy->setAccountName(QStringLiteral("Renamed"));
    EXPECT_EQ(spec->accountName(), QStringLiteral("Savings")) << "the strings are the copy's own";
}

TEST(ImportObject, HandlesCompareByIdentityAndGiveTheirObjectBackTyped)
{
    const auto record = std::make_shared<SpecStatementRecord>(SpecStatementRecord{QStringLiteral("x")});
    const auto a = ORVCAccountingImportObject::wrap(record);
    const auto b = ORVCAccountingImportObject::wrap(record);
    const auto equalValue =
        ORVCAccountingImportObject::wrap(std::make_shared<SpecStatementRecord>(SpecStatementRecord{QStringLiteral("x")}));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, equalValue) << "equal contents are not the same object";
    EXPECT_EQ(qHash(a), qHash(b));
    // Hash and equality have to agree for this to work: a and b wrap one record and collapse into
    // one entry, equalValue wraps another and stays, which makes two.
    QSet<ORVCAccountingImportObject> set{a, b, equalValue};
    EXPECT_EQ(set.size(), 2);
    EXPECT_EQ(a.get<SpecStatementRecord>(), record);
    EXPECT_FALSE(a.get<QString>()) << "another type is not handed out";
    EXPECT_TRUE(ORVCAccountingImportObject().isNull());
    // Wrapping an empty pointer gives the same null state as a default-constructed handle, so
    // isNull() covers both.
    EXPECT_TRUE(ORVCAccountingImportObject::wrap(std::shared_ptr<SpecStatementRecord>()).isNull());
}
