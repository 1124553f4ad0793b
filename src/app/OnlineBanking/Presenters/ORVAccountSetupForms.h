#pragma once
// What the account-setup screens show and store, read from and written to the model here so that
// the steps hold no model type: the account classes a new account may have, the currencies it may
// be kept in and the formatter of its balance, the account a screen is about, the property's stored
// address and the country list. Main thread; the context is the session's main-queue context.
#include "platform/Error.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVAccountConfiguration;
class ORVCAccountingContext;
class ORVFNumberFormatter;

struct ORVAccountSetupChoice {
    QString title;
    QString code; // a class's number or a currency's code
    bool operator==(const ORVAccountSetupChoice&) const = default;
};

struct ORVAccountSetupAccount {
    QString name;
    quint64 accountClass = 0;
};

struct ORVAccountSetupAddress {
    QString street;
    QString city;
    QString state;
    QString postalCode;
    QString countryCode;
    bool operator==(const ORVAccountSetupAddress&) const = default;
};

namespace ORVAccountSetupForms {

// The classes of accounts set up by hand, each with its display name, in class order: the asset,
// banking, investment, liability, loan and revolving-debt classes (no categories, no equity);
// only those of `allowed` unless it is empty.
QList<ORVAccountSetupChoice> accountClassChoices(const QSet<quint64>& allowed = {});
// The asset classes among them (a house, a car, another asset), which the account-type question's
// asset way offers.
QSet<quint64> assetAccountClasses();
// The kind the asset screen proposes after the account-type question: real estate for a house;
// for another asset the kind already chosen when it is an asset kind other than real estate,
// else the plain asset kind.
quint64 proposedAssetAccountClass(bool house, quint64 chosen);

// The currencies the configuration offers, "<code> – <name>", and the one it is kept in.
QList<ORVAccountSetupChoice> currencyChoices(const ORVAccountConfiguration& configuration);
QString currencyCode(ORVAccountConfiguration& configuration);
void setCurrencyCode(ORVAccountConfiguration& configuration, const QString& code);
// The number formatter of the configuration's currency.
std::shared_ptr<ORVFNumberFormatter> balanceFormatter(ORVAccountConfiguration& configuration);

// The account of the id in the context; none when there is none.
std::optional<ORVAccountSetupAccount> accountForId(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID);

// The account's stored real-estate address, without making one.
std::optional<ORVAccountSetupAddress> storedAddress(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID);
// Stores the address (made for a real-estate account when missing; nothing for another account)
// and commits the context; false with the commit's error.
bool storeAddress(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID, const ORVAccountSetupAddress& address,
                  orv::Error* error);

// ICU's ISO country codes, each named in the locale (empty: the current locale), in the order of
// their names as the locale sorts them.
QList<ORVAccountSetupChoice> countries(const QString& localeName = {});
// The locale's country code; empty for a locale without a territory (C, POSIX, "en").
QString localeCountryCode(const QString& localeName = {});

} // namespace ORVAccountSetupForms
