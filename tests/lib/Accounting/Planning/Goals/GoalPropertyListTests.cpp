/*
 * Checks that goal configurations survive being written as property lists and read back, and that
 * damaged lists are refused with an error. The fixture builds one configuration of each kind, and
 * the helpers turn it into its dictionary form, into binary data or into the older form with real
 * numbers. Most comparisons are made between forms, so two configurations count as equal when they
 * encode alike. The tests of refusal start from a valid form and damage it at one place.
 */
#include "Accounting/Planning/Goals/ORVCAccountingGoalBalanceReserveConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalErrors.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalFundEducationConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalPurchaseConfigurations.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRevolvingDebitPayoffConfiguration.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "platform/PropertyList.h"

#include "GoalTestSupport.h"

#include <functional>

using goaltest::amount;
using goaltest::text;

namespace {

// A configuration's report-configuration property list.
QVariantMap formOf(const ORVCAccountingReportConfigurationRef& configuration)
{
    // Encoded objects are dictionaries with their class name under ".type" and their values under
    // ".data", nested the same way for persons and benefits. The paths used further down alternate
    // between these keys for that reason.
    return ORVCAccountingReportConfigurationFactory::sharedFactory().propertyListForConfiguration(configuration).toMap();
}

// As a goal stores it: binary property-list data.
QByteArray dataOf(const ORVCAccountingReportConfigurationRef& configuration, orv::Error* error)
{
    // A failed encoding shows as empty data with the reason in error, so callers check for
    // emptiness before they decode.
    return orv::PropertyList::toData(formOf(configuration), orv::PropertyListFormat::Binary, error);
}

// The form goals were stored in before the shared form: decimals as reals, everything else alike.
QVariant goalFormWithRealDecimals(const QVariant& value)
{
    // Calls itself for the entries of dictionaries and lists and returns other values as they are.
    // An amount stored as type "NSDecimalNumber" with the text "0.12" becomes the real 0.12.
    const QVariantMap map = value.toMap();
    // This test has to come before the general dictionary case. A typed decimal is itself a
    // dictionary and would otherwise be copied entry by entry, with its text unchanged.
    if (value.metaType() == QMetaType::fromType<QVariantMap>() && map.value(".type") == "NSDecimalNumber")
        return orv::Decimal::fromString(map.value(".data").toString()).toDouble();
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        QVariantMap converted;
        for (auto it = map.begin(); it != map.end(); ++it)
            converted.insert(it.key(), goalFormWithRealDecimals(it.value()));
        return converted;
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList converted;
        for (const QVariant& element : value.toList())
            converted.append(goalFormWithRealDecimals(element));
        return converted;
    }
    return value;
}

// Supplies the configurations the tests encode. Each call builds new objects, so a test may change
// what it receives without affecting a later call.
class GoalPropertyList : public goaltest::GoalTest {
protected:
    // Fills a household with two persons, three benefits and both kinds of savings figures, so
    // that the nested parts of the form are exercised. The order matters: a benefit or spouse is
    // switched on before it is fetched and filled.
    ORVCAccountingGoalRetirementRef retirement()
    {
        auto configuration = ORVCAccountingGoalRetirementConfiguration::initWithCurrencyInfo(cents, calendar);
        configuration->setUsePrecentToSave(true);
        configuration->setMonthlyIncomeNeed(amount("4000"));
        configuration->setPrecentIncomeNeed(amount("0.8"));
        configuration->setMonthlyIncomeToSave(amount("750.5"));
        configuration->setPrecentIncomeToSave(amount("0.12"));
        configuration->setRetirementCurrentBalance(amount("125000.37"));
        configuration->setRetirementCurrentBalanceDate(day("2024-01-01"));
        configuration->setInflationRate(amount("0.025"));
        configuration->setPreRetirementGrowthRate(amount("0.07"));
        configuration->setPostRetirementGrowthRate(amount("0.04"));
        const auto& person = configuration->person();
        person->setName(QStringLiteral("Alex"));
        person->setAnualPreTaxIncome(amount("90000"));
        person->setDateOfBirth(day("1970-05-20"));
        person->setDateOfRetirement(day("2035-06-01"));
        person->setLifeExpectancy(88);
        person->setHasSocialSecurityBenefit(true);
        person->setHasUSFederalOrStateBenefit(true);
        const auto socialSecurity = person->socialSecurityBenefit();
        // Given in the order of the scales. The second amount is the one fullRetirementBenefit
        // reports, so 2,100 returns in the test of the decoded household.
        const char* amounts[] = {"1500", "2100", "2650"};
        for (int index = 0; index < 3; ++index)
            socialSecurity->scales().at(index)->setMonthlyAmount(amount(amounts[index]));
        person->USFederalOrStateBenefit()->setLimitsSocialSecurity(true);
        person->USFederalOrStateBenefit()->scales().first()->setEffectiveDate(day("2032-01-01"));
        person->USFederalOrStateBenefit()->scales().first()->setMonthlyAmount(amount("800"));
        configuration->setHasSpouse(true);
        const auto& spouse = configuration->spouse();
        spouse->setAnualPreTaxIncome(amount("40000"));
        spouse->setDateOfBirth(day("1972-11-02"));
        spouse->setLifeExpectancy(91);
        spouse->setDateOfRetirement(day("2038-01-01"));
        spouse->setHasPrivatePensionBenefit(true);
        spouse->privatePensionBenefit()->setReceivingDate(day("2037-01-01"));
        return configuration;
    }

    // One configuration of every kind, every value set.
    std::vector<std::pair<std::string, ORVCAccountingGoalConfigurationRef>> everyKind()
    {
        auto debt = std::make_shared<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>();
        debt->setTotalPayoffAmount(amount("1234.56"));
        debt->setFirstPaymentDate(day("2024-03-15"));
        debt->setExtraPaymentAmount(amount("250"));
        debt->setExtraPaymentCount(5);
        auto reserve = std::make_shared<ORVCAccountingGoalBalanceReserveConfiguration>();
        reserve->setReserveBalanceAmount(amount("5000"));
        reserve->setFirstSavingsDate(day("2024-02-01"));
        reserve->setSavingsAmount(amount("200.25"));
        reserve->setSavingsCount(25);
        auto education = std::make_shared<ORVCAccountingGoalFundEducationConfiguration>();
        education->setBalanceAmount(amount("10000"));
        education->setContributionDate(day("2024-09-01"));
        education->setSchoolStartDate(day("2036-09-01"));
        education->setYearlySchoolPayment(amount("25000"));
        education->setNumberOfYearsInSchool(amount("4"));
        education->setContributionAmount(amount("350"));
        // The names serve as keys: other tests pick out or skip kinds by comparing these texts.
        // The two purchase configurations go in as constructed, without further values.
        return {{"retirement", retirement()},
                {"debt", debt},
                {"reserve", reserve},
                {"education", education},
                {"simple purchase", std::make_shared<ORVCAccountingGoalSimplePurchaseConfiguration>()},
                {"compounding purchase", std::make_shared<ORVCAccountingGoalCompoundingPurchaseConfiguration>()}};
    }
};

TEST_F(GoalPropertyList, EveryConfigurationRoundTripsThroughItsFormAndItsData)
{
    for (const auto& [kind, configuration] : everyKind()) {
        // Comparing forms avoids an equality operator on configurations. The check of ".type" and
        // the type checks below keep this from resting on the encoder alone.
        const QVariantMap form = formOf(configuration);
        EXPECT_EQ(form.value(QStringLiteral(".type")).toString(), configuration->configurationType()) << kind;

        orv::Error error;
        const auto decoded = orvcGoalConfigurationFromPropertyList(form, &error);
        ASSERT_TRUE(decoded) << kind << ": " << error.debugDescription().toStdString();
        EXPECT_EQ(decoded->configurationType(), configuration->configurationType()) << kind;
        EXPECT_EQ(decoded->goalType(), configuration->goalType()) << kind;
        EXPECT_EQ(formOf(decoded), form) << kind;

        // The second route goes through bytes, which also shows that every value in the form has a
        // binary property-list representation.
        const QByteArray data = dataOf(configuration, &error);
        ASSERT_FALSE(data.isEmpty()) << kind << ": " << error.debugDescription().toStdString();
        const auto fromData = orvcGoalConfigurationFromData(data, &error);
        ASSERT_TRUE(fromData) << kind << ": " << error.debugDescription().toStdString();
        EXPECT_EQ(formOf(fromData), form) << kind;

        const auto copy = configuration->copyGoalConfiguration();
        EXPECT_EQ(formOf(copy), form) << kind;
    }
}

TEST_F(GoalPropertyList, GoalTypesAndVersions)
{
    // Collected by name and compared as one map, so a missing kind, an additional one or a changed
    // number each fails the test.
    std::map<std::string, unsigned> types;
    for (const auto& [kind, configuration] : everyKind()) {
        types[kind] = configuration->goalType();
        EXPECT_EQ(configuration->version(), 1u) << kind;
    }
    const std::map<std::string, unsigned> expected{{"reserve", 1}, {"simple purchase", 2}, {"compounding purchase", 3},
                                                   {"debt", 4},    {"education", 5},       {"retirement", 6}};
    EXPECT_EQ(types, expected);
}

TEST_F(GoalPropertyList, DecodedRetirementIsBoundAndComputesAsTheOriginal)
{
    const auto original = retirement();
    orv::Error error;
    const auto decoded = std::dynamic_pointer_cast<ORVCAccountingGoalRetirementConfiguration>(
        orvcGoalConfigurationFromData(dataOf(original, &error), &error));
    ASSERT_TRUE(decoded) << error.debugDescription().toStdString();
    // The original received its calendar and rounding when it was made. The decoded household is
    // given the same two before any calculated amounts are compared.
    decoded->setCalendar(calendar);
    decoded->setCurrencyBehavior(cents);

    // The links back from a person to the household, from a benefit to its person and from a scale
    // to its benefit have to be restored by decoding. Calculations that start at a person or a
    // scale depend on them.
    EXPECT_EQ(decoded->person()->configuration(), decoded);
    EXPECT_EQ(decoded->spouse()->configuration(), decoded);
    EXPECT_EQ(decoded->person()->spouse(), decoded->spouse());
    const auto socialSecurity = decoded->person()->socialSecurityBenefit();
    ASSERT_TRUE(socialSecurity);
    EXPECT_TRUE(socialSecurity->isSocialSecurity()) << "recognised by its type's value";
    EXPECT_EQ(socialSecurity->person(), decoded->person());
    EXPECT_EQ(socialSecurity->scales().at(1)->benefit(), socialSecurity);
    EXPECT_EQ(text(socialSecurity->fullRetirementBenefit()), "2100");
    EXPECT_TRUE(decoded->person()->USFederalOrStateBenefit()->limitsSocialSecurity());
    EXPECT_TRUE(decoded->usePrecentNeedEstimation());
    EXPECT_TRUE(decoded->usePrecentToSave());

    // Born on 20 May 1970, the person reaches 62, 67 and 70 in 2032, 2037 and 2040. The three
    // dates therefore fall into the periods of the first, second and third social security amount.
    for (const char* date : {"2034-01-01", "2040-01-01", "2045-06-01"})
        EXPECT_EQ(text(decoded->monthlyRetirementBenefitForDate(day(date))), text(original->monthlyRetirementBenefitForDate(day(date))))
            << date;
    EXPECT_EQ(decoded->benefitInflecionDates(), original->benefitInflecionDates());
    // Asserted first because two missing values have the same text, and the comparisons below
    // would then pass without comparing any amount.
    ASSERT_TRUE(original->savingsNeededForRetirement());
    ASSERT_TRUE(original->savingsAvalibleAtRetirement());
    EXPECT_EQ(text(decoded->savingsNeededForRetirement()), text(original->savingsNeededForRetirement()));
    EXPECT_EQ(text(decoded->savingsAvalibleAtRetirement()), text(original->savingsAvalibleAtRetirement()));
    orv::Error planError;
    const auto originalPlan = original->amortizationPlan(&planError);
    const auto decodedPlan = decoded->amortizationPlan(&planError);
    ASSERT_TRUE(originalPlan && decodedPlan) << planError.debugDescription().toStdString();
    EXPECT_EQ(originalPlan->segments().size(), decodedPlan->segments().size());
    EXPECT_EQ(text(decodedPlan->plannedBalanceOnDate(day("2040-01-01"), true, *calendar, cents.get())),
              text(originalPlan->plannedBalanceOnDate(day("2040-01-01"), true, *calendar, cents.get())));
}

TEST_F(GoalPropertyList, AbsentValuesStayAbsentAndDecodedFlagsAreAsStored)
{
    // Made without a currency or calendar, and without the person that initWithCurrencyInfo
    // provides. Decoding must not fill such gaps with defaults: an absent rate is different from a
    // rate of zero.
    const auto empty = ORVCAccountingGoalRetirementConfiguration::make();
    orv::Error error;
    const auto decoded =
        std::dynamic_pointer_cast<ORVCAccountingGoalRetirementConfiguration>(orvcGoalConfigurationFromPropertyList(formOf(empty), &error));
    ASSERT_TRUE(decoded) << error.debugDescription().toStdString();
    EXPECT_FALSE(decoded->person()) << "a form without a person has none";
    EXPECT_FALSE(decoded->hasSpouse());
    EXPECT_FALSE(decoded->usePrecentNeedEstimation());
    EXPECT_FALSE(decoded->inflationRate());
    EXPECT_FALSE(decoded->retirementCurrentBalanceDate());
}

// A valid form changed at one place.
QVariantMap goalPropertyListChanged(QVariantMap form, const QStringList& path, const QVariant& value)
{
    // Works on its own copy of the form, so the caller's form stays valid for the next case. At
    // the last path element an invalid value removes the key and any other value replaces or adds
    // it. The path must not be empty.
    if (path.size() == 1) {
        if (value.isValid())
            form.insert(path.first(), value);
        else
            form.remove(path.first());
        return form;
    }
    // A key that is not there reads as an empty dictionary and is created on the way. A misspelt
    // path thus adds an entry without complaint instead of damaging the intended one.
    const QVariant inner = form.value(path.first());
    if (inner.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList list = inner.toList();
        const int index = path.at(1).toInt();
        // A list uses up two path elements, its key and an index that must exist. With "scales",
        // "0" the first scale itself is replaced; a longer path goes on inside that scale with
        // what follows the index.
        list[index] = path.size() == 2 ? value : QVariant(goalPropertyListChanged(list.at(index).toMap(), path.mid(2), value));
        form.insert(path.first(), list);
    } else {
        form.insert(path.first(), goalPropertyListChanged(inner.toMap(), path.mid(1), value));
    }
    return form;
}

TEST_F(GoalPropertyList, MalformedConfigurationsAreRefusedWithAnError)
{
    // Both forms stay empty if the names in everyKind change. The cases built from them would then
    // be refused for lacking a type and no longer for the damage they describe.
    QVariantMap debt;
    QVariantMap retirementForm;
    for (const auto& [kind, configuration] : everyKind()) {
        if (kind == "debt")
            debt = formOf(configuration);
        if (kind == "retirement")
            retirementForm = formOf(configuration);
    }
    // The path down to the dictionary of the social security benefit. Cases append ".data" and a
    // key to reach a value inside it.
    const QStringList socialSecurity{".data", "person", ".data", "benefits", "SocialSecurity"};
    const QVariantMap benefitForm =
        retirementForm[".data"].toMap()["person"].toMap()[".data"].toMap()["benefits"].toMap()["SocialSecurity"].toMap();
    // Two valid scales taken from the benefit itself, so that only their number is wrong.
    const QVariantList twoScales = benefitForm[".data"].toMap()["scales"].toList().mid(0, 2);

    struct Malformed {
        const char* what;
        QVariant form;
    };
    // The cases move inwards, from the outer frame through single values to nested objects.
    // Several insert a part that is valid by itself, such as the debt form as spouse or the social
    // security benefit under "PrivatePension". Those show that the class and the place are
    // checked, not merely whether the part can be decoded.
    const std::vector<Malformed> cases{
        {"not a dictionary", QStringLiteral("GoalRevolvingDebitPayoffConfiguration")},
        {"no type", goalPropertyListChanged(debt, {".type"}, QVariant())},
        {"unknown type", goalPropertyListChanged(debt, {".type"}, QStringLiteral("GoalLotteryConfiguration"))},
        {"type not a text", goalPropertyListChanged(debt, {".type"}, 4)},
        {"values not a dictionary", goalPropertyListChanged(debt, {".data"}, QVariantList{1, 2})},
        {"amount as text", goalPropertyListChanged(debt, {".data", "totalPayoffAmount"}, QStringLiteral("1000"))},
        {"amount not a number",
         goalPropertyListChanged(debt, {".data", "extraPaymentAmount"}, QVariant::fromValue(orv::Decimal::notANumber()))},
        {"date as number", goalPropertyListChanged(debt, {".data", "firstPaymentDate"}, 733000000.0)},
        {"negative count", goalPropertyListChanged(debt, {".data", "extraPaymentCount"}, -3)},
        {"count as text", goalPropertyListChanged(debt, {".data", "extraPaymentCount"}, QStringLiteral("four"))},
        {"flag as text", goalPropertyListChanged(retirementForm, {".data", "usePrecentToSave"}, QStringLiteral("yes"))},
        {"person of the wrong class", goalPropertyListChanged(retirementForm, {".data", "person"}, benefitForm)},
        {"goal inside a goal", goalPropertyListChanged(retirementForm, {".data", "spouse"}, debt)},
        {"unknown benefit",
         goalPropertyListChanged(retirementForm, socialSecurity + QStringList{".data", "type"}, QStringLiteral("Lottery"))},
        {"benefit filed under another type",
         goalPropertyListChanged(retirementForm, {".data", "person", ".data", "benefits", "PrivatePension"}, benefitForm)},
        {"social security with two scales",
         goalPropertyListChanged(retirementForm, socialSecurity + QStringList{".data", "scales"}, twoScales)},
        {"scales not a list", goalPropertyListChanged(retirementForm, socialSecurity + QStringList{".data", "scales"}, 3)},
        {"scale of the wrong class", goalPropertyListChanged(retirementForm, socialSecurity + QStringList{".data", "scales", "0"}, debt)},
        {"benefits not a dictionary", goalPropertyListChanged(retirementForm, {".data", "person", ".data", "benefits"}, QVariantList())},
    };
    for (const Malformed& malformed : cases) {
        // Declared inside the loop so that an error left by one case cannot satisfy the check of
        // the next.
        orv::Error error;
        EXPECT_FALSE(orvcGoalConfigurationFromPropertyList(malformed.form, &error)) << malformed.what;
        EXPECT_TRUE(error.is(ORVCAccountingGoalErrorDomain, ORVCAccountingGoalErrorMalformedConfiguration))
            << malformed.what << ": " << error.debugDescription().toStdString();
        EXPECT_FALSE(error.localizedDescription().isEmpty()) << malformed.what;
    }
}

TEST_F(GoalPropertyList, OnlyGoalConfigurationsConfigureAGoal)
{
    // A person is encoded by the same factory as a goal and decodes there without trouble. The
    // refusal must therefore come from the goal's own check of what was decoded.
    const auto person = retirement()->person();
    const QVariantMap form = formOf(person);
    orv::Error error;
    EXPECT_TRUE(ORVCAccountingReportConfigurationFactory::sharedFactory().configurationForPropertyList(form, &error))
        << error.debugDescription().toStdString();
    EXPECT_FALSE(orvcGoalConfigurationFromPropertyList(form, &error));
    EXPECT_TRUE(error.is(ORVCAccountingGoalErrorDomain, ORVCAccountingGoalErrorMalformedConfiguration));

    // Cleared because the previous refusal left the same domain and code, which would let the last
    // check pass even if nothing were reported.
    error = {};
    EXPECT_FALSE(orvcGoalConfigurationFromData(QByteArray("not a property list"), &error));
    EXPECT_TRUE(error.is(ORVCAccountingGoalErrorDomain, ORVCAccountingGoalErrorMalformedConfiguration));
}

TEST_F(GoalPropertyList, AmountsKeepEveryDigitAsTypedText)
{
    // The amount has 19 significant digits, more than a double can hold. It returns unchanged only
    // if it travels as text the whole way, which the typed dictionary below shows.
    auto debt = std::make_shared<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>();
    debt->setTotalPayoffAmount(amount("1234567890.123456789"));
    const QVariantMap frame = formOf(debt).value(".data").toMap();
    EXPECT_EQ(frame.value("totalPayoffAmount").toMap(), (QVariantMap{{".type", "NSDecimalNumber"}, {".data", "1234567890.123456789"}}));
    orv::Error error;
    const auto decoded = std::dynamic_pointer_cast<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>(
        orvcGoalConfigurationFromData(dataOf(debt, &error), &error));
    ASSERT_TRUE(decoded) << error.debugDescription().toStdString();
    EXPECT_EQ(text(decoded->totalPayoffAmount()), "1234567890.123456789");
}

TEST_F(GoalPropertyList, GoalsStoredWithDecimalsAsRealsReadBackEqual)
{
    for (const auto& [kind, configuration] : everyKind()) {
        // The amounts of everyKind have few digits, such as 125,000.37, so they come back from a
        // double as the same decimal. Encoding the decoded configuration again yields the typed
        // text form, which makes the two forms comparable.
        const QVariant oldForm = goalFormWithRealDecimals(formOf(configuration));
        orv::Error error;
        const QByteArray data = orv::PropertyList::toData(oldForm, orv::PropertyListFormat::Binary, &error);
        ASSERT_FALSE(data.isEmpty()) << kind;
        const auto decoded = orvcGoalConfigurationFromData(data, &error);
        ASSERT_TRUE(decoded) << kind << ": " << error.debugDescription().toStdString();
        EXPECT_EQ(formOf(decoded), formOf(configuration)) << kind;
    }
}

TEST_F(GoalPropertyList, ConfigurationsWithoutAPlanSayWhy)
{
    for (const auto& [kind, configuration] : everyKind()) {
        // These two kinds do produce a plan, as other tests show, so they are left out here.
        if (kind == "retirement" || kind == "debt")
            continue;
        // With a calendar in place, its absence cannot be the reason why no plan is returned.
        configuration->setCalendar(calendar);
        orv::Error error;
        EXPECT_FALSE(configuration->amortizationPlan(&error)) << kind;
        EXPECT_TRUE(error.is(ORVCAccountingGoalErrorDomain, ORVCAccountingGoalErrorNoPlan)) << kind;
    }
}

} // namespace
