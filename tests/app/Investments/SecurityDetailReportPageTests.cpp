// The security details page in a window of the investment report book's engine, with its real
// calculation: the securities and their accounts as the run publishes them, the whole history, an
// empty selection, quotes from the fake quote service, rows that open their transaction (or beep),
// the keyboard's Tab round, and pictures of each state.
#include "Investments/Controllers/ORVInvestmentSecurityDetailReportViewController.h"
#include "Investments/ORVInvestmentsModule.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "app/Investments/InvestmentReportBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestKeyboard.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "BankServices/Quotes/ORVCQuoteServiceRequestToken.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "platform/UserDefaults.h"
#include "support/FakeQuoteService.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

using apptest::processEventsUntil;
using investmenttest::InvestmentReportBook;

namespace {

// Stands at the end of every chain and records where the page asked to go.
class SecurityPageNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    // Puts itself in the delegate's place and remembers the earlier one, which the destructor puts
    // back. Recorders must therefore end in the reverse order of their making.
    SecurityPageNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate())
    {
        ORVMActionRouter::setApplicationDelegate(this);
    }
    ~SecurityPageNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    // Answers true, so the page takes the request as handled and has no reason to beep.
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        return true;
    }

private:
    ORVMResponder* m_previous;
};

// Counts beeps while it lives.
class SecurityPageBeeps {
public:
    // Installing a hook returns the one before it, kept for the destructor. The hook holds this
    // object's address, so it must be taken out before the object goes. count is declared before
    // m_previous and is therefore already zero when the hook is installed.
    SecurityPageBeeps() : m_previous(ORVMSetBeepHook([this] { ++count; })) {}
    ~SecurityPageBeeps() { ORVMSetBeepHook(m_previous); }
    int count = 0;

private:
    ORVMBeepHook m_previous;
};

// The module's environment with the quote service of the test, restored afterwards.
class SecurityPageQuoteEnvironment {
public:
    // Build this before the page's window: the tests that use it do so, and the module then has
    // the test's defaults when the page is made. The window, declared later, is also destroyed
    // first.
    SecurityPageQuoteEnvironment()
    {
        // These are EXPECTs because a gtest ASSERT returns from its function, which a constructor
        // does not allow.
        EXPECT_TRUE(service.start());
        ORVCQuoteServiceRequestToken::registerDefaults(orv::UserDefaults::standard());
        EXPECT_TRUE(folder.isValid());
        defaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("settings.defaults")));
        // The address of the fake service goes into a defaults file in the temporary folder, so
        // the standard defaults keep their own endpoint.
        defaults->setObject(service.baseURL().toString(), ORVQuoteServicesURLEndpointDefault);
        environment.setUserDefaults(*defaults);
        ORVInvestmentsModule::registerModule(environment);
    }
    ~SecurityPageQuoteEnvironment()
    {
        // The body of the destructor runs before the members are destroyed, so the module is
        // registered anew while the test's environment and defaults still exist.
        ORVApplicationEnvironment standard;
        ORVInvestmentsModule::registerModule(standard);
        orv::UserDefaults::standard().removeObjectForKey(ORVCQuoteServiceRequestToken::SecretDefaultsKey);
    }

    orvtest::FakeQuoteService service;
    QTemporaryDir folder;
    std::unique_ptr<orv::UserDefaults> defaults;
    ORVApplicationEnvironment environment;
};

// A book, an engine window on it and the page inside, with the waits the tests need. Each instance
// has its own book, so changes made through one window don't show in another.
struct SecurityPageWindow {
    // Declared before the window because the window works on this book's engine, which has to
    // exist first and last longer.
    InvestmentReportBook investments;
    std::unique_ptr<reporttest::EngineWindow> window;
    // Handed to the window in the constructor and not deleted here; the pointer is of no use once
    // the window has been reset.
    ORVInvestmentSecurityDetailReportViewController* page = new ORVInvestmentSecurityDetailReportViewController;
    // Counts the page's publishes over its whole life. A wait compares it with a value taken
    // earlier, never with a fixed number.
    int publishes = 0;

    SecurityPageWindow()
    {
        window = std::make_unique<reporttest::EngineWindow>(investments.book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(900, 700);
        // Connected before anything is loaded, so the first publish is counted too. With the page
        // as context, the connection ends when the page does.
        QObject::connect(page, &ORVInvestmentSecurityDetailReportViewController::securitiesPublished, page, [this] { ++publishes; });
    }
    ~SecurityPageWindow()
    {
        // Events still posted are delivered while the window and the page exist; only then is the
        // window let go, ahead of the book.
        window->window()->resize(900, 700);
        EXPECT_TRUE(apptest::waitForPostedEvents());
        window.reset();
    }
    // The change is applied to the configuration before the definition is built round it. Without
    // a change the book's own configuration is used as it is.
    ORVCAccountingReportDefinitionRef definition(const std::function<void(ORVCAccountingReportPortfolioConfiguration&)>& change = {}) const
    {
        const auto configuration = investments.configuration();
        if (change)
            change(*configuration);
        return std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Security Details"), ORVCAccountingSecurityDetailReportType,
                                                                configuration);
    }
    // Loads the definition and waits for a publish newer than the call. The count is taken before
    // the load, as an earlier publish would otherwise satisfy a second call at once. It also waits
    // until no operation is pending, and returns false if that doesn't come about in time.
    bool show(const ORVCAccountingReportDefinitionRef& shown)
    {
        const int before = publishes;
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(shown));
        window->window()->show();
        return processEventsUntil([&] { return publishes > before && window->pendingOperations() == 0; });
    }
    // As much of the page as the screen holds: the first security's accounts with their tables.
    bool showWholePage()
    {
        // The rows' buttons are looked up by visibility, so tests that click or count rows call
        // this first. An "End Market Value" button in view is the sign that the tables have been
        // laid out.
        window->window()->resize(1100, 880);
        return processEventsUntil([&] { return !buttons(QStringLiteral("End Market Value")).isEmpty(); });
    }
    // Finds only visible buttons whose text matches exactly and returns them from top to bottom,
    // so first() is the uppermost. The list is empty if there is none.
    QList<QPushButton*> buttons(const QString& text) const
    {
        QList<QPushButton*> found;
        for (auto* button : window->window()->findChildren<QPushButton*>())
            if (button->text() == text && button->isVisible())
                found.append(button);
        // The buttons may have different parents, so their heights are compared in the window's
        // coordinates. The stable sort leaves buttons of one height in the order they were found.
        QWidget* top = window->window();
        std::stable_sort(found.begin(), found.end(), [top](QPushButton* left, QPushButton* right) {
            return left->mapTo(top, QPoint()).y() < right->mapTo(top, QPoint()).y();
        });
        return found;
    }
    // Renders the window and returns the text dump written beside the picture. An empty string
    // means that the dump could not be opened, so a test that looks for an absent text must allow
    // for it.
    QString picture(const char* name) const
    {
        const auto rendered = apptest::renderWidget(window->window(), QStringLiteral("Investments/%1").arg(QString::fromLatin1(name)));
        EXPECT_FALSE(rendered.picture.isEmpty());
        QFile dumpFile(rendered.dump);
        return dumpFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(dumpFile.readAll()) : QString();
    }
    // Searches what the page has published at this moment, so a test asks again after a refresh or
    // a step of the period. The result is null for a symbol that is not in the report.
    ORVInvestmentSecurityContainer::Ref container(const QString& symbol) const
    {
        for (const auto& container : page->securityContainers())
            if (container->symbol() == symbol)
                return container;
        return nullptr;
    }
};

// Reads a text by key as the layout does; an absent value comes out as an empty string.
QString securityPageText(const ORVInvestmentSecurityDetailRow& row, const char* key)
{
    return row.valueForKey(QString::fromLatin1(key)).toString();
}

} // namespace

TEST(SecurityDetailReportPage, TheBookOver2026WithBothSecuritiesAndBrokeragesTables)
{
    SecurityPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    auto* page = report.page;
    EXPECT_EQ(page->reportTitle(), QStringLiteral("Security Details"));
    EXPECT_TRUE(page->reportOnSpecificDateRange());
    EXPECT_FALSE(page->shortDateRangeString().isEmpty());
    // Both securities of the book are there because the configuration names no selection of
    // securities.
    ASSERT_EQ(page->securityContainers().size(), 2);
    const auto acme = report.container(QStringLiteral("ACME"));
    ASSERT_TRUE(acme);
    EXPECT_EQ(securityPageText(*acme, "priceText"), QStringLiteral("40"));
    EXPECT_EQ(securityPageText(*acme, "priceChangeText"), QStringLiteral("2"));
    EXPECT_EQ(securityPageText(*acme, "fractionalPriceChangeText"), QStringLiteral("5%"));
    EXPECT_EQ(securityPageText(*acme, "volumeText"), QString()) << "no quote asked without a security selection";
    ASSERT_EQ(acme->accountSummaries().size(), 2);
    const auto& brokerage = *acme->accountSummaries().first();
    EXPECT_EQ(brokerage.name(), QStringLiteral("Brokerage"));
    EXPECT_EQ(securityPageText(brokerage, "investedText"), QStringLiteral("$350.00"));
    EXPECT_EQ(securityPageText(brokerage, "netReturnedText"), QStringLiteral("$262.00"));
    // The rate follows from the two figures above: 262 ÷ 350 = 0.7486, shown as 74.9%.
    EXPECT_EQ(securityPageText(brokerage, "roiText"), QStringLiteral("74.9%"));
    ASSERT_GE(brokerage.activitySummaries().size(), 1) << "the first buy";
    // The first row accounts for $150.00 of the $350.00 invested.
    EXPECT_EQ(securityPageText(*brokerage.activitySummaries().first(), "displayInvestedText"), QStringLiteral("$150.00"));

    // The window is enlarged before the picture, so that the rows looked for below are in view and
    // in the dump.
    ASSERT_TRUE(report.showWholePage());
    const QString dump = report.picture("security-details-report");
    // Each text is searched with its quotation marks, so it has to be a control's whole text: "Buy
    // @ 20" would not be found inside "Buy @ 200".
    for (const char* control :
         {"Beginning Market Value", "Buy @ 20", "Sell @ 25", "Existing Lot", "Sell (Long Gain)", "Remaining Shares (Short Gain)"})
        EXPECT_TRUE(dump.contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(control)))) << control;
}

TEST(SecurityDetailReportPage, AcrossAllDatesAndWithAnEmptySelection)
{
    SecurityPageWindow report;
    ASSERT_TRUE(report.show(report.definition(
        [](ORVCAccountingReportPortfolioConfiguration& configuration) { configuration.setReportAcrossEntireDateRange(true); })));
    // Across all dates there is no period to speak of: the page has no start date and its range
    // text is empty.
    EXPECT_FALSE(report.page->reportOnSpecificDateRange());
    EXPECT_FALSE(report.page->startDate());
    EXPECT_TRUE(report.page->shortDateRangeString().isEmpty());
    ASSERT_TRUE(report.showWholePage());
    // Without a start date nothing can be held at the start, so the row for the beginning value is
    // missing and the purchase of 2024 appears as a row of its own. In the report over 2026 it is
    // the other way round.
    EXPECT_TRUE(report.buttons(QStringLiteral("Beginning Market Value")).isEmpty());
    EXPECT_FALSE(report.buttons(QStringLiteral("Buy @ 10")).isEmpty()) << "Brokerage's first lot bought in 2024";
    ASSERT_EQ(report.container(QStringLiteral("ACME"))->accountSummaries().size(), 2);
    // The sizes are asserted before first() is called, since first() on an empty list is
    // undefined.
    const auto brokerage = report.container(QStringLiteral("ACME"))->accountSummaries().first();
    ASSERT_GE(brokerage->activitySummaries().size(), 1) << "the first buy";
    EXPECT_EQ(brokerage->activitySummaries().first()->activityDescription(), QStringLiteral("Buy @ 10"));
    ASSERT_GE(brokerage->lotSummaries().size(), 1) << "the first lot";
    // The same purchase is worded by its table: "Buy @ 10" among the activities, "Initial
    // Purchase" among the lots.
    EXPECT_EQ(brokerage->lotSummaries().first()->activityDescription(), QStringLiteral("Initial Purchase"));
    report.picture("security-details-all-dates");

    SecurityPageWindow empty;
    ASSERT_TRUE(empty.show(empty.definition([](ORVCAccountingReportPortfolioConfiguration& configuration) {
        // The set holds an identifier that no security has. It is a selection that matches
        // nothing, which is not the same as having no selection.
        auto none = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
        none->setIncludedSecurityIDs(QSet<QString>{QStringLiteral("no such security")});
        configuration.setSecurityConfiguration(none);
    })));
    EXPECT_TRUE(empty.page->securityContainers().isEmpty());
    ORVFTabularDataWriter writer(0);
    // The section is written directly, without an export controller or a file. Two heading rows,
    // each ended by a line break, split into three pieces, the last one empty; a row for a
    // security would make it more.
    empty.page->fileExportControllerWriteSection(nullptr, QStringLiteral("securitySummary"), 0, writer);
    EXPECT_EQ(writer.string().value_or(QString()).split(QLatin1Char('\n')).size(), 3) << "the two heading rows";
    const QString dump = empty.picture("security-details-empty");
    // The dump may be empty if it could not be read, so only a readable one is searched for rows
    // that must not be there.
    EXPECT_TRUE(dump.isEmpty() || !dump.contains(QStringLiteral("\"Buy @ 10\"")));
}

TEST(SecurityDetailReportPage, QuotesFillTheHeaderWhateverTheCaseOfTheAnswer)
{
    SecurityPageQuoteEnvironment quotes;
    // The service knows the symbol in lower case while the book has "ACME"; the page has to match
    // them without regard to case.
    quotes.service.setMarketPrice(QStringLiteral("acme"), {{QStringLiteral("close-price"), 40}, {QStringLiteral("volume"), 1234567}});
    SecurityPageWindow report;
    int taken = 0;
    QObject::connect(report.page, &ORVInvestmentSecurityDetailReportViewController::quoteTaken, report.page, [&] { ++taken; });
    // The selection names both securities. Quotes are asked for only with such a selection, as the
    // first test of this page shows by an empty volume without one.
    ASSERT_TRUE(report.show(report.definition([&](ORVCAccountingReportPortfolioConfiguration& configuration) {
        auto both = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
        both->setIncludedSecurityIDs(QSet<QString>{report.investments.acmeID, report.investments.brioID});
        configuration.setSecurityConfiguration(both);
    })));
    // show() tells that the report was published, not that a quote was taken, so the test waits
    // for that signal as well.
    ASSERT_TRUE(processEventsUntil([&] { return taken > 0 && report.window->pendingOperations() == 0; }));
    const auto acme = report.container(QStringLiteral("ACME"));
    ASSERT_TRUE(acme);
    EXPECT_EQ(securityPageText(*acme, "volumeText"), QStringLiteral("1,234,567"));
    // The service was given only a price and a volume. What it does not send must stay empty in
    // the header and not appear as a zero.
    for (const char* empty : {"marketCapText", "dividendYieldText", "fiftyTwoWeekHighText", "fiftyTwoWeekLowText", "priceToEarningsText"})
        EXPECT_EQ(securityPageText(*acme, empty), QString()) << empty;
    // BRIO is in the selection too, but the service has no price for it, so its header stays empty
    // while that of ACME is filled.
    EXPECT_EQ(securityPageText(*report.container(QStringLiteral("BRIO")), "volumeText"), QString()) << "no answer for BRIO";
    report.picture("security-details-volume");
}

TEST(SecurityDetailReportPage, RowsOpenTheirTransactionOrBeep)
{
    SecurityPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    ASSERT_TRUE(report.showWholePage());
    // Both are made after the page is shown, so they record nothing but what the clicks below
    // cause.
    SecurityPageNavigationRecorder recorder;
    SecurityPageBeeps beeps;
    const auto sales = report.buttons(QStringLiteral("Sell @ 25"));
    ASSERT_EQ(sales.size(), 1);
    sales.first()->click();
    ASSERT_EQ(recorder.items.size(), 1);
    // The page goes to the account: the item carries Brokerage's identifier, not that of the
    // transaction.
    EXPECT_EQ(recorder.items.first().identifier(), report.investments.brokerageID);
    EXPECT_EQ(beeps.count, 0);

    // The end value has no line item.
    report.buttons(QStringLiteral("End Market Value")).first()->click();
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(recorder.items.size(), 1);

    // A row whose transaction was deleted meanwhile.
    const auto buy = report.buttons(QStringLiteral("Buy @ 20"));
    ASSERT_EQ(buy.size(), 1);
    ASSERT_GE(report.container(QStringLiteral("ACME"))->accountSummaries().size(), 1) << "Brokerage first";
    ASSERT_GE(report.container(QStringLiteral("ACME"))->accountSummaries().first()->activitySummaries().size(), 2)
        << "the buy at 20 second";
    // The row is kept as an object of its own, so its line item's identifier is still at hand
    // after the transaction is gone. Position 1 is the purchase; the row before it is the
    // beginning value.
    const auto activity = report.container(QStringLiteral("ACME"))->accountSummaries().first()->activitySummaries().at(1);
    ASSERT_EQ(activity->activityDescription(), QStringLiteral("Buy @ 20"));
    auto& book = report.investments.book;
    // The line item is looked up and its transaction deleted inside one perform call on the book,
    // and the deletion is saved before the page is asked to open it.
    book.perform([&] {
        const auto lineItem = lineItemForId(*book.context, activity->lineItemID());
        ASSERT_TRUE(lineItem && lineItem->transaction());
        book.moc()->deleteObject(lineItem->transaction());
    });
    ASSERT_TRUE(book.save());
    // Called with the identifier and not through a button, so the test does not depend on the row
    // still being on the page. The lookup finds nothing and the page beeps a second time; the
    // count goes from 1 to 2 and no item is added.
    report.page->showLineItemOfRow(activity->lineItemID());
    EXPECT_EQ(beeps.count, 2);
    EXPECT_EQ(recorder.items.size(), 1);
}

TEST(SecurityDetailReportPage, TabWalksTheArrowsAndEveryRow)
{
    SecurityPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    ASSERT_TRUE(report.showWholePage());
    // QApplication::focusWidget() gives a widget only in the active window, so the window is
    // activated before the focus is set.
    report.window->window()->activateWindow();
    const auto previous = report.buttons(QStringLiteral("\u25C0"));
    ASSERT_EQ(previous.size(), 1);
    previous.first()->setFocus(Qt::TabFocusReason);
    // Activation and focus may take effect only after some events, hence the wait. Without it the
    // Tab round could begin from no widget at all.
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::focusWidget() == previous.first(); }));
    apptest::expectTabRoundsWithin(report.window->window());
}

TEST(SecurityDetailReportPage, ARefreshWhileAQuoteIsHeldBackEndsItsRequestAndItsAnswerReachesNothing)
{
    SecurityPageQuoteEnvironment quotes;
    // The two volumes differ, 111 now and 222 later, so the header shows which request its figure
    // came from.
    quotes.service.setMarketPrice(QStringLiteral("ACME"), {{QStringLiteral("close-price"), 40}, {QStringLiteral("volume"), 111}});
    // The service holds back its answer to the first request only; shared with its thread.
    const auto arrived = std::make_shared<QSemaphore>();
    const auto release = std::make_shared<QSemaphore>();
    // exchange(false) returns true only once, even if requests come in on several threads: the
    // first request is held and all later ones pass straight through.
    const auto first = std::make_shared<std::atomic<bool>>(true);
    quotes.service.setObserver([arrived, release, first](const orvtest::FakeRequest&) {
        if (first->exchange(false)) {
            arrived->release();
            release->acquire();
        }
    });
    SecurityPageWindow report;
    // Each quote the page takes adds one, so an answer that arrived from the ended request would
    // show up as a second.
    int taken = 0;
    QObject::connect(report.page, &ORVInvestmentSecurityDetailReportViewController::quoteTaken, report.page, [&] { ++taken; });
    const auto definition = report.definition([&](ORVCAccountingReportPortfolioConfiguration& configuration) {
        auto acme = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
        acme->setIncludedSecurityIDs(QSet<QString>{report.investments.acmeID});
        configuration.setSecurityConfiguration(acme);
    });
    // Loaded directly and not with show(), which waits until no operation is pending and could not
    // succeed while the answer is held back.
    report.page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
    report.window->window()->show();
    // The refresh must come while the request is under way, so the test goes on only once the
    // service has reported it.
    ASSERT_TRUE(processEventsUntil([&] { return arrived->available() > 0; })) << "the first request reached the service";

    // The next refresh ends the held request at once: its run publishes while the answer is held.
    quotes.service.setMarketPrice(QStringLiteral("ACME"), {{QStringLiteral("close-price"), 40}, {QStringLiteral("volume"), 222}});
    // The count is taken before the refresh, so the wait below is met only by the publish of the
    // new run.
    const int before = report.publishes;
    report.page->refreshDataForReportRootConfiguration(report.page->reportDefinition());
    // An EXPECT, so that the test goes on to release the held answer even if the publish fails to
    // come; the service's thread would otherwise stay blocked.
    EXPECT_TRUE(processEventsUntil([&] { return report.publishes > before; }));
    release->release();
    ASSERT_TRUE(processEventsUntil([&] { return taken > 0 && report.window->pendingOperations() == 0; }));
    // Events already posted are delivered before the count is checked, so a late second answer
    // would be seen.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(taken, 1) << "the held answer reached nothing";
    const auto acme = report.container(QStringLiteral("ACME"));
    ASSERT_TRUE(acme);
    EXPECT_EQ(securityPageText(*acme, "volumeText"), QStringLiteral("222"));
}

TEST(SecurityDetailReportPage, TheArrowsStepThePeriodThroughTheFrame)
{
    SecurityPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    // The period covers the year 2026, and a whole year is shown by its number alone.
    EXPECT_EQ(report.page->shortDateRangeString(), QStringLiteral("2026"));
    const auto previous = report.buttons(QStringLiteral("\u25C0"));
    ASSERT_EQ(previous.size(), 1);
    // The click itself starts the new run, so the count has to be taken before it.
    const int before = report.publishes;
    previous.first()->click();
    ASSERT_TRUE(processEventsUntil([&] { return report.publishes > before && report.window->pendingOperations() == 0; }));
    EXPECT_EQ(report.page->shortDateRangeString(), QStringLiteral("2025"));
    // In 2025 Brokerage holds the lot of 2024 from the start and has no activity of its own.
    const auto acme = report.container(QStringLiteral("ACME"));
    ASSERT_TRUE(acme);
    ASSERT_FALSE(acme->accountSummaries().isEmpty());
    const auto& brokerage = *acme->accountSummaries().first();
    // Two rows are all that is left when nothing was traded: the value at the beginning and the
    // value at the end.
    ASSERT_EQ(brokerage.activitySummaries().size(), 2);
    EXPECT_EQ(brokerage.activitySummaries().first()->activityDescription(), QStringLiteral("Beginning Market Value"));
    // 10 shares at 15 make $150.00 at the end of 2025, the same amount that opens Brokerage's rows
    // in the report over 2026.
    EXPECT_EQ(securityPageText(*brokerage.activitySummaries().last(), "returnedText"), QStringLiteral("$150.00")) << "10 at 15";
}

namespace {

// Answers the export's save panel with a path and keeps the file name the panel suggested.
class SecurityPageExportPresenter : public apptest::ScriptedPresenter {
public:
    QString suggestedName;
    // The name is read before the sheet is passed on, while the panel still holds its suggestion.
    // Qt's own file dialog names the field "fileNameEdit"; if it is not found, the suggested name
    // stays empty and the check on it fails. The completion is moved on, so it must not be used
    // after this call.
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        if (auto* panel = qobject_cast<QFileDialog*>(sheet))
            if (auto* nameField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                suggestedName = nameField->text();
        apptest::ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
    }
};

} // namespace

TEST(SecurityDetailReportPage, ExportWritesTheAccountSummariesOrSaysWhyItCouldNot)
{
    const auto presenter = std::make_shared<SecurityPageExportPresenter>();
    // Installing the presenter returns the one before it, which is put back at the end so that
    // later tests present their sheets as before.
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    SecurityPageWindow report;
    ASSERT_TRUE(report.show(report.definition()));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString csv = folder.filePath(QStringLiteral("securities.csv"));
    // The answer is queued before the export starts, since the panel is answered from this list
    // when it is presented.
    presenter->panelAnswers.push_back(QUrl::fromLocalFile(csv));
    report.page->exportData(nullptr);
    EXPECT_TRUE(presenter->suggestedName.startsWith(QStringLiteral("Security Detail Report"))) << presenter->suggestedName.toStdString();
    QFile written(csv);
    // The file is read straight after the call, so a successful export has to be complete when
    // exportData() returns.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Only the beginning is compared: the headings and the first security up to its price. ACME
    // comes first, and its price is written as the plain number 40.
    EXPECT_TRUE(QString::fromUtf8(written.readAll())
                    .startsWith(QStringLiteral("Symbol,Name,Price,Div Yield,52 Wk High,52 Wk Low,Volume,Market Cap,P/E\nACME,Acme,40,")));
    EXPECT_TRUE(presenter->errors.isEmpty());

    // A place no file can be written (under a file): the export's error in an alert, no file.
    QFile blocker(folder.filePath(QStringLiteral("blocker")));
    // Opening the file for writing is enough to create it. A path below a regular file can't be
    // opened by any user, whereas a folder without write permission would not stop an
    // administrator.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unwritable = folder.filePath(QStringLiteral("blocker/securities.csv"));
    presenter->panelAnswers.push_back(QUrl::fromLocalFile(unwritable));
    report.page->exportData(nullptr);
    // Unlike the written file, the error is waited for: its alert may be presented only after
    // exportData() has returned.
    ASSERT_TRUE(processEventsUntil([&] { return !presenter->errors.isEmpty(); }));
    EXPECT_FALSE(QFileInfo::exists(unwritable));
    ORVMSheetPresenter::setShared(previous);
}

TEST(SecurityDetailReportPage, AnAccountWithoutARateHasNoFiguresInDollarsAndThePageSaysWhy)
{
    // A pound account buys 10 shares of a pound security at 10 on 5 January 2026, closing at 12
    // on 30 December; no rate joins pounds and dollars.
    SecurityPageWindow report;
    auto& investments = report.investments;
    // Declared outside the perform call because the trade, the price and the configuration further
    // down still need them.
    ORVCAccountingAccountBaseRef pounds;
    ORVCAccountingSecurityRef share;
    QString poundsID;
    investments.book.perform([&] {
        pounds = investments.investmentAccount("Pound Brokerage", investments.book.gbp);
        share = investments.security("Pound Share", "PNDS", investments.book.gbp, ORVCAccountingSecurity::StockType,
                                     ORVCAccountingSecurity::GrowthRisk);
        // The identifier is copied while the account is at hand inside perform, and used later to
        // put the account into the report.
        poundsID = pounds->uniqueID();
    });
    // The amounts make 10 × 10 = 100 pounds, a figure that would read as $100.00 if pounds were
    // taken for dollars one to one.
    investments.trade(pounds, share, ORVCAccountingBaseTypeBuy, investmenttest::noon(2026, 1, 5), "10", "10");
    investments.price(share, investmenttest::noon(2026, 12, 30), "12");
    ASSERT_TRUE(investments.book.save());
    // The report covers the dollar account along with the pound one, so it can show that a missing
    // rate affects only the holdings that need it.
    ASSERT_TRUE(report.show(
        std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Security Details"), ORVCAccountingSecurityDetailReportType,
                                                         investments.configuration({investments.brokerageID, poundsID}))));
    const auto container = report.container(QStringLiteral("PNDS"));
    ASSERT_TRUE(container);
    // Only the pound account holds this security, so there is a single summary to look at.
    ASSERT_EQ(container->accountSummaries().size(), 1);
    // At a rate of 1 it read $100.00 invested; the purchase has no figure in dollars now.
    const auto& account = *container->accountSummaries().first();
    EXPECT_NE(securityPageText(account, "investedText"), QStringLiteral("$100.00"));
    // The total alone is not enough: no single row may show the unconverted amount either.
    for (const auto& activity : account.activitySummaries())
        EXPECT_NE(securityPageText(*activity, "displayInvestedText"), QStringLiteral("$100.00"));
    // The footnote names both currencies in the direction of the conversion, from the security's
    // to the report's.
    EXPECT_EQ(report.page->ownerValueForKey(QStringLiteral("ratesFootnote")).toString(),
              QStringLiteral("No exchange rate from GBP to USD"));
    // The dollar holdings keep theirs.
    const auto acme = report.container(QStringLiteral("ACME"));
    ASSERT_TRUE(acme);
    ASSERT_FALSE(acme->accountSummaries().isEmpty());
    // This is the same $350.00 as in the report without the pound account, so the holding without
    // a rate has not altered it.
    EXPECT_EQ(securityPageText(*acme->accountSummaries().first(), "investedText"), QStringLiteral("$350.00"));
    report.picture("security-details-without-a-rate");
    pounds.reset();
    share.reset();
}
