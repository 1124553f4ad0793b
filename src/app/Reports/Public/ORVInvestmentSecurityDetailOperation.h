#pragma once
// The calculation behind the investment reports: for a set of investment accounts, a set of
// securities and one report period (or the whole history) it walks every holding lot by lot over
// the accounts' portfolios (the lot engine) and hands what it finds to a consumer, call by call,
// on the operation's thread: the period and currency, each security with its current price, each
// account, each holding with its lots and their sales, splits and returns of capital, its income,
// its beginning position and its end value. Amounts are converted into the report currency at the
// document's stored rate (shares and share prices are not); an amount that has no rate is none,
// never converted at 1, and the consumer is told the pairs first
// (securityDetailOperationMissingExchangeRates). Amounts keep the lot engine's signs: money paid
// is negative, money received positive. Sales split their realised gain into a short-term part (shares
// acquired within a year before the sale) and a long-term part, as the lot engine does.
//
// Performance: every holding keeps a series of dated cash flows (each lot's opening, its sales and
// returns of capital, the income, the value held at the end), in the account's own currency; its
// return on investment and internal rate of return go with its end value. The same figures across
// accounts per security, and per security type, risk type and account, go to consumers that take
// them; across accounts and per type and risk the flows are in the report currency. The operation keeps no result.
#include "Reports/Public/ORVInvestmentSecurityDetailConsumer.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>

#include <memory>
#include <optional>

class ORVFAnnualIntervalCache;
class ORVReportSharedPortfolios;

class ORVInvestmentSecurityDetailOperation : public ORVCAccountingOperation {
public:
    using AccountConfiguration = std::shared_ptr<ORVCAccountingReportAccountConfiguration>;
    using SecurityConfiguration = std::shared_ptr<ORVCAccountingReportSecurityConfiguration>;

    // Copies the configurations and the date configuration's range and period index (none, or no
    // range: the whole history; no security configuration: every security). The consumer is held
    // weakly.
    ORVInvestmentSecurityDetailOperation(const AccountConfiguration& sourceAccounts, const SecurityConfiguration& securityConfiguration,
                                         const ORVCAccountingReportDatePeriodConfigurationProtocol* dateConfiguration, QString currencyID,
                                         std::weak_ptr<ORVInvestmentSecurityDetailOperationConsumer> consumer);

    const AccountConfiguration& sourceAccounts() const { return m_sourceAccounts; }
    const SecurityConfiguration& securityConfiguration() const { return m_securityConfiguration; }
    const QString& currencyID() const { return m_currencyID; }
    // The refresh's shared portfolios: the walk takes its turn in their context and reads the
    // portfolios loaded there (set before the operation is queued; none: its own context and loads).
    void setSharedPortfolios(std::shared_ptr<ORVReportSharedPortfolios> shared) { m_sharedPortfolios = std::move(shared); }

    // The lot engine's holding-period rule: a sale's shares are long-term when they were acquired
    // before the sale date shifted back by one year.
    static bool isLongTermHolding(const orv::Date& purchaseDate, const orv::Date& saleDate, const orv::Calendar& calendar);

    // ---- Performance ----
    static double maxIRR() { return 10.0; }
    static double minIRR() { return -10.0; }
    // (returned + invested) / -invested over the items (a missing amount counts as zero); zero
    // when nothing was invested.
    static orv::Decimal roiForInvestmentSecurityDetailIRRCalcItems(const ORVInvestmentCashFlows& items);
    // The annual rate at which the items' values discounted from the reference date add up to
    // zero (time in whole days over 365.2625); none when the calculator finds none. With
    // `zeroWithoutAmounts`, a series without a non-zero amount answers zero.
    static ORVInvestmentAmount irrForInvestmentSecurityDetailIRRCalcItems(const ORVInvestmentCashFlows& items,
                                                                          const orv::Date& referenceDate, const orv::Calendar& calendar,
                                                                          bool zeroWithoutAmounts);
    // The same with the times counted through a run's cache of year counts.
    static ORVInvestmentAmount irrForInvestmentSecurityDetailIRRCalcItems(const ORVInvestmentCashFlows& items,
                                                                          const orv::Date& referenceDate, ORVFAnnualIntervalCache& years,
                                                                          bool zeroWithoutAmounts);
    // A rate above maxIRR or below minIRR becomes zero; the bounds themselves pass.
    static ORVInvestmentAmount boundedIRR(const ORVInvestmentAmount& irr);

protected:
    void main() override;
    // Runs the walk; answers true when it ran to its end, false when it was cancelled. Never sets
    // an error.
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    std::shared_ptr<ORVInvestmentSecurityDetailOperationConsumer> consumer() const { return m_consumer.lock(); }

    AccountConfiguration m_sourceAccounts;
    SecurityConfiguration m_securityConfiguration;
    ORVCAccountingReportDateRangeConfigurationRef m_reportDateRange;
    ORVCAccountingReportDatePeriodIndexConfigurationRef m_datePeriodIndex;
    QString m_currencyID;
    std::weak_ptr<ORVInvestmentSecurityDetailOperationConsumer> m_consumer;
    std::shared_ptr<ORVReportSharedPortfolios> m_sharedPortfolios;
};
