#pragma once
// The context the settings pages read and change: the document engine's main-queue context (the
// document's writable context), and how they save what they changed in it.
#include "platform/Error.h"

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingEngine;
class ORVDocumentAccess;

// None without an engine.
std::shared_ptr<ORVCAccountingContext> orvSettingsMainContext(const std::shared_ptr<ORVCAccountingEngine>& engine);

// Saves what a settings page changed in `context` (the main context, or a child of it) through the
// document's write bracket: a read-only or closed document refuses in the write path's words. On
// any failure the changes go from `context` and the main context, so the page shows what is
// stored. False with the error in words.
[[nodiscard]] bool orvSettingsCommit(const ORVDocumentAccess& access, const std::shared_ptr<ORVCAccountingContext>& context,
                                     orv::Error* error);
