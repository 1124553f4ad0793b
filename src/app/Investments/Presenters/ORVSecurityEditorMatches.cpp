/*
 * Searches a context's securities for text typed into a field, in two directions: a partial word
 * becomes a list of completions, and a finished text becomes one security. Completions are names
 * or symbols, which is why the way back tries both before it falls back to the long display name.
 * Nothing is kept between calls, so each call reads the context anew.
 */
#include "Investments/Presenters/ORVSecurityEditorMatches.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"

#include "Shell/Public/ORVFoldedText.h"

#include <algorithm>

namespace ORVSecurityEditorMatches {

namespace {

// Counts the leading characters two texts share once both are folded. The caller takes a text as
// beginning with the word when the count reaches the word's size: for "aap", the name "Apple"
// gives 1 and fails, while the symbol "AAPL" gives 3 and is offered.
qsizetype ORVSecurityEditorCommonPrefix(const QString& a, const QString& b)
{
    const QString x = orvFoldedForMatching(a);
    const QString y = orvFoldedForMatching(b);
    qsizetype length = 0;
    while (length < x.size() && length < y.size() && x.at(length) == y.at(length))
        ++length;
    return length;
}

} // namespace

QStringList namesForPartialWord(const std::shared_ptr<ORVCAccountingContext>& context, const QString& partialWord)
{
    QStringList names;
    if (!context)
        return names;
    QList<SecurityRef> securities = orderedAllSecurities(*context);
    // Names that differ only in case tie in the first comparison, so the exact one settles them
    // ("Apple" before "apple"). Identical names keep the context's order. Securities without a
    // name sort first, even though their symbol is what gets listed.
    std::stable_sort(securities.begin(), securities.end(), [](const SecurityRef& a, const SecurityRef& b) {
        const int folded = QString::compare(a->name(), b->name(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a->name() < b->name();
    });
    const QString word = partialWord.trimmed();
    for (const auto& security : std::as_const(securities)) {
        const QString name = security->name();
        const QString symbol = security->symbol();
        if (name.isEmpty() && symbol.isEmpty())
            continue;
        // Also reached for a word of spaces only, since it was trimmed.
        if (word.isEmpty()) {
            names.append(name.isEmpty() ? symbol : name);
            continue;
        }
        if (name.size() < word.size() && symbol.size() < word.size())
            continue;
        // The name first; a name that does not begin with the word lets the symbol try, so a
        // ticker typed from its first letters finds its security.
        if (ORVSecurityEditorCommonPrefix(word, name) >= word.size())
            names.append(name);
        else if (ORVSecurityEditorCommonPrefix(word, symbol) >= word.size())
            names.append(symbol);
    }
    return names;
}

SecurityRef securityForText(const std::shared_ptr<ORVCAccountingContext>& context, const QString& text, const QString& currencyID)
{
    const QString trimmed = text.trimmed();
    if (!context || trimmed.isEmpty())
        return nullptr;
    // Without a currency id any security found passes; with one, a security that has no currency
    // is turned down.
    const auto inCurrency = [&currencyID](const SecurityRef& security) {
        if (!security || currencyID.isEmpty())
            return security != nullptr;
        const auto currency = security->currency();
        return currency && currency->uniqueID() == currencyID;
    };
    // A symbol match in another currency does not end the search; the name and display name steps
    // still run.
    if (const auto bySymbol = securityWithSymbol(*context, trimmed); inCurrency(bySymbol))
        return bySymbol;
    for (const auto& byName : securitiesWithName(*context, trimmed))
        if (inCurrency(byName))
            return byName;
    // The long display name the field shows (a name, else a symbol) names the security too.
    const QString folded = orvFoldedForMatching(trimmed);
    for (const auto& security : orderedAllSecurities(*context))
        if (inCurrency(security) && orvFoldedForMatching(security->displayNameLong()) == folded)
            return security;
    return nullptr;
}

QString displayNameLong(const SecurityRef& security)
{
    return security ? security->displayNameLong() : QString();
}

QVariant securityObject(const SecurityRef& security)
{
    return security ? orv::variantFromObject(security) : QVariant();
}

} // namespace ORVSecurityEditorMatches
