/*
 * Checks the tables that translate enumeration names to numbers and back. A hand-written copy of
 * the built-in tables drives one parameterized test, which looks each map up by name and compares
 * it in both directions. The other tests cover synonyms, number types, duplicate registration and
 * a map reached through a parsed entity. Lookup and registration go through one registry shared by
 * the whole process, and nothing here removes an entry, so a name registered by one test stays
 * taken for those that run later.
 */
#include "SyncServices/Records/ORVCSyncBuiltInEnumerationMaps.h"
#include "SyncServices/Records/ORVCSyncEnumerationMap.h"
#include "SyncServices/Records/ORVCSyncFieldDescription.h"

#include "../Support/SyncTestRecords.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

struct BuiltInMapCase {
    const char* mapName;
    std::vector<std::pair<const char*, qint64>> members;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the struct. Without it a failing case would be printed as raw bytes instead of its map name.
void PrintTo(const BuiltInMapCase& mapCase, std::ostream* out)
{
    *out << mapCase.mapName;
}

// The wire tables, written out here independently of the library's own.
const std::vector<BuiltInMapCase>& builtInMapCases()
{
    // Built on the first call, so its use does not depend on the order in which static objects are
    // initialized. Lookups are exact, so a name here has to match the library's spelling character
    // for character. The numbers need not be contiguous: the account class table goes from 4001
    // straight to 4003.
    static const std::vector<BuiltInMapCase> cases = {
        {"ORVCSyncAccountingSecurityLineItemDistrbutionType", {{"unknown", 0}, {"deposit", 1}, {"reinvest", 2}, {"transfer", 3}}},
        {"ORVCSyncAccountingSecurityCostBasisMethod", {{"unknown", 0}, {"LIFO", 1}, {"FIFO", 2}, {"specific", 3}}},
        {"NSRoundingMode", {{"plain", 0}, {"down", 1}, {"up", 2}, {"bankers", 3}}},
        {"ORVCSyncAccountingDataSource", {{"unknown", 0}, {"intraday", 1}, {"user-entered", 2}}},
        {"ORVCSyncAccountingAccountType", {{"unknown", 0}, {"equity", 1}, {"asset", 2}, {"liability", 3}, {"income", 4}, {"expense", 5}}},
        {"ORVCSyncAccountingAccountSubtype",
         {{"unknown", 0},
          {"checking", 1},
          {"savings", 2},
          {"money-market", 3},
          {"cash", 4},
          {"cd", 5},
          {"investment", 6},
          {"401k", 7},
          {"credit-card", 8},
          {"credit-line", 9},
          {"loan", 10},
          {"mortgage", 11},
          {"asset", 12},
          {"liability", 13}}},
        {"ORVCSyncAccountingAccountClass", {{"unknown", 0},        {"asset", 1},           {"real-estate", 2},    {"automobile", 3},
                                            {"collectible", 4},    {"artwork", 5},         {"cash", 1000},        {"checking", 1001},
                                            {"savings", 1002},     {"money-market", 1003}, {"CD", 1004},          {"HSA", 1005},
                                            {"investment", 2000},  {"IRA", 2001},          {"SEP", 2002},         {"401k", 2003},
                                            {"403b", 2004},        {"529", 2005},          {"mutual-fund", 2006}, {"liability", 3000},
                                            {"loan", 4000},        {"mortgage", 4001},     {"auto-loan", 4003},   {"revolving-debt", 5000},
                                            {"credit-card", 5001}, {"credit-line", 5002},  {"HELOC", 5003},       {"revenue", 6000},
                                            {"expense", 7000},     {"equity", 8000}}},
        {"ORVCSyncAccountingTransactionBaseType",
         {{"unknown", 0},
          {"deposit", 1},
          {"withdrawal", 2},
          {"transfer", 3},
          {"check", 4},
          {"buy", 100},
          {"sell", 101},
          {"buy-to-open", 102},
          {"buy-to-close", 103},
          {"sell-to-open", 104},
          {"sell-to-close", 105},
          {"move-shares-in", 210},
          {"move-shares-out", 211},
          {"transfer-shares", 212},
          {"slpit-shares", 250},
          {"misc-inv-income", 300},
          {"dividend", 301},
          {"cap-gains-short", 302},
          {"cap-gains-long", 303},
          {"intrest-income", 304},
          {"return-of-capital", 310}}},
        {"ORVCSyncAccountingSecurityPriceDataSourceType",
         {{"unknown", 0}, {"inferred", 1}, {"intra-day", 2}, {"historical", 3}, {"user-entered", 4}}},
        {"ORVCSyncAccountingSecurityType",
         {{"unknown", 0},
          {"stock", 1},
          {"cd", 2},
          {"bond", 3},
          {"mutual-fund", 4},
          {"money-market", 5},
          {"index", 6},
          {"precious-metal", 7},
          {"commodity", 8},
          {"etf", 9},
          {"option", 10},
          {"other", 11}}},
        {"ORVCSyncAccountingSecurityRiskType",
         {{"unknown", 0}, {"growth", 1}, {"inflation-hedge", 2}, {"speculation", 3}, {"income", 4}, {"other", 5}}},
        {"ORVCSyncAccountingAccountConnectionInfoConnectionType", {{"unknown", 0}, {"yodlee", 1}, {"ofx", 2}}},
    };
    return cases;
}

class BuiltInEnumerationMapTest : public testing::TestWithParam<BuiltInMapCase> {};

// The sizes carry the "nothing else" half of the test: if the map holds as many entries as the row
// and each listed member is found, there is no room for an extra one. Both directions are counted
// because two names sharing one number would shrink only the value-to-name side.
TEST_P(BuiltInEnumerationMapTest, EveryMemberMapsBothWaysAndNothingElse)
{
    const BuiltInMapCase& mapCase = GetParam();
    const ORVCSyncEnumerationMapRef map = ORVCSyncEnumerationMap::findEnumeration(QString::fromLatin1(mapCase.mapName));
    // Stops the test here when the name is not registered, since the lines below dereference the
    // map.
    ASSERT_TRUE(map) << mapCase.mapName;
    EXPECT_EQ(map->nameToValueMap().size(), static_cast<qsizetype>(mapCase.members.size()));
    EXPECT_EQ(map->valueToNameMap().size(), static_cast<qsizetype>(mapCase.members.size()));
    EXPECT_FALSE(map->synonyms().has_value());
    for (const auto& [name, value] : mapCase.members) {
        EXPECT_EQ(map->valueForName(QString::fromLatin1(name)), value) << name;
        EXPECT_EQ(map->nameForValue(value), QString::fromLatin1(name)) << value;
        EXPECT_EQ(map->nameForValue(static_cast<quint64>(value)), QString::fromLatin1(name)) << value;
    }
    // Numbers that a given map may or may not contain. 9 is a real member of the account subtype
    // and security type tables ("credit-line" and "etf"), so the check below skips it there, while
    // 4002 falls in the gap of the account class table.
    for (const qint64 unknown : {qint64(4002), qint64(-1), qint64(9), qint64(99999)}) {
        const bool member = std::any_of(mapCase.members.begin(), mapCase.members.end(), [&](const auto& m) { return m.second == unknown; });
        if (!member) {
            // A number without a name gives a null string, which isNull tells apart from an empty
            // one.
            EXPECT_TRUE(map->nameForValue(unknown).isNull()) << unknown;
        }
    }
    // Matching neither folds case nor trims: "CHECKING" and "Checking " miss even in the maps that
    // contain "checking".
    for (const char* unknownName : {"Checking ", "CHECKING", "nothing", ""})
        EXPECT_FALSE(map->valueForName(QString::fromLatin1(unknownName)).has_value()) << unknownName;
    // The null string is tried separately because fromLatin1("") above yields an empty string that
    // is not null.
    EXPECT_FALSE(map->valueForName(QString()).has_value());
}

// Tests are named by row number, so inserting a row in the middle of the table renumbers the cases
// after it.
INSTANTIATE_TEST_SUITE_P(Maps, BuiltInEnumerationMapTest, testing::ValuesIn(builtInMapCases()),
                         [](const testing::TestParamInfo<BuiltInMapCase>& info) { return std::to_string(info.index); });

TEST(ORVCSyncEnumerationMap, AccountClassHasNoNameFor4002)
{
    const ORVCSyncEnumerationMapRef map = ORVCSyncEnumerationMap::findEnumeration(ORVCSyncBuiltInEnumerationMaps::AccountClass);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->nameForValue(qint64(1)), QStringLiteral("asset"));
    EXPECT_TRUE(map->nameForValue(qint64(4002)).isNull());
    EXPECT_TRUE(map->nameForValue(QVariant(4002)).isNull());
}

// Reads the registry without registering anything first, so the maps must already be there. The
// count of 12 equals the number of rows in builtInMapCases; nothing compares the two lists by
// name, so a new built-in map needs both a new row there and a new count here.
TEST(ORVCSyncEnumerationMap, EveryBuiltInNameIsRegisteredAtLoad)
{
    const QHash<QString, ORVCSyncEnumerationMapRef> maps = ORVCSyncEnumerationMap::namedEumerationMaps();
    EXPECT_EQ(ORVCSyncBuiltInEnumerationMaps::names().size(), 12);
    for (const QString& name : ORVCSyncBuiltInEnumerationMaps::names()) {
        ASSERT_TRUE(maps.contains(name)) << qPrintable(name);
        EXPECT_FALSE(maps.value(name)->nameToValueMap().isEmpty()) << qPrintable(name);
    }
}

// An alias is first replaced by its target and the target is then looked up: "current-account"
// becomes "checking", which gives 1.
TEST(ORVCSyncEnumerationMap, SynonymsResolveBeforeTheLookup)
{
    const ORVCSyncEnumerationMap map(QStringLiteral("SyncTestSubtypes"), {{QStringLiteral("checking"), 1}, {QStringLiteral("savings"), 2}},
                                     ORVCSyncEnumerationMap::Synonyms{{QStringLiteral("current-account"), QStringLiteral("checking")},
                                                                      {QStringLiteral("dangling"), QStringLiteral("missing")}});
    EXPECT_EQ(map.valueForName(QStringLiteral("current-account")), 1);
    EXPECT_EQ(map.valueForName(QStringLiteral("checking")), 1);
    // The alias resolves to "missing", which is no member, so the result is empty just as for an
    // unknown name.
    EXPECT_FALSE(map.valueForName(QStringLiteral("dangling")).has_value());
    EXPECT_FALSE(map.valueForName(QStringLiteral("neither")).has_value());
    // Names answer canonically; the alias is only accepted when reading.
    EXPECT_EQ(map.nameForValue(qint64(1)), QStringLiteral("checking"));
}

// A number held in a QVariant is matched by its numeric value, whatever type carries it, so a
// signed byte, an unsigned 64-bit integer and the double 3.0 all find the member 3.
TEST(ORVCSyncEnumerationMap, NumberWidthAndSignednessDoNotMatter)
{
    const ORVCSyncEnumerationMapRef map =
        ORVCSyncEnumerationMap::findEnumeration(ORVCSyncBuiltInEnumerationMaps::SecurityLineItemDistributionType);
    ASSERT_TRUE(map);
    const QString expected = QStringLiteral("transfer");
    EXPECT_EQ(map->nameForValue(QVariant(qint32(3))), expected);
    EXPECT_EQ(map->nameForValue(QVariant(quint64(3))), expected);
    EXPECT_EQ(map->nameForValue(QVariant(qint8(3))), expected);
    EXPECT_EQ(map->nameForValue(QVariant(3.0)), expected);
    // A fraction is not truncated to the nearest member: 3.5 finds nothing, although 3 has a name.
    EXPECT_TRUE(map->nameForValue(QVariant(3.5)).isNull());
    // Reinterpreted as signed, this value would be -1; it has to miss and not wrap into the signed
    // range.
    EXPECT_TRUE(map->nameForValue(QVariant(std::numeric_limits<quint64>::max())).isNull());
    // QVariant itself could convert this text to 3, so the lookup has to look at the stored type
    // before it asks for a number.
    EXPECT_TRUE(map->nameForValue(QVariant(QStringLiteral("3"))).isNull());
}

TEST(ORVCSyncEnumerationMap, ASecondRegistrationOfABuiltInNameLogsAndKeepsTheFirst)
{
    // Fetched before the second attempt so that the registry's answer afterwards can be compared
    // with it.
    const ORVCSyncEnumerationMapRef first = ORVCSyncEnumerationMap::findEnumeration(ORVCSyncBuiltInEnumerationMaps::AccountType);
    orvtest::LogCapture log;
    const ORVCSyncEnumerationMapRef second =
        ORVCSyncEnumerationMap::registerEnumeration(ORVCSyncBuiltInEnumerationMaps::AccountType, {{QStringLiteral("other"), 1}});
    // A refused registration returns an empty ref, so a caller has to check the result before
    // using it.
    EXPECT_FALSE(second);
    EXPECT_TRUE(log.contains(QStringLiteral("Condition Failed: enumerationMap == nil Cannot have two enumerations with the name: "
                                            "ORVCSyncAccountingAccountType")))
        << qPrintable(log.lines().join(QLatin1Char('\n')));
    EXPECT_EQ(ORVCSyncEnumerationMap::findEnumeration(ORVCSyncBuiltInEnumerationMaps::AccountType), first);
    // The rejected table had only "other", so finding "asset" shows that the contents were not
    // replaced either.
    EXPECT_EQ(first->valueForName(QStringLiteral("asset")), 2);
}

TEST(ORVCSyncEnumerationMap, ANewNameRegistersOnceAndIsFoundAfterwards)
{
    // The registration outlives this test, so no other test in the same process may use this name.
    const QString name = QStringLiteral("SyncTestRegisteredOnce");
    const ORVCSyncEnumerationMapRef made = ORVCSyncEnumerationMap::registerEnumeration(name, {{QStringLiteral("one"), 1}});
    ASSERT_TRUE(made);
    EXPECT_EQ(ORVCSyncEnumerationMap::findEnumeration(name), made);
    EXPECT_FALSE(ORVCSyncEnumerationMap::registerEnumeration(name, {{QStringLiteral("two"), 2}}));
    // Had the second table won, "one" would no longer be found.
    EXPECT_EQ(ORVCSyncEnumerationMap::findEnumeration(name)->valueForName(QStringLiteral("one")), 1);
}

// A record from another device names the account-type map on a field no class declares, before
// anything in this process asked for the map: the built-in map serves it, so every value still
// reads and writes.
TEST(ORVCSyncEnumerationMap, AParseMeetingABuiltInMapFirstStillReadsAndWritesEveryValue)
{
    // The field carries an enum attribute with the map's name and no type attribute; the
    // description checked below is learned from that.
    const QByteArray document = "<entity type=\"test-transaction\" id=\"E-1\">"
                                "<field enum=\"ORVCSyncAccountingAccountType\" name=\"learnedAccountType\">liability</field>"
                                "</entity>";
    const ORVCSyncEntityRef entity = synctest::read(document);
    ASSERT_TRUE(entity);
    // The entity hands out a general property description, and enumeration() needs the field kind.
    // The cast gives null both when the property has no description and when it has one of another
    // kind.
    const auto description =
        std::dynamic_pointer_cast<const ORVCSyncFieldDescription>(entity->descriptionForProperty(QStringLiteral("learnedAccountType")));
    ASSERT_TRUE(description);
    ASSERT_TRUE(description->enumeration());
    EXPECT_EQ(description->enumeration(), ORVCSyncEnumerationMap::findEnumeration(ORVCSyncBuiltInEnumerationMaps::AccountType));
    // The position in this list is the number being tested, so the order has to follow the account
    // type table: index 3 is "liability".
    const QStringList names{QStringLiteral("unknown"),   QStringLiteral("equity"), QStringLiteral("asset"),
                            QStringLiteral("liability"), QStringLiteral("income"), QStringLiteral("expense")};
    // One pass with value 2: the setter takes the number and stores "asset", the getter turns the
    // stored name back into 2, and the entity written as XML and parsed again still holds "asset".
    for (qsizetype value = 0; value < names.size(); ++value) {
        // Through the learned description's accessor bodies with an integer kind.
        description->implementationBlockForSetterOfType(ORVCSyncValueKind::UInt64)(*entity, QVariant(quint64(value)));
        EXPECT_EQ(entity->dataValueForKey(QStringLiteral("learnedAccountType")).toString(), names.at(value));
        EXPECT_EQ(description->implementationBlockForGetterOfType(ORVCSyncValueKind::UInt64)(*entity).toULongLong(), quint64(value));
        // Parsing gives a new entity, so what is compared next has travelled through the text and
        // is not the value left in memory.
        const ORVCSyncEntityRef again = synctest::read(entity->writeXMLDataPretty(false, true, nullptr));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->dataValueForKey(QStringLiteral("learnedAccountType")).toString(), names.at(value));
    }
}

} // namespace
