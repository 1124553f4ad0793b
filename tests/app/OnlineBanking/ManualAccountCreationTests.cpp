// Setting up an account by hand: the account the configuration describes, its one starting
// balance, its institution and its currency, made on a fixture document with the clock at
// 15 March 2024, 10:30 (UTC calendar) and the configuration's locale en_US unless a case says
// otherwise; and a failed commit that leaves nothing behind.
#include "OnlineBanking/Presenters/ORVManualAccountCreation.h"
#include "OnlineBanking/Public/ORVAccountConfiguration.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVDocument.h"

#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The year is fixed at 2024 and the time defaults to midnight. The clock of these tests is (3, 15,
// 10, 30), while an expected date is written (3, 15), the start of that day.
orv::Date manualCreationUTC(int month, int day, int hour = 0, int minute = 0)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2024, month, day), QTime(hour, minute), QTimeZone::utc()));
}

// The old site is the one First Bank has in the sample book, and the new one is what a
// configuration brings along. As they differ, a test can tell whether an institution's site was
// replaced or left alone.
const QString manualCreationOldSite = QStringLiteral("https://old.example");
const QString manualCreationNewSite = QStringLiteral("https://new.example");

// What the new account holds, read back from the document's context.
struct ManualCreationResult {
    // The defaults describe an account that was not found: empty texts, no line items, no
    // adjustment. A failed lookup therefore shows up as failed comparisons and not as a crash.
    QString name;
    quint64 accountClass = 0;
    QString currencyCode;
    QString organizationName; // empty: none
    QString organizationSite;
    // Names are compared without regard to case. A count of 1 means that an existing institution
    // was used again or one new one was made; 2 would mean a duplicate beside the existing one.
    int organizationsNamedAlike = 0; // organizations of the document with the configuration's name
    int lineItems = 0;
    qint64 baseType = 0;
    QString amount;
    orv::Date date;
    QString title;
    QString note;
    bool adjustment = false;
    QString sourceType;
    QString sourceDetails;
};

// The fixture document and the assistant's context over it.
class ManualCreationBook {
public:
    // Declaring the copy constructor, even as deleted, takes away the implicit default
    // constructor, so it is asked for here. Copying is ruled out because the destructor detaches
    // the child context, and a copy would detach it a second time.
    ManualCreationBook() = default;
    ManualCreationBook(const ManualCreationBook&) = delete;
    ManualCreationBook& operator=(const ManualCreationBook&) = delete;

    // `sampleBook`: the household book (dollar accounts, "Everyday Checking") with an institution
    // "First Bank" whose home site is the old site; else an empty document.
    void open(bool sampleBook = true)
    {
        // A failing ASSERT returns from open alone and not from the test. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that they do not go on with a document that is half set up.
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        const auto root = document.accountingContext();
        // Starting balances are dated to the start of a day, and which instant that is depends on
        // the calendar. With UTC the expected dates hold on a machine in any time zone.
        root->setContextCalendar(orv::Calendar(QStringLiteral("UTC")));
        if (sampleBook) {
            ASSERT_TRUE(apptest::SampleBook::fill(document, &error)) << error.localizedDescription().toStdString();
            // The block notes its outcome in a flag that is checked outside, since an ASSERT
            // inside the lambda would leave the lambda and let open carry on.
            bool made = false;
            root->performBlockAndWait([&] {
                // The commit runs only if the insertion succeeded, so the error that gets reported
                // belongs to the step that failed.
                made = root->insertNewOrganization(QStringLiteral("First Bank"), QUrl(manualCreationOldSite), &error)
                    && root->commitChanges(&error);
            });
            ASSERT_TRUE(made) << error.localizedDescription().toStdString();
        }
        // The assistant's context: a child of the document's, as the window hands one out.
        context = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
        ASSERT_TRUE(context) << error.localizedDescription().toStdString();
        root->attachChildContext(context);
        // The calendar is set on the child as well, because the creation works in this context and
        // not in the document's own.
        context->setContextCalendar(orv::Calendar(QStringLiteral("UTC")));
    }

    ~ManualCreationBook()
    {
        // The context is null when open failed early or was never called, and then there is
        // nothing to detach. The document is declared before the context, so it is still alive
        // here and is destroyed after it.
        if (context)
            document.accountingContext()->detachChildContext(context);
    }

    // Fixes the locale to en_US, so that the currency does not depend on the machine. Tests that
    // need another locale, a site, a balance or a name set it on the returned object before
    // calling create.
    std::shared_ptr<ORVAccountConfiguration> configuration(quint64 accountClass, const QString& organization = {})
    {
        auto made = std::make_shared<ORVAccountConfiguration>();
        made->setLocaleId(QStringLiteral("en_US"));
        made->setAccountClass(accountClass);
        made->setOrganizationName(organization);
        return made;
    }

    std::optional<QString> create(ORVAccountConfiguration& made, orv::Error* error = nullptr)
    {
        // The creation gets its clock as a function. At 10:30 the time of day is not midnight, so
        // a starting balance that kept the time would fail against the expected start of day.
        ORVManualAccountCreation creation([] { return manualCreationUTC(3, 15, 10, 30); });
        // Works in the child context. The result is the new account's ID, or no value with the
        // error filled in. Tests that read the account from the document commit the document's
        // context afterwards.
        return creation.createAccount(made, context, error);
    }

    // Reads from the document's context and not from the child the account was made in, so the
    // values show what has reached the document. The second argument serves the count of
    // like-named institutions and does not affect the lookup of the account.
    ManualCreationResult read(const QString& accountId, const QString& organization)
    {
        ManualCreationResult result;
        const auto root = document.accountingContext();
        root->performBlockAndWait([&] {
            // The account is looked up by ID and not by name, since the creation may change a name
            // that is already taken.
            const auto account = root->primaryAccountForId(accountId);
            if (!account)
                return;
            result.name = account->name();
            result.accountClass = account->accountClass();
            // A missing currency reads as an empty code, which then fails the comparison.
            result.currencyCode = account->currency() ? account->currency()->code() : QString();
            if (const auto institution = account->organization()) {
                result.organizationName = institution->name();
                result.organizationSite = institution->homeSiteURL().value_or(QUrl()).toString();
            }
            // Adds 1 for each match. With no institution's name given, the count stays 0 even if
            // the document has institutions, which is why the case with a site and no name expects
            // 0 although an institution named by its host is made.
            for (const auto& each : root->orderedOrganizations())
                result.organizationsNamedAlike += !organization.isEmpty() && each->name().compare(organization, Qt::CaseInsensitive) == 0;
            // The number of line items is noted before the early return, and the details come from
            // the first one. They describe the starting balance only when there is exactly one,
            // which the caller checks first.
            const auto lineItems = orderedLineItems(*account);
            result.lineItems = int(lineItems.size());
            if (lineItems.isEmpty())
                return;
            const auto& lineItem = lineItems.first();
            const auto transaction = lineItem->transaction();
            result.baseType = transaction->transactionType() ? transaction->transactionType()->baseType() : 0;
            // A missing amount becomes not-a-number and so cannot pass for the "0" that accounts
            // without a balance expect.
            result.amount = lineItem->transactionAmount().value_or(orv::Decimal::notANumber()).toString();
            result.date = transaction->date().value_or(orv::Date());
            result.title = transaction->title();
            result.note = transaction->note();
            result.adjustment = transaction->adjustment();
            // The source is asked for by its type. If the line item has none of that type, both
            // texts stay empty and the comparisons fail.
            if (const auto source = lineItem->sourceForType(kORVCAccountingLineItemSourceAdjustment)) {
                result.sourceType = source->sourceType();
                result.sourceDetails = source->details();
            }
        });
        return result;
    }

    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
};

// Filled by position in the table below, so the order of the fields matters: first what goes into
// the configuration and the document, then what is expected. A field added in the middle shifts
// every value after it.
struct ManualCreationCase {
    const char* what;
    quint64 accountClass;
    QString organization;
    QString siteURL;
    // No value means that the user gave no balance. An account with a starting balance of "0" is
    // still expected then, so the account has one line item either way.
    std::optional<orv::Decimal> balance;
    std::optional<orv::Date> balanceDate;
    QString typedName;
    QString localeId = QStringLiteral("en_US");
    bool sampleBook = true;
    // When this is not empty, the document is given this display currency before the account is
    // made. It matters for a locale that has no currency of its own.
    QString storedDisplayCurrency; // staged in the document before the creation
    // Expected.
    QString name;
    QString currencyCode;
    // In the table this is 1 for checking and savings, and 2 for the credit card and the mortgage,
    // where the balance is money owed.
    qint64 baseType;
    QString amount;
    orv::Date date;
    QString organizationName;
    QString organizationSite;
    int organizationsNamedAlike;
};

TEST(ManualAccountCreationTests, EachConfigurationMakesItsAccountWithOneStartingBalance)
{
    // A null string with two uses: as input it means not given, as an expectation it means empty.
    const QString none;
    // A balance is entered as a positive number, and the class decides the sign: 250 on a credit
    // card is stored as -250 and 180000 on a mortgage as -180000, while 100.5 in savings stays
    // 100.5. A balance date loses its time, so 1 March 18:45 becomes 1 March 00:00, and without a
    // date the clock's 15 March 10:30 becomes 15 March 00:00.
    const QList<ManualCreationCase> cases = {
        {"checking without institution, balance or date", 1001, none, none, std::nullopt, std::nullopt, none, QStringLiteral("en_US"), true,
         none, QStringLiteral("Checking"), QStringLiteral("USD"), 1, QStringLiteral("0"), manualCreationUTC(3, 15), none, none, 0},
        {"credit card owing 250", 5001, none, none, orv::Decimal(250), std::nullopt, none, QStringLiteral("en_US"), true, none,
         QStringLiteral("Credit Card"), QStringLiteral("USD"), 2, QStringLiteral("-250"), manualCreationUTC(3, 15), none, none, 0},
        {"mortgage at a new institution without site", 4001, QStringLiteral("Second Bank"), none, orv::Decimal(180000), std::nullopt, none,
         QStringLiteral("en_US"), true, none, QStringLiteral("Second Bank Mortgage"), QStringLiteral("USD"), 2, QStringLiteral("-180000"),
         manualCreationUTC(3, 15), QStringLiteral("Second Bank"), none, 1},
        {"the balance dated 1 March, later in the day", 1002, none, none, orv::Decimal::fromString(u"100.5"),
         manualCreationUTC(3, 1, 18, 45), none, QStringLiteral("en_US"), true, none, QStringLiteral("Savings"), QStringLiteral("USD"), 1,
         QStringLiteral("100.5"), manualCreationUTC(3, 1), none, none, 0},
        {"an existing institution named in other case, with a site", 1001, QStringLiteral("first bank"), manualCreationNewSite,
         std::nullopt, std::nullopt, none, QStringLiteral("en_US"), true, none, QStringLiteral("first bank Checking"),
         QStringLiteral("USD"), 1, QStringLiteral("0"), manualCreationUTC(3, 15), QStringLiteral("First Bank"), manualCreationNewSite, 1},
        {"an existing institution, no site given", 1001, QStringLiteral("first bank"), none, std::nullopt, std::nullopt, none,
         QStringLiteral("en_US"), true, none, QStringLiteral("first bank Checking"), QStringLiteral("USD"), 1, QStringLiteral("0"),
         manualCreationUTC(3, 15), QStringLiteral("First Bank"), manualCreationOldSite, 1},
        {"a new institution with a site", 1001, QStringLiteral("Acme CU"), QStringLiteral("https://acme.example"), std::nullopt,
         std::nullopt, none, QStringLiteral("en_US"), true, none, QStringLiteral("Acme CU Checking"), QStringLiteral("USD"), 1,
         QStringLiteral("0"), manualCreationUTC(3, 15), QStringLiteral("Acme CU"), QStringLiteral("https://acme.example"), 1},
        // The web address typed for an institution without a name is kept: the institution is named by its host.
        {"a site without an institution's name", 1001, none, QStringLiteral("https://www.acme.example/banking"), std::nullopt, std::nullopt,
         none, QStringLiteral("en_US"), true, none, QStringLiteral("Checking"), QStringLiteral("USD"), 1, QStringLiteral("0"),
         manualCreationUTC(3, 15), QStringLiteral("acme.example"), QStringLiteral("https://www.acme.example/banking"), 0},
        {"a name another account has", 1001, none, none, std::nullopt, std::nullopt, apptest::SampleBook::checking, QStringLiteral("en_US"),
         true, none, QStringLiteral("<unique>"), QStringLiteral("USD"), 1, QStringLiteral("0"), manualCreationUTC(3, 15), none, none, 0},
        {"the C locale and a document showing euros", 1001, none, none, std::nullopt, std::nullopt, none, QStringLiteral("C"), true,
         QStringLiteral("EUR"), QStringLiteral("Checking"), QStringLiteral("EUR"), 1, QStringLiteral("0"), manualCreationUTC(3, 15), none,
         none, 0},
        {"the C locale and an empty document", 1001, none, none, std::nullopt, std::nullopt, none, QStringLiteral("C"), false, none,
         QStringLiteral("Checking"), QStringLiteral("USD"), 1, QStringLiteral("0"), manualCreationUTC(3, 15), none, none, 0},
        {"a locale of another currency", 1001, none, none, std::nullopt, std::nullopt, none, QStringLiteral("de_DE"), true, none,
         QStringLiteral("Checking"), QStringLiteral("EUR"), 1, QStringLiteral("0"), manualCreationUTC(3, 15), none, none, 0},
    };
    for (const ManualCreationCase& item : cases) {
        SCOPED_TRACE(item.what);
        // A new document for each case, so that neither the names nor the institutions of one case
        // can affect the next.
        ManualCreationBook fixture;
        ASSERT_NO_FATAL_FAILURE(fixture.open(item.sampleBook));
        if (!item.storedDisplayCurrency.isEmpty()) {
            const auto root = fixture.document.accountingContext();
            orv::Error error;
            bool staged = false;
            // The currency has to be committed before the account is made, because the creation
            // looks at the document through a child context.
            root->performBlockAndWait([&] {
                const auto currency = root->currencyForCurrencyCode(item.storedDisplayCurrency, true);
                ORVAccountingContextUIState::setDisplayCurrency(*root, currency);
                staged = currency && root->commitChanges(&error);
            });
            ASSERT_TRUE(staged) << error.localizedDescription().toStdString();
        }
        const auto made = fixture.configuration(item.accountClass, item.organization);
        made->setLocaleId(item.localeId);
        // A site that was not given is passed as an empty URL. For an existing institution this
        // keeps the site it has: First Bank still shows the old one in that case.
        made->setSiteURL(item.siteURL.isEmpty() ? QUrl() : QUrl(item.siteURL));
        made->setAccountBalance(item.balance);
        made->setAccountBalanceDate(item.balanceDate);
        // An empty typed name is the same as none, and the account then takes the proposed name,
        // such as "Second Bank Mortgage".
        made->setAccountName(item.typedName);
        orv::Error error;
        const std::optional<QString> accountId = fixture.create(*made, &error);
        ASSERT_TRUE(accountId) << error.localizedDescription().toStdString();
        // The window commits the work context: the account reaches the document.
        const auto root = fixture.document.accountingContext();
        bool committed = false;
        root->performBlockAndWait([&] { committed = root->commitChanges(&error); });
        ASSERT_TRUE(committed) << error.localizedDescription().toStdString();

        const ManualCreationResult result = fixture.read(*accountId, item.organization);
        // This marker stands for a name whose exact form is left open. It must begin with the
        // typed name and yet differ from it, since the sample book already has an account called
        // that.
        if (item.name == QStringLiteral("<unique>")) {
            EXPECT_NE(result.name, item.typedName);
            EXPECT_TRUE(result.name.startsWith(item.typedName)) << result.name.toStdString();
        } else {
            EXPECT_EQ(result.name, item.name);
        }
        EXPECT_EQ(result.accountClass, item.accountClass);
        EXPECT_EQ(result.currencyCode, item.currencyCode);
        // An existing institution keeps its own spelling: "first bank" finds "First Bank" and that
        // is the name read back, while the account's proposed name uses the spelling that was
        // typed, "first bank Checking".
        EXPECT_EQ(result.organizationName, item.organizationName);
        EXPECT_EQ(result.organizationSite, item.organizationSite);
        EXPECT_EQ(result.organizationsNamedAlike, item.organizationsNamedAlike);
        // An ASSERT, because what follows was read from the first line item and says little if
        // there are none or several.
        ASSERT_EQ(result.lineItems, 1);
        EXPECT_EQ(result.baseType, item.baseType);
        EXPECT_EQ(result.amount, item.amount);
        EXPECT_EQ(result.date, item.date) << result.date.toQDateTime().toString(Qt::ISODate).toStdString();
        EXPECT_EQ(result.title, QStringLiteral("STARTING BALANCE"));
        EXPECT_EQ(result.note, QStringLiteral("BALANCE ADJUSTMENT"));
        // The starting balance is marked as an adjustment in two places, on the transaction and by
        // the line item's source, and both must agree.
        EXPECT_TRUE(result.adjustment);
        EXPECT_EQ(result.sourceType, kORVCAccountingLineItemSourceAdjustment);
        EXPECT_EQ(result.sourceDetails, QStringLiteral("Balance Adjustment"));
    }
}

// The name field follows the class and the institution until a name is typed.
TEST(ManualAccountConfigurationTests, TheProposedNameFollowsClassAndInstitutionUntilANameIsTyped)
{
    ORVAccountConfiguration made;
    // A new configuration begins as a checking account, so a name can be proposed before anything
    // has been entered.
    EXPECT_EQ(made.accountClass(), 1001u);
    EXPECT_EQ(made.accountName(), QStringLiteral("Checking"));
    QStringList heard;
    // The handler notes the name as it is when the signal arrives, so the list also shows that the
    // new value is in place before the notice goes out.
    QObject::connect(&made, &ORVAccountConfiguration::accountNameChanged, [&] { heard << made.accountName(); });
    int proposals = 0;
    QObject::connect(&made, &ORVAccountConfiguration::defaultAccountNameChanged, [&] { ++proposals; });
    made.setOrganizationName(QStringLiteral("First Bank"));
    made.setAccountClass(1002);
    made.setAccountClass(1002); // no change, no notice
    // Setting the institution gives "First Bank Checking", and class 1002 then gives "First Bank
    // Savings". Setting 1002 again adds nothing, which leaves two names and two proposals.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("First Bank Checking"), QStringLiteral("First Bank Savings")}));
    EXPECT_EQ(proposals, 2);
    made.setAccountName(QStringLiteral("Holiday Fund"));
    // The proposal still moves behind the typed name: it goes back to "First Bank Checking" and is
    // announced a third time, while accountName keeps "Holiday Fund".
    made.setAccountClass(1001);
    EXPECT_EQ(made.accountName(), QStringLiteral("Holiday Fund"));
    EXPECT_EQ(made.defaultAccountName(), QStringLiteral("First Bank Checking"));
    ASSERT_GE(heard.size(), 1) << "the names heard, the typed one last";
    EXPECT_EQ(heard.last(), QStringLiteral("Holiday Fund")); // the typed name, not a proposal
    EXPECT_EQ(proposals, 3);
    // Clearing the field gives up the typed name and brings back the current proposal, which has
    // followed the class in the meantime.
    made.setAccountName(QString());
    EXPECT_EQ(made.accountName(), QStringLiteral("First Bank Checking"));
    EXPECT_FALSE(made.currencies().isEmpty());
}

// An account the model refuses (a class without a name, a category's class) is an error in words
// and leaves the assistant's context as it was.
TEST(ManualAccountCreationTests, AnAccountTheModelRefusesIsAnErrorAndLeavesNothing)
{
    // Both classes are tried on the same book, so the second attempt also starts from whatever the
    // first one left.
    ManualCreationBook book;
    ASSERT_NO_FATAL_FAILURE(book.open());
    for (const quint64 accountClass : {quint64(0), quint64(7000)}) {
        SCOPED_TRACE(accountClass);
        const auto made = book.configuration(accountClass, QStringLiteral("Acme CU"));
        // Class 0 gets neither a name nor an institution, so there is nothing from which a name
        // could be proposed. Class 7000 gets both, and its institution is not in the sample book,
        // so a new institution would count as a leftover too.
        made->setAccountName(accountClass ? QStringLiteral("Groceries Too") : QString());
        made->setOrganizationName(accountClass ? QStringLiteral("Acme CU") : QString());
        orv::Error error;
        EXPECT_FALSE(book.create(*made, &error));
        EXPECT_TRUE(error);
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        // Begins as true, so the test fails if the block does not run. The question goes to the
        // managed object context, which also knows of pending changes other than the account.
        bool changes = true;
        book.context->performBlockAndWait([&] { changes = book.context->managedObjectContext()->hasChanges(); });
        EXPECT_FALSE(changes);
    }
}

// The assistant goes on by the kind of account.
TEST(ManualAccountCreationTests, TheKindOfAccountChoosesTheWayOn)
{
    // The thousands alone do not decide: 1000 goes to "cash" while 1001 and 1002 go to "bank", and
    // 2 is an "asset" while 2003 is an "investment". The classes 6000 and 7000 take the "bank" way
    // as well.
    const QList<std::pair<quint64, const char*>> routes = {
        {1000, "cash"}, {1002, "bank"},   {2, "asset"},   {2003, "investment"}, {3000, "liability"},
        {4002, "loan"}, {5001, "credit"}, {6000, "bank"}, {1001, "bank"},       {7000, "bank"},
    };
    for (const auto& [accountClass, transition] : routes)
        EXPECT_EQ(ORVManualAccountCreation::transitionForAccountClass(accountClass).toStdString(), transition) << accountClass;
}

// The currency rule every new account follows, the account-spec selection's included.
TEST(ManualAccountConfigurationTests, TheCurrencyIsTheLocalesElseTheDocumentsElseTheUSDollar)
{
    // Returns a readable marker when there is no currency, so a failure prints as text instead of
    // reading through a null pointer.
    const auto code = [](const char* locale, const char* document) {
        const auto currency = ORVAccountConfiguration::defaultCurrencyInfo(QString::fromUtf8(locale), QString::fromUtf8(document));
        return currency ? currency->code() : QStringLiteral("<none>");
    };
    // The locale's own currency wins over the document's: en_US gives USD although the document
    // says EUR.
    EXPECT_EQ(code("en_US", "EUR"), QStringLiteral("USD"));
    EXPECT_EQ(code("de_DE", ""), QStringLiteral("EUR"));
    // The C locale has no currency, so the document's EUR is used; with an empty document code, as
    // in the next line, the US dollar remains.
    EXPECT_EQ(code("C", "EUR"), QStringLiteral("EUR"));
    EXPECT_EQ(code("C", ""), QStringLiteral("USD"));
    // An unknown document code is passed over like an empty one, so XQQ does not come back as the
    // result.
    EXPECT_EQ(code("en_US_POSIX", "XQQ"), QStringLiteral("USD"));
    ORVAccountConfiguration made;
    made.setLocaleId(QStringLiteral("C"));
    made.setDocumentCurrencyCode(QStringLiteral("JPY"));
    // This first read is what chooses the currency, so the locale and the document's code must be
    // set before it. JPY is chosen here, and the later change to EUR no longer has an effect.
    ASSERT_TRUE(made.accountCurrencyInfo());
    EXPECT_EQ(made.accountCurrencyInfo()->code(), QStringLiteral("JPY"));
    made.setDocumentCurrencyCode(QStringLiteral("EUR")); // kept once chosen
    EXPECT_EQ(made.accountCurrencyInfo()->code(), QStringLiteral("JPY"));
}

// A commit the assistant's context refuses leaves none of the attempt in it, an existing
// institution's site included; trying again makes exactly one account.
TEST(ManualAccountCreationTests, ARefusedCommitLeavesNothingAndASecondAttemptMakesOneAccount)
{
    ManualCreationBook book;
    ASSERT_NO_FATAL_FAILURE(book.open());
    auto& context = book.context;
    // The institution is typed in other case, so the creation finds the existing First Bank and
    // gives it the new site. A refused commit thus has a changed object to put back as well as new
    // ones to remove.
    const auto made = book.configuration(4001, QStringLiteral("first bank"));
    made->setSiteURL(QUrl(manualCreationNewSite));
    made->setAccountBalance(orv::Decimal(1000));
    const QString name = QStringLiteral("first bank Mortgage");
    // Counts by the beginning of the name. A second account would get a changed name that still
    // starts with the wanted one, and an exact comparison would miss it.
    const auto countNamed = [&](const std::shared_ptr<ORVCAccountingContext>& in) {
        int count = 0;
        in->performBlockAndWait([&] {
            for (const auto& account : in->orderedAllSourceAccounts())
                count += account->name().startsWith(name);
        });
        return count;
    };
    // Takes the context as a parameter, so that the same question can be put to the assistant's
    // context after the refusal and to the document's after the success. An institution that is
    // not found gives an empty text.
    const auto siteIn = [&](const std::shared_ptr<ORVCAccountingContext>& in) {
        QString site;
        in->performBlockAndWait([&] {
            if (const auto organization = in->organizationForName(QStringLiteral("First Bank")))
                site = organization->homeSiteURL().value_or(QUrl()).toString();
        });
        return site;
    };

    // Set after open and on the child alone; the document's context stays writable for the commit
    // further down.
    context->setReadonly(true); // the commit of the assistant's context is refused
    orv::Error error;
    EXPECT_FALSE(book.create(*made, &error));
    EXPECT_EQ(error.code(), orv::NSFileWriteNoPermissionError);
    EXPECT_EQ(countNamed(context), 0);
    // The new site was meant for an object that already existed, so removing the new objects would
    // not be enough: the old value has to be back as well.
    EXPECT_EQ(siteIn(context), manualCreationOldSite);
    bool changes = true;
    context->performBlockAndWait([&] { changes = context->managedObjectContext()->hasChanges(); });
    EXPECT_FALSE(changes);

    context->setReadonly(false);
    // The same configuration is used again, unchanged, as when a user presses the button a second
    // time. The refused attempt must not have altered it.
    const auto accountId = book.create(*made, &error);
    ASSERT_TRUE(accountId) << error.localizedDescription().toStdString();
    const auto root = book.document.accountingContext();
    bool committed = false;
    root->performBlockAndWait([&] { committed = root->commitChanges(&error); });
    ASSERT_TRUE(committed) << error.localizedDescription().toStdString();
    // Counted in the document's context after its commit. A leftover of the first attempt would
    // make this 2.
    EXPECT_EQ(countNamed(root), 1);
    EXPECT_EQ(siteIn(root), manualCreationNewSite);
    // The 1000 entered for a mortgage is money owed and is stored as -1000, the same rule as in
    // the table of cases.
    EXPECT_EQ(book.read(*accountId, QStringLiteral("First Bank")).amount, QStringLiteral("-1000"));
}

} // namespace
