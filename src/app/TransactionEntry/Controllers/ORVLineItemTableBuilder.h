#pragma once
// The layout element "line-item-table": a register whose style comes from "line-item-style"
// ("register", "statement", "reminder", "reconcile", "search", "report", "asset"; a missing or
// unknown word is logged and reads as "register") and whose modal editing from "edit-modal". Its
// "header" and "footer" children become the section header and footer, "floats" their floating.

#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVSectionedTableBuilder.h"

#include <optional>

class ORVLineItemTableBuilder : public ORVSectionedTableBuilder<ORVLineItemTablePrimitive> {
public:
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;

    // The style of an attribute word (none: the attribute is missing), with the log line it calls for.
    static qint64 lineItemStyleForAttribute(const std::optional<QString>& word, QString* logLine);
};
