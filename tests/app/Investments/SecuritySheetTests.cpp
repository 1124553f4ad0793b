// The security sheet: its type table and switches, the two ways it is opened (a name and symbol,
// or a security's id) with what confirming, cancelling and a refused symbol leave, creating a
// security from a security field, and the field's completion list. The sheet is shown for real on
// a window of its own and filled in as a person would; pictures of its states go to the build
// folder.
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/TransactionEntry/SecurityEntryTestBook.h"

#include "Investments/Controllers/ORVSecurityEditorController.h"
#include "Investments/Presenters/ORVSecurityEditing.h"
#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using registertest::dec;

namespace {

// Sheets are shown as a person sees them; alerts are answered at once and recorded.
class SheetShowingPresenter : public apptest::ScriptedPresenter {
public:
    // Hands the sheet to a real widget presenter, so it opens as a visible QDialog that tests can
    // type into. Alerts are not overridden here and still go through the scripted base, which
    // collects their text in errors.
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        widgets.presentSheet(window, sheet, std::move(completion));
    }
    ORVMWidgetSheetPresenter widgets;
};

// What the latest completion delivered. The called flag is needed because a cancelled sheet also
// delivers a null security, which would otherwise look the same as a completion that has not run
// yet.
struct Answer {
    bool called = false;
    ORVSecurityEditorController::SecurityRef security;
    // The meaning depends on how the sheet was opened. By name and symbol, true means a security
    // was created and false that an existing one was changed; by id, true means the changes were
    // saved and false that they were not.
    bool result = false;
};

// A book, a shown window and the controller under test, with the shared sheet presenter replaced
// for as long as the host lives. The completions capture the host's address, so it has to stay
// where it was built.
struct SheetHost {
    SheetHost()
    {
        window.resize(640, 480);
        window.show();
        // setShared returns the presenter it replaces; the destructor puts that one back so later
        // tests do not inherit this host's presenter.
        before = ORVMSheetPresenter::setShared(presenter);
        // Gives the controller the dollar as its currency; new securities are expected to open in
        // USD.
        controller.setCurrencyID(book.usd->uniqueID());
    }
    ~SheetHost()
    {
        // A failed ASSERT can leave a test with its sheet still open. Rejecting it in the
        // destructor body closes it while the book, the window and the answer still exist. The
        // pointer is used unchecked, so the controller must return a dialog even in tests that
        // never present one.
        if (QDialog* sheet = controller.securityEditorWindow(); sheet->isVisible())
            sheet->reject();
        ORVMSheetPresenter::setShared(before);
    }

    // Clears the old answer before handing out the completion. As an argument it is evaluated
    // before the controller is called, so a completion that runs at once, as for an unknown id,
    // still lands in the cleared answer.
    ORVSecurityEditorController::Completion answerInto()
    {
        answer = Answer();
        return [this](const ORVSecurityEditorController::SecurityRef& security, bool result) { answer = {true, security, result}; };
    }
    void presentByName(const char* name, const char* symbol)
    {
        controller.presentEditorForSecurityWithName(QString::fromUtf8(name), QString::fromUtf8(symbol), book.context, &window,
                                                    answerInto());
    }
    void presentByID(const QString& uniqueID) { controller.presentEditorForSecurityWithID(uniqueID, book.context, &window, answerInto()); }
    // The controller returns its dialog whether or not it is showing; visibility is what tells an
    // open sheet from a closed one.
    QDialog* sheet() { return controller.securityEditorWindow(); }
    bool sheetIsUp() { return sheet()->isVisible(); }

    // Types into a field of the sheet and tabs on.
    static void type(QLineEdit* field, const QString& text)
    {
        field->setFocus(Qt::OtherFocusReason);
        // Qt selects a line edit's text when focus arrives by Tab, but not for the focus reason
        // used here. Without this call the typed text would be added to the old value: 950 typed
        // over 1000 would not read as 950.
        field->selectAll();
        QTest::keyClicks(field, text);
        // Tab moves the focus away, which makes the line edit report that editing has finished.
        // Tests that type with keyClicks alone look at the state before that point.
        QTest::keyClick(field, Qt::Key_Tab);
    }
    // Types into a security field and ends its editing with Return.
    static void enter(QLineEdit* field, const QString& text)
    {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        // A failing ASSERT leaves this helper but not the test that called it, so callers check
        // for themselves that the sheet is up.
        ASSERT_TRUE(apptest::waitForPostedEvents()); // a creation sheet opens once the field lets go
    }
    // Chooses the pop-up's item as a click on it does.
    static void choose(QComboBox* popup, int index)
    {
        popup->setCurrentIndex(index);
        // Qt sends activated for a user's choice and not for setCurrentIndex, so it is sent by
        // hand. It goes out even when the index is unchanged, which lets a test choose the same
        // item twice.
        emit popup->activated(index);
    }
    // Relies on the pop-up's rows having the same order as securityTypeCodes(). A code missing
    // from that list gives index -1, which clears the selection.
    void chooseType(qint64 type) { choose(controller.securityTypePopup(), int(ORVSecurityEditing::securityTypeCodes().indexOf(type))); }
    void chooseCurrency(const QString& code)
    {
        // Finds the row by the currency code stored as item data, not by the visible label. A
        // missing code gives -1 and fails here instead of clearing the pop-up.
        const int index = controller.currencyPopup()->findData(code);
        ASSERT_GE(index, 0) << code.toStdString();
        choose(controller.currencyPopup(), index);
    }
    // A real click, so a disabled button ignores it and the sheet stays open with no answer.
    void confirm() { QTest::mouseClick(controller.saveButton(), Qt::LeftButton); }
    void cancel() { QTest::mouseClick(controller.cancelButton(), Qt::LeftButton); }
    void picture(const QString& name)
    {
        // Lets pending layout and paint events run first, so that containers just shown or hidden
        // are in their final place in the picture.
        ASSERT_TRUE(apptest::waitForPostedEvents());
        apptest::renderWidget(sheet(), QStringLiteral("Investments/security-sheet-") + name);
    }

    // Declared first and therefore destroyed last: the window and the controller are gone before
    // the securities they were given.
    securitytest::Book book;
    QWidget window;
    ORVSecurityEditorController controller;
    std::shared_ptr<SheetShowingPresenter> presenter = std::make_shared<SheetShowingPresenter>();
    std::shared_ptr<ORVMSheetPresenter> before;
    Answer answer;
};

// A typed empty optional for EXPECT_EQ, meaning that the security has no such size, as opposed to
// a size of zero.
std::optional<orv::Decimal> none()
{
    return std::nullopt;
}

} // namespace

// Walks one open sheet through Stock, Bond, Stock Option, Stock and Bond, checking both the stored
// values and which size field is shown.
TEST(SecuritySheet, TheTypeShowsItsSizeWithItsDefaultAndClearsTheOther)
{
    SheetHost host;
    host.presentByName("Harbor Notes", "");
    ASSERT_TRUE(host.sheetIsUp());
    // A reference and not a copy, so the later checks see what each choice in the pop-up has
    // changed.
    const auto& values = *host.controller.values();
    EXPECT_EQ(values.securityType(), ORVSecurityEditorValues::StockType);
    // isHidden() reads the container's own flag, while isVisible() would also depend on its
    // parents being on screen.
    EXPECT_TRUE(host.controller.parValueContainer()->isHidden());
    EXPECT_TRUE(host.controller.contractSizeContainer()->isHidden());
    host.picture(QStringLiteral("stock"));

    // From Stock, which has neither size, Bond fills in a par value of 1000 and leaves the
    // contract size empty.
    host.chooseType(ORVSecurityEditorValues::BondType);
    EXPECT_EQ(values.parValue(), dec("1000"));
    EXPECT_EQ(values.contractSize(), none());
    EXPECT_FALSE(host.controller.parValueContainer()->isHidden());
    EXPECT_TRUE(host.controller.contractSizeContainer()->isHidden());
    EXPECT_FALSE(host.controller.parValueTextField()->text().isEmpty()) << "the par value is shown in the currency's format";
    host.picture(QStringLiteral("bond"));

    // The reverse switch: the bond's 1000 is dropped, not merely hidden, and the contract size
    // starts at 100.
    host.chooseType(ORVSecurityEditorValues::StockOptionType);
    EXPECT_EQ(values.parValue(), none());
    EXPECT_EQ(values.contractSize(), dec("100"));
    EXPECT_TRUE(host.controller.parValueContainer()->isHidden());
    EXPECT_FALSE(host.controller.contractSizeContainer()->isHidden());
    EXPECT_TRUE(host.controller.contractSizeTextField()->text().startsWith(QStringLiteral("100"))) << "in the security format";
    host.picture(QStringLiteral("option"));

    host.chooseType(ORVSecurityEditorValues::StockType);
    EXPECT_EQ(values.parValue(), none());
    EXPECT_EQ(values.contractSize(), none());

    host.chooseType(ORVSecurityEditorValues::BondType);
    SheetHost::type(host.controller.parValueTextField(), QStringLiteral("950"));
    EXPECT_EQ(values.parValue(), dec("950"));
    // Runs the type choice again without changing the row. The default of 1000 must not overwrite
    // the typed 950.
    host.chooseType(ORVSecurityEditorValues::BondType);
    EXPECT_EQ(values.parValue(), dec("950")) << "choosing Bond again keeps the typed par value";
}

// Checks the rule at three levels for type codes 1 to 12: the static function, the derived key on
// the values, and the checkbox bound to it. Code 2, for example, must give false, false and a
// hidden box.
TEST(SecuritySheet, TheSuppressSwitchIsOfferedForTypesThatGetQuotes)
{
    SheetHost host;
    host.presentByName("Harbor Notes", "");
    const struct {
        qint64 type;
        bool shown;
    } cases[] = {{1, true}, {2, false}, {3, false}, {4, true},  {5, true},  {6, false},
                 {7, true}, {8, false}, {9, false}, {10, true}, {11, true}, {12, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(ORVSecurityEditorValues::showsSuppressPriceUpdateForType(c.type), c.shown) << c.type;
        // Sets the type by key and not through the pop-up, so the checkbox can follow only if it
        // is bound to the values.
        host.controller.values()->set(QStringLiteral("securityType"), c.type);
        EXPECT_EQ(host.controller.values()->valueForKey(QStringLiteral("showsSuppressPriceUpdateCheckbox")).toBool(), c.shown) << c.type;
        EXPECT_EQ(host.controller.suppressPriceUpdateCheckbox()->isHidden(), !c.shown) << "the bound switch, type " << c.type;
    }
}

TEST(SecuritySheet, ThePenceSwitchFollowsAPoundCurrencyAndIsClearedElsewhere)
{
    SheetHost host;
    // The currency has to exist before it can be picked in the sheet. Passing true allows it to be
    // made, while the CHF lookups in a later test pass false to look without making one.
    ASSERT_TRUE(host.book.context->currencyForCurrencyCode(QStringLiteral("GBP"), true));
    host.presentByID(host.book.acme->uniqueID());
    ASSERT_TRUE(host.sheetIsUp());
    EXPECT_TRUE(host.controller.tradesInPenceCheckbox()->isHidden()) << "dollars";
    host.chooseCurrency(QStringLiteral("GBP"));
    EXPECT_FALSE(host.controller.tradesInPenceCheckbox()->isHidden());
    QTest::mouseClick(host.controller.tradesInPenceCheckbox(), Qt::LeftButton);
    EXPECT_TRUE(host.controller.values()->tradesInPence());
    host.picture(QStringLiteral("pence"));

    // Back to dollars with the box still on: the security is saved without the flag.
    host.chooseCurrency(QStringLiteral("USD"));
    EXPECT_TRUE(host.controller.tradesInPenceCheckbox()->isHidden());
    host.confirm();
    ASSERT_TRUE(host.answer.called);
    EXPECT_EQ(host.answer.security, host.book.acme);
    EXPECT_TRUE(host.answer.result);
    EXPECT_FALSE(host.book.acme->tradesInPence());
    // Reads the stored key as well as the accessor, so a flag left behind in storage would be
    // noticed even if the accessor masked it.
    EXPECT_FALSE(host.book.acme->valueForKey(QStringLiteral("tradesInPence")).toBool());

    // In pounds the flag is stored as chosen.
    host.presentByID(host.book.acme->uniqueID());
    host.chooseCurrency(QStringLiteral("GBP"));
    // This click turns the box on only because the previous save cleared the flag; had it been
    // stored, the same click would turn it off.
    QTest::mouseClick(host.controller.tradesInPenceCheckbox(), Qt::LeftButton);
    host.confirm();
    EXPECT_TRUE(host.book.acme->tradesInPence());
    EXPECT_EQ(host.book.acme->currency()->code(), QStringLiteral("GBP")) << "the chosen currency is the security's";
}

TEST(SecuritySheet, SaveNeedsANameOrASymbolAndIsTitledByWhatItDoes)
{
    SheetHost host;
    host.presentByName("", "");
    ASSERT_TRUE(host.sheetIsUp());
    EXPECT_FALSE(host.controller.saveButton()->isEnabled());
    EXPECT_EQ(host.controller.saveButton()->text(), QStringLiteral("Add Security"));
    host.controller.nameTextField()->setFocus(Qt::OtherFocusReason);
    // Typed without leaving the field: the button has to react to each keystroke and not wait
    // until editing ends. The Backspace that follows checks the way back to disabled.
    QTest::keyClicks(host.controller.nameTextField(), QStringLiteral("N"));
    EXPECT_TRUE(host.controller.saveButton()->isEnabled()) << "while the name is typed";
    QTest::keyClick(host.controller.nameTextField(), Qt::Key_Backspace);
    EXPECT_FALSE(host.controller.saveButton()->isEnabled());
    SheetHost::type(host.controller.symbolTextField(), QStringLiteral("NEW"));
    EXPECT_TRUE(host.controller.saveButton()->isEnabled()) << "a symbol alone will do";
    host.cancel();

    host.presentByID(host.book.acme->uniqueID());
    // The button's title tells the two modes apart: Add Security for a new one, Apply Changes for
    // one opened by id.
    EXPECT_EQ(host.controller.saveButton()->text(), QStringLiteral("Apply Changes"));
    EXPECT_TRUE(host.controller.saveButton()->isEnabled());
    host.cancel();
    EXPECT_TRUE(host.answer.called);
    EXPECT_FALSE(host.answer.security);
}

TEST(SecuritySheet, ANameAndSymbolOpenTheirSecurityOrANewOnePrefilled)
{
    // Name and symbol together matching Acme open that security. An unknown pair opens a new one
    // with the symbol trimmed, "  HBN " becoming "HBN". A known symbol under a different name also
    // opens a new one, but with the symbol field empty.
    const struct {
        const char* name;
        const char* symbol;
        bool edits;
        const char* shownName;
        const char* shownSymbol;
    } cases[] = {
        {"Acme Corporation", "ACME", true, "Acme Corporation", "ACME"},
        {"Harbor Notes", "  HBN ", false, "Harbor Notes", "HBN"},
        {"Acme Rival", "ACME", false, "Acme Rival", ""}, // the taken symbol is left out
    };
    for (const auto& c : cases) {
        // A new host for each row gives it an untouched book, so no case can depend on the one
        // before.
        SheetHost host;
        host.presentByName(c.name, c.symbol);
        ASSERT_TRUE(host.sheetIsUp()) << c.name;
        const auto& values = *host.controller.values();
        EXPECT_EQ(values.editsExistingSecurity(), c.edits) << c.name;
        EXPECT_EQ(host.controller.nameTextField()->text(), QString::fromUtf8(c.shownName));
        EXPECT_EQ(host.controller.symbolTextField()->text(), QString::fromUtf8(c.shownSymbol)) << c.name;
        // The defaults are checked for new securities alone; an existing one brings its own type,
        // risk and currency.
        if (!c.edits) {
            EXPECT_EQ(values.securityType(), ORVSecurityEditorValues::StockType);
            EXPECT_EQ(values.securityRiskType(), ORVSecurityEditorValues::GrowthRiskType);
            EXPECT_EQ(values.parValue(), none());
            EXPECT_EQ(values.contractSize(), none());
            EXPECT_FALSE(values.tradesInPence());
            EXPECT_FALSE(values.suppressPriceUpdate());
            EXPECT_EQ(ORVSecurityEditing::currencyCode(values.selectedCurrencyInfo()), QStringLiteral("USD"));
            EXPECT_EQ(host.controller.currencyPopup()->currentData().toString(), QStringLiteral("USD"));
        }
        host.cancel();
        EXPECT_TRUE(host.answer.called);
        // Cancelling delivers no security even for the row that opened the existing Acme.
        EXPECT_FALSE(host.answer.security) << "cancelled";
        EXPECT_FALSE(host.answer.result);
    }
}

TEST(SecuritySheet, ConfirmingChangesTheMatchOrCreatesTheSecurity)
{
    SheetHost host;
    host.presentByName("Acme Corporation", "ACME");
    SheetHost::type(host.controller.noteTextField(), QStringLiteral("core holding"));
    host.confirm();
    EXPECT_FALSE(host.sheetIsUp());
    EXPECT_EQ(host.answer.security, host.book.acme);
    EXPECT_FALSE(host.answer.result) << "changed, not created";
    EXPECT_EQ(host.book.acme->note(), QStringLiteral("core holding"));

    // A new one in francs, a currency the document does not have yet.
    ASSERT_FALSE(host.book.context->currencyForCurrencyCode(QStringLiteral("CHF"), false));
    host.presentByName("Alpine Fund", "alp");
    // Sets the currency on the controller directly instead of picking it in the pop-up, because
    // francs are not in the document yet. Confirming has to create them and link the new security
    // to that same object.
    host.controller.setSelectedCurrencyInfo(ORVCAccountingCurrencyInfo::currencyForCode(QStringLiteral("CHF")));
    host.chooseType(4);
    host.confirm();
    ASSERT_TRUE(host.answer.security);
    EXPECT_TRUE(host.answer.result) << "created";
    EXPECT_EQ(host.answer.security->name(), QStringLiteral("Alpine Fund"));
    EXPECT_EQ(host.answer.security->symbol(), QStringLiteral("alp"));
    EXPECT_EQ(host.answer.security->securityType(), 4);
    EXPECT_EQ(host.answer.security->securityRiskType(), ORVSecurityEditorValues::GrowthRiskType);
    EXPECT_EQ(host.answer.security->parValue(), none()) << "a fund has no par value";
    EXPECT_EQ(host.answer.security->contractSize(), none());
    const auto francs = host.book.context->currencyForCurrencyCode(QStringLiteral("CHF"), false);
    ASSERT_TRUE(francs) << "the currency was made";
    EXPECT_EQ(host.answer.security->currency(), francs);
    // The symbol is stored as typed, "alp", yet is found as "ALP": the lookup ignores case.
    EXPECT_EQ(securityWithSymbol(*host.book.context, QStringLiteral("ALP")), host.answer.security);
    EXPECT_TRUE(host.presenter->errors.isEmpty()) << host.presenter->errors.join(QLatin1Char('|')).toStdString();
}

TEST(SecuritySheet, ASymbolAnotherSecurityHasIsRefusedInWordsAndNothingIsMade)
{
    SheetHost host;
    // Counted before the sheet opens, so a security inserted and left behind by the refused save
    // would show as one more.
    const qsizetype before = orderedAllSecurities(*host.book.context).size();
    host.presentByName("Acme Rival", "");
    // The symbol is typed into the sheet because passing ACME when opening would leave the field
    // empty, and the clash on confirming would never be reached.
    SheetHost::type(host.controller.symbolTextField(), QStringLiteral("ACME"));
    host.confirm();
    ASSERT_TRUE(host.answer.called);
    EXPECT_FALSE(host.answer.security);
    EXPECT_FALSE(host.answer.result);
    // The recorded entry holds the alert's title and its explanation in one string; the widget
    // alert in the next test has just the first part as its text.
    EXPECT_EQ(host.presenter->errors,
              QStringList{QStringLiteral("Invalid security symbol ACME All securities must have a unique symbol. "
                                         "Please enter a different symbol for this security.")});
    EXPECT_EQ(orderedAllSecurities(*host.book.context).size(), before) << "nothing inserted";

    // An existing security given another's symbol stays as it was.
    host.presenter->errors.clear();
    host.presentByID(host.book.bond->uniqueID());
    SheetHost::type(host.controller.symbolTextField(), QStringLiteral("ACME"));
    // Changes a second, valid field as well. The refusal must drop the whole edit, so the name
    // stays Treasury Bond 2030 along with the symbol TB30.
    SheetHost::type(host.controller.nameTextField(), QStringLiteral("Renamed Bond"));
    host.confirm();
    // Opened by id, a refused save still hands back the security, with result false. Opened by
    // name, as above, it hands back null.
    EXPECT_EQ(host.answer.security, host.book.bond);
    EXPECT_FALSE(host.answer.result);
    EXPECT_EQ(host.presenter->errors.size(), 1);
    EXPECT_EQ(host.book.bond->symbol(), QStringLiteral("TB30"));
    EXPECT_EQ(host.book.bond->name(), QStringLiteral("Treasury Bond 2030"));
}

TEST(SecuritySheet, TheRefusalIsShownAsAnAlertOnTheCallersWindow)
{
    SheetHost host;
    // Alerts now go to a real widget presenter instead of being answered at once, which leaves the
    // message box open for inspection.
    host.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    host.presentByName("Acme Rival", "");
    SheetHost::type(host.controller.symbolTextField(), QStringLiteral("ACME"));
    host.confirm();
    // The alert may appear some events after the click on Save, so the test waits until it turns
    // up as a child of the caller's window.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return host.window.findChild<QMessageBox*>() != nullptr; }));
    auto* alert = host.window.findChild<QMessageBox*>();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text(), QStringLiteral("Invalid security symbol ACME"));
    // The caller must not continue behind an open alert; the completion runs once the alert's
    // button has been clicked.
    EXPECT_FALSE(host.answer.called) << "the completion waits for the alert";
    apptest::renderWidget(alert, QStringLiteral("Investments/security-sheet-taken-symbol"));
    ASSERT_FALSE(alert->buttons().isEmpty());
    alert->buttons().constFirst()->click();
    EXPECT_TRUE(host.answer.called);
    EXPECT_FALSE(host.answer.security);
}

TEST(SecuritySheet, AnIdOpensItsSecurityAndTheSizesTheTypeKeepsAreStored)
{
    SheetHost host;
    host.presentByID(QStringLiteral("no-such-id"));
    // Checked without processing events: an unknown id completes during the call itself, with a
    // null security and no sheet.
    EXPECT_TRUE(host.answer.called) << "at once";
    EXPECT_FALSE(host.answer.security);
    EXPECT_FALSE(host.sheetIsUp());

    host.presentByID(host.book.bond->uniqueID());
    EXPECT_EQ(host.controller.values()->parValue(), dec("1000"));
    // Replaces the bond's 1000 with 950 and saves; the contract size must stay empty. The option
    // below is the mirror case, storing 50 and no par value.
    SheetHost::type(host.controller.parValueTextField(), QStringLiteral("950"));
    host.confirm();
    EXPECT_TRUE(host.answer.result);
    EXPECT_EQ(host.book.bond->parValue(), dec("950"));
    EXPECT_EQ(host.book.bond->contractSize(), none());

    host.presentByID(host.book.option->uniqueID());
    SheetHost::type(host.controller.contractSizeTextField(), QStringLiteral("50"));
    host.confirm();
    EXPECT_EQ(host.book.option->contractSize(), dec("50"));
    EXPECT_EQ(host.book.option->parValue(), none());

    host.presentByID(host.book.acme->uniqueID());
    // Confirmed without any edit, so saving alone must not give a stock one of the default sizes.
    host.confirm();
    EXPECT_EQ(host.book.acme->parValue(), none()) << "a stock keeps neither size";
    EXPECT_EQ(host.book.acme->contractSize(), none());
}

TEST(SecuritySheet, TheSheetIsFilledInAndConfirmedByKeyboard)
{
    SheetHost host;
    host.presentByName("", "");
    // Focus arrives only after the window system has activated the sheet, so the test waits for
    // it; keys sent earlier could go to another widget.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return QApplication::focusWidget() == host.controller.nameTextField(); }));
    EXPECT_EQ(QApplication::focusWidget(), host.controller.nameTextField()) << "the name takes the keys first";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Keyboard Bond"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The keys go to whatever widget has the focus, so this also tests the tab order: name, then
    // symbol, then type.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("kbd"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), host.controller.securityTypePopup());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // CD
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // Bond
    EXPECT_EQ(host.controller.values()->securityType(), ORVSecurityEditorValues::BondType);
    EXPECT_FALSE(host.controller.parValueContainer()->isHidden());
    // Pressed with the focus still on the type pop-up: Return must reach the sheet and confirm it
    // from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(host.answer.called) << "Return confirms";
    ASSERT_TRUE(host.answer.security);
    EXPECT_EQ(host.answer.security->name(), QStringLiteral("Keyboard Bond"));
    // Bond was reached with arrow keys, not by the choose helper, and still has to bring its
    // default par value of 1000.
    EXPECT_EQ(host.answer.security->parValue(), dec("1000"));

    host.presentByName("", "");
    // Lets the reopened sheet take the focus first, so that Escape is sent to it.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(host.answer.called) << "Escape cancels";
    EXPECT_FALSE(host.answer.security);
}

TEST(SecuritySheet, TheFieldOffersNamesOrTheSymbolsTheTypedWordBegins)
{
    SheetHost host;
    auto& book = host.book;
    // A document of its own securities: Apple Inc, Microsoft, AB Fund and one without name or symbol.
    for (const auto& security : orderedAllSecurities(*book.context))
        ASSERT_TRUE(deleteSecurity(*book.context, security));
    book.security("Apple Inc", "AAPL");
    book.security("Microsoft", "MSFT");
    book.security("AB Fund", "ABF");
    auto nameless = book.security("Nameless", "NONE");
    // Given a name and symbol first and emptied afterwards. It must not show up as a blank entry,
    // not even for the empty word, which offers all the names.
    ASSERT_TRUE(nameless->setName(QString()) && nameless->setSymbol(QString()));
    QLineEdit field(&host.window);
    host.controller.setSecurityTextField(&field);
    host.controller.setAccountingContext(book.context);
    // Names are tried before symbols, ignoring case. "ab" begins both the name AB Fund and the
    // symbol ABF, and the name is offered. "AA" begins no name, so the symbol AAPL is offered. The
    // empty word lists the names in alphabetical order.
    const struct {
        const char* word;
        QStringList offered;
    } cases[] = {
        {"", {QStringLiteral("AB Fund"), QStringLiteral("Apple Inc"), QStringLiteral("Microsoft")}},
        {"Ap", {QStringLiteral("Apple Inc")}},
        {"AA", {QStringLiteral("AAPL")}},
        {"ms", {QStringLiteral("MSFT")}},
        {"Mi", {QStringLiteral("Microsoft")}},
        {"ab", {QStringLiteral("AB Fund")}},
        {"zz", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host.controller.securityNamesForPartialWord(QString::fromUtf8(c.word)), c.offered) << c.word;
}

TEST(SecuritySheet, TextThatNamesNoSecurityOpensTheSheetPrefilledWithIt)
{
    // A short single word is taken as a symbol and put in capitals, so "ab" gives AB and the five
    // letters of ABCDE stay a symbol. Eight letters, as in Vanguard, or text with a space go into
    // the name as typed.
    const struct {
        const char* typed;
        const char* name;
        const char* symbol;
    } cases[] = {
        {"ab", "", "AB"},
        {"acme corp", "acme corp", ""},
        {"Vanguard", "Vanguard", ""},
        {"ABCDE", "", "ABCDE"},
    };
    for (const auto& c : cases) {
        SheetHost host;
        QLineEdit field(&host.window);
        host.controller.setSecurityTextField(&field);
        host.controller.setAccountingContext(host.book.context);
        EXPECT_TRUE(host.controller.supportsCreation());
        SheetHost::enter(&field, QString::fromUtf8(c.typed));
        ASSERT_TRUE(host.sheetIsUp()) << c.typed;
        EXPECT_TRUE(host.controller.editInProgress());
        // The field is not cleared or completed while the sheet is up, and editInProgress() stays
        // true until the sheet closes.
        EXPECT_EQ(field.text(), QString::fromUtf8(c.typed)) << "the typed text stays while the sheet is up";
        EXPECT_EQ(host.controller.nameTextField()->text(), QString::fromUtf8(c.name)) << c.typed;
        EXPECT_EQ(host.controller.symbolTextField()->text(), QString::fromUtf8(c.symbol)) << c.typed;
        host.cancel();
        EXPECT_FALSE(host.controller.editInProgress());
    }
}

namespace {

// The field's owner as the transaction editor is: it hears what the field stands for.
struct RecordingOwner : ORVTextEditingControllerDelegate {
    // Keeps the reported object alone, in order of arrival. An invalid variant stands for no
    // security.
    void editorDidSelectObject(QObject*, const QVariant& object, QWidget*) override { heard.append(object); }
    QVariantList heard;
};

} // namespace

TEST(SecuritySheet, ASecurityMadeFromTheFieldIsShownAndReportedWhenTheSheetCompletes)
{
    SheetHost host;
    QLineEdit field(&host.window);
    RecordingOwner owner;
    host.controller.setSecurityTextField(&field);
    host.controller.setAccountingContext(host.book.context);
    host.controller.setSelectedSecurity(host.book.acme);
    // Connected after the first selection, so nothing that selection might report can reach the
    // owner.
    host.controller.setDelegate(&owner);
    EXPECT_EQ(field.text(), QStringLiteral("Acme Corporation"));

    SheetHost::enter(&field, QStringLiteral("Brio Fund"));
    ASSERT_TRUE(host.sheetIsUp());
    owner.heard.clear(); // what typing reported
    // Imitates an owner that refreshes its field while the sheet is open. The selection may change
    // underneath, but the text has to stay, and going back to Acme must be just as silent.
    host.controller.setSelectedSecurity(host.book.bond);
    EXPECT_EQ(field.text(), QStringLiteral("Brio Fund")) << "the owner's refresh leaves the typed text while the sheet is up";
    host.controller.setSelectedSecurity(host.book.acme);
    EXPECT_TRUE(owner.heard.isEmpty()) << "nothing is reported while the sheet is up";
    host.confirm();
    const auto made = securitiesWithName(*host.book.context, QStringLiteral("Brio Fund"));
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(field.text(), QStringLiteral("Brio Fund"));
    // The new security replaces Acme, which was set last while the sheet was open, and the owner
    // hears of it exactly once.
    EXPECT_EQ(host.controller.selectedSecurity(), made.constFirst());
    ASSERT_EQ(owner.heard.size(), 1);
    EXPECT_EQ(orv::objectFromVariant(owner.heard.constFirst()), made.constFirst());

    // Cancelled: the owner's security is shown again and nothing is reported.
    host.controller.setSelectedSecurity(host.book.acme);
    owner.heard.clear();
    SheetHost::enter(&field, QStringLiteral("zz"));
    // Typing may itself report something, so the list is emptied here; what remains after
    // cancelling comes from the cancel alone.
    owner.heard.clear();
    host.cancel();
    EXPECT_EQ(field.text(), QStringLiteral("Acme Corporation"));
    EXPECT_EQ(host.controller.selectedSecurity(), host.book.acme);
    EXPECT_TRUE(owner.heard.isEmpty());

    // With creation off the text is emptied and none reported.
    host.controller.setSupportsCreation(false);
    SheetHost::enter(&field, QStringLiteral("zz"));
    EXPECT_FALSE(host.sheetIsUp());
    EXPECT_TRUE(field.text().isEmpty());
    ASSERT_FALSE(owner.heard.isEmpty());
    // Typing can report earlier values, so the last entry is the one that counts: an invalid
    // variant, meaning no security.
    EXPECT_FALSE(owner.heard.constLast().isValid());
    // The owner is declared after the host and so is destroyed before it. Detaching it keeps the
    // controller from holding a pointer to a dead object while the host is torn down.
    host.controller.setDelegate(nullptr);
}
