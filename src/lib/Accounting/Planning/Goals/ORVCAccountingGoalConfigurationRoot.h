#pragma once
// What every goal configuration answers: its goal type and version, the goal currency's rounding
// and the context's calendar given by its owner, a copy of itself, and the goal's amortization plan.
//
// The goal that stores a configuration (its property-list form) gives it, once decoded, the
// decimal behaviour of the goal currency (the currency information's `behavior`) and the
// accounting context's calendar; neither is part of the form.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalConfigurationCoding.h"

#include "platform/Calendar.h"
#include "platform/DecimalBehavior.h"

class ORVFAmortizationPlan;

// Goal types of all goal configurations (stored with the goal).
enum ORVCAccountingGoalType : unsigned {
    ORVCAccountingGoalTypeBalanceReserve = 1,
    ORVCAccountingGoalTypeSimplePurchase = 2,
    ORVCAccountingGoalTypeCompoundingPurchase = 3,
    ORVCAccountingGoalTypeRevolvingDebitPayoff = 4,
    ORVCAccountingGoalTypeFundEducation = 5,
    ORVCAccountingGoalTypeRetirement = 6,
};

class ORVCAccountingGoalConfigurationRoot : public ORVCAccountingReportConfiguration {
public:
    virtual unsigned goalType() const = 0;
    virtual unsigned version() const = 0;

    // The goal currency's decimal behaviour; null rounds with the default behaviour.
    const std::shared_ptr<const orv::DecimalBehavior>& currencyBehavior() const { return m_currencyBehavior; }
    void setCurrencyBehavior(std::shared_ptr<const orv::DecimalBehavior> behavior) { m_currencyBehavior = std::move(behavior); }
    const orv::DecimalBehavior* behavior() const { return m_currencyBehavior.get(); }
    const std::shared_ptr<const orv::Calendar>& calendar() const { return m_calendar; }
    void setCalendar(std::shared_ptr<const orv::Calendar> calendar) { m_calendar = std::move(calendar); }

    // A new configuration with the same values, currency behaviour and calendar.
    virtual std::shared_ptr<ORVCAccountingGoalConfigurationRoot> copyGoalConfiguration() const = 0;
    // The goal's plan; null with an error when this kind of goal has none or a value it needs is
    // missing.
    [[nodiscard]] virtual std::shared_ptr<ORVFAmortizationPlan> amortizationPlan(orv::Error* error) const = 0;

protected:
    void copyTermsFrom(const ORVCAccountingGoalConfigurationRoot& other)
    {
        m_currencyBehavior = other.m_currencyBehavior;
        m_calendar = other.m_calendar;
    }

private:
    std::shared_ptr<const orv::DecimalBehavior> m_currencyBehavior;
    std::shared_ptr<const orv::Calendar> m_calendar;
};

using ORVCAccountingGoalConfigurationRef = std::shared_ptr<ORVCAccountingGoalConfigurationRoot>;

// A goal configuration from its report-configuration property list (decimals as typed text, or as
// reals as goals were stored before the shared form); null with ORVCAccountingGoalErrorMalformedConfiguration
// for anything else.
[[nodiscard]] ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingGoalConfigurationRef
orvcGoalConfigurationFromPropertyList(const QVariant& propertyList, orv::Error* error);
// The same from binary or XML property-list data.
[[nodiscard]] ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingGoalConfigurationRef orvcGoalConfigurationFromData(const QByteArray& data,
                                                                                                           orv::Error* error);
