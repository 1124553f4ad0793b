#pragma once
// What an upgrade of a version-5 store repairs once the passes are over, in the destination
// context of the migration (every model access on its queue): the investment transactions of
// stores that came from version 4, transactions without a date, saved reports that no longer
// read back, accounts outside every group, the groups' order of the old source list, balances
// cached by the old program, templates without currency and the budget the overview showed.
// One commit stores it all; its failure fails the upgrade.
#include "Foundation/Progress/ORVFProgressItem.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QString>
#include <QVariantMap>

#include <functional>

class ORVCAccountingContext;

namespace orv {
class MigrationManager;
}

struct ORVTallora5Verification {
    // Restored as the overview's selected budget (null clears it).
    QString previousOverviewSelectedBudgetID;
    // The time undated transactions get.
    orv::Date now;
    // Called on the context's queue just before the one commit (tests make it fail there).
    std::function<void(ORVCAccountingContext&)> willCommit;
};

// The information for the keychain credential migration: the version-4 keychain keys and the
// version-5 document id the passes left among the manager's migration objects; empty when
// neither is there.
QVariantMap orvTallora5MigrationInfo(const orv::MigrationManager& manager);

// Whether the manager's source model is one of version 4 (any of its version identifiers reads
// as 4.0).
bool orvTallora5SourceIsVersion4(const orv::MigrationManager& manager);

// Runs every repair; the issues go to the manager's list. False with the commit's error.
[[nodiscard]] bool orvVerifyTallora5Migration(orv::MigrationManager& manager, const ORVFProgressItemRef& progress,
                                              const ORVTallora5Verification& verification, orv::Error* error);
