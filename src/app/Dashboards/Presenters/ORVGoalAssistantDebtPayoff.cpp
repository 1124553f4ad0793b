/*
 * Works out a debt payoff from two layers of figures: defaults drawn from the chosen debt account,
 * and typed values that override them while present. load() picks the accounts, turns an existing
 * plan into typed values and makes the formatters, so the placeholders are complete only after it
 * has run. Setters for the balance and the payment recompute the number of payments.
 * continueRefusal() checks the figures in force, and writeConfiguration() relies on that check
 * before it lays the figures out as consecutive plan segments in the shared configuration.
 */
#include "Dashboards/Presenters/ORVGoalAssistantDebtPayoff.h"

#include "Dashboards/Presenters/ORVGoalAssistantConfiguration.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Import/ORVCAccountingAccountBase_ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRevolvingDebitPayoffConfiguration.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "Foundation/Amortization/ORVFAmortizationPlanSegment.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace {

// The English text is the lookup key and also what appears when no translation is installed.
QString debtPayoffText(const char* text)
{
    return QCoreApplication::translate("ORVGoalAssistantDebtPayoff", text);
}

// A missing amount and a not-a-number fail just like zero, so callers need no separate test before
// they divide.
bool debtPayoffIsPositive(const ORVFAmount& amount)
{
    return amount && !amount->isNaN() && amount->sign() > 0;
}

// The smallest whole number of payments of `payment` that is not below `balance`; none unless
// both are positive (a payment of 0 or less never clears a debt).
ORVGoalAssistantDebtPayoff::Count debtPayoffCount(const ORVFAmount& balance, const ORVFAmount& payment)
{
    if (!debtPayoffIsPositive(balance) || !debtPayoffIsPositive(payment))
        return std::nullopt;
    // A part payment counts as a whole one: 1,000 at 300 gives 3.33, so 4 payments, while 1,200 at
    // 100 gives exactly 12.
    const double count = std::ceil(balance->toDouble() / payment->toDouble());
    // A tiny payment can make the quotient huge or infinite; the limit is tested while it is still
    // a double, because converting an out-of-range double to an integer is undefined.
    if (!std::isfinite(count) || count > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint64(count);
}

// Without a principal the segment leaves it unset. Only the segment that starts the payments
// states the debt; the final payment and the zero stretch pass none.
ORVFAmortizationPlanSegment debtPayoffMonthlySegment(const ORVFAmount& principal, const ORVFAmount& contribution)
{
    ORVFAmortizationPlanSegment segment;
    if (principal)
        segment.setCurrentPrincipal(principal);
    segment.setContribution(contribution);
    segment.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1));
    return segment;
}

} // namespace

ORVGoalAssistantDebtPayoff::ORVGoalAssistantDebtPayoff(std::shared_ptr<ORVGoalAssistantConfiguration> configuration, Clock clock)
    : m_configuration(std::move(configuration)), m_clock(std::move(clock))
{
}

ORVGoalAssistantDebtPayoff::~ORVGoalAssistantDebtPayoff() = default;

QVariant ORVGoalAssistantDebtPayoff::accountValue(const AccountRef& account)
{
    return account ? orv::variantFromObject(account) : QVariant();
}

// Null entries are kept as invalid values, so positions here match those in the account list and
// in accountTitles().
QVariantList ORVGoalAssistantDebtPayoff::accountValues(const QList<AccountRef>& accounts)
{
    QVariantList values;
    for (const AccountRef& account : accounts)
        values.append(accountValue(account));
    return values;
}

// The result has two levels: a filled optional holding a null pointer means that no account was
// chosen, while an empty optional means the value was of the wrong kind. Callers must test the
// optional before the pointer.
std::optional<ORVGoalAssistantDebtPayoff::AccountRef> ORVGoalAssistantDebtPayoff::accountFromValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return AccountRef();
    if (auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(orv::objectFromVariant(value)))
        return account;
    return std::nullopt;
}

QStringList ORVGoalAssistantDebtPayoff::accountTitles(const QList<AccountRef>& accounts)
{
    QStringList titles;
    for (const AccountRef& account : accounts)
        titles << (account ? account->name() : QStringLiteral("-"));
    return titles;
}

void ORVGoalAssistantDebtPayoff::computeOfferedAccounts()
{
    if (m_offeredComputed)
        return;
    // Set before the configuration is checked, so without one the empty lists count as computed
    // and are not tried again.
    m_offeredComputed = true;
    if (!m_configuration)
        return;
    const ORVGoalAssistantConfiguration::OfferedAccounts offered = m_configuration->offeredAccounts();
    m_possibleHoldingAccounts = offered.banking;
    // The separator goes in only between two non-empty groups, so it is not the first or last
    // entry.
    if (!offered.banking.isEmpty() && !offered.investment.isEmpty())
        m_possibleHoldingAccounts.append(nullptr);
    m_possibleHoldingAccounts.append(offered.investment);
    m_possiblePayoffAccounts = offered.revolvingDebt;
}

const QList<ORVGoalAssistantDebtPayoff::AccountRef>& ORVGoalAssistantDebtPayoff::possibleHoldingAccounts()
{
    computeOfferedAccounts();
    return m_possibleHoldingAccounts;
}

const QList<ORVGoalAssistantDebtPayoff::AccountRef>& ORVGoalAssistantDebtPayoff::possiblePayoffAccounts()
{
    computeOfferedAccounts();
    return m_possiblePayoffAccounts;
}

// Typed values are not touched here, so they go on overriding the defaults of a newly chosen
// account.
void ORVGoalAssistantDebtPayoff::setPayoffAccount(const AccountRef& account)
{
    if (account == m_payoffAccount)
        return;
    // The distant future as the limit lets entries dated after today count towards what is owed.
    const orv::Decimal balance = account ? balanceByDate(*account, orv::Date::distantFuture()) : orv::Decimal();
    m_payoffAccount = account;
    if (!account)
        return;
    m_defaultPaymentDate = nextPaymentDate(*account).value_or(now());
    // A debt is a negative account balance, but the screen works with positive amounts: -1,500
    // becomes 1,500.
    m_defaultPayoffBalance = balance.negated();
    const auto currency = account->currency();
    const auto info = currency ? currency->currencyInfo() : nullptr;
    // A currency without a formatter leaves the previous one in place, and load() supplies a
    // fallback if there is still none.
    if (const auto formatter = info ? info->formatter() : nullptr)
        m_debtCurrencyFormatter = formatter;
}

ORVFAmount ORVGoalAssistantDebtPayoff::defaultPaymentAmount() const
{
    const ORVFAmount balance = payoffBalance();
    if (!balance || balance->isNaN())
        return orv::Decimal(100);
    const double hundreds = balance->toDouble() / 100.0;
    if (hundreds <= 24.0)
        return orv::Decimal(100);
    // std::round rounds halves away from zero.
    return orv::Decimal::fromDouble(std::round(hundreds / 24.0) * 100.0);
}

ORVGoalAssistantDebtPayoff::Count ORVGoalAssistantDebtPayoff::defaultNumberOfPayments() const
{
    // Uses the payment in force, not the default one: with 5,000 owed and 400 typed, the count is
    // 13.
    return debtPayoffCount(payoffBalance(), paymentAmount());
}

void ORVGoalAssistantDebtPayoff::setUserEnteredPayoffBalance(const ORVFAmount& balance)
{
    m_userPayoffBalance = balance;
    // This replaces a count typed earlier, as does setting the payment, so a typed count must be
    // set after both to survive.
    updateNumberOfPayments();
}

void ORVGoalAssistantDebtPayoff::setUserEnteredPaymentAmount(const ORVFAmount& amount)
{
    m_userPaymentAmount = amount;
    updateNumberOfPayments();
}

// Zero is stored as typed and is refused later by continueRefusal(). The payment amount is not
// adjusted to fit the count.
void ORVGoalAssistantDebtPayoff::setUserEnteredNumberOfPayments(const Count& count)
{
    m_userNumberOfPayments = count && *count >= 0 ? count : std::nullopt;
}

void ORVGoalAssistantDebtPayoff::updateNumberOfPayments()
{
    // When a typed payment gives no count, numberOfPayments() falls back to the default, which
    // uses the same typed payment and so gives none either.
    m_userNumberOfPayments = m_userPaymentAmount ? debtPayoffCount(payoffBalance(), m_userPaymentAmount) : std::nullopt;
}

QString ORVGoalAssistantDebtPayoff::placeholderPayoffString() const
{
    return m_debtCurrencyFormatter && m_defaultPayoffBalance ? m_debtCurrencyFormatter->stringFromNumber(*m_defaultPayoffBalance)
                                                             : QString();
}

QString ORVGoalAssistantDebtPayoff::placeholderPaymentDateString() const
{
    return m_dateFormatter && m_defaultPaymentDate ? m_dateFormatter->stringFromDate(*m_defaultPaymentDate) : QString();
}

QString ORVGoalAssistantDebtPayoff::placeholderPaymentAmountString() const
{
    // The default follows a typed balance, so this placeholder can change while the payment field
    // stays empty.
    const ORVFAmount payment = defaultPaymentAmount();
    return m_debtCurrencyFormatter && payment ? m_debtCurrencyFormatter->stringFromNumber(*payment) : QString();
}

QString ORVGoalAssistantDebtPayoff::placeholderNumberOfPaymentsString() const
{
    const Count count = defaultNumberOfPayments();
    return m_countFormatter && count ? m_countFormatter->stringFromNumber(orv::Decimal(*count)) : QString();
}

void ORVGoalAssistantDebtPayoff::load()
{
    if (!m_configuration)
        return;
    const auto context = m_configuration->accountingContext();
    const auto plan = m_configuration->goalPlan;
    const QList<AccountRef> liabilities = m_configuration->liabilityAccounts();
    const QList<AccountRef> holdings = m_configuration->holdingAccounts();
    // The screen handles one account of each kind, so for a goal with several the last one is
    // shown.
    AccountRef payoff = liabilities.isEmpty() ? nullptr : liabilities.last();
    AccountRef holding = holdings.isEmpty() ? nullptr : holdings.last();
    if (!payoff && !possiblePayoffAccounts().isEmpty())
        payoff = possiblePayoffAccounts().first();
    if (!holding)
        for (const auto& offered : possibleHoldingAccounts())
            if (offered) {
                holding = offered;
                break;
            }

    std::shared_ptr<ORVCAccountingCurrency> currency = payoff ? payoff->currency() : nullptr;
    if (!currency && context) {
        const auto active = context->orderedActiveCurrencies();
        currency = active.isEmpty() ? nullptr : active.first();
    }

    // An edited goal shows what its plan still owes and pays, as if typed.
    ORVFAmount shownBalance;
    ORVFAmount shownPayment;
    if (plan && currency && context) {
        const orv::Calendar calendar = context->contextCalendar();
        const auto rounding = orvcRoundingBehavior(currency);
        // A plan that starts later is read at its start date, since today would fall before its
        // first segment.
        const orv::Date reference = std::max(plan->planStartDate().value_or(now()), now());
        const ORVFAmount planned = plan->plannedBalanceOnDate(reference, true, calendar, rounding.get());
        if (planned)
            shownBalance = planned->negated();
        if (const auto segment = plan->planSegementNoCopyForDate(reference, calendar))
            shownPayment = segment->contribution();
    }

    // The account comes first because its default balance stands in when the plan gives none. The
    // payment comes last, so the count is worked out from both figures: 700 still owed at 300
    // shows 3 payments.
    setPayoffAccount(payoff);
    setHoldingAccount(holding);
    setPayoffBalance(shownBalance);
    setPaymentAmount(shownPayment);

    if (!m_debtCurrencyFormatter) {
        const auto info = currency ? currency->currencyInfo() : nullptr;
        m_debtCurrencyFormatter = info ? info->formatter() : nullptr;
    }
    if (!m_debtCurrencyFormatter) {
        m_debtCurrencyFormatter = std::make_shared<ORVFNumberFormatter>();
        m_debtCurrencyFormatter->setNumberStyle(orv::NumberFormatter::Style::Currency);
        m_debtCurrencyFormatter->setGeneratesDecimalNumbers(true);
    }
    if (!m_dateFormatter) {
        m_dateFormatter = std::make_shared<ORVFDateFormatter>();
        m_dateFormatter->setAllowNilDates(true);
    }
    if (!m_countFormatter)
        m_countFormatter = std::make_shared<ORVFNumberFormatter>();
}

QString ORVGoalAssistantDebtPayoff::continueRefusal() const
{
    if (!m_payoffAccount)
        return debtPayoffText("Choose the card or line of credit to pay off.");
    if (!m_holdingAccount)
        return debtPayoffText("Choose the account the payments come from.");
    if (!debtPayoffIsPositive(payoffBalance()))
        return debtPayoffText("Enter the balance to pay off; it must be more than zero.");
    if (!debtPayoffIsPositive(paymentAmount()))
        return debtPayoffText("Enter a monthly payment of more than zero.");
    if (!paymentDate())
        return debtPayoffText("Enter the date of the first payment.");
    // At least one payment is required because the plan places the last one count - 1 months after
    // the first.
    const Count count = numberOfPayments();
    if (!count || *count < 1)
        return debtPayoffText("Enter the number of payments; at least one is needed.");
    return QString();
}

bool ORVGoalAssistantDebtPayoff::writeConfiguration(orv::Error* error)
{
    const QString refusal = continueRefusal();
    // Must stay ahead of the reads below, which take the date, count and amounts out of their
    // optionals unchecked.
    if (!refusal.isEmpty() || !m_configuration)
        return orv::setError(error, orv::Error::make(QStringLiteral("ORVGoalAssistantErrorDomain"), 1, refusal));
    const auto context = m_configuration->accountingContext();
    const orv::Calendar calendar = context ? context->contextCalendar() : orv::Calendar();
    const orv::Date firstPayment = *paymentDate();
    const qint64 count = *numberOfPayments();
    const orv::Decimal payment = *paymentAmount();
    const orv::Decimal balance = *payoffBalance();
    const auto rounding = orvcRoundingBehavior(m_payoffAccount->currency());

    // The plan carries the debt as a negative principal; load() turns the sign back when it reads
    // the plan.
    const ORVFAmortizationPlanSegment paymentSegment = debtPayoffMonthlySegment(balance.negated(), payment);
    const ORVFAmortizationPlanSegment zeroSegment = debtPayoffMonthlySegment(std::nullopt, orv::Decimal());
    // The end lies one month after the last payment: four payments from 15 January fall up to 15
    // April, and the end is 15 May.
    const orv::Date end = calendar.dateByAddingUnit(orv::CalendarUnitMonth, count, firstPayment).value_or(orv::Date::distantFuture());
    // Negative when the payments exceed the debt: 1,000 less 4 times 300 is -200. A positive
    // result is debt still left after the last payment, and then no final segment is made.
    const orv::Decimal overpayment = balance - payment.multiplying(orv::Decimal(count), rounding.get());
    // When the payments would pay more than is owed, the last one is only what is left.
    std::optional<orv::Date> lastPayment;
    std::optional<ORVFAmortizationPlanSegment> finalSegment;
    if (overpayment.isNegative()) {
        lastPayment = calendar.dateByAddingUnit(orv::CalendarUnitMonth, count - 1, firstPayment);
        // Adding the negative difference shrinks the last payment: 300 - 200 leaves 100, after
        // three payments of 300.
        finalSegment = debtPayoffMonthlySegment(std::nullopt, payment + overpayment);
    }

    // Each list is replaced by the single account chosen here, so other accounts of an edited goal
    // are not kept.
    m_configuration->setHoldingAccounts({m_holdingAccount});
    m_configuration->setLiabilityAccounts({m_payoffAccount});

    std::shared_ptr<ORVFAmortizationPlan> plan = m_configuration->goalPlan;
    if (!plan)
        plan = ORVFAmortizationPlan::initWithStartDate(lastPayment.value_or(orv::Date::distantFuture()), zeroSegment, end);
    // An existing plan is changed in place. The segments meet without gaps: the full payments stop
    // where the smaller last one starts, and that one runs to the end.
    plan->setPlanSegment(paymentSegment, firstPayment, finalSegment ? *lastPayment : end, false);
    if (finalSegment)
        plan->setPlanSegment(*finalSegment, *lastPayment, end, false);
    // If the end date could not be computed it is already the distant future, which leaves no
    // stretch to fill with zero payments.
    if (end < orv::Date::distantFuture())
        plan->setPlanSegment(zeroSegment, end, orv::Date::distantFuture(), false);
    m_configuration->goalPlan = plan;

    // The stored configuration describes the same payments as the plan.
    if (const auto debt =
            std::dynamic_pointer_cast<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>(m_configuration->goalConfiguration())) {
        debt->setTotalPayoffAmount(balance);
        debt->setFirstPaymentDate(firstPayment);
        // The regular payment is stored even when the last one is smaller, so amount times count
        // can exceed the total: 4 times 300 for a debt of 1,000.
        debt->setExtraPaymentAmount(payment);
        debt->setExtraPaymentCount(count);
    }
    return true;
}
