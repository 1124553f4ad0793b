/*
 * Forwards to the centre's main-thread post; the variant taking a name first builds the
 * notification, choosing the constructor with an object only for a non-null pointer.
 */
#include "Foundation/Threading/NSNotificationCenter_ORVFNSNotificationCenter_Utils.h"

void orvfPostNotificationOnMainThread(const orv::NotificationCenter& center, const orv::Notification& notification)
{
    center.postOnMainThread(notification);
}

void orvfPostNotificationNameOnMainThread(const orv::NotificationCenter& center, const QString& name, const void* object,
                                          const QVariantMap& userInfo)
{
    center.postOnMainThread(object ? orv::Notification(name, object, userInfo) : orv::Notification(name, userInfo));
}
