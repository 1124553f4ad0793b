#pragma once
// The context the settings pages read and change: the document engine's main-queue context.
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingEngine;

// None without an engine.
std::shared_ptr<ORVCAccountingContext> orvSettingsMainContext(const std::shared_ptr<ORVCAccountingEngine>& engine);
