#pragma once
// <property key="…" form="…">: sets one property of the enclosing element's object from a typed
// value (numbers, booleans, strings, colours, sizes, empty collections, plain or styled text).

#include "Layout/ORVLayoutExport.h"
#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

#include <QColor>

class ORV_LAYOUT_EXPORT ORVCLayoutXMLPropertyBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    enum StringType {
        NotText = 0,
        StyledText = 1,
        PlainText = 2
    };

    void startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes, ORVCLayoutXMLObjectBuilder* parent) override;
    void endElement(const QString& element) override;
    void checkPointCharactersForStartElement(const QString& element) override;
    bool addAttributedString(const ORVCLayoutAttributedText& text) override;
    // "element" adds to the collection being built.
    void setValueForKey(const QVariant& value, const QString& key) override;

    const QVariant& value() const { return m_value; }
    int stringType() const { return m_stringType; }

    // Colours by the layout forms; empty when the text does not give one.
    static std::optional<QColor> colorFromRGBText(const QString& text);
    static std::optional<QColor> colorFromHexText(const QString& text);
    static std::optional<QColor> systemColorNamed(const QString& name);
    // The application's own named colours (no other bundle's).
    static void registerAssetColor(const QString& name, const QColor& color);
    static bool hasAssetColor(const QString& name);
    static std::optional<QColor> assetColorNamed(const QString& text);

private:
    bool readValue(const ORVCLayoutXMLAttributes& attributes);
    std::optional<double> numberIfPresent(const QString& name, const ORVCLayoutXMLAttributes& attributes, bool* malformed);
    void checkPointCharacters();

    QString m_key;
    QVariant m_value;
    int m_stringType = NotText;
    bool m_isCollection = false;
    ORVCLayoutAttributedText m_runs;
    QString m_plainText;
};
