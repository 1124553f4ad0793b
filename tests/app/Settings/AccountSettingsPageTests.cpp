// The account settings page in the document window over the sample book with two more accounts
// ("Émile's Account", "emma") and the credit card hidden: every account listed with its icon and
// balance, sorted without regard to case and accents, searched by its own name, and hidden or shown
// by its row's control with nothing ever selected.
#include "app/Settings/SettingsPageTestWindow.h"

#include "Settings/Controllers/ORVPrimaryAccountSettingsViewController.h"
#include "Settings/ORVSettingsActions.h"
#include "Settings/Presenters/ORVPrimaryAccountSettingsPresenter.h"
#include "Settings/Presenters/ORVSettingsMainContext.h"
#include "Shell/Application/ORVApplication.h"

#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSampleDocument.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "MacOSSupport/Actions/ORVMCommand.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QCheckBox>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <tuple>
#include <vector>

namespace {

// The escape makes the first letter the single code point for É, whatever encoding the source file
// is read in.
const QString emile = QStringLiteral("\u00c9mile's Account");
const QString emma = QStringLiteral("emma");

// Builds the book in a document of its own, writes it to url and closes it. Returns false if a
// step failed, and each failure is also recorded in the running test, so a caller need not report
// it again.
bool writeAccountBook(const QUrl& url)
{
    ORVDocument made;
    orv::Error error;
    // The steps depend on each other and stop at the first that fails, so the error reported below
    // is that step's.
    if (!made.initWithType(ORVDocumentTypeName, &error) || !apptest::SampleBook::fill(made, &error)
        || !apptest::addAccounts(made, {emile, emma}, &error)) {
        ADD_FAILURE() << error.debugDescription().toStdString();
        return false;
    }
    const auto context = made.accountingContext();
    context->performBlockAndWait([&] {
        for (const auto& account : context->orderedAllSourceAccounts())
            if (account->name() == apptest::SampleBook::creditCard) {
                // A failed ASSERT here leaves only the block, not the function: the commit is
                // skipped, but the document is still written. The HasFailure() check in the return
                // value is what turns this into a false result.
                ASSERT_TRUE(account->setHidden(true, &error));
            }
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    const bool written = made.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error);
    EXPECT_TRUE(written) << error.debugDescription().toStdString();
    made.close();
    // HasFailure() covers the whole running test, so the result is also false when something had
    // failed before this call.
    return written && !::testing::Test::HasFailure();
}

// Opens a window on the book written by writeAccountBook and brings up the accounts page by its
// action. The helpers read the rows from the page at each call, so they follow every refresh.
struct AccountSettingsWindow : settingspagetest::Window<ORVPrimaryAccountSettingsViewController> {
    AccountSettingsWindow()
        : settingspagetest::Window<ORVPrimaryAccountSettingsViewController>(ORVShellActions::showPrimaryAccountSettingsDisplayableItem,
                                                                            settingspagetest::Book{}, writeAccountBook)
    {
    }
    QStringList rows() const
    {
        QStringList names;
        for (const auto& row : page->orderedPrimaryAccounts())
            names << row->fullName();
        return names;
    }
    // Searches the rows as they are now and gives null for an account that is not listed, for
    // example while a search filters it out. A test that waits for a change has to call it again
    // each time, because a refresh may put another row object in the place of the old one.
    ORVPrimaryAccountSettingsViewInfoRef row(const QString& name) const
    {
        for (const auto& row : page->orderedPrimaryAccounts())
            if (row->name() == name)
                return row;
        return nullptr;
    }
    // What the row's control sends.
    ORVMCommand commandOfRow(const QString& name) const
    {
        // Carries the row object together with the identifier of the hidden-state button, so the
        // action can be tried without a widget. For an account that is not listed the row in the
        // command is null, so the account must be in the list when this is called.
        return ORVMCommand::carrying(ORVMRepresentedObjectCommand{orv::variantFromObject(row(name)),
                                                                  ORVPrimaryAccountSettingsViewController::hiddenStateButtonIdentifier},
                                     nullptr);
    }
};

TEST(AccountSettingsPageTests, ListsEveryAccountWithItsIconAndBalanceInNameOrder)
{
    AccountSettingsWindow shown;
    ASSERT_TRUE(shown.page);
    const QStringList rows = shown.rows();
    // Compared with the context's own list and not with a fixed number, so the check holds however
    // many accounts the sample book has.
    EXPECT_EQ(rows.size(), shown.page->presenter().mainContext()->orderedAllSourceAccounts().size()) << "hidden ones included";
    ASSERT_TRUE(shown.row(apptest::SampleBook::creditCard));
    // active() is the opposite of the hidden flag: the credit card was hidden when the book was
    // written, the checking account was not.
    EXPECT_FALSE(shown.row(apptest::SampleBook::creditCard)->active());
    EXPECT_TRUE(shown.row(apptest::SampleBook::checking)->active());
    // Case and accents do not set them apart: É sorts with e, and "Émile" before "emma".
    EXPECT_EQ(rows.indexOf(emile) + 1, rows.indexOf(emma)) << rows.join(QStringLiteral(", ")).toStdString();
    // The checking account is "Everyday Checking", so "em" comes before "ev". By plain character
    // codes É would come after every unaccented letter, and this would fail.
    EXPECT_LT(rows.indexOf(emile), rows.indexOf(apptest::SampleBook::checking)) << "E… after É… as one letter";
    for (const auto& row : shown.page->orderedPrimaryAccounts()) {
        EXPECT_FALSE(row->image().isNull()) << row->name().toStdString();
        // The distant future as the date takes in every line item, also one dated later than
        // today.
        EXPECT_EQ(row->balance(), balanceByDate(*row->account(), orv::Date::distantFuture())) << row->name().toStdString();
    }
    EXPECT_TRUE(shown.row(emma)->balance().isZero()) << "no line items: zero";
    EXPECT_TRUE(shown.page->tablePrimitive()->selectedRowIndexes().empty());
    shown.layOut();
    EXPECT_FALSE(apptest::renderWidget(shown.window(), QStringLiteral("Settings/account-settings")).picture.isEmpty());
}

// The accounts are listed by name without regard to case and accents whatever order they were
// made (and so stored) in, and every refresh lists them the same way.
TEST(AccountSettingsPageTests, TheOrderDoesNotDependOnTheOrderTheAccountsWereMade)
{
    // Compared by plain character codes the order would be Alpha, Zed, bravo, emma, Éclair. Here
    // Éclair stands between bravo and emma because it is compared as "eclair".
    const QStringList expected = {QStringLiteral("Alpha"), QStringLiteral("bravo"), QStringLiteral("\u00c9clair"), QStringLiteral("emma"),
                                  QStringLiteral("Zed")};
    // Neither of the two orders is the expected one, so a presenter that listed the accounts as
    // they were made would fail with both.
    for (const QStringList& made : {QStringList{QStringLiteral("Zed"), QStringLiteral("emma"), QStringLiteral("\u00c9clair"),
                                                QStringLiteral("bravo"), QStringLiteral("Alpha")},
                                    QStringList{QStringLiteral("bravo"), QStringLiteral("Zed"), QStringLiteral("Alpha"),
                                                QStringLiteral("\u00c9clair"), QStringLiteral("emma")}}) {
        SCOPED_TRACE(made.join(u',').toStdString());
        ORVDocument document;
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(apptest::addAccounts(document, made, &error)) << error.debugDescription().toStdString();
        ORVPrimaryAccountSettingsPresenter presenter;
        // The presenter works directly on the document's main context, so no window or page is
        // needed.
        presenter.setMainContext(orvSettingsMainContext(document.accountingEngine()), &document);
        // The second round refreshes a presenter that already has rows, and has to arrive at the
        // same order.
        for (int refresh = 0; refresh < 2; ++refresh) {
            ASSERT_TRUE(presenter.refresh(QString(), &error)) << error.debugDescription().toStdString();
            QStringList names;
            for (const auto& row : presenter.rows())
                names << row->name();
            EXPECT_EQ(names, expected) << names.join(u',').toStdString();
        }
        document.close();
    }
}

// A presenter that refreshed before lists, after each change, what a presenter refreshing for
// the first time lists; with nothing changed it hands out its rows as they were.
struct AccountSettingsChanges {
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
    std::shared_ptr<ORVCAccountingCurrency> dollar;
    std::shared_ptr<ORVCAccountingCurrency> euro;
    // The keys are the names the accounts were made with. Renaming an account does not change its
    // key, so a renamed Alpha is still found under "Alpha".
    QHash<QString, std::shared_ptr<ORVCAccountingPrimaryAccount>> accounts;
    // Read each time an icon is made. Changing it gives later icons another colour without
    // touching the book.
    QRgb tint = qRgb(0x4f, 0x6d, 0x8f);

    bool open(orv::Error* error)
    {
        if (!document.initWithType(ORVDocumentTypeName, error))
            return false;
        // The presenters get this same context, so a change made and committed through it is what
        // their next refresh reads.
        context = orvSettingsMainContext(document.accountingEngine());
        dollar = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        euro = context->currencyForCurrencyCode(QStringLiteral("EUR"), true);
        // The first entry is written out as a tuple because the element type is deduced from it.
        // The plain braces after it are converted to that type.
        for (const auto& [name, currency, amount] : {std::tuple{"Alpha", dollar, "10.5"}, {"Bravo", dollar, "-20"}, {"Crown", euro, "30"}})
            if (!addAccount(QString::fromUtf8(name), currency, orv::Decimal::fromString(QString::fromUtf8(amount)), error))
                return false;
        // One commit stores all three accounts, so the tests begin with nothing pending from the
        // setup.
        return context->commitChanges(error);
    }
    bool addAccount(const QString& name, const std::shared_ptr<ORVCAccountingCurrency>& currency, const orv::Decimal& amount,
                    orv::Error* error)
    {
        auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
            ORVCAccountClassChecking, nullptr, name, false, currency, QString(), context->managedObjectContext(), error));
        // This is the new account's only transaction, so its amount is the balance the row shows,
        // 10.5 for Alpha.
        if (!account || !insertNewTransactionOfType(*account, nullptr, orv::Date::now(), amount, error))
            return false;
        // Entered only when both the account and its transaction were made, so each account in the
        // map has a balance to show.
        accounts.insert(name, account);
        return true;
    }
    // The page's presenter, its icons of the tint at the time.
    ORVPrimaryAccountSettingsPresenter presenter()
    {
        ORVPrimaryAccountSettingsPresenter made;
        // The icon maker captures this object and not the colour, so it sees a later change of
        // tint. For the same reason this object must outlive every presenter it makes.
        made.setIconMaker([this](quint64) {
            QImage icon(4, 4, QImage::Format_ARGB32);
            icon.fill(tint);
            return icon;
        });
        made.setMainContext(context, &document);
        return made;
    }
    // Puts all that a row displays into one text, so two presenters can be compared by value even
    // though their row objects differ. The icon is a single colour, so its first pixel stands for
    // the whole of it.
    static QStringList shown(const ORVPrimaryAccountSettingsPresenter& presenter)
    {
        QStringList rows;
        for (const auto& row : presenter.rows())
            rows << QStringLiteral("%1 | %2 | %3 | %4")
                        .arg(row->fullName(), row->active() ? QStringLiteral("shown") : QStringLiteral("hidden"),
                             row->valueForKey(QStringLiteral("balanceText")).toString(), QString::number(row->image().pixel(0, 0), 16));
        return rows;
    }
};

TEST(AccountSettingsPageTests, ARefreshAfterAChangeListsWhatAFirstRefreshLists)
{
    using Change = std::function<bool(AccountSettingsChanges&, orv::Error*)>;
    // Each change touches another part of what a row shows, or the number or order of the rows, so
    // a refresh that overlooks one kind of change fails under that change's name.
    const std::vector<std::pair<const char*, Change>> changes = {
        {"a booking",
         [](AccountSettingsChanges& made, orv::Error* error) {
             // Alpha's balance goes from 10.5 to 15.5, while the account itself keeps its name,
             // currency and flag.
             return bool(insertNewTransactionOfType(*made.accounts.value(QStringLiteral("Alpha")), nullptr, orv::Date::now(),
                                                    orv::Decimal::fromString(QStringLiteral("5")), error));
         }},
        {"hidden",
         [](AccountSettingsChanges& made, orv::Error* error) {
             return made.accounts.value(QStringLiteral("Bravo"))->setHidden(true, error);
         }},
        {"another currency",
         [](AccountSettingsChanges& made, orv::Error* error) {
             return made.accounts.value(QStringLiteral("Alpha"))->setCurrency(made.euro, error);
         }},
        {"the currency's symbol",
         [](AccountSettingsChanges& made, orv::Error* error) { return made.dollar->setSymbol(QStringLiteral("US$"), error); }},
        {"renamed to the end",
         [](AccountSettingsChanges& made, orv::Error* error) {
             // Alpha was the first of the three rows and as Zulu has to follow Crown, so the
             // refresh must move a row as well as change its text.
             return made.accounts.value(QStringLiteral("Alpha"))->setName(QStringLiteral("Zulu"), error);
         }},
        {"a new first account",
         [](AccountSettingsChanges& made, orv::Error* error) {
             // Aardvark sorts before Alpha, so a fourth row has to appear at the front and the
             // existing ones move down by one.
             return made.addAccount(QStringLiteral("Aardvark"), made.dollar, orv::Decimal::fromString(QStringLiteral("1")), error);
         }},
        {"a new icon",
         [](AccountSettingsChanges& made, orv::Error*) {
             // Nothing in the book changes here. The commit below has nothing to store and must
             // still succeed, and the refresh has to notice the new icon by itself: the last
             // column goes from ff4f6d8f to ffc02020.
             made.tint = qRgb(0xc0, 0x20, 0x20);
             return true;
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // A fresh document for each change, so no change builds on the one before it.
        AccountSettingsChanges made;
        orv::Error error;
        ASSERT_TRUE(made.open(&error)) << error.debugDescription().toStdString();
        ORVPrimaryAccountSettingsPresenter presenter = made.presenter();
        // This refresh has to come before the change. Without it the presenter would have no
        // earlier rows, and the test would compare two first refreshes.
        ASSERT_TRUE(presenter.refresh(QString(), &error)) << error.debugDescription().toStdString();
        const QStringList before = AccountSettingsChanges::shown(presenter);
        ASSERT_EQ(before.size(), 3);
        ASSERT_TRUE(change(made, &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(made.context->commitChanges(&error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(presenter.refresh(QString(), &error)) << error.debugDescription().toStdString();
        // Made after the change and never refreshed before, this presenter has no rows it could
        // keep, so its list is the measure for the other one.
        ORVPrimaryAccountSettingsPresenter first = made.presenter();
        ASSERT_TRUE(first.refresh(QString(), &error)) << error.debugDescription().toStdString();
        EXPECT_EQ(AccountSettingsChanges::shown(presenter), AccountSettingsChanges::shown(first));
        // Needed beside the comparison above, which would also hold if both presenters had missed
        // the change.
        EXPECT_NE(AccountSettingsChanges::shown(presenter), before) << "the change shows";
        made.document.close();
    }
}

TEST(AccountSettingsPageTests, ARefreshWithNothingChangedListsTheSameRows)
{
    AccountSettingsChanges made;
    orv::Error error;
    ASSERT_TRUE(made.open(&error)) << error.debugDescription().toStdString();
    ORVPrimaryAccountSettingsPresenter presenter = made.presenter();
    ASSERT_TRUE(presenter.refresh(QString(), &error)) << error.debugDescription().toStdString();
    const QList<ORVPrimaryAccountSettingsViewInfoRef> before = presenter.rows();
    ASSERT_EQ(before.size(), 3);
    // The balances are shown with the currency's symbol and two decimals, so 10.5 reads $10.50 and
    // -20 reads -$20.00. The last column is the tint in hexadecimal with its opaque alpha, ff, in
    // front.
    EXPECT_EQ(AccountSettingsChanges::shown(presenter),
              (QStringList{QStringLiteral("Alpha | shown | $10.50 | ff4f6d8f"), QStringLiteral("Bravo | shown | -$20.00 | ff4f6d8f"),
                           QStringLiteral("Crown | shown | \u20ac30.00 | ff4f6d8f")}));
    ASSERT_TRUE(presenter.refresh(QString(), &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(presenter.rows(), before) << "the same row objects";
    made.document.close();
}

TEST(AccountSettingsPageTests, TheSearchLooksAtTheAccountsOwnNameOnly)
{
    AccountSettingsWindow shown;
    ASSERT_TRUE(shown.page);
    // The two letters are in capitals without an accent, yet have to find both "Émile's Account"
    // and "emma".
    shown.page->setSearchString(QStringLiteral("EM"));
    shown.settle();
    EXPECT_EQ(shown.rows(), (QStringList{emile, emma})) << "an accented name matches the plain text";
    // "rewards" is the second word of "Visa Rewards", so the search also matches inside a name. It
    // finds the account although it is hidden.
    shown.page->setSearchString(QStringLiteral("rewards"));
    shown.settle();
    EXPECT_EQ(shown.rows(), QStringList{apptest::SampleBook::creditCard});
    // An empty search string ends the filtering, so more rows come back than the two that "EM" had
    // found.
    shown.page->setSearchString(QString());
    shown.settle();
    EXPECT_GT(shown.rows().size(), 2);
}

TEST(AccountSettingsPageTests, TheRowsControlHidesAndShowsAndNothingIsSelected)
{
    AccountSettingsWindow shown;
    ASSERT_TRUE(shown.page);
    // The credit card starts hidden and the checking account shown, so the same action is tried in
    // both directions.
    ASSERT_TRUE(shown.page->performAction(ORVSettingsActions::toggleHiddenFlag, shown.commandOfRow(apptest::SampleBook::creditCard)));
    // The page's list follows the change only after events have run, so the row is looked up again
    // until it shows the new state.
    ASSERT_TRUE(shown.until([&] { return shown.row(apptest::SampleBook::creditCard)->active(); }));
    EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges()) << "committed";
    ASSERT_TRUE(shown.page->performAction(ORVSettingsActions::toggleHiddenFlag, shown.commandOfRow(apptest::SampleBook::checking)));
    ASSERT_TRUE(shown.until([&] { return !shown.row(apptest::SampleBook::checking)->active(); }));

    // A click on the checking row's control, as a person clicks it, shows the account again.
    shown.layOut();
    // The cast reaches the table's widget and row frames, which the page's own table type is not
    // used for here. The test stops if the table is of another kind or has no view yet.
    auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(shown.page->tablePrimitive().get());
    ASSERT_TRUE(table && table->tableView());
    const qsizetype checkingRow = shown.rows().indexOf(apptest::SampleBook::checking);
    // The list and the table have the same order, so the account's index in rows() is also its row
    // in the table.
    const ORVCLayoutRect checking = table->frameForRowIndex(quint64(checkingRow));
    QCheckBox* control = nullptr;
    // The control is found by its position: the visible check box whose centre lies between the
    // top and bottom of the checking row. This needs the layout done just before, since the
    // positions are not settled without it.
    for (QCheckBox* box : table->tableView()->findChildren<QCheckBox*>())
        if (box->isVisible() && box->geometry().center().y() > checking.y && box->geometry().center().y() < checking.y + checking.height)
            control = box;
    ASSERT_TRUE(control);
    // Unchecked stands for hidden, as the action above had just hidden the account.
    EXPECT_FALSE(control->isChecked());
    QTest::mouseClick(control, Qt::LeftButton);
    ASSERT_TRUE(shown.until([&] { return shown.row(apptest::SampleBook::checking)->active(); }));
    EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges());

    // A click on a row beside its control selects nothing.
    const ORVCLayoutRect first = table->frameForRowIndex(0);
    // The point is 60 to the right of the row's left edge and halfway down, and the click goes to
    // the table's view and not to a check box.
    QTest::mouseClick(table->tableView(), Qt::LeftButton, Qt::NoModifier, QPoint(int(first.x + 60), int(first.y + first.height / 2)));
    EXPECT_TRUE(table->selectedRowIndexes().empty());
}

TEST(AccountSettingsPageTests, AFailedCommitOfTheFlagIsShownAndLeavesNothingPending)
{
    AccountSettingsWindow shown;
    ASSERT_TRUE(shown.page);
    // Put in place only once the window is open, so opening the book is not affected and the first
    // commit to meet it is the one made by the action below.
    apptest::StoreRefusal refusal(*shown.document, QStringLiteral("The disk refused the change."));
    ASSERT_TRUE(refusal.planted());
    // The action still reports true: that says it was taken, not that the commit worked. The
    // failure arrives through the presenter's list of errors.
    ASSERT_TRUE(shown.page->performAction(ORVSettingsActions::toggleHiddenFlag, shown.commandOfRow(apptest::SampleBook::savings)));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !shown.presenter->errors.isEmpty(); }));
    // A flag left pending in the context would be stored by the next commit that succeeds, so the
    // failed change has to be undone.
    EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges());
    shown.settle();
    // Savings was shown before the toggle, so an active row means the list has gone back to the
    // stored state.
    EXPECT_TRUE(shown.row(apptest::SampleBook::savings)->active());
}

} // namespace

namespace {

// The built program with the review switch: View > Settings > Accounts lists every account.
TEST(AccountSettingsPageTests, TheAccountsCommandOfTheBuiltProgramListsEveryAccount)
{
    QTemporaryDir folder;
    const QUrl package = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Accounts.tallora")));
    ASSERT_TRUE(writeAccountBook(package));
    // Set in this process because the program started below inherits its environment.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVShellActions::showPrimaryAccountSettingsDisplayableItem.toUtf8());
    const apptest::ProgramSnapshot shown =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("program-account-settings"), {package.toLocalFile()});
    // Removed directly after the run and before the first check on it: a failed ASSERT returns at
    // once, and the variable would then reach the programs that later tests start.
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(shown.exitCode, 0) << shown.standardError.toStdString();
    // Looked for apart from the exit code, so that a command without a taker is reported as such.
    EXPECT_FALSE(shown.standardError.contains(QStringLiteral("nobody took"))) << shown.standardError.toStdString();
    // Each line is searched for as a part of the text, so the order of the rows is not checked
    // here. Émile's entry gives only the beginning of its row, without balance or state.
    for (const QString& line :
         QStringList{QStringLiteral("settings: Accounts"), QStringLiteral("row: Everyday Checking | $1,850.00 | shown"),
                     QStringLiteral("row: Visa Rewards | -$84.17 | hidden"), QStringLiteral("row: ") + emile})
        EXPECT_TRUE(shown.text.contains(line)) << line.toStdString() << " in " << shown.text.toStdString();
    EXPECT_FALSE(shown.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(shown, QStringLiteral("app/Settings"), QStringLiteral("program-account-settings")));
}

} // namespace
