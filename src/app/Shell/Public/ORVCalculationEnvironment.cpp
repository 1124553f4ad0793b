/*
 * Defines the interfaces' virtual destructors out of line, which anchors their vtables in one
 * object file.
 */
#include "Shell/Public/ORVCalculationEnvironment.h"

ORVCalculationOwner::~ORVCalculationOwner() = default;
ORVCalculationEnvironment::~ORVCalculationEnvironment() = default;
ORVCalculationEnvironmentProvider::~ORVCalculationEnvironmentProvider() = default;
