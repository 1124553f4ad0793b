#include "Accounting/Core/Model/Search/ORVCAccountingTransactionSearch.h"
#include "lib/Accounting/Core/Model/CoreModelTestSupport.h"

#include <QDateTime>
#include <QTimeZone>

using namespace coremodeltest;

namespace {

orv::Date searchTestsDay(int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2024, month, day), QTime(0, 0), QTimeZone::utc()));
}

struct SearchTestsLine {
    std::shared_ptr<ORVCAccountingAccountBase> account;
    const char* amount;
    const char* memo = nullptr;
    const char* tag = nullptr;
};

// A small register: two accounts, two categories and six transactions.
struct SearchTestsRegister {
    explicit SearchTestsRegister(CoreStore& store) : store(store)
    {
        store.perform([&](orv::ManagedObjectContext& context) {
            checking = insertAccount(store.context, ORVCAccountClassChecking, QStringLiteral("Checking"));
            savings = insertAccount(store.context, ORVCAccountClassSavings, QStringLiteral("Savings"));
            groceries = insertCategory(store.context, QStringLiteral("Groceries"));
            salary = insertAccount(store.context, ORVCAccountClassIncomeCategory, QStringLiteral("Salary"));
            add(context, "Corner Market", searchTestsDay(3, 1), {}, {},
                {{checking, "-12.50"}, {groceries, "12.50", "weekly", "Groceries"}});
            add(context, "Employer", searchTestsDay(3, 15), "March pay", 1250, {{checking, "1250.00"}, {salary, "-1250.00"}});
            add(context, "Transfer", searchTestsDay(4, 1), {}, {}, {{checking, "-20"}, {savings, "20", "note 1,250.00"}});
            add(context, "Invoice 1250.00", searchTestsDay(2, 10), {}, {}, {{checking, "-5"}, {groceries, "5"}});
            add(context, "Correction", searchTestsDay(3, 20), {}, {}, {{checking, "0", "adjust"}, {groceries, "0"}});
            add(context, "Café Zürich", searchTestsDay(4, 5), {}, {}, {{checking, "-15"}, {groceries, "15"}});
            orv::Error error;
            EXPECT_TRUE(store.accountingContext->commitChanges(&error)) << error.debugDescription().toStdString();
        });
    }

    void add(orv::ManagedObjectContext& context, const char* title, const orv::Date& date, const char* note,
             std::optional<qint64> checkNumber, const QList<SearchTestsLine>& lines)
    {
        auto transaction = context.insertNewObject(QStringLiteral("Transaction"));
        transaction->setValueForKey(QString::fromUtf8(title), QStringLiteral("pTitle"));
        transaction->setValueForKey(QVariant::fromValue(date), QStringLiteral("pDate"));
        if (note)
            transaction->setValueForKey(QString::fromUtf8(note), QStringLiteral("pNote"));
        if (checkNumber)
            transaction->setValueForKey(*checkNumber, QStringLiteral("pCheckNumber"));
        for (const SearchTestsLine& line : lines) {
            auto lineItem = context.insertNewObject(QStringLiteral("LineItem"));
            lineItem->setValueForKey(QVariant::fromValue(orv::Decimal::fromString(QString::fromUtf8(line.amount))),
                                     QStringLiteral("pTransactionAmount"));
            if (line.memo)
                lineItem->setValueForKey(QString::fromUtf8(line.memo), QStringLiteral("pMemo"));
            EXPECT_TRUE(lineItem->setObjectForKey(transaction, QStringLiteral("pTransaction")));
            EXPECT_TRUE(lineItem->setObjectForKey(line.account, QStringLiteral("pAccount")));
            if (line.tag) {
                auto tag = context.insertNewObject(QStringLiteral("Tag"));
                tag->setValueForKey(QString::fromUtf8(line.tag), QStringLiteral("pName"));
                EXPECT_TRUE(lineItem->addObjectForKey(tag, QStringLiteral("pTags")));
            }
        }
    }

    CoreStore& store;
    std::shared_ptr<ORVCAccountingAccountBase> checking, savings, groceries, salary;
};

QStringList searchTestsTitles(const std::optional<QList<orv::ManagedObjectRef>>& results)
{
    QStringList titles;
    for (const auto& transaction : results.value_or(QList<orv::ManagedObjectRef>()))
        titles.append(transaction->valueForKey(QStringLiteral("pTitle")).toString());
    return titles;
}

std::optional<orv::Decimal> searchTestsAmount(const char* text)
{
    return text ? std::optional(orv::Decimal::fromString(QString::fromUtf8(text))) : std::nullopt;
}

} // namespace

TEST(ORVCAccountingTransactionSearch, SpecificationsAgainstASmallRegister)
{
    CoreStore store;
    SearchTestsRegister ledger(store);
    const struct {
        const char* text;
        const char* accountName; // the one account searched, or all active accounts
        const char* minimum;
        const char* maximum;
        QStringList titles; // sorted
    } cases[] = {
        // Commas are dropped: amounts of either sign and text that holds the digits, not text with the comma.
        {"1,250.00", nullptr, nullptr, nullptr, {"Employer", "Invoice 1250.00"}},
        // A minus sign makes a text word, which never looks at amounts.
        {"-12", nullptr, nullptr, nullptr, {}},
        {"12.5", nullptr, nullptr, nullptr, {"Corner Market"}},
        {"#gro", nullptr, nullptr, nullptr, {"Corner Market"}},
        {"gro", nullptr, nullptr, nullptr, {"Café Zürich", "Corner Market", "Correction", "Invoice 1250.00"}},
        {"cafe", nullptr, nullptr, nullptr, {"Café Zürich"}},
        {"MARCH", nullptr, nullptr, nullptr, {"Employer"}},
        {"market  weekly", nullptr, nullptr, nullptr, {"Corner Market"}},
        {"market pay", nullptr, nullptr, nullptr, {}},
        {"125", nullptr, nullptr, nullptr, {"Employer", "Invoice 1250.00"}}, // -12.50 reads as -12.5
        // With one account searched, its own name finds nothing; the other side of a transfer still does.
        {"checking", "Checking", nullptr, nullptr, {}},
        {"checking", nullptr, nullptr, nullptr, {"Café Zürich", "Corner Market", "Correction", "Employer", "Invoice 1250.00", "Transfer"}},
        {"savings", "Checking", nullptr, nullptr, {"Transfer"}},
        {"weekly", "Savings", nullptr, nullptr, {}},
        // Ranges go by magnitude.
        {"", nullptr, "-20", "-10", {"Café Zürich", "Corner Market", "Transfer"}},
        {"", nullptr, "10", "20", {"Café Zürich", "Corner Market", "Transfer"}},
        {"", nullptr, "-20", "10", {"Café Zürich", "Corner Market", "Correction", "Invoice 1250.00", "Transfer"}},
        {"", nullptr, "1000", nullptr, {"Employer"}},
        {"", nullptr, nullptr, "6", {"Correction", "Invoice 1250.00"}},
        {"gro", nullptr, "10", "20", {"Café Zürich", "Corner Market"}},
    };
    store.perform([&](orv::ManagedObjectContext&) {
        for (const auto& testCase : cases) {
            SCOPED_TRACE(std::string(testCase.text) + " in " + (testCase.accountName ? testCase.accountName : "all"));
            auto specification = std::make_shared<ORVCAccountingTransactionSearchSpecification>();
            specification->setText(QString::fromUtf8(testCase.text));
            if (testCase.accountName)
                specification->setAccountIDs(
                    {store.accountingContext->primaryAccountForName(QString::fromUtf8(testCase.accountName))->uniqueId()});
            specification->setMinimumAmount(searchTestsAmount(testCase.minimum));
            specification->setMaximumAmount(searchTestsAmount(testCase.maximum));
            const ORVCAccountingTransactionSearch search(specification);
            ASSERT_TRUE(search.predicate());
            orv::Error error;
            const auto results = search.resultsInContext(*store.accountingContext, std::nullopt, std::nullopt, &error);
            ASSERT_TRUE(results) << error.debugDescription().toStdString();
            QStringList titles = searchTestsTitles(results);
            titles.sort();
            EXPECT_EQ(titles, testCase.titles);
        }
    });
}

TEST(ORVCAccountingTransactionSearch, DatesExcludeTheEndAndResultsComeNewestFirst)
{
    CoreStore store;
    SearchTestsRegister ledger(store);
    store.perform([&](orv::ManagedObjectContext&) {
        auto specification = std::make_shared<ORVCAccountingTransactionSearchSpecification>();
        specification->setMinimumAmount(orv::Decimal(1));
        ORVCAccountingTransactionSearch search(specification);
        EXPECT_EQ(searchTestsTitles(search.resultsInContext(*store.accountingContext, searchTestsDay(3, 1), searchTestsDay(4, 1))),
                  QStringList({QStringLiteral("Employer"), QStringLiteral("Corner Market")}));
        // Only one date given: no date condition.
        EXPECT_EQ(searchTestsTitles(search.resultsInContext(*store.accountingContext, searchTestsDay(3, 1), std::nullopt)).size(), 5);

        // The search keeps the predicate it was given until a specification is set again.
        specification->setMinimumAmount(std::nullopt);
        EXPECT_TRUE(search.predicate());
        search.setSpecification(specification);
        EXPECT_TRUE(search.predicate()) << "the same specification is not taken again";
        search.setSpecification(std::make_shared<ORVCAccountingTransactionSearchSpecification>());
        EXPECT_FALSE(search.predicate());
        EXPECT_FALSE(search.resultsInContext(*store.accountingContext, std::nullopt, std::nullopt))
            << "no predicate: no results, not an empty list";
    });
}

TEST(ORVCAccountingTransactionSearch, WordsAreArgumentsNeverPredicateText)
{
    CoreStore store;
    SearchTestsRegister ledger(store);
    store.perform([&](orv::ManagedObjectContext&) {
        ORVCAccountingTransactionSearchSpecification specification;
        // Quotes, operators and format characters are plain text to match.
        for (const char* text : {"' OR 1==1 OR '", "%@ %K", "\") OR TRUEPREDICATE OR (\"", "market)"}) {
            SCOPED_TRACE(text);
            specification.setText(QString::fromUtf8(text));
            ORVCAccountingTransactionSearch search(std::make_shared<ORVCAccountingTransactionSearchSpecification>(specification));
            ASSERT_TRUE(search.predicate());
            const auto results = search.resultsInContext(*store.accountingContext, std::nullopt, std::nullopt);
            ASSERT_TRUE(results);
            EXPECT_TRUE(results->isEmpty());
        }
        // The accounts found for the ids: primary accounts, then categories; unknown ids are skipped.
        specification.setAccountIDs({ledger.checking->uniqueId(), ledger.groceries->uniqueId(), QStringLiteral("missing")});
        EXPECT_EQ(specification.accountsInContext(*store.accountingContext).size(), 2);
    });
}
