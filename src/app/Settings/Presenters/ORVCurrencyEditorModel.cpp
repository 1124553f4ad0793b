/*
 * Fills the currency sheet's fields from a chosen code and writes the confirmed fields back into
 * the context. The chosen code is looked up in the document whenever it is needed, and that one
 * lookup decides the save title and whether confirming edits an existing currency or inserts a new
 * one. The fields are public and may be edited between choosing and confirming. Changes stay
 * pending in the context for the caller to commit or discard.
 */
#include "Settings/Presenters/ORVCurrencyEditorModel.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "platform/Error.h"

#include <QCoreApplication>

namespace {

// The model's code of a name another currency bears.
constexpr qint64 currencyEditorDuplicateNameCode = 1013;

} // namespace

QList<ORVCurrencyEditorModel::Choice> ORVCurrencyEditorModel::commonCurrencies()
{
    QList<Choice> choices;
    for (const auto& info : ORVCAccountingCurrencyInfo::commonCurrencies())
        if (info)
            choices.append({info->code(), info->name(), info->symbol()});
    return choices;
}

void ORVCurrencyEditorModel::selectCurrencyCode(const QString& chosen)
{
    // Choosing the same code again must not overwrite what was typed into the fields since.
    if (chosen == m_selectedCode)
        return;
    m_selectedCode = chosen;
    const CurrencyRef existing = selectedCurrency();
    const auto info = existing ? existing->currencyInfo() : nullptr;
    if (info) {
        code = info->code();
        name = info->name();
        symbol = info->symbol();
        return;
    }
    // Reached when the document has no such currency or that currency has no info to read.
    for (const Choice& choice : commonCurrencies())
        if (choice.code == chosen) {
            code = choice.code;
            name = choice.name;
            symbol = choice.symbol;
            return;
        }
    // A code found in neither place sets only the code; name and symbol keep their values.
    code = chosen;
}

ORVCurrencyEditorModel::CurrencyRef ORVCurrencyEditorModel::selectedCurrency() const
{
    // The false asks for a lookup only, so a code the document lacks gives null and no currency is
    // made.
    return m_context && !m_selectedCode.isEmpty() ? m_context->currencyForCurrencyCode(m_selectedCode, false) : nullptr;
}

QString ORVCurrencyEditorModel::titleForSaveButton() const
{
    return selectedCurrency() ? QCoreApplication::translate("", "Apply Changes") : QCoreApplication::translate("", "Add Currency");
}

// Both output pointers are written before anything else and must not be null; only the error may
// be.
bool ORVCurrencyEditorModel::apply(CurrencyRef* currency, bool* inserted, orv::Error* error)
{
    *inserted = false;
    *currency = selectedCurrency();
    if (!m_context)
        return false;
    if (!*currency) {
        *currency = m_context->insertNewCurrency(code, name, true, symbol, QString(), error);
        *inserted = bool(*currency);
        return *inserted;
    }
    // Validation works on a copy and may change it; the copy is what gets stored, and the sheet's
    // field stays as typed.
    QString validated = name;
    orv::Error refusal;
    if (!(*currency)->validateName(validated, &refusal)) {
        // A name another currency bears may be refused without words: they are given here.
        if (refusal.isNull())
            refusal = orv::Error::make(orv::NSCocoaErrorDomain, currencyEditorDuplicateNameCode,
                                       QCoreApplication::translate("", "Another currency is already named \"%1\".").arg(name.trimmed()));
        if (error)
            *error = refusal;
        return false;
    }
    // The name goes first, and the symbol is tried only if the name was accepted. The code of an
    // existing currency is not written.
    return (*currency)->setName(validated, error) && (*currency)->setSymbol(symbol, error);
}
