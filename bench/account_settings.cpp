// View > Settings > Accounts lists every account of the document with its class icon and its
// balance, and reads the list again after every change (each click on an account's hidden
// control commits). On the document of the sidebar benchmark, 2,000 accounts (three transactions
// each) in 200 account groups four deep, in one run:
//
//   AccountSettings      a refresh of the page's rows from the document's main-queue context
//                        after a click on one account's hidden control (the click and its commit
//                        not timed): every primary account, sorted by full name ignoring case and accents,
//                        its icon (one tinted picture per class) and its balance (all balances in
//                        one read at the distant future), formatted in the account's currency
//   _baseline            hand-written SQLite over a plain database holding the same accounts and
//                        line items with their running balances: one query reading each account
//                        with its latest running balance, then the same sort, icons and formatting
//
// Target: within 2x of the baseline. Set-up is not timed.
#include "BenchRequire.h"
#include "GroupedAccountsBenchDocument.h"
#include "RatioReporter.h"

#include "Settings/Controllers/ORVPrimaryAccountSettingsViewController.h"
#include "Settings/Presenters/ORVPrimaryAccountSettingsPresenter.h"
#include "Settings/Presenters/ORVSettingsMainContext.h"
#include "SourceList/ORVSourceListModule.h"
#include "SourceList/Views/ORVSourceListImages.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "platform/Decimal.h"
#include "platform/format/NumberFormatter.h"

#include <QApplication>
#include <QCollator>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>

namespace {

constexpr int accountSettingsChains = groupedaccounts::chains;
constexpr int accountSettingsDepth = groupedaccounts::depth;
constexpr int accountSettingsAccountsPerGroup = groupedaccounts::accountsPerGroup;
constexpr int accountSettingsBookingsPerAccount = groupedaccounts::bookingsPerAccount;
constexpr int accountSettingsAccounts = accountSettingsChains * accountSettingsDepth * accountSettingsAccountsPerGroup;

struct AccountSettingsBench {
    QTemporaryDir folder;
    std::unique_ptr<ORVDocument> document;
    QString displayCurrencyID;
    std::shared_ptr<ORVFNumberFormatter> formatter;
    sqlite3* db = nullptr;
};

AccountSettingsBench& accountSettingsBench()
{
    static AccountSettingsBench bench;
    return bench;
}

// The same accounts and running balances in a plain database.
void accountSettingsMakeBaseline(AccountSettingsBench& bench)
{
    requireSuccess(sqlite3_open(QFile::encodeName(bench.folder.filePath(QStringLiteral("plain.sqlite"))).constData(), &bench.db)
                       == SQLITE_OK,
                   "open plain database");
    groupedaccounts::exec(bench.db,
                          "CREATE TABLE accounts (id INTEGER PRIMARY KEY, name TEXT, class INTEGER, hidden INTEGER);"
                          "CREATE TABLE line_items (id INTEGER PRIMARY KEY, account INTEGER, date REAL, running_balance TEXT);"
                          "CREATE INDEX line_items_by_account ON line_items (account, date);"
                          "BEGIN");
    sqlite3_stmt* account = nullptr;
    sqlite3_stmt* lineItem = nullptr;
    sqlite3_prepare_v2(bench.db, "INSERT INTO accounts VALUES (?, ?, ?, 0)", -1, &account, nullptr);
    sqlite3_prepare_v2(bench.db, "INSERT INTO line_items (account, date, running_balance) VALUES (?, ?, ?)", -1, &lineItem, nullptr);
    for (int number = 0; number < accountSettingsAccounts; ++number) {
        sqlite3_bind_int(account, 1, number + 1);
        const QByteArray name = groupedaccounts::accountName(number).toUtf8();
        sqlite3_bind_text(account, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(account, 3, qint64(ORVCAccountClassChecking));
        requireSuccess(sqlite3_step(account) == SQLITE_DONE, "insert account");
        sqlite3_reset(account);
        orv::Decimal balance;
        for (int booking = 0; booking < accountSettingsBookingsPerAccount; ++booking) {
            balance = balance + orv::Decimal::fromString(groupedaccounts::amount(number, booking));
            sqlite3_bind_int(lineItem, 1, number + 1);
            sqlite3_bind_double(lineItem, 2, booking);
            const QByteArray text = balance.toString().toUtf8();
            sqlite3_bind_text(lineItem, 3, text.constData(), -1, SQLITE_TRANSIENT);
            requireSuccess(sqlite3_step(lineItem) == SQLITE_DONE, "insert line item");
            sqlite3_reset(lineItem);
        }
    }
    sqlite3_finalize(account);
    sqlite3_finalize(lineItem);
    groupedaccounts::exec(bench.db, "COMMIT");
}

// The page's sort key: the name without case and accents.
QString accountSettingsFolded(const QString& text)
{
    QString folded;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    return folded.toCaseFolded();
}

struct BaselineRow {
    QString name;
    QString folded;
    QImage icon;
    orv::Decimal balance;
    QString balanceText;
    bool active = true;
};

// The baseline's rows as the page shows them: read, sorted, pictured and formatted.
QList<BaselineRow> accountSettingsBaselineRows(sqlite3_stmt* accounts, const ORVFNumberFormatter& formatter, const QCollator& collator)
{
    QList<BaselineRow> rows;
    rows.reserve(accountSettingsAccounts);
    QHash<quint64, QImage> icons;
    while (sqlite3_step(accounts) == SQLITE_ROW) {
        BaselineRow row;
        row.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(accounts, 0)));
        row.folded = accountSettingsFolded(row.name);
        const quint64 accountClass = quint64(sqlite3_column_int64(accounts, 1));
        auto icon = icons.find(accountClass);
        if (icon == icons.end())
            icon = icons.insert(accountClass, ORVPrimaryAccountSettingsViewController::tintedIconForAccountClass(accountClass));
        row.icon = *icon;
        row.active = sqlite3_column_int(accounts, 2) == 0;
        row.balance = orv::Decimal::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(accounts, 3))));
        row.balanceText = formatter.stringFromNumber(row.balance);
        rows.append(std::move(row));
    }
    sqlite3_reset(accounts);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const BaselineRow& left, const BaselineRow& right) { return collator.compare(left.folded, right.folded) < 0; });
    return rows;
}

sqlite3_stmt* accountSettingsBaselineQuery(sqlite3* db)
{
    sqlite3_stmt* accounts = nullptr;
    sqlite3_prepare_v3(db,
                       "SELECT a.name, a.class, a.hidden, (SELECT l.running_balance FROM line_items l WHERE l.account = a.id "
                       "ORDER BY l.date DESC, l.id DESC LIMIT 1) FROM accounts a",
                       -1, SQLITE_PREPARE_PERSISTENT, &accounts, nullptr);
    return accounts;
}

ORVPrimaryAccountSettingsPresenter accountSettingsPresenter(AccountSettingsBench& bench)
{
    ORVPrimaryAccountSettingsPresenter presenter;
    presenter.setIconMaker(&ORVPrimaryAccountSettingsViewController::tintedIconForAccountClass);
    presenter.setMainContext(orvSettingsMainContext(bench.document->accountingEngine()), bench.document.get());
    return presenter;
}

// Before anything is timed: the page's rows are the baseline's, names, order and balances.
void accountSettingsCheckSameRows(AccountSettingsBench& bench)
{
    ORVPrimaryAccountSettingsPresenter presenter = accountSettingsPresenter(bench);
    orv::Error error;
    requireSuccess(presenter.refresh(QString(), &error), "refresh", error);
    sqlite3_stmt* accounts = accountSettingsBaselineQuery(bench.db);
    const QList<BaselineRow> expected = accountSettingsBaselineRows(accounts, *bench.formatter, QCollator());
    sqlite3_finalize(accounts);
    requireSuccess(presenter.rows().size() == accountSettingsAccounts && expected.size() == accountSettingsAccounts,
                   "every account listed");
    for (qsizetype index = 0; index < expected.size(); ++index) {
        const auto& row = presenter.rows().at(index);
        requireSuccess(row->name() == expected.at(index).name, "the same order");
        requireSuccess(row->balance() == expected.at(index).balance, "the same balance");
        requireSuccess(row->valueForKey(QStringLiteral("balanceText")).toString() == expected.at(index).balanceText, "the same text");
        requireSuccess(!row->image().isNull(), "an icon");
    }
}

void AccountSettings(benchmark::State& state)
{
    AccountSettingsBench& bench = accountSettingsBench();
    ORVPrimaryAccountSettingsPresenter presenter = accountSettingsPresenter(bench);
    orv::Error error;
    requireSuccess(presenter.refresh(QString(), &error), "first refresh", error);
    qsizetype clicked = 0;
    for (auto _ : state) {
        // As on the page: a click on one account's hidden control commits (not timed), then every
        // row is read again, so the refresh always has one changed row to find among them.
        state.PauseTiming();
        requireSuccess(presenter.toggleHiddenFlag(clicked, &error), "click on a hidden control", error);
        clicked = (clicked + 97) % presenter.rows().size();
        state.ResumeTiming();
        requireSuccess(presenter.refresh(QString(), &error), "refresh", error);
        benchmark::DoNotOptimize(presenter.rows().size());
    }
    state.counters["rows"] = double(presenter.rows().size());
}

void AccountSettings_baseline(benchmark::State& state)
{
    AccountSettingsBench& bench = accountSettingsBench();
    sqlite3_stmt* accounts = accountSettingsBaselineQuery(bench.db);
    const QCollator collator;
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<BaselineRow> shown = accountSettingsBaselineRows(accounts, *bench.formatter, collator);
        rows = shown.size();
        benchmark::DoNotOptimize(shown);
    }
    sqlite3_finalize(accounts);
    state.counters["rows"] = double(rows);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataFolder;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder.path()));
    QApplication application(argc, argv);
    ORVSourceListModule::registerPresenterFactories();
    // The class icons and their tint, as the application's start-up registers them.
    ORVSourceListImages::registerImages();
    ORVPrimaryAccountSettingsViewController::registerIconTintColor();
    AccountSettingsBench& bench = accountSettingsBench();
    const groupedaccounts::DisplayCurrency display = groupedaccounts::makeDocument(bench.document);
    bench.displayCurrencyID = display.id;
    bench.formatter = display.formatter;
    accountSettingsMakeBaseline(bench);
    accountSettingsCheckSameRows(bench);
    orvbench::describePath("AccountSettings", "account settings rows (sort, icons, balances), 2,000 accounts, vs hand-written SQLite", 2);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("AccountSettings", AccountSettings);
    add("AccountSettings_baseline", AccountSettings_baseline);
    const int result = orvbench::runWithRatios(argc, argv);
    bench.document->close();
    sqlite3_close(bench.db);
    return result;
}
