/*
 * Tests an error by domain and code together, and makes only the Cocoa form, which the test itself
 * accepts.
 */
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"

bool orvfIsUserCanceledError(const orv::Error& error)
{
    return error.is(orv::NSCocoaErrorDomain, orv::NSUserCancelledError) || error.is(orv::NSURLErrorDomain, orv::NSURLErrorCancelled);
}

orv::Error orvfUserCancelledErrorWithUserInfo(const QVariantMap& userInfo)
{
    return orv::Error(orv::NSCocoaErrorDomain, orv::NSUserCancelledError, userInfo);
}
