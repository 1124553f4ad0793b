/*
 * Passes the definition and parent on to the report editor base and adds no behaviour.
 */
#include "Investments/Controllers/ORVHoldingReportViewController.h"

ORVHoldingReportViewController::ORVHoldingReportViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent)
    : ORVReportEditorViewController(definition, parent)
{
}

ORVHoldingReportViewController::~ORVHoldingReportViewController() = default;
