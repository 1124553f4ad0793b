// The securities page in the document window, reached by its window command, over a book of five
// securities: the list with its search and "Hide unheld", the selection kept by unique id, the
// price area of one selected security (the chart and the day form, a bond's prices in percent),
// editing and adding prices through the write bracket, deleting prices and securities after the
// document's confirmation, downloads through the fake quote service, the sheet for adding and
// editing, and the page's handler. Pictures of each state go to the build folder.
#include "app/Investments/SecuritySettingsBook.h"
#include "app/Shell/DeletionTestSupport.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestStoreRefusal.h"
#include "support/FakeQuoteService.h"

#include "Investments/Controllers/ORVSecurityEditorController.h"
#include "Investments/Controllers/ORVSecuritySettingsPresenterFactory.h"
#include "Investments/Controllers/ORVSecuritySettingsViewController.h"
#include "Investments/ORVInvestmentsActions.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVMainThread.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Public/ORVLineItemTableImages.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "BankServices/Quotes/ORVCQuoteServiceRequestToken.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QHostAddress>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using securitysettingstest::fillSecurityBook;
using securitysettingstest::pageDec;
using securitysettingstest::pageNoon;

// Makes a new document, fills and commits its context, writes it as a package to the URL and
// closes it. Each failure is recorded with its error text, and false tells the caller not to open
// the file.
bool writeSecurityBook(const QUrl& url)
{
    ORVDocument made;
    orv::Error error;
    if (!made.initWithType(ORVDocumentTypeName, &error)) {
        ADD_FAILURE() << error.debugDescription().toStdString();
        return false;
    }
    made.giveNewDocumentLocaleDisplayCurrency();
    const auto context = made.accountingContext();
    bool filled = false;
    // The context is worked on inside its own block. The commit runs only when the filling
    // succeeded, so a half-made book is not committed.
    context->performBlockAndWait([&] { filled = fillSecurityBook(*context, &error) && context->commitChanges(&error); });
    EXPECT_TRUE(filled) << error.debugDescription().toStdString();
    // Skipped when the filling failed, so the second expectation then fails as well and prints the
    // same error.
    const bool written = filled && made.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error);
    EXPECT_TRUE(written) << error.debugDescription().toStdString();
    // Closed on both outcomes, before the caller opens the same file through the controller.
    made.close();
    return written;
}

// The security sheet is shown as the program shows it; its alerts are recorded and answered.
class SheetPresenter : public ORVMSheetPresenter {
public:
    QStringList alerts;
    // Answers with the first button inside the call, so code waiting for the answer goes on
    // without a dialog and the test can read the text from alerts later. The completion may be
    // empty and is checked first.
    void presentAlert(QWidget*, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        alerts << alert.messageText;
        if (completion)
            completion(NSAlertFirstButtonReturn);
    }
    // Sheets go to the real widget presenter, because the tests type into their fields and click
    // their buttons.
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        shown.presentSheet(window, sheet, std::move(completion));
    }

private:
    ORVMWidgetSheetPresenter shown;
};

// The page in the document window, the environment's clock on 4 January 2027.
struct SecurityPage {
    // The order of these members matters: they are initialised as declared, and shell takes
    // presenter as its argument, so presenter has to be there first.
    std::shared_ptr<deletiontest::AlertAnsweringPresenter> presenter = std::make_shared<deletiontest::AlertAnsweringPresenter>();
    std::shared_ptr<SheetPresenter> sheets = std::make_shared<SheetPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousShared;
    apptest::AppHarness shell{presenter};
    // Both stay null until the constructor gets that far, and nothing here deletes them. Each test
    // asserts page before using it, because an early return in the constructor leaves it null.
    ORVDocument* document = nullptr;
    ORVSecuritySettingsViewController* page = nullptr;

    // `adjust` changes the document's environment before the page opens (its services).
    explicit SecurityPage(const std::function<void(ORVApplicationEnvironment&)>& adjust = {})
    {
        // The sheet presenter is shared by the whole process. The one in place before is kept and
        // put back by the destructor, so the next test does not inherit this one.
        previousShared = ORVMSheetPresenter::setShared(sheets);
        const QUrl url = shell.packageURL(QStringLiteral("Securities"));
        if (!writeSecurityBook(url))
            return;
        orv::Error error;
        document = shell.controller().openDocumentWithoutAlerts(url, true, &error);
        EXPECT_TRUE(document) << error.debugDescription().toStdString();
        if (!document)
            return;
        // The environment is a copy, so the changes take effect only when it is set back. That
        // happens before the page is opened, so the page finds the clock and any replaced services
        // from its first refresh on.
        ORVApplicationEnvironment environment = document->environment();
        // A fixed Monday after both of Acme's prices. It makes the close of 31 December the one in
        // effect today, which the tests about marking a security as changed rely on.
        environment.setClock([] { return pageNoon(2027, 1, 4); });
        if (adjust)
            adjust(environment);
        document->setEnvironment(environment);
        if (!apptest::AppHarness::send(document, ORVShellActions::showSecuritySettingsDisplayableItem))
            return;
        // A fixed size, so the pictures do not depend on the screen the tests run on.
        window()->resize(980, 640);
        // There is no direct way here to the page, so each round walks the window's widgets and
        // asks the action router who responds for them. The wait ends when the page exists and its
        // first list has arrived.
        apptest::processEventsUntil([&] {
            for (QWidget* view : window()->findChildren<QWidget*>())
                if (auto* found = dynamic_cast<ORVSecuritySettingsViewController*>(ORVMActionRouter::responderForWidget(view)))
                    page = found;
            return page && !page->orderedSecurities().isEmpty();
        });
        settle();
    }
    ~SecurityPage() { ORVMSheetPresenter::setShared(previousShared); }

    QMainWindow* window() const { return apptest::AppHarness::mainWindowController(document)->window(); }
    // Waits until the condition holds with no refresh pending, then for the refresh's follow-ups.
    bool until(const std::function<bool()>& condition)
    {
        // Both parts must hold in the same round. A condition that is true while a refresh is
        // pending could be undone by that refresh.
        if (!apptest::processEventsUntil([&] { return condition() && !page->needsRefreshData(); }))
            return false;
        // Without a calculation environment there is no queue whose work could still be on its
        // way.
        ORVCalculationEnvironment* environment = page->calculationEnvironment();
        if (!environment)
            return true;
        // Each round puts a block on the calculation queue that reports back on the main thread,
        // so what was queued earlier has been handled when it arrives. The second round covers
        // work that the results of the first one queued in turn.
        for (int round = 0; round < 2; ++round) {
            // The flag is shared, not a plain local, because after a timed-out wait the block can
            // still run and write to it when this function has returned.
            const auto drained = std::make_shared<bool>(false);
            environment->pauseCalculationQueueWithBlock([drained] { orvDispatchToMainThread([drained] { *drained = true; }); });
            if (!apptest::processEventsUntil([drained] { return *drained; }))
                return false;
        }
        return apptest::processEventsUntil([&] { return !page->needsRefreshData(); });
    }
    // Waits for the page to come to rest without a condition of its own. False means that the wait
    // ran out.
    bool settle()
    {
        return until([] { return true; });
    }
    // Two passes, because events posted by the first layout can change sizes that the second has
    // to take up. The assertion leaves this helper alone, not the calling test.
    void layOut()
    {
        for (int pass = 0; pass < 2; ++pass) {
            page->layoutRootView()->setNeedsPrimitiveLayout();
            page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
            ASSERT_TRUE(apptest::waitForPostedEvents());
        }
    }
    // Lays out first, then renders the whole window to a file named after the state. The test
    // fails if the picture is empty.
    void picture(const char* name)
    {
        layOut();
        EXPECT_FALSE(
            apptest::renderWidget(window(), QStringLiteral("Investments/security-settings-%1").arg(QLatin1String(name))).picture.isEmpty())
            << name;
    }
    QStringList symbols() const
    {
        QStringList listed;
        for (const auto& row : page->orderedSecurities())
            listed << row->symbol;
        return listed;
    }
    // Selected rows are positions in orderedSecurities(), so they are turned into symbols here,
    // which stay meaningful when the list changes.
    QStringList selectedSymbols() const
    {
        QStringList listed;
        for (const qsizetype row : page->selectedRows())
            listed << page->orderedSecurities().at(row)->symbol;
        return listed;
    }
    void search(const QString& text)
    {
        page->setSearchString(text);
        settle();
    }
    // Selects the security of the symbol and waits for its prices.
    bool choose(const QString& symbol)
    {
        // A symbol that is not listed gives -1 and a false result, so a caller that asserts stops
        // before selecting a wrong row.
        const qsizetype row = symbols().indexOf(symbol);
        if (row < 0)
            return false;
        page->selectRows({row});
        // A read cancelled by a later change of the document leaves the chart as it was until the
        // next one: the history shown must be the chosen security's.
        return until([&] {
            const ORVSecurityPriceChartView* chart = page->priceChartView();
            // The form and the history must both belong to the selected security. A chart with
            // points must also have a chosen day, while one without points has no day to choose
            // and counts as ready.
            return page->securityPriceEditor().securityID() == page->selectedSecurityID()
                && page->priceHistorySecurityID() == page->selectedSecurityID()
                && (!chart || chart->numberOfDataPoints() == 0 || chart->selectedDate().has_value());
        });
    }
    // Types the text into the day form's field and ends its editing, as Return does.
    void type(int tag, const QString& text)
    {
        QLineEdit* field = page->priceField(tag);
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        // The old text is deleted by a key of its own. Typing an empty string presses no keys, so
        // without this line an edit to "" would leave the old amount in the field.
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }
    QString field(int tag) const { return page->priceField(tag)->text(); }
    // The number a price field shows, whatever the currency's symbol and grouping.
    orv::Decimal fieldValue(int tag) const
    {
        // Keeps digits, the point and the minus sign, so "$1,234.50" is read as 1234.50. This
        // relies on the point being the decimal mark.
        QString digits = field(tag);
        digits.remove(QRegularExpression(QStringLiteral("[^0-9.\\-]")));
        return orv::Decimal::fromString(digits);
    }
    // What is stored for the security of the symbol, read in the document's context.
    template <class Read>
    void read(Read&& reading)
    {
        const auto context = document->accountingContext();
        context->performBlockAndWait([&] { reading(*context); });
    }
    // Looks up with false, so that checking for a price does not make a history. Null comes back
    // when the security, the history or the day's price is missing. Call it inside read(), which
    // runs on the context's own queue.
    ORVCAccountingSecurityPriceRef storedPrice(ORVCAccountingContext& context, const char* symbol, orv::Date date)
    {
        const auto security = securityForSymbol(context, QString::fromLatin1(symbol));
        const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
        const auto item = security && securities ? securities->findSecurityPriceItemForId(security->uniqueID(), false) : nullptr;
        return item ? item->securityPriceForDate(date, true) : nullptr;
    }
    // Compares symbols exactly, going through all securities in turn. The result belongs to the
    // context passed in, so tests take plain values such as the unique id out of the block.
    static ORVCAccountingSecurityRef securityForSymbol(ORVCAccountingContext& context, const QString& symbol)
    {
        for (const auto& security : orderedAllSecurities(context))
            if (security->symbol() == symbol)
                return security;
        return nullptr;
    }
    // Empty both when the day has no price and when it has a price without a close. Tests that
    // must tell these apart use storedPrice instead.
    std::optional<orv::Decimal> storedClose(const char* symbol, orv::Date date)
    {
        std::optional<orv::Decimal> close;
        read([&](ORVCAccountingContext& context) {
            if (const auto price = storedPrice(context, symbol, date))
                close = price->closePrice();
        });
        return close;
    }
    // Read before and after an edit, this shows whether the edit marked the security itself as
    // changed and not just its price.
    std::optional<orv::Date> modified(const char* symbol)
    {
        std::optional<orv::Date> date;
        read([&](ORVCAccountingContext& context) {
            if (const auto security = securityForSymbol(context, QString::fromLatin1(symbol)))
                date = security->modificationDate();
        });
        return date;
    }
};

using Tag = int;
// The numbers by which the page finds its price fields, used for typing and for reading.
constexpr Tag DateField = 1, OpenField = 2, CloseField = 3;

TEST(SecuritySettingsPageTests, TheListIsSearchedAndNarrowedToHeldSecurities)
{
    SecurityPage shown;
    ASSERT_TRUE(shown.page);
    EXPECT_EQ(shown.symbols(), (QStringList{"ABC", "ABF", "ACME", "YB", "ZG"}));
    EXPECT_EQ(shown.selectedSymbols(), QStringList{"ABC"}) << "the first row is selected when the page opens";
    // "ab" finds ABC and ABF by symbol and ZG through its note "ab initio". None of the three is
    // held, so the same search with unheld hidden lists nothing. The text with the quote must be
    // taken literally and match no security. The last case brings the full list back, which the
    // check box test below starts from.
    const struct {
        const char* search;
        bool hidesUnheld;
        QStringList listed;
        const char* picture;
    } cases[] = {
        {"ab", false, {"ABC", "ABF", "ZG"}, "search-ab"},
        {"ACM", false, {"ACME"}, nullptr},
        {"", false, {"ABC", "ABF", "ACME", "YB", "ZG"}, nullptr},
        {"", true, {"ACME"}, "hide-unheld"},
        {"ab", true, {}, nullptr},
        {"x' OR TRUEPREDICATE", false, {}, nullptr},
        {"", false, {"ABC", "ABF", "ACME", "YB", "ZG"}, nullptr},
    };
    for (const auto& c : cases) {
        // The setter writes to the document, so it is called only when the case differs from the
        // present state.
        if (c.hidesUnheld != shown.page->hidesUnheldSecurities())
            shown.page->setHidesUnheldSecurities(c.hidesUnheld);
        // The setting's write reaches the page again as a change of the document, which may come
        // after the search's own refresh: the list is waited for, the last refresh included.
        shown.page->setSearchString(QString::fromUtf8(c.search));
        // The result is not asserted, since the comparison that follows also reports which symbols
        // were listed instead.
        shown.until([&] { return shown.symbols() == c.listed; });
        EXPECT_EQ(shown.symbols(), c.listed) << c.search << " " << c.hidesUnheld;
        EXPECT_EQ(shown.page->hidesUnheldSecurities(), c.hidesUnheld);
        EXPECT_TRUE(shown.presenter->errors.isEmpty()) << c.search;
        if (c.picture)
            shown.picture(c.picture);
    }
    // The check box is the setting's: clicking it hides the unheld; the setting is the document's,
    // the inverse of "showsAllSecurities".
    shown.layOut();
    QCheckBox* hideUnheld = nullptr;
    // The box is found by its visible text, so the layout above has to have placed it first.
    for (auto* box : shown.window()->findChildren<QCheckBox*>())
        if (box->isVisible() && box->text() == QLatin1String("Hide unheld"))
            hideUnheld = box;
    ASSERT_TRUE(hideUnheld);
    EXPECT_FALSE(hideUnheld->isChecked());
    QTest::mouseClick(hideUnheld, Qt::LeftButton);
    ASSERT_TRUE(shown.until([&] { return shown.symbols() == QStringList{"ACME"}; }));
    EXPECT_TRUE(shown.page->hidesUnheldSecurities());
    // Starts as true, so a read that did not reach the setting would fail the check below.
    bool showsAll = true;
    shown.read([&](ORVCAccountingContext& context) { showsAll = ORVAccountingContextUIState::showsAllSecurities(context); });
    EXPECT_FALSE(showsAll);
}

TEST(SecuritySettingsPageTests, TheSelectionFollowsItsSecurityAndTwoRowsHideThePrices)
{
    SecurityPage shown;
    ASSERT_TRUE(shown.page);
    // ABF is the second row on purpose. The fallback is the first row, so a selection lost in the
    // refresh would show up as ABC.
    ASSERT_TRUE(shown.choose(QStringLiteral("ABF")));
    shown.page->setNeedsRefreshDataForViewIncludeChildren(true, true);
    shown.settle();
    EXPECT_EQ(shown.selectedSymbols(), QStringList{"ABF"}) << "kept through a refresh";
    EXPECT_TRUE(shown.page->priceArea()->isVisible());

    // An empty list selects nothing and shows no prices.
    shown.search(QStringLiteral("nothing like it"));
    EXPECT_TRUE(shown.symbols().isEmpty());
    EXPECT_TRUE(shown.page->selectedRows().isEmpty());
    EXPECT_TRUE(shown.page->selectedSecurityID().isEmpty());
    EXPECT_FALSE(shown.page->priceArea()->isVisible());
    shown.search(QString());
    // The empty list took the selection away, so ABF is chosen afresh for the next step.
    ASSERT_TRUE(shown.choose(QStringLiteral("ABF")));

    // ABF deleted elsewhere (the document's deletion, not the page's): the first row.
    QString abfID;
    // Only the id leaves the block. The security object belongs to the context and is used inside
    // it.
    shown.read(
        [&](ORVCAccountingContext& context) { abfID = SecurityPage::securityForSymbol(context, QStringLiteral("ABF"))->uniqueID(); });
    // Answers the coming question with its first button, the one that confirms the deletion.
    shown.presenter->responses = {NSAlertFirstButtonReturn};
    bool deleted = false;
    shown.document->deletions().deleteSecurities({abfID}, false, nullptr, [&](const orv::Error& error) {
        EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
        deleted = true;
    });
    // Two waits: the first for the deletion to report its end, the second for the page to hear of
    // it and refresh its list.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return deleted; }));
    ASSERT_TRUE(shown.until([&] { return !shown.symbols().contains(QStringLiteral("ABF")); }));
    EXPECT_EQ(shown.selectedSymbols(), QStringList{"ABC"});
    // Emptied so that the counts of questions below start at zero.
    shown.presenter->asked.clear();

    // With two rows there is no single security to show, so the selected id is empty, the price
    // area is hidden and Edit is off. Delete stays on, as it takes several at once.
    shown.page->selectRows({0, 1});
    shown.settle();
    EXPECT_FALSE(shown.page->priceArea()->isVisible());
    EXPECT_TRUE(shown.page->selectedSecurityID().isEmpty());
    EXPECT_FALSE(shown.page->barButtonItems().value(ORVSecuritySettingsEditBarButtonItemKey)->view()->isEnabled());
    EXPECT_TRUE(shown.page->barButtonItems().value(ORVSecuritySettingsDeleteBarButtonItemKey)->view()->isEnabled());
    auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(shown.page->tablePrimitive().get());
    ASSERT_TRUE(table);
    // The double click counts as handled although no sheet opens for it.
    EXPECT_TRUE(table->handleDoubleClick());
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(shown.page->securityEditor()) << "no sheet for two rows";
    shown.picture("two-selected");

    // Cancel keeps both, without an alert; Delete removes both after one question.
    shown.presenter->responses = {NSAlertSecondButtonReturn};
    EXPECT_TRUE(shown.page->performAction(ORVInvestmentsActions::deleteSelection));
    shown.settle();
    EXPECT_EQ(shown.presenter->asked.size(), 1);
    // Four are left: the book's five less ABF, which went above. The cancelled deletion took none.
    EXPECT_EQ(shown.symbols().size(), 4);
    EXPECT_TRUE(shown.presenter->errors.isEmpty());
    // In the order ABC, ACME, YB, ZG the rows 2 and 3 are the last two. They are selected anew to
    // delete others than the pair that was kept.
    shown.page->selectRows({2, 3});
    EXPECT_EQ(shown.selectedSymbols(), (QStringList{"YB", "ZG"}));
    shown.presenter->responses = {NSAlertFirstButtonReturn};
    EXPECT_TRUE(shown.page->performAction(ORVInvestmentsActions::deleteSelectedSecurities));
    ASSERT_TRUE(shown.until([&] { return shown.symbols().size() == 2; })) << shown.presenter->errors.join(QLatin1Char('\n')).toStdString();
    // The count covers both attempts: one question for the cancelled deletion and one for this
    // one, not one for each security.
    EXPECT_EQ(shown.presenter->asked.size(), 2);
    EXPECT_EQ(shown.symbols(), (QStringList{"ABC", "ACME"}));
    EXPECT_EQ(shown.selectedSymbols(), QStringList{"ABC"}) << "none of the selected is left: the first row";
}

TEST(SecuritySettingsPageTests, TheDayFormShowsEditsAndAddsPrices)
{
    SecurityPage shown;
    ASSERT_TRUE(shown.page);
    ASSERT_TRUE(shown.choose(QStringLiteral("ACME")));
    ORVSecurityPriceChartView* chart = shown.page->priceChartView();
    ASSERT_EQ(chart->numberOfDataPoints(), 2);
    // Compared by day and not by instant, because the chart's date need not carry the same time as
    // noon UTC.
    EXPECT_EQ(chart->selectedDate().has_value() && orv::Calendar().isDate(*chart->selectedDate(), pageNoon(2026, 12, 31)), true)
        << "the newest price is chosen";
    EXPECT_EQ(shown.field(DateField), QStringLiteral("12/31/26"));
    EXPECT_EQ(shown.fieldValue(CloseField), pageDec("40"));
    EXPECT_TRUE(shown.field(OpenField).isEmpty());
    // A day that has a price offers Delete and not Add. The empty weekday below offers Add.
    EXPECT_TRUE(shown.page->deletePriceButton()->isEnabled());
    EXPECT_FALSE(shown.page->addPriceButton()->isEnabled());
    shown.picture("acme");

    // A weekday without a price: the fields cleared, the date kept, Add offered; editing writes nothing.
    shown.type(DateField, QStringLiteral("12/29/26"));
    EXPECT_EQ(shown.field(DateField), QStringLiteral("12/29/26"));
    EXPECT_TRUE(shown.field(CloseField).isEmpty());
    EXPECT_TRUE(shown.page->addPriceButton()->isEnabled());
    EXPECT_FALSE(shown.page->priceField(OpenField)->isEnabled());
    // The open field is disabled, so keys would not reach it. The text is set directly and the end
    // of editing is called by hand, to show that the handler itself writes nothing when the day
    // has no price.
    shown.page->priceField(OpenField)->setText(QStringLiteral("5"));
    shown.page->priceField(OpenField)->setModified(true);
    shown.page->priceFieldDidEndEditing(OpenField);
    shown.settle();
    // Starts as true, so the check fails if the read does not take place.
    bool stored29 = true;
    shown.read([&](ORVCAccountingContext& context) { stored29 = shown.storedPrice(context, "ACME", pageNoon(2026, 12, 29)) != nullptr; });
    EXPECT_FALSE(stored29) << "no price, nothing written";
    shown.picture("add-offered");

    // Add: an empty price on the 29th, entered by hand, chosen in the chart.
    QTest::mouseClick(shown.page->addPriceButton(), Qt::LeftButton);
    ASSERT_TRUE(shown.until([&] { return chart->numberOfDataPoints() == 3; }));
    shown.settle();
    shown.read([&](ORVCAccountingContext& context) {
        const auto added = shown.storedPrice(context, "ACME", pageNoon(2026, 12, 29));
        // Inside the lambda this leaves only the lambda, which is still enough to keep the lines
        // below from using a null price.
        ASSERT_TRUE(added);
        EXPECT_EQ(added->dataSource(), ORVCAccountingSecurityPriceSourceUser);
        EXPECT_FALSE(added->closePrice());
    });
    ASSERT_TRUE(chart->selectedDate());
    EXPECT_TRUE(orv::Calendar().isDate(*chart->selectedDate(), pageNoon(2026, 12, 29)));
    EXPECT_TRUE(shown.page->priceField(CloseField)->isEnabled());

    // A weekend day is refused in words.
    shown.presenter->errors.clear();
    // The refusal is shown as the program shows it, for its picture.
    shown.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    shown.type(DateField, QStringLiteral("1/2/27"));
    QDialog* refusal = nullptr;
    // The dialog is a window of its own, so it is looked for among the visible top-level widgets.
    apptest::processEventsUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
                refusal = dialog;
        return refusal != nullptr;
    });
    ASSERT_TRUE(refusal);
    EXPECT_FALSE(apptest::renderWidget(refusal, QStringLiteral("Investments/security-settings-weekend-refusal")).picture.isEmpty());
    refusal->accept();
    // Reset, so later alerts are recorded and answered again without a dialog on the screen.
    shown.presenter->showWith = nullptr;
    shown.settle();
    // Exactly one: the refused day must not be reported a second time when the field goes back to
    // the 29th. The text is compared by its start, as more may follow the sentence.
    ASSERT_EQ(shown.presenter->errors.size(), 1);
    EXPECT_TRUE(shown.presenter->errors.constFirst().startsWith(QStringLiteral("Security prices are not available on the weekend.")));
    EXPECT_EQ(shown.field(DateField), QStringLiteral("12/29/26")) << "the day stays";
    shown.presenter->errors.clear();

    // The close in effect today marks its security changed; an older day's does not.
    const struct {
        const char* date;
        const char* typed;
        std::optional<orv::Decimal> stored;
        bool marks;
    } edits[] = {
        {"12/31/26", "41", pageDec("41"), true},
        {"12/30/26", "37", pageDec("37"), false},
        {"12/30/26", "", std::nullopt, false},
    };
    for (const auto& edit : edits) {
        shown.type(DateField, QString::fromLatin1(edit.date));
        // Taken after the day is chosen and before the close is typed, so the comparison covers
        // the edit alone.
        const auto before = shown.modified("ACME");
        shown.type(CloseField, QString::fromLatin1(edit.typed));
        const orv::Date day = QString::fromLatin1(edit.date) == QLatin1String("12/31/26") ? pageNoon(2026, 12, 31) : pageNoon(2026, 12, 30);
        EXPECT_EQ(shown.storedClose("ACME", day), edit.stored) << edit.date << " " << edit.typed;
        EXPECT_EQ(shown.modified("ACME") != before, edit.marks) << edit.date;
        shown.read([&](ORVCAccountingContext& context) {
            const auto price = shown.storedPrice(context, "ACME", day);
            ASSERT_TRUE(price);
            // The prices began as downloaded history. Any edit by hand turns the source into the
            // user's, emptying included.
            EXPECT_EQ(price->dataSource(), ORVCAccountingSecurityPriceSourceUser) << edit.date;
        });
    }
    EXPECT_TRUE(shown.presenter->errors.isEmpty());
}

// A later change of the document (a setting written, another security's price stored) that comes
// while the refresh of a new selection is still reading its prices cancels that read; the prices
// come with the refresh that follows, and the newest day is chosen then all the same. The window's
// calculation queue is held so that the change lands between the selection's refresh and its read.
TEST(SecuritySettingsPageTests, TheNewestDayIsChosenWhenALaterChangeCutsTheSelectionsReadShort)
{
    // Two kinds of later change: one writes a setting of the document, the other a price of a
    // security that is not selected. Neither touches Acme's prices, so two points and a close of
    // 40 are expected after both.
    const struct {
        const char* name;
        std::function<void(SecurityPage&)> change;
    } cuts[] = {
        {"hide unheld written", [](SecurityPage& shown) { shown.page->setHidesUnheldSecurities(true); }},
        {"another security's price stored",
         [](SecurityPage& shown) {
             const orv::Error error = ORVDocumentAccess(shown.document).write([](ORVCAccountingContext& context, orv::Error*) {
                 const auto bond = SecurityPage::securityForSymbol(context, QStringLiteral("YB"));
                 const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
                 const auto history = bond && securities ? securities->findSecurityPriceItemForId(bond->uniqueID(), false) : nullptr;
                 if (!history)
                     return false;
                 // The 30th had no price for the bond, so this adds a day to its history.
                 securitysettingstest::pageClose(history, pageNoon(2026, 12, 30), "0.98");
                 return true;
             });
             EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
         }},
    };
    for (const auto& cut : cuts) {
        SecurityPage shown;
        ASSERT_TRUE(shown.page);
        // Starts on another security, so that choosing Acme is a real change that needs a read.
        ASSERT_EQ(shown.selectedSymbols(), QStringList{"ABC"});
        // The calculation environment is the window controller itself. The cast gives access to
        // the queue that the test has to hold.
        auto* window = dynamic_cast<ORVDocumentWindowController*>(shown.page->calculationEnvironment());
        ASSERT_TRUE(window && window->calculationQueue()) << cut.name;
        const auto queue = window->calculationQueue();
        // Noted before the selection, so the wait below can tell the selection's refresh from the
        // earlier ones.
        const qint64 refreshes = shown.page->refreshCount();
        shown.page->selectRows({shown.symbols().indexOf(QStringLiteral("ACME"))});
        // This barrier runs once the selection's refresh has been handed to the main thread; the
        // queue is then held, so the reads that refresh queues wait.
        const auto handedOver = std::make_shared<QSemaphore>(0);
        queue->pauseQueueWithBlock([handedOver] { handedOver->release(); });
        // Blocks the main thread instead of processing events. Were events handled here, the
        // refresh could run and queue its reads before the queue is held, and the change would
        // come too late to cut them short. The limit is 30 seconds.
        ASSERT_TRUE(handedOver->tryAcquire(1, 30000)) << cut.name;
        queue->setSuspended(true);
        // The refresh itself runs on the main thread and completes, while the reads it queued
        // stand still. The outcome is kept in a variable, not asserted yet.
        const bool refreshed =
            apptest::processEventsUntil([&] { return shown.page->refreshCount() > refreshes && !shown.page->needsRefreshData(); });
        if (refreshed) {
            cut.change(shown);
            // The change marks the page again, which cancels the selection's reads.
            EXPECT_TRUE(apptest::processEventsUntil([&] { return shown.page->needsRefreshData(); })) << cut.name;
        }
        // Released before the assertion that may leave the test, so a failure does not leave the
        // window with a suspended queue.
        queue->setSuspended(false);
        ASSERT_TRUE(refreshed) << cut.name;
        ORVSecurityPriceChartView* chart = shown.page->priceChartView();
        // Unlike choose(), this wait says nothing about the chosen day. A missing day then fails
        // in its own check below and not as a wait that ran out.
        ASSERT_TRUE(shown.until([&] {
            return shown.page->priceHistorySecurityID() == shown.page->selectedSecurityID() && chart->numberOfDataPoints() == 2
                && shown.page->securityPriceEditor().securityID() == shown.page->selectedSecurityID();
        })) << cut.name;
        EXPECT_EQ(shown.selectedSymbols(), QStringList{"ACME"}) << cut.name;
        EXPECT_TRUE(chart->selectedDate().has_value()) << cut.name << ": a day is chosen";
        EXPECT_TRUE(chart->selectedDate() && orv::Calendar().isDate(*chart->selectedDate(), pageNoon(2026, 12, 31)))
            << cut.name << ": the newest";
        EXPECT_EQ(shown.field(DateField), QStringLiteral("12/31/26")) << cut.name;
        EXPECT_EQ(shown.fieldValue(CloseField), pageDec("40")) << cut.name;
        EXPECT_TRUE(shown.page->deletePriceButton()->isEnabled()) << cut.name;
        EXPECT_TRUE(shown.presenter->errors.isEmpty()) << cut.name;
    }
}

// A day the user chose stands when the prices of the security arrive again.
TEST(SecuritySettingsPageTests, TheUsersDayStandsThroughLaterRefreshes)
{
    SecurityPage shown;
    ASSERT_TRUE(shown.page);
    ASSERT_TRUE(shown.choose(QStringLiteral("ACME")));
    // The 30th is not the newest day. If the refresh chose afresh, the form would show 12/31/26
    // and 40 in place of 12/30/26 and 38.
    shown.type(DateField, QStringLiteral("12/30/26"));
    shown.page->setNeedsRefreshDataForViewIncludeChildren(true, true);
    shown.settle();
    ASSERT_TRUE(shown.page->priceChartView()->selectedDate().has_value());
    EXPECT_TRUE(orv::Calendar().isDate(*shown.page->priceChartView()->selectedDate(), pageNoon(2026, 12, 30)));
    EXPECT_EQ(shown.field(DateField), QStringLiteral("12/30/26"));
    EXPECT_EQ(shown.fieldValue(CloseField), pageDec("38"));
}

TEST(SecuritySettingsPageTests, RefusedWritesAreShownInWordsAndThePageShowsWhatIsStored)
{
    SecurityPage shown;
    ASSERT_TRUE(shown.page);
    ASSERT_TRUE(shown.choose(QStringLiteral("ACME")));
    {
        // The refusal lives as long as these braces. It covers the price edit and the sheet, and
        // ends before the other kind of refusal is made below.
        apptest::StoreRefusal refusal(*shown.document, QStringLiteral("The disk is full."));
        // If the refusal were not in place the writes would succeed, and the checks after it would
        // blame the page.
        ASSERT_TRUE(refusal.planted());
        // The close in effect today marks Acme changed: its write is refused.
        shown.type(CloseField, QStringLiteral("41"));
        ASSERT_EQ(shown.presenter->errors.size(), 1);
        EXPECT_FALSE(shown.presenter->errors.constFirst().trimmed().isEmpty());
        // The store and the field are checked separately: a refused 41 must not be stored, and
        // must not stay on the screen as if it were.
        EXPECT_EQ(shown.storedClose("ACME", pageNoon(2026, 12, 31)), pageDec("40"));
        EXPECT_EQ(shown.fieldValue(CloseField), pageDec("40")) << "the field shows the stored value again";

        // An edited security whose commit is refused: the error, the list as stored.
        ASSERT_TRUE(shown.choose(QStringLiteral("ZG")));
        ASSERT_TRUE(shown.page->performAction(ORVInvestmentsActions::editSelectedSecurity));
        ORVSecurityEditorController* editor = shown.page->securityEditor();
        ASSERT_TRUE(editor);
        // The sheet appears through events, and keys are sent only once it is visible.
        ASSERT_TRUE(apptest::processEventsUntil([&] { return editor->securityEditorWindow()->isVisible(); }));
        editor->noteTextField()->clear();
        QTest::keyClicks(editor->noteTextField(), QStringLiteral("lost note"));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        // Errors add up across the whole test: one for the price, a second for the sheet and a
        // third for the setting.
        ASSERT_TRUE(shown.until([&] { return shown.presenter->errors.size() == 2; }));
        // The row is looked up again after the refresh, since its position and its object may have
        // changed.
        const qsizetype row = shown.symbols().indexOf(QStringLiteral("ZG"));
        ASSERT_GE(row, 0);
        EXPECT_EQ(shown.page->orderedSecurities().at(row)->note, QStringLiteral("ab initio"));
    }
    {
        apptest::AttributesRefusal refusal(*shown.document);
        // Hiding the unheld would leave Acme alone. With the write refused the flag must read
        // false again and the list must still hold all five.
        shown.page->setHidesUnheldSecurities(true);
        shown.settle();
        EXPECT_EQ(shown.presenter->errors.size(), 3);
        EXPECT_FALSE(shown.page->hidesUnheldSecurities());
        EXPECT_EQ(shown.symbols().size(), 5);
    }
}

TEST(SecuritySettingsPageTests, ABondsFormIsInPercentOfPar)
{
    SecurityPage shown;
    ASSERT_TRUE(shown.page);
    ASSERT_TRUE(shown.choose(QStringLiteral("YB")));
    EXPECT_EQ(shown.fieldValue(CloseField), pageDec("98.5"));
    shown.picture("bond");
    // Typed and stored values differ by a factor of one hundred: 99 in the field is 0.99 in the
    // store, and the field shows 99 again after the refresh.
    shown.type(CloseField, QStringLiteral("99"));
    EXPECT_EQ(shown.storedClose("YB", pageNoon(2026, 12, 31)), pageDec("0.99"));
    EXPECT_EQ(shown.fieldValue(CloseField), pageDec("99"));
}

TEST(SecuritySettingsPageTests, ASecurityWithoutPricesOffersAddOnceADayIsTyped)
{
    SecurityPage shown;
    ASSERT_TRUE(shown.page);
    // ABF has neither a history nor a price, so no day is chosen for the user. Add has nothing to
    // work on until a date is typed.
    ASSERT_TRUE(shown.choose(QStringLiteral("ABF")));
    EXPECT_EQ(shown.page->priceChartView()->numberOfDataPoints(), 0);
    EXPECT_TRUE(shown.field(DateField).isEmpty());
    EXPECT_FALSE(shown.page->addPriceButton()->isEnabled());
    // The Monday that the clock calls today, so the weekend rule does not stand in the way.
    shown.type(DateField, QStringLiteral("1/4/27"));
    EXPECT_TRUE(shown.page->addPriceButton()->isEnabled());
    shown.picture("no-prices");
    QTest::mouseClick(shown.page->addPriceButton(), Qt::LeftButton);
    ASSERT_TRUE(shown.until([&] { return shown.page->priceChartView()->numberOfDataPoints() == 1; }));
    bool made = false;
    // Asks for the price object and not its close, which is empty for an added day and would read
    // the same as no price.
    shown.read([&](ORVCAccountingContext& context) { made = shown.storedPrice(context, "ABF", pageNoon(2027, 1, 4)) != nullptr; });
    EXPECT_TRUE(made) << "the history is made with the day's empty price";
}

TEST(SecuritySettingsPageTests, DeletingTheDaysPriceAndEveryPriceAsksFirst)
{
    SecurityPage shown;
    ASSERT_TRUE(shown.page);
    ASSERT_TRUE(shown.choose(QStringLiteral("ACME")));
    // Cancel keeps the day's price.
    shown.presenter->responses = {NSAlertSecondButtonReturn};
    QTest::mouseClick(shown.page->deletePriceButton(), Qt::LeftButton);
    shown.settle();
    EXPECT_EQ(shown.presenter->asked.size(), 1);
    EXPECT_TRUE(shown.storedClose("ACME", pageNoon(2026, 12, 31)));
    EXPECT_FALSE(shown.field(CloseField).isEmpty());

    // Called with the question while it is open, to take its picture. It is taken off again after
    // this deletion, so the last question is not rendered over it.
    shown.presenter->inspect = [&](ORVConfirmationAlert* alert) {
        EXPECT_FALSE(apptest::renderWidget(alert, QStringLiteral("Investments/security-settings-delete-question")).picture.isEmpty());
    };
    shown.presenter->responses = {NSAlertFirstButtonReturn};
    QTest::mouseClick(shown.page->deletePriceButton(), Qt::LeftButton);
    // Of the two points the one for the 30th remains.
    ASSERT_TRUE(shown.until([&] { return shown.page->priceChartView()->numberOfDataPoints() == 1; }));
    shown.presenter->inspect = nullptr;
    EXPECT_FALSE(shown.storedClose("ACME", pageNoon(2026, 12, 31)));
    EXPECT_TRUE(shown.field(CloseField).isEmpty());
    // The form stays on the day just emptied and does not jump to the 30th, so the user can add a
    // new price there.
    EXPECT_EQ(shown.field(DateField), QStringLiteral("12/31/26"));

    shown.presenter->responses = {NSAlertFirstButtonReturn};
    QTest::mouseClick(shown.page->deleteAllPricesButton(), Qt::LeftButton);
    ASSERT_TRUE(shown.until([&] { return shown.page->priceChartView()->numberOfDataPoints() == 0; }));
    // One question for each press: the cancelled one, the day's price and all prices.
    EXPECT_EQ(shown.presenter->asked.size(), 3);
    EXPECT_TRUE(shown.field(DateField).isEmpty()) << "a form without a date";
    EXPECT_FALSE(shown.storedClose("ACME", pageNoon(2026, 12, 30)));
}

TEST(SecuritySettingsPageTests, AddingAndEditingGoThroughTheSheet)
{
    SecurityPage shown;
    ASSERT_TRUE(shown.page);
    ASSERT_TRUE(shown.page->performAction(ORVInvestmentsActions::insertNewSecurity));
    ORVSecurityEditorController* editor = shown.page->securityEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return editor->securityEditorWindow()->isVisible(); }));
    QTest::keyClicks(editor->nameTextField(), QStringLiteral("Brio Fund"));
    QTest::keyClicks(editor->symbolTextField(), QStringLiteral("BRIO"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(shown.until([&] { return shown.symbols().contains(QStringLiteral("BRIO")); }));
    // A second wait, because the new row can be listed before the selection moves to it.
    ASSERT_TRUE(shown.until([&] { return shown.selectedSymbols() == QStringList{"BRIO"}; }));

    // A taken symbol: the sheet's alert, nothing listed.
    ASSERT_TRUE(shown.page->performAction(ORVInvestmentsActions::insertNewSecurity));
    // The controller is fetched again after each opening, so the test does not go on with the
    // pointer of an earlier sheet.
    editor = shown.page->securityEditor();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return editor->securityEditorWindow()->isVisible(); }));
    QTest::keyClicks(editor->nameTextField(), QStringLiteral("Another Acme"));
    QTest::keyClicks(editor->symbolTextField(), QStringLiteral("ACME"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    shown.settle();
    EXPECT_FALSE(shown.sheets->alerts.isEmpty()) << "the sheet's alert";
    // After the alert the sheet may still be open for correcting the symbol. It is closed if so,
    // because it would stand in the way of the next steps.
    if (editor->securityEditorWindow()->isVisible())
        editor->securityEditorWindow()->reject();
    shown.settle();
    EXPECT_EQ(shown.symbols().count(QStringLiteral("ACME")), 1);
    // The book's five and BRIO. The refused one must not be listed.
    EXPECT_EQ(shown.symbols().size(), 6);

    // Editing: the sheet for the selected security, "Apply Changes" saved.
    ASSERT_TRUE(shown.choose(QStringLiteral("ZG")));
    auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(shown.page->tablePrimitive().get());
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->handleDoubleClick());
    editor = shown.page->securityEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return editor->securityEditorWindow()->isVisible(); }));
    // The button's text tells that the sheet edits a security that exists and does not add one.
    EXPECT_EQ(editor->saveButton()->text(), QStringLiteral("Apply Changes"));
    EXPECT_EQ(editor->nameTextField()->text(), QStringLiteral("Zeta Growth"));
    // Return opens the same sheet.
    editor->securityEditorWindow()->reject();
    shown.settle();
    EXPECT_TRUE(table->handleReturnKey());
    editor = shown.page->securityEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return editor->securityEditorWindow()->isVisible(); }));
    EXPECT_EQ(editor->nameTextField()->text(), QStringLiteral("Zeta Growth"));
    // The field opens with the stored note "ab initio", and keys would be added to it.
    editor->noteTextField()->clear();
    QTest::keyClicks(editor->noteTextField(), QStringLiteral("renamed note"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The row is searched anew each round, as a refresh may put other objects in the list. The
    // page is done when the stored note has come back to it.
    ASSERT_TRUE(shown.until([&] {
        const qsizetype row = shown.symbols().indexOf(QStringLiteral("ZG"));
        return row >= 0 && shown.page->orderedSecurities().at(row)->note == QLatin1String("renamed note");
    }));
    EXPECT_TRUE(shown.presenter->errors.isEmpty());
}

TEST(SecuritySettingsPageTests, DownloadsAskTheQuoteServiceForTheSelectedSecurity)
{
    orvtest::FakeQuoteService quotes;
    ASSERT_TRUE(quotes.start());
    // The request token reads its defaults from the standard defaults, which the whole process
    // shares. They are registered here, and the key is taken out again at the end of the test.
    ORVCQuoteServiceRequestToken::registerDefaults(orv::UserDefaults::standard());
    QTemporaryDir folder;
    // The address of the fake service goes into a defaults file of the test's own, which the
    // constructor below hands to this one document. The standard defaults do not learn of it.
    orv::UserDefaults defaults(folder.filePath(QStringLiteral("settings.defaults")));
    defaults.setObject(quotes.baseURL().toString(), ORVQuoteServicesURLEndpointDefault);
    // Acme's history has one more day, the Monday before.
    quotes.setPriceHistory(
        QStringLiteral("ACME"),
        {{{QStringLiteral("trading-date"), QStringLiteral("2026-12-28T12:00:00.000Z")}, {QStringLiteral("close-price"), 36}}});
    SecurityPage shown([&](ORVApplicationEnvironment& environment) { environment.setUserDefaults(defaults); });
    ASSERT_TRUE(shown.page);
    ASSERT_TRUE(shown.choose(QStringLiteral("ACME")));
    // Each action names the kind of request it must lead to and a piece of text that the request's
    // target must contain.
    const struct {
        QString action;
        const char* kind;
        const char* path;
    } downloads[] = {
        {ORVInvestmentsActions::downloadSecurityPricesSinceToday, "securities", "symbols=ACME"},
        {ORVInvestmentsActions::downloadSecurityPricesSinceLastYear, "history", "securities/ACME/history"},
        {ORVInvestmentsActions::downloadSecurityPricesSinceNewestTransaction, "history", "securities/ACME/history"},
    };
    // The start of each history window each download asked for.
    QList<qint64> historyStarts[3];
    for (const auto& download : downloads) {
        // Requests are counted before each download, so those made by an earlier one are not taken
        // for this one's.
        const qsizetype historyBefore = quotes.requestsOfKind(QStringLiteral("history")).size();
        const qsizetype before = quotes.requestsOfKind(QString::fromLatin1(download.kind)).size();
        ASSERT_TRUE(shown.page->performAction(download.action));
        // Each download runs to its end before the next starts: its history is asked for a few
        // months at a time (today's price asks for the history since the last stored price too),
        // and on a loaded machine a download still asking would lend its requests to the next.
        // The document's input queue runs one operation at a time, so a block queued behind the
        // download runs once the download has ended.
        const auto downloaded = std::make_shared<std::atomic<bool>>(false);
        shown.document->accountingInputQueue()->addOperationWithBlock([downloaded] { downloaded->store(true); });
        ASSERT_TRUE(apptest::processEventsUntil([&] { return downloaded->load(); })) << download.kind;
        ASSERT_GT(quotes.requestsOfKind(QString::fromLatin1(download.kind)).size(), before) << download.kind;
        // The last request of its kind is looked at, which is this download's because the earlier
        // ones have ended.
        const QString target = QString::fromLatin1(quotes.requestsOfKind(QString::fromLatin1(download.kind)).constLast().target);
        EXPECT_TRUE(target.contains(QString::fromLatin1(download.path))) << target.toStdString();
        shown.settle();
        const auto history = quotes.requestsOfKind(QStringLiteral("history"));
        // Collects every history request made since this download began, under the download's
        // position in the table. The first download may add some too, but only the lists of the
        // other two are checked.
        for (qsizetype index = historyBefore; index < history.size(); ++index)
            historyStarts[&download - downloads] << history.at(index).query.queryItemValue(QStringLiteral("startSeconds")).toLongLong();
    }
    // The windows asked for: the past year's reaches back about a year, long before Acme's
    // purchase on 1 June 2026; the one since the newest transaction starts with the quarter that
    // holds the purchase, not before it.
    const qint64 purchase = QDateTime(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch();
    // An empty list has no smallest element, so reading it below would be undefined. These checks
    // stop the test first.
    ASSERT_FALSE(historyStarts[1].isEmpty());
    ASSERT_FALSE(historyStarts[2].isEmpty());
    // The smallest start is where the whole download begins, as it asks in several windows. 120
    // days before 1 June is 1 February 2026, and a start about a year before the clock's 4 January
    // 2027 lies well ahead of that.
    EXPECT_LT(*std::min_element(historyStarts[1].begin(), historyStarts[1].end()), purchase - 120 * 86400);
    const qint64 sincePurchase = *std::min_element(historyStarts[2].begin(), historyStarts[2].end());
    EXPECT_LE(sincePurchase, purchase);
    // No quarter is longer than 92 days, so a window that starts with the purchase's quarter
    // begins less than 93 days before it. For 1 June that is 1 April, 61 days earlier.
    EXPECT_GT(sincePurchase, purchase - 93 * 86400) << sincePurchase;
    // The downloaded day reaches the chart through the document's change notice.
    EXPECT_TRUE(shown.until([&] { return shown.page->priceChartView()->numberOfDataPoints() == 3; }))
        << shown.page->priceChartView()->numberOfDataPoints();
    EXPECT_EQ(shown.storedClose("ACME", pageNoon(2026, 12, 28)), pageDec("36"));
    orv::UserDefaults::standard().removeObjectForKey(ORVCQuoteServiceRequestToken::SecretDefaultsKey);
}

// Offline (a quote service nobody answers), Download > Today's Price says in the window that the
// prices could not be downloaded, and why.
TEST(SecuritySettingsPageTests, ADownloadThatFailsSaysSoInTheWindow)
{
    // Listening on port 0 lets the system pick a free port, and closing the server frees it again.
    // A request to that port then finds nobody listening, without any need for a real network.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    ORVCQuoteServiceRequestToken::registerDefaults(orv::UserDefaults::standard());
    QTemporaryDir folder;
    orv::UserDefaults defaults(folder.filePath(QStringLiteral("settings.defaults")));
    defaults.setObject(QStringLiteral("http://127.0.0.1:%1/").arg(port), ORVQuoteServicesURLEndpointDefault);
    SecurityPage shown([&](ORVApplicationEnvironment& environment) { environment.setUserDefaults(defaults); });
    ASSERT_TRUE(shown.page);
    ASSERT_TRUE(shown.choose(QStringLiteral("ACME")));
    ASSERT_TRUE(shown.page->performAction(ORVInvestmentsActions::downloadSecurityPricesSinceToday));
    ASSERT_TRUE(shown.until([&] { return !shown.presenter->errors.isEmpty(); })) << "the failure is told";
    // One failed download must give one alert.
    ASSERT_EQ(shown.presenter->errors.size(), 1);
    const QString told = shown.presenter->errors.constFirst();
    EXPECT_TRUE(told.startsWith(QStringLiteral("The prices could not be downloaded. "))) << told.toStdString();
    // The sentence alone is not enough: more than five further characters have to follow, so an
    // empty reason fails.
    EXPECT_GT(told.size(), QStringLiteral("The prices could not be downloaded. ").size() + 5) << "with the reason";
    orv::UserDefaults::standard().removeObjectForKey(ORVCQuoteServiceRequestToken::SecretDefaultsKey);
}

TEST(SecuritySettingsPageTests, TheHandlerMakesThePageForTheSettingsTypeAndTheTypePicturesAreTheRegisters)
{
    SecurityPage shown;
    ASSERT_TRUE(shown.page);
    auto& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    // The registered handler for the settings type is this module's.
    std::unique_ptr<ORVViewController> registered(
        registry.makeContentViewControllerForDisplayableItemType(ORVSecuritySettingsDisplayableItemType));
    // The registry is the one the program itself asks, so this shows that the handler has been
    // registered and answers there. The handler made below is asked directly.
    EXPECT_TRUE(dynamic_cast<ORVSecuritySettingsViewController*>(registered.get()));
    ORVSecuritySettingsPresenterFactory handler;
    // The settings type is accepted alone and with a part added after a dot. A type that merely
    // begins with the same letters, here with an "s" added, is not, and neither is another page's
    // type.
    const struct {
        QString type;
        bool page;
    } types[] = {
        {ORVSecuritySettingsDisplayableItemType, true},
        {ORVSecuritySettingsDisplayableItemType + QStringLiteral(".archive"), true},
        {ORVSecuritySettingsDisplayableItemType + QStringLiteral("s"), false},
        {ORVTagSettingsDisplayableItemType, false},
    };
    for (const auto& c : types) {
        std::unique_ptr<ORVViewController> made(handler.makeContentViewControllerForDisplayableItemType(c.type));
        EXPECT_EQ(dynamic_cast<ORVSecuritySettingsViewController*>(made.get()) != nullptr, c.page) << c.type.toStdString();
        // For a type that is not its own the handler must return null, not some other controller.
        // The cast above could not tell the two apart.
        EXPECT_EQ(made != nullptr, c.page) << c.type.toStdString();
    }
    EXPECT_EQ(registry.displayNameForDisplayableItem(ORVSecurityPresenterFactory::makeDisplayableItemForSecuritySettings(), nullptr),
              QStringLiteral("Security Settings"));
    // Types without a picture of their own share the one named "security-other".
    for (const qint64 type : {ORVCAccountingSecurity::ETFType, ORVCAccountingSecurity::StockOptionType})
        EXPECT_EQ(ORVLineItemTableImages::securityTypeImageName(type), QStringLiteral("security-other")) << type;
    // Equal cache keys mean the very same picture and not one that merely looks alike. A security
    // without a type gets the picture for unknown types.
    EXPECT_EQ(ORVLineItemTableImages::securityImageForSecurityType(std::nullopt).cacheKey(),
              ORVLineItemTableImages::imageNamed(ORVLineItemTableImages::unknownSecurityTypeImageName).cacheKey());
    // The rows show the register's picture of their type.
    const qsizetype bondRow = shown.symbols().indexOf(QStringLiteral("YB"));
    ASSERT_GE(bondRow, 0);
    // Read by key, and compared by its pixels with the picture the registers use for a bond.
    const QImage bondImage = shown.page->orderedSecurities().at(bondRow)->valueForKey(QStringLiteral("image")).value<QImage>();
    // Two null images compare equal, so a missing picture on both sides would pass the comparison
    // below without this check.
    EXPECT_FALSE(bondImage.isNull());
    EXPECT_EQ(bondImage, ORVLineItemTableImages::imageNamed(QStringLiteral("security-bond")));
}

} // namespace
