// The report presenter factory: the table of the seventeen report types (item type, page, editor,
// icon), the registration order, items made and read back, display names, editability and the
// report group.
#include "Investments/ORVInvestmentsModule.h"
#include "Reports/Controllers/ORVTransactionReportViewController.h"
#include "Reports/ORVReportsModule.h"
#include "SpendingReports/ORVSpendingReportsModule.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Reports/ReportTestEditor.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Controllers/ORVDocumentGroupViewController.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

using reporttest::TestEditorsRegistered;
using reporttest::TestReportEditor;

namespace {

// Registers the report presenters and the report module's pages, then returns the shared registry.
// Registrations outlive a test, so each test calls this itself and does not rely on another having
// run before it.
ORVDisplayableItemPresenterFactory& reportFactoryTestsRegistry()
{
    ORVReportPresenterFactory::registerPresenterFactory();
    ORVApplicationEnvironment environment;
    ORVReportsModule::registerModule(environment);
    return ORVDisplayableItemPresenterFactory::sharedFactory();
}

// The registry as the application makes it, with every module that brings report pages, whatever
// the tests before registered.
ORVDisplayableItemPresenterFactory& reportFactoryTestsRegistryWithEveryPage()
{
    auto& registry = reportFactoryTestsRegistry();
    ORVApplicationEnvironment environment;
    // These modules bring page makers that the report module does not. A report type without its
    // page maker falls back to the transaction report page, and the class name check in the table
    // test would then fail.
    ORVSpendingReportsModule::registerModule(environment);
    ORVInvestmentsModule::registerModule(environment);
    return registry;
}

} // namespace

// Runs one table through the lookups by report type and then through the editors and pages really
// made. A new report type needs its row at the place where it is registered, because the order is
// compared too.
TEST(ReportPresenterFactoryTests, EachReportTypeHasItsItemTypePageEditorAndIcon)
{
    auto& registry = reportFactoryTestsRegistryWithEveryPage();
    // Kept in a named local so that it lives until the test ends. The editors made below are
    // expected to be TestReportEditor objects.
    const TestEditorsRegistered editors;
    // An item type is this prefix followed by the report type's own string, so changing that
    // string changes the item type as well.
    const QString prefix = QStringLiteral("com.orvworks.tallora.displayable.report.accounting.");
    // Several types may share an editor class: three category spending types use one, the three
    // payee types another, and two of the security types a third. The editor class alone therefore
    // does not tell which report it edits.
    const struct {
        QString type;
        const char* page;
        const char* editor;
        const char* icon;
    } table[] = {
        {ORVCAccountingCategorySpendingReportType, "ORVCategorySpendingReportViewController",
         "ORVCategorySpendingReportEditorViewController", "report-pie-bargraph"},
        {ORVCAccountingCategoryIntervalSpendingReportType, "ORVCategoryIntervalSpendingReportViewController",
         "ORVCategorySpendingReportEditorViewController", "report-adhoc"},
        {ORVCAccountingCategorizedTransactionReportType, "ORVCategoryTransactionReportViewController",
         "ORVCategoryTransactionReportEditorViewController", "report-table"},
        {ORVCAccountingCategorySpendingDetailsReportType, "ORVCategorySpendingDetailsReportViewController",
         "ORVCategorySpendingReportEditorViewController", "report-bargraph"},
        {ORVCAccountingPayeeSpendingReportType, "ORVPayeeSpendingReportViewController", "ORVPayeeReportEditorViewController",
         "report-table"},
        {ORVCAccountingPayeeSpendingDetailsReportType, "ORVPayeeSpendingDetailsReportViewController", "ORVPayeeReportEditorViewController",
         "report-table"},
        {ORVCAccountingPayeeByCategoryReportType, "ORVPayeeCategorySpendingReportViewController", "ORVPayeeReportEditorViewController",
         "report-table"},
        {ORVCAccountingAccountValueReportType, "ORVAccountValueReportViewController", "ORVAccountValueReportEditorViewController",
         "report-pie-bargraph"},
        {ORVCAccountingTagSpendingDetailsReportType, "ORVTagSpendingDetailsReportViewController",
         "ORVTagSpendingDetailsReportEditorViewController", "report-table"},
        {ORVCAccountingTagSpendingReportType, "ORVTagSpendingReportViewController", "ORVTagSpendingReportEditorViewController",
         "report-table"},
        {ORVCAccountingSecuritySummaryReportType, "ORVInvestmentSummaryReportViewController",
         "ORVInvestmentSummaryReportEditorViewController", "report-linegraph"},
        {ORVCAccountingSecurityDetailReportType, "ORVInvestmentSecurityDetailReportViewController",
         "ORVPortfolioReportEditorViewController", "report-linegraph"},
        {ORVCAccountingSecurityCapitalGainsReportType, "ORVInvestmentCapitalGainsReportViewController",
         "ORVPortfolioReportEditorViewController", "report-linegraph"},
        {ORVCAccountingDebtLiabilityReportType, "ORVDebtLiabilityReportViewController", "ORVDebtLiabilityReportEditorViewController",
         "report-bargraph"},
        {ORVCAccountingTransactionReportType, "ORVTransactionReportViewController", "ORVTransactionReportEditorViewController",
         "report-table"},
        {ORVCAccountingTaxUSSummaryReportType, "ORVTaxUSSummaryReportViewController", "ORVTaxUSSummaryReportEditorViewController",
         "report-table"},
        {ORVCAccountingForecastReportType, "ORVForecastReportViewController", "ORVForecastReportEditorViewController", "report-adhoc"},
    };
    // Filled from the rows as they are checked, so the table's order is also the expected
    // registration order.
    QStringList expectedOrder;
    for (const auto& row : table) {
        // All rows pass through the same checks, so a failure message needs the report type to
        // show which row it came from.
        SCOPED_TRACE(row.type.toStdString());
        const QString itemType = ORVReportPresenterFactory::displayableItemTypeForAccountingReportType(row.type);
        expectedOrder.append(itemType);
        EXPECT_EQ(itemType, prefix + row.type);
        EXPECT_TRUE(registry.isDisplayableItemTypeRegistered(itemType));
        EXPECT_EQ(ORVReportPresenterFactory::viewControllerClassNameForReportType(row.type), QString::fromLatin1(row.page));
        EXPECT_EQ(ORVReportPresenterFactory::editorClassNameForReportType(row.type), QString::fromLatin1(row.editor));
        EXPECT_EQ(ORVReportPresenterFactory::iconBaseNameForReportType(row.type), QString::fromLatin1(row.icon));

        // The editor is the one registered under the table's class name, made for the definition.
        auto definition = std::make_shared<ORVCAccountingReportDefinition>(
            QStringLiteral("R"), row.type, std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>());
        // Owned here so that the editor is freed at the end of each pass, also when an assertion
        // leaves the test early.
        std::unique_ptr<ORVViewController> made(
            ORVReportPresenterFactory::makeReportEditorViewControllerForReportDefinition(definition, nullptr));
        auto* editor = dynamic_cast<TestReportEditor*>(made.get());
        ASSERT_TRUE(editor);
        // The editors all have the same C++ class in this test, so the name an editor was made
        // under is what tells one row's editor from another's.
        EXPECT_EQ(editor->madeAs, QString::fromLatin1(row.editor));
        // Compares two booleans, so the option must be hidden for the interval type and shown for
        // the other sixteen. That type shares its editor class with two others, which means the
        // setting has to follow the report type and not the class.
        EXPECT_EQ(editor->suppressDateComparisonOption(), row.type == ORVCAccountingCategoryIntervalSpendingReportType)
            << "only the interval report's editor hides the comparison option";
        EXPECT_EQ(editor->reportDefinition()->reportName(), QStringLiteral("R"));
        // Compares the pointers, not the contents. The name matches while the object differs, so
        // changes made in the editor do not reach the caller's definition.
        EXPECT_NE(editor->reportDefinition(), definition) << "the editor edits its own copy";
        EXPECT_EQ(ORVReportPresenterFactory::iconBaseNameForReportDefinition(definition), QString::fromLatin1(row.icon));

        // The page is the table's class, brought by its module.
        std::unique_ptr<ORVViewController> page(registry.makeContentViewControllerForDisplayableItemType(itemType));
        ASSERT_TRUE(page);
        // The meta object gives the run-time class. A fallback to the transaction report page
        // would pass the null check above but fail here.
        EXPECT_STREQ(page->metaObject()->className(), row.page);
    }
    // The group comes after the seventeen report types, which makes eighteen entries in all.
    expectedOrder.append(QStringLiteral("com.orvworks.tallora.displayable.group.report"));
    // Comparing the whole list also rules out a type listed twice, although the registering helper
    // may have run several times in this process.
    EXPECT_EQ(ORVReportPresenterFactory::registeredTypes(), expectedOrder) << "registered in the table's order, then the group";
}

TEST(ReportPresenterFactoryTests, TypesOutsideTheTableAndItemsOfOtherKinds)
{
    auto& registry = reportFactoryTestsRegistry();
    const TestEditorsRegistered editors;
    // Called directly and not through the registry, so the answers for foreign item types below
    // come from this class alone.
    ORVReportPresenterFactory factory;
    // An item of the prefix and the transaction type is a transaction report page, also as a subtype.
    std::unique_ptr<ORVViewController> page(factory.makeContentViewControllerForDisplayableItemType(
        QStringLiteral("com.orvworks.tallora.displayable.report.accounting.TransactionReportType")));
    EXPECT_TRUE(qobject_cast<ORVTransactionReportViewController*>(page.get()));
    std::unique_ptr<ORVViewController> group(
        factory.makeContentViewControllerForDisplayableItemType(QStringLiteral("com.orvworks.tallora.displayable.group.report")));
    EXPECT_TRUE(qobject_cast<ORVDocumentGroupViewController*>(group.get())) << "a report group shows its members";
    {
        // A report whose module brought no page shows the transaction report of the same rows;
        // the module's pages are put back afterwards.
        const auto restore = qScopeGuard([] {
            // The guard is set up before the maker is taken away and runs however the block is
            // left. Page makers are registered for the whole process, so later tests would
            // otherwise get the fallback page too.
            ORVApplicationEnvironment environment;
            ORVSpendingReportsModule::registerModule(environment);
        });
        // An empty maker under the class name counts as having no page, which leads the factory to
        // the fallback.
        ORVReportPresenterFactory::registerReportPageMaker(QStringLiteral("ORVCategorySpendingReportViewController"), {});
        std::unique_ptr<ORVViewController> fallback(factory.makeContentViewControllerForDisplayableItemType(
            ORVReportPresenterFactory::displayableItemTypeForAccountingReportType(ORVCAccountingCategorySpendingReportType)));
        EXPECT_TRUE(qobject_cast<ORVTransactionReportViewController*>(fallback.get()));
    }
    // The fallback is for report types only. An item type that is neither a report nor a report
    // group gets no page at all.
    EXPECT_EQ(factory.makeContentViewControllerForDisplayableItemType(QStringLiteral("com.orvworks.tallora.displayable.budget")), nullptr);

    // An unknown report type: no page class, no editor, the ad-hoc icon.
    auto unknown = std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Odd"), QStringLiteral("NoSuchReport"), nullptr);
    // A null string is expected and not merely an empty one; Qt tells the two apart, and isNull is
    // false for an empty literal.
    EXPECT_TRUE(ORVReportPresenterFactory::viewControllerClassNameForReportType(QStringLiteral("NoSuchReport")).isNull());
    // An unknown type gives a null editor, so a caller has to check the result or ask
    // hasReportEditorForReportType first.
    EXPECT_EQ(ORVReportPresenterFactory::makeReportEditorViewControllerForReportDefinition(unknown, nullptr), nullptr);
    EXPECT_FALSE(ORVReportPresenterFactory::hasReportEditorForReportType(QStringLiteral("NoSuchReport")));
    EXPECT_EQ(ORVReportPresenterFactory::iconBaseNameForReportDefinition(unknown), QStringLiteral("report-adhoc"));
    // A null definition is accepted and gets the same icon as an unknown type.
    EXPECT_EQ(ORVReportPresenterFactory::iconBaseNameForReportDefinition(nullptr), QStringLiteral("report-adhoc"));
    // An empty report type gives a null string, not the bare prefix, which would otherwise look
    // like an item type.
    EXPECT_TRUE(ORVReportPresenterFactory::displayableItemTypeForAccountingReportType(QString()).isNull());

    // Editability and the kinds of item.
    const ORVDisplayableItem budget(QStringLiteral("com.orvworks.tallora.displayable.budget"), QStringLiteral("B"));
    const ORVDisplayableItem reportGroup(QStringLiteral("com.orvworks.tallora.displayable.group.report"), QStringLiteral("G"));
    // This type has no accounting part after "report", yet it counts as a report and is editable.
    // The test for reports must not demand the longer accounting prefix.
    const ORVDisplayableItem testReport(QStringLiteral("com.orvworks.tallora.displayable.report"), QStringLiteral("T"));
    EXPECT_FALSE(ORVReportPresenterFactory::isDisplayableItemReportType(budget));
    EXPECT_TRUE(ORVReportPresenterFactory::isDisplayableItemReportType(testReport));
    EXPECT_FALSE(factory.isDisplayableItemEditable(budget));
    EXPECT_TRUE(factory.isDisplayableItemEditable(reportGroup));
    EXPECT_TRUE(factory.isDisplayableItemEditable(testReport));
    EXPECT_EQ(factory.iconBaseNameForDisplayableItem(reportGroup, nullptr), QStringLiteral("report-group"));
    // Without a context no name can be looked up in a document. The presenter then answers
    // "Unknown" for a foreign item, while a report group gets a placeholder of its own.
    EXPECT_EQ(factory.displayNameForDisplayableItem(budget, nullptr), QStringLiteral("Unknown"));
    EXPECT_EQ(registry.displayNameForDisplayableItem(reportGroup, nullptr), QStringLiteral("Unknown Report Group"));
}

// Follows one report from unsaved to saved, renamed and deleted, and checks at each stage where
// its item takes the name from. The steps build on one another and cannot be reordered.
TEST(ReportPresenterFactoryTests, ItemsCarryTheDefinitionAndAreNamedFromTheDocument)
{
    reportFactoryTestsRegistry();
    const TestEditorsRegistered editors;
    // Declared before the variables that hold model objects, so those are released first when the
    // test ends and the book closes its document last.
    reporttest::Book book;
    ORVReportPresenterFactory factory;
    // Names read model objects: on the context's queue.
    const auto nameOf = [&](const ORVDisplayableItem& shown) {
        QString name;
        book.perform([&] { name = factory.displayNameForDisplayableItem(shown, book.context); });
        return name;
    };
    const auto definition = reporttest::transactionReport(QStringLiteral("Spending"), {book.checkingID}, reporttest::day(3, 15));

    // Unsaved: a new identifier at each wrapping, no report id, named as its page titles it.
    const ORVDisplayableItem first = ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition);
    const ORVDisplayableItem second = ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition);
    EXPECT_FALSE(first.identifier().isEmpty());
    EXPECT_NE(first.identifier(), second.identifier());
    // An unsaved item has an identifier too, so a filled identifier does not prove that a report
    // is saved. The null report ID is what tells the two apart.
    EXPECT_TRUE(ORVReportPresenterFactory::reportIDForDisplayableItem(first).isNull());
    EXPECT_EQ(nameOf(first), QStringLiteral("Spending"));
    // With no saved report and no name the item is "Untitled Report". This differs from "Unknown
    // Report" further down, which is for a report that was saved and is no longer found.
    const auto untitled = reporttest::transactionReport(QString(), {book.checkingID}, reporttest::day(3, 15));
    EXPECT_EQ(nameOf(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(untitled)), QStringLiteral("Untitled Report"));
    EXPECT_EQ(factory.iconBaseNameForDisplayableItem(first, book.context), QStringLiteral("report-table"));

    // Saved: named by the saved report, whose name may have changed since.
    ORVCAccountingReportRef saved;
    book.context->performBlockAndWait(
        [&] { saved = reportContextExtension(*book.context)->insertOrUpdateReportWithDefinition(definition, true); });
    ASSERT_TRUE(saved);
    ASSERT_TRUE(book.save());
    ORVCAccountingReportDefinitionRef savedDefinition;
    QString savedID;
    // Both values are read from the model object inside one block. The definition copy and the ID
    // string can then be used outside it.
    book.perform([&] {
        savedDefinition = saved->copyReportDefinition();
        savedID = saved->uniqueID();
    });
    // The definition copied from the saved report knows which report it belongs to, unlike the one
    // it was saved from. Wrapping it therefore uses the saved ID and makes no new identifier.
    const ORVDisplayableItem item = ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(savedDefinition);
    EXPECT_EQ(item.identifier(), savedID);
    EXPECT_EQ(ORVReportPresenterFactory::reportIDForDisplayableItem(item), savedID);
    EXPECT_EQ(nameOf(item), QStringLiteral("Spending"));
    book.context->performBlockAndWait([&] { saved->setName(QStringLiteral("Renamed")); });
    // The item was not made again and its definition still says "Spending". Getting "Renamed"
    // shows that the name is looked up in the document at each call.
    EXPECT_EQ(nameOf(item), QStringLiteral("Renamed"));

    // Gone: the definition's own name, else "Unknown Report".
    book.context->performBlockAndWait([&] { ASSERT_TRUE(reportContextExtension(*book.context)->deleteReport(saved)); });
    // With the report deleted the lookup finds nothing, and the name carried by the item is used.
    // That is "Spending" from the time of copying, not the later "Renamed".
    EXPECT_EQ(nameOf(item), QStringLiteral("Spending"));
    // The definition still belongs to the deleted report, so losing its name as well leaves
    // "Unknown Report" and not "Untitled Report".
    savedDefinition->setReportName(QString());
    const ORVDisplayableItem nameless = ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(savedDefinition);
    EXPECT_EQ(nameOf(nameless), QStringLiteral("Unknown Report"));

    // The editor of an item gets the context.
    std::unique_ptr<ORVViewController> made(factory.makeEditorViewControllerForDisplayableItem(item, book.context));
    // The report is deleted by now, but the item still carries its definition, and that is enough
    // to make an editor.
    auto* editor = dynamic_cast<TestReportEditor*>(made.get());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->accountingContext(), book.context);
}

// An item's configuration may be absent or unreadable. Reading it must then give null, without a
// half-filled definition.
TEST(ReportPresenterFactoryTests, ADamagedConfigurationGivesNoDefinition)
{
    // The last case has eleven bytes in its literal but passes a length of ten, so the final byte
    // is cut off. The first case holds an invalid variant, for which the key is left out of the
    // properties altogether.
    const struct {
        const char* name;
        QVariant data;
    } cases[] = {
        {"no configuration", QVariant()},
        {"text that is no property list", QByteArray("not a property list")},
        {"a property list of another kind", QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><string>x</string></plist>")},
        {"a truncated binary list", QByteArray("bplist00\xd1\x01\x02", 10)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QVariantMap properties;
        if (test.data.isValid())
            properties.insert(QStringLiteral("configuration"), test.data);
        // The item type and the identifier are both usable, so only the configuration can be the
        // cause of a null result.
        const ORVDisplayableItem item(QStringLiteral("com.orvworks.tallora.displayable.report.accounting.TransactionReportType"),
                                      QStringLiteral("R-9"), properties);
        // The report ID must come from the configuration. The item's identifier "R-9" is not
        // passed off as one when the configuration cannot be read.
        EXPECT_EQ(ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(item), nullptr);
        EXPECT_TRUE(ORVReportPresenterFactory::reportIDForDisplayableItem(item).isNull());
    }
}
