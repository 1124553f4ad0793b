#pragma once
// The currency sheet's values and their storing: the common currencies the popup offers, the
// chosen one (its code, name and symbol taken from the document's currency of that code when
// there is one, else from the common list), the save title by whether the document has the code,
// and the confirmed sheet's insertion or validated rename. The model changes the context it is
// given and never commits. Main thread.

#include <QList>
#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingCurrency;
namespace orv {
class Error;
}

class ORVCurrencyEditorModel {
public:
    struct Choice {
        QString code;
        QString name;
        QString symbol;
    };
    using CurrencyRef = std::shared_ptr<ORVCAccountingCurrency>;

    explicit ORVCurrencyEditorModel(std::shared_ptr<ORVCAccountingContext> context) : m_context(std::move(context)) {}

    // The common currencies by name.
    static QList<Choice> commonCurrencies();

    // Chooses the currency of that code (empty: none) and fills the fields from it.
    void selectCurrencyCode(const QString& code);
    const QString& selectedCode() const { return m_selectedCode; }
    // The document's currency of the chosen code; none when the document has none.
    CurrencyRef selectedCurrency() const;
    QString titleForSaveButton() const;

    QString code;
    QString name;
    QString symbol;

    // Renames the chosen currency (the name checked first) or inserts a new one. The currency
    // (none after a refused insertion) and, through `inserted`, whether it is new; false with the
    // error when the model refused (a name another currency bears is refused in words too).
    bool apply(CurrencyRef* currency, bool* inserted, orv::Error* error);

private:
    std::shared_ptr<ORVCAccountingContext> m_context;
    QString m_selectedCode;
};
