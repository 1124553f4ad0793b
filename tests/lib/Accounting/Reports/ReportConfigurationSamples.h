#pragma once
// One configuration of every configuration type of the registry, with values set where the type
// has any; the golden property lists in tests/fixtures/reports/ hold their stored forms.

#include "Accounting/Reports/Configuration/ORVCAccountingReportConfiguration.h"

#include <QMap>

namespace reportsamples {

// Configuration type → sample.
QMap<QString, ORVCAccountingReportConfigurationRef> sampleConfigurations();

} // namespace reportsamples
