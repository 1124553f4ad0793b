#pragma once
// What the login coordinator reads of the service's objects: the screens of its questions (the
// bank's sign-in, a multi-factor challenge, the search of one kind of account) made from the
// content services, the site and the challenge, and the service-account token fetched from the
// authentication controller, asking for new credentials through the given prompt when the stored
// ones are refused. The coordinator adds the buttons and the answers.
#include "OnlineBanking/Presenters/ORVDirectAccessLoginScreenDescription.h"
#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"

#include <QList>

namespace ORVDirectAccessLoginScreens {

// The services' container names in the order of the names: "Bank", "Bank, and Credit Card",
// "Bank, Credit Card, and Investment"; an unnamed container is an empty name.
QString containerList(const QList<std::shared_ptr<ORVCContentService>>& services);
QString siteName(const std::shared_ptr<ORVCBankServicesSiteData>& site);

// Status 1: "Sign in to <site>", the message naming the containers, the first service's (by
// container name) home page and form, the previous attempt's error.
ORVDirectAccessLoginScreenDescriptionRef signInScreen(const QList<std::shared_ptr<ORVCContentService>>& services,
                                                      const std::shared_ptr<ORVCBankServicesSiteData>& site,
                                                      const orv::Error& previousError);
// Status 2: the site's name as title, the challenge's error, its time-out and form.
ORVDirectAccessLoginScreenDescriptionRef multiFactorScreen(const std::shared_ptr<ORVCBankServicesSiteData>& site,
                                                           const std::shared_ptr<ORVCMfaRefreshInfo>& info);
// Status 3: "Searching for <container in lower case> accounts at <site>...".
ORVDirectAccessLoginScreenDescriptionRef busyScreen(const std::shared_ptr<ORVCContentService>& service,
                                                    const std::shared_ptr<ORVCBankServicesSiteData>& site);

// Asks for the service account's user name and password; the answer function takes them, or
// `cancelled` true.
using CredentialsAnswer = std::function<void(const QString& user, const QString& password, bool cancelled)>;
using CredentialsPrompt = std::function<void(CredentialsAnswer answer)>;
// The controller's token for the stored credentials; with a prompt, refused or missing
// credentials are asked for until a sign-in works or the user cancels. Without a controller the
// handler gets neither token nor error at once.
void fetchServiceAccountToken(const std::shared_ptr<ORVSAuthenticationController>& controller, CredentialsPrompt prompt,
                              ORVDirectAccessLoginCoordinator::TokenHandler handler);

} // namespace ORVDirectAccessLoginScreens
