#pragma once
// row: cells placed column after column, separators at the next free column.

#include "Layout/ORVLayoutExport.h"
#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

class ORV_LAYOUT_EXPORT ORVCLayoutXMLRowBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    bool addRowCell(const ORVCLayoutRowCellPtr& cell) override;
    bool addRowCellSeparator(const ORVCLayoutRowCellSeparatorPtr& separator) override;
    bool addLayoutColumnGroup(const ORVCLayoutColumnGroupPtr& group) override;

private:
    quint64 m_columnIndex = 0;
};
