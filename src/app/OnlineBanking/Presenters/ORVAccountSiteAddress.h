#pragma once
// The web address typed for an institution that is not in the catalogue, checked before the
// account configuration takes it. The text is parsed as a URL, never searched for a scheme: a
// text without a scheme is a bank's site and gets "https://", then ".com" when its host has no
// dot. Only http and https addresses with a host are taken; anything else is refused with the
// error "Couldn't format string to URL", code 111, and nothing is written.

#include "platform/Error.h"

#include <QString>

#include <optional>

inline constexpr int ORVAccountSiteAddressErrorCode = 111;
QString ORVAccountSiteAddressErrorDomain();

// The text to store (empty: clear the site), or none with the error.
std::optional<QString> ORVValidatedSiteAddress(const QString& proposed, orv::Error* error);
