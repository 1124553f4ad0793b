#pragma once
// What the currency settings page knows of the model: one row per currency of the main-queue
// context (by name), each with a line per other currency giving the stored rate from the row's
// currency to it, or none when the pair has no stored rate (shown "No rate", never a stand-in of 1);
// the display currency's position; the row height and the popup's names. Main thread.

#include "Shell/Public/ORVDocumentAccess.h"

#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrency;
namespace orv {
class Error;
}

// One rate line of a row: the pair by code and its stored rate. The layout reads "fromCurrencyCode",
// "toCurrencyCode", "exchangeRate" (none without a stored rate), "exchangeRateText" and
// "orderIndex"; each line's edit button carries its line.
class ORVExchangeRateInfo : public orv::KeyValueCoding {
public:
    ORVExchangeRateInfo() = default;
    ORVExchangeRateInfo(QString from, QString to, std::optional<orv::Decimal> rate, qsizetype index)
        : fromCurrencyCode(std::move(from)), toCurrencyCode(std::move(to)), exchangeRate(std::move(rate)), orderIndex(index)
    {
    }
    QString className() const override { return QStringLiteral("ORVExchangeRateInfo"); }
    QVariant valueForKey(const QString& key) const override;

    QString fromCurrencyCode;
    QString toCurrencyCode;
    // None for a pair without a stored rate.
    std::optional<orv::Decimal> exchangeRate;
    qsizetype orderIndex = 0;
    // The keyboard stands on this line (the arrows move across a row's lines): "keyboardMarker"
    // shows it.
    bool keyboardFocused = false;
};

// One row: the currency, its rate lines and whether it is the display currency. The layout reads
// "name", "code", "symbol", "displayName", "isDisplayCurrency" and "exchangeRates" (the lines).
class ORVCurrencySettingsViewInfo : public orv::KeyValueCoding {
public:
    ORVCurrencySettingsViewInfo(std::shared_ptr<ORVCAccountingCurrency> currency, QList<ORVExchangeRateInfo> exchangeRates,
                                bool isDisplayCurrency);
    QString className() const override { return QStringLiteral("ORVCurrencySettingsViewInfo"); }
    QVariant valueForKey(const QString& key) const override;
    const std::shared_ptr<ORVCAccountingCurrency>& currency() const { return m_currency; }
    const QList<ORVExchangeRateInfo>& exchangeRates() const { return m_exchangeRates; }
    // Marks the line the keyboard stands on (none: no line), with the notices of the shown lines.
    void setKeyboardLine(std::optional<qsizetype> line);
    std::optional<qsizetype> keyboardLine() const { return m_keyboardLine; }
    bool isDisplayCurrency() const { return m_isDisplayCurrency; }
    QString currencyID() const;
    // Two rows are the same row when they show the same currency.
    bool operator==(const ORVCurrencySettingsViewInfo& other) const { return currencyID() == other.currencyID(); }

private:
    std::shared_ptr<ORVCAccountingCurrency> m_currency;
    QList<ORVExchangeRateInfo> m_exchangeRates;
    // The lines as the layout's objects, made once so that a shown line keeps its object.
    QVariantList m_lineObjects;
    std::optional<qsizetype> m_keyboardLine;
    bool m_isDisplayCurrency = false;
};
using ORVCurrencySettingsViewInfoRef = std::shared_ptr<ORVCurrencySettingsViewInfo>;

class ORVCurrencySettingsPresenter {
public:
    using ContextRef = std::shared_ptr<ORVCAccountingContext>;

    static constexpr double baseRowHeight = 47;
    static constexpr double exchangeRateLineHeight = 15;

    const ContextRef& mainContext() const { return m_mainContext; }
    // The document's main context the page reads and edits, and the document whose write bracket
    // saves it.
    void setMainContext(const ContextRef& context, ORVDocument* document = nullptr);

    // Rebuilds the rows from the context's currencies; the row whose currency has the display
    // currency's id is flagged and its position kept (0 when none has it).
    void refresh(const QString& displayCurrencyID);
    const QList<ORVCurrencySettingsViewInfoRef>& rows() const { return m_rows; }
    qsizetype selectedDefaultCurrencyIndex() const { return m_selectedDefaultCurrencyIndex; }

    // 47 plus 15 for each rate line of the first row; 47 without rows.
    double rowHeight() const;
    bool supportsExchangeRates() const { return m_rows.size() > 1; }
    // Each row's currency as "<name> <symbol>", in row order.
    QStringList orderedCurrencyNames() const;
    // Edit works on one selected row; Delete on a selection that leaves at least one currency, since
    // the document keeps one.
    static bool editEnabled(qsizetype selectedRows) { return selectedRows == 1; }
    bool deleteEnabled(qsizetype selectedRows) const { return selectedRows > 0 && selectedRows < m_rows.size(); }
    // After a deletion whose first row was at the position: the row now there, or the last row; none
    // when no row is left.
    std::optional<qsizetype> rowToSelectAfterDeletingFrom(qsizetype firstDeletedRow) const;
    // The row showing the currency of that id; -1 when none does.
    qsizetype rowOfCurrency(const QString& currencyID) const;
    QStringList currencyIDsOfRows(const QList<qsizetype>& rows) const;
    QString codeOfRow(qsizetype row) const;
    static QString currencyID(const std::shared_ptr<ORVCAccountingCurrency>& currency);
    // Commits the main context; on failure discards its pending changes.
    bool commit(orv::Error* error);
    // A rate with at least four significant digits ("0.9000", "1.111111"); "No rate" without one.
    static QString exchangeRateText(const std::optional<orv::Decimal>& rate);

private:
    ContextRef m_mainContext;
    ORVDocumentAccess m_access{nullptr};
    QList<ORVCurrencySettingsViewInfoRef> m_rows;
    qsizetype m_selectedDefaultCurrencyIndex = 0;
};
