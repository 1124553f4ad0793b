// The presenter handlers the sidebar leads to: the registration call and its order, each handler's
// registered types, items, names and icons, the account and report item makers, and the
// placeholder page each shows for a selected row.
#include "SourceList/Controllers/ORVDisplayableItemPlaceholderViewController.h"
#include "SourceList/Controllers/ORVDocumentGroupViewController.h"
#include "SourceList/Controllers/ORVWebItemBrowserViewController.h"
#include "SourceList/ORVSourceListModule.h"
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Public/ORVSourceListPresenterFactories.h"
#include "SourceList/Public/ORVWebItem.h"

#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <gtest/gtest.h>

namespace {

using Book = apptest::SourceListBook;

// The registry as the program fills it.
ORVDisplayableItemPresenterFactory& featurePresenterFactoryTestsRegistry()
{
    // The first two tests and the fixture's SetUp each come through here, so registration can run
    // several times in one process and has to tolerate repeats. It must come before the shared
    // factory is read, because the handlers are looked up in it.
    ORVSourceListModule::registerPresenterFactories();
    return ORVDisplayableItemPresenterFactory::sharedFactory();
}

TEST(FeaturePresenterFactoryTests, EveryTypeOfTheFifteenHandlersIsRegistered)
{
    // The registry is filled before any type is looked up. The pages made below get no document,
    // so this test covers only which type leads to which kind of page.
    auto& registry = featurePresenterFactoryTestsRegistry();
    // Twelve types are listed by hand. The account, report and budget handlers publish their own
    // lists, which are appended below.
    QStringList types{
        ORVOverviewSummaryDisplayableItemType,  ORVCategorySettingsDisplayableItemType, ORVWebItemType,
        ORVWatchListSummaryDisplayableItemType, ORVCalendarSummaryDisplayableItemType,  ORVGoalSummaryDisplayableItemType,
        ORVPaymentSummaryDisplayableItemType,   ORVSearchDisplayableItemType,           ORVCurrencySettingsDisplayableItemType,
        ORVSecuritySettingsDisplayableItemType, ORVTagSettingsDisplayableItemType,      ORVTransactionTemplateSettingsDisplayableItemType};
    types += ORVPrimaryAccountPresenterFactory::registeredTypes();
    types += ORVReportPresenterFactory::registeredTypes();
    types += ORVBudgetPresenterFactory::registeredTypes();
    // The sum is 40: the twelve above, 6 for accounts, 18 for reports and 4 for budgets. A type
    // added to or dropped from one of the handlers' lists changes the sum, so this line has to
    // change with it.
    EXPECT_EQ(types.size(), 12 + 6 + 18 + 4);
    for (const QString& type : types) {
        // This check does not stop the loop, so one run names all the unregistered types. It
        // stands before the skip for reports, which means report types are still checked for
        // registration.
        EXPECT_TRUE(registry.isDisplayableItemTypeRegistered(type)) << type.toStdString();
        // Each shows the placeholder page until its module brings its own (report pages come by the
        // makers their modules register; the report frame's tests cover them).
        if (ORVReportPresenterFactory::registeredTypes().contains(type))
            continue;
        // The caller owns the page it gets, and the unique pointer destroys it at the end of each
        // round. The group test below goes by conformance because accounts and budgets can each
        // have a group type of their own, while web items have a single type to compare.
        std::unique_ptr<ORVViewController> page(registry.makeContentViewControllerForDisplayableItemType(type));
        // Web items show the browser, groups their members.
        if (type == ORVWebItemType)
            EXPECT_TRUE(qobject_cast<ORVWebItemBrowserViewController*>(page.get()));
        else if (ORVDisplayableItem::displayableItemTypeConformsToType(type, ORVDisplayableItemGroupType))
            EXPECT_TRUE(qobject_cast<ORVDocumentGroupViewController*>(page.get())) << type.toStdString();
        else
            EXPECT_TRUE(qobject_cast<ORVDisplayableItemPlaceholderViewController*>(page.get())) << type.toStdString();
    }
    // Calling first() or last() on an empty list is undefined, so the test stops here when the
    // list is too short.
    ASSERT_GE(ORVReportPresenterFactory::registeredTypes().size(), 2) << "the first and the last read";
    // The order of the report types is pinned at both ends: the category spending report comes
    // first.
    EXPECT_EQ(ORVReportPresenterFactory::registeredTypes().first(),
              QStringLiteral("com.orvworks.tallora.displayable.report.accounting.CategorySpendingReport"));
    // The report group type comes last. It is one of the report types, so the loop above skipped
    // its page too.
    EXPECT_EQ(ORVReportPresenterFactory::registeredTypes().last(), ORVDisplayableItemReportGroupType);
    // Settings pages are made only for their own types.
    ORVCategoryPresenterFactory category;
    // The handler is asked directly, past the registry's lookup by type. It has to refuse another
    // handler's settings type with null instead of making a page for it.
    EXPECT_EQ(category.makeContentViewControllerForDisplayableItemType(ORVTagSettingsDisplayableItemType), nullptr);
}

TEST(FeaturePresenterFactoryTests, FixedPagesTheirItemsNamesAndIcons)
{
    // All names below are asked for with a null context, so they have to come from the handler or
    // the item alone, with no document open.
    auto& registry = featurePresenterFactoryTestsRegistry();
    // Each row pairs an item from a handler's maker with the exact texts expected of it.
    // Identifiers are compared letter for letter, so a changed spelling fails here even if the
    // page still opens.
    const struct {
        ORVDisplayableItem item;
        const char* identifier;
        const char* name;
        // The null is turned into a null QString at the comparison. Qt treats null and empty
        // strings as equal, so a handler may return either for a page without an icon.
        const char* icon; // null: none
    } pages[] = {
        {ORVSummaryPresenterFactory::makeDisplayableItemForOverviewSummary(), "ORVOverviewSummarySingtonIdentifier", "Summary",
         "overview-summary"},
        {ORVWatchListPresenterFactory::makeDisplayableItemForWatchListSummary(), "ORVWatchListSummarySingtonIdentifier", "Portfolio",
         "overview-portfolio"},
        {ORVPaymentPresenterFactory::makeDisplayableItemForPaymentSummary(), "ORVPaymentSummarySingletonIdentifier", "Payments",
         "overview-payments"},
        {ORVSearchPresenterFactory::makeDisplayableItemForSearch(), "ORVSearchSingtonIdentifier", "Find", "overview-search"},
        {ORVCategoryPresenterFactory::makeDisplayableItemForCategorySettings(), "CategorySettings", "Category Settings", nullptr},
        {ORVSecurityPresenterFactory::makeDisplayableItemForSecuritySettings(), "SecuritySettings", "Security Settings", nullptr},
        {ORVTagPresenterFactory::makeDisplayableItemForTagSettings(), "TagSettings", "Tag Settings", nullptr},
        {ORVTransactionTemplatePresenterFactory::makeDisplayableItemForTransactionTemplateSettingsWithSelectedIDs(std::nullopt),
         "TransactionTemplateSettings", "Transaction Template Settings", nullptr},
        {ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountSettings(), "PrimaryAccountSettings", "Account Settings",
         nullptr},
    };
    for (const auto& page : pages) {
        EXPECT_EQ(page.item.identifier(), QString::fromLatin1(page.identifier));
        // The property map has to be present and empty: an optional map that was left unset does
        // not compare equal to an empty one. For the template page this also shows that passing no
        // selected IDs adds no key.
        EXPECT_EQ(page.item.properties(), QVariantMap()) << page.identifier;
        EXPECT_EQ(registry.displayNameForDisplayableItem(page.item, nullptr), QString::fromLatin1(page.name));
        // The handler is looked up by the item's own type, so the row also proves that the maker's
        // type and the registered type agree.
        const auto handler = registry.handlerForDisplayableItemType(page.item.type());
        // The handler is dereferenced on the next line, so a missing one ends the test here and
        // the remaining rows are not tried.
        ASSERT_TRUE(handler) << page.identifier;
        EXPECT_EQ(handler->iconBaseNameForDisplayableItem(page.item, nullptr), page.icon ? QString::fromLatin1(page.icon) : QString())
            << page.identifier;
    }
    const auto templates =
        ORVTransactionTemplatePresenterFactory::makeDisplayableItemForTransactionTemplateSettingsWithSelectedIDs(QStringList{"T-1", "T-2"});
    // With IDs given, the same maker stores them under the selection key, and the list comes back
    // in the order it was passed: T-1, then T-2.
    EXPECT_EQ(templates.property(ORVDisplayableItemSelectedTransactionTemplateIDsKey).toStringList(), (QStringList{"T-1", "T-2"}));
    // Web pages are named after their host.
    const auto site =
        ORVWebItemPresenterFactory::makeDisplayableItemForURL(QUrl("https://www.example.org/a/../b"), QUrl("https://www.example.org/"));
    // The maker returns an optional, which is dereferenced next, so a refused address has to stop
    // the test.
    ASSERT_TRUE(site);
    EXPECT_EQ(registry.displayNameForDisplayableItem(*site, nullptr), QStringLiteral("www.example.org"));
    // A script address yields no item at all, so a row for it cannot be built from this maker.
    EXPECT_FALSE(ORVWebItemPresenterFactory::makeDisplayableItemForURL(QUrl("javascript:alert(1)"), QUrl()));
    // Every icon base name is listed for the artwork.
    QStringList baseNames = orvSourceListIconBaseNames();
    // These names are a sample taken across the handlers, not the full list, so a new icon needs
    // no change here.
    for (const char* name : {"overview-summary", "overview-calendar", "overview-goals", "website", "account-group", "account-real-estate",
                             "account-credit-card", "budget", "budget-group", "report-group", "report-pie-bargraph"})
        EXPECT_TRUE(baseNames.contains(QString::fromLatin1(name))) << name;
    // removeDuplicates returns how many entries it removed, so 0 means each name is listed once.
    // It edits the list, which is why it works on a local copy and comes after the lookups.
    EXPECT_EQ(baseNames.removeDuplicates(), 0);
}

// Gives each test its own filled document and the accounting context that goes with it. Tests
// reach the model through perform, and the registry is already filled when their bodies start.
class FeaturePresenterFactoryBookTests : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, but TearDown still runs
    // and closes the document.
    void SetUp() override
    {
        // The returned reference is not needed. The call is made for its effect, since two of the
        // tests below read the shared factory directly and rely on the handlers being there.
        featurePresenterFactoryTestsRegistry();
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
        ASSERT_TRUE(Book::fill(document, &error)) << error.localizedDescription().toStdString();
        // Taken only once the document is initialised and filled, so a test that starts always has
        // a context with the book's data in it.
        context = document.accountingContext();
    }
    void TearDown() override { document.close(); }
    // Returns only after the block has run, so blocks may capture locals by reference. A fatal
    // check inside a block leaves just that block, and the test carries on after the call.
    void perform(const std::function<void()>& block) { context->performBlockAndWait(block); }

    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
};

TEST_F(FeaturePresenterFactoryBookTests, AccountItemsByClass)
{
    perform([&] {
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), false);
        // Inserts an account of the given class in the book's context. The cast gives null when
        // the insert fails or the result is not a primary account, and the loop below checks for
        // that.
        const auto make = [&](ORVCAccountClass accountClass, const char* name) {
            return std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
                accountClass, nullptr, QString::fromLatin1(name), true, usd, QString(), context->managedObjectContext()));
        };
        // The item type follows the account class, but not by name alone: the general asset class
        // gets the plain account type, while an automobile gets the asset type. A mortgage and a
        // home equity line share one type. The flag says whether the item carries a mode, which
        // the two asset pages do not.
        const struct {
            ORVCAccountClass accountClass;
            const char* type;
            bool mode;
        } cases[] = {
            {ORVCAccountClassRealEstate, "com.orvworks.tallora.displayable.account.asset.real-estate", false},
            {ORVCAccountClassAsset, "com.orvworks.tallora.displayable.account", true},
            {ORVCAccountClassAutomobile, "com.orvworks.tallora.displayable.account.asset", false},
            {ORVCAccountClassMortgage, "com.orvworks.tallora.displayable.account.liability.mortgage-or-heloc", true},
            {ORVCAccountClassHomeEquityLineOfCredit, "com.orvworks.tallora.displayable.account.liability.mortgage-or-heloc", true},
            {ORVCAccountClassStudentLoan, "com.orvworks.tallora.displayable.account", true},
            {ORVCAccountClassChecking, "com.orvworks.tallora.displayable.account", true},
        };
        // All seven accounts share one name, so they can be told apart only by their unique ID,
        // and that is what the item has to carry.
        for (const auto& row : cases) {
            const auto account = make(row.accountClass, "Item Test");
            ASSERT_TRUE(account) << int(row.accountClass);
            // Mode 2 and one selected line item are asked for in each round, so differences
            // between the items come from the account class alone.
            const ORVDisplayableItem item =
                ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(account.get(), 2, QStringList{"L-1"});
            EXPECT_EQ(item.type(), QString::fromLatin1(row.type)) << int(row.accountClass);
            EXPECT_EQ(item.identifier(), account->uniqueId());
            // A property that was never set reads back as an invalid QVariant, so this tells a
            // missing mode from any stored value, zero included.
            EXPECT_EQ(item.property(ORVPrimaryAccountDisplayableItemModeKey).isValid(), row.mode) << int(row.accountClass);
            EXPECT_EQ(item.property(ORVPrimaryAccountDisplayableItemEditingKey), QVariant(false));
            // The asset pages use the register (mode 1) whatever mode was asked.
            const char* lineItemsKey = row.mode ? "ORVPrimaryAccountDisplayableItemAspectStatementPropertyiesKey"
                                                : "ORVPrimaryAccountDisplayableItemAspectTransactionListPropertyiesKey";
            // The selection sits one level down: the item holds a map per aspect, and that map
            // holds the selected IDs. For Checking, L-1 is under the statement key; for real
            // estate it is under the transaction list key. A lookup under the wrong key gives an
            // invalid value and fails.
            EXPECT_EQ(item.property(QString::fromLatin1(lineItemsKey)).toMap().value(ORVPrimaryAccountDisplayableItemSelectedLineItemsKey),
                      QVariant(QStringList{"L-1"}))
                << int(row.accountClass);
            EXPECT_EQ(ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(item), account->uniqueId());
        }
        // Mode 3 keeps no line items; mode 0 keeps them under both keys.
        const auto checking = context->primaryAccountForName(Book::checking);
        // Two properties are left, the mode and the editing flag. The L-1 passed in is dropped
        // without an error.
        const auto summary = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(checking.get(), 3, QStringList{"L-1"});
        EXPECT_EQ(summary.properties()->size(), 2);
        const auto remembered =
            ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(checking.get(), 0, QStringList{"L-1"});
        // Four properties: the mode, the editing flag, and one map for each of the two aspects,
        // both with the selection.
        EXPECT_EQ(remembered.properties()->size(), 4);
        // A null account gives the null item, so callers test isNull() and need not check the
        // account first.
        EXPECT_TRUE(ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(nullptr).isNull());
        // Here the account is looked up by ID in the context. An ID that matches nothing gives the
        // null item too, not an item that points at no account.
        EXPECT_TRUE(ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountID(QStringLiteral("nope"), 0, std::nullopt,
                                                                                              std::nullopt, false, context)
                        .isNull());
        // The account settings page belongs to the same handler and has an identifier, but that
        // identifier names no account, so no account ID may come out of it.
        EXPECT_TRUE(ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(
                        ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountSettings())
                        .isNull());
        // A group's identifier is likewise not an account ID, although the item belongs to the
        // account side of the sidebar.
        EXPECT_TRUE(
            ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(
                ORVDocumentSourceListNode::makeDisplayableItemGroupWithID(QStringLiteral("G"), ORVDocumentSourceListNodeType::Account))
                .isNull());
        // Drops the seven accounts inserted above, which were never committed, before the document
        // is closed.
        context->discardChanges();
    });
}

TEST_F(FeaturePresenterFactoryBookTests, NamesAndIconsFromTheModel)
{
    auto& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    perform([&] {
        const auto house = context->primaryAccountForName(Book::house);
        const auto item = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(house.get());
        EXPECT_EQ(registry.displayNameForDisplayableItem(item, context), house->fullName());
        const auto handler = registry.handlerForDisplayableItemType(item.type());
        EXPECT_EQ(handler->iconBaseNameForDisplayableItem(item, context), QStringLiteral("account-real-estate"));
        // Built by hand with an identifier that no account has. The handler falls back to a fixed
        // name and gives no icon, as there is no account to read one from.
        const ORVDisplayableItem missing(ORVDisplayableItemAccountType, QStringLiteral("gone"));
        EXPECT_EQ(registry.displayNameForDisplayableItem(missing, context), QStringLiteral("Unknown Account"));
        EXPECT_TRUE(handler->iconBaseNameForDisplayableItem(missing, context).isNull());

        // The group's ID is worked out from its name by the book's helper, and the handler has to
        // get back from the ID to the name through the context.
        const auto group = ORVDocumentSourceListNode::makeDisplayableItemGroupWithID(Book::groupID(Book::household),
                                                                                     ORVDocumentSourceListNodeType::Account);
        EXPECT_EQ(registry.displayNameForDisplayableItem(group, context), Book::household);
        EXPECT_EQ(registry.displayNameForDisplayableItem(ORVDocumentSourceListNode::makeDisplayableItemGroupWithID(
                                                             QStringLiteral("gone"), ORVDocumentSourceListNodeType::Account),
                                                         context),
                  QStringLiteral("Unknown Account Group"));

        // Budgets: the envelope type only for cash-flow budgets.
        const auto budgets = budgetContextExtension(*context);
        // The budgets are searched by name. The loop does not stop at a match, so the last budget
        // of that name would be the one used.
        std::shared_ptr<ORVCAccountingBudget> vacation;
        for (const auto& budget : budgets->orderedBudgets())
            if (budget->name() == Book::vacationBudget)
                vacation = budget;
        ASSERT_TRUE(vacation);
        const auto budgetItem = ORVBudgetPresenterFactory::makeDisplayableItemForBudget(vacation.get());
        // The expected type is read from the budget itself, so the check holds whichever kind of
        // budget the book contains.
        EXPECT_EQ(budgetItem.type(),
                  vacation->cashFlowBudget() ? ORVBudgetEnvelopeSummaryDisplayableItemType : ORVBudgetSummaryDisplayableItemType);
        // The budget's ID is also kept as a property of the item, and the next line checks that
        // the reader returns the same ID.
        EXPECT_EQ(budgetItem.property(ORVDisplayableItemBudgetDetailsBudgetIDKey).toString(), vacation->uniqueID());
        EXPECT_EQ(ORVBudgetPresenterFactory::budgetIDForDisplayableItem(budgetItem), vacation->uniqueID());
        EXPECT_EQ(registry.displayNameForDisplayableItem(budgetItem, context), Book::vacationBudget);
        EXPECT_TRUE(ORVBudgetPresenterFactory::makeDisplayableItemForBudget(nullptr).isNull());
    });
}

TEST_F(FeaturePresenterFactoryBookTests, ReportItemsCarryTheirDefinition)
{
    auto& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    // The test keeps this one definition and changes it later, so the unsaved and the saved item
    // differ only in the report ID.
    auto definition = std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Worth"), ORVCAccountingAccountValueReportType,
                                                                       std::make_shared<ORVCAccountingReportAccountValueConfiguration>());
    // A definition of no saved report gets a new identifier and no report id.
    const ORVDisplayableItem unsaved = ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition);
    EXPECT_EQ(unsaved.type(), QStringLiteral("com.orvworks.tallora.displayable.report.accounting.AccountValueReportType"));
    // The identifier is new for each unsaved item, so the test can only ask that it is not empty.
    // The next check shows that it is not passed off as a report ID.
    EXPECT_FALSE(unsaved.identifier().isEmpty());
    EXPECT_TRUE(ORVReportPresenterFactory::reportIDForDisplayableItem(unsaved).isEmpty());
    EXPECT_EQ(registry.displayNameForDisplayableItem(unsaved, context), QStringLiteral("Worth"))
        << "an unsaved report is named by its definition";

    // Giving the same definition a report ID is all that makes the next item a saved one: R-1 then
    // becomes both its identifier and its report ID.
    definition->setReportUniqueID(QStringLiteral("R-1"));
    const ORVDisplayableItem saved = ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition);
    EXPECT_EQ(saved.identifier(), QStringLiteral("R-1"));
    EXPECT_EQ(ORVReportPresenterFactory::reportIDForDisplayableItem(saved), QStringLiteral("R-1"));
    // The item has to hold enough to rebuild the definition by itself, as no context is passed
    // here.
    const auto decoded = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(saved);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->reportName(), QStringLiteral("Worth"));
    EXPECT_EQ(decoded->reportType(), ORVCAccountingAccountValueReportType);
    // The item survives the keyed archive the workspace and the pasteboard use.
    const auto restored = ORVDisplayableItem::fromArchivedData(saved.archivedData());
    ASSERT_TRUE(restored);
    EXPECT_EQ(ORVReportPresenterFactory::reportIDForDisplayableItem(*restored), QStringLiteral("R-1"));
    EXPECT_EQ(registry.handlerForDisplayableItemType(saved.type())->iconBaseNameForDisplayableItem(saved, context),
              QStringLiteral("report-pie-bargraph"));
    EXPECT_TRUE(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(nullptr).isNull());
    // The identifier is the saved report's R-1, but the type is a budget's. The reader goes by the
    // type first and returns a null string.
    EXPECT_TRUE(
        ORVReportPresenterFactory::reportIDForDisplayableItem(ORVDisplayableItem(ORVDisplayableItemBudgetType, QStringLiteral("R-1")))
            .isNull());
}

} // namespace
