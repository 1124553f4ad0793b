/*
 * Works out what one member of a retirement household receives in benefits and when, how long that
 * person is expected to live and which share of the household's income is theirs. Stored fields
 * change through setters that notify observers, and the derived values are computed on each call.
 * The person reaches the calendar, the rounding behaviour and the partner through a weak link to
 * the household configuration, so without it those come back null. Monthly benefits combine the
 * person's own pensions with Social Security, which depends on the partner's benefit too; yearly
 * amounts and benefit scales build on that monthly figure.
 */
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementPersonConfiguration.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalErrors.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalKeyValue.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementConfiguration.h"

#include <QCoreApplication>

#include <algorithm>

namespace goalretirementperson {

// These strings serve both as the names in the stored configuration and as the keys for key-value
// coding, so their spelling, odd as it is, belongs to the stored format: changing one would leave
// existing values unread and bound observers unnotified.
const QString NameKey = QStringLiteral("name");
const QString IncomeKey = QStringLiteral("anualPreTaxIncome");
const QString BirthKey = QStringLiteral("dateOfBirth");
const QString RetirementKey = QStringLiteral("dateOfRetirement");
const QString LifeExpectancyKey = QStringLiteral("lifeExpectancy");
const QString BenefitsKey = QStringLiteral("benefits");

// Further years of life expected at 65, in tenths of a year, by the year of reaching 65.
struct LifeExpectancyRow {
    // The last year the row stands for: it also covers the years after the previous row, so 2017
    // to 2020 all read the 2020 row.
    int year;
    // Whole tenths keep the arithmetic in integers, so rounding up to full years is exact: 127 is
    // 12.7 years.
    int manTenths;
    int womanTenths;
};

// Rows must stay in ascending order of year, because the lookup stops at the first one that is
// late enough. The size 41 and the index 40 in the lookup belong together and change with the
// number of rows.
constexpr LifeExpectancyRow LifeExpectancyAt65[41] = {
    {1940, 127, 147}, {1945, 130, 154}, {1950, 131, 162}, {1955, 131, 167}, {1960, 132, 174}, {1965, 135, 180}, {1970, 138, 185},
    {1975, 142, 187}, {1980, 147, 188}, {1985, 154, 191}, {1990, 161, 194}, {1995, 168, 198}, {2000, 175, 202}, {2005, 182, 207},
    {2006, 183, 208}, {2007, 184, 209}, {2008, 184, 210}, {2009, 185, 211}, {2010, 186, 211}, {2011, 187, 212}, {2012, 188, 213},
    {2013, 189, 214}, {2014, 189, 214}, {2015, 190, 215}, {2016, 191, 216}, {2020, 194, 218}, {2025, 197, 221}, {2030, 200, 224},
    {2035, 204, 227}, {2040, 207, 229}, {2045, 210, 232}, {2050, 212, 235}, {2055, 215, 237}, {2060, 218, 239}, {2065, 220, 242},
    {2070, 223, 244}, {2075, 225, 246}, {2080, 228, 248}, {2085, 230, 251}, {2090, 232, 253}, {2095, 235, 255},
};

// The age expected at death, in tenths of a year.
int lifeExpectancyTenths(bool male, qint64 reaching65InYear)
{
    // Starting from the last row gives years after 2095 that row's figures; years before 1940
    // match the first row at once.
    const LifeExpectancyRow* row = &LifeExpectancyAt65[40];
    for (int index = 0; index < 40; ++index) {
        if (LifeExpectancyAt65[index].year >= reaching65InYear) {
            row = &LifeExpectancyAt65[index];
            break;
        }
    }
    // 650 is the age of 65 in tenths, to which the further years are added: a man reaching 65 in
    // 2015 gets 650 + 190 = 840, an age of 84.0.
    return 650 + (male ? row->manTenths : row->womanTenths);
}

} // namespace goalretirementperson

// The link to the configuration is weak because the configuration owns its persons; a strong one
// would keep both alive forever.
ORVCAccountingGoalRetirementPersonRef ORVCAccountingGoalRetirementPersonConfiguration::initWithConfiguration(
    const std::shared_ptr<ORVCAccountingGoalRetirementConfiguration>& configuration)
{
    auto person = std::make_shared<ORVCAccountingGoalRetirementPersonConfiguration>();
    person->m_configuration = configuration;
    return person;
}

// Returns a person even when reading fails, possibly half filled, so the caller has to look at the
// reader's state and not at the result. The person has no household until a configuration binds
// it.
ORVCAccountingGoalRetirementPersonRef
ORVCAccountingGoalRetirementPersonConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
{
    auto person = std::make_shared<ORVCAccountingGoalRetirementPersonConfiguration>();
    person->m_name = orvcGoalDecodeString(reader, goalretirementperson::NameKey);
    person->m_anualPreTaxIncome = orvcGoalDecodeAmount(reader, goalretirementperson::IncomeKey);
    person->m_dateOfBirth = orvcGoalDecodeDate(reader, goalretirementperson::BirthKey);
    person->m_dateOfRetirement = orvcGoalDecodeDate(reader, goalretirementperson::RetirementKey);
    person->m_lifeExpectancy = orvcGoalDecodeInteger(reader, goalretirementperson::LifeExpectancyKey);
    BenefitMap benefits;
    const QVariantMap stored = orvcGoalDecodeMap(reader, goalretirementperson::BenefitsKey);
    // Stops at the first benefit that cannot be read, which keeps the remaining entries from being
    // decoded after a failure.
    for (auto it = stored.begin(); it != stored.end() && !reader.hasFailed(); ++it)
        benefits.insert(it.key(),
                        orvcGoalConfigurationFromValue<ORVCAccountingGoalRetirementBenefitConfiguration>(
                            reader, it.value(), goalretirementperson::BenefitsKey));
    // Leaving here keeps the reader's first error: an incomplete map would otherwise go on to the
    // check in setBenefits, which could report a different one.
    if (reader.hasFailed())
        return person;
    // Goes through setBenefits so that stored data meets the same rule as data set by a caller,
    // each benefit filed under its own type, and so that the benefits are bound to this person.
    orv::Error error;
    if (!person->setBenefits(benefits, &error))
        reader.failWithError(error);
    return person;
}

// Writes only the person's own fields. The link to the household is left out, as are the derived
// values, which can be computed again from what is written.
void ORVCAccountingGoalRetirementPersonConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingReportConfigurationWriter& writer) const
{
    QVariantMap benefits;
    for (auto it = m_benefits.begin(); it != m_benefits.end(); ++it)
        benefits.insert(it.key(), orvcGoalPropertyValue(ORVCAccountingReportConfigurationRef(it.value())));
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_name), goalretirementperson::NameKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_anualPreTaxIncome), goalretirementperson::IncomeKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_dateOfBirth), goalretirementperson::BirthKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_dateOfRetirement), goalretirementperson::RetirementKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_lifeExpectancy), goalretirementperson::LifeExpectancyKey);
    writer.encodeObjectForKey(benefits, goalretirementperson::BenefitsKey);
}

// The copy has no household link, so it finds no calendar, rounding behaviour or spouse until a
// configuration binds it.
ORVCAccountingGoalRetirementPersonRef ORVCAccountingGoalRetirementPersonConfiguration::copy() const
{
    auto person = std::make_shared<ORVCAccountingGoalRetirementPersonConfiguration>();
    person->m_name = m_name;
    person->m_anualPreTaxIncome = m_anualPreTaxIncome;
    person->m_dateOfBirth = m_dateOfBirth;
    person->m_dateOfRetirement = m_dateOfRetirement;
    person->m_lifeExpectancy = m_lifeExpectancy;
    // Benefits are copied one by one and pointed at the new person; sharing them would let a
    // change to the copy show up in the original. They go straight into the map because nobody can
    // be observing the new person yet.
    for (auto it = m_benefits.begin(); it != m_benefits.end(); ++it) {
        auto benefit = it.value()->copy();
        benefit->setPerson(person);
        person->m_benefits.insert(it.key(), benefit);
    }
    return person;
}

// The benefits' scale dates follow from the date of birth, so each benefit is updated along with
// it. Assigning the field directly would leave them at the dates of the old birthday. The loop
// reads the map as const so that a shared Qt container is not detached.
void ORVCAccountingGoalRetirementPersonConfiguration::setDateOfBirth(const ORVFOptionalDate& date)
{
    orvcGoalSetNotifying(*this, m_dateOfBirth, date, goalretirementperson::BirthKey);
    for (const auto& benefit : std::as_const(m_benefits))
        benefit->updateScaleDatesGivenDateOfBirth(date);
}

// Takes over the given benefit objects themselves, not copies, and binds them to this person. An
// empty map is valid and removes all benefits.
bool ORVCAccountingGoalRetirementPersonConfiguration::setBenefits(const BenefitMap& benefits, orv::Error* error)
{
    // All entries are checked before any is bound, so a refused map changes neither the benefits
    // in it nor this person. Lookups by type rely on the key matching the benefit's own type.
    for (auto it = benefits.begin(); it != benefits.end(); ++it)
        if (!it.value() || it.value()->type() != it.key())
            return orv::setError(error,
                                 orvcMakeMalformedGoalConfigurationError(QCoreApplication::translate("text",
                                                                                                     "the benefit filed as \"%1\" is of "
                                                                                                     "another kind")
                                                                             .arg(it.key())));
    // Binding comes before the notification, so an observer that reads a benefit at once finds it
    // already attached to this person.
    for (const auto& benefit : benefits)
        benefit->setPerson(self());
    orvcGoalSetNotifying(*this, m_benefits, benefits, goalretirementperson::BenefitsKey);
    return true;
}

// Null when the person has no benefit of that type; the map holds at most one per type.
ORVCAccountingGoalRetirementBenefitRef ORVCAccountingGoalRetirementPersonConfiguration::benefitOfType(const QString& type) const
{
    return m_benefits.value(type);
}

ORVCAccountingGoalRetirementBenefitRef ORVCAccountingGoalRetirementPersonConfiguration::socialSecurityBenefit() const
{
    return benefitOfType(ORVCAccountingGoalRetirementBenefitTypeUSSocialSecurity);
}

ORVCAccountingGoalRetirementBenefitRef ORVCAccountingGoalRetirementPersonConfiguration::USFederalOrStateBenefit() const
{
    return benefitOfType(ORVCAccountingGoalRetirementBenefitTypeUSFederalSate);
}

ORVCAccountingGoalRetirementBenefitRef ORVCAccountingGoalRetirementPersonConfiguration::privatePensionBenefit() const
{
    return benefitOfType(ORVCAccountingGoalRetirementBenefitTypePrivatePension);
}

// Asking for the state that already holds does nothing, so switching on a benefit that exists does
// not replace it with an empty one.
void ORVCAccountingGoalRetirementPersonConfiguration::setHasBenefit(const QString& type, bool has)
{
    if (has == m_benefits.contains(type))
        return;
    BenefitMap benefits = m_benefits;
    if (has) {
        auto benefit = ORVCAccountingGoalRetirementBenefitConfiguration::initWithType(type, self());
        // The scale dates are set before the benefit is put in place, since otherwise they would
        // wait for the next change of the date of birth.
        benefit->updateScaleDatesGivenDateOfBirth(m_dateOfBirth);
        benefits.insert(type, benefit);
    } else {
        benefits.remove(type);
    }
    // Observers of the benefits see the dictionary replaced once.
    orvcGoalSetNotifying(*this, m_benefits, benefits, goalretirementperson::BenefitsKey);
}

// The relation works both ways: for the household's person this is the spouse, and for the spouse
// it is the person. Identity decides, not equal values, so a copy that is not itself stored in the
// configuration has no spouse.
std::shared_ptr<ORVCAccountingGoalRetirementPersonConfiguration> ORVCAccountingGoalRetirementPersonConfiguration::spouse() const
{
    const auto configuration = m_configuration.lock();
    if (!configuration)
        return nullptr;
    if (configuration->person().get() == this)
        return configuration->spouse();
    if (configuration->spouse().get() == this)
        return configuration->person();
    return nullptr;
}

std::shared_ptr<const orv::Calendar> ORVCAccountingGoalRetirementPersonConfiguration::calendar() const
{
    const auto configuration = m_configuration.lock();
    return configuration ? configuration->calendar() : nullptr;
}

// The pointer is borrowed from the configuration and must not be kept beyond its lifetime.
const orv::DecimalBehavior* ORVCAccountingGoalRetirementPersonConfiguration::behavior() const
{
    const auto configuration = m_configuration.lock();
    return configuration ? configuration->behavior() : nullptr;
}

// Gives a calendar in every case: the person's own if there is one, otherwise a default one shared
// by all callers. Full retirement ages can thus be dated even for a null person or one without a
// household.
std::shared_ptr<const orv::Calendar>
ORVCAccountingGoalRetirementPersonConfiguration::datingCalendarOf(const ORVCAccountingGoalRetirementPersonConfiguration* person)
{
    if (person)
        if (auto calendar = person->calendar())
            return calendar;
    static const auto gregorian = std::make_shared<const orv::Calendar>();
    return gregorian;
}

// Unlike the dating of full retirement ages this does not fall back on a default calendar: without
// the household's calendar the year is absent, and with it both average life expectancies.
std::optional<qint64> ORVCAccountingGoalRetirementPersonConfiguration::yearOfBirth() const
{
    const auto calendar = this->calendar();
    if (!calendar || !m_dateOfBirth)
        return std::nullopt;
    return calendar->component(orv::CalendarUnitYear, *m_dateOfBirth);
}

double ORVCAccountingGoalRetirementPersonConfiguration::lifeExpectancyForMale(bool male, unsigned reaching65InYear)
{
    return goalretirementperson::lifeExpectancyTenths(male, reaching65InYear) / 10.0;
}

// Rounds up to whole years by adding 9 tenths before the integer division. A man born in 1950
// reaches 65 in 2015 and gets 840, which stays 84; one born in 1951 reaches it in 2016 and gets
// 841, which becomes 85.
std::optional<qint64> ORVCAccountingGoalRetirementPersonConfiguration::averageLifeExpectancy(bool male) const
{
    const std::optional<qint64> year = yearOfBirth();
    if (!year)
        return std::nullopt;
    return (goalretirementperson::lifeExpectancyTenths(male, *year + 65) + 9) / 10;
}

std::optional<qint64> ORVCAccountingGoalRetirementPersonConfiguration::averageMaleLifeExpectancy() const
{
    return averageLifeExpectancy(true);
}

std::optional<qint64> ORVCAccountingGoalRetirementPersonConfiguration::averageFemaleLifeExpectancy() const
{
    return averageLifeExpectancy(false);
}

// The life expectancy is the age at death counted from birth, not the years left: born on 10 May
// 1960 with 85 gives 10 May 2045.
ORVFOptionalDate ORVCAccountingGoalRetirementPersonConfiguration::dateOfDeath() const
{
    const auto calendar = this->calendar();
    if (!calendar || !m_dateOfBirth || !m_lifeExpectancy)
        return std::nullopt;
    return orvfDateByAddingInterval(*calendar, *m_lifeExpectancy, orv::CalendarUnitYear, m_dateOfBirth);
}

// A fraction from 0 to 1 for ordinary incomes, not a figure out of 100: 60,000 in a household
// earning 100,000 gives 0.6. An absent income gives 0 before the household is looked at, while an
// income of 0 counts as present and gives 1 if the whole household earns nothing. The division is
// not rounded to the currency.
orv::Decimal ORVCAccountingGoalRetirementPersonConfiguration::contributionPercent() const
{
    if (!m_anualPreTaxIncome)
        return orv::Decimal();
    const auto configuration = m_configuration.lock();
    if (!configuration)
        return orv::Decimal::one();
    const orv::Decimal household = configuration->yearlyPreTaxIncome();
    // A household without income has no shares to split: the savings stay with whoever still works.
    if (household.isZero() || household.isNaN())
        return orv::Decimal::one();
    return m_anualPreTaxIncome->dividing(household);
}

// Example for a date past the full retirement age: a limiting pension of 900, own Social Security
// of 1,000 and a spouse's full benefit of 2,400. The own benefit falls to 1,000 - 450 = 550, the
// spousal one is 1,200 - 600 = 600 and replaces it, and the total is 900 + 600 = 1,500.
orv::Decimal ORVCAccountingGoalRetirementPersonConfiguration::monthlyRetirementBenefitForDate(const ORVFOptionalDate& date) const
{
    if (!date)
        return orv::Decimal();
    const orv::DecimalBehavior* behavior = this->behavior();
    orv::Decimal total;
    // Absent means that no pension limits Social Security, which is not the same as a limiting
    // pension that pays 0 on the date.
    ORVFAmount limiting;
    // Social Security is left for after the loop because its reduction needs the sum of all
    // limiting pensions. Those pensions still count in full towards the total; only Social
    // Security shrinks.
    for (const auto& benefit : m_benefits) {
        if (benefit->isSocialSecurity())
            continue;
        const orv::Decimal amount = benefit->monthlyRetirementBenefitForDate(date);
        if (benefit->limitsSocialSecurity())
            limiting = limiting ? limiting->adding(amount, behavior) : amount;
        total = total.adding(amount, behavior);
    }

    // Kept absent rather than 0 when the person has no Social Security of their own, so that a
    // spousal benefit can stand in for it below.
    const auto ownSocialSecurity = socialSecurityBenefit();
    ORVFAmount socialSecurity = ownSocialSecurity ? ORVFAmount(ownSocialSecurity->monthlyRetirementBenefitForDate(date)) : std::nullopt;
    // Half of the limiting pensions comes off Social Security, which never turns negative.
    if (limiting && socialSecurity)
        socialSecurity = std::max(orv::Decimal(),
                                  socialSecurity->subtracting(limiting->multiplying(orv::Decimal::fromString(u"0.5"), behavior), behavior));

    // From the own full retirement age on, half the spouse's full benefit, less two thirds of the
    // limiting pensions, when that is more than the own Social Security.
    if (const auto spouse = this->spouse()) {
        const ORVFOptionalDate fullAge =
            ORVCAccountingGoalRetirementBenefitConfiguration::calculateSocialSecurityFullRetirementAgeForDateOfBirth(
                m_dateOfBirth, *datingCalendarOf(this));
        const auto spouseSocialSecurity = spouse->socialSecurityBenefit();
        const ORVFAmount spouseFull = spouseSocialSecurity ? spouseSocialSecurity->fullRetirementBenefit() : std::nullopt;
        // The full age itself already qualifies, as the test is "not before". When no full age can
        // be determined, the date does not hold the spousal benefit back.
        if ((!fullAge || !(*date < *fullAge)) && spouseFull) {
            orv::Decimal spousal = spouseFull->multiplying(orv::Decimal::fromString(u"0.5"), behavior);
            if (limiting) {
                const orv::Decimal reduction = limiting->multiplying(orv::Decimal(2).dividing(orv::Decimal(3)), behavior);
                // A reduction as large as the spousal benefit or larger leaves 0, so the pensions
                // cannot push it below nothing.
                spousal = reduction < spousal ? spousal.subtracting(reduction, behavior) : orv::Decimal();
            }
            // The higher of the two is paid, never their sum; on a tie the own benefit stays.
            if (!socialSecurity || *socialSecurity < spousal)
                socialSecurity = spousal;
        }
    }
    if (socialSecurity)
        total = total.adding(*socialSecurity, behavior);
    return total;
}

// Twelve times the monthly benefit on that date. A benefit that starts later in the same year is
// not included.
orv::Decimal ORVCAccountingGoalRetirementPersonConfiguration::yearlyRetirementBenefitForRetirementDate(const ORVFOptionalDate& date) const
{
    return monthlyRetirementBenefitForDate(date).multiplying(orv::Decimal(12), behavior());
}

// The dates on which the monthly benefit can step up, ascending, so that callers can cut the
// retirement into stretches.
QList<orv::Date> ORVCAccountingGoalRetirementPersonConfiguration::benefitInflecionDates() const
{
    QList<orv::Date> dates;
    for (const auto& benefit : m_benefits)
        if (const ORVFOptionalDate date = benefit->receivingDate())
            dates.append(*date);
    const auto spouse = this->spouse();
    const auto calendar = this->calendar();
    // Someone without Social Security of their own can still draw on the spouse's from their full
    // retirement age, so that date is a step too although no benefit of theirs begins on it.
    if (!hasSocialSecurityBenefit() && spouse && spouse->hasSocialSecurityBenefit() && calendar) {
        const ORVFOptionalDate fullAge =
            ORVCAccountingGoalRetirementBenefitConfiguration::calculateSocialSecurityFullRetirementAgeForDateOfBirth(m_dateOfBirth,
                                                                                                                     *calendar);
        if (fullAge && !dates.contains(*fullAge))
            dates.append(*fullAge);
    }
    std::sort(dates.begin(), dates.end());
    return dates;
}

// Each entry carries the whole monthly benefit from its date on, not the increase over the entry
// before. Dates on which nothing is paid are left out.
QList<ORVGoalRetirementBenefitScale> ORVCAccountingGoalRetirementPersonConfiguration::benefitScales() const
{
    QList<ORVGoalRetirementBenefitScale> scales;
    for (const orv::Date& date : benefitInflecionDates()) {
        const orv::Decimal amount = monthlyRetirementBenefitForDate(date);
        if (amount.sign() > 0)
            scales.append({date, amount});
    }
    return scales;
}

// Works only while a shared pointer owns the person, so nothing that leads here may run in a
// constructor or on an object on the stack: shared_from_this would throw.
std::shared_ptr<ORVCAccountingGoalRetirementPersonConfiguration> ORVCAccountingGoalRetirementPersonConfiguration::self()
{
    return std::static_pointer_cast<ORVCAccountingGoalRetirementPersonConfiguration>(shared_from_this());
}

void ORVCAccountingGoalRetirementPersonConfiguration::setName(const std::optional<QString>& name)
{
    orvcGoalSetNotifying(*this, m_name, name, goalretirementperson::NameKey);
}

void ORVCAccountingGoalRetirementPersonConfiguration::setAnualPreTaxIncome(const ORVFAmount& income)
{
    orvcGoalSetNotifying(*this, m_anualPreTaxIncome, income, goalretirementperson::IncomeKey);
}

void ORVCAccountingGoalRetirementPersonConfiguration::setDateOfRetirement(const ORVFOptionalDate& date)
{
    orvcGoalSetNotifying(*this, m_dateOfRetirement, date, goalretirementperson::RetirementKey);
}

void ORVCAccountingGoalRetirementPersonConfiguration::setLifeExpectancy(const std::optional<qint64>& years)
{
    orvcGoalSetNotifying(*this, m_lifeExpectancy, years, goalretirementperson::LifeExpectancyKey);
}

// Stored fields come first, then the derived ones, computed at the moment of asking; other keys
// are left to the base class.
QVariant ORVCAccountingGoalRetirementPersonConfiguration::valueForKey(const QString& key) const
{
    using namespace goalretirementperson;
    if (key == NameKey)
        return orvcGoalPropertyValue(m_name);
    if (key == IncomeKey)
        return orvcGoalPropertyValue(m_anualPreTaxIncome);
    if (key == BirthKey)
        return orvcGoalPropertyValue(m_dateOfBirth);
    if (key == RetirementKey)
        return orvcGoalPropertyValue(m_dateOfRetirement);
    if (key == LifeExpectancyKey)
        return orvcGoalPropertyValue(m_lifeExpectancy);
    if (key == BenefitsKey) {
        QVariantMap benefits;
        for (auto it = m_benefits.begin(); it != m_benefits.end(); ++it)
            benefits.insert(it.key(), orv::variantFromObject(it.value()));
        return benefits;
    }
    if (key == u"yearOfBirth")
        return orvcGoalPropertyValue(yearOfBirth());
    if (key == u"averageMaleLifeExpectancy")
        return orvcGoalPropertyValue(averageMaleLifeExpectancy());
    if (key == u"averageFemaleLifeExpectancy")
        return orvcGoalPropertyValue(averageFemaleLifeExpectancy());
    if (key == u"dateOfDeath")
        return orvcGoalPropertyValue(dateOfDeath());
    if (key == u"contributionPercent")
        return QVariant::fromValue(contributionPercent());
    if (key == u"hasSocialSecurityBenefit")
        return hasSocialSecurityBenefit();
    if (key == u"hasUSFederalOrStateBenefit")
        return hasUSFederalOrStateBenefit();
    if (key == u"hasPrivatePensionBenefit")
        return hasPrivatePensionBenefit();
    return KeyValueCoding::valueForKey(key);
}

// Each value is converted before the setter runs, so one that does not convert returns false and
// leaves the field as it was. Going through the setters keeps their side effects, such as the
// benefit dates that move with the date of birth.
bool ORVCAccountingGoalRetirementPersonConfiguration::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    using namespace goalretirementperson;
    if (key == IncomeKey) {
        ORVFAmount income;
        if (!orvcGoalAmountFromBoundValue(value, key, &income, error))
            return false;
        setAnualPreTaxIncome(income);
        return true;
    }
    if (key == BirthKey || key == RetirementKey) {
        ORVFOptionalDate date;
        if (!orvcGoalDateFromBoundValue(value, key, &date, error))
            return false;
        key == BirthKey ? setDateOfBirth(date) : setDateOfRetirement(date);
        return true;
    }
    if (key == NameKey) {
        std::optional<QString> name;
        if (!orvcGoalTextFromBoundValue(value, key, &name, error))
            return false;
        setName(name);
        return true;
    }
    // Read as an amount and then turned into a whole number of years; an absent amount clears the
    // life expectancy.
    if (key == LifeExpectancyKey) {
        ORVFAmount years;
        if (!orvcGoalAmountFromBoundValue(value, key, &years, error))
            return false;
        setLifeExpectancy(years ? years->toInt64() : std::nullopt);
        return true;
    }
    // Pairs each flag's key with the setter it calls, so the three share one conversion and a
    // further flag needs only another row.
    const QList<std::pair<QString, void (ORVCAccountingGoalRetirementPersonConfiguration::*)(bool)>> flags{
        {QStringLiteral("hasSocialSecurityBenefit"), &ORVCAccountingGoalRetirementPersonConfiguration::setHasSocialSecurityBenefit},
        {QStringLiteral("hasUSFederalOrStateBenefit"), &ORVCAccountingGoalRetirementPersonConfiguration::setHasUSFederalOrStateBenefit},
        {QStringLiteral("hasPrivatePensionBenefit"), &ORVCAccountingGoalRetirementPersonConfiguration::setHasPrivatePensionBenefit},
    };
    for (const auto& [flagKey, setter] : flags) {
        if (key != flagKey)
            continue;
        bool has = false;
        if (!orvcGoalBoolFromBoundValue(value, key, &has, error))
            return false;
        (this->*setter)(has);
        return true;
    }
    return KeyValueCoding::setValueForKey(value, key, error);
}

// Names the stored keys whose change makes a derived value announce itself; a derived key missing
// here falls to the base class.
QStringList ORVCAccountingGoalRetirementPersonConfiguration::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    using namespace goalretirementperson;
    if (key == u"yearOfBirth" || key == u"averageMaleLifeExpectancy" || key == u"averageFemaleLifeExpectancy")
        return {BirthKey};
    if (key == u"dateOfDeath")
        return {BirthKey, LifeExpectancyKey};
    if (key == u"contributionPercent")
        return {IncomeKey};
    // Adding or removing a benefit notifies under the benefits key alone, so the flags depend on
    // it to reach their observers.
    if (key == u"hasSocialSecurityBenefit" || key == u"hasUSFederalOrStateBenefit" || key == u"hasPrivatePensionBenefit")
        return {BenefitsKey};
    return KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}
