// The template table over a data source of the test's own, and the settings page over the test book.
#include "app/Schedules/TemplateTestBook.h"

#include "Schedules/ORVSchedulesActions.h"
#include "Schedules/ORVSchedulesModule.h"
#include "Schedules/Templates/ORVTransactionTemplateRepresentedObject.h"
#include "Schedules/Templates/ORVTransactionTemplateSettingsViewController.h"
#include "Schedules/Templates/ORVTransactionTemplateTableImages.h"
#include "Schedules/Templates/ORVTransactionTemplateTablePrimitive.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"

#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSampleDocument.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "platform/UserDefaults.h"

#include <QMainWindow>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using templatetest::TemplateBook;

void templateTableRegister()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ORVApplicationEnvironment environment;
    environment.setClock([] { return templatetest::pinnedNow; });
    ORVTransactionEntryLayoutElements::registerLayoutElements();
    ORVSchedulesModule::registerModule(environment);
}

QStringList templateTitles(const ORVTransactionTemplateList& templates)
{
    QStringList titles;
    for (const auto& made : templates)
        titles << (made ? made->title() : QStringLiteral("(none)"));
    return titles;
}

// A data source of fixed lists, one a section.
class FakeTemplateSource : public ORVTransactionTemplateTablePrimitiveDataSource {
public:
    QList<ORVTransactionTemplateList> sections{{}};
    bool offersHeader = false;
    bool offersFooter = false;

    qint64 transactionTemplateTablePrimitiveNumberOfTransactionTemplatesInSection(ORVTransactionTemplateTablePrimitive*,
                                                                                  qint64 section) override
    {
        return sections.value(section).size();
    }
    ORVTransactionTemplateList transactionTemplateTablePrimitiveTransactionTemplatesForSection(ORVTransactionTemplateTablePrimitive*,
                                                                                               qint64 section) override
    {
        return sections.value(section);
    }
    ORVTransactionTemplateRef transactionTemplateTablePrimitiveTransactionTemplateForID(ORVTransactionTemplateTablePrimitive*,
                                                                                        const QString& uniqueID) override
    {
        for (const auto& list : sections)
            for (const auto& made : list)
                if (made->uniqueID() == uniqueID)
                    return made;
        return nullptr;
    }
    qint64 numberOfSectionsForTransactionTemplateTablePrimitive(ORVTransactionTemplateTablePrimitive*) override { return sections.size(); }
    QVariant transactionTemplateTablePrimitiveRepresentedObjectForSectionHeader(ORVTransactionTemplateTablePrimitive*,
                                                                                qint64 section) override
    {
        return offersHeader ? QVariant(QStringLiteral("header %1").arg(section)) : QVariant();
    }
    QVariant transactionTemplateTablePrimitiveRepresentedObjectForSectionFooter(ORVTransactionTemplateTablePrimitive*,
                                                                                qint64 section) override
    {
        return offersFooter ? QVariant(QStringLiteral("footer %1").arg(section)) : QVariant();
    }
};

// A table on screen: a window holding a layout root view whose root is the table.
struct TableView {
    explicit TableView(const std::shared_ptr<FakeTemplateSource>& source, qint64 type = ORVTransactionTemplateTableContentPayees)
    {
        templateTableRegister();
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* area = ORVMLayoutRootView::makeScrollArea(&rootView);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(area);
        rootView->setBackgroundColor(QColor(Qt::white));
        table = std::make_shared<ORVTransactionTemplateTablePrimitive>();
        table->setTableContentType(type);
        table->setDataSource(source);
        rootView->setRootPrimitive(table);
        window.resize(900, 420);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        layOut();
    }
    void layOut()
    {
        for (int pass = 0; pass < 2; ++pass) {
            rootView->setNeedsPrimitiveLayout();
            rootView->updatePrimitiveLayoutIfNeeded();
            ASSERT_TRUE(apptest::waitForPostedEvents());
        }
    }
    QWidget window;
    ORVMLayoutRootView* rootView = nullptr;
    std::shared_ptr<ORVTransactionTemplateTablePrimitive> table;
};

class TransactionTemplateTableTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVLineItemTablePrimitive::setShowsTransactionImagesReader([this] { return showImages; });
        ASSERT_TRUE(book.open());
    }
    void TearDown() override
    {
        ORVLineItemTablePrimitive::setShowsTransactionImagesReader({});
        ORVTransactionTemplateTableImages::setAccountImageProvider({});
        book.close();
    }
    // The templates as the table reads them: in a main-queue context of the book's engine.
    ORVTransactionTemplateList templates(const QStringList& titles)
    {
        if (!mainContext)
            mainContext = book.document().accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        ORVTransactionTemplateList list;
        for (const QString& title : titles)
            list << ORVCAccountingTransactionTemplate::transactionTemplateForTitle(title, *mainContext->managedObjectContext());
        return list;
    }
    ORVTransactionTemplateRef mainTemplate(const QString& title) { return templates({title}).value(0); }

    TemplateBook book;
    std::shared_ptr<ORVCAccountingContext> mainContext;
    bool showImages = true;
};

TEST_F(TransactionTemplateTableTests, AnEmptySectionShowsItsTextOnlyWithBothTheTextAndItsRow)
{
    auto source = std::make_shared<FakeTemplateSource>();
    source->sections = {{}, templates({QStringLiteral("Rent")})};
    TableView view(source);
    const auto inner = view.table->tablePrimitive();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->numberOfRows(), 1u) << "no text: the empty section has no row";
    view.table->setEmptySectionDescription(QStringLiteral("No Payees Found"));
    view.layOut();
    ASSERT_EQ(inner->numberOfRows(), 2u);
    EXPECT_EQ(view.table->tablePrimitiveRepresentedObjectForRowAtIndexPath(inner.get(), {0, 0}).toString(),
              QStringLiteral("No Payees Found"));
    EXPECT_TRUE(view.table->isEmptyRow({0, 0}));

    view.table->selectAll();
    EXPECT_EQ(inner->selectedRowIndexes(), (ORVCLayoutIndexSet{1})) << "the empty row is never selected";
    EXPECT_EQ(templateTitles(view.table->selectedTransactionTemplates()), QStringList{QStringLiteral("Rent")});
}

TEST_F(TransactionTemplateTableTests, SectionHeadersAndFootersComeFromTheDataSourceWhereItOffersThem)
{
    auto source = std::make_shared<FakeTemplateSource>();
    source->sections = {templates({QStringLiteral("Rent")})};
    source->offersHeader = true;
    TableView view(source);
    const auto inner = view.table->tablePrimitive();
    EXPECT_EQ(view.table->tablePrimitiveRepresentedObjectForSectionHeader(inner.get(), 0).toString(), QStringLiteral("header 0"));
    EXPECT_FALSE(view.table->tablePrimitiveRepresentedObjectForSectionFooter(inner.get(), 0).isValid()) << "only the header is offered";
}

TEST_F(TransactionTemplateTableTests, TheElementsHeaderAndFooterBecomeTheInnerTablesSectionsInContainersOfTheirOwn)
{
    templateTableRegister();
    const QByteArray layout = R"(<layout>
  <transaction-template-table id="templates">
    <header floats="YES"><label><bind field="value" keypath="representedObject"/></label></header>
    <footer><label>End</label></footer>
  </transaction-template-table>
</layout>)";
    ORVCLayoutXMLBuilder builder;
    orv::Error error;
    const auto objects = builder.parseData(layout, QStringLiteral("sections.layout"), &error);
    ASSERT_TRUE(objects) << error.debugDescription().toStdString();
    const auto built = std::dynamic_pointer_cast<ORVTransactionTemplateTablePrimitive>(
        orv::objectFromVariant(objects->value(QStringLiteral("templates"))));
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->sectionHeaderPrimitive());
    EXPECT_TRUE(built->sectionFooterPrimitive());
    EXPECT_TRUE(built->floatSectionHeader());
    EXPECT_FALSE(built->floatSectionFooter());

    auto source = std::make_shared<FakeTemplateSource>();
    source->sections = {templates({QStringLiteral("Rent")})};
    source->offersHeader = true;
    TableView view(source);
    view.table->setSectionHeaderPrimitive(built->sectionHeaderPrimitive());
    view.layOut();
    const auto inner = view.table->tablePrimitive();
    ASSERT_TRUE(inner && inner->headerPrimitive());
    const auto container = std::dynamic_pointer_cast<ORVTransactionTemplateTableTransientPrimitiveContainer>(inner->headerContainer());
    ASSERT_TRUE(container);
    EXPECT_EQ(container->transactionTemplateTablePrimitive(), view.table);

    const auto copy = std::dynamic_pointer_cast<ORVTransactionTemplateTablePrimitive>(view.table->copy());
    ASSERT_TRUE(copy && copy->sectionHeaderPrimitive());
    EXPECT_EQ(inner->headerContainer(), container) << "the on-screen table keeps its own container";
}

TEST_F(TransactionTemplateTableTests, OnlySplitTemplatesExpandAndTheSelectionSurvivesAReload)
{
    auto source = std::make_shared<FakeTemplateSource>();
    source->sections = {templates({QStringLiteral("Rent"), QStringLiteral("Grocer"), QStringLiteral("Coffee")})};
    TableView view(source);
    const auto rent = mainTemplate(QStringLiteral("Rent"));
    const auto grocer = mainTemplate(QStringLiteral("Grocer"));
    view.table->expandSplitTransactionTemplates(true, {rent, grocer});
    EXPECT_EQ(view.table->expandedTransactionTemplateObjectIdentifiers(), (QSet<orv::ManagedObjectID>{grocer->objectID()}))
        << "a template with one line is never expanded";
    view.layOut();
    const auto files = apptest::renderWidget(&view.window, QStringLiteral("Schedules/template-table-split-expanded"));
    EXPECT_FALSE(files.picture.isEmpty());

    view.table->selectTransactionTemplates({rent, grocer}, false);
    source->sections = {templates({QStringLiteral("Grocer"), QStringLiteral("Rent")})};
    view.table->reloadAllSections();
    EXPECT_EQ(templateTitles(view.table->selectedTransactionTemplates()), (QStringList{QStringLiteral("Grocer"), QStringLiteral("Rent")}));
    source->sections = {templates({QStringLiteral("Rent")})};
    view.table->reloadAllSections();
    EXPECT_EQ(templateTitles(view.table->selectedTransactionTemplates()), QStringList{QStringLiteral("Rent")}) << "the one still listed";
}

TEST_F(TransactionTemplateTableTests, ASplitPictureHoldsItsFirstFourLinePicturesAndPicturesCanBeSwitchedOff)
{
    const QList<QColor> colors{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::black};
    QHash<QString, QColor> colorOfAccount;
    const QStringList names{apptest::SampleBook::groceries, TemplateBook::dining, apptest::SampleBook::rent, apptest::SampleBook::salary,
                            apptest::SampleBook::savings};
    for (qsizetype index = 0; index < names.size(); ++index) {
        const auto account = book.account(names[index]);
        book.perform([&] { colorOfAccount.insert(account->uniqueID(), colors[index]); });
    }
    ORVTransactionTemplateTableImages::setAccountImageProvider([colorOfAccount](const std::shared_ptr<ORVCAccountingAccountBase>& account) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(account ? colorOfAccount.value(account->uniqueId(), Qt::gray) : Qt::gray);
        return image;
    });
    const auto five = book.payee(QStringLiteral("Five"), "-15.00",
                                 {{names[0], "1.00"}, {names[1], "2.00"}, {names[2], "3.00"}, {names[3], "4.00"}, {names[4], "5.00"}});
    ASSERT_TRUE(five);
    const QImage picture = ORVTransactionTemplateTablePrimitive::imageForTransactionTemplate(*mainTemplate(QStringLiteral("Five")));
    ASSERT_EQ(picture.size(), QSize(40, 40));
    EXPECT_EQ(picture.pixelColor(10, 10), colors[0]);
    EXPECT_EQ(picture.pixelColor(30, 10), colors[1]);
    EXPECT_EQ(picture.pixelColor(10, 30), colors[2]);
    EXPECT_EQ(picture.pixelColor(30, 30), colors[3]);

    auto source = std::make_shared<FakeTemplateSource>();
    source->sections = {templates({QStringLiteral("Five"), QStringLiteral("Rent")})};
    showImages = false;
    TableView view(source);
    EXPECT_EQ(view.table->imageColumnWidthShown(), std::optional<double>(0));
    const auto hidden = view.table->tablePrimitiveRepresentedObjectForRowAtIndexPath(view.table->tablePrimitive().get(), {0, 0});
    const auto hiddenRow = std::dynamic_pointer_cast<ORVTransactionTemplateRepresentedObject>(orv::objectFromVariant(hidden));
    ASSERT_TRUE(hiddenRow);
    EXPECT_TRUE(hiddenRow->image().isNull());
    const auto off = apptest::renderWidget(&view.window, QStringLiteral("Schedules/template-table-pictures-off"));
    EXPECT_FALSE(off.picture.isEmpty());

    showImages = true;
    orv::NotificationCenter::defaultCenter().post(orv::UserDefaults::DidChangeNotification);
    EXPECT_TRUE(apptest::processEventsUntil([&] { return view.table->supportsTransactionImages(); }));
    EXPECT_EQ(view.table->imageColumnWidthShown(), std::optional<double>(ORVTransactionTemplateTablePrimitive::imageColumnWidth));
    view.layOut();
    const auto on = apptest::renderWidget(&view.window, QStringLiteral("Schedules/template-table-pictures-on"));
    EXPECT_FALSE(on.picture.isEmpty());
}

TEST_F(TransactionTemplateTableTests, ANewContentTypeUnloadsAndTheNextMeasurementReadsItsRowLayout)
{
    QStringList asked;
    ORVTransactionTemplateTablePrimitive::setResourceLocator([&asked](const QString& name) {
        asked << name;
        return ORVLayoutViewController::layoutFilePath(name);
    });
    auto source = std::make_shared<FakeTemplateSource>();
    source->sections = {templates({QStringLiteral("Rent")})};
    TableView view(source, ORVTransactionTemplateTableContentImportRules);
    EXPECT_EQ(asked, QStringList{QStringLiteral("transaction-template-table")});
    view.table->setTableContentType(ORVTransactionTemplateTableContentScheduled);
    EXPECT_FALSE(view.table->loaded());
    view.layOut();
    EXPECT_TRUE(view.table->loaded());
    EXPECT_EQ(asked.value(1), QStringLiteral("transaction-template-table-scheduled"));
    ORVTransactionTemplateTablePrimitive::setResourceLocator({});
}

TEST_F(TransactionTemplateTableTests, SortTogglesMoveTheirColumnToTheFrontAndTurnEveryDescriptor)
{
    auto source = std::make_shared<FakeTemplateSource>();
    source->sections = {templates({QStringLiteral("Rent"), QStringLiteral("Payroll"), QStringLiteral("Card Payment")})};
    TableView view(source, ORVTransactionTemplateTableContentScheduled);
    auto& table = *view.table;
    const auto state = [&] {
        QStringList parts;
        for (const auto& one : table.sortDescriptors())
            parts << one.key() + (one.ascending() ? QStringLiteral("↑") : QStringLiteral("↓"));
        return parts.join(QLatin1Char(','));
    };
    table.toggleSortByTitle();
    EXPECT_EQ(state(), QStringLiteral("pTitle↓"));
    table.toggleSortByType();
    EXPECT_EQ(state(), QStringLiteral("transactionType.name↓,pTitle↓")) << "the shown direction is kept";
    table.toggleSortByTitle();
    EXPECT_EQ(state(), QStringLiteral("pTitle↓,transactionType.name↓"));
    table.toggleSortByTitle();
    EXPECT_EQ(state(), QStringLiteral("pTitle↑,transactionType.name↑"));

    table.setSortDescriptors({ORVCAccountingTransactionTemplate::sortDescriptorForTitleAscending(true)});
    table.toggleSortByWithdrawal();
    EXPECT_EQ(state(), QStringLiteral("pAmount↓,pTitle↓"));
    EXPECT_TRUE(table.sortsAscending());
    EXPECT_TRUE(table.sortsByWithdrawal());
    table.reloadAllSections();
    EXPECT_EQ(templateTitles(*table.transactionTemplatesForSection(0)),
              (QStringList{QStringLiteral("Payroll"), QStringLiteral("Card Payment"), QStringLiteral("Rent")}))
        << "by amount, largest first";
    view.layOut();
    const auto files = apptest::renderWidget(&view.window, QStringLiteral("Schedules/template-table-sorted-by-withdrawal"));
    EXPECT_FALSE(files.picture.isEmpty());
    table.toggleSortByDeposit();
    EXPECT_EQ(state(), QStringLiteral("pAmount↑,pTitle↑"));
    EXPECT_TRUE(table.sortsAscending()) << "the indicator keeps its direction";
    EXPECT_EQ(templateTitles(*table.transactionTemplatesForSection(0)),
              (QStringList{QStringLiteral("Rent"), QStringLiteral("Card Payment"), QStringLiteral("Payroll")}));
    table.toggleSortByDeposit();
    EXPECT_EQ(state(), QStringLiteral("pAmount↓,pTitle↓"));
    table.toggleSortByWithdrawal();
    EXPECT_EQ(state(), QStringLiteral("pAmount↑,pTitle↑"));
    EXPECT_FALSE(table.sortsAscending());

    table.toggleSortByAction();
    EXPECT_TRUE(table.sortsByAction());
    table.setTableContentType(ORVTransactionTemplateTableContentPayees);
    EXPECT_FALSE(table.sortsByAction()) << "the next date sorts only scheduled transactions";
    const auto before = table.sortDescriptors().size();
    table.toggleSortByAction();
    EXPECT_EQ(table.sortDescriptors().size(), before) << "nothing in the payee list";
}

// ---- The settings page ----

struct SettingsWindow {
    explicit SettingsWindow(TemplateBook& book)
    {
        templateTableRegister();
        page->setClock([] { return templatetest::pinnedNow; });
        window = std::make_unique<reporttest::EngineWindow>(book.document().accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(1000, 560);
    }
    ~SettingsWindow() { window.reset(); }
    bool show(const ORVDisplayableItem& item =
                  ORVTransactionTemplatePresenterFactory::makeDisplayableItemForTransactionTemplateSettingsWithSelectedIDs(std::nullopt))
    {
        page->loadDataForDisplayableItem(item);
        window->window()->show();
        return settled();
    }
    bool settled()
    {
        return apptest::processEventsUntil([&] { return page->refreshCount() > 0 && !page->needsRefreshData() && page->tablePrimitive(); });
    }
    QStringList shown()
    {
        return templateTitles(page->tablePrimitive()->transactionTemplatesForSection(0).value_or(ORVTransactionTemplateList{}));
    }
    QStringList selected() { return templateTitles(page->tablePrimitive()->selectedTransactionTemplates()); }
    bool send(const QString& action) { return page->performAction(action); }

    std::unique_ptr<reporttest::EngineWindow> window;
    ORVTransactionTemplateSettingsViewController* page = new ORVTransactionTemplateSettingsViewController;
};

TEST_F(TransactionTemplateTableTests, ThePageListsScheduledTransactionsPayeesAndImportRulesAndSearchesThem)
{
    SettingsWindow settings(book);
    ASSERT_TRUE(settings.show());
    namespace A = ORVSchedulesActions;
    struct Case {
        QString action;
        QStringList titles;
        const char* picture;
    };
    const Case lists[] = {
        {A::showScheduledTransactionTemplates,
         {QStringLiteral("Card Payment"), QStringLiteral("Payroll"), QStringLiteral("Rent")},
         "template-settings-scheduled"},
        {A::showAllTransactionTemplates,
         {QStringLiteral("Card Payment"), QStringLiteral("Coffee"), QStringLiteral("Grocer"), QStringLiteral("Payroll"),
          QStringLiteral("Rent")},
         "template-settings-payees"},
        {A::showImportRuleTemplates, {QStringLiteral("Grocer"), QStringLiteral("Payroll")}, "template-settings-import-rules"},
    };
    for (const Case& list : lists) {
        SCOPED_TRACE(list.picture);
        ASSERT_TRUE(settings.send(list.action));
        ASSERT_TRUE(settings.settled());
        EXPECT_EQ(settings.shown(), list.titles);
        EXPECT_EQ(settings.selected(), QStringList{list.titles.first()}) << "a new list selects its first row";
        const auto files =
            apptest::renderWidget(settings.window->window(), QStringLiteral("Schedules/") + QString::fromLatin1(list.picture));
        EXPECT_FALSE(files.picture.isEmpty());
    }
    EXPECT_FALSE(settings.page->shouldAllowInsert()) << "import rules are not made here";
    EXPECT_EQ(settings.page->findInSelectionTitle(), QStringLiteral("Find in \"Import Rules\""));

    ASSERT_TRUE(settings.send(A::showAllTransactionTemplates));
    ASSERT_TRUE(settings.settled());
    const struct {
        const char* text;
        QStringList titles;
    } searches[] = {
        {"rent", {QStringLiteral("Rent")}},
        {"1200", {QStringLiteral("Rent")}},
        {"rent 2500", {QStringLiteral("Payroll"), QStringLiteral("Rent")}},
        {"",
         {QStringLiteral("Card Payment"), QStringLiteral("Coffee"), QStringLiteral("Grocer"), QStringLiteral("Payroll"),
          QStringLiteral("Rent")}},
    };
    for (const auto& search : searches) {
        SCOPED_TRACE(search.text);
        settings.page->setSearchString(QString::fromLatin1(search.text));
        ASSERT_TRUE(settings.settled());
        EXPECT_EQ(settings.shown(), search.titles);
    }
    settings.page->setSearchString(QStringLiteral("nothing like it"));
    ASSERT_TRUE(settings.settled());
    EXPECT_TRUE(settings.shown().isEmpty());
    const auto empty = apptest::renderWidget(settings.window->window(), QStringLiteral("Schedules/template-settings-empty"));
    EXPECT_FALSE(empty.picture.isEmpty());
}

TEST_F(TransactionTemplateTableTests, ThePageSelectsWhatItsItemAsksForAndASwitchToTheShownListDoesNothing)
{
    const auto rent = book.templateTitled(QStringLiteral("Rent"));
    QString rentID;
    book.perform([&] { rentID = rent->uniqueID(); });
    SettingsWindow settings(book);
    ASSERT_TRUE(settings.show(ORVTransactionTemplatePresenterFactory::makeDisplayableItemForTransactionTemplateSettingsWithSelectedIDs(
        QStringList{QStringLiteral("deleted-template"), rentID})));
    EXPECT_EQ(settings.selected(), QStringList{QStringLiteral("Rent")});
    EXPECT_EQ(settings.page->findInSelectionTitle(), QStringLiteral("Find in \"Scheduled Transactions\""));
    const qint64 refreshes = settings.page->refreshCount();
    ASSERT_TRUE(settings.send(ORVSchedulesActions::showScheduledTransactionTemplates));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(settings.page->refreshCount(), refreshes) << "the list shown already";
    EXPECT_EQ(settings.selected(), QStringList{QStringLiteral("Rent")});
}

TEST_F(TransactionTemplateTableTests, AFailedSaveOfTheTablesEditsIsShownAndLeavesNothingInTheEditingContext)
{
    SettingsWindow settings(book);
    ASSERT_TRUE(settings.show());
    // A store that cannot be written: the page's editing context refuses to save.
    settings.window->refuseCommits = true;
    const auto context = settings.page->editingContext();
    ASSERT_TRUE(context);
    context->performBlockAndWait([&] {
        const auto rent =
            ORVCAccountingTransactionTemplate::transactionTemplateForTitle(QStringLiteral("Rent"), *context->managedObjectContext());
        ASSERT_TRUE(rent && rent->setTitle(QStringLiteral("Rent (new)")));
    });
    auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    std::optional<bool> saved;
    settings.page->didCommitChanges(true, context, [&](bool ok) { saved = ok; });
    ORVMSheetPresenter::setShared(previous);
    EXPECT_EQ(saved, std::optional<bool>(false));
    EXPECT_EQ(presenter->errors.size(), 1) << presenter->errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(context->hasChanges()) << "nothing half-saved waits for a later save";
    ASSERT_TRUE(settings.settled());
    EXPECT_TRUE(settings.shown().contains(QStringLiteral("Rent")));
}

} // namespace

// The template tables hear the user-defaults notices where the registers hear them (the centre the
// application's environment posts on), so that the pictures setting reaches both alike.
TEST_F(TransactionTemplateTableTests, ThePicturesSettingReachesTheTableThroughTheRegistersNotificationCentre)
{
    orv::NotificationCenter center;
    ORVLineItemTablePrimitive::setUserDefaultsNotificationCenter(&center);
    {
        auto source = std::make_shared<FakeTemplateSource>();
        source->sections = {templates({QStringLiteral("Rent")})};
        TableView view(source);
        ASSERT_TRUE(view.table->loaded());
        EXPECT_TRUE(view.table->supportsTransactionImages());
        showImages = false;
        center.post(orv::UserDefaults::DidChangeNotification);
        EXPECT_TRUE(apptest::processEventsUntil([&] { return !view.table->supportsTransactionImages(); }));
        EXPECT_EQ(view.table->imageColumnWidthShown(), std::optional<double>(0));
    }
    ORVLineItemTablePrimitive::setUserDefaultsNotificationCenter(nullptr);
}
