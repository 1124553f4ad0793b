#pragma once
// The security lines of the inline editor as plain values: which lines a transaction type shows
// (selection, exchange, move value, income category, cost basis, distribution, the separator and
// the rows), the security, shares, price, commission, cost and income, the share adjustment and
// moved value, the distribution choices and the cost-basis method. Reads and writes go through the
// model's transaction editor of the editor presenter it accompanies; the income category's split
// is one of that presenter's lines (ORVTransactionEditorPresenter::incomeCategoryLine). Main
// thread; the objects live in the register's main-queue editing context.

#include "platform/Decimal.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class ORVCAccountingSecurity;
class ORVTransactionEditorPresenter;

// The lines the editor stands above its rows for the edited type, in display order.
struct ORVTransactionSecurityTypeLines {
    bool title = true; // the payee line of cash types
    bool selection = false; // the security
    bool adjustmentFields = false; // the selection line's share amounts (moves and splits)
    bool moveValue = false; // the value moved in or out
    bool incomeCategory = false; // the income's category split
    bool exchange = false; // shares at price plus commission equals cost or income
    bool costBasis = false; // the sale's cost-basis method
    bool distribution = false; // cash, transfer or reinvest
    bool separator = false; // between the lines and the rows
    bool reinvestExchange = false; // the exchange line below the separator (a reinvested income)
    bool rows = true; // the split rows
    bool operator==(const ORVTransactionSecurityTypeLines&) const = default;
};

// The parts of a compound price as the price field shows them: the price, then (in grey) the
// joiner and the par value or contract size. All empty when there is nothing to show.
struct ORVTransactionSecurityPriceDescription {
    QString price;
    QString joiner; // " PAR " or " X "
    QString detail;
    QString text() const { return price + joiner + detail; }
};

class ORVTransactionSecurityEditorPresenter {
public:
    // How a price is entered: a plain price, a bond's percentage of its par value, an option's
    // price per share with a contract size.
    enum PriceType : qint64 {
        SimplePrice = 0,
        BondPrice = 1,
        OptionPrice = 2
    };

    explicit ORVTransactionSecurityEditorPresenter(ORVTransactionEditorPresenter* editor);

    ORVTransactionEditorPresenter* editorPresenter() const { return m_editor; }
    bool isEditing() const;

    // ---- The lines ----
    ORVTransactionSecurityTypeLines typeLines() const;
    // The edit's type is a security type (the title line gives way to the security lines).
    bool requiresSecurity() const;

    // ---- Security ----
    // The security's long display name (its name, else its symbol); empty without one.
    QString securityText() const;
    // The security (a model object as orv::variantFromObject) the field's controller chose; an
    // invalid value clears it. False when the type takes no security.
    bool setSecurity(const QVariant& security);
    // A line about the security for its information button: name, symbol, type and currency
    // ("Acme Corporation (ACME), Stock, USD"); empty without one.
    QString securityDescription() const;
    // The security as the field's controller knows it (orv::variantFromObject), invalid for none.
    QVariant securityObject() const;
    // The unique id of the account's currency (the completion looks for securities in it).
    QString accountCurrencyID() const;

    // ---- Exchange: shares at price plus commission equals cost or income ----
    QString sharesText() const;
    [[nodiscard]] bool setSharesText(const QString& text, QString* message);
    QString commissionText() const;
    [[nodiscard]] bool setCommissionText(const QString& text, QString* message);
    QString costText() const;
    [[nodiscard]] bool setCostText(const QString& text, QString* message);
    QString incomeText() const;
    [[nodiscard]] bool setIncomeText(const QString& text, QString* message);

    // ---- Price ----
    PriceType priceType() const;
    // "simple", "bond" or "option": which of the price popover's pages applies.
    QString securityPriceFormatString() const;
    // A simple price in the currency's price format; empty for none (a zero price is none).
    QString priceText() const;
    [[nodiscard]] bool setPriceText(const QString& text, QString* message);
    ORVTransactionSecurityPriceDescription priceDescription() const;
    // The compound price's fields, by the tags of the price popover: 1 a bond's price in percent of
    // par, 2 its par value, 3 an option's price per share, 4 its contract size, 5 the price of one
    // bond, 6 the price of one contract. 2, 5 and 6 are in the currency's format, 3 in it with up
    // to 6 fraction digits (the security's currency, else the account's; plain without either),
    // 1 and 4 plain. 5 and 6 follow from the others and are only shown.
    QString priceFieldText(int tag) const;
    std::optional<orv::Decimal> priceFieldValue(int tag) const;
    static bool isPriceFieldEditable(int tag);
    // Takes the text in the field's format or as a plain number; an unchanged value writes nothing.
    [[nodiscard]] bool setPriceFieldText(int tag, const QString& text, QString* message);

    // ---- Share adjustments (moves and splits) ----
    QString increasedSharesText() const;
    QString decreasedSharesText() const;
    [[nodiscard]] bool setIncreasedSharesText(const QString& text, QString* message);
    [[nodiscard]] bool setDecreasedSharesText(const QString& text, QString* message);
    // The value moved out of or into the account with the shares.
    QString valueOutText() const;
    QString valueInText() const;
    [[nodiscard]] bool setValueOutText(const QString& text, QString* message);
    [[nodiscard]] bool setValueInText(const QString& text, QString* message);

    // ---- Distribution ----
    // The model's valid distribution types in its order, each with its name ("Cash", "Transfer",
    // "Reinvest").
    QList<QPair<qint64, QString>> distributionChoices() const;
    qint64 distributionType() const;
    void setDistributionType(qint64 type);

    // ---- Cost basis ----
    qint64 costBasisMethod() const;
    void setCostBasisMethod(qint64 method);
    // The methods a sale offers, by code, with titles that say what the lot engine does.
    static QList<QPair<qint64, QString>> costBasisMethodChoices();

    // The security a security field's completion reports (a variant of one); null for anything else.
    static std::shared_ptr<ORVCAccountingSecurity> securityFromCompletionObject(const QVariant& completionObject);

private:
    // The shares typed on the increasing or the decreasing side (their count without a sign).
    bool setSharesTextOfSide(const QString& text, QString* message, bool decreased);

    ORVTransactionEditorPresenter* m_editor;
};
