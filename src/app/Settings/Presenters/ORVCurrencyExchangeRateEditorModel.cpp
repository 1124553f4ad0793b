/*
 * Holds one currency pair's rates while a sheet edits them and stores the outcome through the
 * context's exchange-rate extension. Loading must succeed first, as it sets the ids that finishing
 * uses. Stored rates are kept apart from the edited ones, so that returning to automatic updating
 * can discard what was typed. While the inverse is locked it is recomputed from the typed rate,
 * and the commit button depends on both values.
 */
#include "Settings/Presenters/ORVCurrencyExchangeRateEditorModel.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "platform/Error.h"

#include <QCoreApplication>

namespace {

// The model's code of a missing object.
constexpr qint64 exchangeRateMissingCurrencyCode = 1001;

} // namespace

bool ORVCurrencyExchangeRateEditorModel::load(const std::shared_ptr<ORVCAccountingContext>& context, const QString& sourceCode,
                                              const QString& destinationCode, orv::Error* error)
{
    m_context = context;
    const auto source = context ? context->currencyForCurrencyCode(sourceCode, false) : nullptr;
    const auto destination = context ? context->currencyForCurrencyCode(destinationCode, false) : nullptr;
    // Tested before the ids, names and rates are assigned, so a failed load leaves those as they
    // were. When both currencies are missing the message names the source.
    if (!source || !destination) {
        if (error)
            *error = orv::Error::make(orv::NSCocoaErrorDomain, exchangeRateMissingCurrencyCode,
                                      QCoreApplication::translate("", "The currency \"%1\" is no longer in this document.")
                                          .arg(source ? destinationCode : sourceCode));
        return false;
    }
    m_sourceID = source->uniqueId();
    m_destinationID = destination->uniqueId();
    m_sourceCode = sourceCode;
    m_destinationCode = destinationCode;
    const auto sourceInfo = source->currencyInfo();
    const auto destinationInfo = destination->currencyInfo();
    m_sourceName = sourceInfo ? sourceInfo->name() : sourceCode;
    m_destinationName = destinationInfo ? destinationInfo->name() : destinationCode;
    const auto rates = orvcExchangeRateContextExtension(*context);
    // The two directions are stored as separate rates, so one may exist without the other.
    const auto forward = rates ? rates->exchangeRateForSourceCurrency(m_sourceID, m_destinationID) : nullptr;
    const auto backward = rates ? rates->exchangeRateForSourceCurrency(m_destinationID, m_sourceID) : nullptr;
    m_storedRate = forward ? forward->exchangeRate() : std::nullopt;
    m_storedInverseRate = backward ? backward->exchangeRate() : std::nullopt;
    // Only the edited values fall back to 1. The stored ones stay empty, so that a pair without a
    // rate is not given one by the automatic ending.
    m_rate = m_storedRate.value_or(orv::Decimal::one());
    // The forward rate alone decides; the source of the reverse rate is not looked at.
    m_inverseRate = m_storedInverseRate.value_or(orv::Decimal::one());
    // The sentences are not localised.
    m_userEntered = forward && forward->dataSource() == userEnteredDataSource;
    m_message = m_userEntered
        ? QStringLiteral("The exchange rate for this currency pair is not automatically updated by Tallora, and must be manually entered.")
        : QStringLiteral("The exchange rate for this currency pair is automatically updated by Tallora.");
    return true;
}

std::optional<orv::Decimal> ORVCurrencyExchangeRateEditorModel::inverseOf(const std::optional<orv::Decimal>& rate)
{
    if (!rate || rate->isNaN())
        return std::nullopt;
    // Answers zero before the division is reached; a rate of 4 gives 0.25.
    if (rate->isZero())
        return orv::Decimal();
    return orv::Decimal::one() / *rate;
}

void ORVCurrencyExchangeRateEditorModel::rateTyped(const std::optional<orv::Decimal>& rate)
{
    // The rate is taken even when empty or zero, which turns the commit button off. Typing 4 and
    // then 0 leaves the inverse at 0.25.
    m_rate = rate;
    // A zero rate leaves the inverse as it was.
    if (rate && !rate->isNaN() && !rate->isZero() && !m_inverseRateEnabled)
        m_inverseRate = inverseOf(rate);
}

void ORVCurrencyExchangeRateEditorModel::setInverseRateEnabled(bool enabled)
{
    // Without this test, repeating the current state would overwrite an inverse the user typed
    // while it was unlocked.
    if (enabled == m_inverseRateEnabled)
        return;
    m_inverseRateEnabled = enabled;
    m_inverseRate = inverseOf(m_rate);
}

bool ORVCurrencyExchangeRateEditorModel::commitButtonEnabled() const
{
    // Both values must be present and above zero. A typed -2 gives an inverse of -0.5, and neither
    // passes.
    const auto positive = [](const std::optional<orv::Decimal>& value) {
        return value && !value->isNaN() && !value->isZero() && !value->isNegative();
    };
    return positive(m_rate) && positive(m_inverseRate);
}

bool ORVCurrencyExchangeRateEditorModel::finish(int returnCode, const orv::Date& now)
{
    // Without a context or its extension every ending answers false, a cancel included.
    const auto rates = m_context ? orvcExchangeRateContextExtension(*m_context) : nullptr;
    if (!rates)
        return false;
    // Passes the rates read at loading, not the edited ones, and marks them as automatic.
    if (returnCode == AutomaticUpdating) {
        // A pair without a stored rate stores nothing; the answer is the same.
        (void)rates->setExchangeRate(m_storedRate, m_sourceID, m_destinationID, m_storedInverseRate, automaticDataSource, true, now);
        return true;
    }
    if (returnCode == Committed)
        return rates->setExchangeRate(m_rate, m_sourceID, m_destinationID, m_inverseRate, userEnteredDataSource, true, now);
    // A cancel, or any other code, changes nothing and counts as success.
    return true;
}
