// The currency settings page in the document window, over a document with US dollars (the display
// currency), euros and yen, USD→EUR 0.9 entered by the user and EUR→USD 1.111111, nothing stored
// for yen: the rows with their rate lines ("No rate" for yen's pairs), the display currency popup,
// the commands by selection, adding in the currency sheet with its rate download, one pair's rate
// in the rate sheet, deleting with the selection after it, a refused commit, and Tab through the
// page.
#include "app/Settings/SettingsPageTestWindow.h"
#include "app/Shell/RefreshTestSupport.h"

#include "Settings/Controllers/ORVCurrencyEditorController.h"
#include "Settings/Controllers/ORVCurrencyExchangeRateEditorController.h"
#include "Settings/Controllers/ORVCurrencySettingsViewController.h"
#include "Settings/ORVSettingsActions.h"
#include "Settings/Presenters/ORVCurrencyExchangeRateEditorModel.h"
#include "Shell/Document/ORVDocumentRefresher.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"

#include "app/Support/AppTestKeyboard.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRate.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "MacOSSupport/Controls/ORVMLayoutPopUpButtonPrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Parsed from text so that expected rates are exact decimals; a double such as 0.9 would bring its
// binary rounding into the comparisons.
orv::Decimal pageDecimal(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// The order in which the book is written, not the order of the rows: the page sorts by name, so
// the euro is row 0, the yen row 1 and the dollar row 2.
const QStringList threeCurrencies{QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("JPY")};

// Opens the page over a freshly written book and answers questions about it by currency code. Each
// helper reads the page anew, because adding, deleting or renaming a currency can move the rows;
// keep codes between steps, not row numbers.
struct CurrencySettingsWindow : settingspagetest::Window<ORVCurrencySettingsViewController> {
    // Shared with the document's refresher, so a test can script the outcome of a download and
    // count the requests made. The initializer runs before the constructor's body, which hands the
    // factory over.
    std::shared_ptr<refreshtest::Factory> rates = std::make_shared<refreshtest::Factory>();

    explicit CurrencySettingsWindow(const QStringList& codes = threeCurrencies)
        : settingspagetest::Window<ORVCurrencySettingsViewController>(
            ORVShellActions::showCurrencySettingsDisplayableItem, {},
            [codes](const QUrl& url) { return settingspagetest::writeCurrencyBook(codes, url); })
    {
        // Rate downloads are recorded, never sent.
        if (document)
            document->refresher().setRefreshOperationFactory(rates);
    }
    // The codes in the page's row order, which makes an index into this list a row number.
    QStringList codes() const
    {
        QStringList shown;
        for (const auto& row : page->orderedCurrencies())
            shown << row->currency()->code();
        return shown;
    }
    QStringList selectedCodes() const
    {
        QStringList shown;
        // Selected rows are indexes into the ordered currencies, so the selection and the list
        // must belong to the same state of the page.
        for (const qsizetype row : page->selectedRows())
            shown << page->orderedCurrencies().at(row)->currency()->code();
        return shown;
    }
    // Gives -1 for a currency that is not on the page, which tests also use to wait for a new row
    // to arrive.
    qsizetype rowOf(const QString& code) const { return codes().indexOf(code); }
    // An unknown code gives an empty ID instead of an out-of-range access.
    QString idOf(const QString& code) const
    {
        const qsizetype row = rowOf(code);
        return row < 0 ? QString() : page->orderedCurrencies().at(row)->currencyID();
    }
    // A missing item, an item without a view and a disabled view all give false, so a false answer
    // alone does not prove that the button exists.
    bool enabled(const QString& key) const
    {
        ORVDisplayableItemBarItem* item = page->barButtonItems().value(key);
        return item && item->view() && item->view()->isEnabled();
    }
    ORVMLayoutPopUpButtonPrimitive* popup() const
    {
        const auto root = page->heldRootPrimitive();
        return root ? dynamic_cast<ORVMLayoutPopUpButtonPrimitive*>(root->primitiveWithIdentifier(QStringLiteral("display-currency")))
                    : nullptr;
    }
    // The rate sheet the page opened, once it is shown.
    ORVCurrencyExchangeRateEditorController* rateEditor()
    {
        // The result of the wait is dropped and the condition asked again, so a sheet that did not
        // appear gives null and the caller's assertion reports it.
        apptest::processEventsUntil([&] { return rateSheetShown(); });
        return rateSheetShown() ? page->exchangeRateEditor() : nullptr;
    }
    bool rateSheetShown() const
    {
        // A controller alone does not count as an open sheet: its window must exist and be
        // visible. The same test therefore serves to wait for the sheet to close.
        return page->exchangeRateEditor() && page->exchangeRateEditor()->window() && page->exchangeRateEditor()->window()->isVisible();
    }
    ORVCurrencyEditorController* currencyEditor()
    {
        apptest::processEventsUntil([&] { return currencySheetShown(); });
        return currencySheetShown() ? page->currencyEditor() : nullptr;
    }
    bool currencySheetShown() const
    {
        return page->currencyEditor() && page->currencyEditor()->window() && page->currencyEditor()->window()->isVisible();
    }
    // The line of a pair in its row.
    const ORVExchangeRateInfo* line(const QString& from, const QString& to) const
    {
        // Rates have a direction, so the line is looked up in the source currency's row. Null
        // means that there is no such row or line; a line whose rate is unknown is still found,
        // with an empty exchangeRate.
        const qsizetype row = rowOf(from);
        if (row < 0)
            return nullptr;
        for (const ORVExchangeRateInfo& shown : page->orderedCurrencies().at(row)->exchangeRates())
            if (shown.toCurrencyCode == to)
                return &shown;
        return nullptr;
    }
    // Reads the rate from the main context instead of from the page's lines, so a test can tell
    // what was stored from what is displayed. No extension, no stored pair and a stored pair
    // without a rate all give an empty result.
    std::optional<orv::Decimal> storedRate(const QString& from, const QString& to) const
    {
        const auto context = page->presenter().mainContext();
        const auto extension = orvcExchangeRateContextExtension(*context);
        const auto stored = extension ? extension->exchangeRateForSourceCurrency(idOf(from), idOf(to)) : nullptr;
        return stored ? stored->exchangeRate() : std::nullopt;
    }
    void picture(const char* name)
    {
        // Laid out first so that the picture shows the current rows. The check is that something
        // was rendered; it does not compare the picture with an expected one.
        layOut();
        EXPECT_FALSE(apptest::renderWidget(window(), QStringLiteral("Settings/") + QString::fromUtf8(name)).picture.isEmpty()) << name;
    }
};

TEST(CurrencySettingsPageTests, ThreeCurrenciesShowTheirRateLinesAndTheDisplayCurrency)
{
    CurrencySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    EXPECT_EQ(shown.codes(), (QStringList{QStringLiteral("EUR"), QStringLiteral("JPY"), QStringLiteral("USD")})) << "by name";
    EXPECT_EQ(shown.selectedCodes(), QStringList{QStringLiteral("EUR")}) << "the first row is selected when the page opens";
    // With three currencies each row has two rate lines and is 77 high; the page with a single
    // currency and no lines expects 47.
    EXPECT_EQ(shown.page->ownerValueForKey(QStringLiteral("rowHeight")).toDouble(), 77);
    EXPECT_TRUE(shown.page->ownerValueForKey(QStringLiteral("supportsExchangeRates")).toBool());
    ASSERT_EQ(shown.page->orderedCurrencies().size(), 3);
    // Euro, Japanese Yen, US Dollar: the dollar is at index 2, and the popup below must show the
    // same index because it lists the names in the same order.
    EXPECT_TRUE(shown.page->orderedCurrencies().at(2)->isDisplayCurrency());
    ASSERT_TRUE(shown.popup());
    EXPECT_EQ(shown.popup()->valueIndex(), 2) << "the popup shows the display currency";
    EXPECT_EQ(shown.popup()->itemTitles(), shown.page->presenter().orderedCurrencyNames());
    // Asserted before the lines below dereference the result. A pair without a rate must still
    // have its line, since that is where the user enters one.
    ASSERT_TRUE(shown.line(QStringLiteral("JPY"), QStringLiteral("USD")));
    EXPECT_EQ(shown.line(QStringLiteral("JPY"), QStringLiteral("USD"))->exchangeRate, std::nullopt);
    EXPECT_EQ(shown.line(QStringLiteral("USD"), QStringLiteral("JPY"))->exchangeRate, std::nullopt) << "never a stand-in of 1";
    EXPECT_EQ(shown.line(QStringLiteral("USD"), QStringLiteral("EUR"))->exchangeRate, pageDecimal("0.9"));
    // The lines as the page shows them: each pair's button carries its own line.
    auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(shown.page->tablePrimitive().get());
    ASSERT_TRUE(table && table->tableView());
    // The row buttons are real child widgets, so the table has to be laid out before they can be
    // found and be visible.
    shown.layOut();
    QStringList buttons;
    // The search goes through all descendants of the table, and hidden buttons are skipped so that
    // only what the user sees is counted.
    for (QPushButton* button : table->tableView()->findChildren<QPushButton*>())
        if (button->isVisible())
            buttons << button->text();
    // Three rows with a line for each of the two other currencies make 3 × 2 = 6 buttons.
    EXPECT_EQ(buttons.count(QStringLiteral("Change\u2026")), 6) << "one per line of the three rows";
    shown.picture("currency-settings-three");
}

TEST(CurrencySettingsPageTests, OneCurrencyHasNoRateLines)
{
    CurrencySettingsWindow shown({QStringLiteral("USD")});
    ASSERT_TRUE(shown.page);
    ASSERT_EQ(shown.codes(), QStringList{QStringLiteral("USD")});
    ASSERT_EQ(shown.page->orderedCurrencies().size(), 1);
    // A rate needs a second currency, so the single row has no lines and the page reports that
    // exchange rates are not supported.
    EXPECT_TRUE(shown.page->orderedCurrencies().first()->exchangeRates().isEmpty());
    EXPECT_FALSE(shown.page->ownerValueForKey(QStringLiteral("supportsExchangeRates")).toBool());
    EXPECT_EQ(shown.page->ownerValueForKey(QStringLiteral("rowHeight")).toDouble(), 47);
    EXPECT_FALSE(shown.enabled(ORVCurrencySettingsDeleteBarButtonItemKey)) << "the only currency stays";
    EXPECT_TRUE(shown.enabled(ORVCurrencySettingsEditBarButtonItemKey));
    shown.picture("currency-settings-one");
}

TEST(CurrencySettingsPageTests, ThePopupSetsTheDocumentsDisplayCurrency)
{
    CurrencySettingsWindow shown;
    ASSERT_TRUE(shown.page && shown.popup());
    shown.layOut();
    ORVMLayoutPopUpButton* widget = shown.popup()->popUpButton();
    ASSERT_TRUE(widget);
    // Setting the index of a combo box from code does not emit activated, which Qt keeps for the
    // user's choice; the signal is emitted by hand to stand for that choice.
    widget->setCurrentIndex(int(shown.rowOf(QStringLiteral("EUR"))));
    emit widget->activated(widget->currentIndex());
    // Row 0 is the euro. The list is checked for being empty first, because the condition runs
    // repeatedly while the page updates and must not index into an empty list.
    ASSERT_TRUE(shown.until(
        [&] { return !shown.page->orderedCurrencies().isEmpty() && shown.page->orderedCurrencies().at(0)->isDisplayCurrency(); }));
    EXPECT_EQ(shown.document->displayCurrencyID(), shown.idOf(QStringLiteral("EUR")));
    EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges()) << "stored and committed";
    EXPECT_EQ(shown.popup()->valueIndex(), 0);
}

TEST(CurrencySettingsPageTests, TheCommandsFollowTheSelection)
{
    CurrencySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    // Edit needs exactly one row. Delete needs at least one row and must leave one: of three
    // currencies, one or two may go, but not none or three.
    const struct {
        QList<qsizetype> rows;
        bool edit, remove;
    } cases[] = {
        {{0}, true, true},
        {{0, 1}, false, true},
        {{0, 1, 2}, false, false}, // the document keeps one currency
        {{}, false, false},
    };
    for (const auto& c : cases) {
        shown.page->selectRows(c.rows);
        EXPECT_EQ(shown.enabled(ORVCurrencySettingsEditBarButtonItemKey), c.edit) << c.rows.size();
        EXPECT_EQ(shown.enabled(ORVCurrencySettingsDeleteBarButtonItemKey), c.remove) << c.rows.size();
        // The action's validation must agree with the bar button. Comparing with a filled optional
        // means that an empty answer, which decides nothing, does not pass for false.
        EXPECT_EQ(shown.page->validateAction(ORVMValidationItem{ORVSettingsActions::deleteSelection}), std::optional<bool>(c.remove))
            << c.rows.size();
    }
    // Return with two rows opens nothing.
    shown.page->selectRows({0, 1});
    auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(shown.page->tablePrimitive().get());
    ASSERT_TRUE(table);
    // The key counts as handled even though two rows open no sheet.
    EXPECT_TRUE(table->handleReturnKey());
    // Posted events are let through first, so a sheet opened with a delay would be noticed by the
    // next check.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(shown.page->currencyEditor()) << "no sheet for two rows";
    // Every row selected: the command does nothing and asks nothing.
    shown.page->selectRows({0, 1, 2});
    // Called directly, past the disabled button and the validation, so the method's own guard is
    // what keeps the last currencies.
    shown.page->deleteSelectedCurrencies();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_TRUE(shown.presenter->asked.isEmpty());
    EXPECT_EQ(shown.codes().size(), 3);
}

TEST(CurrencySettingsPageTests, AddingACurrencySelectsItAndDownloadsItsRates)
{
    CurrencySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    ASSERT_TRUE(shown.page->performAction(ORVSettingsActions::insertNewCurrency));
    ORVCurrencyEditorController* adding = shown.currencyEditor();
    ASSERT_TRUE(adding);
    // The popup is searched by currency code, not by visible name. A missing code gives -1, which
    // the next assertion rejects.
    const int franc = adding->currencyPopup()->findData(QStringLiteral("CHF"), ORVCurrencyEditorController::CodeRole);
    ASSERT_GT(franc, 1);
    adding->currencyPopup()->setCurrentIndex(franc);
    emit adding->currencyPopup()->activated(franc);
    EXPECT_EQ(adding->saveButton()->text(), QStringLiteral("Add Currency"));
    apptest::renderWidget(adding->window(), QStringLiteral("Settings/currency-settings-add-sheet"));
    QTest::mouseClick(adding->saveButton(), Qt::LeftButton);
    // Both conditions are needed: the sheet has to be closed and the page has to have the new row
    // before the selection is read.
    ASSERT_TRUE(shown.until([&] { return !shown.currencySheetShown() && shown.rowOf(QStringLiteral("CHF")) >= 0; }));
    EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges()) << "committed";
    EXPECT_EQ(shown.selectedCodes(), QStringList{QStringLiteral("CHF")});
    // Waited for separately, since the download request may come after the sheet has closed and
    // the row is shown.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return !shown.rates->rateRequests.isEmpty(); })) << "the new currency's rates";

    // Editing: the selected currency's sheet; a rename is committed and no rates are asked for.
    const qsizetype requests = shown.rates->rateRequests.size();
    // The row is looked up again because the new currency may have moved the others.
    shown.page->selectRows({shown.rowOf(QStringLiteral("EUR"))});
    ASSERT_TRUE(shown.page->performAction(ORVSettingsActions::editSelectedCurrency));
    ORVCurrencyEditorController* editing = shown.currencyEditor();
    ASSERT_TRUE(editing);
    EXPECT_EQ(editing->saveButton()->text(), QStringLiteral("Apply Changes"));
    editing->nameField()->setText(QStringLiteral("  Euro Area Euro  "));
    QTest::mouseClick(editing->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(shown.until([&] { return !shown.currencySheetShown(); }));
    const auto euro = shown.page->presenter().mainContext()->currencyForCurrencyCode(QStringLiteral("EUR"), false);
    ASSERT_TRUE(euro);
    EXPECT_EQ(euro->name(), QStringLiteral("Euro Area Euro")) << "trimmed";
    EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges());
    // Lets a request that is still queued arrive, so that the unchanged count means something.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(shown.rates->rateRequests.size(), requests);
}

// Update Rates that fails (no network) says so in the window, with the network's reason.
TEST(CurrencySettingsPageTests, UpdateRatesThatFailsSaysSoInTheWindow)
{
    CurrencySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    refreshtest::Script offline;
    offline.succeeded = false;
    offline.error =
        orv::Error::make(QStringLiteral("NSURLErrorDomain"), -1009, QStringLiteral("The Internet connection appears to be offline."));
    // The factory answers rate requests with this script; erasing the entry further down brings
    // back its ordinary successful answer.
    shown.rates->scripts[QStringLiteral("rates")] = offline;
    ASSERT_TRUE(shown.page->performAction(ORVSettingsActions::updateExchangeRates));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !shown.presenter->errors.isEmpty(); }));
    ASSERT_EQ(shown.presenter->errors.size(), 1);
    // The page's own sentence comes first, followed by the description from the error.
    EXPECT_EQ(shown.presenter->errors.constFirst(),
              QStringLiteral("The exchange rates could not be updated. The Internet connection appears to be offline."));
    // One command makes one request: the failure is not retried.
    EXPECT_EQ(shown.rates->rateRequests.size(), 1);

    // A download that went through says nothing.
    shown.rates->scripts.erase(QStringLiteral("rates"));
    shown.presenter->errors.clear();
    ASSERT_TRUE(shown.page->performAction(ORVSettingsActions::updateExchangeRates));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shown.rates->rateRequests.size() == 2; }));
    // Gives a late error time to arrive before the list is expected to be empty.
    shown.settle();
    EXPECT_TRUE(shown.presenter->errors.isEmpty());
}

TEST(CurrencySettingsPageTests, APairsRateIsTypedOrHandedBackToAutomaticUpdating)
{
    CurrencySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    const ORVExchangeRateInfo* yenToDollar = shown.line(QStringLiteral("JPY"), QStringLiteral("USD"));
    ASSERT_TRUE(yenToDollar);
    // The line's button sends the page its line.
    const auto carried = std::make_shared<ORVExchangeRateInfo>(*yenToDollar);
    ASSERT_TRUE(shown.page->performAction(ORVSettingsActions::updateExchangeRateForCurrencyTakenFromSender,
                                          ORVMCommand::carrying(ORVMRepresentedObjectCommand{orv::variantFromObject(carried), {}})));
    ORVCurrencyExchangeRateEditorController* editor = shown.rateEditor();
    ASSERT_TRUE(editor);
    editor->rateField()->clear();
    // Typed with the locale's decimal separator, for example 0,25 where a comma is used, because
    // the field is filled as a user would fill it.
    QTest::keyClicks(editor->rateField(), QLocale().toString(0.25));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // Closing the sheet is not enough: the page must also have taken up the new rate, or the
    // checks below could run too early.
    ASSERT_TRUE(
        shown.until([&] { return !shown.rateSheetShown() && shown.line(QStringLiteral("JPY"), QStringLiteral("USD"))->exchangeRate; }));
    EXPECT_EQ(shown.storedRate(QStringLiteral("JPY"), QStringLiteral("USD")), pageDecimal("0.25"));
    // Saving one direction stores the reverse as well: 1 / 0.25 = 4.
    EXPECT_EQ(shown.storedRate(QStringLiteral("USD"), QStringLiteral("JPY")), pageDecimal("4"));
    EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges()) << "committed";
    EXPECT_TRUE(shown.rates->rateRequests.isEmpty()) << "a typed rate downloads nothing";
    shown.picture("currency-settings-typed-rate");

    // Automatic updating: committed, then the rates are downloaded.
    shown.page->editExchangeRate(*shown.line(QStringLiteral("USD"), QStringLiteral("EUR")));
    editor = shown.rateEditor();
    ASSERT_TRUE(editor && editor->automaticButton());
    QTest::mouseClick(editor->automaticButton(), Qt::LeftButton);
    ASSERT_TRUE(shown.until([&] { return !shown.rateSheetShown(); }));
    // No request had been recorded up to here, as checked after the typed rate, so any request now
    // comes from this button.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return !shown.rates->rateRequests.isEmpty(); }));
    EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges());

    // A pair whose currency is gone: the model's error on the page, nothing made again.
    ORVExchangeRateInfo gone(QStringLiteral("USD"), QStringLiteral("GBP"), std::nullopt, 0);
    shown.presenter->errors.clear();
    shown.page->editExchangeRate(gone);
    EXPECT_TRUE(apptest::processEventsUntil([&] { return !shown.presenter->errors.isEmpty(); }));
    EXPECT_FALSE(shown.page->presenter().mainContext()->currencyForCurrencyCode(QStringLiteral("GBP"), false));
    EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges());
}

TEST(CurrencySettingsPageTests, DeletingSelectsTheRowAtThePlaceOrTheNewLastRow)
{
    CurrencySettingsWindow shown({QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("JPY"), QStringLiteral("GBP")});
    ASSERT_TRUE(shown.page);
    // By name: British Pound, Euro, Japanese Yen, US Dollar.
    ASSERT_EQ(shown.codes().size(), 4);
    // Selects the rows, deletes them and reports whether the list became shorter. The answer to
    // the confirmation is set before the action, because the question is asked while the action
    // runs.
    const auto deleteRows = [&](const QList<qsizetype>& rows) {
        shown.page->selectRows(rows);
        shown.presenter->responses = {NSAlertFirstButtonReturn};
        const qsizetype before = shown.page->orderedCurrencies().size();
        EXPECT_TRUE(shown.page->performAction(ORVSettingsActions::deleteSelection));
        return shown.until([&] { return shown.page->orderedCurrencies().size() < before; });
    };
    const QString middle = shown.codes().at(1);
    const QString next = shown.codes().at(2);
    ASSERT_TRUE(deleteRows({1}));
    EXPECT_FALSE(shown.codes().contains(middle));
    // Rows were pound, euro, yen, dollar; without row 1 the yen moves up into that place and is
    // selected.
    EXPECT_EQ(shown.selectedCodes(), QStringList{next}) << "the row at its place";
    const QString before = shown.codes().at(0);
    // Pound, yen and dollar are left and rows 1 and 2 go. Row 1 no longer exists, so the selection
    // falls back to row 0, the pound.
    ASSERT_TRUE(deleteRows({1, 2}));
    EXPECT_EQ(shown.codes(), QStringList{before});
    EXPECT_EQ(shown.selectedCodes(), QStringList{before}) << "the last rows went: the new last row";
}

TEST(CurrencySettingsPageTests, ARefusedCommitIsShownAndLeavesNothingPending)
{
    CurrencySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    // The refusal is set up before the sheet opens and has to be in place when the save commits.
    apptest::StoreRefusal refusal(*shown.document, QStringLiteral("The disk refused the change."));
    ASSERT_TRUE(refusal.planted());
    // This pair has no rate at the start, so a rate that appears at the end could only be the
    // refused one.
    shown.page->editExchangeRate(*shown.line(QStringLiteral("JPY"), QStringLiteral("EUR")));
    ORVCurrencyExchangeRateEditorController* editor = shown.rateEditor();
    ASSERT_TRUE(editor);
    editor->rateField()->clear();
    QTest::keyClicks(editor->rateField(), QStringLiteral("2"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !shown.presenter->errors.isEmpty(); }));
    EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges()) << "the refused change is not left for a later commit";
    // Lets the page finish its updates before its line is read, so the check sees the lasting
    // state and not a passing one.
    shown.settle();
    EXPECT_EQ(shown.line(QStringLiteral("JPY"), QStringLiteral("EUR"))->exchangeRate, std::nullopt);
}

// The keyboard's way to a pair's rate: Tab reaches the list, the arrows choose the row and then
// its line, Return opens that pair's rate sheet; Left and Escape leave the lines again.
TEST(CurrencySettingsPageTests, TheArrowsAndReturnReachAPairsRate)
{
    CurrencySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    shown.layOut();
    shown.window()->activateWindow();
    auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(shown.page->tablePrimitive().get());
    ASSERT_TRUE(table && table->tableView());
    QWidget* list = table->tableView();
    list->setFocus(Qt::TabFocusReason);
    const qsizetype euros = shown.rowOf(QStringLiteral("EUR"));
    ASSERT_GE(euros, 0);
    shown.page->selectRows({euros});
    const auto& row = shown.page->orderedCurrencies().at(euros);
    ASSERT_EQ(row->exchangeRates().size(), 2);
    // Collects the index of every line that shows the marker, so a second marked line would fail
    // the comparison just as a missing one would.
    const auto marked = [&] {
        QList<qsizetype> lines;
        const QVariantList objects = row->valueForKey(QStringLiteral("exchangeRates")).toList();
        for (qsizetype index = 0; index < objects.size(); ++index)
            if (orv::valueForKey(objects.at(index), QStringLiteral("keyboardMarker")).toString() == QStringLiteral("\u25B8"))
                lines << index;
        return lines;
    };
    const struct {
        Qt::Key key;
        std::optional<qsizetype> line;
    } steps[] = {
        {Qt::Key_Right, 0},           {Qt::Key_Right, 1},           {Qt::Key_Right, 1}, {Qt::Key_Left, 0},
        {Qt::Key_Left, std::nullopt}, {Qt::Key_Left, std::nullopt}, {Qt::Key_Right, 0}, {Qt::Key_Escape, std::nullopt},
    };
    for (const auto& step : steps) {
        QTest::keyClick(list, step.key);
        EXPECT_EQ(shown.page->keyboardRateLine(), step.line) << QKeySequence(step.key).toString().toStdString();
        // The page's state and the visible marker are compared separately, since one could change
        // without the other.
        EXPECT_EQ(marked(), step.line ? QList<qsizetype>{*step.line} : QList<qsizetype>{});
    }
    EXPECT_FALSE(shown.currencySheetShown()) << "Escape and the arrows open nothing";
    // Another row: the lines start again from none.
    QTest::keyClick(list, Qt::Key_Right);
    ASSERT_EQ(shown.page->keyboardRateLine(), 0);
    // Goes to the row below if there is one, otherwise above, so the step works wherever the euro
    // is sorted.
    QTest::keyClick(list, euros + 1 < shown.page->orderedCurrencies().size() ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_NE(shown.page->selectedRows(), QList<qsizetype>{euros});
    EXPECT_EQ(shown.page->keyboardRateLine(), std::nullopt);
    shown.page->selectRows({euros});
    QTest::keyClick(list, Qt::Key_Right);
    QTest::keyClick(list, Qt::Key_Right);
    ASSERT_EQ(shown.page->keyboardRateLine(), 1);
    shown.picture("currency-settings-keyboard-on-a-rate");
    // Copied before the sheet opens, so the comparison does not depend on the row's list staying
    // as it is.
    const ORVExchangeRateInfo chosen = row->exchangeRates().at(1);
    QTest::keyClick(list, Qt::Key_Return);
    ORVCurrencyExchangeRateEditorController* editor = shown.rateEditor();
    ASSERT_TRUE(editor) << "Return on a line opens its pair's rate";
    EXPECT_EQ(editor->model().sourceCode(), QStringLiteral("EUR"));
    EXPECT_EQ(editor->model().destinationCode(), chosen.toCurrencyCode);
    EXPECT_FALSE(shown.currencySheetShown());
    // Closes the sheet without saving, and the wait lets it go before the window is torn down.
    editor->window()->reject();
    ASSERT_TRUE(shown.until([&] { return !shown.rateSheetShown(); }));
}

TEST(CurrencySettingsPageTests, TabGoesRoundThePagesControls)
{
    CurrencySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    shown.layOut();
    shown.window()->activateWindow();
    auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(shown.page->tablePrimitive().get());
    ASSERT_TRUE(table && table->tableView());
    // Add, Edit, Delete, the display currency and Update Rates; the list is one stop of the page
    // (its rows go by the arrow keys, Return edits the selected currency).
    QList<QWidget*> controls;
    for (QWidget* widget : apptest::keyboardReachable(shown.page->view()))
        if (!table->tableView()->isAncestorOf(widget))
            controls << widget;
    ASSERT_GE(controls.size(), 5) << apptest::keyboardWidgetNames(controls).toStdString();
    controls.first()->setFocus(Qt::TabFocusReason);
    // Focus may arrive only after the window has become active, so the round starts once the first
    // control really has it.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return QApplication::focusWidget() == controls.first(); }));
    bool cameBack = false;
    const QList<QWidget*> round = apptest::keyboardRound(Qt::Key_Tab, &cameBack);
    SCOPED_TRACE(apptest::keyboardWidgetNames(round).toStdString());
    EXPECT_TRUE(cameBack) << "Tab comes back";
    // A set drops duplicates, so equal sizes mean that no control was visited twice in the round.
    EXPECT_EQ(QSet<QWidget*>(round.begin(), round.end()).size(), round.size()) << "each control once";
    for (QWidget* widget : controls)
        EXPECT_TRUE(round.contains(widget)) << "not reached by Tab: " << apptest::keyboardWidgetName(widget).toStdString();
    // Return in the focused table opens the selected currency's sheet.
    table->tableView()->setFocus(Qt::TabFocusReason);
    shown.page->selectRows({0});
    QTest::keyClick(table->tableView(), Qt::Key_Return);
    // No rate line is marked here, so Return means the currency; with a marked line the same key
    // opens the pair's rate sheet.
    EXPECT_TRUE(shown.currencyEditor()) << "Return edits the selected currency";
    // The expectation above does not end the test when it fails, so the sheet is checked again
    // before it is closed.
    if (shown.page->currencyEditor() && shown.page->currencyEditor()->window())
        shown.page->currencyEditor()->window()->reject();
}

} // namespace
