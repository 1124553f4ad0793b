#pragma once
// Bounds on what the record reader learns from other devices' data for the rest of the process:
// field descriptions, placeholder record types and enumeration maps, each limited in number and
// in name length. A record that would go past a bound is refused as malformed; nothing past the
// bound is kept. The counts only grow; tests may lower the limits.

#include "SyncServices/ORVSyncServicesExport.h"

#include <QString>

namespace ORVCSyncLearningBounds {
enum class Kind {
    FieldDescription,
    PlaceholderRecordType,
    EnumerationMap
};

inline constexpr int DefaultMaximumCount = 1000;
inline constexpr int DefaultMaximumNameLength = 256;

// Counts one learned item of the kind when its name fits and the count stays within the bound;
// false (counting nothing) otherwise.
bool tryLearn(Kind kind, const QString& name);
ORV_SYNC_SERVICES_TESTS_EXPORT int learnedCount(Kind kind);
ORV_SYNC_SERVICES_TESTS_EXPORT int maximumCount(Kind kind);
ORV_SYNC_SERVICES_TESTS_EXPORT void setMaximumCount(Kind kind, int maximum);
int maximumNameLength();
void setMaximumNameLength(int maximum);
} // namespace ORVCSyncLearningBounds
