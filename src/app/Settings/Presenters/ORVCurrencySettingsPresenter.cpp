#include "Settings/Presenters/ORVCurrencySettingsPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRate.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace {

constexpr int minimumSignificantDigits = 4;

// The decimal digits of a plain "[-]digits[.digits]" text, padded with trailing zeros after the
// point until at least four of them are significant.
QString paddedToSignificantDigits(QString text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    int significant = 0;
    bool leadingZeros = true;
    for (const QChar c : std::as_const(text)) {
        if (!c.isDigit())
            continue;
        if (leadingZeros && c == QLatin1Char('0'))
            continue;
        leadingZeros = false;
        ++significant;
    }
    if (significant == 0)
        significant = 1; // a zero counts its one digit
    if (significant >= minimumSignificantDigits)
        return text;
    if (point < 0)
        text.append(QLatin1Char('.'));
    text.append(QString(minimumSignificantDigits - significant, QLatin1Char('0')));
    return text;
}

} // namespace

ORVCurrencySettingsViewInfo::ORVCurrencySettingsViewInfo(std::shared_ptr<ORVCAccountingCurrency> currency,
                                                         QList<ORVExchangeRateInfo> exchangeRates, bool isDisplayCurrency)
    : m_currency(std::move(currency)), m_exchangeRates(std::move(exchangeRates)), m_isDisplayCurrency(isDisplayCurrency)
{
}

QString ORVCurrencySettingsViewInfo::currencyID() const
{
    return m_currency ? m_currency->uniqueId() : QString();
}

void ORVCurrencySettingsPresenter::setMainContext(const ContextRef& context)
{
    m_mainContext = context;
    if (!context)
        m_rows.clear();
}

void ORVCurrencySettingsPresenter::refresh(const QString& displayCurrencyID)
{
    m_rows.clear();
    m_selectedDefaultCurrencyIndex = 0;
    if (!m_mainContext)
        return;
    const auto currencies = m_mainContext->orderedActiveCurrencies();
    const auto rates = orvcExchangeRateContextExtension(*m_mainContext);
    for (qsizetype index = 0; index < currencies.size(); ++index) {
        const auto& currency = currencies.at(index);
        const bool isDisplayCurrency = currency->uniqueId() == displayCurrencyID;
        if (isDisplayCurrency)
            m_selectedDefaultCurrencyIndex = index;
        QList<ORVExchangeRateInfo> lines;
        for (const auto& other : currencies) {
            if (other == currency)
                continue;
            // The stored rate itself: the extension's effective rate stands in 1 for a pair without
            // one, which would show a rate nobody entered or downloaded.
            const auto stored = rates ? rates->exchangeRateForSourceCurrency(currency->uniqueId(), other->uniqueId()) : nullptr;
            lines.append({currency->code(), other->code(), stored ? stored->exchangeRate() : std::nullopt, lines.size()});
        }
        m_rows.append(std::make_shared<ORVCurrencySettingsViewInfo>(currency, std::move(lines), isDisplayCurrency));
    }
}

double ORVCurrencySettingsPresenter::rowHeight() const
{
    if (m_rows.isEmpty())
        return baseRowHeight;
    return baseRowHeight + exchangeRateLineHeight * double(m_rows.first()->exchangeRates().size());
}

QStringList ORVCurrencySettingsPresenter::orderedCurrencyNames() const
{
    QStringList names;
    for (const auto& row : m_rows) {
        const auto info = row->currency()->currencyInfo();
        names.append(info ? info->displayName() : row->currency()->code());
    }
    return names;
}

std::optional<qsizetype> ORVCurrencySettingsPresenter::rowToSelectAfterDeletingFrom(qsizetype firstDeletedRow) const
{
    if (m_rows.isEmpty())
        return std::nullopt;
    return std::clamp<qsizetype>(firstDeletedRow, 0, m_rows.size() - 1);
}

QString ORVCurrencySettingsPresenter::exchangeRateText(const std::optional<orv::Decimal>& rate)
{
    if (!rate || rate->isNaN())
        return QCoreApplication::translate("", "No rate");
    QString text = paddedToSignificantDigits(rate->toString());
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}
