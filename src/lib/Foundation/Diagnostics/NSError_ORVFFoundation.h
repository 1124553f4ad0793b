#pragma once
// Recognising and making the user-cancelled error, the one every layer reports on cancel.

#include "platform/Error.h"

// True for the Cocoa error 3072 and for a cancelled URL request (URL domain, -999).
bool orvfIsUserCanceledError(const orv::Error& error);

// A new Cocoa error 3072 with the given user information.
orv::Error orvfUserCancelledErrorWithUserInfo(const QVariantMap& userInfo = {});
