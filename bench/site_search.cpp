// Typing the name of a bank into the site search over a catalogue of 20,000 sites: the text
// "first national bank" entered letter by letter into the site step's controller, which filters
// the sites and orders them by how well they match at every keystroke. The baseline is
// hand-written SQLite over the same sites, in the same run: one statement prepared once that reads
// the matching ids of each prefix with LIKE over the names folded by the store's registered ICU
// folding function (orv_fold), ordered by name. The search words of a prefix are joined by "%"
// so that both read the same sites. Target: within 2x per keystroke.
#include "BenchRequire.h"
#include "RatioReporter.h"

#include "OnlineBanking/Presenters/ORVAccountSiteSelectionArrayController.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/PredicateSqlFunctions.h"

#include <QCoreApplication>
#include <QStringList>

#include <sqlite3.h>

#include <string>

namespace {

// Compares typing into the site controller with a LIKE query over the same generated sites. One
// catalogue, built on first use, feeds both the controller and an in-memory SQLite table, and the
// typed text is cut into its growing prefixes. The main function first checks that both sides find
// the same site identifiers for each prefix, and then runs the benchmarks, which are registered
// before main starts. The controller is made anew in each iteration, while the benchmark's
// database is kept across runs.
constexpr int siteSearchSiteCount = 20000;
// Has 19 characters, which makes 19 keystrokes. It is plain lower-case text without "%" or "_",
// which LIKE would read as wildcards.
const QString siteSearchTypedText = QStringLiteral("first national bank");

// Names as catalogues hold them: a few patterns over many places, with some diacritics and
// punctuation, and about one site in forty a "First National Bank".
QString siteSearchName(int index)
{
    static const QStringList places = {
        QStringLiteral("Springfield"), QStringLiteral("Riverside"),  QStringLiteral("Franklin"), QStringLiteral("Greenville"),
        QStringLiteral("Bristol"),     QStringLiteral("Clinton"),    QStringLiteral("Fairview"), QStringLiteral("Salem"),
        QStringLiteral("Madison"),     QStringLiteral("Georgetown"), QStringLiteral("Québec"),   QStringLiteral("Montréal"),
        QStringLiteral("Arlington"),   QStringLiteral("Ashland"),    QStringLiteral("Dover"),    QStringLiteral("Oxford"),
    };
    static const QStringList patterns = {
        QStringLiteral("First National Bank of %1"),
        QStringLiteral("%1 Savings Bank"),
        QStringLiteral("%1 Credit Union"),
        QStringLiteral("Bank of %1"),
        QStringLiteral("%1 Trust Co."),
        QStringLiteral("Citizens Bank of %1, N.A."),
        QStringLiteral("%1 Federal Savings"),
        QStringLiteral("First %1 Bank"),
        QStringLiteral("%1 National Bank"),
        QStringLiteral("Caisse populaire de %1"),
    };
    // The place and its number together are different for each index, so no two sites share a
    // place text. Index 35 gives place 3 and number 2, "Greenville 2".
    const QString place = places.at(index % places.size()) + QStringLiteral(" %1").arg(index / places.size());
    // The pattern changes after every three sites, so patterns and places drift against each
    // other. Index 35 gives 35 / 3 = 11, pattern 1: "Greenville 2 Savings Bank".
    return patterns.at((index / 3) % patterns.size()).arg(place);
}

QList<ORVCBankServicesSiteRecord> siteSearchSites()
{
    QList<ORVCBankServicesSiteRecord> sites;
    sites.reserve(siteSearchSiteCount);
    const ORVCBankServicesOutletRecord ofx{ORVCBankServicesOFXProvider, ORVCBankServicesBankSourceType};
    const ORVCBankServicesOutletRecord direct{ORVCBankServicesDirectAccessProvider, ORVCBankServicesBankSourceType};
    for (int index = 0; index < siteSearchSiteCount; ++index) {
        ORVCBankServicesSiteRecord site;
        site.identifier = QStringLiteral("site-%1").arg(index);
        site.name = siteSearchName(index);
        site.homeURL = QUrl(QStringLiteral("https://www.bank%1.example").arg(index));
        // Derived from the name, which must therefore be filled in before this line.
        site.canonicalName = ORVCBankServicesCanonicalText(site.name);
        site.canonicalURL = ORVCBankServicesCanonicalText(site.url());
        // Four sites in a row share an organization: sites 0 to 3 belong to "org-0", sites 4 to 7
        // to "org-1".
        site.organizationId = QStringLiteral("org-%1").arg(index / 4);
        // One site in five gets no rank here, so the ordering meets sites with and without one.
        // Site 8 gets rank 1, site 10 none.
        if (index % 5 != 0)
            site.organizationRank = double(index % 7);
        site.relevance = double(index % 3);
        // Odd sites have the OFX outlet and even ones the direct access outlet.
        site.outlets = index % 2 ? QList<ORVCBankServicesOutletRecord>{ofx} : QList<ORVCBankServicesOutletRecord>{direct};
        sites.append(std::move(site));
    }
    return sites;
}

// Goes from "f" to the whole text. Prefixes ending in a space, such as "first ", are kept, since
// typing a space is a keystroke too.
QStringList siteSearchPrefixes()
{
    QStringList prefixes;
    for (qsizetype length = 1; length <= siteSearchTypedText.size(); ++length)
        prefixes << siteSearchTypedText.left(length);
    return prefixes;
}

const QList<ORVCBankServicesSiteRecord>& siteSearchCatalogue()
{
    // Built once, on the first call. The check in main makes that call, so generating the names is
    // not part of the timing.
    static const QList<ORVCBankServicesSiteRecord> sites = siteSearchSites();
    return sites;
}

void BM_SiteSearchTyping(benchmark::State& state)
{
    const QStringList prefixes = siteSearchPrefixes();
    qsizetype shown = 0;
    for (auto _ : state) {
        // A new controller starts without a search text, so no iteration profits from the one
        // before. Making it and setting its content are inside the measured time.
        ORVAccountSiteSelectionArrayController controller;
        controller.setSeachForOFX(true);
        controller.setSeachForBeta(true);
        controller.setContent(siteSearchCatalogue());
        for (const QString& prefix : prefixes) {
            // One controller receives the growing text, as it would from a user who types without
            // clearing the field.
            controller.setSearchString(prefix);
            shown += controller.arrangedSites().size();
        }
        benchmark::DoNotOptimize(shown);
    }
    state.counters["keystrokes"] = double(prefixes.size());
    // The rows shown are summed over all iterations, so they are divided by the iteration count to
    // give the rows of one typing. The lower bound of 1 prevents a division by zero.
    orvbench::notePath("SiteSearchTyping",
                       std::to_string(shown / std::max<qint64>(state.iterations(), 1)) + " rows over " + std::to_string(prefixes.size())
                           + " keystrokes");
}

// The baseline: the same sites in a table, searched with one prepared statement.
struct SiteSearchDatabase {
    // Both handles belong to this object and are released in its destructor.
    sqlite3* database = nullptr;
    sqlite3_stmt* statement = nullptr;

    SiteSearchDatabase()
    {
        requireSuccess(sqlite3_open(":memory:", &database) == SQLITE_OK, "open");
        orv::Error registration;
        // SQLite looks functions up when it prepares a statement, so orv_fold has to be registered
        // before the select below is prepared.
        requireSuccess(orv::registerPredicateSqlFunctions(database, &registration), "functions", registration);
        requireSuccess(sqlite3_exec(database, "CREATE TABLE sites (id TEXT, name TEXT, url TEXT)", nullptr, nullptr, nullptr) == SQLITE_OK,
                       "table");
        sqlite3_stmt* insert = nullptr;
        requireSuccess(sqlite3_prepare_v2(database, "INSERT INTO sites VALUES (?, ?, ?)", -1, &insert, nullptr) == SQLITE_OK, "insert");
        // One transaction around the 20,000 inserts spares SQLite a commit for each row.
        sqlite3_exec(database, "BEGIN", nullptr, nullptr, nullptr);
        for (const ORVCBankServicesSiteRecord& site : siteSearchCatalogue()) {
            // Lengths are in bytes, two for each UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy
            // the text, so the buffer need not outlive the call.
            sqlite3_bind_text16(insert, 1, site.identifier.utf16(), int(site.identifier.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_text16(insert, 2, site.name.utf16(), int(site.name.size() * 2), SQLITE_TRANSIENT);
            const QString url = site.url();
            sqlite3_bind_text16(insert, 3, url.utf16(), int(url.size() * 2), SQLITE_TRANSIENT);
            requireSuccess(sqlite3_step(insert) == SQLITE_DONE, "insert row");
            // A stepped statement must be reset before its parameters can be bound again.
            sqlite3_reset(insert);
        }
        sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
        // Only the "%1" is replaced, by the folding options as a number; "?1" stays as the
        // parameter of the statement. The folded column and the leading wildcard rule out an
        // index, so each search scans the whole table.
        const QByteArray sql = QStringLiteral("SELECT id FROM sites WHERE orv_fold(name, %1) LIKE ?1 ORDER BY name")
                                   .arg(int(orv::CaseInsensitivePredicateOption | orv::DiacriticInsensitivePredicateOption))
                                   .toUtf8();
        requireSuccess(sqlite3_prepare_v2(database, sql.constData(), -1, &statement, nullptr) == SQLITE_OK, "select");
    }
    ~SiteSearchDatabase()
    {
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // unfinalized statements.
        sqlite3_finalize(statement);
        sqlite3_close(database);
    }

    QStringList matching(const QString& prefix)
    {
        // "first nat" becomes "%first%nat%", so the words must occur in this order with anything
        // between them. The trailing space of "first " is dropped, which gives "%first%".
        const QString pattern = QLatin1Char('%') + prefix.simplified().replace(QLatin1Char(' '), QLatin1Char('%')) + QLatin1Char('%');
        sqlite3_bind_text16(statement, 1, pattern.utf16(), int(pattern.size() * 2), SQLITE_TRANSIENT);
        QStringList ids;
        // The text pointer is valid only until the next step, so it is copied into a QString at
        // once. The byte count is halved to get UTF-16 units.
        while (sqlite3_step(statement) == SQLITE_ROW)
            ids << QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(statement, 0)),
                                      sqlite3_column_bytes16(statement, 0) / 2);
        // Ends the read, so that the next prefix can be bound to the same statement.
        sqlite3_reset(statement);
        return ids;
    }
};

void BM_SiteSearchTypingBaseline(benchmark::State& state)
{
    // Filled on the first call, ahead of the loop, and reused by the later repetitions, so loading
    // the table is not timed.
    static SiteSearchDatabase database;
    const QStringList prefixes = siteSearchPrefixes();
    qsizetype shown = 0;
    for (auto _ : state) {
        for (const QString& prefix : prefixes)
            shown += database.matching(prefix).size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["keystrokes"] = double(prefixes.size());
}

} // namespace

BENCHMARK(BM_SiteSearchTyping)->Name("SiteSearchTyping")->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_SiteSearchTypingBaseline)->Name("SiteSearchTyping_baseline")->Unit(benchmark::kMillisecond)->Repetitions(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Both read the same sites for every prefix before anything is timed.
    {
        ORVAccountSiteSelectionArrayController controller;
        controller.setContent(siteSearchCatalogue());
        // A separate database just for the check; it is closed at the end of this block, before
        // the benchmarks run.
        SiteSearchDatabase database;
        for (const QString& prefix : siteSearchPrefixes()) {
            controller.setSearchString(prefix);
            QStringList searched;
            for (const ORVCBankServicesSiteRecord& site : controller.arrangedSites())
                searched << site.identifier;
            QStringList read = database.matching(prefix);
            // The controller orders by match and the query by name, so both lists are sorted
            // before comparing. Only the set of sites has to agree, not their order.
            searched.sort();
            read.sort();
            requireSuccess(searched == read, "the same sites for every prefix");
        }
    }
    orvbench::describePath("SiteSearchTyping",
                           "\"first national bank\" typed letter by letter into the site search over 20,000 sites vs. one prepared "
                           "SQLite LIKE over ICU-folded names per keystroke",
                           2);
    orvbench::measuredColumnName() = "site search";
    return orvbench::runWithRatios(argc, argv);
}
