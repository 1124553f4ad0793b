#pragma once
// The account-connection assistant's actions on its one existing account (the session's
// "selectedPrimaryAccountID"), which its process's action steps name: whether the account
// downloads already, checking its connection again (then downloading into it), looking its site's
// sign-in up again, taking it offline, and bringing the institution catalogue up to date before
// the site list. Registered once in the assistant framework's shared action table by the module.
// Failures of the bank are transitions, not errors; a cancelled operation sends nothing.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

namespace ORVAccountConnectionActions {

ORVMAssistantActionStep::SharedStepActions actions();

// "yes" when the account has a stored connection, else "no".
void performTestSelectedPrimaryAccountHasDownloadEnabled(ORVMAssistantActionStep& step);
// OFX: the stored credentials checked, then the account downloaded through the document:
// "verified", or "rejected-ofx-credentials" (15500) / "rejected-ofx". Direct access: the item
// refreshed at the service, its questions asked through the environment's login coordinator:
// "verified" after the download, "rejected-directaccess-credentials",
// or "rejected-directaccess" with a failure outside the bank service shown. Not connected (or no
// account): "verified" at once.
void performRefreshSelectedPrimaryAccount(ORVMAssistantActionStep& step);
// The site's sources with connection data as "selectedSources" and its "siteData": "login-ofx" or
// "login-directaccess"; "error" when the lookup fails or there is nothing to look up.
void performRetrieveSiteLoginInformationForSelectedAccount(ORVMAssistantActionStep& step);
// The connection and the OFX credentials kept for it removed: "success" (at once without account).
void performRemoveBankServicesInformationForSelectedAccount(ORVMAssistantActionStep& step);
// "done" once the catalogue is refreshed when the server has a newer one, whatever the outcome.
void performRefreshBankCatalog(ORVMAssistantActionStep& step);

} // namespace ORVAccountConnectionActions
