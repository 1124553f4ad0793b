#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "platform/DecimalBehavior.h"

namespace {

// Until a currency answers its own behaviour: cents, rounded half away from zero.
class CurrencyRoundingCents final : public orv::DecimalBehavior {
public:
    orv::RoundingMode roundingMode() const override { return orv::RoundingMode::Plain; }
    qint16 scale() const override { return 2; }
    orv::DecimalErrorAnswer answerForError(orv::CalculationError error, const orv::Decimal&, const orv::Decimal&) const override
    {
        return error == orv::CalculationError::LossOfPrecision ? orv::DecimalErrorAnswer::keepResult()
                                                               : orv::DecimalErrorAnswer::raise(QStringLiteral("currency arithmetic"));
    }
};

} // namespace

const orv::DecimalBehavior* orvcRoundingBehavior(const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    if (!currency)
        return nullptr;
    if (const auto* own = dynamic_cast<const orv::DecimalBehavior*>(currency.get()))
        return own;
    static const CurrencyRoundingCents cents;
    return &cents;
}
