/*
 * Holds the fixed tables that pair member names with integer values for the enumerations used in
 * accounting records, and triggers their registration. A caller asks for a table by its
 * enumeration name; the lookup compares that string with the header's constants one after another
 * and builds the matching map afresh for the call. The list of names and the chain of comparisons
 * are kept in step by hand, so an enumeration added to one has to be added to the other. Nothing
 * here keeps state of its own; the lasting maps belong to the registry in ORVCSyncEnumerationMap.
 */
#include "SyncServices/Records/ORVCSyncBuiltInEnumerationMaps.h"

namespace ORVCSyncBuiltInEnumerationMaps {

QStringList names()
{
    // The order follows the constants in the header, which promises it to callers. A name listed
    // here without a branch in members() would get an empty map there, with no error raised.
    return {SecurityLineItemDistributionType,
            SecurityCostBasisMethod,
            RoundingMode,
            ExchangeRateDataSource,
            AccountType,
            AccountSubtype,
            AccountClass,
            TransactionBaseType,
            SecurityPriceDataSourceType,
            SecurityType,
            SecurityRiskType,
            AccountConnectionType};
}

// A number has meaning only together with its map name: "credit-card" is 8 under AccountSubtype
// but 5001 under AccountClass. The argument is matched against the string a constant holds, not
// the constant's identifier, and case counts, so "NSRoundingMode" finds a map while "RoundingMode"
// does not.
ORVCSyncEnumerationMap::NameToValueMap members(const QString& name)
{
    using Map = ORVCSyncEnumerationMap::NameToValueMap;
    if (name == SecurityLineItemDistributionType)
        return Map{{QStringLiteral("unknown"), 0},
                   {QStringLiteral("deposit"), 1},
                   {QStringLiteral("reinvest"), 2},
                   {QStringLiteral("transfer"), 3}};
    if (name == SecurityCostBasisMethod)
        return Map{
            {QStringLiteral("unknown"), 0}, {QStringLiteral("LIFO"), 1}, {QStringLiteral("FIFO"), 2}, {QStringLiteral("specific"), 3}};
    // Unlike the other maps, this one has no "unknown" member: 0 is "plain", a real mode, so a
    // zero here cannot be taken to mean that the value is missing.
    if (name == RoundingMode)
        return Map{{QStringLiteral("plain"), 0}, {QStringLiteral("down"), 1}, {QStringLiteral("up"), 2}, {QStringLiteral("bankers"), 3}};
    // This map spells its member "intraday" while SecurityPriceDataSourceType uses "intra-day",
    // and "user-entered" is 2 here but 4 there, so the two tables cannot be merged or swapped.
    if (name == ExchangeRateDataSource)
        return Map{{QStringLiteral("unknown"), 0}, {QStringLiteral("intraday"), 1}, {QStringLiteral("user-entered"), 2}};
    if (name == AccountType)
        return Map{{QStringLiteral("unknown"), 0},   {QStringLiteral("equity"), 1}, {QStringLiteral("asset"), 2},
                   {QStringLiteral("liability"), 3}, {QStringLiteral("income"), 4}, {QStringLiteral("expense"), 5}};
    if (name == AccountSubtype)
        return Map{{QStringLiteral("unknown"), 0},      {QStringLiteral("checking"), 1},  {QStringLiteral("savings"), 2},
                   {QStringLiteral("money-market"), 3}, {QStringLiteral("cash"), 4},      {QStringLiteral("cd"), 5},
                   {QStringLiteral("investment"), 6},   {QStringLiteral("401k"), 7},      {QStringLiteral("credit-card"), 8},
                   {QStringLiteral("credit-line"), 9},  {QStringLiteral("loan"), 10},     {QStringLiteral("mortgage"), 11},
                   {QStringLiteral("asset"), 12},       {QStringLiteral("liability"), 13}};
    // Values come in blocks with gaps, so they cannot be derived from a member's position: the
    // cash kinds take 1000 to 1005, the investment kinds 2000 to 2006, and no member has 4002,
    // between "mortgage" and "auto-loan". Case matters too, as "CD" here is "cd" in
    // AccountSubtype.
    if (name == AccountClass)
        return Map{{QStringLiteral("unknown"), 0},         {QStringLiteral("asset"), 1},          {QStringLiteral("real-estate"), 2},
                   {QStringLiteral("automobile"), 3},      {QStringLiteral("collectible"), 4},    {QStringLiteral("artwork"), 5},
                   {QStringLiteral("cash"), 1000},         {QStringLiteral("checking"), 1001},    {QStringLiteral("savings"), 1002},
                   {QStringLiteral("money-market"), 1003}, {QStringLiteral("CD"), 1004},          {QStringLiteral("HSA"), 1005},
                   {QStringLiteral("investment"), 2000},   {QStringLiteral("IRA"), 2001},         {QStringLiteral("SEP"), 2002},
                   {QStringLiteral("401k"), 2003},         {QStringLiteral("403b"), 2004},        {QStringLiteral("529"), 2005},
                   {QStringLiteral("mutual-fund"), 2006},  {QStringLiteral("liability"), 3000},   {QStringLiteral("loan"), 4000},
                   {QStringLiteral("mortgage"), 4001},     {QStringLiteral("auto-loan"), 4003},   {QStringLiteral("revolving-debt"), 5000},
                   {QStringLiteral("credit-card"), 5001},  {QStringLiteral("credit-line"), 5002}, {QStringLiteral("HELOC"), 5003},
                   {QStringLiteral("revenue"), 6000},      {QStringLiteral("expense"), 7000},     {QStringLiteral("equity"), 8000}};
    // The numbering jumps between groups: 0 to 4, then 100 to 105 for trades, 210 to 212 and 250
    // for share movements, and 300 upwards for income. "sell-to-open", for instance, is the tenth
    // entry yet has the value 104.
    if (name == TransactionBaseType)
        return Map{{QStringLiteral("unknown"), 0},
                   {QStringLiteral("deposit"), 1},
                   {QStringLiteral("withdrawal"), 2},
                   {QStringLiteral("transfer"), 3},
                   {QStringLiteral("check"), 4},
                   {QStringLiteral("buy"), 100},
                   {QStringLiteral("sell"), 101},
                   {QStringLiteral("buy-to-open"), 102},
                   {QStringLiteral("buy-to-close"), 103},
                   {QStringLiteral("sell-to-open"), 104},
                   {QStringLiteral("sell-to-close"), 105},
                   {QStringLiteral("move-shares-in"), 210},
                   {QStringLiteral("move-shares-out"), 211},
                   {QStringLiteral("transfer-shares"), 212},
                   {QStringLiteral("slpit-shares"), 250},
                   {QStringLiteral("misc-inv-income"), 300},
                   {QStringLiteral("dividend"), 301},
                   {QStringLiteral("cap-gains-short"), 302},
                   {QStringLiteral("cap-gains-long"), 303},
                   {QStringLiteral("intrest-income"), 304},
                   {QStringLiteral("return-of-capital"), 310}};
    if (name == SecurityPriceDataSourceType)
        return Map{{QStringLiteral("unknown"), 0},
                   {QStringLiteral("inferred"), 1},
                   {QStringLiteral("intra-day"), 2},
                   {QStringLiteral("historical"), 3},
                   {QStringLiteral("user-entered"), 4}};
    if (name == SecurityType)
        return Map{{QStringLiteral("unknown"), 0}, {QStringLiteral("stock"), 1},          {QStringLiteral("cd"), 2},
                   {QStringLiteral("bond"), 3},    {QStringLiteral("mutual-fund"), 4},    {QStringLiteral("money-market"), 5},
                   {QStringLiteral("index"), 6},   {QStringLiteral("precious-metal"), 7}, {QStringLiteral("commodity"), 8},
                   {QStringLiteral("etf"), 9},     {QStringLiteral("option"), 10},        {QStringLiteral("other"), 11}};
    if (name == SecurityRiskType)
        return Map{{QStringLiteral("unknown"), 0},     {QStringLiteral("growth"), 1}, {QStringLiteral("inflation-hedge"), 2},
                   {QStringLiteral("speculation"), 3}, {QStringLiteral("income"), 4}, {QStringLiteral("other"), 5}};
    if (name == AccountConnectionType)
        return Map{{QStringLiteral("unknown"), 0}, {QStringLiteral("yodlee"), 1}, {QStringLiteral("ofx"), 2}};
    // An unrecognised name gives an empty map rather than an error. The result is unambiguous,
    // because every map above has at least three members.
    return {};
}

// Works purely through the side effect of reaching the registry, so the returned maps are dropped
// on purpose; the cast to void marks that.
void registerAll()
{
    // The registry enters every built-in map when it is made; asking for it is enough.
    (void)ORVCSyncEnumerationMap::namedEumerationMaps();
}

} // namespace ORVCSyncBuiltInEnumerationMaps
