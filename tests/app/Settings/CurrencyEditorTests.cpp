// The currency and exchange-rate sheets over a document with US dollars, euros and yen, USD→EUR
// 0.9 entered by the user and EUR→USD 1.111111, nothing stored for yen: the currency popup, the
// fields and titles by whether the document has the code, insertion and validated renames with
// refusals in an alert; the rate and its inverse, the lock, the messages and the three endings.
#include "Settings/Controllers/ORVCurrencyEditorController.h"
#include "Settings/Controllers/ORVCurrencyExchangeRateEditorController.h"
#include "Settings/Presenters/ORVCurrencyEditorModel.h"
#include "Settings/Presenters/ORVCurrencyExchangeRateEditorModel.h"

#include "app/Settings/SettingsPageTestWindow.h"
#include "app/Support/AppTestRender.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

namespace {

// Reads the number from text, so that a value such as 0.9 is exact and does not pass through a
// binary fraction first.
orv::Decimal currencyTestDecimal(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// Gives each test its own document, a shown window to hang sheets on, and a presenter that stands
// in for the shared one and records alerts. The shared presenter is global state: the constructor
// keeps the one it replaces and the destructor puts it back, so that tests after this one find it
// as it was. Pairs with yen have no rate, which the tests use as their empty case.
class CurrencyEditorTests : public ::testing::Test {
protected:
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
    QWidget window;
    std::shared_ptr<settingspagetest::EditorPresenter> presenter = std::make_shared<settingspagetest::EditorPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previous;

    CurrencyEditorTests()
    {
        // Installed before anything else, so that an alert raised while the document is set up
        // would reach the recording presenter too.
        previous = ORVMSheetPresenter::setShared(presenter);
        orv::Error error;
        EXPECT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        document.giveNewDocumentLocaleDisplayCurrency();
        context = document.accountingEngine() ? document.accountingEngine()->mainQueueContext() : nullptr;
        // A constructor cannot use the fatal ASSERT macros, so the failure is recorded and the
        // rest of the setup, which needs the context, is left out.
        if (!context) {
            ADD_FAILURE() << "no main-queue context";
            return;
        }
        // With true, the call makes the currency when the document lacks it; currency() below
        // passes false and merely looks.
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        const auto eur = context->currencyForCurrencyCode(QStringLiteral("EUR"), true);
        EXPECT_TRUE(context->currencyForCurrencyCode(QStringLiteral("JPY"), true));
        const auto rates = orvcExchangeRateContextExtension(*context);
        EXPECT_TRUE(rates);
        if (rates && usd && eur) {
            // One call stores both directions, 0.9 for USD to EUR and 1.111111 for EUR to USD. The
            // inverse is given rounded, so it is not exactly 1 / 0.9.
            EXPECT_TRUE(rates->setExchangeRate(currencyTestDecimal("0.9"), usd->uniqueId(), eur->uniqueId(),
                                               currencyTestDecimal("1.111111"), ORVCurrencyExchangeRateEditorModel::userEnteredDataSource,
                                               true, orv::Date::now()));
        }
        // Committed here, so that the tests start from stored currencies and rates with nothing
        // pending.
        EXPECT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        window.resize(640, 480);
        window.show();
    }
    ~CurrencyEditorTests() override
    {
        // The context is let go before the document closes. As a member it would otherwise be held
        // until after this body has run, beyond the close.
        ORVMSheetPresenter::setShared(previous);
        context = nullptr;
        document.close();
    }
    std::shared_ptr<ORVCAccountingCurrency> currency(const QString& code) { return context->currencyForCurrencyCode(code, false); }
    ORVCAccountingExchangeRateRef storedRate(const QString& from, const QString& to)
    {
        // The direction matters: USD to EUR and EUR to USD are two rates. Both currencies have to
        // be in the document, as their ids are read without a check; the pair itself may have no
        // rate, which gives null.
        return orvcExchangeRateContextExtension(*context)->exchangeRateForSourceCurrency(currency(from)->uniqueId(),
                                                                                         currency(to)->uniqueId());
    }
};

TEST_F(CurrencyEditorTests, TheRateEditorKeepsTheInverseInStepAsTheRateIsTyped)
{
    ORVCurrencyExchangeRateEditorController editor;
    // Empty until the handler runs, so it tells both that the sheet has ended and which answer it
    // gave.
    std::optional<bool> automatic;
    editor.presentExchangeRateEditorForCurrencyCode(QStringLiteral("USD"), QStringLiteral("EUR"), context, &window,
                                                    [&](const orv::Error&, bool flag) { automatic = flag; });
    ASSERT_TRUE(editor.window());
    EXPECT_TRUE(editor.model().userEntered());
    EXPECT_TRUE(editor.messageLabel()->text().contains(QStringLiteral("must be manually entered")));
    EXPECT_EQ(editor.model().rate(), currencyTestDecimal("0.9"));
    apptest::renderWidget(editor.window(), QStringLiteral("Settings/exchange-rate-editor-locked"));
    const struct {
        const char* typed;
        // Worked out as one divided by the rate: 1 / 4 = 0.25, 1 / 2000000 = 0.0000005, 1 / 1.25 =
        // 0.8. Zero has no reciprocal, so the field keeps what the case before it left there.
        const char* inverse; // null: unchanged
        bool saveEnabled;
    } cases[] = {
        {"4", "0.25", true},
        {"2000000", "0.0000005", true}, // the exact reciprocal: no floor
        {"0", nullptr, false}, // a zero rate leaves the inverse and turns Save off
        {"1.25", "0.8", true},
    };
    for (const auto& c : cases) {
        const QString before = editor.inverseRateField()->text();
        // The field is emptied and then typed into key by key, so the editor sees the steps in
        // between as well: "1.25" passes through "1" and "1.2" before the value that is checked.
        editor.rateField()->clear();
        QTest::keyClicks(editor.rateField(), QString::fromUtf8(c.typed));
        if (c.inverse) {
            EXPECT_EQ(editor.model().inverseRate(), currencyTestDecimal(c.inverse)) << c.typed;
        } else
            EXPECT_EQ(editor.inverseRateField()->text(), before) << c.typed;
        EXPECT_EQ(editor.saveButton()->isEnabled(), c.saveEnabled) << c.typed;
    }
    // A reciprocal without end is shown to six significant digits, as rates are read; the model
    // keeps it as worked out.
    editor.rateField()->clear();
    QTest::keyClicks(editor.rateField(), QStringLiteral("1.08"));
    // 1 / 1.08 is 0.925925925… and is shown rounded in the sixth digit. The expected text takes
    // the locale's decimal point, as the field does.
    EXPECT_EQ(editor.inverseRateField()->text(), QStringLiteral("0.925926").replace(QLatin1Char('.'), QLocale().decimalPoint()));
    // The model is compared with the full division, so the rounding stays in the field and does
    // not reach the value to be stored.
    EXPECT_EQ(editor.model().inverseRate(), orv::Decimal::one() / currencyTestDecimal("1.08"));
    editor.rateField()->clear();
    // Brings the inverse back to the round 0.8, which the next steps expect to stay put.
    QTest::keyClicks(editor.rateField(), QStringLiteral("1.25"));
    // Unlocked, the inverse is the user's; locked again, it is the inverse of the rate.
    editor.inverseRateUnlocked()->setChecked(true);
    EXPECT_TRUE(editor.inverseRateField()->isEnabled());
    editor.rateField()->clear();
    QTest::keyClicks(editor.rateField(), QStringLiteral("2"));
    EXPECT_EQ(editor.model().inverseRate(), currencyTestDecimal("0.8")) << "typing the rate leaves the unlocked inverse";
    apptest::renderWidget(editor.window(), QStringLiteral("Settings/exchange-rate-editor-unlocked"));
    editor.inverseRateUnlocked()->setChecked(false);
    // Locking works the inverse out at once from the rate of 2, without another key being typed,
    // and the user's 0.8 is dropped.
    EXPECT_EQ(editor.model().inverseRate(), currencyTestDecimal("0.5"));
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return automatic.has_value(); }));
    // False: the rate stays the user's and is not given over to automatic updating.
    EXPECT_EQ(automatic, std::optional<bool>(false));
    // One save writes both directions, each with its own value from the sheet.
    EXPECT_EQ(storedRate(QStringLiteral("USD"), QStringLiteral("EUR"))->exchangeRate(), currencyTestDecimal("2"));
    EXPECT_EQ(storedRate(QStringLiteral("EUR"), QStringLiteral("USD"))->exchangeRate(), currencyTestDecimal("0.5"));
    EXPECT_EQ(storedRate(QStringLiteral("USD"), QStringLiteral("EUR"))->dataSource(),
              ORVCurrencyExchangeRateEditorModel::userEnteredDataSource);
}

TEST_F(CurrencyEditorTests, TheRateEditorsEndingsStoreWhatTheyName)
{
    // The cases share one document and run in order. The first stores a rate for dollars and yen,
    // which leaves the euro and yen pair of the third still without one.
    const struct {
        const char* what;
        const char* from;
        const char* to;
        int returnCode;
        bool storedAfter; // a rate of the pair stored afterwards
        qint64 dataSource; // its source then
        bool automaticAnswer;
    } cases[] = {
        {"yen without rates, saved", "USD", "JPY", ORVCurrencyExchangeRateEditorModel::Committed, true,
         ORVCurrencyExchangeRateEditorModel::userEnteredDataSource, false},
        {"euros handed back to automatic updating", "USD", "EUR", ORVCurrencyExchangeRateEditorModel::AutomaticUpdating, true,
         ORVCurrencyExchangeRateEditorModel::automaticDataSource, true},
        {"yen without rates, automatic updating stores nothing", "EUR", "JPY", ORVCurrencyExchangeRateEditorModel::AutomaticUpdating, false,
         0, true},
    };
    for (const auto& c : cases) {
        const QString from = QString::fromUtf8(c.from);
        const QString to = QString::fromUtf8(c.to);
        ORVCurrencyExchangeRateEditorController editor;
        std::optional<bool> automatic;
        orv::Error answered;
        editor.presentExchangeRateEditorForCurrencyCode(from, to, context, &window, [&](const orv::Error& error, bool flag) {
            answered = error;
            automatic = flag;
        });
        ASSERT_TRUE(editor.window()) << c.what;
        // A pair without a stored rate opens at 1 to 1, with the message for automatic updating.
        // This holds for the yen cases; USD to EUR has its rate from the fixture and skips the
        // block.
        if (!storedRate(from, to)) {
            EXPECT_EQ(editor.model().rate(), orv::Decimal::one()) << c.what;
            EXPECT_EQ(editor.model().inverseRate(), orv::Decimal::one()) << c.what;
            EXPECT_TRUE(editor.messageLabel()->text().endsWith(QStringLiteral("is automatically updated by Tallora."))) << c.what;
        }
        // Ends the dialog with the code itself, so the case tests what an ending stores and not
        // which button leads to it.
        editor.window()->done(c.returnCode);
        ASSERT_TRUE(apptest::processEventsUntil([&] { return automatic.has_value(); })) << c.what;
        EXPECT_EQ(*automatic, c.automaticAnswer) << c.what;
        EXPECT_TRUE(answered.isNull()) << c.what;
        const auto stored = storedRate(from, to);
        // A rate object may exist without a value; it counts as stored when it has one.
        EXPECT_EQ(bool(stored && stored->exchangeRate()), c.storedAfter) << c.what;
        // A failed expectation does not stop the test, so the pointer is checked again before it
        // is used.
        if (c.storedAfter && stored) {
            EXPECT_EQ(stored->dataSource(), c.dataSource) << c.what;
        }
    }
    // Cancelled: the user's cancellation, nothing stored.
    ORVCurrencyExchangeRateEditorController editor;
    orv::Error cancelled;
    bool called = false;
    editor.presentExchangeRateEditorForCurrencyCode(QStringLiteral("JPY"), QStringLiteral("EUR"), context, &window,
                                                    [&](const orv::Error& error, bool) {
                                                        cancelled = error;
                                                        called = true;
                                                    });
    ASSERT_TRUE(editor.window());
    editor.window()->reject();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return called; }));
    // Cancelling is reported to the handler as an error with this code, so a caller can tell it
    // from a saved rate, which comes with a null error.
    EXPECT_EQ(cancelled.code(), orv::NSUserCancelledError);
    EXPECT_FALSE(storedRate(QStringLiteral("JPY"), QStringLiteral("EUR")));
}

TEST_F(CurrencyEditorTests, ACurrencyNoLongerInTheDocumentEndsTheRateEditorWithAnError)
{
    ORVCurrencyExchangeRateEditorController editor;
    orv::Error answered;
    bool called = false;
    // The fixture makes no Swiss francs, so the target code stands for a currency that is gone
    // from the document.
    editor.presentExchangeRateEditorForCurrencyCode(QStringLiteral("USD"), QStringLiteral("CHF"), context, &window,
                                                    [&](const orv::Error& error, bool) {
                                                        answered = error;
                                                        called = true;
                                                    });
    // Read without processing events first: the handler has run before the call that should
    // present the sheet returns.
    EXPECT_TRUE(called) << "at once";
    EXPECT_FALSE(editor.window());
    EXPECT_FALSE(answered.isNull());
    EXPECT_TRUE(answered.localizedDescription().contains(QStringLiteral("CHF"))) << answered.localizedDescription().toStdString();
    // The lookup made for the error must not create the missing currency as a side effect.
    EXPECT_FALSE(currency(QStringLiteral("CHF"))) << "no currency made again";
}

TEST_F(CurrencyEditorTests, TheCurrencySheetAddsOrRenamesByWhetherTheDocumentHasTheCode)
{
    // The order counts, as the document is shared: the second case renames euros to "Euro Zone",
    // the third expects that name to survive an empty one, and the fourth tries to give the same
    // name to yen.
    const struct {
        const char* what;
        const char* chosen; // empty: nothing chosen
        const char* name; // null: as filled in
        bool inserted;
        bool refused;
        const char* storedName; // null: not looked at
    } cases[] = {
        {"Swiss francs are added", "CHF", nullptr, true, false, nullptr},
        {"euros renamed, trimmed", "EUR", "  Euro Zone  ", false, false, "Euro Zone"},
        {"an empty name is refused", "EUR", "   ", false, true, "Euro Zone"},
        {"another currency's name is refused", "JPY", "Euro Zone", false, true, nullptr},
        {"nothing chosen inserts nothing", "", nullptr, false, true, nullptr},
    };
    for (const auto& c : cases) {
        // The presenter outlives the case, so alerts are cleared to let the check below speak for
        // this case alone.
        presenter->alerts.clear();
        ORVCurrencyEditorController editor;
        std::optional<bool> inserted;
        std::shared_ptr<ORVCAccountingCurrency> answered;
        // An empty code opens the sheet with no currency chosen, which is why the button first
        // reads "Add Currency" in all cases.
        editor.presentEditorForCurrencyWithCode(QString(), context, &window, [&](const auto& made, bool flag) {
            answered = made;
            inserted = flag;
        });
        ASSERT_TRUE(editor.window()) << c.what;
        auto* items = qobject_cast<QStandardItemModel*>(editor.currencyPopup()->model());
        ASSERT_TRUE(items);
        EXPECT_FALSE(items->item(0)->isEnabled()) << "the popup's first item is a prompt";
        EXPECT_EQ(editor.saveButton()->text(), QStringLiteral("Add Currency")) << c.what;
        const QString chosen = QString::fromUtf8(c.chosen);
        if (!chosen.isEmpty()) {
            // Found by the code kept in the item's data, so the test does not depend on how the
            // popup words its entries. A code that is not listed gives -1.
            const int row = editor.currencyPopup()->findData(chosen, ORVCurrencyEditorController::CodeRole);
            ASSERT_GE(row, 0) << c.what;
            editor.currencyPopup()->setCurrentIndex(row);
            // Setting the index from code does not emit activated(), which Qt sends for a choice
            // by the user, so the test sends it itself.
            emit editor.currencyPopup()->activated(row);
            EXPECT_EQ(editor.codeLabel()->text(), chosen) << c.what;
            // Looked up before saving, while it still tells whether the document had the code:
            // francs are missing and will be added, euros and yen are there and will be changed.
            const auto existing = currency(chosen);
            EXPECT_EQ(editor.saveButton()->text(), existing ? QStringLiteral("Apply Changes") : QStringLiteral("Add Currency")) << c.what;
            if (existing) {
                EXPECT_EQ(editor.nameField()->text(), existing->name()) << "the document's own name";
            }
        }
        if (c.name)
            editor.nameField()->setText(QString::fromUtf8(c.name));
        if (chosen == QStringLiteral("EUR") && c.name && !c.refused)
            apptest::renderWidget(editor.window(), QStringLiteral("Settings/currency-editor"));
        QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
        // The handler also answers after a refusal, so the wait ends in the refused cases too.
        ASSERT_TRUE(apptest::processEventsUntil([&] { return inserted.has_value(); })) << c.what;
        // False covers two outcomes, a rename and a refusal; the alerts checked next tell them
        // apart.
        EXPECT_EQ(*inserted, c.inserted) << c.what;
        EXPECT_EQ(!presenter->alerts.isEmpty(), c.refused) << c.what;
        if (c.inserted) {
            EXPECT_TRUE(currency(chosen)) << c.what;
        }
        if (c.storedName) {
            // For the refused empty name this reads the name left by the case before, which shows
            // that the refusal changed nothing.
            EXPECT_EQ(currency(chosen)->name(), QString::fromUtf8(c.storedName)) << c.what;
        }
    }
}

} // namespace
