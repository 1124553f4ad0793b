/*
 * Translates between the text fields of a security transaction and the model's transaction editor,
 * keeping no state beyond a pointer to the editor presenter. Amount and price texts are read from
 * the model on each call and are empty outside an edit. Text setters parse the input, compare it
 * with the current value and write only a difference. They return false when the text is refused,
 * and true when it was stored, was unchanged or had nowhere to go. The lookups in the unnamed
 * namespaces absorb missing objects, so the methods need to test only one result.
 */
#include "TransactionEntry/Presenters/ORVTransactionSecurityEditorPresenter.h"

#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"
#include "platform/format/NumberFormatter.h"

#include <QCoreApplication>

namespace {

using SecurityAmount = std::optional<orv::Decimal>;

// The text is looked up under the view's translation context, not one of this class, so its
// translations have to be filed there. Without a translation Qt returns the source text.
QString ORVTransactionSecurityEditorPresenterText(const char* text)
{
    return QCoreApplication::translate("ORVTransactionEditorView", text);
}

// A missing amount, NaN and zero all become empty text. Setters that compare through this function
// therefore treat them as equal: "0" typed into an empty field writes nothing, while "0" typed
// over "5" is stored.
QString ORVTransactionSecurityEditorPresenterPlain(const SecurityAmount& amount)
{
    if (!amount || amount->isNaN() || amount->isZero())
        return {};
    return amount->toString();
}

// The typed text as an amount: nothing (with the message) when it is not one; an empty optional
// inside for a cleared field.
std::optional<SecurityAmount> ORVTransactionSecurityEditorPresenterTyped(const QString& text, QString* message)
{
    const std::optional<QString> normalized = ORVTransactionEditorPresenter::normalizedAmountText(text);
    if (!normalized) {
        // The message pointer may be null. The message quotes the text as it was passed in,
        // trimmed, and not the normalized form.
        if (message)
            *message = ORVTransactionSecurityEditorPresenterText("\u201c%1\u201d is not an amount.").arg(text.trimmed());
        return std::nullopt;
    }
    if (normalized->isEmpty())
        return SecurityAmount();
    return SecurityAmount(orv::Decimal::fromString(*normalized));
}

// Takes a field's typed text: false (with the message) when it is no amount; otherwise the amount is
// stored through `store` only when it differs from what the field shows, so that leaving a field
// unchanged writes nothing.
template <typename Store>
bool ORVTransactionSecurityEditorPresenterApplyTyped(const QString& text, QString* message, const QString& shown, Store store)
{
    const auto typed = ORVTransactionSecurityEditorPresenterTyped(text, message);
    if (!typed)
        return false;
    // `shown` has to be made by the same plain formatting as the left side. A field shown in
    // currency format, such as the price, would nearly always look changed here, so its setter
    // compares the model's values itself.
    if (ORVTransactionSecurityEditorPresenterPlain(*typed) != shown)
        store(*typed);
    return true;
}

// A number in a copy of `base` (or a plain decimal format without one) with the fraction digits given.
QString ORVTransactionSecurityEditorPresenterFormat(const std::shared_ptr<ORVFNumberFormatter>& base, const orv::Decimal& value,
                                                    std::optional<int> minimumFraction, std::optional<int> maximumFraction,
                                                    bool grouping = true)
{
    orv::NumberFormatter formatter;
    if (base) {
        // Assigned by value, so the digit and grouping settings below do not reach the formatter
        // that the currency hands out to others.
        formatter = *base;
    } else {
        formatter.setNumberStyle(orv::NumberFormatter::Style::Decimal);
        formatter.setGeneratesDecimalNumbers(true);
    }
    if (maximumFraction)
        formatter.setMaximumFractionDigits(*maximumFraction);
    if (minimumFraction)
        formatter.setMinimumFractionDigits(*minimumFraction);
    // Set in both cases, so it overrides the grouping of `base`; a caller that wants bare digits
    // has to pass false.
    formatter.setUsesGroupingSeparator(grouping);
    return formatter.stringFromNumber(value);
}

} // namespace

// The editor presenter is borrowed, not owned, and must stay alive as long as this object is used.
// Null is allowed and counts as not editing.
ORVTransactionSecurityEditorPresenter::ORVTransactionSecurityEditorPresenter(ORVTransactionEditorPresenter* editor) : m_editor(editor) {}

namespace {

// A missing editor, a missing model and an object of another class all give null. The two lookups
// that follow work the same way.
ORVCAccountingTransactionTypeRef ORVTransactionSecurityEditorPresenterType(const ORVTransactionEditorPresenter* editor)
{
    const auto& model = editor ? editor->transactionEditor() : nullptr;
    return model ? std::dynamic_pointer_cast<ORVCAccountingTransactionType>(model->transactionType()) : nullptr;
}

// This lookup only reads. Setters that need a security line item to write to call
// findOrCreateSecurityLineItem instead, so displaying a transaction never adds one.
ORVCAccountingSecurityLineItemRef ORVTransactionSecurityEditorPresenterItem(const ORVTransactionEditorPresenter* editor)
{
    const auto lineItem = editor ? editor->primaryAccountLineItem() : nullptr;
    return lineItem ? std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem()) : nullptr;
}

ORVCAccountingSecurityRef ORVTransactionSecurityEditorPresenterSecurity(const ORVTransactionEditorPresenter* editor)
{
    const auto& model = editor ? editor->transactionEditor() : nullptr;
    return model ? std::dynamic_pointer_cast<ORVCAccountingSecurity>(model->security()) : nullptr;
}

// The currency prices are written in: the security's, else the account's.
std::shared_ptr<ORVCAccountingCurrencyInfo> ORVTransactionSecurityEditorPresenterPriceCurrency(const ORVTransactionEditorPresenter* editor)
{
    const auto security = ORVTransactionSecurityEditorPresenterSecurity(editor);
    auto currency = security ? security->currency() : nullptr;
    // The account's currency is used when no security is chosen and also when the chosen security
    // has no currency.
    if (!currency && editor && editor->transactionEditor())
        currency = editor->transactionEditor()->accountCurrency();
    return currency ? currency->currencyInfo() : nullptr;
}

} // namespace

// Methods that pass this check go on to use m_editor->transactionEditor() without a null test, so
// they rely on a running edit having a model.
bool ORVTransactionSecurityEditorPresenter::isEditing() const
{
    return m_editor && m_editor->isEditing();
}

bool ORVTransactionSecurityEditorPresenter::requiresSecurity() const
{
    const auto type = ORVTransactionSecurityEditorPresenterType(m_editor);
    return type && type->securityRequired();
}

ORVTransactionSecurityTypeLines ORVTransactionSecurityEditorPresenter::typeLines() const
{
    ORVTransactionSecurityTypeLines lines;
    const auto type = ORVTransactionSecurityEditorPresenterType(m_editor);
    const bool exchangeRates = isEditing() && m_editor->layoutWithExchangeRates();
    // For a type without a security the defaults stay, so the title and the rows show. Only the
    // separator is decided here, by exchange rates or a split.
    if (!type || !type->securityRequired()) {
        lines.separator = exchangeRates || (isEditing() && m_editor->isSplit());
        return lines;
    }
    const qint64 distribution = distributionType();
    lines.title = false;
    lines.selection = true;
    lines.adjustmentFields = type->securityAdjustmentTransactionType();
    // The moved value goes with the share amounts: both lines appear for adjustment types and for
    // no others.
    lines.moveValue = lines.adjustmentFields;
    lines.incomeCategory = type->securityIncomeTransactionType();
    lines.exchange = type->securityExchangeTransactionType();
    lines.costBasis = type->closesSecurityPosition();
    lines.distribution = type->canTransferSecurityValue() || type->canReinvestSecurityValue();
    // m_editor can be used without a check here because the type was obtained through it. Transfer
    // and reinvest need the separator even without a split, since each puts something below it:
    // the rows or the second exchange line.
    lines.separator = exchangeRates || m_editor->isSplit() || distribution == ORVCAccountingSecurityLineItem::DistributionTransfer
        || distribution == ORVCAccountingSecurityLineItem::DistributionReinvest;
    lines.reinvestExchange = distribution == ORVCAccountingSecurityLineItem::DistributionReinvest;
    // This replaces the default of true, so a security type shows rows only for a transfer. With
    // reinvest, the separator and the reinvest exchange line are on and the rows are off.
    lines.rows = distribution == ORVCAccountingSecurityLineItem::DistributionTransfer;
    return lines;
}

// ---- Security ----

QString ORVTransactionSecurityEditorPresenter::securityText() const
{
    const auto security = ORVTransactionSecurityEditorPresenterSecurity(m_editor);
    return security ? security->displayNameLong() : QString();
}

QString ORVTransactionSecurityEditorPresenter::securityDescription() const
{
    const auto security = ORVTransactionSecurityEditorPresenterSecurity(m_editor);
    if (!security)
        return {};
    QStringList parts;
    // The "name (symbol)" form needs both parts; with one of them empty it would leave empty
    // brackets or a bare symbol in brackets, so the long display name is used instead.
    parts.append(security->symbol().isEmpty() || security->name().isEmpty()
                     ? security->displayNameLong()
                     : QStringLiteral("%1 (%2)").arg(security->name(), security->symbol()));
    // An empty type name is left out so that the joined text has no gap between two commas.
    if (const QString type = ORVCAccountingSecurity::displayNameForSecurityType(security->securityType(), false); !type.isEmpty())
        parts.append(type);
    if (const auto currency = security->currency())
        parts.append(currency->code());
    return parts.join(QStringLiteral(", "));
}

QVariant ORVTransactionSecurityEditorPresenter::securityObject() const
{
    const auto security = ORVTransactionSecurityEditorPresenterSecurity(m_editor);
    return security ? orv::variantFromObject(security) : QVariant();
}

bool ORVTransactionSecurityEditorPresenter::setSecurity(const QVariant& security)
{
    if (!isEditing() || !requiresSecurity())
        return false;
    // An object that is not a security also becomes null in this cast, so passing one clears the
    // security just as an invalid value does.
    const auto chosen = std::dynamic_pointer_cast<ORVCAccountingSecurity>(orv::objectFromVariant(security));
    // Compares object identity. Choosing the same security again succeeds without writing to the
    // model.
    if (chosen == ORVTransactionSecurityEditorPresenterSecurity(m_editor))
        return true;
    m_editor->transactionEditor()->setSecurity(chosen);
    return true;
}

QString ORVTransactionSecurityEditorPresenter::accountCurrencyID() const
{
    const auto currency = isEditing() ? m_editor->transactionEditor()->accountCurrency() : nullptr;
    return currency ? currency->uniqueID() : QString();
}

// ---- Exchange ----

QString ORVTransactionSecurityEditorPresenter::sharesText() const
{
    // This count has its sign adjusted by the model. The increase and decrease fields further down
    // read securityShares() instead and use its sign to pick a side.
    return isEditing() ? ORVTransactionSecurityEditorPresenterPlain(m_editor->transactionEditor()->signAdjustedSecurityShares())
                       : QString();
}

bool ORVTransactionSecurityEditorPresenter::setSharesText(const QString& text, QString* message)
{
    // Outside an edit the text is dropped and the result is true, because there is nothing to
    // refuse. The commission, cost and income setters do the same.
    return !isEditing() || ORVTransactionSecurityEditorPresenterApplyTyped(text, message, sharesText(), [this](const auto& typed) {
        m_editor->transactionEditor()->setSignAdjustedSecurityShares(typed);
    });
}

QString ORVTransactionSecurityEditorPresenter::commissionText() const
{
    return isEditing() ? ORVTransactionSecurityEditorPresenterPlain(m_editor->transactionEditor()->securityCommission()) : QString();
}

bool ORVTransactionSecurityEditorPresenter::setCommissionText(const QString& text, QString* message)
{
    return !isEditing() || ORVTransactionSecurityEditorPresenterApplyTyped(text, message, commissionText(), [this](const auto& typed) {
        m_editor->transactionEditor()->setSecurityCommission(typed);
    });
}

QString ORVTransactionSecurityEditorPresenter::costText() const
{
    return isEditing() ? ORVTransactionSecurityEditorPresenterPlain(m_editor->transactionEditor()->securityExpenseAmount()) : QString();
}

bool ORVTransactionSecurityEditorPresenter::setCostText(const QString& text, QString* message)
{
    return !isEditing() || ORVTransactionSecurityEditorPresenterApplyTyped(text, message, costText(), [this](const auto& typed) {
        // A cleared cost is stored as zero, whereas cleared shares and a cleared commission are
        // stored as no value. The field still looks empty afterwards, because zero is displayed as
        // empty text.
        m_editor->transactionEditor()->setSecurityExpenseAmount(typed ? typed : SecurityAmount(orv::Decimal()));
    });
}

QString ORVTransactionSecurityEditorPresenter::incomeText() const
{
    return isEditing() ? ORVTransactionSecurityEditorPresenterPlain(m_editor->transactionEditor()->securityIncomeAmount()) : QString();
}

bool ORVTransactionSecurityEditorPresenter::setIncomeText(const QString& text, QString* message)
{
    return !isEditing() || ORVTransactionSecurityEditorPresenterApplyTyped(text, message, incomeText(), [this](const auto& typed) {
        // As with the cost, clearing the field stores zero instead of removing the amount.
        m_editor->transactionEditor()->setSecurityAmount(typed ? typed : SecurityAmount(orv::Decimal()));
    });
}

// ---- Price ----

ORVTransactionSecurityEditorPresenter::PriceType ORVTransactionSecurityEditorPresenter::priceType() const
{
    const auto item = ORVTransactionSecurityEditorPresenterItem(m_editor);
    // The price type stored on the line item takes precedence over the kind of security. The
    // number is cast as it is, and a value outside the three enumerators falls into the default
    // branches of the switches, which treat it as a simple price.
    if (item)
        return PriceType(item->securityPriceType());
    // Before the line item has security data its security decides.
    const auto security = ORVTransactionSecurityEditorPresenterSecurity(m_editor);
    if (security && security->securityType() == ORVCAccountingSecurity::BondType)
        return BondPrice;
    if (security && security->securityType() == ORVCAccountingSecurity::StockOptionType)
        return OptionPrice;
    return SimplePrice;
}

QString ORVTransactionSecurityEditorPresenter::securityPriceFormatString() const
{
    switch (priceType()) {
    case OptionPrice:
        return QStringLiteral("option");
    case BondPrice:
        return QStringLiteral("bond");
    default:
        return QStringLiteral("simple");
    }
}

QString ORVTransactionSecurityEditorPresenter::priceText() const
{
    if (!isEditing())
        return {};
    const SecurityAmount price = m_editor->transactionEditor()->securityDisplayPricePerShare();
    if (!price || price->isZero() || price->isNaN())
        return {};
    const auto currency = ORVTransactionSecurityEditorPresenterPriceCurrency(m_editor);
    // Neither fraction limit is given, so the currency's security formatter decides the digits;
    // without a currency the plain decimal style applies.
    return ORVTransactionSecurityEditorPresenterFormat(currency ? currency->securityFormatter() : nullptr, *price, std::nullopt,
                                                       std::nullopt);
}

bool ORVTransactionSecurityEditorPresenter::setPriceText(const QString& text, QString* message)
{
    if (!isEditing())
        return true;
    const auto typed = ORVTransactionSecurityEditorPresenterTyped(text, message);
    if (!typed)
        return false;
    const SecurityAmount current = m_editor->transactionEditor()->securityDisplayPricePerShare();
    // The shown price carries currency formatting, so the comparison uses plain digits of the
    // model's value. No price and a zero price both count as empty here, so clearing an already
    // empty field writes nothing.
    if (ORVTransactionSecurityEditorPresenterPlain(*typed) != ORVTransactionSecurityEditorPresenterPlain(current))
        m_editor->transactionEditor()->setSecurityDisplayPricePerShare(*typed);
    return true;
}

ORVTransactionSecurityPriceDescription ORVTransactionSecurityEditorPresenter::priceDescription() const
{
    ORVTransactionSecurityPriceDescription description;
    const auto currency = ORVTransactionSecurityEditorPresenterPriceCurrency(m_editor);
    const SecurityAmount price = isEditing() ? m_editor->transactionEditor()->securityPricePerShare() : std::nullopt;
    // A missing currency or price leaves all parts empty. A zero price is still written out,
    // unlike in priceText.
    if (!currency || !price)
        return description;
    const auto item = ORVTransactionSecurityEditorPresenterItem(m_editor);
    const SecurityAmount multiplier = item ? SecurityAmount(item->priceMultiplier()) : std::nullopt;
    switch (priceType()) {
    case OptionPrice:
        description.price = ORVTransactionSecurityEditorPresenterFormat(currency->formatter(), *price, std::nullopt, 6);
        // A contract size of 1 does not change the price and is left out, as is a zero or missing
        // one. A size of 100 adds " X " and "100", without decimals or grouping.
        if (multiplier && !(*multiplier == orv::Decimal(1)) && !multiplier->isZero()) {
            description.joiner = ORVTransactionSecurityEditorPresenterText(" X ");
            description.detail = ORVTransactionSecurityEditorPresenterFormat(nullptr, *multiplier, 0, 0, false);
        }
        break;
    case BondPrice:
        // A bond's price is held as a fraction of its par value and shown as a percentage: 0.985
        // becomes 98.5. With a par value of 1000 and a dollar format the whole text reads "98.5
        // PAR $1,000".
        description.price = ORVTransactionSecurityEditorPresenterFormat(nullptr, *price * orv::Decimal(100), std::nullopt, 6, false);
        if (multiplier && !multiplier->isZero()) {
            description.joiner = ORVTransactionSecurityEditorPresenterText(" PAR ");
            // The minimum of 0 drops the decimals of a whole par value, while the maximum stays
            // the currency's own.
            description.detail = ORVTransactionSecurityEditorPresenterFormat(currency->formatter(), *multiplier, 0, std::nullopt);
        }
        break;
    default:
        description.price = ORVTransactionSecurityEditorPresenterFormat(currency->formatter(), *price, std::nullopt, std::nullopt);
        break;
    }
    return description;
}

std::optional<orv::Decimal> ORVTransactionSecurityEditorPresenter::priceFieldValue(int tag) const
{
    if (!isEditing())
        return std::nullopt;
    const auto item = ORVTransactionSecurityEditorPresenterItem(m_editor);
    const SecurityAmount price = m_editor->transactionEditor()->securityPricePerShare();
    const SecurityAmount multiplier = item ? SecurityAmount(item->priceMultiplier()) : std::nullopt;
    switch (tag) {
    case 1:
        // Turns the stored fraction into percent, 0.985 into 98.5; setPriceFieldText divides by
        // 100 on the way back.
        return price ? SecurityAmount(*price * orv::Decimal(100)) : std::nullopt;
    case 3:
        return price;
    // Par value and contract size are the same stored number, the line item's price multiplier.
    // The tag affects only how it is formatted.
    case 2:
    case 4:
        return multiplier;
    case 5:
    case 6:
        // One bond or one contract: the price per share times the par value or contract size,
        // rounded as the account rounds.
        return item ? SecurityAmount(item->pricePerSecurity()) : std::nullopt;
    default:
        return std::nullopt;
    }
}

namespace {

// The formatter of a price popover field: the currency's for the par value, the price of one bond
// and of one contract; the currency's with up to 6 fraction digits for an option's price; none
// (plain digits) for a bond's percentage, an option's contract size, or without a currency.
std::optional<orv::NumberFormatter> ORVTransactionSecurityEditorPresenterFieldFormatter(const ORVTransactionEditorPresenter* editor,
                                                                                        int tag)
{
    if (tag != 2 && tag != 3 && tag != 5 && tag != 6)
        return std::nullopt;
    const auto currency = ORVTransactionSecurityEditorPresenterPriceCurrency(editor);
    const auto base = currency ? currency->formatter() : nullptr;
    if (!base)
        return std::nullopt;
    // A copy, so that raising the digits for tag 3 leaves the currency's own formatter unchanged.
    orv::NumberFormatter formatter = *base;
    if (tag == 3)
        formatter.setMaximumFractionDigits(6);
    return formatter;
}

} // namespace

QString ORVTransactionSecurityEditorPresenter::priceFieldText(int tag) const
{
    const SecurityAmount value = priceFieldValue(tag);
    if (!value || value->isNaN() || value->isZero())
        return {};
    const auto formatter = ORVTransactionSecurityEditorPresenterFieldFormatter(m_editor, tag);
    // Where no formatter applies, as for a percentage, the plain digits are shown.
    return formatter ? formatter->stringFromNumber(*value) : ORVTransactionSecurityEditorPresenterPlain(value);
}

bool ORVTransactionSecurityEditorPresenter::isPriceFieldEditable(int tag)
{
    return tag >= 1 && tag <= 4;
}

bool ORVTransactionSecurityEditorPresenter::setPriceFieldText(int tag, const QString& text, QString* message)
{
    // The derived fields 5 and 6 and unknown tags are accepted without a write, so leaving such a
    // field raises no error.
    if (!isEditing() || !isPriceFieldEditable(tag))
        return true;
    // The field's own format first ("$1,000.00"), then a plain number as typed ("1000"), with the
    // currency's sign and spaces around it dropped ("$1000").
    std::optional<SecurityAmount> typed;
    QString plain = text;
    // Blank text skips the formatter and goes to the plain parser below, which reads it as a
    // cleared field and not as an error.
    if (const auto formatter = ORVTransactionSecurityEditorPresenterFieldFormatter(m_editor, tag); formatter && !text.trimmed().isEmpty()) {
        if (const auto parsed = orv::NumberFormatter::decimalFromValue(formatter->numberFromString(text.trimmed()));
            parsed && !parsed->isNaN())
            typed = SecurityAmount(*parsed);
        // Prefix, suffix and symbol are each tried because a format may put the currency sign on
        // either side of the number. They are trimmed so that a sign still matches when the user
        // typed no space beside it.
        for (const QString& sign :
             {formatter->positivePrefix().trimmed(), formatter->positiveSuffix().trimmed(), formatter->currencySymbol()})
            if (!sign.isEmpty())
                plain.remove(sign);
        // The no-break space and the narrow no-break space serve as group separators or stand
        // before a currency sign in some locales. Removing them turns a grouped "1 000" into
        // "1000" for the plain parser.
        plain.remove(QChar(0x00A0));
        plain.remove(QChar(0x202F));
    }
    // Runs only if the field's format did not accept the text. On failure the message therefore
    // quotes the text with its currency signs already removed.
    if (!typed)
        typed = ORVTransactionSecurityEditorPresenterTyped(plain, message);
    if (!typed)
        return false;
    // Both sides are in the field's own unit, so for tag 1 percent is compared with percent.
    // Clearing a multiplier that is already missing or zero also ends here, before the check for a
    // positive number could refuse it.
    if (ORVTransactionSecurityEditorPresenterPlain(*typed) == ORVTransactionSecurityEditorPresenterPlain(priceFieldValue(tag)))
        return true;
    const auto& model = m_editor->transactionEditor();
    switch (tag) {
    case 1:
        // Percent goes back to a fraction, so 98.5 is stored as 0.985. A cleared field removes the
        // price instead of setting it to zero.
        model->setSecurityPricePerShare(*typed ? SecurityAmount(**typed / orv::Decimal(100)) : SecurityAmount());
        return true;
    case 3:
        model->setSecurityPricePerShare(*typed);
        return true;
    // Only tags 2 and 4 get here, since the check at the top lets through 1 to 4 and the cases
    // above take 1 and 3.
    default: {
        // A multiplier must be positive; the value of the trade follows it, the shares and price stay.
        if (!*typed || (*typed)->sign() <= 0) {
            if (message)
                *message = ORVTransactionSecurityEditorPresenterText("\u201c%1\u201d is not a positive number.").arg(text.trimmed());
            return false;
        }
        // The multiplier is kept on the security line item, which is created if there is none yet.
        // This comes after the check for a positive number, so refused text creates nothing.
        const auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(model->findOrCreateSecurityLineItem());
        if (!item)
            return true;
        // Shares, price and commission are passed back as the item holds them, which leaves the
        // typed multiplier as the only changed input.
        item->setShares(item->shares(), item->pricePerShare(), *typed, item->commission(), std::nullopt);
        return true;
    }
    }
}

// ---- Share adjustments ----

QString ORVTransactionSecurityEditorPresenter::increasedSharesText() const
{
    const SecurityAmount shares = isEditing() ? m_editor->transactionEditor()->securityShares() : std::nullopt;
    // The increase and decrease fields are two views of one signed count. A count of 10 shows "10"
    // here and leaves the other field empty; -10 does the reverse, and zero leaves both empty.
    return shares && shares->sign() > 0 ? ORVTransactionSecurityEditorPresenterPlain(shares) : QString();
}

QString ORVTransactionSecurityEditorPresenter::decreasedSharesText() const
{
    const SecurityAmount shares = isEditing() ? m_editor->transactionEditor()->securityShares() : std::nullopt;
    // Negated because the field itself stands for the direction, so -10 is shown as "10".
    return shares && shares->sign() < 0 ? ORVTransactionSecurityEditorPresenterPlain(shares->negated()) : QString();
}

bool ORVTransactionSecurityEditorPresenter::setIncreasedSharesText(const QString& text, QString* message)
{
    return setSharesTextOfSide(text, message, false);
}

bool ORVTransactionSecurityEditorPresenter::setDecreasedSharesText(const QString& text, QString* message)
{
    return setSharesTextOfSide(text, message, true);
}

bool ORVTransactionSecurityEditorPresenter::setSharesTextOfSide(const QString& text, QString* message, bool decreased)
{
    if (!isEditing())
        return true;
    const auto typed = ORVTransactionSecurityEditorPresenterTyped(text, message);
    if (!typed)
        return false;
    // Only the side being edited is compared. Leaving the empty field of the pair therefore
    // matches its empty text and does not touch the count on the other side.
    const QString shown = decreased ? decreasedSharesText() : increasedSharesText();
    if (ORVTransactionSecurityEditorPresenterPlain(*typed) == shown)
        return true;
    // Clearing one side leaves the other side's count alone.
    if (!*typed) {
        if (!shown.isEmpty())
            m_editor->transactionEditor()->setSecurityShares(std::nullopt);
        return true;
    }
    // A typed sign is ignored and the side decides: 5 and -5 both store -5 as a decrease and 5 as
    // an increase. As there is one count, typing 4 as an increase over a stored -10 replaces it,
    // and the decrease field becomes empty.
    const auto count = (*typed)->absolute();
    m_editor->transactionEditor()->setSecurityShares(SecurityAmount(decreased ? count.negated() : count));
    return true;
}

// The value moved out is the same model amount as the cost, and the value moved in is the same as
// the income. Their setters share the parsing, the messages and the storing of zero for a cleared
// field.
QString ORVTransactionSecurityEditorPresenter::valueOutText() const
{
    return costText();
}

QString ORVTransactionSecurityEditorPresenter::valueInText() const
{
    return incomeText();
}

bool ORVTransactionSecurityEditorPresenter::setValueOutText(const QString& text, QString* message)
{
    return setCostText(text, message);
}

bool ORVTransactionSecurityEditorPresenter::setValueInText(const QString& text, QString* message)
{
    return setIncomeText(text, message);
}

// ---- Distribution ----

QList<QPair<qint64, QString>> ORVTransactionSecurityEditorPresenter::distributionChoices() const
{
    QList<QPair<qint64, QString>> choices;
    if (!isEditing())
        return choices;
    for (const qint64 type : m_editor->transactionEditor()->validSecurityDistributionTypes())
        choices.append({type, ORVCAccountingSecurityLineItem::nameForSecurityDistributionType(type)});
    return choices;
}

qint64 ORVTransactionSecurityEditorPresenter::distributionType() const
{
    // Outside an edit this is 0, and setDistributionType does nothing then.
    return isEditing() ? m_editor->transactionEditor()->securityDistributionType() : 0;
}

void ORVTransactionSecurityEditorPresenter::setDistributionType(qint64 type)
{
    // Choosing the current type again is not passed on, so a control that is refreshed from the
    // model does not write back to it.
    if (isEditing() && type != distributionType())
        m_editor->transactionEditor()->setSecurityDistributionType(type);
}

// ---- Cost basis ----

qint64 ORVTransactionSecurityEditorPresenter::costBasisMethod() const
{
    const auto item = ORVTransactionSecurityEditorPresenterItem(m_editor);
    // Without a security line item the result is 0, the code that costBasisMethodChoices lists as
    // "Not Chosen".
    return item ? item->costBasisMethod() : 0;
}

void ORVTransactionSecurityEditorPresenter::setCostBasisMethod(qint64 method)
{
    // Choosing 0 while there is no security line item ends here, so confirming "Not Chosen" does
    // not create one.
    if (!isEditing() || method == costBasisMethod())
        return;
    if (const auto item =
            std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(m_editor->transactionEditor()->findOrCreateSecurityLineItem()))
        item->setCostBasisMethod(method);
}

// The first value of each pair is what setCostBasisMethod stores, so a title can be reworded but
// its code has to stay. The list is built on each call, so its titles follow the translation
// installed at that time.
QList<QPair<qint64, QString>> ORVTransactionSecurityEditorPresenter::costBasisMethodChoices()
{
    // Codes 1 and 2 are named by what the lot engine does with them (oldest, newest lots first).
    return {
        {0, ORVTransactionSecurityEditorPresenterText("Not Chosen")},
        {1, ORVTransactionSecurityEditorPresenterText("Oldest Lots First")},
        {2, ORVTransactionSecurityEditorPresenterText("Newest Lots First")},
        {3, ORVTransactionSecurityEditorPresenterText("Specific Lots")},
    };
}

std::shared_ptr<ORVCAccountingSecurity>
ORVTransactionSecurityEditorPresenter::securityFromCompletionObject(const QVariant& completionObject)
{
    // The same unwrapping and cast as in setSecurity, so a completion that gives null here would
    // clear the security there.
    return std::dynamic_pointer_cast<ORVCAccountingSecurity>(orv::objectFromVariant(completionObject));
}
