/*
 * Supplies the account-setup screens with plain titles, codes and addresses, and writes their
 * answers back to the configuration or the accounting context. Choices pair a title to show with a
 * code to hand back, such as the currency code that setCurrencyCode() takes. Model reads and
 * writes run inside performBlockAndWait and copy values in or out, so no account or address record
 * leaves the block. The country functions rest on ICU and share one rule for an empty locale name.
 */
#include "OnlineBanking/Presenters/ORVAccountSetupForms.h"

#include "OnlineBanking/Public/ORVAccountConfiguration.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportRealEstateAddress.h"

#include <QCollator>
#include <QLocale>

#include <unicode/uloc.h>

#include <algorithm>

namespace {

// An empty name stands for the current default locale, in the form "de_CH".
QString accountSetupFormsLocaleName(const QString& localeName)
{
    return localeName.isEmpty() ? QLocale().name() : localeName;
}

} // namespace

QList<ORVAccountSetupChoice> ORVAccountSetupForms::accountClassChoices(const QSet<quint64>& allowed)
{
    QList<quint64> classes;
    for (const ORVCAccountSubType subType : {ORVCAccountSubTypeOtherAsset, ORVCAccountSubTypeCashAndBank, ORVCAccountSubTypeInvestment,
                                             ORVCAccountSubTypeOtherLiability, ORVCAccountSubTypeLoan, ORVCAccountSubTypeRevolvingDebt})
        for (const ORVCAccountClass accountClass : ORVCAccountingAccountBaseClassTables::accountClassesForSubType(subType))
            classes.append(quint64(accountClass));
    // The classes were gathered subtype by subtype, so they need sorting to come out in the order
    // of their numbers.
    std::sort(classes.begin(), classes.end());
    QList<ORVAccountSetupChoice> choices;
    for (const quint64 accountClass : classes) {
        // An empty set means no restriction here, unlike the allowed classes of the
        // existing-accounts list, where an empty set allows none.
        if (!allowed.isEmpty() && !allowed.contains(accountClass))
            continue;
        const auto name = ORVCAccountingAccountBaseClassTables::displayableNameForAccountClass(static_cast<ORVCAccountClass>(accountClass));
        // The code is the class number as decimal text, so a caller has to turn it back into a
        // number. A class with no name or an empty one is left out.
        if (name && !name->isEmpty())
            choices.append({*name, QString::number(accountClass)});
    }
    return choices;
}

QSet<quint64> ORVAccountSetupForms::assetAccountClasses()
{
    QSet<quint64> classes;
    for (const ORVCAccountClass accountClass : ORVCAccountingAccountBaseClassTables::accountClassesForSubType(ORVCAccountSubTypeOtherAsset))
        classes.insert(quint64(accountClass));
    return classes;
}

quint64 ORVAccountSetupForms::proposedAssetAccountClass(bool house, quint64 chosen)
{
    if (house)
        return ORVCAccountClassRealEstate;
    // With house false, a chosen real-estate class falls back to the plain asset class although it
    // is an asset class itself; so does a bank class, which is not in the asset set. Another asset
    // class is kept as chosen.
    return chosen != ORVCAccountClassRealEstate && assetAccountClasses().contains(chosen) ? chosen : quint64(ORVCAccountClassAsset);
}

QList<ORVAccountSetupChoice> ORVAccountSetupForms::currencyChoices(const ORVAccountConfiguration& configuration)
{
    QList<ORVAccountSetupChoice> choices;
    for (const auto& currency : configuration.currencies())
        if (currency)
            choices.append({QStringLiteral("%1 \u2013 %2").arg(currency->code(), currency->name()), currency->code()});
    return choices;
}

QString ORVAccountSetupForms::currencyCode(ORVAccountConfiguration& configuration)
{
    const auto currency = configuration.accountCurrencyInfo();
    return currency ? currency->code() : QString();
}

void ORVAccountSetupForms::setCurrencyCode(ORVAccountConfiguration& configuration, const QString& code)
{
    // A code for which no currency is found leaves the configuration's currency as it was, and the
    // caller is not told.
    if (auto currency = ORVCAccountingCurrencyInfo::currencyForCode(code))
        configuration.setAccountCurrencyInfo(std::move(currency));
}

std::shared_ptr<ORVFNumberFormatter> ORVAccountSetupForms::balanceFormatter(ORVAccountConfiguration& configuration)
{
    const auto currency = configuration.accountCurrencyInfo();
    // The result is null when the configuration has no currency, so callers must check it before
    // formatting.
    return currency ? currency->formatter() : nullptr;
}

std::optional<ORVAccountSetupAccount> ORVAccountSetupForms::accountForId(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                         const QString& accountID)
{
    if (!context || accountID.isEmpty())
        return std::nullopt;
    std::optional<ORVAccountSetupAccount> found;
    context->performBlockAndWait([&] {
        // Name and class are copied while still inside the context's block; the account itself is
        // not handed out.
        if (const auto account = context->primaryAccountForId(accountID))
            found = ORVAccountSetupAccount{account->name(), account->accountClass()};
    });
    return found;
}

std::optional<ORVAccountSetupAddress> ORVAccountSetupForms::storedAddress(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                          const QString& accountID)
{
    if (!context || accountID.isEmpty())
        return std::nullopt;
    std::optional<ORVAccountSetupAddress> found;
    context->performBlockAndWait([&] {
        const auto imports = importContextExtension(*context);
        // The false argument keeps this a pure read: an account without an address gives no result
        // instead of a new, empty record.
        if (const auto record = imports ? imports->findRealEstateAddressForAccountID(accountID, false) : nullptr)
            found = ORVAccountSetupAddress{record->street(), record->city(), record->state(), record->postalCode(), record->countryCode()};
    });
    return found;
}

bool ORVAccountSetupForms::storeAddress(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                                        const ORVAccountSetupAddress& address, orv::Error* error)
{
    // Without a context nothing can be stored, so the caller gets a write-permission error rather
    // than a silent false.
    if (!context)
        return orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError));
    bool committed = false;
    context->performBlockAndWait([&] {
        // The import model makes an address only for a real-estate account; the context is
        // committed either way.
        const auto imports = importContextExtension(*context);
        // The true argument lets a missing record be made. When none comes back, the fields are
        // skipped.
        if (const auto record = imports ? imports->findRealEstateAddressForAccountID(accountID, true) : nullptr) {
            record->setStreet(address.street);
            record->setState(address.state);
            record->setCity(address.city);
            record->setPostalCode(address.postalCode);
            record->setCountryCode(address.countryCode);
        }
        // The result reports the commit alone. For an account that takes no address it can still
        // be true, so true does not prove that an address was written.
        committed = context->commitChangesAndWait(error);
    });
    return committed;
}

QList<ORVAccountSetupChoice> ORVAccountSetupForms::countries(const QString& localeName)
{
    const QByteArray display = accountSetupFormsLocaleName(localeName).toUtf8();
    QList<ORVAccountSetupChoice> list;
    // ICU's list ends with a null pointer, which stops the loop; the first test covers a null
    // list.
    for (const char* const* country = uloc_getISOCountries(); country && *country; ++country) {
        // ICU reads the country out of a full locale id, and a bare "FR" would be taken for a
        // language. The prefix makes it "und_FR", an undetermined language in France.
        const QByteArray locale = QByteArrayLiteral("und_") + QByteArray(*country);
        UChar name[128] = {};
        // The status must start fresh for each country, because ICU functions do nothing when
        // handed a failed status; one failure would otherwise spoil all later names.
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = uloc_getDisplayCountry(locale.constData(), display.constData(), name, 128, &status);
        const QString code = QString::fromLatin1(*country);
        // A failed lookup, including a name too long for the 128 units, shows the code as the
        // title, so the country stays in the list. The length is passed because a name that fills
        // the buffer has no terminator.
        list.append({U_SUCCESS(status) && length > 0 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(name), length) : code, code});
    }
    // A person looks a country up by its name: in the code's order Andorra came before the United
    // Arab Emirates and Afghanistan. The names sort as the locale sorts words.
    QCollator collator{QLocale(accountSetupFormsLocaleName(localeName))};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort is stable, so titles that compare equal keep the order in which ICU listed them.
    std::stable_sort(list.begin(), list.end(), [&collator](const ORVAccountSetupChoice& a, const ORVAccountSetupChoice& b) {
        return collator.compare(a.title, b.title) < 0;
    });
    return list;
}

QString ORVAccountSetupForms::localeCountryCode(const QString& localeName)
{
    const QByteArray locale = accountSetupFormsLocaleName(localeName).toUtf8();
    char country[16] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getCountry(locale.constData(), country, sizeof(country) - 1, &status);
    // "de_CH" gives "CH"; "en" succeeds with length 0 and gives an empty string, the same answer
    // as a failure.
    return U_SUCCESS(status) && length > 0 ? QString::fromLatin1(country, length) : QString();
}
