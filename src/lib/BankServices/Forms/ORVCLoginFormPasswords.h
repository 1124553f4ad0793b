#pragma once
// The passwords of a filled-in login form live in the keychain, never in the form's archive:
// one generic-password item per form (service and account chosen by the caller) holding the
// password components' values in form order.

#include "BankServices/Forms/ORVCLoginForm.h"
#include "BankServices/ORVBankServicesExport.h"
#include "platform/Error.h"

namespace orv {
class Keychain;
}

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCLoginFormPasswords {
public:
    // Every password component of the form, in form order.
    static QList<ORVCLoginFieldComponentRef> passwordComponents(const ORVCLoginForm& form);
    // Writes (adds or replaces) the item with the form's passwords.
    [[nodiscard]] static bool storePasswords(const ORVCLoginForm& form, orv::Keychain& keychain, const QString& service,
                                             const QString& account, orv::Error* error);
    // Puts the stored passwords back into the form's password components (in order; a form of
    // another shape takes none). False when the item is missing or unreadable.
    [[nodiscard]] static bool restorePasswords(ORVCLoginForm& form, orv::Keychain& keychain, const QString& service, const QString& account,
                                               orv::Error* error);
};
