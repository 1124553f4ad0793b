#pragma once
// help-item: a help entry, kept in the reader's help manager, never keyed.

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

class ORVCLayoutXMLHelpItemBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    void startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes, ORVCLayoutXMLObjectBuilder* parent) override;
    void builtObjectFinishedForElement(const QString& element) override;

private:
    QString m_helpItemID;
    std::shared_ptr<class ORVCLayoutHelpItem> m_item;
};
