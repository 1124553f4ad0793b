/*
 * Runs QIF text through the parser, the parsing operation and the importer, and checks the
 * accounts, categories, securities, transfers, statements and prices that end up in a book. Some
 * tests ask one importer callback directly, with hand-built QIF records and a transaction importer
 * whose data source is the QIF importer. Others import a whole document in a child context and
 * then look in the book's own context, which shows what was committed. A scripted importer fails,
 * cancels or observes partway through such a run. Objects of a context are reached inside its
 * perform block.
 */
#include "lib/Accounting/Import/ImportTestSupport.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextRunningBalances.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingQIFImportOperation.h"
#include "Accounting/Import/ORVCAccountingQIFImporter.h"
#include "Accounting/Import/ORVCAccountingQIFParsingOperation.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "BankServices/QIF/ORVCQIFParser.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "support/LogCapture.h"

using namespace importtest;

namespace {

// Parses with a fixed month-first format, so "01/10/2021" is 10 January in the tests that use it.
// A failed parse is reported without stopping the test, and the caller then gets a null document.
ORVCQIFDocumentRef qifDocument(const char* text)
{
    ORVCQIFParser parser;
    parser.setDateFormat(2); // month-day-year
    parser.setName(QStringLiteral("Wallet"));
    orv::Error error;
    ORVCQIFDocumentRef document = parser.parseQIFData(QByteArray(text), &error);
    EXPECT_TRUE(document) << error.debugDescription().toStdString();
    return document;
}

// The spec carries the QIF account itself as its import data; through it the importer gets from a
// spec back to the records to import.
ORVCAccountingImportAccountSpecRef qifSpec(const ORVCQIFAccountRef& account, quint64 accountClass = ORVCAccountClassChecking)
{
    return ORVCAccountingImportAccountSpec::makeWithAccountClass(accountClass, account->name(), QStringLiteral("USD"),
                                                                 ORVCAccountingImportObject::wrap(account));
}

// Makes one spec per account in document order, which is also the order a run works through them.
// Investment accounts get the investment class and the others count as checking, whatever their
// exact QIF type.
QList<ORVCAccountingImportAccountSpecRef> qifSpecs(const ORVCQIFDocumentRef& document)
{
    QList<ORVCAccountingImportAccountSpecRef> specs;
    for (const ORVCQIFAccountRef& account : document->accounts())
        specs.append(
            qifSpec(account, ORVCQIFAccount::isInvestmentType(account->type()) ? ORVCAccountClassInvestment : ORVCAccountClassChecking));
    return specs;
}

// Action 0 stands for a record without a known action. Shares and security can be left out, since
// the importer reads such a record by which of them are present.
std::shared_ptr<ORVCQIFInvestmentTransaction> investmentLine(qint32 action, const char* amountText, const char* shares = nullptr,
                                                             ORVCQIFSecurityRef security = nullptr)
{
    auto transaction = std::make_shared<ORVCQIFInvestmentTransaction>();
    transaction->setType(action);
    transaction->setAmount(amount(amountText));
    transaction->setShares(amount(shares));
    transaction->setSecurity(std::move(security));
    return transaction;
}

// Without a date the record is an undated one, for which the importer has to borrow a date.
std::shared_ptr<ORVCQIFBankTransaction> bankLine(ORVCQIFBankTransactionType type, const char* amountText,
                                                 std::optional<orv::Date> date = {})
{
    auto transaction = std::make_shared<ORVCQIFBankTransaction>();
    transaction->setType(type);
    transaction->setAmount(amount(amountText));
    transaction->setDate(date);
    return transaction;
}

// The category is a variant because a split line can point either at a QIF category or, for a
// transfer, at a QIF account.
ORVCQIFBankTransactionSplitItemRef splitLine(const QVariant& category, const char* amountText, const char* memo)
{
    auto item = std::make_shared<ORVCQIFBankTransactionSplitItem>();
    item->setCategory(category);
    item->setAmount(amount(amountText));
    item->setMemo(QString::fromUtf8(memo));
    return item;
}

// An importer that can be told to fail or cancel in the middle of a run.
class ScriptedQIFImporter : public ORVCAccountingQIFImporter {
public:
    // Returns before the base class is called, so a failing account gets none of the base
    // handling. The error's domain and code are arbitrary but must come out of the run unchanged.
    bool didCreatePrimaryAccount(Importer& importer, const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error) override
    {
        if (spec->accountName() == failingAccount) {
            if (error)
                *error = orv::Error(QStringLiteral("TestDomain"), 9);
            return false;
        }
        return ORVCAccountingQIFImporter::didCreatePrimaryAccount(importer, account, spec, error);
    }
    // The base class goes first, so the record is complete before the flag is set. A cancel
    // therefore takes effect after the cancelling account's first record, not before it.
    void didFinishImportingTransaction(Importer& importer, const Object& transaction) override
    {
        ORVCAccountingQIFImporter::didFinishImportingTransaction(importer, transaction);
        if (currentAccount() && currentAccount()->accountName() == cancellingAccount)
            setCanceled(true);
        if (onFinished)
            onFinished();
    }
    // Called after each finished record while the run is still going on, so it can observe state
    // that is gone once the run returns.
    std::function<void()> onFinished;
    QString failingAccount;
    QString cancellingAccount;
};

// A book with a scripted importer and a transaction importer that uses it as data source. The
// tests that call callbacks directly need that pair; run() goes through importQIFDocument instead.
struct QIFBook : ImportBook {
    QIFBook()
    {
        perform([&] {
            transactionImporter = std::make_shared<ORVCAccountingTransactionImporter>(context);
            transactionImporter->setDataSource(qif);
        });
    }

    // Runs the importer over the document in a child of the book's context.
    bool run(const ORVCQIFDocumentRef& document, const QList<ORVCAccountingImportAccountSpecRef>& specs)
    {
        // The import works in a child so that unfinished work stays out of the book: only what the
        // importer saves upwards is seen through the book's context afterwards.
        auto child = context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
        EXPECT_TRUE(child);
        bool imported = false;
        // The call waits for the block, so the result is set before it is returned. A failure's
        // details are left in the error member.
        child->performBlockAndWait([&] { imported = qif->importQIFDocument(document, specs, child, &error); });
        return imported;
    }

    // Searches the book's own context, not the child of a run, so an account that was made but not
    // committed comes back as null.
    std::shared_ptr<ORVCAccountingPrimaryAccount> named(const char* name)
    {
        std::shared_ptr<ORVCAccountingPrimaryAccount> account;
        perform([&] { account = context->primaryAccountForName(QString::fromUtf8(name)); });
        return account;
    }

    // Gives -1 for a missing account, so that a missing one cannot pass for one with no line
    // items.
    qsizetype lineItemCount(const char* name)
    {
        const auto account = named(name);
        qsizetype count = -1;
        if (account)
            perform([&] { count = orderedLineItems(*account).size(); });
        return count;
    }

    ORVCAccountingImportObject object(const ORVCQIFTransactionRef& transaction)
    {
        return ORVCAccountingQIFImporter::objectForTransaction(transaction);
    }

    std::shared_ptr<ScriptedQIFImporter> qif = std::make_shared<ScriptedQIFImporter>();
    std::shared_ptr<ORVCAccountingTransactionImporter> transactionImporter;
    orv::Error error;
};

} // namespace

// ---- The parsing operation ----

TEST(QIFParsingOperation, SpecsFollowTheAccountTypeTable)
{
    // The two accounts that must drop out do so for different reasons. "Clients" has a type that
    // is not imported, while "unknown: payee" is a bank account just like "Everyday", so its type
    // cannot be what excludes it. The 15 in the date can only be a day.
    const QByteArray data = "!Account\nNEveryday\nTBank\n^\nNClients\nTInvoice\n^\nNMortgage\nTOth L\n^\nNunknown: payee\nTBank\n^\n"
                            "!Type:Bank\nD01/15/2021\nT-1\n^\n";
    ImportBook book;
    auto operation = std::make_shared<ORVCAccountingQIFParsingOperation>(data, QStringLiteral("File"), QStringLiteral("EUR"));
    EXPECT_EQ(operation->dateFormatInferenceType(), 0);
    operation->setParentContext(book.context);
    operation->start();
    orv::Error error;
    const ORVCQIFDocumentRef document = operation->parsedQIFDocument(&error);
    ASSERT_TRUE(document) << error.debugDescription().toStdString();
    const auto specs = operation->accountSpecs();
    ASSERT_EQ(specs.size(), 2);
    EXPECT_EQ(specs.at(0)->accountName(), QStringLiteral("Everyday"));
    EXPECT_EQ(specs.at(0)->accountClass(), quint64(ORVCAccountClassChecking));
    // The file names no currency; the code handed to the operation is used for its accounts.
    EXPECT_EQ(specs.at(0)->accountCurrencyCode(), QStringLiteral("EUR"));
    // Compares identity, not content: the spec must hold the very account object of the parsed
    // document, because the import later reads its records from there.
    EXPECT_EQ(specs.at(0)->importAccountData().get<ORVCQIFAccount>(), document->accounts().at(0));
    EXPECT_EQ(specs.at(1)->accountName(), QStringLiteral("Mortgage"));
    EXPECT_EQ(specs.at(1)->accountClass(), quint64(ORVCAccountClassLoan));
}

TEST(QIFParsingOperation, AccountClassesByQIFType)
{
    // The classes are written as plain numbers, so a changed constant fails here, where a
    // comparison by name would follow the change. Types 4 and 5 share class 2000, and types 0 and
    // 9 to 11 give 0.
    const QList<std::pair<qint32, quint64>> table{{0, 0},    {1, 1001}, {2, 1000}, {3, 5001}, {4, 2000}, {5, 2000},
                                                  {6, 2003}, {7, 1},    {8, 4000}, {9, 0},    {10, 0},   {11, 0}};
    for (const auto& [type, accountClass] : table)
        EXPECT_EQ(ORVCAccountingQIFParsingOperation::accountClassForQIFAccountType(type), accountClass) << type;
}

TEST(QIFParsingOperation, UnreadableDataGivesTheReadersErrorAndNoSpecs)
{
    ImportBook book;
    // A split's amount that does not read still refuses the file (a transaction's own date or
    // amount only leaves that transaction out, named by the import).
    auto operation = std::make_shared<ORVCAccountingQIFParsingOperation>("!Type:Bank\nD01/10/2021\nT-5\nSFood\n$never\n^\n",
                                                                         QStringLiteral("File"), QStringLiteral("USD"));
    operation->setParentContext(book.context);
    // The start itself returns nothing. The outcome stays in the operation and is asked for
    // afterwards, the error through the out parameter.
    operation->start();
    orv::Error error;
    EXPECT_FALSE(operation->parsedQIFDocument(&error));
    EXPECT_EQ(error.code(), orv::NSFileReadCorruptFileError);
    EXPECT_TRUE(operation->accountSpecs().isEmpty());
}

// ---- Lookups ----

TEST(QIFImporter, AThreeLevelCategoryIsMadeWithItsAncestorsFirst)
{
    QIFBook book;
    book.perform([&] {
        // Only the full name is given, with no records for "Home" or "Home:Repairs", so the
        // importer has to derive both ancestors from the parts between the colons.
        auto category = std::make_shared<ORVCQIFCategory>(QStringLiteral("Home:Repairs:Plumbing"));
        category->setType(ORVCQIFCategoryTypeExpense);
        category->setTaxRelatedFlag(true);
        category->setTaxReferenceNumber(512);
        const auto made = book.qif->findCategoryForQIFCategory(category, true, true, *book.context);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->name(), QStringLiteral("Plumbing"));
        EXPECT_TRUE(made->taxable());
        // The number of the QIF record is stored as text.
        EXPECT_EQ(made->taxCode(), QStringLiteral("512"));
        const auto parent = book.context->categoryForFullName(QStringLiteral("Home:Repairs"));
        const auto grandparent = book.context->categoryForFullName(QStringLiteral("Home"));
        ASSERT_TRUE(parent && grandparent);
        EXPECT_EQ(made->parentAccount(), parent);
        EXPECT_EQ(parent->parentAccount(), grandparent);
        // The type is known for the last level only; the ancestors made for it take over its
        // expense class.
        EXPECT_EQ(grandparent->accountClass(), quint64(ORVCAccountClassExpenseCategory));
        EXPECT_EQ(made->accountClass(), quint64(ORVCAccountClassExpenseCategory));
        // Cached under the QIF name from now on.
        EXPECT_EQ(book.qif->findCategoryForQIFCategory(category, false, false, *book.context), made);
    });
}

TEST(QIFImporter, WithoutCreatingTheCategoryIsFoundByTheLowerCaseWordsOfItsName)
{
    QIFBook book;
    book.perform([&] {
        // The one category that can match. The QIF name below is split into words and lower-cased,
        // and "fuel" from its middle level meets "Fuel", although neither the full name nor the
        // last level agrees.
        const auto fuel = book.accountIn(ORVCAccountClassExpenseCategory, "Fuel", nullptr);
        auto category = std::make_shared<ORVCQIFCategory>(QStringLiteral("VEHICLE:FUEL:Diesel Oil"));
        category->setType(ORVCQIFCategoryTypeExpense);
        EXPECT_EQ(book.qif->findCategoryForQIFCategory(category, true, false, *book.context), fuel);
        // Finding a match must leave no trace of the QIF name's own levels in the book.
        EXPECT_FALSE(book.context->categoryForFullName(QStringLiteral("VEHICLE")));
        auto unknown = std::make_shared<ORVCQIFCategory>(QStringLiteral("Holidays"));
        // No word of this name matches a category, and as creation is off the answer is null
        // instead of a new category.
        EXPECT_FALSE(book.qif->findCategoryForQIFCategory(unknown, true, false, *book.context));
        EXPECT_FALSE(book.qif->findCategoryForQIFCategory(unknown, false, false, *book.context));
    });
}

TEST(QIFImporter, ACategoryThatCannotBeMadeIsLoggedAndAskedForAgain)
{
    QIFBook book;
    book.perform([&] {
        orvtest::LogCapture log;
        // The name ends in a colon, so its last level is empty and no category can be made from
        // it.
        auto category = std::make_shared<ORVCQIFCategory>(QStringLiteral("Auto:"));
        EXPECT_FALSE(book.qif->findCategoryForQIFCategory(category, true, true, *book.context));
        EXPECT_FALSE(book.qif->findCategoryForQIFCategory(category, true, true, *book.context));
        // Two lines for two calls show that a failure is not cached. The filter is compared letter
        // by letter with the log message, so the two texts must change together, spelling
        // included.
        EXPECT_EQ(log.lines().filter(QStringLiteral("QIF import faild to create category name")).size(), 2);
    });
}

TEST(QIFImporter, CategoriesOfTheListAreMadeParentsFirst)
{
    QIFBook book;
    // The child is listed before its parent on purpose. Made in file order, "Auto" would first
    // come into being as a bare ancestor of "Auto:Fuel", without the tax flag and the reference 77
    // that its own record carries.
    const auto document = qifDocument("!Type:Cat\nNAuto:Fuel\nE\n^\nNAuto\nDCar costs\nE\nT\nR77\n^\n!Type:Class\nNBusiness\n^\n");
    // No record uses the listed categories and classes, so these two switches are what gets them
    // made.
    book.qif->setCreateUnusedCategories(true);
    book.qif->setCreateUnusedTags(true);
    // An empty list of specs is a valid run: the lists of the document are imported without any
    // account.
    ASSERT_TRUE(book.run(document, {})) << book.error.debugDescription().toStdString();
    book.perform([&] {
        const auto parent = book.context->categoryForFullName(QStringLiteral("Auto"));
        const auto child = book.context->categoryForFullName(QStringLiteral("Auto:Fuel"));
        ASSERT_TRUE(parent && child);
        EXPECT_EQ(child->parentAccount(), parent);
        EXPECT_TRUE(parent->taxable());
        EXPECT_EQ(parent->taxCode(), QStringLiteral("77"));
        // The tax flag belongs to the record that has it and is not handed down to the children.
        EXPECT_FALSE(child->taxable());
        EXPECT_TRUE(tagForName(*book.context, QStringLiteral("Business"), false));
    });
}

TEST(QIFImporter, ASecurityOfAnotherCurrencyIsNotTakenBySymbol)
{
    QIFBook book;
    book.perform([&] {
        // The QIF security shares its symbol with this one and its name with the next, so each
        // lookup shows which of the two decided.
        const auto euroAcme = book.security("Acme Europe", "ACME", book.eur);
        const auto dollarAcme = book.security("Acme Corp", "ACMEUS", book.usd);
        auto qifSecurity = std::make_shared<ORVCQIFSecurity>();
        qifSecurity->setName(QStringLiteral("Acme Corp"));
        qifSecurity->setSymbol(QStringLiteral("ACME"));
        // The symbol goes before the name here: "ACME" picks the euro security although the dollar
        // one has exactly the name asked for.
        EXPECT_EQ(book.qif->findSecurityForQIFSecurity(qifSecurity, nullptr, false, *book.context), euroAcme) << "no target: any currency";
        // With dollars as target the euro holder of the symbol is passed over, and the search goes
        // on by name.
        EXPECT_EQ(book.qif->findSecurityForQIFSecurity(qifSecurity, book.usd, true, *book.context), dollarAcme) << "by name in dollars";

        auto initech = std::make_shared<ORVCQIFSecurity>();
        initech->setName(QStringLiteral("Initech"));
        initech->setSymbol(QStringLiteral("INTC"));
        initech->setType(ORVCQIFSecurityTypeETF);
        EXPECT_FALSE(book.qif->findSecurityForQIFSecurity(initech, book.usd, false, *book.context));
        // A new security needs a currency, so even with creation allowed a missing target gives
        // null.
        EXPECT_FALSE(book.qif->findSecurityForQIFSecurity(initech, nullptr, true, *book.context)) << "nothing made without a target";
        const auto made = book.qif->findSecurityForQIFSecurity(initech, book.usd, true, *book.context);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->currency(), book.usd);
        EXPECT_EQ(made->name(), QStringLiteral("Initech"));
        // The same code that the table of security types below gives for QIF type 11.
        EXPECT_EQ(made->securityType(), 10);
        // Once made, it is found again with creation off.
        EXPECT_EQ(book.qif->findSecurityForQIFSecurity(initech, book.usd, false, *book.context), made);

        // A symbol another currency's security holds cannot be given again: logged, nothing made.
        auto clash = std::make_shared<ORVCQIFSecurity>();
        clash->setName(QStringLiteral("Acme Americas"));
        clash->setSymbol(QStringLiteral("ACME"));
        orvtest::LogCapture log;
        EXPECT_FALSE(book.qif->findSecurityForQIFSecurity(clash, book.usd, true, *book.context));
        EXPECT_TRUE(log.contains(QStringLiteral("QIF - Could not create security name: Acme Americas symbol: ACME currency:USD")));
    });
}

TEST(QIFImporter, SecurityTypesByQIFType)
{
    // Several QIF types fall together, so the mapping cannot be turned round: 0, 1 and 7 give 1, 3
    // and 10 give 3, and 5 and 6 give 11. Type 15 gives 0.
    const QList<std::pair<qint32, qint64>> table{{0, 1}, {1, 1}, {2, 2},  {3, 3},   {4, 4},  {5, 11}, {6, 11}, {7, 1},
                                                 {8, 7}, {9, 5}, {10, 3}, {11, 10}, {12, 6}, {13, 9}, {14, 8}, {15, 0}};
    for (const auto& [qifType, type] : table)
        EXPECT_EQ(ORVCAccountingQIFImporter::secutiyTypeForQIFSecurityType(qifType), type) << qifType;
}

// ---- Types and signs ----

TEST(QIFImporter, EveryActionGivesItsTypeDistributionAndSigns)
{
    struct Case {
        qint32 action;
        qint64 baseType;
        qint64 distribution;
        bool amountNegated;
        bool sharesNegated;
    };
    // Action 5 has no row because such records are ignored before their type matters. Actions 19
    // to 22 repeat base types of earlier rows with distribution 3, and 25 to 35 repeat others with
    // distribution 2, the value that records naming a transfer account get. The signs stay those
    // of the plain action, so 27 negates the amount just as 1 does.
    const QList<Case> table{{1, 100, 1, true, false},   {2, 101, 1, false, true},   {3, 104, 1, false, true},   {4, 103, 1, true, false},
                            {6, 210, 1, false, false},  {7, 105, 1, false, true},   {8, 210, 1, false, true},   {9, 301, 1, false, false},
                            {10, 304, 1, false, false}, {11, 303, 1, false, false}, {12, 303, 1, false, false}, {13, 302, 1, false, false},
                            {14, 304, 1, true, true},   {15, 310, 1, false, false}, {16, 250, 1, false, false}, {17, 210, 1, true, false},
                            {18, 211, 1, false, true},  {19, 302, 3, false, false}, {20, 303, 3, false, false}, {21, 301, 3, false, false},
                            {22, 304, 3, false, false}, {23, 1, 1, false, false},   {24, 2, 1, true, true},     {25, 1, 2, false, false},
                            {26, 2, 2, true, true},     {27, 100, 2, true, false},  {28, 101, 2, false, true},  {29, 301, 2, false, false},
                            {30, 304, 2, false, false}, {31, 303, 2, false, false}, {32, 303, 2, false, false}, {33, 302, 2, false, false},
                            {34, 304, 2, true, true},   {35, 310, 2, false, false}, {36, 3, 1, false, false},   {37, 3, 1, true, true}};
    QIFBook book;
    book.perform([&] {
        for (const Case& entry : table) {
            // Actions count from 1 and the list of their names from 0.
            SCOPED_TRACE(ORVCQIFInvestmentTransaction::actionStrings().at(entry.action - 1).toStdString());
            const auto object = book.object(investmentLine(entry.action, "10", "4"));
            qint64 distribution = 0;
            const auto type = book.qif->transactionTypeForTransaction(*book.transactionImporter, object, &distribution);
            ASSERT_TRUE(type);
            EXPECT_EQ(type->baseType(), entry.baseType);
            EXPECT_EQ(distribution, entry.distribution);
            // The records hold unsigned figures, 10 and 4, and the importer supplies the sign.
            // Action 1 becomes -10 in cash and 4 in shares, action 2 becomes 10 and -4, and action
            // 14 negates both.
            EXPECT_EQ(book.qif->amountForTransaction(*book.transactionImporter, object), dec(entry.amountNegated ? "-10" : "10"));
            EXPECT_EQ(book.qif->securitySharesForTransaction(*book.transactionImporter, object), dec(entry.sharesNegated ? "-4" : "4"));
        }
    });
}

TEST(QIFImporter, GrantsAreIgnoredAndUnknownActionsReadByContent)
{
    QIFBook book;
    // Needs no name or symbol: for reading a record by its content it only matters that a security
    // is there.
    auto acme = std::make_shared<ORVCQIFSecurity>();
    book.perform([&] {
        // Action 5 is the one the table of actions leaves out.
        EXPECT_EQ(book.qif->transactionShouldBeIgnored(*book.transactionImporter, book.object(investmentLine(5, "1"))), true);
        EXPECT_EQ(book.qif->transactionShouldBeIgnored(*book.transactionImporter, book.object(investmentLine(1, "1"))), false);
        EXPECT_EQ(
            book.qif->transactionShouldBeIgnored(*book.transactionImporter, book.object(bankLine(ORVCQIFBankTransactionTypeNone, "1"))),
            false);
        struct Case {
            const char* name;
            std::shared_ptr<ORVCQIFInvestmentTransaction> transaction;
            qint64 baseType;
        };
        // With a security and shares the record is a buy or a sale (100 or 101), with a security
        // alone it is 301, and without one it is plain cash, 1 for in and 2 for out. Zero is the
        // edge to watch: under action 0 it counts as cash in, under the unknown number 99 as cash
        // out.
        const QList<Case> table{{"cash out", investmentLine(0, "-25"), 2},
                                {"cash in", investmentLine(0, "0", "0"), 1},
                                {"shares in", investmentLine(0, "-25", "3", acme), 100},
                                {"shares out", investmentLine(0, "25", "-3", acme), 101},
                                {"security only", investmentLine(0, "25", nullptr, acme), 301},
                                {"unknown number, positive", investmentLine(99, "25"), 1},
                                {"unknown number, zero", investmentLine(99, "0"), 2}};
        for (const Case& entry : table) {
            qint64 distribution = 0;
            const auto type =
                book.qif->transactionTypeForTransaction(*book.transactionImporter, book.object(entry.transaction), &distribution);
            ASSERT_TRUE(type) << entry.name;
            EXPECT_EQ(type->baseType(), entry.baseType) << entry.name;
            EXPECT_EQ(distribution, 1) << entry.name;
        }
    });
}

TEST(QIFImporter, BankTypesFollowTheNLine)
{
    struct Case {
        ORVCQIFBankTransactionType type;
        const char* amount;
        qint64 baseType;
    };
    // A type from the N line beats the sign: a deposit of -5 stays 1 and a withdrawal of 5 stays
    // 2. Where the sign decides, zero needs a side: without a type and for ATM it counts as money
    // in, for a printed check as money out.
    const QList<Case> table{{ORVCQIFBankTransactionTypeDeposit, "-5", 1}, {ORVCQIFBankTransactionTypeWithdrawal, "5", 2},
                            {ORVCQIFBankTransactionTypeTransfer, "5", 3}, {ORVCQIFBankTransactionTypeEFT, "-5", 3},
                            {ORVCQIFBankTransactionTypeCheck, "-5", 4},   {ORVCQIFBankTransactionTypeNone, "0", 1},
                            {ORVCQIFBankTransactionTypeNone, "-5", 2},    {ORVCQIFBankTransactionTypeATM, "0", 1},
                            {ORVCQIFBankTransactionTypePrint, "0", 2},    {ORVCQIFBankTransactionTypePrint, "5", 1}};
    QIFBook book;
    book.perform([&] {
        for (const Case& entry : table) {
            // Starts at a value that is never expected, so the 0 below must have been written by
            // the call. Bank records have no distribution.
            qint64 distribution = 9;
            const auto type = book.qif->transactionTypeForTransaction(*book.transactionImporter,
                                                                      book.object(bankLine(entry.type, entry.amount)), &distribution);
            ASSERT_TRUE(type);
            EXPECT_EQ(type->baseType(), entry.baseType) << entry.type << " " << entry.amount;
            EXPECT_EQ(distribution, 0);
        }
    });
}

TEST(QIFImporter, ASplitChangesTheHeldSharesByTheRatioPerTen)
{
    QIFBook book;
    book.perform([&] {
        auto& importer = *book.transactionImporter;
        // The share field of a split holds new shares per ten old ones. 20 means 20 / 10 = 2 for
        // 1, so 100 held become 200 and the change is 100.
        EXPECT_EQ(book.qif->changeInSharesForSplitTransaction(importer, book.object(investmentLine(16, nullptr, "20")), dec("100")),
                  dec("100"));
        // 5 / 10 leaves 50 of the 100 shares, a change of -50.
        EXPECT_EQ(book.qif->changeInSharesForSplitTransaction(importer, book.object(investmentLine(16, nullptr, "5")), dec("100")),
                  dec("-50"));
        // A ratio of zero would wipe out the holding, so it gives no change at all, as do a
        // missing ratio and an action that is not a split.
        EXPECT_FALSE(book.qif->changeInSharesForSplitTransaction(importer, book.object(investmentLine(16, nullptr, "0")), dec("100")));
        EXPECT_FALSE(book.qif->changeInSharesForSplitTransaction(importer, book.object(investmentLine(16, nullptr, nullptr)), dec("100")));
        EXPECT_FALSE(book.qif->changeInSharesForSplitTransaction(importer, book.object(investmentLine(1, nullptr, "20")), dec("100")));
    });
}

// ---- Dates ----

TEST(QIFImporter, UndatedTransactionsTakeTheDateOfANeighbour)
{
    QIFBook book;
    auto account = std::make_shared<ORVCQIFAccount>();
    const auto first = bankLine(ORVCQIFBankTransactionTypeNone, "1", noonOfDay(10));
    const auto undated = bankLine(ORVCQIFBankTransactionTypeNone, "12");
    const auto third = bankLine(ORVCQIFBankTransactionTypeNone, "3", noonOfDay(30));
    const auto zero = bankLine(ORVCQIFBankTransactionTypeNone, "0");
    // The order of adding matters, as neighbours are the records before and after in the account's
    // list.
    for (const auto& transaction : {first, undated, third, zero})
        account->addTransaction(transaction);
    book.perform([&] {
        // The neighbours are looked up in the QIF account that this spec wraps.
        book.transactionImporter->setAccountSpec(qifSpec(account));
        // Both neighbours have dates, the 10th before and the 30th after, and the one before wins.
        EXPECT_EQ(book.qif->dateForTransaction(*book.transactionImporter, book.object(undated)), noonOfDay(10));
        EXPECT_EQ(undated->date(), noonOfDay(10)) << "the made-up date is kept";
        // A record of zero gets no borrowed date, although the dated one of the 30th stands right
        // before it.
        EXPECT_FALSE(book.qif->dateForTransaction(*book.transactionImporter, book.object(zero)));

        // The date borrowed above was written into the record, so it has to be cleared before the
        // search can run again.
        undated->setDate(std::nullopt);
        first->setDate(std::nullopt);
        // With nothing dated before it, the search turns to the records after it.
        EXPECT_EQ(book.qif->dateForTransaction(*book.transactionImporter, book.object(undated)), noonOfDay(30));
        // The first record has no predecessor at all and also ends up with the 30th, whether by
        // way of the date just stored in its neighbour or from the third record.
        EXPECT_EQ(book.qif->dateForTransaction(*book.transactionImporter, book.object(first)), noonOfDay(30));
    });
}

// ---- Splits ----

TEST(QIFImporter, SplitLinesToOneAccountAreJoined)
{
    auto savings = std::make_shared<ORVCQIFAccount>();
    auto food = std::make_shared<ORVCQIFCategory>(QStringLiteral("Food"));
    // Both lines hold the same account object, which is what makes them duplicates.
    const QVariant toSavings = QVariant::fromValue(savings);
    for (const bool secondMemo : {false, true}) {
        // Only lines to accounts are joined. The two Food lines stay apart, so four lines become
        // three, and the joined one takes the place of the first of its pair: -30 and -20 give
        // -50.
        const auto merged = ORVCAccountingQIFImporter::mergeDuplicateSplitAccounts(
            {splitLine(QVariant::fromValue(food), "-5", "lunch"), splitLine(toSavings, "-30", "first"),
             splitLine(toSavings, "-20", secondMemo ? "second" : ""), splitLine(QVariant::fromValue(food), "-7", "")});
        ASSERT_EQ(merged.size(), 3);
        EXPECT_EQ(merged.at(0)->memo(), QStringLiteral("lunch"));
        EXPECT_EQ(orvcQIFAccountOf(merged.at(1)->category()), savings);
        EXPECT_EQ(merged.at(1)->amount(), dec("-50"));
        // Memos are strung together with "; ", and an empty one adds neither text nor separator.
        EXPECT_EQ(merged.at(1)->memo(), secondMemo ? QStringLiteral("first; second") : QStringLiteral("first"));
        EXPECT_EQ(merged.at(2)->amount(), dec("-7"));
    }
}

TEST(QIFImporter, ASplitLineToAnAccountHoldingTheOtherLegTakesThatLegOver)
{
    QIFBook book;
    // Savings already holds the deposit of this transfer, its other leg uncategorised.
    const auto document = qifDocument("!Account\nNEveryday\nTBank\n^\n!Type:Bank\nD01/10/2021\nT-80\nPSplit\nSFood\n$-30\n"
                                      "S[Savings]\nEto savings\n$-50\n^\n");
    book.qif->setCreateCategories(true);
    book.perform([&] {
        const auto savings =
            book.context->insertNewPrimaryAccountOfClass(ORVCAccountClassSavings, QStringLiteral("Savings"), book.usd, true, QString());
        ASSERT_TRUE(savings);
        // Same day and amount as the split line, which is what lets the importer recognise it as
        // the other side of the transfer.
        const auto deposit = insertNewTransactionOfType(*savings, transactionTypeForBaseType(*book.context, 1),
                                                        document->accounts().first()->transactions().first()->date(), dec("50"));
        ASSERT_TRUE(deposit);
        // Marks the deposit as downloaded from the bank. The mark has to survive the import, or a
        // later download could no longer recognise the entry.
        ASSERT_TRUE(deposit->insertNewSourceForType(kORVCAccountingLineItemSourceOFX, QStringLiteral("bank-id"), noonOfDay(1), dec("50"),
                                                    QString(), 1, true));
    });
    ASSERT_TRUE(book.run(document, qifSpecs(document))) << book.error.debugDescription().toStdString();
    book.perform([&] {
        const auto checking = book.context->primaryAccountForName(QStringLiteral("Everyday"));
        const auto savings = book.context->primaryAccountForName(QStringLiteral("Savings"));
        ASSERT_TRUE(checking && savings);
        const auto lines = orderedLineItems(*checking);
        // The record gives one line in this account however many split lines it has.
        ASSERT_EQ(lines.size(), 1);
        const auto transaction = lines.first()->transaction();
        EXPECT_EQ(transaction->title(), QStringLiteral("Split"));
        // The order of the legs is not fixed, so they are turned into text and sorted before they
        // are compared.
        QStringList legs;
        for (const auto& line : transaction->lineItems())
            legs.append(QStringLiteral("%1 %2 %3")
                            .arg(line->account() ? line->account()->name() : QStringLiteral("-"), line->transactionAmount()->toString(),
                                 line->memo()));
        legs.sort();
        // Split amounts are written from the paying account's side and change sign on their legs:
        // -30 becomes 30 for Food and -50 becomes 50 for Savings. With the -80 of the account
        // itself the three add up to zero. The space after an amount is all that shows of an empty
        // memo.
        EXPECT_EQ(legs,
                  (QStringList{QStringLiteral("Everyday -80 "), QStringLiteral("Food 30 "), QStringLiteral("Savings 50 to savings")}));
        // The savings leg took over the bank's source; the old deposit is left without accounts.
        const auto savingsLines = orderedLineItems(*savings);
        // A second line here would mean that the deposit and the split leg both count, giving
        // Savings 100 instead of 50.
        ASSERT_EQ(savingsLines.size(), 1);
        EXPECT_EQ(savingsLines.first()->transaction(), transaction);
        EXPECT_TRUE(savingsLines.first()->sourceForType(kORVCAccountingLineItemSourceOFX));
    });
}

TEST(QIFImporter, SplitLinesIntoOtherAccountsAreWrittenWithTheirBalancesHeld)
{
    QIFBook book;
    // Three transfers of the same amount on consecutive days, so each new leg has earlier ones
    // nearby that look just like its partner.
    const auto document = qifDocument("!Account\nNEveryday\nTBank\n^\n!Type:Bank\n"
                                      "D01/10/2021\nT-80\nSFood\n$-30\nS[Savings]\n$-50\n^\n"
                                      "D01/11/2021\nT-90\nSFood\n$-40\nS[Savings]\n$-50\n^\n"
                                      "D01/12/2021\nT-70\nSFood\n$-20\nS[Savings]\n$-50\n^\n");
    std::shared_ptr<ORVCAccountingPrimaryAccount> savings;
    book.perform([&] {
        savings =
            book.context->insertNewPrimaryAccountOfClass(ORVCAccountClassSavings, QStringLiteral("Savings"), book.usd, true, QString());
        ASSERT_TRUE(savings);
    });
    int writesWhileHeld = 0;
    book.qif->onFinished = [&] {
        if (savings->isEditingLineItems())
            ++writesWhileHeld;
    };
    auto child = book.context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    child->performBlockAndWait([&] {
        // The run edits the child's own object for Savings, so the state has to be read from that
        // one and not from the book's.
        const auto childSavings = child->primaryAccountForName(QStringLiteral("Savings"));
        // Holds childSavings by reference, so it may only be called within this block.
        book.qif->onFinished = [&] {
            if (childSavings->isEditingLineItems())
                ++writesWhileHeld;
        };
        EXPECT_TRUE(book.qif->importQIFDocument(document, qifSpecs(document), child, &book.error))
            << book.error.debugDescription().toStdString();
        EXPECT_EQ(writesWhileHeld, 3) << "the split lines' account is held while the batch is written";
        // The hold must end with the run; a left-over one would keep later changes out of the
        // balances.
        EXPECT_FALSE(childSavings->isEditingLineItems());
        EXPECT_EQ(orderedLineItems(*childSavings).size(), 3) << "each split keeps its own leg: none takes over an earlier one";
        QStringList wrong;
        orv::Error error;
        // While the account is held its running balances are not kept up line by line, so they are
        // checked once the hold is over.
        EXPECT_TRUE(verifyRunningBalances(*child, false, &wrong, &error)) << wrong.join(u',').toStdString();
    });
}

// ---- Transfers ----

TEST(QIFImporter, TheClosestTransferCandidateWithinAWeekIsFound)
{
    QIFBook book;
    book.perform([&] {
        // Withdrawals from checking, their uncategorised legs of +40 waiting for the other side.
        const auto twoDays = book.cashTransaction(book.cash(), 2, 102, "-40");
        const auto fiveDays = book.cashTransaction(book.cash(), 2, 95, "-40");
        // The search returns the leg opposite the cash line, not the cash line itself. A missing
        // sibling gives null instead of a failed index.
        const auto legOf = [](const ORVCAccountingLineItemRef& line) { return line->orderedSiblingLineItems().value(0); };
        const auto found = book.qif->findLineItemToTransferIntoTargetAccount(book.cash(), book.investment(), dec("40"), noonOfDay(100),
                                                                             book.usd, *book.context);
        EXPECT_EQ(found, legOf(twoDays));
        EXPECT_NE(found, legOf(fiveDays));
        // Seven days are 604800 seconds, so this lies one second past the limit for the later
        // candidate, and the earlier one is further away still.
        const auto week = noonOfDay(102).addingTimeInterval(604801);
        EXPECT_FALSE(book.qif->findLineItemToTransferIntoTargetAccount(book.cash(), book.investment(), dec("40"),
                                                                       week.addingTimeInterval(0), book.usd, *book.context));
        EXPECT_FALSE(
            book.qif->findLineItemToTransferIntoTargetAccount(book.cash(), book.cash(), dec("40"), noonOfDay(100), book.usd, *book.context))
            << "a leg beside the source account is no partner";
    });
}

TEST(QIFImporter, ABuyFromATransferAccountSearchesWithTheAmountNegatedBack)
{
    QIFBook book;
    const auto document =
        qifDocument("!Account\nNBrokerage\nTInvst\n^\n!Type:Invst\nD01/10/2021\nNBuyX\nYAcme\nQ10\nT1000\nL[Checking]\n$1000\n^\n");
    const auto buy = document->accounts().first()->transactions().first();
    book.perform([&] {
        // The cash side of the purchase, entered beforehand. Its other leg is +1000 and still has
        // no account.
        const auto withdrawal =
            insertNewTransactionOfType(*book.cash(), transactionTypeForBaseType(*book.context, 2), buy->date(), dec("-1000"));
        ASSERT_TRUE(withdrawal);
        // The callbacks ask for the account being imported into, which a full run would have set.
        book.transactionImporter->setPrimaryAccount(book.investment());
        const auto object = book.object(buy);
        qint64 distribution = 0;
        EXPECT_EQ(book.qif->transactionTypeForTransaction(*book.transactionImporter, object, &distribution)->baseType(), 100);
        // The X form of the action names a transfer account and so gets distribution 2.
        EXPECT_EQ(distribution, 2);
        EXPECT_EQ(book.qif->amountForTransaction(*book.transactionImporter, object), dec("-1000"));
        EXPECT_EQ(book.qif->securitySharesForTransaction(*book.transactionImporter, object), dec("10"));
        bool eligible = false;
        // The buy's amount is -1000, while the waiting leg holds +1000. Searched with the amount
        // as it stands, the leg would never match, so the sign is turned back first. The result
        // has two layers: an outer value means that the importer gave an answer, the inner one is
        // the line found or null.
        const auto found = book.qif->findTransferLineItemForTransaction(*book.transactionImporter, object, &eligible);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, withdrawal->orderedSiblingLineItems().value(0));
        EXPECT_TRUE(eligible);
    });
}

TEST(QIFImporter, TransferEligibilityFollowsTheCategoryAndTheFile)
{
    QIFBook book;
    // One record without a category, one with a transfer to an account that does not exist, and
    // one with an ordinary category.
    const auto oneAccount = qifDocument("!Type:Bank\nD01/10/2021\nT-5\n^\nD01/11/2021\nT-6\nL[Nowhere]\n^\nD01/12/2021\nT-7\nLFood\n^\n");
    const auto twoAccounts = qifDocument("!Account\nNA\nTBank\n^\n!Type:Bank\nD01/10/2021\nT-5\n^\n!Account\nNB\nTBank\n^\n");
    // The importer knows its document only during a run: ask from inside one.
    struct Probe : ORVCAccountingQIFImporter {
        // Asks about each record just after it is written, when the document of the run is still
        // known to the importer.
        void didFinishImportingTransaction(Importer& importer, const Object& transaction) override
        {
            // Starts as true, so a 0 among the answers has been set by the call.
            bool eligible = true;
            const auto found = findTransferLineItemForTransaction(importer, transaction, &eligible);
            // -1 marks an answer that was missing or did find a line. Neither is expected, so it
            // can never be mixed up with eligible (1) or not eligible (0).
            answers.append(found.has_value() && !*found ? int(eligible) : -1);
        }
        QList<int> answers;
    };
    // In a file with one account only the record without a category may be matched to a transfer
    // later. With two accounts in the file the same kind of record is not eligible.
    for (const auto& [document, answers] : {std::pair{oneAccount, QList<int>{1, 0, 0}}, std::pair{twoAccounts, QList<int>{0}}}) {
        // A new probe for each document, as the answers pile up in it.
        auto probe = std::make_shared<Probe>();
        orv::Error error;
        auto child = book.context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
        child->performBlockAndWait(
            [&] { EXPECT_TRUE(probe->importQIFDocument(document, {qifSpec(document->accounts().first())}, child, &error)); });
        EXPECT_EQ(probe->answers, answers);
    }
}

TEST(QIFImporter, TwoAccountsTransferringToEachOtherGiveOneTransactionPerTransfer)
{
    QIFBook book;
    // Each transfer is told twice, once from each side with opposite signs. Everyday comes first
    // and writes both legs; the records of Savings must then find theirs instead of adding new
    // ones.
    const auto document = qifDocument("!Account\nNEveryday\nTBank\n^\n!Type:Bank\nD01/10/2021\nT-500\nPTo savings\nL[Savings]\n^\n"
                                      "D01/20/2021\nT-20\nL[Savings]\n^\n"
                                      "!Account\nNSavings\nTBank\n^\n!Type:Bank\nD01/10/2021\nT500\nPFrom checking\nL[Everyday]\n^\n"
                                      "D01/20/2021\nT20\nL[Everyday]\n^\n");
    ASSERT_TRUE(book.run(document, qifSpecs(document))) << book.error.debugDescription().toStdString();
    book.perform([&] {
        const auto checking = book.context->primaryAccountForName(QStringLiteral("Everyday"));
        const auto savings = book.context->primaryAccountForName(QStringLiteral("Savings"));
        ASSERT_TRUE(checking && savings);
        const auto checkingLines = orderedLineItems(*checking);
        const auto savingsLines = orderedLineItems(*savings);
        ASSERT_EQ(checkingLines.size(), 2);
        // Without the match there would be four lines here: two from the other side's transfers
        // and two of its own.
        ASSERT_EQ(savingsLines.size(), 2);
        EXPECT_EQ(checkingLines.at(0)->transaction(), savingsLines.at(0)->transaction());
        EXPECT_EQ(checkingLines.at(1)->transaction(), savingsLines.at(1)->transaction());
        EXPECT_EQ(savingsLines.at(0)->transactionAmount(), dec("500"));
    });
}

// "CX" (and "CR") is reconciled: the records go on one statement of the import, from the first
// such record's date to the last; "C*" is cleared only. The same file again makes no second
// statement.
TEST(QIFImporter, ReconciledRecordsGoOnAStatementOfTheImport)
{
    QIFBook book;
    const char* text = "!Account\nNEveryday\nTBank\n^\n!Type:Bank\nD01/10/2021\nT-500\nCX\nPRent\n^\n"
                       "D01/12/2021\nT-20\nC*\nPKiosk\n^\nD01/14/2021\nT-30\nCR\nPBakery\n^\nD01/16/2021\nT-5\nPNews\n^\n";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Parsed anew for each run, since an import can write into the parsed records, as it does
        // with borrowed dates.
        const auto document = qifDocument(text);
        ASSERT_TRUE(book.run(document, qifSpecs(document))) << book.error.debugDescription().toStdString();
    }
    book.perform([&] {
        const auto account = book.context->primaryAccountForName(QStringLiteral("Everyday"));
        ASSERT_TRUE(account);
        const auto lines = orderedLineItems(*account);
        // Still four after two runs, so the second run recognised the records of the first.
        ASSERT_EQ(lines.size(), 4);
        QStringList states;
        for (const auto& lineItem : lines)
            states << QString::number(lineItem->reconciledState());
        EXPECT_EQ(states.join(u' ').toStdString(), "2 1 2 0");
        const auto statement = std::dynamic_pointer_cast<ORVCAccountingStatement>(lines.at(0)->statement());
        ASSERT_TRUE(statement);
        EXPECT_EQ(lines.at(2)->statement(), lines.at(0)->statement()) << "one statement for both";
        EXPECT_EQ(statement->startDate(), lines.at(0)->transaction()->date());
        EXPECT_EQ(statement->endDate(), lines.at(2)->transaction()->date());
        EXPECT_EQ(statement->beginningBalance(), dec("0"));
        // Only the reconciled records count: -500 and -30 make -530, while the -20 and the -5 stay
        // out, although the -20 falls between the statement's dates.
        EXPECT_EQ(statement->endingBalance(), dec("-530"));
    });
}

// ---- Runs ----

TEST(QIFImporter, AFailingAccountStopsTheRunAfterTheAccountsBeforeItAreCommitted)
{
    QIFBook book;
    // The price list comes last on purpose. Prices are imported after the accounts, so a run that
    // stops at the second account must not reach them.
    const auto document = qifDocument("!Account\nNFirst\nTBank\n^\n!Type:Bank\nD01/10/2021\nT-1\n^\n"
                                      "!Account\nNSecond\nTBank\n^\n!Type:Bank\nD01/10/2021\nT-2\n^\n"
                                      "!Account\nNThird\nTBank\n^\n!Type:Bank\nD01/10/2021\nT-3\n^\n"
                                      "!Type:Prices\n\"PINE\",12.5,\"01/11/2021\"\n^\n");
    ORVCAccountingSecurityRef pine;
    book.perform([&] { pine = book.security("Pine", "PINE", book.usd); });
    book.qif->setImportSecurityPrices(true);
    book.qif->failingAccount = QStringLiteral("Second");
    EXPECT_FALSE(book.run(document, qifSpecs(document)));
    EXPECT_TRUE(book.error.is(QStringLiteral("TestDomain"), 9));
    // The first account was committed before the second was begun, and a later failure does not
    // take it back.
    EXPECT_EQ(book.lineItemCount("First"), 1);
    // The failure comes just after this account is made, so it existed in the child but was never
    // saved into the book.
    EXPECT_FALSE(book.named("Second"));
    EXPECT_FALSE(book.named("Third"));
    // The importer keeps pointing at the account where it stopped, which tells a caller which one
    // failed.
    EXPECT_EQ(book.qif->currentAccount()->accountName(), QStringLiteral("Second"));
    book.perform([&] {
        const auto history = ORVCAccountingSecurityPriceItem::securityPriceItemForId(pine->uniqueID(), *book.moc());
        // No history object and an empty one both mean that no price was stored.
        EXPECT_TRUE(!history || history->securityPrices().isEmpty());
    });

    // The same file without the failure stores the price.
    QIFBook clean;
    ORVCAccountingSecurityRef cleanPine;
    clean.perform([&] { cleanPine = clean.security("Pine", "PINE", clean.usd); });
    clean.qif->setImportSecurityPrices(true);
    EXPECT_TRUE(clean.run(document, qifSpecs(document))) << clean.error.debugDescription().toStdString();
    clean.perform([&] {
        const auto history = ORVCAccountingSecurityPriceItem::securityPriceItemForId(cleanPine->uniqueID(), *clean.moc());
        ASSERT_TRUE(history);
        EXPECT_EQ(history->securityPrices().size(), 1);
    });
}

TEST(QIFImporter, CancellingDuringTheSecondAccountFailsWithTheCancelError)
{
    QIFBook book;
    // The second account has two records, so there is still work left when the flag is set after
    // the first of them.
    const auto document = qifDocument("!Account\nNFirst\nTBank\n^\n!Type:Bank\nD01/10/2021\nT-1\n^\n"
                                      "!Account\nNSecond\nTBank\n^\n!Type:Bank\nD01/10/2021\nT-2\n^\nD01/11/2021\nT-3\n^\n");
    book.qif->cancellingAccount = QStringLiteral("Second");
    EXPECT_FALSE(book.run(document, qifSpecs(document)));
    // A cancelled run counts as failed and is told apart from other failures by this domain and
    // code.
    EXPECT_TRUE(book.error.is(orv::NSCocoaErrorDomain, orv::NSUserCancelledError)) << book.error.debugDescription().toStdString();
    EXPECT_EQ(book.lineItemCount("First"), 1);
    // The record already written for this account is lost with it: accounts are committed whole or
    // not at all.
    EXPECT_FALSE(book.named("Second"));
    // The run does not clear the flag when it ends.
    EXPECT_TRUE(book.qif->canceled());
}

TEST(QIFImporter, ADatelessPriceAdvancesTheProgressAndStoresNothing)
{
    QIFBook book;
    // The first price has an empty date and the second a full one; both count as work done.
    const auto document = qifDocument("!Type:Prices\n\"PINE\",12.5,\"\"\n^\n\"PINE\",13,\"01/12/2021\"\n^\n");
    ORVCAccountingSecurityRef pine;
    book.perform([&] { pine = book.security("Pine", "PINE", book.usd); });
    const auto progress = ORVFProgressItem::create();
    book.qif->setProgressItem(progress);
    book.qif->setImportSecurityPrices(true);
    ASSERT_TRUE(book.run(document, {})) << book.error.debugDescription().toStdString();
    EXPECT_EQ(book.qif->currentProgress(), 2u);
    // The range is counted from the price records alone, as the run has no accounts. A skipped
    // record has to count too, or the progress would stop at 1 of 2.
    EXPECT_EQ(progress->maxValue(), 2);
    EXPECT_EQ(progress->value(), 2);
    book.perform([&] {
        const auto history = ORVCAccountingSecurityPriceItem::securityPriceItemForId(pine->uniqueID(), *book.moc());
        ASSERT_TRUE(history);
        EXPECT_EQ(history->securityPrices().size(), 1);
    });
}

TEST(QIFImporter, ProgressMovesAboutOnceAThousandthOfTheRange)
{
    auto account = std::make_shared<ORVCQIFAccount>();
    for (int index = 0; index < 5000; ++index)
        account->addTransaction(bankLine(ORVCQIFBankTransactionTypeNone, "1"));
    ORVCAccountingQIFImporter importer;
    const auto progress = ORVFProgressItem::create();
    importer.setProgressItem(progress);
    // No document is needed: the records of the specs' accounts make up the range.
    importer.initializeProgressForQIFDocument(nullptr, {qifSpec(account)});
    EXPECT_EQ(progress->maxValue(), 5000);
    int changes = 0;
    double last = progress->value();
    for (int index = 0; index < 5000; ++index) {
        // The steps are added up, and the item is only touched once they reach a thousandth of the
        // range: 5000 / 1000 = 5, so it moves at 5, 10, 15 and so on.
        importer.incrementProgressBy(1);
        if (progress->value() != last) {
            ++changes;
            last = progress->value();
        }
    }
    EXPECT_EQ(changes, 1000);
    // The last step falls exactly on the end, so no remainder is left waiting.
    EXPECT_EQ(progress->value(), 5000);
}

TEST(QIFImportOperation, RunsTheImporterAndCancelReachesIt)
{
    QIFBook book;
    const auto document =
        qifDocument("!Account\nNEveryday\nTBank\nDOur account\nL1500\n^\n!Type:Bank\nD01/10/2021\nT-1\nPShop\nLFood\n^\n");
    auto operation = std::make_shared<ORVCAccountingQIFImportOperation>(document, qifSpecs(document), QStringLiteral("USD"), book.context);
    // The settings an operation starts out with, read before any is changed.
    EXPECT_TRUE(operation->autoMatchTransfers());
    EXPECT_TRUE(operation->importer()->createCategories());
    EXPECT_TRUE(operation->importer()->importSecurityPrices());
    EXPECT_FALSE(operation->importer()->createUnusedSecurities());
    // Has to be set before the start, as the import runs inside it.
    operation->setUseImportedBankCategories(true);
    operation->start();
    EXPECT_EQ(operation->operationResult(), true) << operation->operationError().debugDescription().toStdString();
    // The operation brings its own importer and was given the book's context as parent, so its
    // result shows up here without the book's run().
    const auto account = book.named("Everyday");
    ASSERT_TRUE(account);
    book.perform([&] {
        EXPECT_EQ(account->note(), QStringLiteral("Our account"));
        EXPECT_EQ(account->thresholdBalance(), dec("1500"));
        const auto lines = orderedLineItems(*account);
        ASSERT_EQ(lines.size(), 1);
        // Each imported line is marked with its QIF origin.
        EXPECT_TRUE(lines.first()->sourceForType(kORVCAccountingLineItemSourceQIF));
        EXPECT_TRUE(book.context->categoryForFullName(QStringLiteral("Food")));
    });

    auto cancelled = std::make_shared<ORVCAccountingQIFImportOperation>(document, qifSpecs(document), QStringLiteral("USD"), book.context);
    // Cancelled without ever being started: the flag must reach the importer at once and not wait
    // for a run.
    cancelled->cancel();
    EXPECT_TRUE(cancelled->importer()->canceled());
}
