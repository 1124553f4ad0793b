#pragma once
// The group identifier and barrier flag that ORVFOperationQueue attaches to any operation.
// Both may be read and written from any thread.

#include "platform/Operation.h"

#include <QString>

// Null when the operation belongs to no group.
QString orvfGroupID(const orv::Operation& operation);
// A null identifier clears the group.
void orvfSetGroupID(orv::Operation& operation, const QString& groupID);

bool orvfIsBarrierOperation(const orv::Operation& operation);
void orvfSetIsBarrierOperation(orv::Operation& operation, bool isBarrier);

// The operation's single-instance identifier, or null when it offers none.
QString orvfSingleInstanceID(const orv::Operation& operation);
