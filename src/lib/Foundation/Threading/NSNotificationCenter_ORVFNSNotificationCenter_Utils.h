#pragma once
// Posting notifications on the main thread from any thread. The post is always deferred to the
// main queue, also when the caller is on the main thread: observers run after the caller's
// current main-queue work has ended. The arguments are held until the post has been made.

#include "Foundation/ORVFoundationExport.h"
#include "platform/NotificationCenter.h"

#include <QString>
#include <QVariantMap>

ORV_FOUNDATION_TESTS_EXPORT void orvfPostNotificationOnMainThread(const orv::NotificationCenter& center,
                                                                  const orv::Notification& notification);
ORV_FOUNDATION_TESTS_EXPORT void orvfPostNotificationNameOnMainThread(const orv::NotificationCenter& center, const QString& name,
                                                                      const void* object = nullptr, const QVariantMap& userInfo = {});
