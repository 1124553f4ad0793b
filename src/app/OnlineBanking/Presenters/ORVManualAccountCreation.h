#pragma once
// The model work of setting up an account by hand: the account the configuration describes, in
// its currency and with a unique name, its one starting-balance transaction, and its institution
// (an organization of the same name reused, else a new one).
//
// The work runs in a scratch child of the assistant's context, is committed into that context,
// and that context into its parent. When either commit fails nothing of the attempt is left in the
// assistant's context, so trying again makes one account, not two. Main thread only; the given
// context is a main-queue context.

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ORVAccountConfiguration;
class ORVCAccountingContext;
class ORVCAccountingPrimaryAccount;
class ORVSecurityFixup;

// A site of the institution catalogue as the account setup reads it.
struct ORVAccountSetupSite {
    QString organizationName; // empty: the site has no organization
    QUrl url;
};

class ORVManualAccountCreation {
public:
    using Clock = std::function<orv::Date()>;

    // The clock gives "now" (the system clock when none).
    explicit ORVManualAccountCreation(Clock clock = {});

    using Fixups = QList<std::shared_ptr<ORVSecurityFixup>>;

    // Makes the account; its unique id, or none with the error (of the account's creation or of
    // a commit). Each lot of the fix-ups (the holdings entered for a new investment account), in
    // order, becomes a purchase on its date, and the starting balance moves to the day before the
    // earliest lot that lies before the balance date.
    std::optional<QString> createAccount(ORVAccountConfiguration& configuration, const std::shared_ptr<ORVCAccountingContext>& context,
                                         orv::Error* error, const Fixups& fixups = {});

    // A new primary account of the class in the currency of the code (the currency inserted when
    // the document has none), its name made unique when another account has it. Call on the
    // context's queue.
    static std::shared_ptr<ORVCAccountingPrimaryAccount> createAccountOfClass(quint64 accountClass, const QString& name,
                                                                              const QString& currencyCode, ORVCAccountingContext& context,
                                                                              orv::Error* error);

    // Brings the account's balance at the end of `compareDate` (now when none) to `balance` with a
    // "STARTING BALANCE" adjustment dated `adjustmentDate` (else the compare date); an account
    // without line items always gets one, of zero when the balances agree. Nothing without a
    // balance. Call on the account's context's queue.
    void adjustBalanceForAccount(ORVCAccountingPrimaryAccount& account, const std::optional<orv::Date>& compareDate,
                                 const std::optional<orv::Decimal>& balance, const std::optional<orv::Date>& adjustmentDate) const;

    // The transition that routes the assistant by the kind of account the class is: "asset",
    // "cash" (the Cash class), "bank" (the other banking classes and any class of no other kind),
    // "investment", "liability", "loan" or "credit".
    static QString transitionForAccountClass(quint64 accountClass);

    // The catalogue's site of the id (the shared catalogue's site records); none when unknown or
    // when the catalogue cannot be read.
    static std::optional<ORVAccountSetupSite> catalogueSiteForId(const QString& siteId);
    // A known site with an organization gives the configuration its institution's name and web
    // site; then "web" when the configuration has a site, else "manual".
    static QString transitionForSite(const std::optional<ORVAccountSetupSite>& site, ORVAccountConfiguration& configuration);

private:
    orv::Date now() const;
    std::shared_ptr<ORVCAccountingPrimaryAccount> makeAccount(ORVAccountConfiguration& configuration, const Fixups& fixups,
                                                              ORVCAccountingContext& scratch, orv::Error* error) const;
    // Books the lots of the fix-ups; moves `openingDate` before every lot that precedes it.
    static void insertLots(ORVCAccountingPrimaryAccount& account, const Fixups& fixups, ORVCAccountingContext& scratch,
                           orv::Date& openingDate);

    Clock m_clock;
};
