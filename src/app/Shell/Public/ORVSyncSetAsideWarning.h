#pragma once
// The warning of a cloud synchronisation that succeeded but left out server records it could not
// read: how many, in words. The set-up's first synchronisation shows it and the document's
// background sync keeps it, both as the document's cloud-sync status entry; the records the run
// could read are in the document all the same.
#include "platform/Error.h"

#include <QString>

namespace ORVSyncSetAsideWarning {
// The domain and code of the warning.
inline const QString errorDomain = QStringLiteral("ORVSyncSetupErrorDomain");
inline constexpr qint64 errorCode = 3;

// "N items from the server could not be read and were left out." (one: "1 item … was left out."),
// with what became of the rest as its recovery suggestion; null when nothing was left out.
orv::Error warningForCount(quint64 count);
} // namespace ORVSyncSetAsideWarning
