/*
 * Collects the figures a calculation reports, callback by callback, into rows grouped by security
 * id and then account id, and turns them into a finished report. The security must be announced
 * first, then the account, then its lots and other events, since an event for an unknown pair
 * changes nothing. Lot events carry no lot id: sales and the end of a lot go to the lot opened
 * last, so their order matters. Totals, running shares and ordering wait until the finish, when
 * the collected state is taken out as a whole, worked through and published.
 */
#include "Investments/Presenters/ORVInvestmentSecurityDetailReportRun.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

using Amount = ORVInvestmentSecurityDetailAmount;

// Looks the text up under one fixed translation context, so changing that context string detaches
// the existing translations. Without a translation Qt hands back the source text.
QString securityDetailRunText(const char* text)
{
    return QCoreApplication::translate("ORVInvestmentSecurityDetailReport", text);
}

// Flips the sign and keeps a missing amount missing instead of making it zero. The calculation's
// invested and cost figures pass through here, so -100 is stored as 100.
Amount securityDetailRunNegated(const Amount& amount)
{
    return amount ? Amount(amount->negated()) : std::nullopt;
}

// A missing amount counts as zero here, so a gain without a figure is labelled like no gain at
// all.
bool securityDetailRunIsNonZero(const Amount& amount)
{
    return amount && !amount->isZero();
}

// " (Short Gain)" when the short part is not zero, " (No Gain)" when neither is, else " (Long Gain)".
const char* securityDetailRunGainLabel(const Amount& shortGain, const Amount& longGain)
{
    // The short part is tested first and wins when both parts are present: a short gain of 5
    // beside a long gain of 300 gives the short label. The test is against zero, not for a sign,
    // so a negative amount picks its label in the same way.
    if (securityDetailRunIsNonZero(shortGain))
        return " (Short Gain)";
    if (!securityDetailRunIsNonZero(longGain))
        return " (No Gain)";
    return " (Long Gain)";
}

// The income type is the index into the table, so the order of the texts is part of the mapping:
// type 3 reads "Return of Cap.".
QString securityDetailRunIncomeText(qint32 incomeType)
{
    static const char* const texts[] = {"Unknown/None",     "Dividend",        "Interest", "Return of Cap.",
                                        "Cap. Gains Short", "Cap. Gains Long", "Misc"};
    // A type outside the table gives an empty description; its row is still added and its amount
    // still counts.
    if (incomeType < 0 || incomeType >= qint32(std::size(texts)))
        return {};
    return securityDetailRunText(texts[incomeType]);
}

// A missing amount leaves the total as it is, so one row without a figure doesn't blank the whole
// sum.
orv::Decimal securityDetailRunAdd(const orv::Decimal& total, const Amount& amount)
{
    return amount ? total.adding(*amount) : total;
}

// The beginning row first and the end row last whatever their times of day, the others by date;
// rows of one date keep the order they arrived in.
void securityDetailRunSortActivities(QList<ORVInvestmentSecurityDetailActivitySummary::Ref>& activities)
{
    // The rank is compared before the date. A beginning row stamped at noon therefore still
    // precedes a purchase made at nine that morning.
    const auto rank = [](const ORVInvestmentSecurityDetailActivitySummary& row) {
        return row.beginMarketValue() ? 0 : row.endMarketValue() ? 2 : 1;
    };
    // The sort has to be stable, as the comparison says nothing about two rows of equal rank and
    // date, and the running shares depend on the order they end up in.
    std::stable_sort(activities.begin(), activities.end(), [&](const auto& a, const auto& b) {
        if (rank(*a) != rank(*b))
            return rank(*a) < rank(*b);
        // A row without a date sorts as if it had a default-constructed one, which keeps the
        // comparison consistent for the sort.
        return a->date().value_or(orv::Date()) < b->date().value_or(orv::Date());
    });
}

// The account's rows in their final lists, its totals and its activities' running shares.
void securityDetailRunTotalAccount(ORVInvestmentSecurityDetailAccountSummary& account)
{
    // Moves the sales gathered under each lot into the lot's final list before the lots are handed
    // to the account. An account without lots skips this and its lot list is not set.
    if (!account.inProgressLotSummaries.isEmpty()) {
        for (const auto& lot : account.inProgressLotSummaries) {
            lot->setLotSaleSummaries(lot->inProgressLotSaleSummaries);
            lot->inProgressLotSaleSummaries.clear();
        }
        account.setLotSummaries(account.inProgressLotSummaries);
    }
    // The sorting works on a separate list; the caller empties the in-progress one afterwards. It
    // must come before the loop, because running shares are accumulated row by row.
    QList<ORVInvestmentSecurityDetailActivitySummary::Ref> activities = account.inProgressActivitySummaries;
    securityDetailRunSortActivities(activities);
    // Two sums of money put in are kept: one takes the beginning position at its market value, the
    // other at the amount originally invested. Purchases go into both alike.
    orv::Decimal shares, invested, exposure, returned, realizedReturns;
    Amount runningShares;
    for (const auto& activity : activities) {
        shares = securityDetailRunAdd(shares, activity->shares());
        // Suppose the beginning row has a market value of 120 and 100 invested, and a purchase of
        // 50 follows. Then invested becomes 170 and exposure 150.
        if (activity->beginMarketValue()) {
            invested = securityDetailRunAdd(invested, activity->marketValue());
            exposure = securityDetailRunAdd(exposure, activity->invested());
        } else if (activity->invested()) {
            invested = invested.adding(*activity->invested());
            exposure = exposure.adding(*activity->invested());
        }
        returned = securityDetailRunAdd(returned, activity->returned());
        // Rows without a line item, such as the beginning and end values, are not realized. With a
        // dividend of 5 and an end value of 200, returned is 205 but realized returns are 5.
        if (!activity->lineItemID().isEmpty())
            realizedReturns = securityDetailRunAdd(realizedReturns, activity->returned());
        // The running count starts at the first row that has shares; rows before it get none. A
        // later row without shares repeats the count so far: a purchase of 10, a dividend and a
        // sale of -4 show 10, 10 and 6.
        if (!runningShares)
            runningShares = activity->shares();
        else if (activity->shares())
            runningShares = runningShares->adding(*activity->shares());
        activity->setRunningShares(runningShares);
    }
    account.setActivitySummaries(activities);
    account.setRealizedReturns(realizedReturns);
    account.setShares(shares);
    account.setInvested(invested);
    account.setInvestedExposure(exposure);
    account.setReturned(returned);
    // Measured against the beginning market value, not the original cost: with 170 invested and
    // 200 returned the net is 30, whatever the exposure.
    account.setNetReturned(returned.subtracting(invested));
}

// A strict "less than", as the standard sorts require: names that differ only in case count as
// equal.
bool securityDetailRunNameBefore(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace

// Prices in the trade texts show at most four digits after the decimal point. The setup is
// complete before the first callback, and the callbacks only read the formatter.
ORVInvestmentSecurityDetailReportRun::ORVInvestmentSecurityDetailReportRun()
{
    m_sharesFormatter.setNumberStyle(orv::NumberFormatter::Style::Decimal);
    m_sharesFormatter.setMaximumFractionDigits(4);
}

// A missing price drops the "@" part too, so the row reads just "Buy".
QString ORVInvestmentSecurityDetailReportRun::tradeText(const QString& word, const Amount& price) const
{
    if (!price)
        return word;
    // Both values are filled in by a single call, so a percent sign and digit inside the word
    // would not be taken for a placeholder.
    return securityDetailRunText("%1 @ %2").arg(word, m_sharesFormatter.stringFromNumber(*price));
}

// The common way in for events that belong to an account. An id that is not known yet is skipped
// silently, so an event reported before its account has begun leaves no row.
void ORVInvestmentSecurityDetailReportRun::changeAccount(const QString& securityID, const QString& accountID, const AccountChange& change)
{
    // The lambda refers to the arguments by reference, so it relies on being run before this call
    // returns. Lookup and change happen in the same step on the collected state.
    collect([&](ORVInvestmentSecurityDetailInProgress& collected) {
        const auto container = collected.containers.value(securityID);
        const auto account = container ? container->inProgressAccountSummaries.value(accountID) : nullptr;
        if (account)
            change(*account);
    });
}

// Keeps the period and currency for the result; no row or total is worked out from them here. A
// missing start date is passed on as missing.
void ORVInvestmentSecurityDetailReportRun::securityDetailOperationDidBegin(Operation*, const std::optional<orv::Date>& startDate,
                                                                           const orv::Date& endDate,
                                                                           const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    collect([&](ORVInvestmentSecurityDetailInProgress& collected) {
        collected.startDate = startDate;
        collected.endDate = endDate;
        collected.currencyInfo = currencyInfo;
    });
}

// The container is filled first and only then put among the collected ones. Beginning the same
// security id again replaces the earlier container together with the accounts collected in it.
void ORVInvestmentSecurityDetailReportRun::securityDetailOperationBeginSecurity(Operation*, const QString& name, const QString& symbol,
                                                                                const QString& securityID, const Amount& currentPrice,
                                                                                const Amount& priceChange, const orv::Date& priceDate)
{
    auto container = std::make_shared<ORVInvestmentSecurityContainer>();
    container->setName(name);
    container->setSymbol(symbol);
    container->setSecurityID(securityID);
    container->setPriceDate(priceDate);
    container->setPriceChange(priceChange);
    container->setPrice(currentPrice);
    collect([&](ORVInvestmentSecurityDetailInProgress& collected) { collected.containers.insert(securityID, container); });
}

// The account is filed under its security, so the same account id may occur under several
// securities, each with its own summary and totals.
void ORVInvestmentSecurityDetailReportRun::securityDetailOperationBeginAccount(Operation*, const QString& name,
                                                                               const QString& organizationName, const QString& accountID,
                                                                               const QString& securityID, const orv::Date&)
{
    auto account = std::make_shared<ORVInvestmentSecurityDetailAccountSummary>();
    account->setName(name);
    account->setAccountID(accountID);
    account->setOrganizationName(organizationName);
    collect([&](ORVInvestmentSecurityDetailInProgress& collected) {
        // Without a container for the security the new summary is dropped, and later events for
        // this pair find no account.
        if (const auto container = collected.containers.value(securityID))
            container->inProgressAccountSummaries.insert(accountID, account);
    });
}

// Takes just the symbol from the holding. The account must have begun already, or the symbol is
// lost.
void ORVInvestmentSecurityDetailReportRun::securityDetailOperationBeginHolding(Operation*, const QString&, const QString& symbol,
                                                                               const QString& securityID, qint64, qint64,
                                                                               const QString& accountID)
{
    changeAccount(securityID, accountID, [&](ORVInvestmentSecurityDetailAccountSummary& account) { account.setSecuritySymbol(symbol); });
}

// One opened lot can give two entries: a purchase row in the account's activity, and the lot
// itself, to which later sales and the lot's end attach. Both are dated by the adjusted purchase
// date.
void ORVInvestmentSecurityDetailReportRun::securityDetailOperationProcessOpenLot(Operation*, const QString& securityID,
                                                                                 const QString& accountID, const QString& lineItemID,
                                                                                 const orv::Date&, const orv::Date& adjustedPurchaseDate,
                                                                                 const Amount& purchasedShares,
                                                                                 const Amount& adjustedShares, const Amount& sharePrice,
                                                                                 const Amount& invested, bool outsideDateRange)
{
    changeAccount(securityID, accountID, [&](ORVInvestmentSecurityDetailAccountSummary& account) {
        // A lot from outside the period gets no activity row, since such a row would add its
        // shares and cost to the account's totals. The lot is still listed.
        if (!outsideDateRange) {
            auto activity = std::make_shared<ORVInvestmentSecurityDetailActivitySummary>();
            activity->setLineItemID(lineItemID);
            activity->setDate(adjustedPurchaseDate);
            // The activity shows the shares as purchased, while the lot below shows the adjusted
            // count, so the two can differ.
            activity->setShares(purchasedShares);
            activity->setInvested(securityDetailRunNegated(invested));
            // Negative shares open a short position, which is a sale: -10 at 20 reads "Sell @ 20".
            // Missing or zero shares read as a purchase.
            const bool shortSale = purchasedShares && purchasedShares->sign() < 0;
            activity->setActivityDescription(tradeText(securityDetailRunText(shortSale ? "Sell" : "Buy"), sharePrice));
            account.inProgressActivitySummaries.append(activity);
        }
        auto lot = std::make_shared<ORVInvestmentSecurityDetailLotSummary>();
        lot->setDate(adjustedPurchaseDate);
        lot->setAdjustedShares(adjustedShares);
        lot->setCostBasis(securityDetailRunNegated(invested));
        lot->setLineItemID(lineItemID);
        // This is the first half of the text; a lot that ends without sales gets its gain label
        // appended later.
        lot->setActivityDescription(securityDetailRunText(outsideDateRange ? "Existing Lot" : "Initial Purchase"));
        account.inProgressLotSummaries.append(lot);
    });
}

// Records the sale twice, as an account activity with the proceeds and as a detail under the lot
// with the gains. The shares are added to the totals as they come, so a sale has to arrive with
// negative shares to reduce the position.
void ORVInvestmentSecurityDetailReportRun::securityDetailOperationProcessSale(Operation*, const QString& securityID,
                                                                              const QString& accountID, const QString& lineItemID,
                                                                              const orv::Date& saleDate, const Amount& soldShares,
                                                                              const Amount& sharePrice, const Amount&,
                                                                              const Amount& proceeds, const Amount& shortGain,
                                                                              const Amount& longGain)
{
    changeAccount(securityID, accountID, [&](ORVInvestmentSecurityDetailAccountSummary& account) {
        // The word follows the sign of the shares: covering a short position buys.
        const QString word = securityDetailRunText(soldShares && soldShares->sign() > 0 ? "Buy" : "Sell");
        auto activity = std::make_shared<ORVInvestmentSecurityDetailActivitySummary>();
        activity->setLineItemID(lineItemID);
        activity->setDate(saleDate);
        activity->setShares(soldShares);
        activity->setReturned(proceeds);
        activity->setActivityDescription(tradeText(word, sharePrice));
        account.inProgressActivitySummaries.append(activity);
        // The calculation reports a lot's sales right after opening it.
        if (account.inProgressLotSummaries.isEmpty())
            return;
        // Reached only when a lot is open; without one the activity row above still stands and
        // counts in the totals.
        auto sale = std::make_shared<ORVInvestmentSecurityDetailLotActivityDetailSummary>();
        sale->setDate(saleDate);
        sale->setAdjustedShares(soldShares);
        sale->setRealizedShortGain(shortGain);
        sale->setRealizedLongGain(longGain);
        sale->setLineItemID(lineItemID);
        sale->setActivityDescription(word + QString::fromLatin1(securityDetailRunGainLabel(shortGain, longGain)));
        // The last lot is the one being sold from, so opening another lot before this one's sales
        // are reported would attach them to the wrong lot.
        account.inProgressLotSummaries.last()->inProgressLotSaleSummaries.append(sale);
    });
}

// The shares are added to the total and the running count like those of a trade, so they act as a
// change in the count: 10 shares followed by a split row of 10 run to 20.
void ORVInvestmentSecurityDetailReportRun::securityDetailOperationProcessSplit(Operation*, const QString& securityID,
                                                                               const QString& accountID, const QString& lineItemID,
                                                                               const orv::Date& splitDate, const Amount& shares)
{
    changeAccount(securityID, accountID, [&](ORVInvestmentSecurityDetailAccountSummary& account) {
        auto activity = std::make_shared<ORVInvestmentSecurityDetailActivitySummary>();
        activity->setLineItemID(lineItemID);
        activity->setDate(splitDate);
        activity->setShares(shares);
        activity->setActivityDescription(securityDetailRunText("Split"));
        account.inProgressActivitySummaries.append(activity);
    });
}

// The amount goes into returned and, as the row has a line item, into realized returns as well. It
// does not alter the invested totals here.
void ORVInvestmentSecurityDetailReportRun::securityDetailOperationProcessReturnOfCapital(Operation*, const QString& securityID,
                                                                                         const QString& accountID,
                                                                                         const QString& lineItemID, const orv::Date& date,
                                                                                         const Amount& shares, const Amount& amount)
{
    changeAccount(securityID, accountID, [&](ORVInvestmentSecurityDetailAccountSummary& account) {
        auto activity = std::make_shared<ORVInvestmentSecurityDetailActivitySummary>();
        activity->setLineItemID(lineItemID);
        activity->setDate(date);
        activity->setShares(shares);
        activity->setReturned(amount);
        activity->setActivityDescription(securityDetailRunText("Return of Capital"));
        account.inProgressActivitySummaries.append(activity);
    });
}

// Closes the lot opened last in one of three ways, depending on whether it had sales and whether
// shares remain. It must follow the lot's sales, as it looks at the list they filled.
void ORVInvestmentSecurityDetailReportRun::securityDetailOperationProcessEndLot(Operation*, const QString& securityID,
                                                                                const QString& accountID, const orv::Date& date,
                                                                                const Amount& remainingShares, const Amount& costBasis,
                                                                                const Amount& unrealizedShortGain,
                                                                                const Amount& unrealizedLongGain)
{
    changeAccount(securityID, accountID, [&](ORVInvestmentSecurityDetailAccountSummary& account) {
        if (account.inProgressLotSummaries.isEmpty())
            return;
        auto& lot = *account.inProgressLotSummaries.last();
        const char* label = securityDetailRunGainLabel(unrealizedShortGain, unrealizedLongGain);
        // An untouched lot needs no detail rows: its own text takes the label, as in "Initial
        // Purchase (Long Gain)". Skipping one character depends on every label beginning with a
        // space.
        if (lot.inProgressLotSaleSummaries.isEmpty()) {
            // The label without its leading space, joined by one.
            lot.setActivityDescription(QStringLiteral("%1 %2").arg(lot.activityDescription(), securityDetailRunText(label + 1)));
            // The sum is set only when both parts have figures; with one missing the lot shows no
            // unrealized gain rather than a partial one.
            lot.setUnrealizedGain(unrealizedLongGain && unrealizedShortGain ? Amount(unrealizedLongGain->adding(*unrealizedShortGain))
                                                                            : std::nullopt);
            return;
        }
        // Everything was sold, so the last sale is marked as closing the position and no remainder
        // row is added. A missing share count is not zero and falls through to the remainder.
        if (remainingShares && remainingShares->isZero()) {
            lot.inProgressLotSaleSummaries.last()->setClosesPosition(true);
            return;
        }
        // The remainder sits in the same list as the sales, after them, and has no line item
        // because it stands for no transaction.
        auto remaining = std::make_shared<ORVInvestmentSecurityDetailLotActivityDetailSummary>();
        remaining->setDate(date);
        remaining->setAdjustedShares(remainingShares);
        remaining->setCostBasis(securityDetailRunNegated(costBasis));
        remaining->setUnrealizedShortGain(unrealizedShortGain);
        remaining->setUnrealizedLongGain(unrealizedLongGain);
        remaining->setActivityDescription(securityDetailRunText("Remaining Shares") + securityDetailRunText(label));
        lot.inProgressLotSaleSummaries.append(remaining);
    });
}

// Income has no shares, so the position stays unchanged and its row repeats the running count.
void ORVInvestmentSecurityDetailReportRun::securityDetailOperationProcessIncome(Operation*, const QString& securityID,
                                                                                const QString& accountID, const QString& lineItemID,
                                                                                const orv::Date& incomeDate, const Amount& incomeAmount,
                                                                                qint32 incomeType, qint64)
{
    changeAccount(securityID, accountID, [&](ORVInvestmentSecurityDetailAccountSummary& account) {
        auto activity = std::make_shared<ORVInvestmentSecurityDetailActivitySummary>();
        activity->setLineItemID(lineItemID);
        activity->setDate(incomeDate);
        activity->setReturned(incomeAmount);
        activity->setActivityDescription(securityDetailRunIncomeText(incomeType));
        account.inProgressActivitySummaries.append(activity);
    });
}

// The opening position enters as a row of its own: its shares start the running count, and its
// market value and invested amount feed the two separate invested totals.
void ORVInvestmentSecurityDetailReportRun::securityDetailOperationProcessBeginningMarketPosition(Operation*, const QString& securityID,
                                                                                                 const QString& accountID,
                                                                                                 const orv::Date& date,
                                                                                                 const Amount& invested,
                                                                                                 const Amount& shares, const Amount& value)
{
    changeAccount(securityID, accountID, [&](ORVInvestmentSecurityDetailAccountSummary& account) {
        auto activity = std::make_shared<ORVInvestmentSecurityDetailActivitySummary>();
        activity->setDate(date);
        activity->setActivityDescription(securityDetailRunText("Beginning Market Value"));
        activity->setInvested(securityDetailRunNegated(invested));
        activity->setMarketValue(value);
        // This flag both puts the row first in the sort and selects the market value for the
        // invested total; without it the row would count like a purchase.
        activity->setBeginMarketValue(true);
        activity->setShares(shares);
        account.inProgressActivitySummaries.prepend(activity);
    });
}

// The account's gains, return rates and cost basis are taken over as calculated, not derived from
// the rows. The row added here supplies the closing value that the totals need.
void ORVInvestmentSecurityDetailReportRun::securityDetailOperationProcessEndMarketValue(
    Operation*, const QString& securityID, const QString& accountID, const orv::Date& date, const Amount& marketValue,
    const Amount& costBasis, const Amount& realizedShortGain, const Amount& realizedLongGain, const Amount& unrealizedShortGain,
    const Amount& unrealizedLongGain, const Amount& roi, const Amount& irr)
{
    changeAccount(securityID, accountID, [&](ORVInvestmentSecurityDetailAccountSummary& account) {
        account.setRealizedShortGain(realizedShortGain);
        account.setRealizedLongGain(realizedLongGain);
        account.setUnrealizedShortGain(unrealizedShortGain);
        account.setUnrealizedLongGain(unrealizedLongGain);
        account.setIrr(irr);
        account.setRoi(roi);
        account.setCostBasis(securityDetailRunNegated(costBasis));
        auto activity = std::make_shared<ORVInvestmentSecurityDetailActivitySummary>();
        activity->setDate(date);
        activity->setActivityDescription(securityDetailRunText("End Market Value"));
        // The closing value counts as returned, as though the position were sold at the end. The
        // row sets no shares, so the account keeps its share total and is not shown as sold out.
        activity->setReturned(marketValue);
        activity->setEndMarketValue(true);
        account.inProgressActivitySummaries.append(activity);
    });
}

// The security and account are ignored: the pairs are gathered for the whole report, and one that
// many accounts lack is listed once.
void ORVInvestmentSecurityDetailReportRun::securityDetailOperationMissingExchangeRates(Operation*, const QString&, const QString&,
                                                                                       const QStringList& missingCurrencyPairs)
{
    collect([&](ORVInvestmentSecurityDetailInProgress& collected) {
        collected.missingCurrencyPairs += missingCurrencyPairs;
        collected.missingCurrencyPairs.removeDuplicates();
        collected.missingCurrencyPairs.sort();
    });
}

// The collection comes in by value, but its containers and accounts are shared objects: they are
// completed in place and the same containers go into the result. Their in-progress lists are
// emptied, so a second pass over them would find nothing to total.
ORVInvestmentSecurityDetailResult ORVInvestmentSecurityDetailReportRun::publishedResult(ORVInvestmentSecurityDetailInProgress collected)
{
    ORVInvestmentSecurityDetailResult result;
    result.startDate = collected.startDate;
    result.endDate = collected.endDate;
    result.currencyInfo = collected.currencyInfo;
    result.missingCurrencyPairs = collected.missingCurrencyPairs;
    for (const auto& container : std::as_const(collected.containers)) {
        QList<ORVInvestmentSecurityDetailAccountSummary::Ref> kept;
        for (const auto& account : std::as_const(container->inProgressAccountSummaries)) {
            // Has to run before the test below, which reads the totals and rows it sets. A
            // beginning and an end value with no shares make two rows and the account goes; a
            // purchase of 10, a sale of -10 and an end value make three and it stays.
            securityDetailRunTotalAccount(*account);
            // A zero share total stays only with more than a beginning and an end value.
            if (!account->shares().value_or(orv::Decimal()).isZero() || account->activitySummaries().size() >= 3)
                kept.append(account);
            account->inProgressActivitySummaries.clear();
            account->inProgressLotSummaries.clear();
        }
        container->inProgressAccountSummaries.clear();
        // The accounts come out of a hash in no particular order, so the order shown is made here.
        std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return securityDetailRunNameBefore(a->name(), b->name()); });
        container->setAccountSummaries(kept);
        // A security is added even when none of its accounts was kept; its account list is then
        // empty.
        result.securityContainers.append(container);
    }
    std::stable_sort(result.securityContainers.begin(), result.securityContainers.end(),
                     [](const auto& a, const auto& b) { return securityDetailRunNameBefore(a->name(), b->name()); });
    return result;
}

// The last step of a run: the heavy work is done here, on the calling thread, and what is handed
// over for publishing is a finished result.
void ORVInvestmentSecurityDetailReportRun::securityDetailOperationDidFinishProcessing(Operation*, bool finished)
{
    // A calculation that did not finish publishes nothing, so partial totals are not shown.
    if (!finished)
        return;
    auto result = std::make_shared<ORVInvestmentSecurityDetailResult>(publishedResult(take()));
    // The sink is checked when the result is delivered, not now, and a run without one does
    // nothing. The closure holds the result through a shared pointer, so the result lives until it
    // has been delivered.
    publish([this, result] {
        if (didFinish)
            didFinish(*result);
    });
}
