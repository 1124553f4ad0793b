// What an upgraded version-5 document holds after the repairs that follow the passes: the
// information for the keychain credentials, the investment repairs of stores that came from
// version 4, undated transactions, saved reports that no longer read back, stray accounts and the
// old order of the source list, templates' currencies and the overview's budget; and a failed
// final commit failing the whole upgrade.
#include "app/DocumentSetup/Tallora5PackageTestSupport.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVPersistedReportSettings.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupable.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/migration/MigrationManager.h"
#include "platform/store/sqlite/SQLiteConnection.h"

#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

using tallora5test::day;
using tallora5test::dec;

// A version-5.5 document with four groups in a chosen order, a stray account, an investment
// account with reinvested dividends, undated transactions, a report, two templates and budgets.
void verificationFill(tallora5test::Store& old)
{
    // Rows that others link to are kept in variables. EUR is not, because a template refers to it
    // by its ID text alone.
    auto usd = old.add("Currency",
                       {{"uniqueID", QStringLiteral("USD-1")},
                        {"code", QStringLiteral("USD")},
                        {"name", QStringLiteral("US Dollar")},
                        {"symbol", QStringLiteral("$")}});
    old.add("Currency",
            {{"uniqueID", QStringLiteral("EUR-1")},
             {"code", QStringLiteral("EUR")},
             {"name", QStringLiteral("Euro")},
             {"symbol", QStringLiteral("E")}});
    auto deposit = old.add("TransactionType", {{"uniqueID", QStringLiteral("T-DEP")}, {"name", QStringLiteral("Deposit")}});
    auto dividend = old.add("TransactionType", {{"uniqueID", QStringLiteral("T-DIV")}, {"name", QStringLiteral("Dividend")}});
    auto salary = old.add("Category", {{"uniqueID", QStringLiteral("C-SAL")}, {"name", QStringLiteral("Salary")}, {"debit", false}});
    auto income = old.add("Category", {{"uniqueID", QStringLiteral("C-DIV")}, {"name", QStringLiteral("Dividends")}, {"debit", false}});

    // The index is left unset when none is given, which is different from storing 0. The repair
    // has to order both kinds of row.
    const auto group = [&](const char* id, const char* name, std::optional<int> index) {
        auto row = old.add("GroupAccount", {{"uniqueID", QString::fromLatin1(id)}, {"name", QString::fromLatin1(name)}});
        if (index)
            row.set("index", *index);
        return row;
    };
    // Created in the order Banking, Cards, Investing, which is also their order by name. The
    // positions 2, 0, 1 ask for Cards, Investing, Banking, so neither creation order nor sorting
    // by name can pass for the right result.
    auto banking = group("G-BANK", "Banking", 2);
    auto cards = group("G-CARD", "Cards", 0);
    auto investing = group("G-INV", "Investing", 1);
    // A subgroup inside Banking without a position. It ties with Beta at 0 and shows that a group
    // and an account are ordered in one list.
    auto joint = group("G-JOINT", "Joint", std::nullopt).link("parentAccount", banking);
    // Position and parent are both optional. An account without a parent is the stray one that the
    // repair has to bring into the source list.
    const auto account = [&](const char* id, const char* name, int type, std::optional<int> index,
                             std::optional<tallora5test::Row> parent) {
        auto row = old.add("PrimaryAccount", {{"uniqueID", QString::fromLatin1(id)}, {"name", QString::fromLatin1(name)}, {"type", type}})
                       .link("currency", usd);
        if (index)
            row.set("index", *index);
        if (parent)
            row.link("parentAccount", *parent);
        return row;
    };
    // Banking's accounts have positions 2, 0 and 1, so the repair must rearrange them to Beta,
    // Gamma, Alpha.
    auto alpha = account("A-ALPHA", "Alpha", 0, 2, banking);
    account("A-BETA", "Beta", 0, 0, banking);
    account("A-GAMMA", "Gamma", 1, 1, banking);
    // Visa has no position and Amex has 0, so the two tie. Store Card at 1 must follow both.
    account("A-VISA", "Visa", 2, std::nullopt, cards);
    account("A-AMEX", "Amex", 2, 0, cards);
    account("A-STORE", "Store Card", 2, 1, cards);
    account("A-HOUSE", "House Fund", 1, 0, joint);
    auto brokerage = account("A-BROKER", "Brokerage", 4, 0, investing);
    // This account belongs to no group. It is expected at the top level after the three groups.
    account("A-LOOSE", "Cash Box", 0, 5, std::nullopt);

    // Without a date the attribute stays unset, and such transactions are what the dating repair
    // looks for.
    const auto transaction = [&](const char* id, std::optional<orv::Date> date, const char* title, const tallora5test::Row& type) {
        auto row = old.add("Transaction", {{"uniqueID", QString::fromLatin1(id)}, {"title", QString::fromLatin1(title)}})
                       .link("currency", usd)
                       .link("transactionType", type);
        if (date)
            row.set("date", QVariant::fromValue(*date));
        return row;
    };
    // A line joins one transaction to one account or category, both of which are linked through
    // the same "account" relationship. The exchange rate is fixed at 1, so amounts need no
    // conversion.
    const auto line = [&](const char* id, const char* amount, const tallora5test::Row& owner, const tallora5test::Row& to) {
        return old
            .add("LineItem",
                 {{"uniqueID", QString::fromLatin1(id)},
                  {"transactionAmount", QVariant::fromValue(dec(amount))},
                  {"exchangeRate", QVariant::fromValue(dec("1"))}})
            .link("transaction", owner)
            .link("account", to);
    };
    // A dated, balanced transaction (1200 against -1200). It is the control: the repair must leave
    // its date alone.
    auto payday = transaction("TX-PAY", day("2026-03-02", 12), "Payday", deposit);
    line("L-PAY1", "1200", payday, alpha);
    line("L-PAY2", "-1200", payday, salary);
    for (const char* id : {"TX-U1", "TX-U2"}) {
        auto undated = transaction(id, std::nullopt, id, deposit);
        // The joined ID lives in a temporary QByteArray that lasts until the end of the full
        // expression, so its pointer is valid throughout the call, and line() copies the text into
        // a QString.
        line(QByteArray(QByteArray(id) + "-1").constData(), "10", undated, alpha);
        line(QByteArray(QByteArray(id) + "-2").constData(), "-10", undated, salary);
    }
    auto security =
        old.add("Security",
                {{"uniqueID", QStringLiteral("S-ACME")}, {"name", QStringLiteral("Acme Corporation")}, {"symbol", QStringLiteral("ACME")}})
            .link("currency", usd);
    // A reinvested dividend has two lines with a transaction amount of 0, one on the brokerage
    // account and one on the income category. Its real figures are in the security line: the
    // income, the shares and the price per share.
    const auto reinvested = [&](const char* id, const char* date, const char* incomeAmount, const char* shares, const char* price) {
        auto owner = transaction(id, day(date, 12), "Reinvested", dividend);
        auto held = line(QByteArray(QByteArray(id) + "-1").constData(), "0", owner, brokerage);
        line(QByteArray(QByteArray(id) + "-2").constData(), "0", owner, income);
        auto part = old.add("SecurityLineItem",
                            {{"pShares", QVariant::fromValue(dec(shares))},
                             {"pricePerShare", QVariant::fromValue(dec(price))},
                             {"income", QVariant::fromValue(dec(incomeAmount))},
                             {"distributionType", 3}})
                        .link("pLineItem", held)
                        .link("security", security);
        // The relationship is linked from both ends, the part to its line above and the line to
        // its part here.
        held.link("pSecurityLineItem", part);
    };
    // The first dividend disagrees with itself: 10 shares at 9.50 make 95, but the income says
    // 100. The second agrees, since 5 shares at 10 make 50. One adjustment is therefore expected
    // from the version 4 repair.
    reinvested("TX-DIV1", "2026-03-10", "100", "10", "9.50");
    reinvested("TX-DIV2", "2026-04-10", "50", "5", "10");

    // The report item names its account by ID text and is linked to its report as a row. This
    // report reads back and has to survive the cleanup of reports.
    auto report = old.add("Report", {{"uniqueID", QStringLiteral("R-1")}, {"name", QStringLiteral("Spending")}, {"type", 0}});
    old.add("ReportAccountItem", {{"accountID", QStringLiteral("A-ALPHA")}}).link("report", report);
    // Has no currency, so the repair must give it the document's display currency. TT-EUR below
    // has one and must keep it.
    old.add("TransactionTemplate",
            {{"uniqueID", QStringLiteral("TT-NONE")}, {"title", QStringLiteral("Rent")}, {"transactionTypeID", QStringLiteral("Deposit")}});
    old.add("TransactionTemplate",
            {{"uniqueID", QStringLiteral("TT-EUR")},
             {"title", QStringLiteral("Holiday")},
             {"transactionTypeID", QStringLiteral("Deposit")},
             {"currencyID", QStringLiteral("EUR-1")}});
    // Both budgets named by the settings exist as rows, so the choice between B1 and B2 is not
    // decided by one of them being absent.
    old.add("BudgetPlan", {{"uniqueID", QStringLiteral("B1")}, {"name", QStringLiteral("Home")}});
    old.add("BudgetPlan", {{"uniqueID", QStringLiteral("B2")}, {"name", QStringLiteral("Holidays")}});
    // The ID stored here comes back in the information returned by the upgrade, under
    // ORVTallora5DocumentIDKey.
    old.add("DocumentAttributes", {{"uniqueID", QStringLiteral("DOC-5")}});
}

// The two archives name different budgets, which makes it visible which one the upgrade took: the
// window state's B2 has to win over B1. No passcode is set, so the upgrade needs none.
tallora5package::Settings verificationSettings()
{
    tallora5package::Settings settings;
    settings.settingsBudget = QStringLiteral("B1");
    settings.uiStateBudget = QStringLiteral("B2");
    return settings;
}

// A configuration whose written form its reader refuses once it has been read: a report saved
// with it reads, but its definition does not read back.
class ReadOnceConfiguration final : public ORVCAccountingReportConfiguration {
public:
    // The reader is registered under this text and a written configuration carries it, so both
    // must come from the same function.
    static QString classConfigurationType() { return QStringLiteral("TestsReadOnceConfiguration"); }
    QString configurationType() const override { return classConfigurationType(); }
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override
    {
        writer.encodeObjectForKey(QStringLiteral("label"), QStringLiteral("label"));
        // An instance made by the test leaves this key out, so its first written form is readable.
        // An instance that came from the reader writes it, and that second form is refused.
        if (read)
            writer.encodeBoolForKey(true, QStringLiteral("copied"));
    }
    // The copy constructor carries the read flag along, so a copy of a configuration that was read
    // is written in the refused form too.
    ORVCAccountingReportConfigurationRef copyConfiguration() const override { return std::make_shared<ReadOnceConfiguration>(*this); }
    static void registerWithFactory()
    {
        // The shared factory outlives the test, so the registration stays in place for later
        // tests. The type text is one that just this class uses.
        ORVCAccountingReportConfigurationFactory::sharedFactory().registerReportConfigurationClass(
            [](ORVCAccountingReportConfigurationReader& reader) -> ORVCAccountingReportConfigurationRef {
                // Round trip: a new object has read == false and writes no "copied"; reading that
                // gives an object with read == true; writing it adds "copied"; reading again ends
                // here.
                if (reader.containsValueForKey(QStringLiteral("copied"))) {
                    // The error is set on the reader as well as returning null, so the caller has
                    // a reason for the failure.
                    reader.failWithError(orv::Error(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError));
                    return nullptr;
                }
                auto configuration = std::make_shared<ReadOnceConfiguration>();
                configuration->read = true;
                return configuration;
            },
            classConfigurationType());
    }
    // Set only by the registered reader. It marks an object that has been through one read.
    bool read = false;
};

// Declared ahead because the source class below uses it, while its definition stands further down
// with the other reading helpers.
QStringList verificationMembers(const ORVCAccountingGroup& group);

// The version-5 source with what a case adds: migration objects the passes do not make, a report
// saved after the last pass, and a refusal of the one commit. It notes each group's members as
// the passes left them.
class VerificationSource final : public ORVDocumentTallora5MigratableSource {
public:
    using ORVDocumentTallora5MigratableSource::ORVDocumentTallora5MigratableSource;

    void migrationManagerWillMigrate(orv::MigrationManager& manager, const std::shared_ptr<const orv::MappingModel>& mappingModel,
                                     const ORVFProgressItemRef& progress) override
    {
        // The base class goes first, so the progress text is set just as it would be without this
        // subclass.
        ORVDocumentTallora5MigratableSource::migrationManagerWillMigrate(manager, mappingModel, progress);
        // A mapping model means a pass is about to start. What follows belongs after the passes,
        // which are signalled by a null model, when the new store has its data but has not been
        // repaired yet.
        if (mappingModel)
            return;
        // An empty map means that the passes left no keys. Nothing is set then, so a test can tell
        // a missing entry from an empty one.
        if (!keychainKeys.isEmpty())
            setMigrationObject(manager, keychainKeys, ORVTallora4KeychainKeysKey);
        if (unreadableReport)
            saveUnreadableReport(manager);
        // Comes before the repairs rearrange anything, because this snapshot is the reference for
        // members with equal positions.
        noteGroupsAfterThePasses(manager);
    }

    void noteGroupsAfterThePasses(orv::MigrationManager& manager)
    {
        const auto context = destinationAccountingContext(manager);
        // A failed ASSERT returns from this helper alone. The upgrade goes on, and the test is
        // marked as failed.
        ASSERT_TRUE(context);
        context->performBlockAndWait([&] {
            const auto groups = orvcGroupContextExtension(*context);
            // A group that is not found is left out of the map. Its member list then reads as
            // empty in the test.
            for (const char* id : {"G-BANK", "G-CARD"})
                if (const auto group = groups->groupForID(QString::fromLatin1(id)))
                    groupsAfterThePasses.insert(QString::fromLatin1(id), verificationMembers(*group));
        });
    }

    void saveUnreadableReport(orv::MigrationManager& manager)
    {
        const auto context = destinationAccountingContext(manager);
        ASSERT_TRUE(context);
        context->performBlockAndWait([&] {
            orv::Error error;
            // The configuration is new here, so inserting and saving it succeeds. The trouble
            // appears when the repair reads the report and tries its definition again.
            EXPECT_TRUE(ORVCAccountingReport::insertNewReportWithName(QStringLiteral("Unreadable"), false, QStringLiteral("TestsReport"),
                                                                      std::make_shared<ReadOnceConfiguration>(), QString(),
                                                                      context->managedObjectContext(), &error))
                << error.debugDescription().toStdString();
            // Committed at once, so the repair meets a saved report and not one that is still
            // pending in the context.
            EXPECT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        });
    }

    QVariantMap keychainKeys;
    bool unreadableReport = false;
    // Member IDs by group ID, in the order found after the last pass and before the repairs.
    QHash<QString, QStringList> groupsAfterThePasses;
};

// Triggers in the destination database that abort every write of its data tables.
QString verificationRefuseWrites(ORVCAccountingContext& context)
{
    const auto coordinator = context.managedObjectContext()->persistentStoreCoordinator();
    // A context without a coordinator gives an empty list, which leads to the empty path returned
    // below.
    const auto stores = coordinator ? coordinator->persistentStores() : QList<std::shared_ptr<orv::PersistentStore>>{};
    if (stores.isEmpty())
        return {};
    const QString path = stores.first()->url().toLocalFile();
    // The triggers are made over a second connection to the same file. They are part of the
    // database schema, not temporary, so they also apply to writes from the upgrade's own
    // connection.
    orv::sqlite::Connection connection;
    orv::Error error;
    EXPECT_TRUE(connection.open(path, false, false, &error)) << error.debugDescription().toStdString();
    // Gathers the table names into one text separated by spaces. An underscore is a wildcard in
    // LIKE, hence the escapes: they exclude names that begin with "sqlite_" or with a plain
    // underscore. Splitting at spaces below relies on table names that contain none.
    const QVariant names = connection.queryValue(
        QStringLiteral("SELECT group_concat(name, ' ') FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                       "AND name NOT LIKE '\\_%' ESCAPE '\\'"),
        &error);
    // Three triggers for each table, so that inserting, changing or deleting a row fails alike.
    // RAISE(ABORT) undoes the statement and returns an error to whoever ran it.
    for (const QString& table : names.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        for (const char* event : {"INSERT", "UPDATE", "DELETE"})
            EXPECT_TRUE(connection.execute(QStringLiteral("CREATE TRIGGER \"refuse_%1_%2\" BEFORE %2 ON \"%1\" BEGIN SELECT RAISE(ABORT, "
                                                          "'refused by the test'); END")
                                               .arg(table, QLatin1String(event)),
                                           &error))
                << error.debugDescription().toStdString();
    // Returned so that the test can check later whether the file is gone.
    return path;
}

// What the new document holds.
struct VerificationDocument {
    // Holds IDs, names and values instead of managed objects, so a test can compare them outside
    // the context's block.
    QStringList topLevel;
    QHash<QString, QStringList> groups;
    QHash<QString, QString> templateCurrencies;
    QStringList reports;
    // A transaction without a date keeps an empty optional here, which does not compare equal to
    // any date.
    QHash<QString, std::optional<orv::Date>> dates;
    QString overviewBudget;
    QString displayCurrencyID;
    orv::Decimal brokerageIncome;
};

// Lists the members' IDs in arranged order. A member without a grouping key is skipped, so tests
// check the size of a list before they rely on positions in it.
QStringList verificationMembers(const ORVCAccountingGroup& group)
{
    QStringList ids;
    for (const orv::ManagedObjectRef& member : group.arrangedGroupableObjects())
        if (const auto key = orvcGroupingKey(*member))
            ids.append(key->groupingID);
    return ids;
}

VerificationDocument verificationRead(ORVDocument& document)
{
    VerificationDocument read;
    const auto context = document.accountingContext();
    // ASSERT macros need a function that returns void. This one returns a value, so the failure is
    // recorded here and the early return below keeps the null context from being used.
    EXPECT_TRUE(context);
    if (!context)
        return read;
    // Everything is read in one block, so all the fields come from the same state of the context.
    context->performBlockAndWait([&] {
        const auto groups = orvcGroupContextExtension(*context);
        // Passing false asks for the existing top-level group without making one, so a missing
        // group shows up as an empty list instead of being created by the check.
        if (const auto top = groups->topLevelAccountsGroupCreate(false))
            read.topLevel = verificationMembers(*top);
        for (const char* id : {"G-BANK", "G-CARD", "G-INV", "G-JOINT"})
            if (const auto group = groups->groupForID(QString::fromLatin1(id)))
                read.groups.insert(QString::fromLatin1(id), verificationMembers(*group));
        for (const auto& transactionTemplate : templateContextExtension(*context)->orderedTransactionTemplates())
            read.templateCurrencies.insert(transactionTemplate->uniqueID(), transactionTemplate->currencyID());
        for (const auto& report : reportContextExtension(*context)->orderedReports())
            read.reports.append(report->name());
        const auto transactions =
            orvcExecuteFetchRequest(*context->managedObjectContext(), orv::FetchRequest(ORVCAccountingTransaction::EntityName));
        // A failed fetch counts as an empty list. The dates are then missing from the map, and the
        // comparisons in the tests fail.
        for (const orv::ManagedObjectRef& object : transactions.value_or(QList<orv::ManagedObjectRef>{}))
            if (const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object))
                read.dates.insert(transaction->uniqueID(), transaction->date());
        read.overviewBudget = ORVAccountingContextUIState::persistedReportSettings(*context)->overviewSettings()->selectedBudgetID();
        if (const auto currency = ORVAccountingContextUIState::displayCurrency(*context))
            read.displayCurrencyID = currency->uniqueId();
    });
    return read;
}

// Picks the messages of one issue type in their original order. The tests use type 1 for adjusted
// data and type 2 for a removed report.
QStringList verificationMessages(const QList<ORVCAccountingMigrationIssue>& issues, qint64 type)
{
    QStringList messages;
    for (const ORVCAccountingMigrationIssue& issue : issues)
        if (issue.issueType() == type)
            messages.append(issue.message());
    return messages;
}

class Tallora5MigrationVerificationTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default locale belongs to the whole process. It is saved before the change so that
        // TearDown can put it back for the tests that follow.
        m_locale = QLocale();
        // The expected messages contain amounts such as $100.00, whose form depends on the locale.
        // It is set before the document is made.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName));
    }
    void TearDown() override
    {
        // GoogleTest runs this even when an ASSERT ended the test early, so closing here covers
        // the failing paths that a close at the end of a test would miss.
        document.close();
        QLocale::setDefault(m_locale);
    }

    // Builds the same package for all tests of the fixture. A test passes other identifiers to
    // have the store treated as one that came from another version.
    std::shared_ptr<VerificationSource> makeSource(const QStringList& identifiers = {QStringLiteral("5.5")})
    {
        const QUrl package = tallora5package::makePackage(folder, verificationFill, verificationSettings());
        // The function returns a value, so this has to be an EXPECT. The source is still built
        // when it fails.
        EXPECT_FALSE(package.isEmpty());
        auto source = std::make_shared<VerificationSource>(package);
        // A fixed time makes the date given to undated transactions exact, so it can be compared
        // for equality.
        source->setClock([] { return clock; });
        // The package is made the same way whatever the identifiers are. Another version reaches
        // the source through the resource folder set here, whose models carry the given
        // identifiers.
        if (identifiers != QStringList{QStringLiteral("5.5")})
            source->setResourceBundlePath(tallora5package::resourcesWithVersionIdentifiers(folder, identifiers));
        return source;
    }

    inline static const orv::Date clock = day("2026-07-01", 9);
    // A member, so the package and the replaced resources last as long as the test. GoogleTest
    // makes a new fixture object, and so a new folder, for each test.
    QTemporaryDir folder;
    ORVDocument document;

private:
    QLocale m_locale;
};

TEST_F(Tallora5MigrationVerificationTests, AWholeVersion5DocumentIsRepairedAfterThePasses)
{
    const auto source = makeSource();
    const tallora5package::Outcome outcome = tallora5package::upgrade(source, document);
    ASSERT_TRUE(outcome.migrated) << outcome.error.debugDescription().toStdString();

    // Compares the whole map, so it also shows that no keychain entry appears when the passes left
    // no keys.
    EXPECT_EQ(outcome.info, (QVariantMap{{ORVTallora5DocumentIDKey, QStringLiteral("DOC-5")}}));
    const VerificationDocument read = verificationRead(document);
    // The old source list's order: Cards (0), Investing (1), Banking (2), then the stray account.
    EXPECT_EQ(read.topLevel,
              (QStringList{QStringLiteral("G-CARD"), QStringLiteral("G-INV"), QStringLiteral("G-BANK"), QStringLiteral("A-LOOSE")}));
    // Positions 2, 0, 1 arranged 0, 1, 2; the subgroup without a position sorts as 0.
    const QStringList banking = read.groups.value(QStringLiteral("G-BANK"));
    // The size is asserted first because the positions used below mean something only if all four
    // members are there.
    ASSERT_EQ(banking.size(), 4);
    // Joint (none) and Beta (0) take the first two places, so Gamma (1) and Alpha (2) must be the
    // last two, in that order.
    EXPECT_EQ(banking.mid(2), (QStringList{QStringLiteral("A-GAMMA"), QStringLiteral("A-ALPHA")}));
    // Compared as a set because these two tie. Their order is checked separately against the
    // snapshot.
    EXPECT_EQ(QSet<QString>(banking.begin(), banking.begin() + 2), (QSet<QString>{QStringLiteral("G-JOINT"), QStringLiteral("A-BETA")}));
    const QStringList cards = read.groups.value(QStringLiteral("G-CARD"));
    ASSERT_EQ(cards.size(), 3);
    // Visa (none) and Amex (0) tie ahead of it, which leaves Store Card at 1 as the last.
    EXPECT_EQ(cards.last(), QStringLiteral("A-STORE"));
    // Members of equal position (none counts as 0) keep the order the passes gave them.
    const auto before = [&](const char* group, const char* first, const char* second) {
        const QStringList members = source->groupsAfterThePasses.value(QString::fromLatin1(group));
        return members.indexOf(QString::fromLatin1(first)) < members.indexOf(QString::fromLatin1(second));
    };
    // indexOf gives -1 for a missing ID, which would still compare as "before". Requiring all
    // three members rules that out for the cards.
    ASSERT_EQ(source->groupsAfterThePasses.value(QStringLiteral("G-CARD")).size(), 3);
    // Compares two orders rather than naming one: whichever of the tied cards stood first after
    // the passes must still stand first after the repair. A sort that is not stable could break
    // this.
    EXPECT_EQ(cards.indexOf(QStringLiteral("A-VISA")) < cards.indexOf(QStringLiteral("A-AMEX")), before("G-CARD", "A-VISA", "A-AMEX"));
    EXPECT_EQ(banking.indexOf(QStringLiteral("G-JOINT")) < banking.indexOf(QStringLiteral("A-BETA")),
              before("G-BANK", "G-JOINT", "A-BETA"));
    EXPECT_EQ(read.groups.value(QStringLiteral("G-JOINT")), QStringList{QStringLiteral("A-HOUSE")});

    // Needed before the next comparison. If both the display currency and the template's currency
    // were empty, they would be equal and prove nothing.
    ASSERT_FALSE(read.displayCurrencyID.isEmpty());
    EXPECT_EQ(read.templateCurrencies.value(QStringLiteral("TT-NONE")), read.displayCurrencyID);
    EXPECT_EQ(read.templateCurrencies.value(QStringLiteral("TT-EUR")), QStringLiteral("EUR-1"));
    // B2 is the window state's budget and B1 the settings' one, so this follows the choice through
    // to the new document's overview.
    EXPECT_EQ(read.overviewBudget, QStringLiteral("B2"));
    EXPECT_EQ(read.reports, QStringList{QStringLiteral("Spending")});
    // Both undated transactions get exactly the fixture's clock time, while the dated one below
    // keeps noon on its own day.
    EXPECT_EQ(read.dates.value(QStringLiteral("TX-U1")), clock);
    EXPECT_EQ(read.dates.value(QStringLiteral("TX-U2")), clock);
    EXPECT_EQ(read.dates.value(QStringLiteral("TX-PAY")), day("2026-03-02", 12));
    // Two transactions share one warning with a count instead of giving one warning each.
    EXPECT_TRUE(verificationMessages(outcome.warnings, 1).contains(QStringLiteral("2 transactions without a date were dated today.")));
    for (const QString& message : verificationMessages(outcome.warnings, 1))
        EXPECT_FALSE(message.contains(QStringLiteral("reinvested"))) << "a store of 5.5 gets no investment repairs";
}

// The package is the one used for 5.5. Only the version identifier differs, so the investment
// repair that appears here is switched on by the version and not by the data.
TEST_F(Tallora5MigrationVerificationTests, AStoreFromVersion4GetsItsInvestmentTransactionsRepaired)
{
    const auto source = makeSource({QStringLiteral("4.0")});
    const tallora5package::Outcome outcome = tallora5package::upgrade(source, document);
    ASSERT_TRUE(outcome.migrated) << outcome.error.debugDescription().toStdString();
    const QStringList adjusted = verificationMessages(outcome.warnings, 1).filter(QStringLiteral("was adjusted"));
    // There are two dividends but one message: the second already agrees (5 × 10 = 50) and is left
    // alone without a warning.
    ASSERT_EQ(adjusted.size(), 1);
    // The income is brought to shares times price, 10 × 9.50 = 95, and the message gives the old
    // and the new amount.
    EXPECT_TRUE(adjusted.first().contains(QStringLiteral("It was $100.00, we changed it to $95.00"))) << adjusted.first().toStdString();
    EXPECT_TRUE(adjusted.first().contains(QStringLiteral("for \"Acme Corporation\""))) << adjusted.first().toStdString();
    // One step per line item of the brokerage account (its two reinvested dividends).
    EXPECT_EQ(outcome.progressMax, 2);
    // The dividend that needed no change counts as a step too, so the progress still reaches its
    // end.
    EXPECT_EQ(outcome.progressValue, 2);
}

TEST_F(Tallora5MigrationVerificationTests, AReportThatNoLongerReadsBackIsRemovedWithAnIssue)
{
    // Has to happen before the upgrade, because the saved report is read back through the shared
    // factory while the upgrade runs.
    ReadOnceConfiguration::registerWithFactory();
    const auto source = makeSource();
    source->unreadableReport = true;
    const tallora5package::Outcome outcome = tallora5package::upgrade(source, document);
    ASSERT_TRUE(outcome.migrated) << outcome.error.debugDescription().toStdString();
    // Just the unreadable report goes. The report that came with the package stays.
    EXPECT_EQ(verificationRead(document).reports, QStringList{QStringLiteral("Spending")});
    // The whole list is compared, so a second message of this type, for instance about the good
    // report, would fail the test.
    EXPECT_EQ(verificationMessages(outcome.warnings, 2),
              QStringList{QStringLiteral("The report \u201cUnreadable\u201d could not be read and was removed.")});
}

TEST_F(Tallora5MigrationVerificationTests, TheVersion4KeychainKeysTravelInTheInformationWhenThePassesLeaveThem)
{
    const auto source = makeSource();
    // One inner map is filled and one is empty. The empty one must arrive as well, since the map
    // is passed on as it is and not trimmed.
    const QVariantMap keys{{QStringLiteral("usernameStoreKeys"), QVariantMap{{QStringLiteral("A-ALPHA"), QStringLiteral("user-key")}}},
                           {QStringLiteral("dateStoreKeys"), QVariantMap()}};
    source->keychainKeys = keys;
    const tallora5package::Outcome outcome = tallora5package::upgrade(source, document);
    ASSERT_TRUE(outcome.migrated) << outcome.error.debugDescription().toStdString();
    EXPECT_EQ(outcome.info.value(ORVTallora4KeychainKeysKey).toMap(), keys);
    // The keys are added beside the document's ID and do not replace it.
    EXPECT_EQ(outcome.info.value(ORVTallora5DocumentIDKey).toString(), QStringLiteral("DOC-5"));
}

TEST_F(Tallora5MigrationVerificationTests, AFailedCommitFailsTheUpgradeAndLeavesNoPackage)
{
    const auto source = makeSource();
    // Declared before the hook that fills it by reference, and alive until the upgrade has
    // returned.
    QString database;
    // The hook receives the new document's context ahead of the final commit. Blocking the writes
    // there makes that commit fail after the passes have done their work.
    source->setWillCommitVerification([&](ORVCAccountingContext& context) { database = verificationRefuseWrites(context); });
    const tallora5package::Outcome outcome = tallora5package::upgrade(source, document);
    EXPECT_FALSE(outcome.migrated);
    // The caller gets the cancel code, not the database's own error from the trigger.
    EXPECT_EQ(outcome.error.code(), orv::NSUserCancelledError);
    // An empty path would also count as not existing, so without this check the next one could
    // pass even if the hook had never run.
    ASSERT_FALSE(database.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(database)) << "the partly upgraded store is removed";
}

} // namespace
