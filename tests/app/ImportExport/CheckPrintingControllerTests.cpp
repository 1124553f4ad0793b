// The check printing controller: its refusals and alerts, answered through a scripted presenter;
// the set-up entry for each kind of account; a first setup before printing, whose sheet is
// committed and whose placement the printed pages follow; checks printed to a PDF; the sample page;
// a save that fails leaves the sheet open; the setup sheet's field pop-up and styles.
#include "ExportTestBook.h"

#include "ImportExport/CheckPrinting/ORVCheckPrintingAddressBook.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingCheckInfo.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingStyleState.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingWindow.h"
#include "ImportExport/Public/ORVCheckPrintingController.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Primitives/ORVCLayoutPageBreakPrimitive.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelView.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "Shell/Public/ORVDocumentWindowController.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace {

namespace K = ORVCheckPrintingCheckInfoKeys;

// Answers alerts from its queue (recording their informative texts too) and runs a script on the
// setup sheet: by default the sheet is committed at once.
class CheckControllerTestsPresenter : public apptest::ScriptedPresenter {
public:
    // One text for each alert shown, added before the base class answers, so it can already be
    // read when the alert's completion runs.
    QStringList informativeTexts;
    // Runs inside presentSheet(), before the call that opened the sheet returns. A script has to
    // end the sheet with commit() or cancel(), otherwise the completion does not run. It stays set
    // for later sheets until it is replaced; an empty one means commit at once.
    std::function<void(ORVCheckPrintingWindow*)> sheetScript;
    // Guarded pointers: a sheet destroyed later turns its entry to null, but the entry stays, so
    // the size still counts the sheets opened.
    QList<QPointer<ORVCheckPrintingWindow>> sheets;
    // What happened, in order: "alert:<message>", "sheet".
    QStringList* events = nullptr;

    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        informativeTexts << alert.informativeText;
        if (events)
            events->append(QStringLiteral("alert:") + alert.messageText);
        // The base class comes last because it may run the completion at once, and the event list
        // must show the alert before whatever the completion adds.
        ScriptedPresenter::presentAlert(window, alert, std::move(completion));
    }

    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        // Only the setup sheet is scripted; for any other dialog the cast gives null and the base
        // class handles it.
        auto* setup = qobject_cast<ORVCheckPrintingWindow*>(sheet);
        if (!setup) {
            ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
            return;
        }
        sheets.append(setup);
        if (events)
            events->append(QStringLiteral("sheet"));
        // Connected before the script runs, because the script may finish the sheet straight away
        // and the signal would be missed. The single-shot connection keeps the completion to one
        // call even if the dialog finishes twice.
        QObject::connect(
            sheet, &QDialog::finished, sheet, [completion](int result) { completion(result); }, Qt::SingleShotConnection);
        if (sheetScript)
            sheetScript(setup);
        else
            setup->commit();
    }
};

// Reads the page count out of the PDF's page tree by text search. Both a file that can't be opened
// and one without a match give -1, which no test can mistake for a number of pages.
int checkControllerTestsPdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    // The class [^>] keeps the match inside one dictionary, so a count is not taken from a later
    // object. The plural Pages is needed: single page objects carry the type Page and have no
    // count.
    const QRegularExpression pages(QStringLiteral("/Type\\s*/Pages\\b[^>]*?/Count\\s+(\\d+)"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pages.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The checks of a printed stack, in order (spacers and page breaks left out).
QList<ORVCLayoutPrimitivePtr> checkControllerTestsChecks(const ORVCLayoutPrimitivePtr& pages)
{
    // If the pages are not a stack the list stays empty, so the size assertions in the tests fail
    // before anything is read from it.
    QList<ORVCLayoutPrimitivePtr> checks;
    const auto stack = std::dynamic_pointer_cast<ORVCLayoutStackPrimitive>(pages);
    if (!stack)
        return checks;
    for (const ORVCLayoutPrimitivePtr& child : stack->primitives())
        if (!std::dynamic_pointer_cast<ORVCLayoutSpacerPrimitive>(child) && !std::dynamic_pointer_cast<ORVCLayoutPageBreakPrimitive>(child))
            checks.append(child);
    return checks;
}

// Finds a field of a printed check by panel and cell identifier. A missing panel or cell gives a
// null rectangle, so a wrong identifier shows up as a wrong frame and not as a crash. The check
// itself must not be null.
QRectF checkControllerTestsCellFrame(const ORVCLayoutPrimitivePtr& check, const QString& panelID, const QString& cellID)
{
    auto* panel = dynamic_cast<ORVMLayoutPlacementPanelPrimitive*>(check->primitiveWithIdentifier(panelID));
    const ORVMLayoutPlacementPanelCellPtr cell = panel ? panel->cellWithIdentifier(cellID) : nullptr;
    return cell ? cell->frame() : QRectF();
}

// The fixture replaces two process-wide hooks, the sheet presenter and the beep, for the length of
// a test. Alerts and sheets are answered on the spot, so most tests can look at the outcome as
// soon as the call returns. The accounts come from the base class.
class CheckPrintingController : public exporttest::QIFExportBook {
protected:
    void SetUp() override
    {
        QIFExportBook::SetUp();
        presenter = std::make_shared<CheckControllerTestsPresenter>();
        // The presenter in place before is handed back here and has to be kept, as TearDown() puts
        // it back for the tests that follow.
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        // The hook captures the fixture, so it must be taken out before the fixture is destroyed.
        previousBeep = ORVMSetBeepHook([this] { ++beeps; });
        ASSERT_TRUE(output.isValid());
        // Checking gets both bank numbers, since printing on plain stock is refused without them.
        // An ASSERT in a lambda leaves only the lambda, so a failure here is recorded but SetUp()
        // runs on.
        perform([&] {
            const auto primary = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking);
            ASSERT_TRUE(primary);
            ASSERT_TRUE(primary->setBankRoutingNumber(QStringLiteral("121000358")));
            ASSERT_TRUE(primary->setBankAccountNumber(QStringLiteral("987654321")));
        });
    }

    void TearDown() override
    {
        // Objects waiting on deleteLater() are destroyed now, while the presenter, the hooks and
        // the book are still there for their destructors.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ORVMSetBeepHook(previousBeep);
        ORVMSheetPresenter::setShared(previousPresenter);
        // The base class is torn down last, in the reverse order of SetUp().
        QIFExportBook::TearDown();
    }

    QString idOf(const exporttest::AccountRef& account)
    {
        QString id;
        perform([&] { id = account->uniqueId(); });
        return id;
    }

    // A payment by check from the account to groceries; answers the account side's id.
    QString check(const exporttest::AccountRef& account, const char* payee, const char* amount, std::optional<qint64> number)
    {
        QString id;
        perform([&] {
            // Drops the leading minus to get the other side's amount: -10 becomes 10. The amount
            // must therefore carry a sign; without one its first digit would be lost.
            const QByteArray opposite = QByteArray(amount).mid(1);
            const auto transaction = book(4, exporttest::qifTestsDay(3, 14), payee, {{account, amount}, {groceries, opposite.constData()}});
            // Without a number the transaction is left as booked, which is how the tests get a
            // payment that lacks a check number.
            if (number) {
                orv::Error error;
                EXPECT_TRUE(transaction->setCheckNumber(QVariant::fromValue(*number), &error));
            }
            // The account's side was booked first, so the first line item is the one that belongs
            // to the account and not to groceries.
            id = transaction->orderedLineItems().first()->uniqueID();
        });
        return id;
    }

    // A controller printing to a PDF in the test's folder, without the print panel.
    ORVCheckPrintingController* makeController()
    {
        // The controller is created without a parent and is not deleted by this helper. Callers
        // that look at it later keep a QPointer, which turns null if the controller goes away.
        auto* controller = new ORVCheckPrintingController();
        controller->setAddressBook(&book_);
        controller->setShowsPrintPanel(false);
        // The counter gives each controller a file of its own, checks-1.pdf and so on, so a page
        // count can't come from an earlier run. lastPdf names the file of the newest controller.
        const QString pdf = output.filePath(QStringLiteral("checks-%1.pdf").arg(++printers));
        lastPdf = pdf;
        // The path is captured by value: a later controller changes lastPdf but must not redirect
        // this one's output.
        controller->setPrintSettingsHook([pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::Letter));
        });
        // Collects the outcome of every print in the test, in order and over all controllers. An
        // empty list means that no print job reported back.
        QObject::connect(controller, &ORVCheckPrintingController::didPrint, controller, [this](bool success) { printed.append(success); });
        return controller;
    }

    // The completion says whether a setup was written, not whether checks were printed: an account
    // already set up prints and still answers false. An empty optional means the completion has
    // not run at all. The outcome of printing is in the fixture's list instead.
    struct PrintRun {
        std::optional<bool> completion;
        QPointer<ORVCheckPrintingController> controller;
    };

    PrintRun print(const QStringList& ids, const std::shared_ptr<ORVCAccountingContext>& in = nullptr)
    {
        PrintRun run;
        run.controller = makeController();
        // The callback writes into a local, so it has to run before this function returns. It does
        // so because the scripted presenter answers at once.
        run.controller->printLineItemIDs(ids, in ? in : context, &window, [&run](bool written) { run.completion = written; });
        return run;
    }

    std::optional<int> configure(const QString& accountID, QPointer<ORVCheckPrintingController>* kept = nullptr)
    {
        std::optional<int> response;
        auto* controller = makeController();
        // Handed out before the sheet opens, since sheet scripts run inside the call below and
        // already use this pointer.
        if (kept)
            *kept = controller;
        controller->configureCheckPrintingForWindow(&window, context, accountID, [&response](int code) { response = code; });
        return response;
    }

    // Answers what the context holds for the account, or an empty optional if it was never set up.
    // The load runs inside perform(), like the other model access here.
    std::optional<ORVCheckPrintingAccountSettings> stored(const QString& accountID)
    {
        std::optional<ORVCheckPrintingAccountSettings> settings;
        perform([&] { settings = ORVCheckPrintingStoredSettings::load(*context, accountID); });
        return settings;
    }

    // Sets the account up with the named style through the sheet, committed.
    void setUp(const exporttest::AccountRef& account, const QString& style)
    {
        presenter->sheetScript = [style](ORVCheckPrintingWindow* sheet) {
            sheet->takeSelectedConfigurationFromTag(sheetTagOf(sheet, style));
            sheet->commit();
        };
        // A failed assertion leaves only this helper; the calling test goes on with an account
        // that is not set up.
        ASSERT_EQ(configure(idOf(account)), NSModalResponseOK);
        // Cleared so that later sheets in the test are committed unchanged and do not pick this
        // style again.
        presenter->sheetScript = nullptr;
        ASSERT_TRUE(stored(idOf(account)));
        ASSERT_EQ(stored(idOf(account))->selectedConfigurationName, style);
    }

    // Tags count from one: Voucher is 1, Three Per Page 2 and Wallet 3. That leaves 0 free as the
    // answer for an unknown name, which also fails the test. The positions are those of the full
    // bundled list.
    static int sheetTagOf(ORVCheckPrintingWindow*, const QString& style)
    {
        const QList<ORVCheckPrintingConfiguration> styles = ORVCheckPrintingConfiguration::bundledConfigurations(false);
        for (int i = 0; i < styles.size(); ++i)
            if (styles.at(i).name == style)
                return i + 1;
        ADD_FAILURE() << "no style " << style.toStdString();
        return 0;
    }

    // Held as the concrete type so that tests can set scripts and read the recorded alerts, while
    // the shared presenter slot holds the same object.
    std::shared_ptr<CheckControllerTestsPresenter> presenter;
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    ORVMBeepHook previousBeep;
    // Controllers get the address of this member, so it has to outlive the test body.
    ORVCheckPrintingInMemoryAddressBook book_;
    QWidget window;
    QTemporaryDir output;
    QString lastPdf;
    int printers = 0;
    int beeps = 0;
    QList<bool> printed;
};

TEST_F(CheckPrintingController, IdsThatResolveToNothingBeepWithoutAnAlert)
{
    // One identifier is unknown and one is empty. The run as a whole beeps once, not once for
    // each, and ends before a print job starts.
    const PrintRun run = print({QStringLiteral("no-such-line-item"), QString()});
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(run.completion, false);
    EXPECT_TRUE(presenter->alerts.isEmpty());
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(CheckPrintingController, LineItemsOfTwoAccountsAreRefused)
{
    // Without a setup the run would stop at the question about setting up first, and the refusal
    // for two accounts would not be reached.
    setUp(checking, QStringLiteral("Voucher"));
    const PrintRun run =
        print({check(checking, "Pat Doe", "-10", 101), check(checking, "Sam Roe", "-20", 102), check(savings, "Lee Poe", "-30", 7)});
    // The whole run is refused: the two payments from checking are not printed either.
    EXPECT_EQ(run.completion, false);
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("We can't print all of these at once.")});
    ASSERT_GE(presenter->informativeTexts.size(), 1) << "the texts shown, the refusal's last";
    EXPECT_EQ(presenter->informativeTexts.last(),
              QStringLiteral("Please ensure that all selected transactions come from a single source account."));
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(beeps, 0);
}

TEST_F(CheckPrintingController, SettingUpSomethingOtherThanAPrimaryAccountIsRefused)
{
    presenter->alertAnswers = {NSAlertFirstButtonReturn};
    // The sheet never opens, so the code that comes back is the one of the alert's button.
    EXPECT_EQ(configure(idOf(groceries)), NSAlertFirstButtonReturn);
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Check printing is not supported for this account type.")});
    EXPECT_TRUE(presenter->sheets.isEmpty());
}

TEST_F(CheckPrintingController, SettingsStoredForACategoryPrintNothingAndSaySo)
{
    // Settings kept under an id that is no primary account (a category's).
    ORVCheckPrintingAccountSettings settings;
    // With settings in place the run gets past the question about setting up, so it is the
    // account's kind that stops it.
    settings.selectedConfigurationName = QStringLiteral("Voucher");
    orv::Error error;
    bool saved = false;
    perform([&] { saved = ORVCheckPrintingStoredSettings::save(*context, idOf(groceries), settings, &error); });
    ASSERT_TRUE(saved) << error.debugDescription().toStdString();
    QString groceriesSide;
    perform([&] {
        const auto transaction = book(4, exporttest::qifTestsDay(3, 14), "Market", {{checking, "-5"}, {groceries, "5"}});
        // The category's side was booked second, so it is the last line item. Printing by its
        // identifier makes groceries the source account.
        groceriesSide = transaction->orderedLineItems().last()->uniqueID();
    });
    const PrintRun run = print({groceriesSide});
    EXPECT_EQ(run.completion, false);
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Check printing is not supported for this account type.")});
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(CheckPrintingController, ASavingsAccountOpensTheSheetStraightAway)
{
    QStringList events;
    presenter->events = &events;
    EXPECT_EQ(configure(idOf(savings)), NSModalResponseOK);
    // Exactly one event: no alert comes before the sheet. The presenter's default commits it,
    // which stores the settings.
    EXPECT_EQ(events, QStringList{QStringLiteral("sheet")});
    ASSERT_TRUE(stored(idOf(savings)));
}

TEST_F(CheckPrintingController, ACreditCardIsSetUpOnlyForPreprintedStock)
{
    // Cancel on the pre-printed stock alert ends the run with the Cancel button's code.
    presenter->alertAnswers = {NSAlertSecondButtonReturn};
    // The completion gets the alert button's code, which tells this case from a cancelled sheet.
    // Nothing has been opened or stored at this point.
    EXPECT_EQ(configure(idOf(card)), NSAlertSecondButtonReturn);
    EXPECT_EQ(presenter->alerts,
              QStringList{QStringLiteral("Check printing for this account type is only supported for pre-printed check stock.")});
    ASSERT_GE(presenter->informativeTexts.size(), 1) << "the texts shown, the refusal's last";
    EXPECT_EQ(presenter->informativeTexts.last(), QStringLiteral("You will not be able to print check numbers or MICR lines."));
    EXPECT_TRUE(presenter->sheets.isEmpty());
    EXPECT_FALSE(stored(idOf(card)));

    // OK opens the sheet with styles that have no MICR or number fields.
    presenter->alertAnswers = {NSAlertFirstButtonReturn};
    QStringList cellIDs;
    // The entries are read before the commit, while the sheet is still filled. The locals are
    // captured by reference, which works because the script runs within configure().
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        for (int i = 0; i < sheet->cellPopup()->count(); ++i)
            cellIDs.append(sheet->cellPopup()->itemText(i));
        sheet->commit();
    };
    QPointer<ORVCheckPrintingController> controller;
    EXPECT_EQ(configure(idOf(card), &controller), NSModalResponseOK);
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->requiresPreprintedStock());
    // Checked in the styles the controller holds as well as in the pop-up, since a cell merely
    // missing from the pop-up could still be printed.
    for (const ORVCheckPrintingConfiguration& style : controller->configurations())
        for (const ORVCheckPrintingPanelConfiguration& panel : style.panelConfigurations)
            for (const ORVCheckPrintingCellConfiguration& cell : panel.cells) {
                EXPECT_NE(cell.cellID, QStringLiteral("micr")) << style.name.toStdString();
                EXPECT_NE(cell.cellID, QStringLiteral("number")) << style.name.toStdString();
            }
    // The two checks that follow would pass on an empty list as well, so the list has to have
    // entries first.
    EXPECT_FALSE(cellIDs.isEmpty());
    EXPECT_FALSE(cellIDs.contains(QStringLiteral("MICR Line")));
    EXPECT_FALSE(cellIDs.contains(QStringLiteral("Check Number")));
    ASSERT_TRUE(stored(idOf(card)));
}

TEST_F(CheckPrintingController, ACreditCardSetUpOncePrintsAndSetsUpAgainWithoutBankNumbers)
{
    presenter->alertAnswers = {NSAlertFirstButtonReturn};
    // Uses up the only scripted answer; the runs below are expected to need none.
    ASSERT_EQ(configure(idOf(card)), NSModalResponseOK);
    // Set up again: no alert this time, and still no MICR or number field to place.
    QStringList fields;
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        for (int i = 0; i < sheet->cellPopup()->count(); ++i)
            fields.append(sheet->cellPopup()->itemText(i));
        sheet->commit();
    };
    ASSERT_EQ(configure(idOf(card)), NSModalResponseOK);
    // Still one alert, the first setup's: the stored setup is enough to skip the question, and the
    // fields stay filtered without it.
    EXPECT_EQ(presenter->alerts.size(), 1);
    EXPECT_FALSE(fields.isEmpty());
    EXPECT_FALSE(fields.contains(QStringLiteral("MICR Line")));
    EXPECT_FALSE(fields.contains(QStringLiteral("Check Number")));

    // A card has no bank numbers and its payment no check number: the pre-printed check prints.
    const PrintRun run = print({check(card, "Pat Doe", "-45", std::nullopt)});
    // False because the setup was already there and nothing new was written. That the check did
    // print is seen from the list of print outcomes.
    EXPECT_EQ(run.completion, false);
    EXPECT_EQ(presenter->alerts.size(), 1) << presenter->alerts.join('|').toStdString();
    EXPECT_EQ(printed, QList<bool>{true});
}

TEST_F(CheckPrintingController, AFirstSetupCommitsBeforeTheChecksPrintWhereTheyWereMoved)
{
    const QString id = check(checking, "Pat Doe", "-1234.56", 1001);
    QStringList events;
    presenter->events = &events;
    presenter->alertAnswers = {NSAlertFirstButtonReturn};
    double movedTo = -1;
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        // The payee field moved one step to the right: an eighth of an inch.
        const int payee = sheet->cellPopup()->findText(QStringLiteral("Payee"));
        // An ASSERT in a script returns from the script alone. The sheet is then neither committed
        // nor cancelled, and the completion stays unset.
        ASSERT_GE(payee, 0);
        sheet->cellPopup()->setCurrentIndex(payee);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user. The signal is sent by hand so that the sheet selects the field that the stepper
        // then moves.
        emit sheet->cellPopup()->activated(payee);
        sheet->nudgeStepper('x')->step(1);
        ASSERT_EQ(sheet->cellPopup()->currentText(), QStringLiteral("Payee"));
        sheet->commit();
    };
    PrintRun run;
    run.controller = makeController();
    QObject::connect(run.controller, &ORVCheckPrintingController::didPrint, [&events] { events.append(QStringLiteral("printed")); });
    // Called directly and not through print(), since the callback here also has to commit the
    // context.
    run.controller->printLineItemIDs({id}, context, &window, [&](bool written) {
        run.completion = written;
        events.append(QStringLiteral("completion"));
        // The caller commits its context on YES.
        orv::Error error;
        // The controller leaves the commit of the caller's context to the caller. The event list
        // below shows the order this relies on: the completion, with its commit, runs before the
        // checks print.
        if (written) {
            bool committed = false;
            perform([&] { committed = context->commitChanges(&error); });
            EXPECT_TRUE(committed) << error.debugDescription().toStdString();
        }
    });
    EXPECT_EQ(run.completion, true);
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("alert:This account is not configured for check printing."), QStringLiteral("sheet"),
                           QStringLiteral("completion"), QStringLiteral("printed")}));
    ASSERT_GE(presenter->informativeTexts.size(), 1) << "the set-up's question first";
    EXPECT_EQ(presenter->informativeTexts.first(), QStringLiteral("We'll need to set up check printing first."));
    ASSERT_TRUE(stored(idOf(checking))) << "the setup reached the caller's context";
    ASSERT_TRUE(run.controller);
    const QList<ORVCLayoutPrimitivePtr> checks = checkControllerTestsChecks(run.controller->lastPrintedPages());
    ASSERT_EQ(checks.size(), 1);
    ASSERT_GE(ORVCheckPrintingConfiguration::bundledConfigurations(false).size(), 1) << "the voucher style first";
    // The default style gives the frame that the payee field would have if it had not been moved.
    const ORVCheckPrintingConfiguration voucher = ORVCheckPrintingConfiguration::bundledConfigurations(false).first();
    ASSERT_EQ(voucher.name, QStringLiteral("Voucher"));
    ASSERT_GE(voucher.panelConfigurations.size(), 1) << "the check panel first";
    QRectF defaultFrame;
    for (const ORVCheckPrintingCellConfiguration& cell : voucher.panelConfigurations.first().cells)
        if (cell.cellID == QStringLiteral("payee"))
            defaultFrame = cell.frame;
    movedTo = checkControllerTestsCellFrame(checks.first(), voucher.checkPanelID, QStringLiteral("payee")).x();
    // One step is an eighth of an inch, 72 / 8 = 9 points. Reading the frame from the printed
    // check shows that the edit reached the paper and not just the stored settings.
    EXPECT_EQ(movedTo, defaultFrame.x() + 9);
    EXPECT_EQ(checks.first()->representedObject().toMap().value(K::payee).toString(), QStringLiteral("Pat Doe"));
}

TEST_F(CheckPrintingController, CancellingTheFirstSetupWritesAndPrintsNothing)
{
    const QString id = check(checking, "Pat Doe", "-12", 1001);
    presenter->alertAnswers = {NSAlertFirstButtonReturn};
    // The alert is answered with its first button, so the sheet does open; it is the sheet's
    // cancel that ends the run, with no settings left behind.
    presenter->sheetScript = [](ORVCheckPrintingWindow* sheet) { sheet->cancel(); };
    const PrintRun run = print({id});
    EXPECT_EQ(run.completion, false);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_FALSE(stored(idOf(checking)));
}

TEST_F(CheckPrintingController, MissingBankNumbersOrCheckNumbersAreNamed)
{
    setUp(checking, QStringLiteral("Voucher"));
    // A check number but no MICR line: the account is named.
    perform([&] { ASSERT_TRUE(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking)->setBankRoutingNumber(QString())); });
    // This payment has a check number, so the missing routing number alone is what stops it.
    PrintRun run = print({check(checking, "Pat Doe", "-10", 101)});
    EXPECT_EQ(run.completion, false);
    ASSERT_GE(presenter->alerts.size(), 1) << "the refusal last";
    ASSERT_GE(presenter->informativeTexts.size(), 1) << "the refusal's text last";
    EXPECT_EQ(presenter->alerts.last(), QStringLiteral("Some information is missing."));
    EXPECT_EQ(presenter->informativeTexts.last(),
              QStringLiteral("Please provide an account number and ABA number for the account Checking."));
    EXPECT_TRUE(printed.isEmpty());

    // Bank numbers but no check number: the transaction number is asked for, one or several.
    perform([&] {
        // Put back, so that the cases below fail on the check number and not on the bank numbers.
        ASSERT_TRUE(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking)->setBankRoutingNumber(QStringLiteral("121000358")));
    });
    run = print({check(checking, "Sam Roe", "-20", std::nullopt)});
    EXPECT_EQ(presenter->informativeTexts.last(),
              QStringLiteral("Please make sure that the selected transaction has a transaction number."));
    // Only one of the two payments lacks a number, yet the text is in the plural: the wording goes
    // by how many are selected, not by how many are incomplete.
    run = print({check(checking, "Sam Roe", "-20", std::nullopt), check(checking, "Lee Poe", "-30", 103)});
    EXPECT_EQ(presenter->informativeTexts.last(),
              QStringLiteral("Please make sure that the selected transactions have transaction numbers."));
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(CheckPrintingController, FiveChecksPrintOnTwoPagesOfAPdf)
{
    setUp(checking, QStringLiteral("Three Per Page"));
    QStringList ids;
    // The temporary byte array behind constData() lives until the end of the full expression, so
    // the pointer is still valid while check() runs.
    for (int i = 0; i < 5; ++i)
        ids.append(check(checking, QStringLiteral("Payee %1").arg(i + 1).toUtf8().constData(), "-10", 2000 + i));
    const PrintRun run = print(ids);
    EXPECT_EQ(run.completion, false) << "nothing was written";
    ASSERT_EQ(printed, QList<bool>{true});
    // At three checks a page, five checks take one full page and a second with two.
    EXPECT_EQ(checkControllerTestsPdfPageCount(lastPdf), 2);
    ASSERT_TRUE(run.controller);
    EXPECT_EQ(run.controller->checksPerPage(), 3);
    const QList<ORVCLayoutPrimitivePtr> checks = checkControllerTestsChecks(run.controller->lastPrintedPages());
    ASSERT_EQ(checks.size(), 5);
    // The checks come out in the order the identifiers were given, with numbers 2000 to 2004 as
    // booked.
    for (int i = 0; i < 5; ++i) {
        const QVariantMap info = checks.at(i)->representedObject().toMap();
        EXPECT_EQ(info.value(K::payee).toString(), QStringLiteral("Payee %1").arg(i + 1));
        EXPECT_EQ(info.value(K::checkNumber).toString(), QString::number(2000 + i)) << "printing assigns no numbers";
    }
}

TEST_F(CheckPrintingController, AStoredTopMarginStartsEveryPage)
{
    presenter->sheetScript = [](ORVCheckPrintingWindow* sheet) {
        sheet->takeSelectedConfigurationFromTag(sheetTagOf(sheet, QStringLiteral("Three Per Page")));
        // Two steps of 9 points make 18 points, a quarter of an inch.
        sheet->topMarginStepper()->step(1);
        sheet->topMarginStepper()->step(1);
        EXPECT_EQ(sheet->topMarginField()->text(), QStringLiteral("1/4\""));
        sheet->commit();
    };
    ASSERT_EQ(configure(idOf(checking)), NSModalResponseOK);
    // The stored margin is in points, not in the inches that the field shows.
    ASSERT_EQ(stored(idOf(checking))->selectedStyle()->topMarginHeight, 18);
    QStringList ids;
    // Four checks at three a page force a second page, so that the margin can be seen on more than
    // the first one.
    for (int i = 0; i < 4; ++i)
        ids.append(check(checking, "Pat Doe", "-10", 300 + i));
    const PrintRun run = print(ids);
    ASSERT_TRUE(run.controller);
    const auto stack = std::dynamic_pointer_cast<ORVCLayoutStackPrimitive>(run.controller->lastPrintedPages());
    ASSERT_TRUE(stack);
    const QList<ORVCLayoutPrimitivePtr> children = stack->primitives();
    // Spacer, three checks, page break, spacer, one check.
    ASSERT_EQ(children.size(), 7);
    // Position 0 starts the first page. The three checks follow at 1 to 3 and the page break at 4,
    // so 5 is where the second page starts.
    for (int index : {0, 5}) {
        const auto spacer = std::dynamic_pointer_cast<ORVCLayoutSpacerPrimitive>(children.at(index));
        ASSERT_TRUE(spacer) << index;
        EXPECT_EQ(spacer->canonicalSize().height(), 18) << index;
    }
}

TEST_F(CheckPrintingController, TheSamplePageNumbersItsChecksFromAThousand)
{
    QList<QVariantMap> sample;
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        sheet->takeSelectedConfigurationFromTag(sheetTagOf(sheet, QStringLiteral("Three Per Page")));
        // The sample prints while the sheet is open, with the style as it stands in the editor. It
        // uses the same settings hook, so it goes to the PDF as well.
        sheet->printSample();
        sheet->cancel();
    };
    QPointer<ORVCheckPrintingController> controller;
    EXPECT_EQ(configure(idOf(checking), &controller), NSModalResponseCancel);
    ASSERT_TRUE(controller);
    ASSERT_EQ(printed, QList<bool>{true});
    const QList<ORVCLayoutPrimitivePtr> checks = checkControllerTestsChecks(controller->lastPrintedPages());
    // One page of the chosen style holds three checks, and the sample fills exactly one page.
    ASSERT_EQ(checks.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QVariantMap info = checks.at(i)->representedObject().toMap();
        EXPECT_EQ(info.value(K::checkNumber).toInt(), 1000 + i);
        // The MICR line ends with the same number as the check, so both have to count up together:
        // 1000, 1001, 1002.
        EXPECT_TRUE(info.value(K::micr).toString().endsWith(QString::number(1000 + i))) << info.value(K::micr).toString().toStdString();
    }
    EXPECT_EQ(checkControllerTestsPdfPageCount(lastPdf), 1);
    EXPECT_FALSE(stored(idOf(checking))) << "cancelling stores nothing";
}

TEST_F(CheckPrintingController, AFailedSaveKeepsTheSheetOpenAndTheStoreUnchanged)
{
    QPointer<ORVCheckPrintingController> controller;
    bool stillOpen = false;
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        sheet->commit();
        // Read between the failed commit and the cancel: the error has been shown, the dialog has
        // not been accepted and the controller still holds this sheet.
        stillOpen = !presenter->errors.isEmpty() && sheet->result() == 0 && controller && controller->window() == sheet;
        // The failed commit leaves the sheet open, so the script has to cancel it for the
        // completion to run.
        sheet->cancel();
    };
    // Made by hand, because configure() opens the sheet at once and would leave no moment to set
    // the commit hook.
    auto* made = makeController();
    controller = made;
    made->setCommitHook([](orv::Error* error) {
        *error = orv::Error::make(QStringLiteral("NSCocoaErrorDomain"), 134030, QStringLiteral("The disk is full."));
        return false;
    });
    std::optional<int> response;
    made->configureCheckPrintingForWindow(&window, context, idOf(checking), [&](int code) { response = code; });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(response, NSModalResponseCancel);
    ASSERT_EQ(presenter->errors.size(), 1);
    EXPECT_TRUE(presenter->errors.first().contains(QStringLiteral("The disk is full."))) << presenter->errors.first().toStdString();
    // The failed commit must not leave its settings behind in the context, where a later commit
    // would write them after all.
    EXPECT_FALSE(stored(idOf(checking)));
}

TEST_F(CheckPrintingController, ABlankPayerStoresNothingAndTheSampleShowsTheDefault)
{
    QString sampleBlock;
    QPointer<ORVCheckPrintingController> controller;
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        sheet->showPayerPopover();
        // Only blanks and a line break, which count as no payer at all.
        sheet->payerTextView()->setPlainText(QStringLiteral("  \n "));
        sampleBlock = controller->dummyCheckInfo().value(K::nameAndAddress).toString();
        sheet->commit();
    };
    ASSERT_EQ(configure(idOf(checking), &controller), NSModalResponseOK);
    // The default block is shown in the sample only. The stored payer stays empty, so placeholder
    // text does not end up among the account's settings.
    EXPECT_EQ(sampleBlock, QStringLiteral("Your Name\n123 Your St\nSomewhere, CA 92929"));
    ASSERT_TRUE(stored(idOf(checking)));
    EXPECT_TRUE(stored(idOf(checking))->payerNameAndAddress.isEmpty());

    // A payer typed with blanks around it is stored trimmed and loads back into the popover.
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        sheet->showPayerPopover();
        // The outer line breaks are removed, while the one between the two lines has to stay, as
        // it separates name and address.
        sheet->payerTextView()->setPlainText(QStringLiteral("\nPat Doe\n1 Elm St\n"));
        sheet->commit();
    };
    ASSERT_EQ(configure(idOf(checking)), NSModalResponseOK);
    EXPECT_EQ(stored(idOf(checking))->payerNameAndAddress, QStringLiteral("Pat Doe\n1 Elm St"));
    QString shown;
    // Opened a third time to see what is loaded from the store; the cancel keeps this look from
    // changing it.
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        sheet->showPayerPopover();
        shown = sheet->payerTextView()->toPlainText();
        sheet->cancel();
    };
    ASSERT_EQ(configure(idOf(checking)), NSModalResponseCancel);
    EXPECT_EQ(shown, QStringLiteral("Pat Doe\n1 Elm St"));
}

TEST_F(CheckPrintingController, TwoSelectedFieldsShowMultipleUntilOneIsLetGo)
{
    QPointer<ORVCheckPrintingController> controller;
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        QComboBox* popup = sheet->cellPopup();
        // The cells are in the same order as the pop-up's entries, so the cell at position 0
        // belongs to entry 0.
        const QList<ORVMLayoutPlacementPanelCellPtr> cells = controller->allCells();
        ASSERT_GE(cells.size(), 2);
        const int items = popup->count();
        // Calls the controller as a panel does when one of its cells is selected, without needing
        // a mouse.
        controller->placementPanelDidSelectCell(cells.at(0).get());
        EXPECT_TRUE(popup->isEnabled());
        EXPECT_EQ(popup->currentIndex(), 0);
        controller->placementPanelDidSelectCell(cells.at(1).get());
        EXPECT_FALSE(popup->isEnabled());
        EXPECT_EQ(popup->currentText(), QStringLiteral("Multiple"));
        // The word Multiple is an extra entry that is there only while two or more fields are
        // selected. Code that uses pop-up positions as cell positions must not count it.
        EXPECT_EQ(popup->count(), items + 1);
        controller->placementPanelDidDeselectCell(cells.at(0).get());
        EXPECT_TRUE(popup->isEnabled());
        EXPECT_EQ(popup->count(), items) << "the Multiple item is gone";
        // The first cell was let go, so the entry moves to the second one, at position 1.
        EXPECT_EQ(popup->currentIndex(), 1);
        sheet->cancel();
    };
    ASSERT_EQ(configure(idOf(checking), &controller), NSModalResponseCancel);
}

TEST_F(CheckPrintingController, TheFieldPopUpBringsAHiddenFieldBack)
{
    QPointer<ORVCheckPrintingController> controller;
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        const QList<ORVMLayoutPlacementPanelCellPtr> cells = controller->allCells();
        const int memo = sheet->cellPopup()->findText(QStringLiteral("Memo"));
        ASSERT_GE(memo, 0);
        // The pop-up position is used as a position in the cell list, so it is checked against
        // that list before at() is called.
        ASSERT_LT(memo, cells.size());
        cells.at(memo)->setHidden(true);
        // Stands for the user picking the entry, which does two things: the field is shown again
        // and becomes the only one selected.
        emit sheet->cellPopup()->activated(memo);
        EXPECT_FALSE(cells.at(memo)->hidden());
        EXPECT_EQ(controller->selectedCells(), QList<ORVMLayoutPlacementPanelCellPtr>{cells.at(memo)});
        sheet->cancel();
    };
    ASSERT_EQ(configure(idOf(checking), &controller), NSModalResponseCancel);
}

TEST_F(CheckPrintingController, ChoosingTheSelectedStyleAgainKeepsItsEdits)
{
    QPointer<ORVCheckPrintingController> controller;
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        // The index counts from zero and the tags from one, so the index plus one is the tag of
        // the style already selected.
        const int selected = controller->selectedConfigurationIndex();
        sheet->checkHeightStepper()->step(1);
        const double raised = controller->placement()->checkHeight();
        sheet->takeSelectedConfigurationFromTag(selected + 1);
        EXPECT_EQ(controller->placement()->checkHeight(), raised);
        // Another style starts from its own defaults, and so does the first one chosen again.
        sheet->takeSelectedConfigurationFromTag(selected == 0 ? 2 : 1);
        sheet->takeSelectedConfigurationFromTag(selected + 1);
        // One step is 9 points, so this is the height before the edit. Leaving the style dropped
        // the change, while choosing the same style above did not.
        EXPECT_EQ(controller->placement()->checkHeight(), raised - 9);
        sheet->cancel();
    };
    ASSERT_EQ(configure(idOf(checking), &controller), NSModalResponseCancel);
}

} // namespace

TEST_F(CheckPrintingController, TheSheetAnswersTheMouseAndTheKeyboard)
{
    // A click on the margin stepper's up arrow, then Return: the sheet is committed.
    presenter->sheetScript = [](ORVCheckPrintingWindow* sheet) {
        // The sheet is shown so that the click and the key press go to a visible window.
        sheet->show();
        // The stepper's arrows are tool buttons that are found by their object names.
        auto* up = sheet->topMarginStepper()->findChild<QToolButton*>(QStringLiteral("up"));
        ASSERT_TRUE(up);
        QTest::mouseClick(up, Qt::LeftButton);
        EXPECT_EQ(sheet->topMarginField()->text(), QStringLiteral("1/8\""));
        QTest::keyClick(sheet, Qt::Key_Return);
    };
    ASSERT_EQ(configure(idOf(checking)), NSModalResponseOK);
    ASSERT_TRUE(stored(idOf(checking)));
    // An eighth of an inch is 9 points.
    EXPECT_EQ(stored(idOf(checking))->selectedStyle()->topMarginHeight, 9);

    // Escape cancels: the stored margin stays.
    presenter->sheetScript = [](ORVCheckPrintingWindow* sheet) {
        sheet->show();
        EXPECT_EQ(sheet->topMarginField()->text(), QStringLiteral("1/8\"")) << "the stored margin is shown";
        // The margin goes up to 18 points in the sheet before Escape, so the 9 points found
        // afterwards show that the edit was dropped.
        QTest::mouseClick(sheet->topMarginStepper()->findChild<QToolButton*>(QStringLiteral("up")), Qt::LeftButton);
        QTest::keyClick(sheet, Qt::Key_Escape);
    };
    ASSERT_EQ(configure(idOf(checking)), NSModalResponseCancel);
    EXPECT_EQ(stored(idOf(checking))->selectedStyle()->topMarginHeight, 9);
}

TEST_F(CheckPrintingController, TheSheetUndoesItsEditsAndTheFontPanelLeavesLockedFieldsAlone)
{
    QPointer<ORVCheckPrintingController> controller;
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        // The top margin stepped down stays at 0; stepped up it is an eighth; undo takes it back.
        sheet->topMarginStepper()->step(-1);
        // A step below zero is held at 0, so the next step up gives exactly 9 points.
        EXPECT_EQ(controller->placement()->topMargin(), 0);
        sheet->topMarginStepper()->step(1);
        EXPECT_EQ(sheet->topMarginField()->text(), QStringLiteral("1/8\""));
        // Undo has to bring back both the value in the placement and the text in the field.
        sheet->undo();
        EXPECT_EQ(controller->placement()->topMargin(), 0);
        EXPECT_EQ(sheet->topMarginField()->text(), QStringLiteral("0\""));

        const QList<ORVMLayoutPlacementPanelCellPtr> cells = controller->allCells();
        // Uses EXPECT because ASSERT needs a function that returns nothing. A name that isn't
        // found gives -1, which the range check below catches before any cell is read.
        const auto cellNamed = [&](const QString& name) {
            const int index = sheet->cellPopup()->findText(name);
            EXPECT_GE(index, 0) << name.toStdString();
            return index;
        };
        const int payee = cellNamed(QStringLiteral("Payee"));
        const int micr = cellNamed(QStringLiteral("MICR Line"));
        ASSERT_TRUE(payee >= 0 && payee < cells.size() && micr >= 0 && micr < cells.size());
        // Copies of the fonts, taken before the changes, so that there is something to compare
        // with afterwards.
        const QFont payeeBefore = *ORVCheckPrintingStyleState::cellFont(*cells.at(payee));
        const QFont micrBefore = *ORVCheckPrintingStyleState::cellFont(*cells.at(micr));
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSizeF(15);

        // The font panel works on the selected field, so the field has to be picked first.
        emit sheet->cellPopup()->activated(payee);
        sheet->showFontPanel();
        ASSERT_TRUE(sheet->fontPanel());
        // It must not block the sheet: another field is picked below while the panel stays open.
        EXPECT_FALSE(sheet->fontPanel()->isModal());
        // Changing the current font makes the panel emit its signal, and the field takes the font
        // at once, without an OK.
        sheet->fontPanel()->setCurrentFont(chosen);
        EXPECT_EQ(ORVCheckPrintingStyleState::cellFont(*cells.at(payee))->pointSizeF(), 15);
        EXPECT_EQ(ORVCheckPrintingStyleState::cellFont(*cells.at(payee))->family(), chosen.family());

        emit sheet->cellPopup()->activated(micr);
        QFont other(QStringLiteral("DejaVu Sans"));
        other.setPointSizeF(20);
        sheet->fontPanel()->setCurrentFont(other);
        EXPECT_EQ(*ORVCheckPrintingStyleState::cellFont(*cells.at(micr)), micrBefore) << "the MICR line's font is locked";

        // One undo takes back the payee's font. So the font refused for the MICR line left no step
        // of its own on the undo stack.
        sheet->undo();
        EXPECT_EQ(ORVCheckPrintingStyleState::cellFont(*cells.at(payee))->pointSizeF(), payeeBefore.pointSizeF());
        sheet->cancel();
        EXPECT_FALSE(sheet->fontPanel() && sheet->fontPanel()->isVisible()) << "the font panel goes with the sheet";
    };
    ASSERT_EQ(configure(idOf(checking), &controller), NSModalResponseCancel);
}

namespace {

// Kept outside the fixture because a Qt message handler is a plain function pointer and can't
// capture anything.
QtMessageHandler checkControllerTestsPreviousHandler = nullptr;
QStringList* checkControllerTestsMessages = nullptr;

// While a list is set, messages go into it and are not passed on. Without a list they go to the
// handler that was installed before.
void checkControllerTestsRecordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (checkControllerTestsMessages)
        checkControllerTestsMessages->append(message);
    else if (checkControllerTestsPreviousHandler)
        checkControllerTestsPreviousHandler(type, context, message);
}

TEST_F(CheckPrintingController, PrintsWithTheDocumentsSettingsElseInPortrait)
{
    setUp(checking, QStringLiteral("Voucher"));
    const QString id = check(checking, "Pat Doe", "-10", 101);
    QList<QPageLayout::Orientation> orientations;
    // Prints the same check from a given window and records the page orientation that the
    // controller had set up by then.
    const auto printFrom = [&](QWidget* from) -> void {
        auto* controller = makeController();
        // Replaces the hook from makeController(), so it has to choose the PDF output again. The
        // orientation is read first, before anything on the printer is changed.
        controller->setPrintSettingsHook([&orientations, pdf = lastPdf](QPrinter& printer) {
            orientations.append(printer.pageLayout().orientation());
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        });
        controller->printLineItemIDs({id}, context, from, {});
    };

    // A window of the document: a copy of the document's print settings.
    document.printInfo()->setPageOrientation(QPageLayout::Landscape);
    ORVDocumentWindowController documentWindow(&document, QStringLiteral("test-window"));
    printFrom(static_cast<QWidget*>(documentWindow.window()));
    // Any other window: the shared settings in portrait, and a line in the log says so.
    QStringList messages;
    // The list is set before the handler is installed, and the old handler is back before the list
    // is cleared, so only this second print is recorded.
    checkControllerTestsMessages = &messages;
    checkControllerTestsPreviousHandler = qInstallMessageHandler(checkControllerTestsRecordMessage);
    printFrom(&window);
    qInstallMessageHandler(checkControllerTestsPreviousHandler);
    checkControllerTestsMessages = nullptr;
    // Landscape comes from the document and portrait from the fallback, in the order of the two
    // prints.
    EXPECT_EQ(orientations, (QList<QPageLayout::Orientation>{QPageLayout::Landscape, QPageLayout::Portrait}));
    EXPECT_TRUE(messages.contains(QStringLiteral("We couldn't get the document print info, forcing to portrait")))
        << messages.join('|').toStdString();
    EXPECT_EQ(printed, (QList<bool>{true, true}));
}

TEST_F(CheckPrintingController, ChecksFromASelectionPrintAndTheDocumentKeepsTheSetup)
{
    // Saved once, so that the document has a package to save into.
    QTemporaryDir packages;
    ASSERT_TRUE(packages.isValid());
    const QUrl url = QUrl::fromLocalFile(packages.filePath(QStringLiteral("Checks.tallora")));
    orv::Error error;
    ASSERT_TRUE(document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
        << error.debugDescription().toStdString();

    const QString first = check(checking, "Pat Doe", "-1234.56", 1001);
    const QString second = check(checking, "Sam Roe", "-20", 1002);
    bool committed = false;
    presenter->alertAnswers = {NSAlertFirstButtonReturn};
    PrintRun run;
    run.controller = makeController();
    run.controller->printLineItemIDs({first, second}, context, &window, [&](bool written) {
        run.completion = written;
        // The completion comes before printing, so the setup is committed by the time the checks
        // print. Only what was committed is looked for in the saved package below.
        if (written)
            perform([&] { committed = context->commitChanges(&error); });
    });
    ASSERT_EQ(run.completion, true);
    ASSERT_TRUE(committed) << error.debugDescription().toStdString();
    ASSERT_EQ(printed, QList<bool>{true});
    // The voucher style has one check a page, so two checks make two pages.
    EXPECT_EQ(checkControllerTestsPdfPageCount(lastPdf), 2) << "a voucher check a page";
    ASSERT_TRUE(document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::Save, &error))
        << error.debugDescription().toStdString();

    // A second document reads the package, so the values below come from the disk and not from the
    // context that wrote them.
    ORVDocument saved;
    ASSERT_TRUE(saved.readFromURL(url, ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
    const auto savedContext = saved.accountingContext();
    std::optional<ORVCheckPrintingAccountSettings> settings;
    QList<std::optional<qint64>> numbers;
    // The new document has a context of its own, and its objects are read inside that context's
    // block. The fixture's perform() serves the other one.
    savedContext->performBlockAndWait([&] {
        settings = ORVCheckPrintingStoredSettings::load(*savedContext, idOf(checking));
        // A line item that isn't found adds nothing, so the list comes out too short and the
        // comparison below fails.
        for (const QString& id : {first, second})
            if (const auto lineItem = lineItemForId(*savedContext, id))
                numbers.append(lineItem->transaction()->checkNumber());
    });
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->selectedConfigurationName, QStringLiteral("Voucher"));
    // Printing gives no numbers and takes none away.
    EXPECT_EQ(numbers, (QList<std::optional<qint64>>{1001, 1002}));
    saved.close();
}

TEST_F(CheckPrintingController, TheEditorAnswersThePanelsAboutTheirMirrorsAndSiblings)
{
    QPointer<ORVCheckPrintingController> controller;
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        sheet->takeSelectedConfigurationFromTag(sheetTagOf(sheet, QStringLiteral("Three Per Page")));
        const auto check = controller->panelOfSelectedStyle(QStringLiteral("three-check"));
        const auto second = controller->panelOfSelectedStyle(QStringLiteral("three-check-2"));
        const auto third = controller->panelOfSelectedStyle(QStringLiteral("three-check-3"));
        // All three panels are needed below; a null one would be dereferenced.
        ASSERT_TRUE(check && second && third);
        const auto delegate = check->delegate();
        ASSERT_TRUE(delegate) << "the editor's owner is every panel's delegate";
        EXPECT_EQ(second->delegate(), delegate);
        // The relation runs one way. The check knows both its mirrors, and a mirror has none of
        // its own.
        EXPECT_EQ(delegate->placementPanelMirrorsOfPanel(check.get()), (QList<ORVMLayoutPlacementPanelPrimitivePtr>{second, third}));
        EXPECT_TRUE(delegate->placementPanelMirrorsOfPanel(second.get()).isEmpty());
        // Asked the other way round, a mirror names the check it follows, and the check itself
        // names nothing.
        EXPECT_EQ(delegate->placementPanelMirroredByPanel(third.get()), check);
        EXPECT_FALSE(delegate->placementPanelMirroredByPanel(check.get()));
        // Siblings are the other panels of the style, without the one that asks.
        EXPECT_EQ(delegate->placementPanelSiblingsOfPanel(second.get()), (QList<ORVMLayoutPlacementPanelPrimitivePtr>{check, third}));

        // A panel printed draws without editing marks until it leaves the printout; leaving the
        // screen lets go of its delegate.
        const auto owner = std::dynamic_pointer_cast<ORVCLayoutPrimitiveConfiguring>(controller->primitiveOwner());
        ASSERT_TRUE(owner);
        // The second argument tells the two uses of a panel apart. Ending the one with 1 clears
        // the printing mark and keeps the delegate; ending the one with 0 is what releases the
        // delegate. Printing from an open sheet must therefore not cut its panels off from the
        // editor.
        owner->configurePrimitive(check.get(), 1);
        EXPECT_TRUE(check->isPrinting);
        owner->deconfigurePrimitive(check.get(), 1);
        EXPECT_FALSE(check->isPrinting);
        EXPECT_TRUE(check->delegate());
        owner->deconfigurePrimitive(check.get(), 0);
        EXPECT_FALSE(check->delegate());
        sheet->cancel();
    };
    ASSERT_EQ(configure(idOf(checking), &controller), NSModalResponseCancel);
}

TEST_F(CheckPrintingController, AStoredStyleTheListNoLongerHasStartsTheDefaultStyle)
{
    ORVCheckPrintingStoredStyle gone;
    // A margin that differs from the default 0, so that it would be noticed if it were carried
    // over to the style that replaces the lost one.
    gone.topMarginHeight = 36;
    ORVCheckPrintingAccountSettings settings =
        ORVCheckPrintingAccountSettings::forCommit(QStringLiteral("Gone"), {QStringLiteral("Gone")}, gone, QStringLiteral("Pat Doe"));
    orv::Error error;
    bool saved = false;
    perform([&] { saved = ORVCheckPrintingStoredSettings::save(*context, idOf(checking), settings, &error); });
    ASSERT_TRUE(saved) << error.debugDescription().toStdString();

    QPointer<ORVCheckPrintingController> controller;
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        ASSERT_TRUE(controller->selectedConfiguration());
        EXPECT_EQ(controller->selectedConfiguration()->name, QStringLiteral("Voucher"));
        EXPECT_EQ(controller->placement()->topMargin(), 0) << "the default style at its defaults";
        EXPECT_EQ(sheet->styleButton()->text(), QStringLiteral("Voucher ▾"));
        // The payer belongs to the account and not to a style, so it outlives the style it was
        // stored with.
        EXPECT_EQ(controller->payerNameAndAddress(), QStringLiteral("Pat Doe")) << "the account's payer stays";
        sheet->cancel();
    };
    ASSERT_EQ(configure(idOf(checking), &controller), NSModalResponseCancel);
}

TEST_F(CheckPrintingController, AnotherStyleStartsFromItsDefaultsAfterASave)
{
    // Finds a field in the style being edited and gives a null rectangle if the panel or the cell
    // isn't there.
    const auto cellFrame = [](ORVCheckPrintingController* controller, const QString& panelID, const QString& cellID) {
        const auto panel = controller->panelOfSelectedStyle(panelID);
        const auto cell = panel ? panel->cellWithIdentifier(cellID) : nullptr;
        return cell ? cell->frame() : QRectF();
    };
    QPointer<ORVCheckPrintingController> controller;
    QRectF voucherPayee;
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        // Taken before the field is moved, as the starting point for the comparison after the
        // save.
        voucherPayee = cellFrame(controller, QStringLiteral("voucher-check"), QStringLiteral("payee"));
        emit sheet->cellPopup()->activated(sheet->cellPopup()->findText(QStringLiteral("Payee")));
        sheet->nudgeStepper('x')->step(1);
        sheet->topMarginStepper()->step(1);
        sheet->commit();
    };
    ASSERT_EQ(configure(idOf(checking), &controller), NSModalResponseOK);
    ASSERT_TRUE(stored(idOf(checking)));
    // The entry under the name Wallet holds panels of the voucher, whose identifiers do not fit
    // the wallet's own. An entry for a style is therefore no sign that this style was ever edited.
    ASSERT_GE(stored(idOf(checking))->configurations.value(QStringLiteral("Wallet")).panels.size(), 1) << "the check panel first";
    EXPECT_EQ(stored(idOf(checking))->configurations.value(QStringLiteral("Wallet")).panels.first().panelID,
              QStringLiteral("voucher-check"))
        << "every style's entry holds the committed style's panels";

    QRectF walletPayee;
    // Looks up the payee's frame in the bundled list, which saved settings do not touch.
    for (const ORVCheckPrintingConfiguration& style : ORVCheckPrintingConfiguration::bundledConfigurations(false))
        if (style.name == QStringLiteral("Wallet"))
            for (const ORVCheckPrintingCellConfiguration& cell : style.checkPanelConfiguration()->cells)
                if (cell.cellID == QStringLiteral("payee"))
                    walletPayee = cell.frame;
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        // The saved style comes back with its edits: 9 points to the right and a top margin of 9.
        EXPECT_EQ(cellFrame(controller, QStringLiteral("voucher-check"), QStringLiteral("payee")), voucherPayee.translated(9, 0));
        EXPECT_EQ(controller->placement()->topMargin(), 9);
        sheet->takeSelectedConfigurationFromTag(sheetTagOf(sheet, QStringLiteral("Wallet")));
        // The wallet starts from its bundled frames and a margin of 0, although the store has an
        // entry under its name. Its width of 432 points is 6 inches.
        EXPECT_EQ(cellFrame(controller, QStringLiteral("wallet-check"), QStringLiteral("payee")), walletPayee);
        EXPECT_EQ(controller->placement()->topMargin(), 0);
        EXPECT_EQ(controller->placement()->checkWidth(), 432);
        sheet->cancel();
    };
    ASSERT_EQ(configure(idOf(checking), &controller), NSModalResponseCancel);
}

TEST_F(CheckPrintingController, ACheckLayoutThatDoesNotParseIsShownInWords)
{
    // Neither element is closed, so this is not well-formed XML.
    const QByteArray broken("<layout><stack id='voucher'>");
    orv::Error parseError;
    ASSERT_FALSE(ORVCheckPrintingPages::parseLayout(broken, &parseError));
    // The same text is expected in the alert below, so an empty one would prove nothing.
    ASSERT_FALSE(parseError.localizedDescription().isEmpty());

    // Printing for an account set up: the parse error, nothing printed.
    setUp(checking, QStringLiteral("Voucher"));
    auto* printer = makeController();
    // Set before printing starts, since that is when the layout is parsed.
    printer->setLayoutData(broken);
    std::optional<bool> completion;
    printer->printLineItemIDs({check(checking, "Pat Doe", "-10", 101)}, context, &window, [&](bool written) { completion = written; });
    EXPECT_EQ(completion, false);
    ASSERT_GE(presenter->alerts.size(), 1) << "the refusal last";
    EXPECT_EQ(presenter->alerts.last(), parseError.localizedDescription());
    EXPECT_TRUE(printed.isEmpty());

    // Setting up: the sheet opens without styles and can only be cancelled.
    const auto before = stored(idOf(checking))->toPropertyList();
    presenter->sheetScript = [](ORVCheckPrintingWindow* sheet) {
        EXPECT_EQ(sheet->styleButton()->text(), QStringLiteral("No check styles"));
        // Without styles there is nothing to commit, so OK is disabled and the field pop-up is
        // empty.
        EXPECT_FALSE(sheet->okButton()->isEnabled());
        EXPECT_EQ(sheet->cellPopup()->count(), 0);
        sheet->cancel();
    };
    auto* setup = makeController();
    setup->setLayoutData(broken);
    std::optional<int> response;
    setup->configureCheckPrintingForWindow(&window, context, idOf(checking), [&](int code) { response = code; });
    EXPECT_EQ(response, NSModalResponseCancel);
    // The stored settings are compared as whole property lists, so a change in any stored value
    // would be noticed.
    EXPECT_EQ(stored(idOf(checking))->toPropertyList(), before);

    // A first setup before printing that ends with OK but could store nothing: NO, and the
    // account is not asked about again.
    presenter->alerts.clear();
    presenter->alertAnswers = {NSAlertFirstButtonReturn};
    // Calls commit() directly, which gets past the disabled button and gives the case of a sheet
    // that ends with OK and stores nothing.
    presenter->sheetScript = [](ORVCheckPrintingWindow* sheet) { sheet->commit(); };
    auto* first = makeController();
    first->setLayoutData(broken);
    completion.reset();
    first->printLineItemIDs({check(savings, "Sam Roe", "-20", 7)}, context, &window, [&](bool written) { completion = written; });
    EXPECT_EQ(completion, false);
    // The alerts were cleared before this run, so a second question would show up here.
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("This account is not configured for check printing.")});
    // The sheets were not cleared: one from setting up checking, the cancelled one and this one.
    EXPECT_EQ(presenter->sheets.size(), 3);
    EXPECT_FALSE(stored(idOf(savings)));
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(CheckPrintingController, TheHeightStepsAnEighthUnlessShiftIsHeldAndOnlyTheWalletsWidthSteps)
{
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        sheet->show();
        for (const char* name : {"Voucher", "Three Per Page", "Wallet"}) {
            sheet->takeSelectedConfigurationFromTag(sheetTagOf(sheet, QString::fromLatin1(name)));
            // The width can be stepped in the side-by-side wallet only; the other two styles must
            // keep the stepper disabled.
            EXPECT_EQ(sheet->checkWidthStepper()->isEnabled(), QByteArray(name) == "Wallet") << name;
        }
        sheet->takeSelectedConfigurationFromTag(sheetTagOf(sheet, QStringLiteral("Voucher")));
        auto* up = sheet->checkHeightStepper()->findChild<QToolButton*>(QStringLiteral("up"));
        ASSERT_TRUE(up);
        ASSERT_EQ(sheet->checkHeightField()->text(), QStringLiteral("3 1/2\"")) << "252 points";
        // With Shift held a step is a single point: 253 points are 3 inches and 37 points, and 37
        // is no multiple of 9, so the text stays in seventy-seconds.
        QTest::mouseClick(up, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(sheet->checkHeightField()->text(), QStringLiteral("3 37/72\"")) << "253 points";
        // Back to 252 points, so that the plain click is measured from the default again.
        sheet->resetConfiguration();
        QTest::mouseClick(up, Qt::LeftButton);
        // A plain step adds 9 points: 261 is 216 + 45, or 3 inches and five eighths.
        EXPECT_EQ(sheet->checkHeightField()->text(), QStringLiteral("3 5/8\"")) << "261 points";
        sheet->cancel();
    };
    ASSERT_EQ(configure(idOf(checking)), NSModalResponseCancel);
}

// Pictures of the sheet: every style, both popovers, two fields selected; looked at by a person.
TEST_F(CheckPrintingController, PicturesOfTheSheet)
{
    QPointer<ORVCheckPrintingController> controller;
    QStringList pictures;
    presenter->sheetScript = [&](ORVCheckPrintingWindow* sheet) {
        sheet->show();
        // Lets the events queued by showing the sheet run first, so that the pictures show the
        // finished window.
        EXPECT_TRUE(apptest::waitForPostedEvents());
        for (int tag = 1; tag <= controller->configurations().size(); ++tag) {
            sheet->takeSelectedConfigurationFromTag(tag);
            // Choosing a style changes the layout, so it is brought up to date before the sheet is
            // drawn.
            sheet->editorView()->updatePrimitiveLayoutIfNeeded();
            // Turns the style's name into a file name: Three Per Page becomes three-per-page.
            const QString name = controller->configurations().at(tag - 1).name.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
            pictures.append(apptest::renderWidget(sheet, QStringLiteral("ImportExport/check-setup-") + name).picture);
        }
        sheet->takeSelectedConfigurationFromTag(1);
        sheet->showStylePopover();
        EXPECT_TRUE(apptest::waitForPostedEvents());
        EXPECT_TRUE(sheet->stylePopover()->isShown());
        EXPECT_TRUE(sheet->styleSelectionIndicator()->isVisible());
        pictures.append(apptest::renderWidget(sheet, QStringLiteral("ImportExport/check-setup-style-popover")).picture);
        sheet->stylePopover()->close();
        sheet->showPayerPopover();
        sheet->payerTextView()->setPlainText(QStringLiteral("Pat Doe\n1 Elm St\nSalem, OR 97301"));
        EXPECT_TRUE(apptest::waitForPostedEvents());
        EXPECT_TRUE(sheet->payerPopover()->isShown());
        // The new payer text can change what the editor draws, so the layout is updated once more
        // before the picture.
        sheet->editorView()->updatePrimitiveLayoutIfNeeded();
        pictures.append(apptest::renderWidget(sheet, QStringLiteral("ImportExport/check-setup-payer-popover")).picture);
        sheet->payerPopover()->close();
        const QList<ORVMLayoutPlacementPanelCellPtr> cells = controller->allCells();
        // Selects the first two cells through the views of the panels that hold them. Unlike the
        // test that calls the controller directly, this takes the way from the view to the
        // controller.
        for (const auto& panel : controller->panelsOfSelectedStyle())
            for (const ORVMLayoutPlacementPanelCellPtr& cell : panel->cells())
                if (cell == cells.at(0) || cell == cells.at(1))
                    panel->placementPanelView()->selectCell(cell);
        EXPECT_TRUE(apptest::waitForPostedEvents());
        EXPECT_EQ(sheet->cellPopup()->currentText(), QStringLiteral("Multiple"));
        pictures.append(apptest::renderWidget(sheet, QStringLiteral("ImportExport/check-setup-multiple")).picture);
        sheet->cancel();
    };
    ASSERT_EQ(configure(idOf(checking), &controller), NSModalResponseCancel);
    // Only checks that each picture was made. What it shows is not compared with anything here.
    for (const QString& picture : pictures)
        EXPECT_FALSE(picture.isEmpty());
}

} // namespace
