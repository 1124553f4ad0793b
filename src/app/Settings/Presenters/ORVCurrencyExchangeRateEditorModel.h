#pragma once
// The exchange-rate sheet's values and their storing: one ordered pair of the document's
// currencies, its stored rate and its reverse's (1 where none is stored), the sentence on
// automatic updating, the inverse kept in step with the typed rate unless the user unlocked it,
// and the three endings (commit: both rates stored as entered by the user; automatic updating:
// the stored rates stored again as updated automatically; cancel). The model changes the context
// it is given and never commits. Main thread.

#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
namespace orv {
class Error;
}

class ORVCurrencyExchangeRateEditorModel {
public:
    // The sheet's answers.
    enum ReturnCode : int {
        Cancelled = 0,
        Committed = 1,
        AutomaticUpdating = 100
    };
    // The stored rate's source: entered by the user, or updated automatically.
    static constexpr qint64 userEnteredDataSource = 1;
    static constexpr qint64 automaticDataSource = 0;

    // Reads the pair; false with the model's error when a code names no currency of the context
    // (none is made: a currency deleted meanwhile, by a sync for one, stays deleted).
    bool load(const std::shared_ptr<ORVCAccountingContext>& context, const QString& sourceCode, const QString& destinationCode,
              orv::Error* error);

    QString sourceName() const { return m_sourceName; }
    QString destinationName() const { return m_destinationName; }
    QString sourceCode() const { return m_sourceCode; }
    QString destinationCode() const { return m_destinationCode; }
    const QString& message() const { return m_message; }
    bool userEntered() const { return m_userEntered; }

    const std::optional<orv::Decimal>& rate() const { return m_rate; }
    void setRate(const std::optional<orv::Decimal>& rate) { m_rate = rate; }
    const std::optional<orv::Decimal>& inverseRate() const { return m_inverseRate; }
    void setInverseRate(const std::optional<orv::Decimal>& rate) { m_inverseRate = rate; }
    // The rate as it is typed: the inverse follows a non-zero rate while it is locked.
    void rateTyped(const std::optional<orv::Decimal>& rate);
    bool inverseRateEnabled() const { return m_inverseRateEnabled; }
    // Switching either way resets the inverse to the inverse of the rate.
    void setInverseRateEnabled(bool enabled);
    bool commitButtonEnabled() const;

    // The exact reciprocal in the model's decimal arithmetic; none for none, zero for zero.
    static std::optional<orv::Decimal> inverseOf(const std::optional<orv::Decimal>& rate);

    // Stores what the ending asks for (nothing for a cancel); false when nothing was stored for a
    // commit (the extension refused it). `now` is the rates' effective date.
    bool finish(int returnCode, const orv::Date& now);

private:
    std::shared_ptr<ORVCAccountingContext> m_context;
    QString m_sourceID;
    QString m_destinationID;
    QString m_sourceCode;
    QString m_destinationCode;
    QString m_sourceName;
    QString m_destinationName;
    std::optional<orv::Decimal> m_storedRate;
    std::optional<orv::Decimal> m_storedInverseRate;
    std::optional<orv::Decimal> m_rate;
    std::optional<orv::Decimal> m_inverseRate;
    QString m_message;
    bool m_userEntered = false;
    bool m_inverseRateEnabled = false;
};
