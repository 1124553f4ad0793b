/*
 * Collects the events of three report operations (account values, cash flows and security details)
 * and turns them into the rows and totals that the callbacks deliver. Handlers store what arrives
 * through collect, and the ones that end an operation pass a result on through publish. The
 * security events depend on order: an account begins before its holdings, a holding before its
 * lots, sales and values, and a missing exchange rate is reported before the amounts it affects.
 * finishedFigures then groups the rows by account, type and risk, sums them and marks what could
 * not be converted. The collected cash also supplies the cash row of the two chart lists.
 */
#include "Investments/Presenters/ORVInvestmentSummaryReportRun.h"

#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

using Amount = ORVInvestmentSummaryAmount;
using Group = ORVInvestmentSummaryReportROIContainer;
using Summary = ORVInvestmentSummaryReportSecuritySummary;
using GroupList = ORVInvestmentSummaryFigures::GroupList;

// Adds x to p: p becomes x when absent; an absent x leaves p absent (the instance addition).
Amount summaryRunAdd(const Amount& p, const Amount& x)
{
    // The two absent cases differ. An absent p is a sum not yet started, so absent + 5 gives 5; an
    // absent x is an amount without a figure, so 5 + absent gives absent. A later 3 then starts
    // again at 3, which is why noteUnconverted records the key separately and the finish clears
    // the amount.
    if (!p)
        return x;
    if (!x)
        return std::nullopt;
    return p->adding(*x);
}

// Keeps an absent amount absent instead of turning it into zero, so the callers can still tell a
// missing figure from none.
Amount summaryRunNegated(const Amount& amount)
{
    return amount ? Amount(amount->negated()) : std::nullopt;
}

// Unlike summaryRunAdd, an absent amount leaves the total as it was and creates no entry. With 10
// and 5 around an absent amount the total is 15, so callers that must not show such a partial sum
// record the key as unavailable themselves.
void summaryRunAddTotal(QHash<QString, orv::Decimal>& totals, const QString& key, const Amount& amount)
{
    if (amount)
        totals.insert(key, totals.value(key).adding(*amount));
}

// The total is a plain decimal, so a sum over no rows, or over absent amounts alone, is the
// starting value and not an absent one.
orv::Decimal summaryRunSum(const orv::Decimal& total, const Amount& amount)
{
    return amount ? total.adding(*amount) : total;
}

// Identifies one security in one account. The set of unconverted holdings is filled and queried
// with this same key, and the account row key is this key behind a prefix.
QString summaryRunHoldingKey(const QString& securityID, const QString& accountID)
{
    return securityID + QLatin1Char(' ') + accountID;
}

// The prefix keeps account rows and summed rows apart in one table. finishedFigures takes the key
// apart again: "A s1 a1" gives security s1 and account a1. The split relies on a security id
// without spaces; an account id may contain them, because it takes all that remains.
QString summaryRunAccountRowKey(const QString& securityID, const QString& accountID)
{
    return QStringLiteral("A ") + summaryRunHoldingKey(securityID, accountID);
}

// The counterpart for the row summed over the accounts: "S s1" has no account part.
QString summaryRunSummedRowKey(const QString& securityID)
{
    return QStringLiteral("S ") + securityID;
}

// The row's amounts that had no exchange rate: unavailable, with no figure.
void summaryRunMarkUnavailable(Summary& row, const QSet<QString>& keys)
{
    // Maps each stored amount to the setter that empties it. The change is not listed because a
    // security row derives it from the other amounts and has no setter for it.
    const QHash<QString, std::function<void()>> clear = {
        {QStringLiteral("openValue"), [&] { row.setOpenValue(std::nullopt); }},
        {QStringLiteral("inAmount"), [&] { row.setInAmount(std::nullopt); }},
        {QStringLiteral("outAmount"), [&] { row.setOutAmount(std::nullopt); }},
        {QStringLiteral("closeValue"), [&] { row.setCloseValue(std::nullopt); }},
        {QStringLiteral("income"), [&] { row.setIncome(std::nullopt); }},
        {QStringLiteral("roi"), [&] { row.setRoi(std::nullopt); }},
        {QStringLiteral("irr"), [&] { row.setIrr(std::nullopt); }},
    };
    // The mark alone would leave a partial sum in the row, and the group sums would then add it.
    // Emptying the amount as well makes those sums skip it.
    for (const QString& key : keys) {
        row.markUnavailable(key);
        // A key without a setter in the table is still marked, it just has nothing to empty.
        if (const auto found = clear.constFind(key); found != clear.cend())
            (*found)();
    }
}

// A group's amount is unavailable when one of its rows' is; its rates of return too when they
// have no figure beside a row that had no rate.
void summaryRunMarkGroupUnavailable(Group& group)
{
    // Set by an unavailable amount of the group or by any unavailable key of a row. It decides
    // whether absent rates of return are marked further down.
    bool anyUnavailable = false;
    for (const QString& key : {QStringLiteral("openValue"), QStringLiteral("inAmount"), QStringLiteral("outAmount"),
                               QStringLiteral("closeValue"), QStringLiteral("changeValue")}) {
        // The change takes part under its own key: marking an amount on a row also marks the
        // change it enters, so a row without a close value makes both the close and the change of
        // its group unavailable.
        const auto& rows = group.securitySummaries();
        if (std::any_of(rows.cbegin(), rows.cend(), [&](const auto& row) { return row->isUnavailable(key); })) {
            group.markUnavailable(key);
            anyUnavailable = true;
        }
    }
    // The loop above looks at five keys only. A row may be unavailable just in its income, roi or
    // irr, and that also counts when the group has no rate of return.
    for (const auto& row : group.securitySummaries())
        anyUnavailable = anyUnavailable || !row->unavailableKeys().isEmpty();
    // Without this return, a group whose rates are absent for some other reason would read as
    // lacking an exchange rate.
    if (!anyUnavailable)
        return;
    // summaryRunSumGroup gave the group sums that skip the absent rows, so they are emptied here.
    // With rows of 100 and an unavailable value the sum was 100, which would pass for the whole
    // group. This has to run after the summing, or the sums would be written back.
    group.setOpenValue(group.isUnavailable(QStringLiteral("openValue")) ? std::nullopt : group.openValue());
    group.setInAmount(group.isUnavailable(QStringLiteral("inAmount")) ? std::nullopt : group.inAmount());
    group.setOutAmount(group.isUnavailable(QStringLiteral("outAmount")) ? std::nullopt : group.outAmount());
    group.setCloseValue(group.isUnavailable(QStringLiteral("closeValue")) ? std::nullopt : group.closeValue());
    group.setChangeValue(group.isUnavailable(QStringLiteral("changeValue")) ? std::nullopt : group.changeValue());
    // A rate that the calculation did report is kept, even beside an unavailable row; only an
    // absent one is marked.
    if (!group.roi())
        group.markUnavailable(QStringLiteral("roi"));
    if (!group.irr())
        group.markUnavailable(QStringLiteral("irr"));
}

// The group's open, in, out, close and change as the sums of its rows (absent values skipped).
void summaryRunSumGroup(Group& group)
{
    // The sums start at the default decimal and are stored as present amounts, so a group without
    // rows gets figures too, not absent values.
    orv::Decimal open, in, out, close, change;
    for (const auto& row : group.securitySummaries()) {
        open = summaryRunSum(open, row->openValue());
        in = summaryRunSum(in, row->inAmount());
        out = summaryRunSum(out, row->outAmount());
        close = summaryRunSum(close, row->closeValue());
        // The change is added row by row and needs no absent check, because changeValue of a row
        // returns a plain decimal and leaves absent parts out itself. A row with open 100, in 50,
        // out 30 and close 140 adds (140 + 30) − (100 + 50) = 20.
        change = change.adding(row->changeValue());
    }
    group.setInAmount(in);
    group.setOutAmount(out);
    group.setOpenValue(open);
    group.setCloseValue(close);
    group.setChangeValue(change);
}

// The performance table holds the figures of securities, accounts, types and risks side by side,
// so the key decides which one a group gets and the keys of the four kinds must not coincide. A
// key without an entry clears both rates.
void summaryRunTakeMetrics(const ORVInvestmentSummaryInProgress& collected, const QString& key, Group& group)
{
    const auto metrics = collected.performance.value(key);
    group.setIrr(metrics ? metrics->irr() : std::nullopt);
    group.setRoi(metrics ? metrics->roi() : std::nullopt);
}

// The type or risk groups of the summed rows (rows listed under the group of their key).
GroupList summaryRunCategoryGroups(const ORVInvestmentSummaryInProgress& collected, bool byType)
{
    GroupList groups;
    QHash<QString, Group::Ref> byKey;
    QHash<QString, Group::SummaryList> rows;
    // Walks the list of ids and not the hash, whose order is unspecified. Groups and their rows
    // therefore appear in the order in which the securities were first met.
    for (const QString& securityID : collected.summedOrder) {
        const auto summary = collected.summedSummaries.value(securityID);
        // Checked before the group is looked up, so a type or risk whose securities were all
        // inactive gets no group at all.
        if (!summary || !summary->hasActivity())
            continue;
        // The numeric code picks the group, while the key made from it serves as the group
        // identifier and as the key of its performance figures. All three uses have to go through
        // the same key function.
        const qint64 code = byType ? summary->securityType() : summary->securityRiskType();
        const QString key = byType ? ORVInvestmentSummaryReportRun::typeKey(code) : ORVInvestmentSummaryReportRun::riskKey(code);
        auto group = byKey.value(key);
        if (!group) {
            const QString name = byType ? ORVCAccountingSecurity::displayNameForSecurityType(code, false)
                                        : ORVCAccountingSecurity::displayNameForSecurityRiskType(code);
            group = std::make_shared<Group>(name, key, byType ? Group::TypeContainer : Group::RiskContainer);
            byKey.insert(key, group);
            groups.append(group);
        }
        // The summed row belongs to its type group first; its risk group lists it as well.
        if (byType || !summary->roiContainer())
            summary->setRoiContainer(group);
        // The rows are gathered aside and set once per group below, so observers of the group hear
        // of one complete list and not of each row.
        rows[key].append(summary);
    }
    // The order matters: rows are set first because the sums read them, the rates are taken next,
    // and the marking comes last because it looks at both the sums and the rates.
    for (const auto& group : groups) {
        group->setSecuritySummaries(rows.value(group->identifier()));
        summaryRunSumGroup(*group);
        summaryRunTakeMetrics(collected, group->identifier(), *group);
        for (const auto& row : group->securitySummaries()) {
            // The rates of a summed row cannot be added up from its accounts, so they come from
            // the figures reported across accounts under the bare security id. Both the type pass
            // and the risk pass set them, from the same entry.
            const auto metrics = collected.performance.value(row->securityID());
            row->setRoi(metrics ? metrics->roi() : std::nullopt);
            row->setIrr(metrics ? metrics->irr() : std::nullopt);
        }
        summaryRunMarkGroupUnavailable(*group);
    }
    return groups;
}

// The groups by close value (stable), the cash row last, those above zero.
GroupList summaryRunChartList(GroupList groups, const Group::Ref& cash)
{
    // Ascending, with an absent close value counted as zero. Groups of 300, absent and 100 with
    // cash of 50 chart as 100, 300, cash 50: the absent one is dropped by the filter and the cash
    // is appended after the sort, whatever its size.
    std::stable_sort(groups.begin(), groups.end(), [](const Group::Ref& a, const Group::Ref& b) {
        return a->closeValue().value_or(orv::Decimal()).compare(b->closeValue().value_or(orv::Decimal())) < 0;
    });
    groups.append(cash);
    GroupList charted;
    // A chart slice needs a positive size, so zero, negative and absent values are left out. The
    // same test removes the cash row when it has no figure.
    for (const auto& group : groups)
        if (group->closeValue() && group->closeValue()->sign() > 0)
            charted.append(group);
    return charted;
}

} // namespace

// ---- Finishing ----

ORVInvestmentSummaryCashTotals ORVInvestmentSummaryReportRun::cashTotals(const QHash<QString, orv::Decimal>& cash,
                                                                         const QSet<QString>& unavailable, const QStringList& missingPairs)
{
    // Gives an amount only if something was added under the key and no account lacked a figure for
    // it. One failed account thus blanks that total, even if the others added up.
    const auto value = [&](const char* key) {
        const QString name = QLatin1String(key);
        return cash.contains(name) && !unavailable.contains(name) ? Amount(cash.value(name)) : std::nullopt;
    };
    // The values follow the member order of the struct. The change starts absent and the list of
    // pairs empty; both are filled below only when their condition holds.
    ORVInvestmentSummaryCashTotals totals{value("openValue"), value("inValue"), value("outValue"), value("closeValue"), std::nullopt, {}};
    // The outflow was negated when it was collected, so it is subtracted here. An out total of
    // -200 is stored as 200, and with 500 in the change is 300. If either side is absent, the
    // change stays absent.
    if (totals.in && totals.out)
        totals.change = totals.in->subtracting(*totals.out);
    // The pairs are passed on only when they explain a missing figure.
    if (!unavailable.isEmpty())
        totals.missingCurrencyPairs = missingPairs;
    return totals;
}

// The parameter is const, but the rows and groups in it are shared objects, and this method fills,
// empties and links them. The figures returned hold those same objects, so it belongs at the end,
// once every amount and performance figure has been collected.
ORVInvestmentSummaryFigures ORVInvestmentSummaryReportRun::finishedFigures(const ORVInvestmentSummaryInProgress& collected)
{
    ORVInvestmentSummaryFigures figures;
    // A total to which nothing was added has no entry and comes out as a default decimal. Whether
    // it is incomplete is told only by unavailableTotals.
    const auto total = [&](const char* key) { return collected.figureTotals.value(QLatin1String(key)); };
    figures.realizedShortGain = total("realizedShortGain");
    figures.realizedLongGain = total("realizedLongGain");
    figures.unrealizedShortGain = total("unrealizedShortGain");
    figures.unrealizedLongGain = total("unrealizedLongGain");
    figures.dividends = total("dividend");
    figures.income = total("income");
    // The collected totals use the key "dividend" while the finished figure is called "dividends",
    // so the name is changed here; the other keys match as they are.
    for (const QString& key : collected.unavailableFigureTotals)
        figures.unavailableTotals.insert(key == QLatin1String("dividend") ? QStringLiteral("dividends") : key);
    // This must come before the groups are built: the sums and the activity test below read the
    // amounts that this loop empties.
    for (auto entry = collected.unavailableRowKeys.cbegin(); entry != collected.unavailableRowKeys.cend(); ++entry) {
        const QString securityID = entry.key().section(QLatin1Char(' '), 1, 1);
        const QString accountID = entry.key().section(QLatin1Char(' '), 2);
        // A key starting with A leads to the row inside the account group, and an S key to the
        // summed row. An A key without a group falls through to the summed row, which gets the
        // same keys from its own S entry anyway.
        const auto group = entry.key().startsWith(QLatin1Char('A')) ? collected.accountGroups.value(accountID) : nullptr;
        const auto row = group ? group->inProgressSummary(securityID) : collected.summedSummaries.value(securityID);
        if (row)
            summaryRunMarkUnavailable(*row, entry.value());
    }
    // Follows the order in which the accounts began, since iterating the hash would give no fixed
    // order.
    for (const QString& accountID : collected.accountOrder) {
        const auto group = collected.accountGroups.value(accountID);
        Group::SummaryList rows;
        for (const auto& summary : group->inProgressSecuritySummaries())
            if (summary->hasActivity()) {
                // The row refers back to its group weakly, while the group owns the row through
                // its list, so the two do not keep each other alive.
                summary->setRoiContainer(group);
                rows.append(summary);
            }
        group->setSecuritySummaries(rows);
        summaryRunSumGroup(*group);
        // An account whose holdings had no activity in the period is dropped here, so it adds
        // nothing to the totals and its key marks none of them.
        if (group->hasChildren())
            figures.accountContainers.append(group);
    }
    // Links the amount names of a group to the names of the overall totals, so an unavailable
    // amount in one account can be reported for the total it enters.
    const QHash<QString, QString> securitiesTotals = {{QStringLiteral("openValue"), QStringLiteral("totalSecuritiesOpen")},
                                                      {QStringLiteral("inAmount"), QStringLiteral("totalSecuritiesIn")},
                                                      {QStringLiteral("outAmount"), QStringLiteral("totalSecuritiesOut")},
                                                      {QStringLiteral("closeValue"), QStringLiteral("totalSecuritiesClose")}};
    // The type pass has to come first. A summed row keeps its first group as its container, and
    // only weakly, so the type groups must also stay alive in the figures while the risk pass
    // runs; otherwise the risk groups would become the containers.
    figures.typeContainers = summaryRunCategoryGroups(collected, true);
    figures.riskContainers = summaryRunCategoryGroups(collected, false);
    for (const auto& group : std::as_const(figures.accountContainers)) {
        // Added before summaryRunMarkGroupUnavailable empties the group's amounts. The total of an
        // unavailable amount is therefore a partial sum, and its entry in unavailableTotals is
        // what tells a reader not to show it as a figure.
        figures.totalSecuritiesOpen = summaryRunSum(figures.totalSecuritiesOpen, group->openValue());
        figures.totalSecuritiesIn = summaryRunSum(figures.totalSecuritiesIn, group->inAmount());
        figures.totalSecuritiesOut = summaryRunSum(figures.totalSecuritiesOut, group->outAmount());
        figures.totalSecuritiesClose = summaryRunSum(figures.totalSecuritiesClose, group->closeValue());
        summaryRunTakeMetrics(collected, group->identifier(), *group);
        summaryRunMarkGroupUnavailable(*group);
        // One account is enough to mark a total. If only account a1 lacks a close value,
        // totalSecuritiesClose is marked once, and the open, in and out totals stay available.
        for (auto entry = securitiesTotals.cbegin(); entry != securitiesTotals.cend(); ++entry)
            if (group->isUnavailable(entry.key()))
                figures.unavailableTotals.insert(entry.value());
    }
    // Computed from the open and close totals alone, so it becomes unavailable with either of
    // those two and not with the in or out totals.
    figures.totalSecuritiesChange = figures.totalSecuritiesClose.subtracting(figures.totalSecuritiesOpen);
    if (figures.unavailableTotals.contains(QStringLiteral("totalSecuritiesOpen"))
        || figures.unavailableTotals.contains(QStringLiteral("totalSecuritiesClose")))
        figures.unavailableTotals.insert(QStringLiteral("totalSecuritiesChange"));
    // Row marks count as well, because a row may lack a rate of return or an income figure while
    // no overall total is affected.
    if (!figures.unavailableTotals.isEmpty() || !collected.unavailableRowKeys.isEmpty())
        figures.missingCurrencyPairs = collected.figureMissingPairs;
    auto cash =
        std::make_shared<Group>(QCoreApplication::translate("ORVInvestmentSummaryReport", "Cash"), QString(), Group::AccountContainer);
    // Only the close value is needed for the chart. If no cash was collected, or an account had no
    // closing figure, it is absent and summaryRunChartList drops the row.
    cash->setCloseValue(cashTotals(collected.cash, collected.unavailableCash).close);
    figures.typeContainersForChart = summaryRunChartList(figures.typeContainers, cash);
    figures.riskContainersForChart = summaryRunChartList(figures.riskContainers, cash);
    return figures;
}

// ---- Account values ----

void ORVInvestmentSummaryReportRun::accountValueOperationWillProcessAccountData(ORVAccountValueReportOperation*,
                                                                                const std::optional<orv::Date>& startDate,
                                                                                const std::optional<orv::Date>& endDate, bool comparison,
                                                                                const Currency& currencyInfo)
{
    // The operation may also report a comparison range; those events are ignored here and in the
    // bar handler, so that bars of two ranges do not mix.
    if (comparison)
        return;
    // The closure holds copies of the dates and the currency, so it does not depend on how long
    // the arguments live. The callback is tested inside it, at the moment of use.
    publish([this, startDate, endDate, currencyInfo] {
        if (didBeginPeriod)
            didBeginPeriod(startDate, endDate, currencyInfo);
    });
}

void ORVInvestmentSummaryReportRun::accountValueOperationProcessBarPeriod(ORVAccountValueReportOperation*, const orv::Decimal& cashAsset,
                                                                          const orv::Decimal& realEstateAsset,
                                                                          const orv::Decimal& cashLiability,
                                                                          const orv::Decimal& securityAsset,
                                                                          const orv::Decimal& securityLiability, const orv::Date& forDate,
                                                                          const orv::Date& toDate, bool comparison)
{
    if (comparison)
        return;
    // Real estate has no total of its own in a bar and is counted with the cash assets: cash 400
    // and real estate 1000 give a cash asset of 1400.
    auto bar = std::make_shared<ORVInvestmentSummaryAccountValueReportTimelineItem>(forDate, toDate, cashAsset.adding(realEstateAsset),
                                                                                    cashLiability, securityAsset, securityLiability);
    collect([&](ORVInvestmentSummaryInProgress& collected) { collected.bars.append(bar); });
}

// The bars are published as one list in the order of their periods' arrival, and only when the
// operation ran to its end.
void ORVInvestmentSummaryReportRun::accountValueOperationDidFinishProcessing(ORVAccountValueReportOperation*, bool finished)
{
    if (!finished)
        return;
    QList<ORVInvestmentSummaryAccountValueReportTimelineItem::Ref> bars;
    // Taking the list by exchange leaves an empty one behind, so bars already handed over cannot
    // turn up in a later publication.
    collect([&](ORVInvestmentSummaryInProgress& collected) { bars = std::exchange(collected.bars, {}); });
    publish([this, bars] {
        if (didPublishBars)
            didPublishBars(bars);
    });
}

// ---- Cash flows ----

void ORVInvestmentSummaryReportRun::cashFlowOperationProcessAccount(ORVAccountReportCashFlowOperation*, const QString&, const QString&,
                                                                    const Amount& openValue, const Amount& inTotal, const Amount& outTotal,
                                                                    const Amount& closeValue)
{
    collect([&](ORVInvestmentSummaryInProgress& collected) {
        // A figure the account could not convert leaves its total unavailable, never a sum without it.
        const auto add = [&collected](const QString& key, const Amount& amount) {
            // The key is recorded although the other accounts still add to the total; cashTotals
            // then withholds the sum. Open values of 100, absent and 50 add up to 150 in the table
            // but give no figure.
            if (!amount)
                collected.unavailableCash.insert(key);
            summaryRunAddTotal(collected.cash, key, amount);
        };
        add(QStringLiteral("openValue"), openValue);
        add(QStringLiteral("inValue"), inTotal);
        // The outflow is stored with its sign turned, which is what the subtraction in cashTotals
        // expects.
        add(QStringLiteral("outValue"), summaryRunNegated(outTotal));
        add(QStringLiteral("closeValue"), closeValue);
    });
}

void ORVInvestmentSummaryReportRun::cashFlowOperationMissingExchangeRates(ORVAccountReportCashFlowOperation*, const QString&,
                                                                          const QStringList& missingCurrencyPairs)
{
    collect([&](ORVInvestmentSummaryInProgress& collected) {
        // Several accounts may lack the same pair. Removing duplicates and sorting gives a list
        // that does not depend on the order of the accounts.
        collected.cashMissingPairs += missingCurrencyPairs;
        collected.cashMissingPairs.removeDuplicates();
        collected.cashMissingPairs.sort();
    });
}

// The totals are worked out before publishing, so the closure carries finished values and does not
// read the collected data later.
void ORVInvestmentSummaryReportRun::cashFlowOperationDidFinishProcessing(ORVAccountReportCashFlowOperation*, bool finished)
{
    if (!finished)
        return;
    const auto& collectedCash = collected();
    const auto totals = cashTotals(collectedCash.cash, collectedCash.unavailableCash, collectedCash.cashMissingPairs);
    publish([this, totals] {
        if (didPublishCash)
            didPublishCash(totals);
    });
}

// ---- Securities ----

void ORVInvestmentSummaryReportRun::changeSummaries(const QString& securityID, const QString& accountID, const SummaryChange& accountChange,
                                                    const SummaryChange& summedChange, bool needsSummed)
{
    // Applies one event to both views of a holding: the row in its account and the row summed over
    // the accounts. The two changes are passed separately because some events replace a value in
    // the account row but add to it in the summed row.
    collect([&](ORVInvestmentSummaryInProgress& collected) {
        const auto group = collected.accountGroups.value(accountID);
        // An unknown account or a holding that was not begun is skipped, so
        // securityDetailOperationBeginHolding has to come before any amounts.
        if (const auto summary = group ? group->inProgressSummary(securityID) : nullptr)
            accountChange(*summary);
        const auto securitySummaryAggregrated = collected.summedSummaries.value(securityID);
        // Sales and income require the summed row and report its absence; the other events skip it
        // silently. The check below is still needed for both.
        if (needsSummed)
            ORVFSoftAssert(securitySummaryAggregrated != nullptr, QStringLiteral("should not be nil?"));
        if (securitySummaryAggregrated)
            summedChange(*securitySummaryAggregrated);
    });
}

// Records which absent amounts are due to a missing exchange rate. The names in rowAmounts are
// keys of the rows, those in figureAmounts are keys of the overall totals.
void ORVInvestmentSummaryReportRun::noteUnconverted(const QString& securityID, const QString& accountID,
                                                    const QList<std::pair<QString, Amount>>& rowAmounts,
                                                    const QList<std::pair<QString, Amount>>& figureAmounts)
{
    collect([&](ORVInvestmentSummaryInProgress& collected) {
        // An absent amount alone proves nothing, as a rate of return may simply have no value. It
        // counts as unavailable only for a holding already reported as lacking a rate, so that
        // report has to arrive before the amounts.
        if (!collected.unconvertedHoldings.contains(summaryRunHoldingKey(securityID, accountID)))
            return;
        for (const auto& [key, amount] : rowAmounts)
            if (!amount) {
                // Both rows are marked, because the summed row includes this account. If s1 has no
                // rate in a1 but is fine in a2, the a2 row keeps its figures while the summed row
                // loses the amount.
                collected.unavailableRowKeys[summaryRunAccountRowKey(securityID, accountID)].insert(key);
                collected.unavailableRowKeys[summaryRunSummedRowKey(securityID)].insert(key);
            }
        for (const auto& [key, amount] : figureAmounts)
            if (!amount)
                collected.unavailableFigureTotals.insert(key);
    });
}

void ORVInvestmentSummaryReportRun::securityDetailOperationMissingExchangeRates(Operation*, const QString& securityID,
                                                                                const QString& accountID,
                                                                                const QStringList& missingCurrencyPairs)
{
    collect([&](ORVInvestmentSummaryInProgress& collected) {
        // Marks just this security in this account. The entry lasts for the rest of the run, so
        // each later absent amount of the holding is attributed to the missing rate.
        collected.unconvertedHoldings.insert(summaryRunHoldingKey(securityID, accountID));
        collected.figureMissingPairs += missingCurrencyPairs;
        collected.figureMissingPairs.removeDuplicates();
        collected.figureMissingPairs.sort();
    });
}

void ORVInvestmentSummaryReportRun::securityDetailOperationDidBegin(Operation*, const std::optional<orv::Date>& startDate, const orv::Date&,
                                                                    const Currency& currencyInfo)
{
    // Only whether a start date was given is passed on, not the date itself.
    const bool specific = startDate.has_value();
    publish([this, specific, currencyInfo] {
        if (didBeginSecurities)
            didBeginSecurities(specific, currencyInfo);
    });
}

void ORVInvestmentSummaryReportRun::securityDetailOperationBeginAccount(Operation*, const QString& name, const QString&,
                                                                        const QString& accountID, const QString&, const orv::Date&)
{
    collect([&](ORVInvestmentSummaryInProgress& collected) {
        // The first group of an account is kept. Replacing it would lose the rows collected so
        // far, and appending the id twice would list the account twice.
        if (collected.accountGroups.contains(accountID))
            return;
        collected.accountGroups.insert(accountID, std::make_shared<Group>(name, accountID, Group::AccountContainer));
        collected.accountOrder.append(accountID);
    });
}

void ORVInvestmentSummaryReportRun::securityDetailOperationBeginHolding(Operation*, const QString& name, const QString& symbol,
                                                                        const QString& securityID, qint64 type, qint64 risk,
                                                                        const QString& accountID)
{
    collect([&](ORVInvestmentSummaryInProgress& collected) {
        // Each account gets a row object of its own. New rows start with open and close at zero
        // and in, out and income absent, which is the state the later additions build on.
        if (const auto group = collected.accountGroups.value(accountID))
            group->setInProgressSummary(std::make_shared<Summary>(name, symbol, securityID, type, risk));
        // The summed row is created with the first account that holds the security, and later
        // accounts add to it. A new one here would discard the sums of the earlier accounts.
        if (!collected.summedSummaries.contains(securityID)) {
            collected.summedSummaries.insert(securityID, std::make_shared<Summary>(name, symbol, securityID, type, risk));
            collected.summedOrder.append(securityID);
        }
    });
}

void ORVInvestmentSummaryReportRun::securityDetailOperationProcessOpenLot(Operation*, const QString& securityID, const QString& accountID,
                                                                          const QString&, const orv::Date&, const orv::Date&, const Amount&,
                                                                          const Amount& adjustedShares, const Amount&,
                                                                          const Amount& invested, bool outsideDateRange)
{
    // Lots held from before the period count in the opening position only.
    if (outsideDateRange)
        return;
    // The invested amount is added with its sign turned, so -1000 raises the in amount by 1000.
    // One change serves both rows, since both accumulate lots.
    const SummaryChange addIn = [&](Summary& summary) {
        summary.setInShares(summaryRunAdd(summary.inShares(), adjustedShares));
        summary.setInAmount(summaryRunAdd(summary.inAmount(), summaryRunNegated(invested)));
    };
    changeSummaries(securityID, accountID, addIn, addIn);
    noteUnconverted(securityID, accountID, {{QStringLiteral("inAmount"), invested}});
}

void ORVInvestmentSummaryReportRun::securityDetailOperationProcessSale(Operation*, const QString& securityID, const QString& accountID,
                                                                       const QString&, const orv::Date&, const Amount& soldShares,
                                                                       const Amount&, const Amount&, const Amount& proceeds, const Amount&,
                                                                       const Amount&)
{
    // Proceeds are added as they come, without the change of sign used for invested amounts.
    const SummaryChange addOut = [&](Summary& summary) {
        summary.setOutShares(summaryRunAdd(summary.outShares(), soldShares));
        summary.setOutAmount(summaryRunAdd(summary.outAmount(), proceeds));
    };
    changeSummaries(securityID, accountID, addOut, addOut, true);
    noteUnconverted(securityID, accountID, {{QStringLiteral("outAmount"), proceeds}});
}

void ORVInvestmentSummaryReportRun::securityDetailOperationProcessReturnOfCapital(Operation*, const QString& securityID,
                                                                                  const QString& accountID, const QString&,
                                                                                  const orv::Date&, const Amount&, const Amount& amount)
{
    // Returned capital reduces what was put in instead of counting as an outflow: with 1000 in and
    // 50 returned, the in amount becomes 950. As the first event of a row it makes the in amount
    // negative.
    const SummaryChange lowerIn = [&](Summary& summary) {
        summary.setInAmount(summaryRunAdd(summary.inAmount(), summaryRunNegated(amount)));
    };
    changeSummaries(securityID, accountID, lowerIn, lowerIn);
    noteUnconverted(securityID, accountID, {{QStringLiteral("inAmount"), amount}});
}

void ORVInvestmentSummaryReportRun::securityDetailOperationProcessEndLot(Operation*, const QString& securityID, const QString& accountID,
                                                                         const orv::Date&, const Amount& remainingShares, const Amount&,
                                                                         const Amount&, const Amount&)
{
    // Close shares start at zero and grow lot by lot: lots of 10 and 5 left give 15. The close
    // value is not built from lots; it comes with the end market value.
    const SummaryChange addClose = [&](Summary& summary) { summary.setCloseShares(summaryRunAdd(summary.closeShares(), remainingShares)); };
    changeSummaries(securityID, accountID, addClose, addClose);
}

void ORVInvestmentSummaryReportRun::securityDetailOperationProcessIncome(Operation*, const QString& securityID, const QString& accountID,
                                                                         const QString&, const orv::Date&, const Amount& incomeAmount,
                                                                         qint32 incomeType, qint64)
{
    // The type chooses the overall total alone: 1 goes to dividends, 4 and 5 to the realized gains
    // and any other number to income. The row adds the amount to its income whatever the type.
    const QString key = incomeType == 1 ? QStringLiteral("dividend")
        : incomeType == 4               ? QStringLiteral("realizedShortGain")
        : incomeType == 5               ? QStringLiteral("realizedLongGain")
                                        : QStringLiteral("income");
    if (incomeAmount)
        collect([&](ORVInvestmentSummaryInProgress& collected) { summaryRunAddTotal(collected.figureTotals, key, incomeAmount); });
    const SummaryChange addIncome = [&](Summary& summary) { summary.setIncome(summaryRunAdd(summary.income(), incomeAmount)); };
    changeSummaries(securityID, accountID, addIncome, addIncome, true);
    // The same missing amount is noted twice: under "income" for the rows and under the chosen key
    // for the overall total, so a missing dividend leaves the income total available.
    noteUnconverted(securityID, accountID, {{QStringLiteral("income"), incomeAmount}}, {{key, incomeAmount}});
}

void ORVInvestmentSummaryReportRun::securityDetailOperationProcessBeginningMarketPosition(Operation*, const QString& securityID,
                                                                                          const QString& accountID, const orv::Date&,
                                                                                          const Amount&, const Amount& shares,
                                                                                          const Amount& value)
{
    // There is one opening position per holding, so the account row takes the value as it is. The
    // summed row adds it up: 100 in one account and 250 in another give 350.
    changeSummaries(
        securityID, accountID,
        [&](Summary& summary) {
            summary.setOpenValue(value);
            summary.setOpenShares(shares);
        },
        [&](Summary& summary) {
            summary.setOpenValue(summaryRunAdd(summary.openValue(), value));
            summary.setOpenShares(summaryRunAdd(summary.openShares(), shares));
        });
    noteUnconverted(securityID, accountID, {{QStringLiteral("openValue"), value}});
}

void ORVInvestmentSummaryReportRun::securityDetailOperationProcessEndMarketValue(
    Operation*, const QString& securityID, const QString& accountID, const orv::Date&, const Amount& marketValue, const Amount&,
    const Amount& realizedShortGain, const Amount& realizedLongGain, const Amount& unrealizedShortGain, const Amount& unrealizedLongGain,
    const Amount& roi, const Amount& irr)
{
    // The rates of return go to the account row only, since rates of several accounts cannot be
    // added. The summed row gets its own from the across-accounts figures when the groups are
    // built.
    changeSummaries(
        securityID, accountID,
        [&](Summary& summary) {
            summary.setCloseValue(marketValue);
            summary.setIrr(irr);
            summary.setRoi(roi);
        },
        [&](Summary& summary) { summary.setCloseValue(summaryRunAdd(summary.closeValue(), marketValue)); });
    // The realized gains share their totals with the income events of types 4 and 5: a short gain
    // of 70 here and 30 from such an event make 100.
    collect([&](ORVInvestmentSummaryInProgress& collected) {
        summaryRunAddTotal(collected.figureTotals, QStringLiteral("realizedShortGain"), realizedShortGain);
        summaryRunAddTotal(collected.figureTotals, QStringLiteral("realizedLongGain"), realizedLongGain);
        summaryRunAddTotal(collected.figureTotals, QStringLiteral("unrealizedShortGain"), unrealizedShortGain);
        summaryRunAddTotal(collected.figureTotals, QStringLiteral("unrealizedLongGain"), unrealizedLongGain);
    });
    noteUnconverted(securityID, accountID,
                    {{QStringLiteral("closeValue"), marketValue}, {QStringLiteral("roi"), roi}, {QStringLiteral("irr"), irr}},
                    {{QStringLiteral("realizedShortGain"), realizedShortGain},
                     {QStringLiteral("realizedLongGain"), realizedLongGain},
                     {QStringLiteral("unrealizedShortGain"), unrealizedShortGain},
                     {QStringLiteral("unrealizedLongGain"), unrealizedLongGain}});
}

// Stored under the bare security id, which is where the summed rows look up their rates. A second
// report for the same id replaces the first.
void ORVInvestmentSummaryReportRun::securityDetailOperationProcessAcrossAccountsPerformanceMetrics(Operation*, const QString& securityID,
                                                                                                   const Amount& roi, const Amount& irr)
{
    auto metrics = std::make_shared<ORVInvestmentSummaryReportPerformanceMetrics>(roi, irr, securityID);
    collect([&](ORVInvestmentSummaryInProgress& collected) { collected.performance.insert(securityID, metrics); });
}

// The key must come from typeKey, because the type groups use it as their identifier and look up
// their rates with it.
void ORVInvestmentSummaryReportRun::securityDetailOperationProcessPerformanceMetricsForSecurityType(Operation*, qint64 type,
                                                                                                    const Amount& roi, const Amount& irr)
{
    auto metrics = std::make_shared<ORVInvestmentSummaryReportPerformanceMetrics>(roi, irr);
    collect([&](ORVInvestmentSummaryInProgress& collected) { collected.performance.insert(typeKey(type), metrics); });
}

// Works like the type figures, with riskKey keeping a risk code apart from an equal type code in
// the shared table.
void ORVInvestmentSummaryReportRun::securityDetailOperationProcessPerformanceMetricsForSecurityRisk(Operation*, qint64 risk,
                                                                                                    const Amount& roi, const Amount& irr)
{
    auto metrics = std::make_shared<ORVInvestmentSummaryReportPerformanceMetrics>(roi, irr);
    collect([&](ORVInvestmentSummaryInProgress& collected) { collected.performance.insert(riskKey(risk), metrics); });
}

// Stored under the account id, which is the identifier of the account group and the key
// finishedFigures reads.
void ORVInvestmentSummaryReportRun::securityDetailOperationProcessPerformanceMetricsForAccount(Operation*, const QString& accountID,
                                                                                               const Amount& roi, const Amount& irr)
{
    auto metrics = std::make_shared<ORVInvestmentSummaryReportPerformanceMetrics>(roi, irr);
    collect([&](ORVInvestmentSummaryInProgress& collected) { collected.performance.insert(accountID, metrics); });
}

void ORVInvestmentSummaryReportRun::securityDetailOperationDidFinishProcessing(Operation*, bool finished)
{
    if (!finished)
        return;
    // The figures are complete before they are published. The closure holds them through a shared
    // pointer, so copying the closure does not copy the lists.
    auto figures = std::make_shared<ORVInvestmentSummaryFigures>(finishedFigures(collected()));
    publish([this, figures] {
        if (didFinish)
            didFinish(*figures);
    });
}
