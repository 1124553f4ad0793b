/*
 * Maps the flat keys of the retirement screen onto key-value coding of the household, person and
 * spouse objects. One table gives the holder, model key and kind of value for a flat key; reading
 * and writing both look the key up there, find the holder through the goal's retirement
 * configuration and convert by kind. Nothing is cached between calls, so a read reflects what the
 * model holds at that moment. The benefit functions skip the table and work on a person object
 * passed in as a variant.
 */
#include "Dashboards/Presenters/ORVGoalAssistantRetirementValues.h"

#include "Dashboards/Presenters/ORVGoalAssistantConfiguration.h"
#include "Dashboards/Presenters/ORVGoalAssistantFieldValues.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementConfiguration.h"

#include <QCoreApplication>

namespace {

namespace Field = ORVGoalAssistantFieldValues;

enum class RetirementField {
    Text,
    Date,
    Amount,
    Count,
    Percent,
    Flag
};
enum class RetirementHolder {
    Household,
    Person,
    Spouse
};

// Person and spouse rows share model keys and differ in the holder: "personName" and "spouseName"
// both reach "name", on different objects.
struct RetirementKey {
    const char* key;
    RetirementHolder holder;
    // Passed unchanged to key-value coding, so it has to match the model's own spelling letter for
    // letter.
    const char* modelKey;
    RetirementField field;
};

// A new row is enough to make a key listed, readable and writable, as long as its kind is one the
// conversions below handle. Row order is also the order of keys().
const QList<RetirementKey>& retirementKeyTable()
{
    // Static, because retirementKey hands out pointers into this list that must outlive the call.
    static const QList<RetirementKey> table{
        {"hasSpouse", RetirementHolder::Household, "hasSpouse", RetirementField::Flag},
        {"currentBalanceText", RetirementHolder::Household, "retirementCurrentBalance", RetirementField::Amount},
        {"currentBalanceDate", RetirementHolder::Household, "retirementCurrentBalanceDate", RetirementField::Date},
        {"monthlySavingsText", RetirementHolder::Household, "monthlyIncomeToSave", RetirementField::Amount},
        {"incomeNeedPercentText", RetirementHolder::Household, "precentIncomeNeed", RetirementField::Percent},
        {"personName", RetirementHolder::Person, "name", RetirementField::Text},
        {"personDateOfBirth", RetirementHolder::Person, "dateOfBirth", RetirementField::Date},
        {"personDateOfRetirement", RetirementHolder::Person, "dateOfRetirement", RetirementField::Date},
        {"personLifeExpectancyText", RetirementHolder::Person, "lifeExpectancy", RetirementField::Count},
        {"personIncomeText", RetirementHolder::Person, "anualPreTaxIncome", RetirementField::Amount},
        {"spouseName", RetirementHolder::Spouse, "name", RetirementField::Text},
        {"spouseDateOfBirth", RetirementHolder::Spouse, "dateOfBirth", RetirementField::Date},
        {"spouseDateOfRetirement", RetirementHolder::Spouse, "dateOfRetirement", RetirementField::Date},
        {"spouseLifeExpectancyText", RetirementHolder::Spouse, "lifeExpectancy", RetirementField::Count},
        {"spouseIncomeText", RetirementHolder::Spouse, "anualPreTaxIncome", RetirementField::Amount},
    };
    return table;
}

const RetirementKey* retirementKey(const QString& key)
{
    // Matching is exact, including case; an unknown key gives null, which callers test before
    // using the entry.
    for (const RetirementKey& entry : retirementKeyTable())
        if (key == QLatin1String(entry.key))
            return &entry;
    return nullptr;
}

orv::ObjectRef retirementHolder(const ORVGoalAssistantConfiguration* configuration, RetirementHolder holder)
{
    const orv::ObjectRef household = ORVGoalAssistantRetirementValues::retirementConfiguration(configuration);
    // Person and spouse are reached through the household, so without a retirement configuration
    // all three holders come back null.
    if (!household || holder == RetirementHolder::Household)
        return household;
    return orv::objectFromVariant(
        household->valueForKey(holder == RetirementHolder::Spouse ? QStringLiteral("spouse") : QStringLiteral("person")));
}

// A stored number as the field shows it.
QString retirementNumberText(const QVariant& stored, bool percent)
{
    ORVFAmount amount;
    // Nothing stored, or something that is not a number, shows as an empty field instead of an
    // error.
    if (!Field::readAmount(stored, &amount) || !amount)
        return QString();
    // Percentages are stored as fractions: a stored 0.8 is shown as "80", and retirementModelValue
    // divides by a hundred on the way back. The two shifts have to stay opposite.
    return Field::amountText(percent ? amount->multiplyingByPowerOf10(2) : *amount);
}

// The field's value as the model takes it; false for a value of the wrong kind.
bool retirementModelValue(const RetirementKey& entry, const QVariant& value, QVariant* model)
{
    // The result is meaningful only when true is returned; the text case fills it before deciding.
    switch (entry.field) {
    case RetirementField::Text: {
        // Blank text becomes an invalid variant, so clearing the field clears the stored text
        // instead of storing spaces.
        const QString text = value.toString().trimmed();
        *model = text.isEmpty() ? QVariant() : QVariant(text);
        // An invalid variant is accepted as "no text"; a value that cannot become a string is
        // refused.
        return value.canConvert<QString>() || !value.isValid();
    }
    // Flags are not refused: whatever arrives goes through toBool, and an invalid value turns the
    // flag off.
    case RetirementField::Flag:
        *model = value.toBool();
        return true;
    case RetirementField::Date: {
        std::optional<orv::Date> date;
        if (!Field::readDate(value, &date))
            return false;
        *model = Field::dateValue(date);
        return true;
    }
    case RetirementField::Amount:
    case RetirementField::Percent:
    case RetirementField::Count: {
        ORVFAmount amount;
        if (!Field::readAmount(value, &amount))
            return false;
        // "80" typed in the field becomes 0.80 in the model. An empty amount skips this and stays
        // empty.
        if (amount && entry.field == RetirementField::Percent)
            amount = amount->multiplyingByPowerOf10(-2);
        // Cut to a whole number but kept as a decimal, the type the model gets for the other
        // numbers too. An empty field stays empty and does not turn into 0.
        if (amount && entry.field == RetirementField::Count)
            amount = orv::Decimal(amount->toInt64().value_or(0));
        *model = Field::amountValue(amount);
        return true;
    }
    }
    return false;
}

} // namespace

// The single way from the assistant's configuration to the retirement objects. Both the goal type
// and the class of the configuration must fit; otherwise the result is null, and callers treat
// that as having no values.
orv::ObjectRef ORVGoalAssistantRetirementValues::retirementConfiguration(const ORVGoalAssistantConfiguration* configuration)
{
    if (!configuration || configuration->goalType() != ORVCAccountingGoalTypeRetirement)
        return nullptr;
    return std::dynamic_pointer_cast<ORVCAccountingGoalRetirementConfiguration>(configuration->goalConfiguration());
}

QVariant ORVGoalAssistantRetirementValues::person(const ORVGoalAssistantConfiguration* configuration, bool spouse)
{
    const orv::ObjectRef holder = retirementHolder(configuration, spouse ? RetirementHolder::Spouse : RetirementHolder::Person);
    return holder ? orv::variantFromObject(holder) : QVariant();
}

bool ORVGoalAssistantRetirementValues::hasSpouse(const ORVGoalAssistantConfiguration* configuration)
{
    // Answers by whether a spouse object exists, whereas the "hasSpouse" flat key reads the
    // household's flag.
    return retirementHolder(configuration, RetirementHolder::Spouse) != nullptr;
}

const QStringList& ORVGoalAssistantRetirementValues::keys()
{
    // Built from the table on the first call and kept, so the returned reference stays valid and
    // the list cannot drift from the rows.
    static const QStringList keys = [] {
        QStringList all;
        for (const RetirementKey& entry : retirementKeyTable())
            all << QString::fromLatin1(entry.key);
        return all;
    }();
    return keys;
}

bool ORVGoalAssistantRetirementValues::isKey(const QString& key)
{
    return retirementKey(key) != nullptr;
}

QVariant ORVGoalAssistantRetirementValues::value(const ORVGoalAssistantConfiguration* configuration, const QString& key)
{
    const RetirementKey* entry = retirementKey(key);
    const orv::ObjectRef holder = entry ? retirementHolder(configuration, entry->holder) : nullptr;
    // A flag with no holder reads as false instead of an invalid value, so its control still gets
    // a definite state. An unknown key gives an invalid value.
    if (!holder)
        return entry && entry->field == RetirementField::Flag ? QVariant(false) : QVariant();
    const QVariant stored = holder->valueForKey(QString::fromLatin1(entry->modelKey));
    switch (entry->field) {
    case RetirementField::Amount:
    case RetirementField::Count:
    case RetirementField::Percent:
        // Numbers leave as text even though setValue also accepts decimals; text, dates and flags
        // are returned as stored.
        return retirementNumberText(stored, entry->field == RetirementField::Percent);
    default:
        return stored;
    }
}

bool ORVGoalAssistantRetirementValues::setValue(ORVGoalAssistantConfiguration* configuration, const QVariant& value, const QString& key,
                                                orv::Error* error)
{
    const RetirementKey* entry = retirementKey(key);
    const orv::ObjectRef holder = entry ? retirementHolder(configuration, entry->holder) : nullptr;
    QVariant model;
    // An unknown key, a missing holder and a value of the wrong kind all end in the same refusal.
    // The holder test must come first: the holder is null whenever the entry is, which keeps the
    // dereference from being reached.
    if (!holder || !retirementModelValue(*entry, value, &model))
        return Field::refuse(error, key);
    // The model can still turn the value down here, with its own error.
    return holder->setValueForKey(model, QString::fromLatin1(entry->modelKey), error);
}

const QStringList& ORVGoalAssistantRetirementValues::benefitKeys()
{
    static const QStringList keys{QStringLiteral("personName"), QStringLiteral("hasSocialSecurityBenefit"),
                                  QStringLiteral("hasUSFederalOrStateBenefit"), QStringLiteral("hasPrivatePensionBenefit")};
    return keys;
}

QVariant ORVGoalAssistantRetirementValues::benefitValue(const QVariant& person, const QString& key)
{
    const orv::ObjectRef object = orv::objectFromVariant(person);
    if (!object || !benefitKeys().contains(key))
        return QVariant();
    if (key == QLatin1String("personName")) {
        const QString name = object->valueForKey(QStringLiteral("name")).toString();
        return name.isEmpty() ? QCoreApplication::translate("ORVGoalAssistantRetirementValues", "This person") : name;
    }
    // Benefit flags use the same key on the screen and in the model; one that was not set reads as
    // false.
    return object->valueForKey(key).toBool();
}

bool ORVGoalAssistantRetirementValues::setBenefitValue(const QVariant& person, const QVariant& value, const QString& key, orv::Error* error)
{
    const orv::ObjectRef object = orv::objectFromVariant(person);
    // The name is listed among the benefit keys but is read-only here; it is changed through
    // setValue.
    if (!object || key == QLatin1String("personName") || !benefitKeys().contains(key))
        return Field::refuse(error, key);
    return object->setValueForKey(value.toBool(), key, error);
}
