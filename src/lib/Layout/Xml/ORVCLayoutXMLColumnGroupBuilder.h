#pragma once
// column_group: the columns of a set of rows, with their spacing.

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

class ORVCLayoutXMLColumnGroupBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    bool addLayoutColumn(const ORVCLayoutColumnPtr& column) override;
    void builtObjectFinishedForElement(const QString& element) override;

private:
    QList<ORVCLayoutColumnPtr> m_columns;
};
