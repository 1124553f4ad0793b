#pragma once
// <bold>, <italic>, <apply>: a run of styled text handed to the enclosing text.

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

class ORVCLayoutXMLInlineStyleBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    enum class Kind {
        Apply,
        Bold,
        Italic
    };
    explicit ORVCLayoutXMLInlineStyleBuilder(Kind kind) : m_kind(kind) {}
    ORVCLayoutXMLStylePtr styleForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void checkPointCharactersForStartElement(const QString& element) override;
    void endElement(const QString& element) override;
    bool addAttributedString(const ORVCLayoutAttributedText& text) override;

private:
    void handOverCharacters();
    Kind m_kind;
};
