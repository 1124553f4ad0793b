#pragma once
// What cells and separators share: keys they do not define are style attributes, read from their
// style and written to a private mutable copy of it.

#include "Layout/ORVLayoutExport.h"
#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include "platform/KeyValueCoding.h"

class ORV_LAYOUT_TESTS_EXPORT ORVCLayoutStyledElement : public orv::KeyValueCoding {
public:
    ORVCLayoutXMLStylePtr style() const { return m_style; }
    void setStyle(const ORVCLayoutXMLStylePtr& style) { m_style = style ? style->copy() : nullptr; }
    QVariant valueForUndefinedKey(const QString& key) const override;
    [[nodiscard]] bool setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error* error) override;

private:
    ORVCLayoutXMLStylePtr m_style;
};
