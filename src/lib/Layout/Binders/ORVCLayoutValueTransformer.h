#pragma once
// Value transformers and formatters that bindings and text placeholders use. Layout files name
// transformers; names resolve through a fixed registry filled in code, never by looking code up by
// name at run time. An unknown name is logged once and gives no transformer.

#include "Layout/ORVLayoutExport.h"
#include "platform/Error.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

namespace orv {
class NumberFormatter;
}

class ORV_LAYOUT_EXPORT ORVCLayoutValueTransformer {
public:
    virtual ~ORVCLayoutValueTransformer();
    virtual QVariant transformedValue(const QVariant& value) const = 0;
    virtual bool allowsReverseTransformation() const { return false; }
    // The value as the model keeps it; the value itself when the transformer has no reverse.
    [[nodiscard]] virtual bool reverseTransformedValue(const QVariant& value, QVariant* result, orv::Error* error) const;

    // The registry: the platform's own names ("NSNegateBoolean", "NSIsNil", "NSIsNotNil") are there
    // from the start; libraries add theirs before layouts are read.
    static void registerTransformer(const QString& name, std::shared_ptr<ORVCLayoutValueTransformer> transformer);
    static std::shared_ptr<ORVCLayoutValueTransformer> transformerNamed(const QString& name);
};
using ORVCLayoutValueTransformerPtr = std::shared_ptr<ORVCLayoutValueTransformer>;

// A formatter as bindings and placeholders see it: text for a value, and a value read back.
class ORV_LAYOUT_EXPORT ORVCLayoutFormatter {
public:
    virtual ~ORVCLayoutFormatter();
    virtual QString stringForObjectValue(const QVariant& value) const = 0;
    [[nodiscard]] virtual bool getObjectValue(QVariant* value, const QString& text, orv::Error* error) const = 0;
};
using ORVCLayoutFormatterPtr = std::shared_ptr<ORVCLayoutFormatter>;
Q_DECLARE_METATYPE(ORVCLayoutFormatterPtr)

// A number formatter (the platform's ICU one) as a layout formatter.
class ORV_LAYOUT_EXPORT ORVCLayoutNumberFormatter : public ORVCLayoutFormatter {
public:
    explicit ORVCLayoutNumberFormatter(std::shared_ptr<orv::NumberFormatter> formatter);
    QString stringForObjectValue(const QVariant& value) const override;
    [[nodiscard]] bool getObjectValue(QVariant* value, const QString& text, orv::Error* error) const override;

private:
    std::shared_ptr<orv::NumberFormatter> m_formatter;
};

// A binding through a formatter: values show as the formatter's text and text typed in is read
// back through it (a refused text fails with the formatter's error).
class ORV_LAYOUT_EXPORT ORVCLayoutFormatterTransformer : public ORVCLayoutValueTransformer {
public:
    explicit ORVCLayoutFormatterTransformer(ORVCLayoutFormatterPtr formatter) : m_formatter(std::move(formatter)) {}
    QVariant transformedValue(const QVariant& value) const override;
    bool allowsReverseTransformation() const override { return true; }
    [[nodiscard]] bool reverseTransformedValue(const QVariant& value, QVariant* result, orv::Error* error) const override;

private:
    ORVCLayoutFormatterPtr m_formatter;
};
