#pragma once
// Recognising and making the user-cancelled error, the one every layer reports on cancel.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Error.h"

// True for the Cocoa error 3072 and for a cancelled URL request (URL domain, -999).
ORV_FOUNDATION_EXPORT bool orvfIsUserCanceledError(const orv::Error& error);

// A new Cocoa error 3072 with the given user information.
ORV_FOUNDATION_EXPORT orv::Error orvfUserCancelledErrorWithUserInfo(const QVariantMap& userInfo = {});
