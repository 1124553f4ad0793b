// The capital gains and income page in a window of the investment report book's engine, with its
// real calculation: the title before and after a refresh, the rows and their texts as the layout
// shows them, the second book's gains passed through, a period without sales, rows that open their
// transaction (or beep), the export under the report's title, and pictures of each state.
#include "Investments/Controllers/ORVInvestmentCapitalGainsReportViewController.h"
#include "Investments/ORVInvestmentsModule.h"
#include "app/Investments/InvestmentReportBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestKeyboard.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "ImportExport/Public/ORVFileExportController.h"
#include "Reports/ORVReportsActions.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using apptest::processEventsUntil;
using investmenttest::InvestmentReportBook;
using investmenttest::noon;

namespace {

// Stands at the end of every chain and records where the page asked to go.
class CapGainsPageNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    // Takes the application delegate's place and remembers the one before, which the destructor
    // puts back. Recorders that overlap must therefore end in the reverse order of their making.
    CapGainsPageNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate())
    {
        ORVMActionRouter::setApplicationDelegate(this);
    }
    ~CapGainsPageNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    // Answers true without going anywhere, so the page under test stays in place and its next row
    // can be clicked.
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        return true;
    }

private:
    ORVMResponder* m_previous;
};

// Counts beeps while it lives.
class CapGainsPageBeeps {
public:
    // The hook captures this object, so it must not stay installed after the object is gone; the
    // destructor puts the earlier hook back before the count disappears.
    CapGainsPageBeeps() : m_previous(ORVMSetBeepHook([this] { ++count; })) {}
    ~CapGainsPageBeeps() { ORVMSetBeepHook(m_previous); }
    int count = 0;

private:
    ORVMBeepHook m_previous;
};

// The fixture of most tests here: a book of its own, a window on that book's engine and the page
// inside it. The book is declared first and so destroyed last, because the window works on its
// engine.
struct CapGainsPageWindow {
    InvestmentReportBook investments;
    std::unique_ptr<reporttest::EngineWindow> window;
    // Handed to the window in the constructor; this struct never deletes it, and it should not be
    // used once the window has been reset.
    ORVInvestmentCapitalGainsReportViewController* page = new ORVInvestmentCapitalGainsReportViewController;
    // Rises by one with each published run. Tests note the value before they start a run and wait
    // for a higher one, so an earlier publish cannot pass for the new one.
    int publishes = 0;

    CapGainsPageWindow()
    {
        window = std::make_unique<reporttest::EngineWindow>(investments.book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(1000, 720);
        // Connected before anything is loaded, so the first publish is counted too. With the page
        // as context object, Qt drops the connection when the page is destroyed.
        QObject::connect(page, &ORVInvestmentCapitalGainsReportViewController::accountsPublished, page, [this] { ++publishes; });
    }
    // Events still queued are handled while the window and page exist. Only then does the window
    // go, ahead of the book underneath it.
    ~CapGainsPageWindow()
    {
        EXPECT_TRUE(apptest::waitForPostedEvents());
        window.reset();
    }
    // The name given here becomes the page's title and the base of the suggested export name. With
    // the defaults the report covers the single year 2026 and shows Brokerage; wholeHistory lifts
    // the limit to one period.
    ORVCAccountingReportDefinitionRef definition(const QString& name = QStringLiteral("Capital Gains"), QStringList accountIDs = {},
                                                 bool wholeHistory = false) const
    {
        const auto configuration = investments.configuration(accountIDs);
        configuration->setReportAcrossEntireDateRange(wholeHistory);
        return std::make_shared<ORVCAccountingReportDefinition>(name, ORVCAccountingSecurityCapitalGainsReportType, configuration);
    }
    // Loads the report as choosing its item would, then runs the event loop until a new publish
    // has come and no operation is pending. The count is taken before the load, so a publish
    // during the load is not missed. False means that the wait ended without both.
    bool show(const ORVCAccountingReportDefinitionRef& shown)
    {
        const int before = publishes;
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(shown));
        window->window()->show();
        return processEventsUntil([&] { return publishes > before && window->pendingOperations() == 0; });
    }
    // Finds buttons by their exact text. Hidden ones are left out, since findChildren() also
    // returns widgets that are not on show; a size of 1 thus means one row on screen. Before the
    // window is shown the list is empty, as no child is visible yet.
    QList<QPushButton*> buttons(const QString& text) const
    {
        QList<QPushButton*> found;
        for (auto* button : window->window()->findChildren<QPushButton*>())
            if (button->text() == text && button->isVisible())
                found.append(button);
        return found;
    }
    // Renders the window under the given name and returns the text dump written beside the
    // picture, or an empty string if the dump cannot be opened. Callers that ignore the result
    // only want the picture kept.
    QString picture(const char* name) const
    {
        const auto rendered = apptest::renderWidget(window->window(), QStringLiteral("Investments/%1").arg(QString::fromLatin1(name)));
        EXPECT_FALSE(rendered.picture.isEmpty());
        QFile dumpFile(rendered.dump);
        return dumpFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(dumpFile.readAll()) : QString();
    }
};

// Reads by key and not by typed member, so the tests compare finished texts such as "$50.00" and
// not the amounts behind them.
QString capGainsPageText(const orv::KeyValueCoding& row, const char* key)
{
    return row.valueForKey(QString::fromLatin1(key)).toString();
}

} // namespace

TEST(CapitalGainsReportPage, TheReportTypeMakesThisPageWhichTitlesItselfUntilARefreshNamesIt)
{
    ORVApplicationEnvironment environment;
    // Has to come before the factory is asked: the registration is what links the report type to
    // this page.
    ORVInvestmentsModule::registerModule(environment);
    ORVReportPresenterFactory factory;
    std::unique_ptr<ORVViewController> made(factory.makeContentViewControllerForDisplayableItemType(
        ORVReportPresenterFactory::displayableItemTypeForAccountingReportType(ORVCAccountingSecurityCapitalGainsReportType)));
    // Gives null if the type led to a different controller, which the next line turns into a
    // failure. The page stays owned by the unique pointer.
    auto* page = qobject_cast<ORVInvestmentCapitalGainsReportViewController*>(made.get());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->primtiveFileName(), QStringLiteral("ORVInvestmentCapitalGainsReport"));
    EXPECT_EQ(page->rootPrimtiveIdentifier(), QStringLiteral("main"));
    (void)page->view();
    // No definition has been loaded yet, so the page falls back on its own title and has no rows.
    // Once a report is shown, the definition's name takes over, as the next test checks.
    EXPECT_EQ(page->reportTitle(), QStringLiteral("Capital Gains & Income"));
    EXPECT_TRUE(page->accountContainers().isEmpty());
}

TEST(CapitalGainsReportPage, TheBookOver2026ShowsBrokeragesSalesAndDividend)
{
    CapGainsPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    auto* page = report.page;
    EXPECT_EQ(page->reportTitle(), QStringLiteral("Capital Gains"));
    EXPECT_TRUE(page->reportOnSpecificDateRange());
    EXPECT_EQ(page->shortDateRangeString(), QStringLiteral("2026"));
    // Retirement only bought in this period, so it gets no container at all, not even an empty
    // one.
    ASSERT_EQ(page->accountContainers().size(), 1);
    const auto& brokerage = *page->accountContainers().first();
    EXPECT_EQ(brokerage.name, QStringLiteral("Brokerage"));
    // The long total is the first row's proceeds less its cost, 250.00 - 100.00 = 150.00. The
    // short total belongs to the other row, bought on 1/10/26 and sold on 6/1/26.
    EXPECT_EQ(capGainsPageText(brokerage, "totalShortGainsText"), QStringLiteral("$50.00"));
    EXPECT_EQ(capGainsPageText(brokerage, "totalLongGainsText"), QStringLiteral("$150.00"));
    EXPECT_EQ(capGainsPageText(brokerage, "totalDividendsText"), QStringLiteral("$12.00"));
    EXPECT_EQ(capGainsPageText(brokerage, "totalInterestText"), QStringLiteral("$0.00"));
    ASSERT_EQ(brokerage.securitySummaries.size(), 1);
    const auto& acme = *brokerage.securitySummaries.first();
    ASSERT_EQ(acme.capGainsItemSummaries.size(), 2);
    const auto& first = *acme.capGainsItemSummaries.first();
    const QStringList firstTexts = {capGainsPageText(first, "sellDateText"),
                                    capGainsPageText(first, "purchaseDateText"),
                                    capGainsPageText(first, "soldSharesText"),
                                    capGainsPageText(first, "costText"),
                                    capGainsPageText(first, "costPerShareDescription"),
                                    capGainsPageText(first, "proceedsText"),
                                    capGainsPageText(first, "proceedsPerShareDescription"),
                                    capGainsPageText(first, "gainText"),
                                    capGainsPageText(first, "termText")};
    // Compared as one list, so a failure prints the whole row. The shares were held from June 2024
    // to March 2026, more than a year, hence "Long"; 10 shares at 25.00 make the proceeds of
    // 250.00.
    EXPECT_EQ(firstTexts, (QStringList{"3/1/26", "6/1/24", "10", "$100.00", "10 @ $10.00", "$250.00", "10 @ $25.00", "$150.00", "Long"}));
    EXPECT_EQ(capGainsPageText(*acme.capGainsItemSummaries.last(), "termText"), QStringLiteral("Short"));
    ASSERT_EQ(acme.capGainsIncomeItemSummaries.size(), 1);
    EXPECT_EQ(capGainsPageText(*acme.capGainsIncomeItemSummaries.first(), "incomeAmountText"), QStringLiteral("$12.00"));

    // The containers are there once the run publishes, but their row buttons may follow only when
    // the layout has run, so the test waits for them.
    ASSERT_TRUE(processEventsUntil([&] { return !report.buttons(QStringLiteral("3/1/26")).isEmpty(); }));
    EXPECT_EQ(report.buttons(QStringLiteral("6/1/26")).size(), 1);
    EXPECT_EQ(report.buttons(QStringLiteral("Dividend")).size(), 1);
    // The dump lists the row controls: both sales and the dividend, nothing of Retirement's.
    const QString dump = report.picture("capital-gains-report");
    for (const char* control : {"3/1/26", "6/1/26", "Dividend"})
        EXPECT_TRUE(dump.contains(QString::fromLatin1(control))) << control;
    EXPECT_FALSE(dump.contains(QStringLiteral("7/1/26"))) << "Retirement's purchase is no sale";
}

TEST(CapitalGainsReportPage, TheSecondBookShowsGainsPassedThroughAmongTheGains)
{
    CapGainsPageWindow report;
    auto& investments = report.investments;
    ORVCAccountingAccountBaseRef fund;
    ORVCAccountingSecurityRef delta;
    QString fundID;
    // The account and security are made inside the book's perform() call. The ID is copied to a
    // plain string there, so the report definition can use it afterwards without touching the
    // account.
    investments.book.perform([&] {
        fund = investments.investmentAccount("Fund Account", investments.book.usd);
        delta = investments.security("Delta Fund", "DELTA", investments.book.usd, ORVCAccountingSecurity::MutualFundType,
                                     ORVCAccountingSecurity::IncomeRisk);
        fundID = fund->uniqueID();
    });
    investments.trade(fund, delta, ORVCAccountingBaseTypeBuy, noon(2026, 1, 5), "10", "10");
    // Gains passed through have neither shares nor a price: both are null and only the amount is
    // given.
    investments.trade(fund, delta, ORVCAccountingBaseTypeCapitalGainsLong, noon(2026, 2, 1), nullptr, nullptr, "30");
    investments.trade(fund, delta, ORVCAccountingBaseTypeCapitalGainsShort, noon(2026, 3, 1), nullptr, nullptr, "7");
    // Dated after the July sale though entered before it, so the order of entry is not the order
    // of dates. That sale still costs 2 x 10 = 20 and brings in 2 x 10 = 20.
    investments.trade(fund, delta, ORVCAccountingBaseTypeReturnOfCapital, noon(2026, 8, 1), nullptr, nullptr, "20");
    investments.trade(fund, delta, ORVCAccountingBaseTypeInterestIncome, noon(2026, 5, 1), nullptr, nullptr, "3");
    investments.trade(fund, delta, ORVCAccountingBaseTypeSell, noon(2026, 7, 1), "-2", "10");
    ASSERT_TRUE(investments.book.save());
    ASSERT_TRUE(report.show(report.definition(QStringLiteral("Fund Gains"), {fundID})));
    ASSERT_EQ(report.page->accountContainers().size(), 1);
    ASSERT_TRUE(processEventsUntil([&] { return !report.buttons(QStringLiteral("Long Gain Pass Through")).isEmpty(); }));
    EXPECT_EQ(report.buttons(QStringLiteral("Short Gain Pass Through")).size(), 1);
    EXPECT_EQ(report.buttons(QStringLiteral("Return of Capital")).size(), 1);
    // A gain of zero must not drop the row: the sale is listed like any other.
    EXPECT_EQ(report.buttons(QStringLiteral("7/1/26")).size(), 1) << "the break-even sale";
    report.picture("capital-gains-second-book");
    // Lets go of the managed objects while the book they came from is still alive.
    fund.reset();
    delta.reset();
}

TEST(CapitalGainsReportPage, APeriodWithoutSalesOrIncomeSaysSoAndAcrossAllDatesTheSameSales)
{
    CapGainsPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    // The left-pointing triangle is the arrow to the previous period. Exactly one is expected, so
    // the click below cannot land on some other control.
    const auto previous = report.buttons(QStringLiteral("\u25C0"));
    ASSERT_EQ(previous.size(), 1);
    const int before = report.publishes;
    // Steps back from 2026 to 2025, a year in which nothing was sold and no income came in. The
    // publish count was noted just before, so the wait is for this run.
    previous.first()->click();
    ASSERT_TRUE(processEventsUntil([&] { return report.publishes > before && report.window->pendingOperations() == 0; }));
    EXPECT_EQ(report.page->shortDateRangeString(), QStringLiteral("2025"));
    EXPECT_TRUE(report.page->accountContainers().isEmpty());
    // The page's containers are empty as soon as the run publishes; the old buttons may leave the
    // window a little later, so their going is waited for.
    EXPECT_TRUE(processEventsUntil([&] { return report.buttons(QStringLiteral("3/1/26")).isEmpty(); })) << "the rows of 2026 are gone";
    report.picture("capital-gains-empty");

    // A second window with a book of its own, so the step back to 2025 in the first has no effect
    // on it.
    CapGainsPageWindow all;
    ASSERT_TRUE(all.show(all.definition(QStringLiteral("Capital Gains"), {}, true)));
    EXPECT_FALSE(all.page->reportOnSpecificDateRange());
    ASSERT_EQ(all.page->accountContainers().size(), 1);
    ASSERT_EQ(all.page->accountContainers().first()->securitySummaries.size(), 1);
    const auto& acme = *all.page->accountContainers().first()->securitySummaries.first();
    ASSERT_EQ(acme.capGainsItemSummaries.size(), 2);
    // Each sale keeps the purchase it was matched with when the limit to one year is lifted: March
    // with the shares of 2024, June with those of January 2026.
    EXPECT_EQ(capGainsPageText(*acme.capGainsItemSummaries.first(), "purchaseDateText"), QStringLiteral("6/1/24"));
    EXPECT_EQ(capGainsPageText(*acme.capGainsItemSummaries.last(), "purchaseDateText"), QStringLiteral("1/10/26"));
}

TEST(CapitalGainsReportPage, RowsOpenTheirTransactionOrBeep)
{
    CapGainsPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    ASSERT_TRUE(processEventsUntil([&] { return !report.buttons(QStringLiteral("3/1/26")).isEmpty(); }));
    // Both helpers are made after the report is on show, so they catch only what the clicks below
    // cause, and they are destroyed before the window.
    CapGainsPageNavigationRecorder recorder;
    CapGainsPageBeeps beeps;
    ASSERT_EQ(report.page->accountContainers().size(), 1);
    ASSERT_EQ(report.page->accountContainers().first()->securitySummaries.size(), 1);
    const auto& acme = *report.page->accountContainers().first()->securitySummaries.first();
    ASSERT_GE(acme.capGainsItemSummaries.size(), 1) << "the sale whose row is clicked";
    // A copy, not a reference into the page, so its line item ID can still be read after the
    // transaction is deleted and the page may have moved on.
    const auto sale = acme.capGainsItemSummaries.first();
    report.buttons(QStringLiteral("3/1/26")).first()->click();
    ASSERT_EQ(recorder.items.size(), 1);
    const ORVDisplayableItem& opened = recorder.items.first();
    EXPECT_EQ(opened.identifier(), report.investments.brokerageID);
    EXPECT_EQ(opened.property(ORVPrimaryAccountDisplayableItemModeKey).toLongLong(), 1);
    // The selection sits two levels down: the item's property is a map, and one key of it holds
    // the list of selected line items. Exactly the clicked sale's ID must be in it, so the account
    // opens with that line selected.
    EXPECT_EQ(opened.property(ORVPrimaryAccountDisplayableItemAspectTransactionListPropertiesKey)
                  .toMap()
                  .value(ORVPrimaryAccountDisplayableItemSelectedLineItemsKey)
                  .toStringList(),
              QStringList{sale->lineItemID});
    report.buttons(QStringLiteral("Dividend")).first()->click();
    ASSERT_EQ(recorder.items.size(), 2);
    EXPECT_EQ(recorder.items.last().identifier(), report.investments.brokerageID);
    EXPECT_EQ(beeps.count, 0);

    // The sale's transaction deleted since the report ran.
    auto& book = report.investments.book;
    // ASSERT_TRUE inside the lambda returns from the lambda only; the test goes on to the save
    // below.
    book.perform([&] {
        const auto lineItem = lineItemForId(*book.context, sale->lineItemID);
        ASSERT_TRUE(lineItem && lineItem->transaction());
        book.moc()->deleteObject(lineItem->transaction());
    });
    ASSERT_TRUE(book.save());
    // Calls the row's action directly with the remembered ID, so the check does not depend on the
    // button still being on screen. The lookup finds nothing, and the page beeps instead of
    // navigating.
    report.page->showLineItemOfRow(sale->lineItemID);
    EXPECT_EQ(beeps.count, 1);
    // The other way to a beep: no ID at all. The count goes from 1 to 2 while the recorder stays
    // at the two items from the clicks.
    report.page->showLineItemOfRow(QString());
    EXPECT_EQ(beeps.count, 2) << "a row without a line item";
    EXPECT_EQ(recorder.items.size(), 2);
}

TEST(CapitalGainsReportPage, TheSuggestedExportNameIsTheTitleMadeAPlainFileName)
{
    // An empty optional as the expected value means that the title leaves nothing to make a file
    // name from.
    struct Case {
        const char* title;
        std::optional<QString> suggested;
    };
    // Separators and line breaks turn into spaces, and leading dots go: "../Q1/Taxes" becomes "Q1
    // Taxes", so a title cannot lead into another folder. "..." has nothing left after that and
    // gives no name, just like the empty title. An ampersand stays.
    const Case cases[] = {
        {"Capital Gains & Income", QStringLiteral("Capital Gains & Income")},
        {"../Q1/Taxes", QStringLiteral("Q1 Taxes")},
        {"Gains\nof 2026", QStringLiteral("Gains of 2026")},
        {"", std::nullopt},
        {"...", std::nullopt},
    };
    for (const Case& each : cases)
        EXPECT_EQ(ORVFileExportController::plainFileName(QString::fromUtf8(each.title)), each.suggested) << each.title;
}

namespace {

// Answers the export's save panel with a path and keeps the file name the panel suggested.
class CapGainsPageExportPresenter : public apptest::ScriptedPresenter {
public:
    QString suggestedName;
    // Reads the name field before passing the sheet on, because the base presenter answers the
    // panel with a path and the suggestion could be gone by then. Sheets that are not file dialogs
    // go through unchanged.
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        // "fileNameEdit" is the object name Qt gives the name field in its own, widget-based file
        // dialog; if no such field is found, the suggested name stays empty and the test's check
        // on it fails.
        if (auto* panel = qobject_cast<QFileDialog*>(sheet))
            if (auto* nameField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                suggestedName = nameField->text();
        apptest::ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
    }
};

} // namespace

TEST(CapitalGainsReportPage, ExportWritesTheSectionUnderThePlainTitle)
{
    const auto presenter = std::make_shared<CapGainsPageExportPresenter>();
    // setShared() returns the presenter it replaces, which the last line of the test puts back for
    // the tests that follow.
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    CapGainsPageWindow report;
    ASSERT_TRUE(report.show(report.definition(QStringLiteral("../Q1/Taxes"))));
    EXPECT_EQ(report.page->fileExportControllerSupportedExportTypes(nullptr), (QList<qint64>{0, 1}));
    EXPECT_EQ(report.page->fileExportControllerSectionIDsForType(nullptr, 0), QVariantList{QStringLiteral("capGainsData")});
    EXPECT_EQ(report.page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("capGainsData")), QStringLiteral("Capital Gains"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString csv = folder.filePath(QStringLiteral("gains.csv"));
    // The answer has to be queued before the export starts, because the panel is answered during
    // that call; the file is read straight afterwards without any wait.
    presenter->panelAnswers.push_back(QUrl::fromLocalFile(csv));
    report.page->exportData(nullptr);
    // Only the beginning is compared, which leaves room for an extension after the name.
    EXPECT_TRUE(presenter->suggestedName.startsWith(QStringLiteral("Q1 Taxes"))) << presenter->suggestedName.toStdString();
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    // The file opens with an empty line and the account, and puts income ahead of the sales.
    // Amounts have two decimals and no currency sign, unlike the page's "$12.00".
    EXPECT_TRUE(text.startsWith(QStringLiteral("\nBrokerage\nINCOME\nAcme,ACME\nDate,Description,Amount\n4/1/26,Dividend,12.00\n")))
        << text.toStdString();
    // The same sale as the page's first row: 250.00 - 100.00 = 150.00, with the term in capitals
    // here where the page writes "Long".
    EXPECT_TRUE(text.contains(QStringLiteral("3/1/26,6/1/24,100.00,250.00,150.00,LONG"))) << text.toStdString();
    EXPECT_TRUE(presenter->errors.isEmpty());
    ORVMSheetPresenter::setShared(previous);
}

TEST(CapitalGainsReportPage, EditWaitsForTheReportTypesEditorAndExportForTheRows)
{
    CapGainsPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    // Compared with the registration and not with a fixed answer, so the test holds whether or not
    // an editor is registered in this build. An empty optional from the page would fail in either
    // case.
    EXPECT_EQ(report.page->validateAction({ORVReportsActions::editReport, nullptr}),
              std::optional<bool>(ORVReportPresenterFactory::hasReportEditorForReportType(ORVCAccountingSecurityCapitalGainsReportType)))
        << "Edit follows whether an editor is registered for the report type";
    EXPECT_EQ(report.page->validateAction({ORVReportsActions::exportData, nullptr}), std::optional<bool>(true));
}

TEST(CapitalGainsReportPage, ARefreshKeepsTheShownRowsUntilItsRunPublishes)
{
    CapGainsPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    // A copy of the list, which keeps the old containers alive for the comparisons after the page
    // has replaced its own.
    const auto shown = report.page->accountContainers();
    ASSERT_EQ(shown.size(), 1);
    const int before = report.publishes;
    report.page->refreshDataForReportRootConfiguration(report.page->reportDefinition());
    // Compares right after the call, before any events run, and expects the very same containers:
    // the page must not empty itself while the new run is under way.
    EXPECT_EQ(report.page->accountContainers(), shown) << "nothing changes before the new run publishes";
    ASSERT_TRUE(processEventsUntil([&] { return report.publishes > before && report.window->pendingOperations() == 0; }));
    ASSERT_EQ(report.page->accountContainers().size(), 1);
    const auto& published = report.page->accountContainers().first();
    EXPECT_NE(published, shown.first()) << "the new run's own containers";
    // The objects differ, but the layout must see them as the same row.
    EXPECT_TRUE(published->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(shown.first())))
        << "the same row for the layout";
}

TEST(CapitalGainsReportPage, TabWalksTheArrowsAndEveryRow)
{
    CapGainsPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    ASSERT_TRUE(processEventsUntil([&] { return !report.buttons(QStringLiteral("Dividend")).isEmpty(); }));
    // Qt reports a focus widget only while one of the application's windows is active, so without
    // this the wait below would not end in success.
    report.window->window()->activateWindow();
    const auto previous = report.buttons(QStringLiteral("\u25C0"));
    ASSERT_EQ(previous.size(), 1);
    // Starts the round at a known control; the wait makes sure that the focus has really arrived
    // before the Tab presses are counted from it.
    previous.first()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::focusWidget() == previous.first(); }));
    apptest::expectTabRoundsWithin(report.window->window());
}

TEST(CapitalGainsReportPage, AnAccountWithoutARateShowsItsGainsAndIncomeUnavailableNeverAtOne)
{
    // A pound account buys 10 at 10 on 5 January 2026, sells 4 at 15 on 1 July and gets a
    // dividend of 6 on 1 August; no rate joins pounds and dollars. The book's Brokerage beside it.
    CapGainsPageWindow report;
    auto& investments = report.investments;
    ORVCAccountingAccountBaseRef pounds;
    ORVCAccountingSecurityRef share;
    QString poundsID;
    investments.book.perform([&] {
        pounds = investments.investmentAccount("Pound Brokerage", investments.book.gbp);
        share = investments.security("Pound Share", "PNDS", investments.book.gbp, ORVCAccountingSecurity::StockType,
                                     ORVCAccountingSecurity::GrowthRisk);
        poundsID = pounds->uniqueID();
    });
    investments.trade(pounds, share, ORVCAccountingBaseTypeBuy, noon(2026, 1, 5), "10", "10");
    // Four shares cost 4 x 10 = 40 and bring in 4 x 15 = 60, a gain of 20 in pounds. January to
    // July is under a year, so it would belong to the short total.
    investments.trade(pounds, share, ORVCAccountingBaseTypeSell, noon(2026, 7, 1), "-4", "15");
    investments.trade(pounds, share, ORVCAccountingBaseTypeDividend, noon(2026, 8, 1), nullptr, nullptr, "6");
    ASSERT_TRUE(investments.book.save());
    ASSERT_TRUE(report.show(report.definition(QStringLiteral("Capital Gains"), {investments.brokerageID, poundsID})));
    const auto& accounts = report.page->accountContainers();
    ASSERT_EQ(accounts.size(), 2);
    const auto& unrated = *accounts.at(1);
    // Pins the order of the two accounts, since the checks below rely on Brokerage being at 0 and
    // the pound account at 1.
    ASSERT_EQ(unrated.name, QStringLiteral("Pound Brokerage"));
    // At a rate of 1 they read $20.00 and $6.00.
    EXPECT_EQ(capGainsPageText(unrated, "totalShortGainsText"), QStringLiteral("Unavailable"));
    EXPECT_EQ(capGainsPageText(unrated, "totalDividendsText"), QStringLiteral("Unavailable"));
    ASSERT_EQ(unrated.securitySummaries.size(), 1);
    const auto& security = *unrated.securitySummaries.first();
    // The missing rate has to show at each level, from the single sale through the security to the
    // account's totals; a figure at one of them would mean that pounds had been counted as
    // dollars.
    EXPECT_EQ(capGainsPageText(security, "totalCapitalGainsShortText"), QStringLiteral("Unavailable"));
    ASSERT_EQ(security.capGainsItemSummaries.size(), 1);
    EXPECT_EQ(capGainsPageText(*security.capGainsItemSummaries.first(), "gainText"), QStringLiteral("Unavailable"));
    EXPECT_EQ(capGainsPageText(*security.capGainsItemSummaries.first(), "proceedsText"), QStringLiteral("Unavailable"));
    // The dollar account keeps its figures.
    EXPECT_EQ(capGainsPageText(*accounts.at(0), "totalDividendsText"), QStringLiteral("$12.00"));
    // The footnote names the pair in the direction of the conversion, from the account's currency
    // to the report's.
    EXPECT_EQ(report.page->ownerValueForKey(QStringLiteral("ratesFootnote")).toString(),
              QStringLiteral("No exchange rate from GBP to USD"));
    report.picture("capital-gains-without-a-rate");
    pounds.reset();
    share.reset();
}
