#pragma once
// The group identifier and barrier flag that ORVFOperationQueue attaches to any operation.
// Both may be read and written from any thread.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Operation.h"

#include <QString>

// Null when the operation belongs to no group.
ORV_FOUNDATION_TESTS_EXPORT QString orvfGroupID(const orv::Operation& operation);
// A null identifier clears the group.
ORV_FOUNDATION_TESTS_EXPORT void orvfSetGroupID(orv::Operation& operation, const QString& groupID);

ORV_FOUNDATION_TESTS_EXPORT bool orvfIsBarrierOperation(const orv::Operation& operation);
ORV_FOUNDATION_TESTS_EXPORT void orvfSetIsBarrierOperation(orv::Operation& operation, bool isBarrier);

// The operation's single-instance identifier, or null when it offers none.
ORV_FOUNDATION_TESTS_EXPORT QString orvfSingleInstanceID(const orv::Operation& operation);
