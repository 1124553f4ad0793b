/*
 * Builds the currency settings rows: one per active currency, each holding a line for the rate to
 * every other currency. A refresh reads the context and replaces all rows; the queries by row or
 * id then answer from those rows until the next refresh. Rows and lines are read by key, and the
 * lines exist both as values and as shared objects, which must be kept in step when the keyboard
 * focus moves. Rates are turned into text here too, with missing ones shown in words. Commits are
 * handed to the settings pages' common commit function together with the document access.
 */
#include "Settings/Presenters/ORVCurrencySettingsPresenter.h"

#include "Settings/Presenters/ORVSettingsMainContext.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRate.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace {

// The fewest significant digits a rate is shown with; longer rates are not cut.
constexpr int minimumSignificantDigits = 4;

// The decimal digits of a plain "[-]digits[.digits]" text, padded with trailing zeros after the
// point until at least four of them are significant.
QString paddedToSignificantDigits(QString text)
{
    // Looked up before the padding, since a whole number needs a point first: "25" has two
    // significant digits and becomes "25.00", where bare zeros would make it 2500.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    int significant = 0;
    bool leadingZeros = true;
    for (const QChar c : std::as_const(text)) {
        if (!c.isDigit())
            continue;
        // Zeros before the first other digit do not count, those after it do. "0.5" has one
        // significant digit and becomes "0.5000"; "1.0850" has five and stays as it is.
        if (leadingZeros && c == QLatin1Char('0'))
            continue;
        leadingZeros = false;
        ++significant;
    }
    // "0" therefore gets three more zeros and becomes "0.000".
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

QVariant ORVExchangeRateInfo::valueForKey(const QString& key) const
{
    if (key == QLatin1String("fromCurrencyCode"))
        return fromCurrencyCode;
    if (key == QLatin1String("toCurrencyCode"))
        return toCurrencyCode;
    // A missing rate is an invalid variant under this key, while the text key below puts it into
    // words.
    if (key == QLatin1String("exchangeRate"))
        return exchangeRate ? QVariant::fromValue(*exchangeRate) : QVariant();
    if (key == QLatin1String("exchangeRateText"))
        return ORVCurrencySettingsPresenter::exchangeRateText(exchangeRate);
    if (key == QLatin1String("pairText"))
        return QCoreApplication::translate("", "1 %1 =").arg(fromCurrencyCode);
    if (key == QLatin1String("orderIndex"))
        return qint64(orderIndex);
    if (key == QLatin1String("keyboardFocused"))
        return keyboardFocused;
    if (key == QLatin1String("keyboardMarker"))
        return keyboardFocused ? QStringLiteral("\u25B8") : QString();
    return orv::KeyValueCoding::valueForKey(key);
}

ORVCurrencySettingsViewInfo::ORVCurrencySettingsViewInfo(std::shared_ptr<ORVCAccountingCurrency> currency,
                                                         QList<ORVExchangeRateInfo> exchangeRates, bool isDisplayCurrency)
    : m_currency(std::move(currency)), m_exchangeRates(std::move(exchangeRates)), m_isDisplayCurrency(isDisplayCurrency)
{
    // The objects are copies of the lines, so a later change to a line must be made in both lists.
    // They are made once and handed out again at each read, which lets whoever observes them see
    // the focus change.
    for (const ORVExchangeRateInfo& line : std::as_const(m_exchangeRates))
        m_lineObjects.append(orv::variantFromObject(std::make_shared<ORVExchangeRateInfo>(line)));
}

// Moves the keyboard mark to one line, or removes it when given none. An index outside the lines
// counts as none.
void ORVCurrencySettingsViewInfo::setKeyboardLine(std::optional<qsizetype> line)
{
    if (line && (*line < 0 || *line >= m_lineObjects.size()))
        line.reset();
    if (line == m_keyboardLine)
        return;
    m_keyboardLine = line;
    for (qsizetype index = 0; index < m_lineObjects.size(); ++index) {
        const auto object = std::dynamic_pointer_cast<ORVExchangeRateInfo>(orv::objectFromVariant(m_lineObjects.at(index)));
        // An empty optional equals no index, so with no line chosen each line loses its mark.
        const bool focused = line == index;
        if (!object || object->keyboardFocused == focused)
            continue;
        // The marker's text is derived from the focus flag, so both keys are announced around the
        // one assignment. The calls are nested, with the last one opened closed first.
        object->willChangeValueForKey(QStringLiteral("keyboardMarker"));
        object->willChangeValueForKey(QStringLiteral("keyboardFocused"));
        object->keyboardFocused = focused;
        // Keeps the value list in step with the object just changed.
        m_exchangeRates[index].keyboardFocused = focused;
        object->didChangeValueForKey(QStringLiteral("keyboardFocused"));
        object->didChangeValueForKey(QStringLiteral("keyboardMarker"));
    }
}

QVariant ORVCurrencySettingsViewInfo::valueForKey(const QString& key) const
{
    if (key == QLatin1String("exchangeRates"))
        return m_lineObjects;
    if (key == QLatin1String("isDisplayCurrency"))
        return m_isDisplayCurrency;
    // The two keys above work without a currency; every other key is then answered with an invalid
    // variant, the base class's keys included.
    if (!m_currency)
        return {};
    if (key == QLatin1String("name"))
        return m_currency->name();
    if (key == QLatin1String("code"))
        return m_currency->code();
    if (key == QLatin1String("symbol"))
        return m_currency->symbol();
    if (key == QLatin1String("displayName")) {
        const auto info = m_currency->currencyInfo();
        // The code stands in for the display name when the currency has no info.
        return info ? info->displayName() : m_currency->code();
    }
    if (key == QLatin1String("displayCurrencyNote"))
        return m_isDisplayCurrency ? QCoreApplication::translate("", "Display currency") : QString();
    return orv::KeyValueCoding::valueForKey(key);
}

QString ORVCurrencySettingsViewInfo::currencyID() const
{
    return m_currency ? m_currency->uniqueId() : QString();
}

void ORVCurrencySettingsPresenter::setMainContext(const ContextRef& context, ORVDocument* document)
{
    m_access = ORVDocumentAccess(document);
    m_mainContext = context;
    // Rows hold references to their currencies, so they are dropped along with the context.
    // Setting another context keeps the old rows until the next refresh.
    if (!context)
        m_rows.clear();
}

void ORVCurrencySettingsPresenter::refresh(const QString& displayCurrencyID)
{
    m_rows.clear();
    // Index 0 is also the answer when no active currency has the given id.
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
            // A currency gets no line to itself, so with three currencies each row has two lines.
            if (other == currency)
                continue;
            // The stored rate itself: the extension's effective rate stands in 1 for a pair without
            // one, which would show a rate nobody entered or downloaded.
            const auto stored = rates ? rates->exchangeRateForSourceCurrency(currency->uniqueId(), other->uniqueId()) : nullptr;
            // The size before the append is the line's order index, so indexes run from 0 without
            // a gap where the currency itself was passed over.
            lines.append({currency->code(), other->code(), stored ? stored->exchangeRate() : std::nullopt, lines.size()});
        }
        m_rows.append(std::make_shared<ORVCurrencySettingsViewInfo>(currency, std::move(lines), isDisplayCurrency));
    }
}

double ORVCurrencySettingsPresenter::rowHeight() const
{
    if (m_rows.isEmpty())
        return baseRowHeight;
    // The first row can speak for all, because a refresh gives each row the same number of lines:
    // one fewer than there are currencies.
    return baseRowHeight + exchangeRateLineHeight * double(m_rows.first()->exchangeRates().size());
}

// The names follow the row order, so the default currency index set by a refresh also points into
// this list.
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
    // Works on the rows left after the deletion, so refresh first. If rows 3 and 4 of five are
    // deleted, three remain and row 3 becomes 2, the new last row.
    return std::clamp<qsizetype>(firstDeletedRow, 0, m_rows.size() - 1);
}

qsizetype ORVCurrencySettingsPresenter::rowOfCurrency(const QString& currencyID) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        if (m_rows.at(row)->currencyID() == currencyID)
            return row;
    return -1;
}

// Positions outside the rows are passed over, so the result may be shorter than the list given.
QStringList ORVCurrencySettingsPresenter::currencyIDsOfRows(const QList<qsizetype>& rows) const
{
    QStringList ids;
    for (const qsizetype row : rows)
        if (row >= 0 && row < m_rows.size())
            ids.append(m_rows.at(row)->currencyID());
    return ids;
}

// Empty for a row out of range; the range is tested first because at() must not be called outside
// it.
QString ORVCurrencySettingsPresenter::codeOfRow(qsizetype row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row)->currency() ? m_rows.at(row)->currency()->code() : QString();
}

QString ORVCurrencySettingsPresenter::currencyID(const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    return currency ? currency->uniqueId() : QString();
}

bool ORVCurrencySettingsPresenter::commit(orv::Error* error)
{
    // Without a context there is nothing to commit; the answer is false and the error is left as
    // it was.
    if (!m_mainContext)
        return false;
    return orvSettingsCommit(m_access, m_mainContext, error);
}

QString ORVCurrencySettingsPresenter::exchangeRateText(const std::optional<orv::Decimal>& rate)
{
    if (!rate || rate->isNaN())
        return QCoreApplication::translate("", "No rate");
    // Padding comes before the locale's decimal point is put in, because it looks for a plain dot.
    // With a decimal comma, 0.5 is shown as "0,5000".
    QString text = paddedToSignificantDigits(rate->toString());
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}
