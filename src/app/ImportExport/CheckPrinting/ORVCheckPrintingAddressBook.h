#pragma once
// The address book that printed checks take the payer's, the bank's and the payee's blocks from:
// the user's own card and the cards searched by name and organization. This platform has no
// system address book the program can count on, so the default book holds no cards; a book of
// its own (tests, a future contacts bridge) derives from it.
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// One postal address of a card; the keys of the address dictionary.
namespace ORVCheckPrintingAddressKeys {
inline const QString street = QStringLiteral("Street");
inline const QString city = QStringLiteral("City");
inline const QString state = QStringLiteral("State");
inline const QString zip = QStringLiteral("ZIP");
inline const QString country = QStringLiteral("Country");
inline const QString countryCode = QStringLiteral("CountryCode");
} // namespace ORVCheckPrintingAddressKeys

struct ORVCheckPrintingAddressCard {
    QString firstName;
    QString lastName;
    QString organization;
    QList<QVariantMap> addresses;
    // Index of the primary address in `addresses`; -1 when none is marked.
    int primaryAddressIndex = -1;

    // The primary address when its index lies within the list, else the first, else none.
    std::optional<QVariantMap> chosenAddress() const;
};

class ORVCheckPrintingAddressBook {
public:
    virtual ~ORVCheckPrintingAddressBook() = default;

    // The user's own card.
    virtual std::optional<ORVCheckPrintingAddressCard> me() const { return std::nullopt; }
    // Every card, in the book's order.
    virtual QList<ORVCheckPrintingAddressCard> cards() const { return {}; }

    // The cards, in the book's order, that the test accepts.
    QList<ORVCheckPrintingAddressCard> search(const std::function<bool(const ORVCheckPrintingAddressCard&)>& test) const;

    // The address written as the book writes it (street lines, then "City, State ZIP"), without
    // the country: checks are mailed inside the payer's country.
    static QString payerAddressFromDictionary(const QVariantMap& address);

    // The book the program uses: one without cards.
    static const ORVCheckPrintingAddressBook& systemBook();
};

// A book held in memory: cards added in order, an own card set apart.
class ORVCheckPrintingInMemoryAddressBook : public ORVCheckPrintingAddressBook {
public:
    std::optional<ORVCheckPrintingAddressCard> me() const override { return m_me; }
    QList<ORVCheckPrintingAddressCard> cards() const override { return m_cards; }
    void setMe(const std::optional<ORVCheckPrintingAddressCard>& card) { m_me = card; }
    void addCard(const ORVCheckPrintingAddressCard& card) { m_cards.append(card); }

private:
    std::optional<ORVCheckPrintingAddressCard> m_me;
    QList<ORVCheckPrintingAddressCard> m_cards;
};
