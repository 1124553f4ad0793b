/*
 * Picks a card's address, filters a book's cards and lays out an address for a check. Searching
 * goes through the virtual cards(), so a derived book supplies just its cards.
 */
#include "ImportExport/CheckPrinting/ORVCheckPrintingAddressBook.h"

#include <QStringList>

std::optional<QVariantMap> ORVCheckPrintingAddressCard::chosenAddress() const
{
    // With two addresses, an index of 2 or -1 falls through to the first one.
    if (primaryAddressIndex >= 0 && primaryAddressIndex < addresses.size())
        return addresses.at(primaryAddressIndex);
    if (!addresses.isEmpty())
        return addresses.first();
    return std::nullopt;
}

QList<ORVCheckPrintingAddressCard>
ORVCheckPrintingAddressBook::search(const std::function<bool(const ORVCheckPrintingAddressCard&)>& test) const
{
    QList<ORVCheckPrintingAddressCard> found;
    for (const ORVCheckPrintingAddressCard& card : cards()) {
        if (test(card))
            found.append(card);
    }
    return found;
}

QString ORVCheckPrintingAddressBook::payerAddressFromDictionary(const QVariantMap& address)
{
    namespace K = ORVCheckPrintingAddressKeys;
    QStringList lines;
    const QString street = address.value(K::street).toString().trimmed();
    if (!street.isEmpty())
        lines.append(street);
    const QString city = address.value(K::city).toString().trimmed();
    QStringList stateAndZip;
    // State comes before ZIP, and blank parts are left out so that no stray space remains.
    for (const QString& key : {K::state, K::zip}) {
        const QString part = address.value(key).toString().trimmed();
        if (!part.isEmpty())
            stateAndZip.append(part);
    }
    QString lastLine = city;
    // "Springfield", "IL" and "62701" give "Springfield, IL 62701"; without the city the comma
    // goes too, leaving "IL 62701".
    if (!stateAndZip.isEmpty())
        lastLine = city.isEmpty() ? stateAndZip.join(QLatin1Char(' ')) : city + QStringLiteral(", ") + stateAndZip.join(QLatin1Char(' '));
    if (!lastLine.isEmpty())
        lines.append(lastLine);
    return lines.join(QLatin1Char('\n'));
}

const ORVCheckPrintingAddressBook& ORVCheckPrintingAddressBook::systemBook()
{
    // Built on the first call and shared by all callers for the rest of the run.
    static const ORVCheckPrintingAddressBook book;
    return book;
}
