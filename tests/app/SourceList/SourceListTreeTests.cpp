// The sidebar's tree built from a document: sections and their rows, hidden accounts, groups,
// real-estate assets with their loans, web sites, group badges, values and group totals in the
// display currency, values carried into a new tree, cancellation, and the fixup filing what no
// group holds.
#include "SourceList/ORVSourceListModule.h"
#include "SourceList/Presenters/ORVDocumentSourceListOperation.h"
#include "SourceList/Presenters/ORVSourceListModelObjects.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "app/SourceList/SourceListTestNodes.h"
#include "app/Support/AppTestSampleDocument.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "platform/format/NumberFormatter.h"

#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Book = apptest::SourceListBook;
using NodeType = ORVDocumentSourceListNodeType;

// "Title (kind)" a line, two spaces of indent per level.
QStringList sourceListTreeOutline(const ORVDocumentSourceListNodes& nodes, int depth = 0)
{
    // Walks the tree in preorder, so a parent's line comes right before the lines of its children.
    // The number in brackets is the raw enumerator of the node type, so renumbering
    // ORVDocumentSourceListNodeType changes each outline the tests expect. A top-level Accounts
    // section gives "Accounts (1)", and an account two levels down starts with four spaces.
    QStringList lines;
    for (const auto& node : nodes) {
        lines.append(QString(depth * 2, QLatin1Char(' ')) + node->title() + QStringLiteral(" (%1)").arg(int(node->type())));
        lines.append(sourceListTreeOutline(node->children(), depth + 1));
    }
    return lines;
}

// An operation that is cancelled as soon as it starts its work.
class CancelledSourceListOperation : public ORVDocumentSourceListOperation {
protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override
    {
        // Cancelling comes before both calls below, so the overview is made and the inherited work
        // begins with the operation already cancelled. Moved after them, the test would no longer
        // show how each part treats cancellation.
        cancel();
        overview = makeOverviewSection(context);
        return ORVDocumentSourceListOperation::performOperationWithAccountingContext(context, error);
    }

public:
    ORVDocumentSourceListNodeRef overview;
};

// GoogleTest makes a new fixture object for each test, so every test starts with its own new
// document and no edit leaks into the next. Tests that want the sample accounts and groups call
// fillBook() first; the others work on the document as initWithType leaves it.
class SourceListTreeTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVSourceListModule::registerPresenterFactories();
        orv::Error error;
        // A fatal failure here makes GoogleTest skip the test body, yet TearDown still runs, so
        // close() is also called on a document whose initialisation failed.
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
    }
    void TearDown() override { document.close(); }

    void fillBook()
    {
        orv::Error error;
        // ASSERT leaves this helper only. The calling test goes on with whatever was filled,
        // already marked as failed.
        ASSERT_TRUE(Book::fill(document, &error)) << error.localizedDescription().toStdString();
    }

    // Runs a whole build synchronously. With no arguments there is no previous tree to take values
    // from, and the style is 0. A build without a result fails the test and gives back an empty
    // list, which is why callers check the size before they index a section.
    ORVDocumentSourceListNodes build(const ORVDocumentSourceListNodes& previous = {}, quint64 style = 0)
    {
        // The plain auto keeps a value of its own, so the result outlives the temporary operation
        // that finishedBuild returns.
        const auto sections = sourcelisttest::finishedBuild(document, previous, style)->sections();
        EXPECT_TRUE(sections.has_value());
        return sections.value_or(ORVDocumentSourceListNodes());
    }

    // Makes the update without a handler for the values, in which case they end up on the given
    // nodes themselves. Tests can therefore read expandedValue() from the same nodes right after
    // this returns.
    void updateValues(const ORVDocumentSourceListNodes& nodes)
    {
        auto operation = ORVDocumentSourceListOperations::makeNewValueUpdateOperationForItems(nodes);
        operation->setParentContext(document.accountingContext());
        operation->start();
        EXPECT_TRUE(operation->operationResult().toBool());
    }

    // The amount as the currency of the code formats it.
    QString formatted(const QString& code, const char* amount)
    {
        // ASSERT_TRUE needs a function that returns void, and the lambda is one. If the currency
        // is missing, only the lambda ends early: the test is marked as failed and this method
        // returns a null string.
        QString text;
        const auto context = document.accountingContext();
        context->performBlockAndWait([&] {
            const auto currency = context->currencyForCurrencyCode(code, false);
            ASSERT_TRUE(currency);
            text = currency->currencyInfo()->formatter()->stringFromNumber(orv::Decimal::fromString(QString::fromLatin1(amount)));
        });
        return text;
    }

    // fillBook(), build(), updateValues() and formatted() all work on this one document, so edits
    // a test makes through its accounting context show in the next build without being handed
    // over.
    ORVDocument document;
};

// Compares titles, order, depth and node types in one go. Rows left out matter as much as those
// listed: Old Savings is hidden and has no line, and neither has the Closed group, although the
// top-level accounts group holds it between Property and Empty. An empty group such as Empty does
// keep its row.
TEST_F(SourceListTreeTests, TheBookMakesItsSectionsAndRows)
{
    fillBook();
    const ORVDocumentSourceListNodes sections = build();
    const QStringList expected{
        "Overview (1)",
        "  Summary (3)",
        "  Calendar (3)",
        "  Portfolio (3)",
        "  Payments (3)",
        "  Find (3)",
        "Accounts (1)",
        "  Household (2)",
        "    Savings Goals (2)",
        "      Travel Fund (2)",
        "        Euro Savings (4)",
        "      Savings (4)",
        "    Checking (4)",
        "  Property (2)",
        "    House (5)",
        "      Home Mortgage (4)",
        "    Cabin (5)",
        "  Empty (2)",
        "  Abroad (2)",
        "    Pound Account (4)",
        "    Petty Cash (4)",
        "  Boat Loan (6)",
        "  Wallet (4)",
        "Budgets (1)",
        "  Plans (2)",
        "    Household Budget (7)",
        "  Vacation (7)",
        "Reports (1)",
        "  Net Worth (8)",
        "  Worth Later (8)",
        "Websites (1)",
        "  First Harbor Bank (9)",
    };
    // Both outlines are joined into one string, so a failure prints the two whole trees instead of
    // one differing element.
    EXPECT_EQ(sourceListTreeOutline(sections).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());

    // Section items and what may be dropped where.
    ASSERT_EQ(sections.size(), 5u);
    // The section's item is built from the ID of the top-level accounts group. Index 1 is Accounts
    // because Overview comes first, as the outline above has shown.
    EXPECT_EQ(sections[1]->displayableItem(), ORVDocumentSourceListNode::makeDisplayableItemSectionWithID(ORVCAccountingAccountsGroupID));
    EXPECT_TRUE(sections[0]->supportedChildTypes().isEmpty());
    for (const auto& row : sections[0]->children()) {
        EXPECT_TRUE(row->isLocked()) << row->title().toStdString();
        EXPECT_FALSE(row->canDeleteFromDocument());
    }
    ASSERT_GE(sections[0]->children().size(), 1) << "the summary first";
    EXPECT_EQ(sections[0]->children()[0]->displayableItem(), ORVSummaryPresenterFactory::makeDisplayableItemForOverviewSummary());

    // An empty group is a row without children, and no leaf.
    const auto empty = sourcelisttest::nodeTitled(sections, Book::emptyGroup);
    // nodeTitled returns null for a title it can't find, so the node is checked before it is used.
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->hasChildren());
    EXPECT_FALSE(empty->isLeaf());
    // The asset with a loan is no leaf, the one without is.
    EXPECT_FALSE(sourcelisttest::nodeTitled(sections, Book::house)->isLeaf());
    // Being a leaf depends on the loan and not on the asset's type: House and Cabin have the same
    // node type 5 and differ only in the mortgage below House.
    EXPECT_TRUE(sourcelisttest::nodeTitled(sections, Book::cabin)->isLeaf());
    EXPECT_EQ(sourcelisttest::nodeTitled(sections, Book::house)->supportedChildTypes(), QStringList{ORVDisplayableItemMortgageAccountType});

    // The web site row names the host.
    const auto site = sourcelisttest::nodeTitled(sections, Book::harborBank);
    // The subtitle shows the bare host, while the item behind the row is of the URL request type.
    EXPECT_EQ(site->subtitle(), QStringLiteral("www.firstharbor.example"));
    EXPECT_EQ(site->displayableItem().type(), QStringLiteral("ORVURLRequest"));

    // Account groups carry the display currency, nested ones inherit it; budget groups do not.
    const QString dollarID = document.displayCurrencyID();
    // A missing property reads as an empty string. If the document had no display currency, the
    // comparisons below would match empty with empty and prove nothing.
    ASSERT_FALSE(dollarID.isEmpty());
    for (const QString& group : {Book::household, Book::savingsGoals, Book::travelFund})
        EXPECT_EQ(sourcelisttest::nodeTitled(sections, group)->displayableItem().property(ORVSourceListNodeValueCurrencyIDKey).toString(),
                  dollarID)
            << group.toStdString();
    // Checks isValid() and not the text, so a property that is present but empty would also fail.
    EXPECT_FALSE(
        sourcelisttest::nodeTitled(sections, Book::plans)->displayableItem().property(ORVSourceListNodeValueCurrencyIDKey).isValid());
}

// The totals can be followed by hand. Travel Fund is 100 euros at 1.1, so 110. Savings Goals is
// 110 plus 40 from the hidden Old Savings plus 2500 in Savings, so 2650. Household adds 1000 from
// Checking and reaches 3650. Property is 300000 - 200000 + 80000 = 180000, so the loan on House
// counts there once.
TEST_F(SourceListTreeTests, ValuesAndGroupTotalsInTheDisplayCurrency)
{
    fillBook();
    const ORVDocumentSourceListNodes sections = build();
    updateValues(sections);
    // Accounts show their own currency and groups the display currency, which is why each row
    // names its code. A null collapsed value is expected for plain accounts, while a group shows
    // the same total in both states.
    const struct {
        QString title;
        const char* code;
        const char* expanded; // null: none
        const char* collapsed;
    } rows[] = {
        {Book::checking, "USD", "1000", nullptr},
        {Book::euroSavings, "EUR", "100", nullptr},
        // The asset alone while expanded, with its loan while collapsed.
        {Book::house, "USD", "300000", "100000"},
        {Book::homeMortgage, "USD", "-200000", nullptr},
        {Book::cabin, "USD", "80000", nullptr},
        // Group totals count hidden accounts (Old Savings, 40) and convert euros at 1.1.
        {Book::travelFund, "USD", "110", "110"},
        {Book::savingsGoals, "USD", "2650", "2650"},
        {Book::household, "USD", "3650", "3650"},
        {Book::property, "USD", "180000", "180000"},
        // A pound account without a rate leaves its group without a total.
        {Book::abroad, "USD", nullptr, nullptr},
        {Book::poundAccount, "GBP", "50", nullptr},
        {Book::boatLoan, "USD", "-5000", nullptr},
    };
    for (const auto& row : rows) {
        // The search returns the first node with exactly this title, so the titles in this table
        // have to be unique in the tree. Household and Household Budget don't clash, because whole
        // titles are compared.
        const auto node = sourcelisttest::nodeTitled(sections, row.title);
        ASSERT_TRUE(node) << row.title.toStdString();
        const QString code = QString::fromLatin1(row.code);
        // A null string means that the node has no value at all. The check uses isNull(), so an
        // empty but non-null text would not pass as "none".
        if (row.expanded)
            EXPECT_EQ(node->expandedValue(), formatted(code, row.expanded)) << row.title.toStdString();
        else
            EXPECT_TRUE(node->expandedValue().isNull()) << row.title.toStdString() << " shows " << node->expandedValue().toStdString();
        if (row.collapsed)
            EXPECT_EQ(node->collapsedValue(), formatted(code, row.collapsed)) << row.title.toStdString();
        else
            EXPECT_TRUE(node->collapsedValue().isNull()) << row.title.toStdString();
    }
    // Budgets, reports and sections have no values.
    for (const QString& title : {Book::plans, Book::vacationBudget, Book::netWorth, QStringLiteral("Accounts")}) {
        // A section row is a node like the others, so the Accounts section can be found by its
        // title and is expected to have no total of the accounts below it.
        EXPECT_TRUE(sourcelisttest::nodeTitled(sections, title)->value().isNull()) << title.toStdString();
    }
}

// The value update reads balances, group members and loans for the whole tree together; every
// account's and group's values match those read one object at a time.
TEST_F(SourceListTreeTests, ValuesReadTogetherMatchValuesReadOneAtATime)
{
    fillBook();
    const ORVDocumentSourceListNodes sections = build();
    const auto context = document.accountingContext();
    // Counts the comparisons made in the block, so that the test can't pass by collecting nothing.
    int compared = 0;
    // Used only in failure messages. Groups and accounts are separate classes, so each gets its
    // own cast, and an object that is neither gives an empty name.
    const auto nameOf = [](const orv::ManagedObjectRef& object) {
        if (const auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(object))
            return group->name().toStdString();
        const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(object);
        return account ? account->name().toStdString() : std::string();
    };
    // Items are resolved, the cache is filled and values are read inside one block of the context,
    // so both ways of reading see the same state of the model.
    context->performBlockAndWait([&] {
        QList<orv::ManagedObjectRef> objects;
        // The lambda calls itself through its captured name, which needs a declared std::function;
        // with auto the name could not be used inside its own initialiser.
        const std::function<void(const ORVDocumentSourceListNodes&)> collect = [&](const ORVDocumentSourceListNodes& level) {
            for (const auto& node : level) {
                // Rows without a model object, or whose object has no value in the source list,
                // are passed over here, so the list holds only objects whose values can be
                // compared.
                if (auto object = ORVSourceListModelObjects::objectForDisplayableItem(node->displayableItem(), *context);
                    object && ORVSourceListModelObjects::hasSourceListValue(object))
                    objects.append(std::move(object));
                collect(node->children());
            }
        };
        collect(sections);
        // One cache serves both currencies below. If a value converted for the dollar pass stayed
        // in it, the euro pass would differ from the values read without a cache.
        ORVSourceListModelObjects::ValueCache cache;
        ORVSourceListModelObjects::prepareValueCache(cache, objects, *context);
        // Every account of the rows has its balance read ahead.
        for (const auto& object : objects)
            if (std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(object)) {
                // Entries are looked up by the object's raw pointer. The objects list holds the
                // references, so the pointers stay valid as long as the cache is in use.
                EXPECT_TRUE(cache.accounts.value(object.get()).balance.has_value());
            }
        // Shows that group members really were read ahead. Otherwise the comparisons below could
        // agree with an empty cache and say nothing about it.
        EXPECT_FALSE(cache.groupMembers.isEmpty());
        for (const char* code : {"USD", "EUR"}) {
            const auto target = context->currencyForCurrencyCode(QString::fromLatin1(code), false);
            ASSERT_TRUE(target);
            const auto info = target->currencyInfo();
            for (const auto& object : objects) {
                const auto alone = ORVSourceListModelObjects::valueOfSourceListNodeInCurrency(object, *info, *context);
                // The extra argument is the only difference from the call above: with the cache
                // the prepared data can be used, without it the object is read by itself.
                const auto together = ORVSourceListModelObjects::valueOfSourceListNodeInCurrency(object, *info, *context, &cache);
                EXPECT_EQ(together, alone) << code << " " << nameOf(object);
                EXPECT_EQ(ORVSourceListModelObjects::collapsedValueOfSourceListNodeInCurrency(object, *info, *context, &cache),
                          ORVSourceListModelObjects::collapsedValueOfSourceListNodeInCurrency(object, *info, *context))
                    << code << " " << nameOf(object);
                ++compared;
            }
        }
    });
    // Each object is counted once per currency, so more than 10 comparisons means that at least
    // six objects were compared.
    EXPECT_GT(compared, 10) << "the book's accounts and groups were compared";
}

TEST_F(SourceListTreeTests, ValuesAreCarriedIntoTheNextTree)
{
    fillBook();
    const ORVDocumentSourceListNodes first = build();
    updateValues(first);
    // No value update follows this build, so any value found on the second tree must have come
    // from the first.
    const ORVDocumentSourceListNodes second = build(first);
    for (const QString& title : {Book::checking, Book::house, Book::homeMortgage, Book::household, Book::travelFund}) {
        const auto before = sourcelisttest::nodeTitled(first, title);
        const auto after = sourcelisttest::nodeTitled(second, title);
        ASSERT_TRUE(before && after) << title.toStdString();
        EXPECT_NE(before, after) << "nodes are made afresh";
        // Two empty values would also be equal, so the carried value has to be shown to exist
        // before it is compared.
        EXPECT_FALSE(after->expandedValue().isEmpty()) << title.toStdString();
        EXPECT_EQ(after->expandedValue(), before->expandedValue()) << title.toStdString();
        EXPECT_EQ(after->collapsedValue(), before->collapsedValue()) << title.toStdString();
    }
    // A tree built without a previous one has no values yet.
    EXPECT_TRUE(sourcelisttest::nodeTitled(build(), Book::checking)->expandedValue().isNull());
}

// The values come from the node the search of the previous tree finds first, also when an item
// shows more than once there (a level before the levels below it); a node whose item has no
// identifier gives its values to nobody.
TEST_F(SourceListTreeTests, CarriedValuesComeFromTheNodeTheSearchFindsFirst)
{
    // Every node of the previous tree gets a value of its own, and copies of one item are planted
    // at different depths. Each value in the next tree then tells exactly which node it was taken
    // from.
    fillBook();
    ORVDocumentSourceListNodes previous = build();
    int numbered = 0;
    const std::function<void(const ORVDocumentSourceListNodes&)> number = [&](const ORVDocumentSourceListNodes& level) {
        for (const auto& node : level) {
            // The counter is raised here and reused for the collapsed value on the next line, so
            // the order of the two lines matters. In preorder Overview gets e1 and c1, Summary e2
            // and c2, and Calendar e3 with a null collapsed value, as does each third node.
            // Carrying a missing value is thereby covered too.
            node->setExpandedValue(QStringLiteral("e%1").arg(++numbered));
            node->setCollapsedValue(numbered % 3 == 0 ? QString() : QStringLiteral("c%1").arg(numbered));
            number(node->children());
        }
    };
    number(previous);
    const auto checking = sourcelisttest::nodeTitled(previous, Book::checking);
    const auto travelFund = sourcelisttest::nodeTitled(previous, Book::travelFund);
    ASSERT_TRUE(checking && travelFund);
    // Checking again, once inside a deep group and once at the top of the Accounts section.
    const auto deepCopy = ORVDocumentSourceListNode::make(NodeType::Account, checking->displayableItem());
    deepCopy->setExpandedValue(QStringLiteral("deep"));
    auto deepMembers = travelFund->children();
    // The copy goes to the front of Travel Fund, which comes before Checking inside Household. A
    // depth-first search would meet "deep" before the original Checking, so it would be caught
    // here.
    deepMembers.insert(deepMembers.begin(), deepCopy);
    travelFund->setChildren(deepMembers);
    const auto accounts = previous.at(1);
    // Stops the test if the sections are ever ordered differently, since the copies added below
    // belong to the Accounts section.
    ASSERT_EQ(accounts->title(), QStringLiteral("Accounts"));
    const auto shallowCopy = ORVDocumentSourceListNode::make(NodeType::Account, checking->displayableItem());
    shallowCopy->setExpandedValue(QStringLiteral("shallow"));
    const auto unnamed = ORVDocumentSourceListNode::make(NodeType::Account, ORVDisplayableItem(ORVDisplayableItemAccountType, QString()));
    unnamed->setExpandedValue(QStringLiteral("unnamed"));
    auto accountRows = accounts->children();
    // The copy is placed after all the groups but only one level below the section. Checking
    // itself is two levels below and the deep copy four, so a search that finishes a level before
    // going down meets "shallow" first, though it is the last of the three in preorder.
    accountRows.push_back(shallowCopy);
    accountRows.push_back(unnamed);
    accounts->setChildren(accountRows);

    // The changed tree is handed in as the previous one. The planted copies exist only there: the
    // new rows come from the document, so Checking appears once in them.
    const ORVDocumentSourceListNodes next = build(previous);
    EXPECT_EQ(sourcelisttest::nodeTitled(next, Book::checking)->expandedValue(), QStringLiteral("shallow"));
    int carried = 0;
    // Only the rows of the Accounts section carry values; the section rows and the others keep none.
    const std::function<void(const ORVDocumentSourceListNodes&, bool)> compare = [&](const ORVDocumentSourceListNodes& level,
                                                                                     bool inAccounts) {
        for (const auto& node : level) {
            // The tree's own search serves as the reference here. The explicit check for "shallow"
            // above is what pins down which node that search should find.
            const auto found = ORVDocumentSourceListNode::sourceListNodeForDisplayableItem(node->displayableItem(), previous);
            const bool carries = inAccounts && found;
            EXPECT_EQ(node->expandedValue(), carries ? found->expandedValue() : QString()) << node->title().toStdString();
            EXPECT_EQ(node->collapsedValue(), carries ? found->collapsedValue() : QString()) << node->title().toStdString();
            EXPECT_NE(node->expandedValue(), QStringLiteral("unnamed"));
            // Counts rows whose item was found in the previous tree, so that a search that finds
            // nothing can't let the comparison pass with empty values throughout. The book's
            // Accounts section has 16 rows below it.
            carried += carries ? 1 : 0;
            // The flag turns true for the children of the Accounts row and stays true further
            // down. The row itself was compared with false, so its numbered value from the
            // previous tree must not show up again.
            compare(node->children(), inAccounts || node->title() == QStringLiteral("Accounts"));
        }
    };
    compare(next, false);
    EXPECT_GT(carried, 10);
}

// The value update holds each currency for its own pass only: a currency changed between two
// passes shows its new form in the second.
TEST_F(SourceListTreeTests, AChangedCurrencyShowsInTheNextValueUpdate)
{
    fillBook();
    const ORVDocumentSourceListNodes sections = build();
    updateValues(sections);
    const auto checking = sourcelisttest::nodeTitled(sections, Book::checking);
    ASSERT_TRUE(checking);
    EXPECT_EQ(checking->expandedValue(), formatted(QStringLiteral("USD"), "1000"));
    const auto context = document.accountingContext();
    context->performBlockAndWait([&] {
        const auto dollar = context->currencyForCurrencyCode(QStringLiteral("USD"), false);
        ASSERT_TRUE(dollar);
        orv::Error error;
        // The new symbol gives a visible mark in the formatted text while the amount stays at
        // 1000. A change in the text can then only come from the currency.
        ASSERT_TRUE(dollar->setSymbol(QStringLiteral("D$"), &error)) << error.localizedDescription().toStdString();
        ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();
    });
    const QString changed = formatted(QStringLiteral("USD"), "1000");
    // If the formatter still gave the old text, the comparison after the second update would also
    // hold for a value that had not changed. The symbol is therefore looked for first.
    EXPECT_TRUE(changed.contains(QStringLiteral("D$"))) << changed.toStdString();
    // The same nodes are updated a second time without a new build, so a fresh tree can't be the
    // reason for the new text.
    updateValues(sections);
    EXPECT_EQ(checking->expandedValue(), changed);
    EXPECT_TRUE(sourcelisttest::nodeTitled(sections, Book::household)->expandedValue().contains(QStringLiteral("D$")));
}

TEST_F(SourceListTreeTests, ACancelledBuildHasNoResult)
{
    fillBook();
    // start() runs the whole operation on this thread, and the override cancels it from within. By
    // the time start() returns, the overview has been made and the operation has ended without
    // sections.
    auto operation = std::make_shared<CancelledSourceListOperation>();
    operation->setParentContext(document.accountingContext());
    operation->start();
    EXPECT_FALSE(operation->sections().has_value());
    // The overview does not look at cancellation; the grouped sections do.
    ASSERT_TRUE(operation->overview);
    EXPECT_EQ(operation->overview->children().size(), 5u);
    const auto context = document.accountingContext();
    context->performBlockAndWait([&] {
        // The operation stays cancelled after it has ended, so calling the section makers directly
        // shows that each of them gives null, and not only that the whole result is missing.
        EXPECT_EQ(operation->makeAccountsSection(context), nullptr);
        EXPECT_EQ(operation->makeWebsitesSection(context), nullptr);
    });
}

TEST_F(SourceListTreeTests, WithoutGroupsVisibleAccountsAreListedByNameAndNoSiteMakesNoWebsites)
{
    orv::Error error;
    // The names are added out of alphabetical order, so the sorted rows can't be mistaken for rows
    // in order of insertion.
    ASSERT_TRUE(apptest::addAccounts(document, {QStringLiteral("Zeta"), QStringLiteral("Alpha"), QStringLiteral("Mid")}, &error));
    const auto context = document.accountingContext();
    // The account is hidden without a commit, so the build has to respect the unsaved state of the
    // context.
    context->performBlockAndWait([&] { ASSERT_TRUE(context->primaryAccountForName(QStringLiteral("Mid"))->setHidden(true)); });
    const ORVDocumentSourceListNodes sections = build();
    QStringList titles;
    for (const auto& section : sections)
        titles.append(section->title());
    // Budgets and Reports keep their section rows even when nothing is in them, while an empty
    // Websites section is left out. The check is fatal because the sections are indexed right
    // below.
    ASSERT_EQ(titles.join(QLatin1Char('|')).toStdString(), "Overview|Accounts|Budgets|Reports");
    EXPECT_EQ(sourceListTreeOutline(sections[1]->children()).join(QLatin1Char('|')).toStdString(), "Alpha (4)|Zeta (4)");
    EXPECT_TRUE(sections[2]->children().empty());
    EXPECT_TRUE(sections[3]->children().empty());
}

TEST_F(SourceListTreeTests, GroupBadgesFoldTheirMembers)
{
    const auto member = [](ORVDocumentSourceListBadge badge, qint64 count = 0) {
        // All members share the same item; only the badge differs, since that is what the group
        // folds.
        auto node =
            ORVDocumentSourceListNode::make(NodeType::Account, ORVDisplayableItem(ORVDisplayableItemAccountType, QStringLiteral("A")));
        // New items carry a number, so that badge is set through its count; the other badges have
        // none and are set directly.
        if (badge == ORVDocumentSourceListBadge::NewItems)
            node->applyNewItemCount(count);
        else
            node->setBadge(badge);
        return node;
    };
    using Badge = ORVDocumentSourceListBadge;
    // The cases fix an order of precedence: updating beats an error, an error beats new items, and
    // new items beat nothing. Counts are added up: 60 + 39 = 99 still shows as a number, while 60
    // + 40 = 100 shows a single sign in its place.
    const struct {
        const char* what;
        ORVDocumentSourceListNodes members;
        Badge badge;
        const char* text;
    } cases[] = {
        {"no members", {}, Badge::None, ""},
        {"quiet members", {member(Badge::None)}, Badge::None, ""},
        {"99 new items", {member(Badge::NewItems, 60), member(Badge::NewItems, 39)}, Badge::NewItems, "99"},
        {"100 new items", {member(Badge::NewItems, 60), member(Badge::NewItems, 40)}, Badge::NewItems, "\u273D"},
        {"an error before new items", {member(Badge::NewItems, 5), member(Badge::Error)}, Badge::Error, ""},
        {"an update before an error", {member(Badge::Error), member(Badge::Updating)}, Badge::Updating, ""},
    };
    for (const auto& row : cases) {
        // Each case gets a new group, so a badge from the case before can't stay behind.
        ORVDocumentSourceListNode group(NodeType::Group, ORVDisplayableItem(ORVDisplayableItemAccountGroupType, QStringLiteral("G")));
        ORVSourceListModelObjects::applyGroupBadge(group, row.members);
        EXPECT_EQ(group.badge(), row.badge) << row.what;
        if (row.badge == Badge::NewItems) {
            // The text is compared for new items only, so the empty texts of the other cases are
            // not checked. The sign is not ASCII, hence the conversion from UTF-8.
            EXPECT_EQ(group.itemCountString(), QString::fromUtf8(row.text)) << row.what;
        }
    }
    // A group's badge reaches the group above it.
    ORVDocumentSourceListNode inner(NodeType::Group, ORVDisplayableItem(ORVDisplayableItemAccountGroupType, QStringLiteral("I")));
    ORVSourceListModelObjects::applyGroupBadge(inner, {member(Badge::Updating)});
    // The list of members holds shared references, and inner is a local object. A second node with
    // the same item takes over its badge and stands in for it in the outer group.
    auto innerRef = ORVDocumentSourceListNode::make(NodeType::Group, inner.displayableItem());
    innerRef->setBadge(inner.badge());
    ORVDocumentSourceListNode outer(NodeType::Group, ORVDisplayableItem(ORVDisplayableItemAccountGroupType, QStringLiteral("O")));
    // The error stands before the inner group in the list, and yet updating wins. Precedence
    // decides, not position, and the badge of the lower level takes part like that of an account.
    ORVSourceListModelObjects::applyGroupBadge(outer, {member(Badge::Error), innerRef});
    EXPECT_TRUE(outer.isUpdating());
}

TEST_F(SourceListTreeTests, TheFixupFilesWhatNoGroupHoldsOnce)
{
    fillBook();
    // Makes a new operation on each call, because the second run must look at the document afresh
    // to find that nothing is left to file. The result is true when something was filed and false
    // when nothing was.
    const auto runFixup = [&] {
        auto operation = ORVDocumentSourceListOperations::makeNewFixupOperation();
        operation->setParentContext(document.accountingContext());
        operation->start();
        return operation->operationResult();
    };
    const QVariant first = runFixup();
    ASSERT_TRUE(first.isValid());
    EXPECT_TRUE(first.toBool());
    const auto context = document.accountingContext();
    context->performBlockAndWait([&] {
        const auto groups = orvcGroupContextExtension(*context);
        // The top-level groups hold groups, accounts, budgets and reports side by side, so the
        // name is read by its key instead of through one class.
        const auto names = [](const ORVCAccountingGroupRef& group) {
            QStringList list;
            for (const auto& object : group->arrangedGroupableObjects())
                list.append(object->valueForKey(QStringLiteral("name")).toString());
            return list;
        };
        EXPECT_EQ(
            names(groups->topLevelAccountsGroupCreate(false)),
            (QStringList{Book::household, Book::property, Book::closed, Book::emptyGroup, Book::abroad, Book::boatLoan, Book::walletCash}));
        // Budgets and reports have top-level groups of their own, and the same fixup files them.
        // Members that were there already keep their place in front of the newly filed ones.
        EXPECT_EQ(names(groups->topLevelBudgetsGroupCreate(false)), (QStringList{Book::plans, Book::vacationBudget}));
        EXPECT_EQ(names(groups->topLevelReportsGroupCreate(false)), (QStringList{Book::netWorth, Book::laterReport}));
    });
    const QVariant second = runFixup();
    // An operation without any result would also read as false, so the result has to be valid
    // before false can mean that there was nothing to file.
    ASSERT_TRUE(second.isValid());
    EXPECT_FALSE(second.toBool()) << "nothing left to file";
    // The tree now lists the filed rows at the end of their sections, as before.
    const ORVDocumentSourceListNodes sections = build();
    ASSERT_GE(sections.size(), 2) << "the accounts section second";
    ASSERT_GE(sections[1]->children().size(), 1) << "the filed rows last";
    EXPECT_EQ(sections[1]->children().back()->title(), Book::walletCash);
}

TEST_F(SourceListTreeTests, ADeletedBudgetLeavesItsGroup)
{
    fillBook();
    const auto context = document.accountingContext();
    context->performBlockAndWait([&] {
        const auto groups = orvcGroupContextExtension(*context);
        const auto plans = groups->groupForID(Book::groupID(Book::plans));
        ASSERT_TRUE(plans);
        // The budget to be deleted is the group's only member, so an empty group afterwards is
        // enough to show that it has gone.
        ASSERT_EQ(plans->arrangedGroupableObjects().size(), 1);
        const auto budgets = budgetContextExtension(*context);
        std::shared_ptr<ORVCAccountingBudget> household;
        // The budget is looked up by name among all budgets, so the test doesn't depend on their
        // order.
        for (const auto& budget : budgets->orderedBudgets()) {
            if (budget->name() == Book::householdBudget)
                household = budget;
        }
        ASSERT_TRUE(household);
        ASSERT_TRUE(budgets->deleteBudget(household));
        // The group is held from before the deletion and not fetched again, so the check shows
        // that deleting the budget changed this very object. It looks at the group's items
        // themselves, so an entry left behind for the deleted budget would be seen.
        EXPECT_TRUE(plans->orderedItems().isEmpty());
    });
}

TEST_F(SourceListTreeTests, ItemsOfModelObjectsAndBack)
{
    fillBook();
    const auto context = document.accountingContext();
    context->performBlockAndWait([&] {
        const auto house = context->primaryAccountForName(Book::house);
        const ORVDisplayableItem item = ORVSourceListModelObjects::makeNewDisplayableItem(house);
        EXPECT_EQ(item.type(), ORVDisplayableItemRealEstateAccountType);
        // The way back gives the same object and not an equal copy, since the references
        // themselves are compared.
        EXPECT_EQ(ORVSourceListModelObjects::objectForDisplayableItem(item, *context), house);
        // A node maker answers only for an item of its own kind and object.
        EXPECT_FALSE(ORVSourceListModelObjects::makeNewSourceListNode(
            house, 0, ORVDisplayableItem(ORVDisplayableItemAccountType, QStringLiteral("other")), context));
        // The item above had another identifier. This one has the right identifier but the type of
        // a budget, so each of the two conditions is tested by itself.
        EXPECT_FALSE(ORVSourceListModelObjects::makeNewSourceListNode(
            house, 0, ORVDisplayableItem(ORVDisplayableItemBudgetType, house->uniqueId()), context));
        // A mortgage that is a collateral's loan has no row of its own.
        const auto mortgage = context->primaryAccountForName(Book::homeMortgage);
        // The mortgage is made visible first, so that being hidden can't be the reason why it gets
        // no row.
        ASSERT_TRUE(mortgage->setHidden(false));
        EXPECT_FALSE(ORVSourceListModelObjects::makeNewSourceListNode(
            mortgage, 0, ORVSourceListModelObjects::makeNewDisplayableItem(mortgage), context));
        // Drops the change of visibility, which was needed for the check above only.
        context->discardChanges();
    });
}

TEST_F(SourceListTreeTests, TheValueUpdateHandsValuesOutOneNodeAtATimeChildrenFirst)
{
    fillBook();
    const ORVDocumentSourceListNodes sections = build();
    // Only nodes with an expanded value are noted. Abroad has no total for want of a pound rate,
    // so it is missing after its members Pound Account and Petty Cash, although they are in the
    // list.
    QStringList order;
    // The handler may capture local variables by reference, because start() runs the whole update
    // before it returns.
    auto operation = ORVDocumentSourceListOperations::makeNewValueUpdateOperationForItems(
        sections, [&](const ORVDocumentSourceListNodeRef& node, const QString& expanded, const QString&) {
            if (!expanded.isEmpty())
                order.append(node->title());
        });
    EXPECT_EQ(operation->name(), QStringLiteral("SourceListValueUpdateOperation"));
    operation->setParentContext(document.accountingContext());
    operation->start();
    EXPECT_TRUE(operation->operationResult().toBool());
    // Members come before the group that adds them up: Euro Savings before Travel Fund, and that
    // before Savings Goals. In the same way Home Mortgage comes before House, whose collapsed
    // value includes the loan.
    const QStringList expected{Book::euroSavings,  Book::travelFund,   Book::savings,  Book::savingsGoals, Book::checking,
                               Book::household,    Book::homeMortgage, Book::house,    Book::cabin,        Book::property,
                               Book::poundAccount, Book::pettyCash,    Book::boatLoan, Book::walletCash};
    EXPECT_EQ(order.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
    // Handed out, not set: the caller sets them on the main thread.
    EXPECT_TRUE(sourcelisttest::nodeTitled(sections, Book::checking)->expandedValue().isNull());
}

TEST_F(SourceListTreeTests, ACancelledValueUpdateKeepsWhatItDeliveredAndSaysSo)
{
    fillBook();
    const ORVDocumentSourceListNodes sections = build();
    // The handler needs the operation, which doesn't exist until the handler has been passed in,
    // so the pointer is declared first and set afterwards. It is weak because the operation holds
    // the handler: a strong reference would make the operation keep itself alive.
    std::weak_ptr<ORVCAccountingOperation> running;
    int delivered = 0;
    auto operation = ORVDocumentSourceListOperations::makeNewValueUpdateOperationForItems(
        sections, [&](const ORVDocumentSourceListNodeRef& node, const QString& expanded, const QString& collapsed) {
            node->setExpandedValue(expanded);
            node->setCollapsedValue(collapsed);
            ++delivered;
            // Cancels from inside the first delivery, after its values have been set. That value
            // stays, and the update has to notice the cancellation before it hands out the next
            // node.
            if (const auto self = running.lock())
                self->cancel();
        });
    // Has to come before start(); otherwise lock() would give null in the handler and the update
    // would run to its end.
    running = operation;
    operation->setParentContext(document.accountingContext());
    operation->start();
    // Exactly one delivery: the cancellation is seen between two nodes and not only at the end of
    // the tree.
    EXPECT_EQ(delivered, 1);
    EXPECT_FALSE(operation->operationResult().toBool());
    EXPECT_EQ(operation->operationError().code(), orv::NSUserCancelledError);
    // Euro Savings is the first node in the children-first order and has kept its value. Travel
    // Fund would have been next and has none.
    EXPECT_FALSE(sourcelisttest::nodeTitled(sections, Book::euroSavings)->expandedValue().isEmpty());
    EXPECT_TRUE(sourcelisttest::nodeTitled(sections, Book::travelFund)->expandedValue().isNull());
}

TEST_F(SourceListTreeTests, TheBookSavedAsAPackageReadsBackWhole)
{
    // Declared before the document, so it is destroyed after it; the temporary folder is removed
    // once the document reading from it is gone.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QUrl url = Book::makePackage(folder.path(), QStringLiteral("Sidebar"));
    ASSERT_FALSE(url.isEmpty());
    ORVDocument saved;
    orv::Error error;
    ASSERT_TRUE(saved.readFromURL(url, ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
    // The operation is set up by hand because build() works on the fixture's document, while this
    // tree has to come from the one read back from disk.
    auto operation = std::make_shared<ORVDocumentSourceListOperation>();
    operation->setParentContext(saved.accountingContext());
    operation->setDisplayCurrencyID(saved.displayCurrencyID());
    operation->start();
    const auto sections = operation->sections();
    ASSERT_TRUE(sections);
    // The same 32 lines as in the outline of the book that was never saved: five sections and the
    // rows below them. Only the number is compared here, not the titles.
    EXPECT_EQ(sourceListTreeOutline(*sections).size(), 32);
    EXPECT_TRUE(saved.isReady());
    // TearDown closes the fixture's document only, so this one is closed here.
    saved.close();
}

} // namespace

TEST_F(SourceListTreeTests, GroupRowsAreNamedAsTheRegistryNamesTheirItems)
{
    fillBook();
    // An account group without a name and a report group join the book's groups.
    const auto context = document.accountingContext();
    context->performBlockAndWait([&] {
        orv::Error error;
        const auto groups = orvcGroupContextExtension(*context);
        ASSERT_TRUE(groups);
        // The group is inserted with a name and then loses it, so its row has to get a title from
        // somewhere other than the stored name.
        const auto unnamed = groups->insertNewGroupWithID(QStringLiteral("G-UNNAMED"), QStringLiteral("Unnamed"), &error);
        ASSERT_TRUE(unnamed) << error.localizedDescription().toStdString();
        ASSERT_TRUE(unnamed->setName(QString(), &error));
        const auto folder = groups->insertNewGroupWithID(QStringLiteral("G-REPORT-FOLDER"), QStringLiteral("Report Folder"), &error);
        ASSERT_TRUE(folder);
        const auto accounts = groups->topLevelAccountsGroupCreate(true, &error);
        const auto reports = groups->topLevelReportsGroupCreate(true, &error);
        ASSERT_TRUE(accounts && reports);
        // Inserting at the index equal to the number of members appends the group and leaves the
        // order of the others alone.
        ASSERT_TRUE(accounts->insertGroupableObject(unnamed, accounts->arrangedGroupableObjects().size()));
        ASSERT_TRUE(reports->insertGroupableObject(folder, reports->arrangedGroupableObjects().size()));
        ASSERT_TRUE(context->commitChangesAndWait(&error)) << error.localizedDescription().toStdString();
    });
    const ORVDocumentSourceListNodes sections = build();

    QList<ORVDocumentSourceListNodeRef> groupRows;
    const std::function<void(const ORVDocumentSourceListNodes&)> collect = [&](const ORVDocumentSourceListNodes& nodes) {
        for (const auto& node : nodes) {
            // Account, budget and report groups share this one node type; only the type of their
            // items tells them apart. Sections have a type of their own and are not collected.
            if (node->type() == NodeType::Group)
                groupRows.append(node);
            collect(node->children());
        }
    };
    collect(sections);
    QSet<QString> kinds;
    QStringList titles;
    // Optional, so that a row that was never found can be told from a row whose title is empty.
    std::optional<QString> unnamedTitle;
    context->performBlockAndWait([&] {
        const auto& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
        // as_const keeps the range loop from detaching the QList, which would copy it for no use.
        for (const auto& row : std::as_const(groupRows)) {
            const ORVDisplayableItem item = row->displayableItem();
            EXPECT_EQ(row->title().toStdString(), registry.displayNameForDisplayableItem(item, context).toStdString())
                << item.identifier().toStdString();
            kinds.insert(item.type());
            titles.append(row->title());
            if (item.identifier() == QStringLiteral("G-UNNAMED"))
                unnamedTitle = row->title();
        }
    });
    // Makes sure that all three kinds of group took part; a tree with account groups only would
    // pass the loop above.
    EXPECT_EQ(kinds.size(), 3) << "account, budget and report groups";
    // The group without a name has its row all the same, named as the registry names it.
    ASSERT_TRUE(unnamedTitle.has_value()) << titles.join(QStringLiteral(", ")).toStdString();
    // The title given to the unnamed group belongs to no other group row, so it can't have been
    // borrowed from another group.
    EXPECT_EQ(titles.count(*unnamedTitle), 1);
    EXPECT_TRUE(titles.contains(QStringLiteral("Report Folder")));
    EXPECT_TRUE(titles.contains(Book::travelFund));
}

// The build reads the active accounts once for the groups' members and the check for ungrouped
// ones: edits the document has not saved, and accounts no longer active, show in the next build.
TEST_F(SourceListTreeTests, UnsavedEditsShowInTheNextBuild)
{
    fillBook();
    const ORVDocumentSourceListNodes first = build();
    // Shows that the row was there under its old name before the edit; without that, the new name
    // in the second tree would prove little.
    ASSERT_TRUE(sourcelisttest::nodeTitled(first, Book::checking));
    const auto context = document.accountingContext();
    context->performBlockAndWait([&] {
        orv::Error error;
        const auto mo = context->managedObjectContext();
        const auto checking = ORVCAccountingPrimaryAccount::primaryAccountForName(Book::checking, *mo);
        const auto savings = ORVCAccountingPrimaryAccount::primaryAccountForName(Book::savings, *mo);
        const auto oldSavings = ORVCAccountingPrimaryAccount::primaryAccountForName(Book::oldSavings, *mo);
        ASSERT_TRUE(checking && savings && oldSavings);
        ASSERT_TRUE(checking->setName(QStringLiteral("Everyday"), &error));
        // The two accounts swap roles within Savings Goals: Savings disappears and Old Savings
        // takes a row. A build working from the earlier set of visible accounts would get both
        // wrong.
        ASSERT_TRUE(savings->setHidden(true, &error));
        ASSERT_TRUE(oldSavings->setHidden(false, &error));
        const auto currency = checking->currency();
        const auto fresh = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
            ORVCAccountClassSavings, nullptr, QStringLiteral("Fresh"), false, currency, QString(), mo, &error));
        // Put into no group on purpose, so that it has to be found as an ungrouped account. The
        // expected tree lists it by name between Boat Loan and Wallet.
        const auto loose = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassCash, nullptr, QStringLiteral("Loose"), false,
                                                                              currency, QString(), mo, &error);
        ASSERT_TRUE(fresh && loose) << error.localizedDescription().toStdString();
        const auto groups = orvcGroupContextExtension(*context);
        const auto travel = groups->groupForID(Book::groupID(Book::travelFund));
        ASSERT_TRUE(travel);
        // Index 0 puts Fresh in front of Euro Savings, so its row shows that the order within the
        // group is followed too.
        ASSERT_TRUE(travel->insertGroupableObject(fresh, 0));
    });
    // Confirms that the edits are still uncommitted; after a commit the test would no longer be
    // about unsaved state.
    ASSERT_TRUE(context->hasChanges());
    const ORVDocumentSourceListNodes second = build(first);
    ASSERT_GE(second.size(), 2) << "the accounts section second";
    // Wraps the one section in a list of its own, so the outline begins with the Accounts row at
    // depth 0 and leaves the other sections out.
    const QStringList outline = sourceListTreeOutline({second[1]});
    const QStringList expected{
        "Accounts (1)",
        "  Household (2)",
        "    Savings Goals (2)",
        "      Travel Fund (2)",
        "        Fresh (4)",
        "        Euro Savings (4)",
        "      Old Savings (4)",
        "    Everyday (4)",
        "  Property (2)",
        "    House (5)",
        "      Home Mortgage (4)",
        "    Cabin (5)",
        "  Empty (2)",
        "  Abroad (2)",
        "    Pound Account (4)",
        "    Petty Cash (4)",
        "  Boat Loan (6)",
        "  Loose (4)",
        "  Wallet (4)",
    };
    // Everyday stands where Checking stood, below Savings Goals: the new name doesn't move the
    // account within its group.
    EXPECT_EQ(outline.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    // The value update reads the rows' accounts over the same unsaved edits.
    updateValues(second);
    EXPECT_EQ(sourcelisttest::nodeTitled(second, QStringLiteral("Everyday"))->expandedValue(), formatted(QStringLiteral("USD"), "1000.00"));
    // Old Savings had no row in the first tree, and no values were ever set there, so its 40 must
    // come from this update.
    EXPECT_EQ(sourcelisttest::nodeTitled(second, Book::oldSavings)->expandedValue(), formatted(QStringLiteral("USD"), "40.00"));
    EXPECT_EQ(sourcelisttest::nodeTitled(second, Book::homeMortgage)->expandedValue(), formatted(QStringLiteral("USD"), "-200000.00"));
    // Drops the edits before TearDown closes the document.
    context->performBlockAndWait([&] { context->discardChanges(); });
}
