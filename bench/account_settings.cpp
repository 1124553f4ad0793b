// View > Settings > Accounts lists every account of the document with its class icon and its
// balance, and reads the list again after every change (each click on an account's hidden
// control commits). On the document of the sidebar benchmark, 2,000 accounts (three transactions
// each) in 200 account groups four deep, in one run:
//
//   AccountSettings      a refresh of the page's rows from the document's main-queue context:
//                        every primary account, sorted by full name ignoring case and accents,
//                        its icon (one tinted picture per class) and its balance (all balances in
//                        one read at the distant future), formatted in the account's currency
//   _baseline            hand-written SQLite over a plain database holding the same accounts and
//                        line items with their running balances: one query reading each account
//                        with its latest running balance, then the same sort, icons and formatting
//
// Target: within 2x of the baseline. Set-up is not timed.
#include "BenchRequire.h"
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

constexpr int accountSettingsChains = 50;
constexpr int accountSettingsDepth = 4;
constexpr int accountSettingsAccountsPerGroup = 10;
constexpr int accountSettingsBookingsPerAccount = 3;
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

QString accountSettingsAmount(int account, int booking)
{
    return QString::number(10 + (account * 7 + booking * 13) % 500) + QStringLiteral(".25");
}

QString accountSettingsName(int account)
{
    return QStringLiteral("Account %1").arg(account, 4, 10, QLatin1Char('0'));
}

// The sidebar benchmark's document: groups four deep, their accounts and bookings, made through
// the model a chain at a time and committed.
void accountSettingsMakeDocument(AccountSettingsBench& bench)
{
    bench.document = std::make_unique<ORVDocument>();
    orv::Error error;
    requireSuccess(bench.document->initWithType(ORVDocumentTypeName, &error), "new document", error);
    bench.document->giveNewDocumentLocaleDisplayCurrency();
    bench.displayCurrencyID = bench.document->displayCurrencyID();
    requireSuccess(!bench.displayCurrencyID.isEmpty(), "display currency");
    const auto context = bench.document->accountingContext();
    std::shared_ptr<ORVCAccountingCurrency> currency;
    std::shared_ptr<ORVCAccountingGroupContextExtension> groups;
    ORVCAccountingGroupRef top;
    context->performBlockAndWait([&] {
        currency = context->currencyForId(bench.displayCurrencyID);
        groups = orvcGroupContextExtension(*context);
        top = groups ? groups->topLevelAccountsGroupCreate(true, &error) : nullptr;
        bench.formatter = currency ? currency->currencyInfo()->formatter() : nullptr;
    });
    requireSuccess(currency && top && bench.formatter, "currency and top-level group", error);
    int accountNumber = 0;
    for (int chain = 0; chain < accountSettingsChains; ++chain) {
        bool made = false;
        context->performBlockAndWait([&] {
            ORVCAccountingGroupRef parent = top;
            for (int depth = 0; depth < accountSettingsDepth; ++depth) {
                const auto group = groups->insertNewGroupWithID(QStringLiteral("G-%1-%2").arg(chain).arg(depth),
                                                                QStringLiteral("Group %1.%2").arg(chain).arg(depth), &error);
                if (!group || !parent->insertGroupableObject(group, parent->arrangedGroupableObjects().size()))
                    return;
                for (int index = 0; index < accountSettingsAccountsPerGroup; ++index, ++accountNumber) {
                    const auto account =
                        std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
                            ORVCAccountClassChecking, nullptr, accountSettingsName(accountNumber), false, currency, QString(),
                            context->managedObjectContext(), &error));
                    if (!account || !group->insertGroupableObject(account, group->arrangedGroupableObjects().size()))
                        return;
                    // A bulk writer: the running balances are held while the bookings go in.
                    account->beginEditingLineItems();
                    bool booked = true;
                    for (int booking = 0; booked && booking < accountSettingsBookingsPerAccount; ++booking) {
                        const orv::Date date = orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 1 + booking), QTime(12, 0), Qt::UTC));
                        booked = bool(insertNewTransactionOfType(
                            *account, nullptr, date, orv::Decimal::fromString(accountSettingsAmount(accountNumber, booking)), &error));
                    }
                    account->endEditingLineItems();
                    if (!booked)
                        return;
                }
                parent = group;
            }
            made = true;
        });
        requireSuccess(made, "accounts and groups", error);
        requireSuccess(context->commitChanges(&error), "commit", error);
    }
    context->performBlockAndWait([&] {
        currency.reset();
        top.reset();
        groups.reset();
        context->managedObjectContext()->reset();
    });
}

void accountSettingsExec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (result != SQLITE_OK)
        std::fprintf(stderr, "%s\n", message ? message : "");
    sqlite3_free(message);
    requireSuccess(result == SQLITE_OK, sql);
}

// The same accounts and running balances in a plain database.
void accountSettingsMakeBaseline(AccountSettingsBench& bench)
{
    requireSuccess(sqlite3_open(QFile::encodeName(bench.folder.filePath(QStringLiteral("plain.sqlite"))).constData(), &bench.db)
                       == SQLITE_OK,
                   "open plain database");
    accountSettingsExec(bench.db,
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
        const QByteArray name = accountSettingsName(number).toUtf8();
        sqlite3_bind_text(account, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(account, 3, qint64(ORVCAccountClassChecking));
        requireSuccess(sqlite3_step(account) == SQLITE_DONE, "insert account");
        sqlite3_reset(account);
        orv::Decimal balance;
        for (int booking = 0; booking < accountSettingsBookingsPerAccount; ++booking) {
            balance = balance + orv::Decimal::fromString(accountSettingsAmount(number, booking));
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
    accountSettingsExec(bench.db, "COMMIT");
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
    presenter.setMainContext(orvSettingsMainContext(bench.document->accountingEngine()));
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
    for (auto _ : state) {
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
    accountSettingsMakeDocument(bench);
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
