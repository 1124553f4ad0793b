#pragma once
// The retirement goal's values as the assistant's retirement screen binds them: the household's
// current savings and their date, what it saves a month, the share of income needed in
// retirement, and each person's name, dates of birth and retirement, life expectancy and income,
// by flat keys ("personName", "spouseDateOfBirth", "currentBalanceText", …). Amounts, counts and
// percentages are read and shown as plain text; dates as dates. The values live in the shared
// configuration's retirement configuration and are set through its key-value coding; the
// persons travel to the benefits assistant as objects. Main thread, on the assistant's context.
#include "platform/Error.h"
#include "platform/KeyValueCoding.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class ORVGoalAssistantConfiguration;

namespace ORVGoalAssistantRetirementValues {

// The retirement configuration of a retirement goal; null for any other.
orv::ObjectRef retirementConfiguration(const ORVGoalAssistantConfiguration* configuration);
// The person (or spouse) as an object value; null without one.
QVariant person(const ORVGoalAssistantConfiguration* configuration, bool spouse);
bool hasSpouse(const ORVGoalAssistantConfiguration* configuration);

// Every flat key of the screen.
const QStringList& keys();
bool isKey(const QString& key);
// The value of a flat key; none without a retirement configuration (or a spouse).
QVariant value(const ORVGoalAssistantConfiguration* configuration, const QString& key);
// False with the refusal for a value of the wrong kind, and for a spouse's value without a spouse.
[[nodiscard]] bool setValue(ORVGoalAssistantConfiguration* configuration, const QVariant& value, const QString& key, orv::Error* error);

// A person's benefits as the benefits screen binds them: "personName" and the three
// "has…Benefit" flags of the person object.
QVariant benefitValue(const QVariant& person, const QString& key);
[[nodiscard]] bool setBenefitValue(const QVariant& person, const QVariant& value, const QString& key, orv::Error* error);
const QStringList& benefitKeys();

} // namespace ORVGoalAssistantRetirementValues
