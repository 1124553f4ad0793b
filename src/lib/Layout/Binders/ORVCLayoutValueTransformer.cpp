#include "Layout/Binders/ORVCLayoutValueTransformer.h"

#include "Foundation/Diagnostics/ORVFLog.h"

#include "platform/format/NumberFormatter.h"

#include <QHash>
#include <QSet>

ORVCLayoutValueTransformer::~ORVCLayoutValueTransformer() = default;
ORVCLayoutFormatter::~ORVCLayoutFormatter() = default;

namespace {

class NegateBooleanTransformer : public ORVCLayoutValueTransformer {
public:
    QVariant transformedValue(const QVariant& value) const override { return !value.toBool(); }
    bool allowsReverseTransformation() const override { return true; }
    bool reverseTransformedValue(const QVariant& value, QVariant* result, orv::Error*) const override
    {
        *result = !value.toBool();
        return true;
    }
};

class IsNilTransformer : public ORVCLayoutValueTransformer {
public:
    explicit IsNilTransformer(bool answerForNil) : m_answerForNil(answerForNil) {}
    QVariant transformedValue(const QVariant& value) const override
    {
        const bool isNil = !value.isValid() || value.isNull();
        return isNil ? m_answerForNil : !m_answerForNil;
    }

private:
    bool m_answerForNil;
};

QHash<QString, ORVCLayoutValueTransformerPtr>& transformerRegistry()
{
    static QHash<QString, ORVCLayoutValueTransformerPtr> registry{
        {QStringLiteral("NSNegateBoolean"), std::make_shared<NegateBooleanTransformer>()},
        {QStringLiteral("NSIsNil"), std::make_shared<IsNilTransformer>(true)},
        {QStringLiteral("NSIsNotNil"), std::make_shared<IsNilTransformer>(false)},
    };
    return registry;
}

} // namespace

bool ORVCLayoutValueTransformer::reverseTransformedValue(const QVariant& value, QVariant* result, orv::Error*) const
{
    *result = value;
    return true;
}

void ORVCLayoutValueTransformer::registerTransformer(const QString& name, std::shared_ptr<ORVCLayoutValueTransformer> transformer)
{
    transformerRegistry().insert(name, std::move(transformer));
}

ORVCLayoutValueTransformerPtr ORVCLayoutValueTransformer::transformerNamed(const QString& name)
{
    const auto found = transformerRegistry().constFind(name);
    if (found != transformerRegistry().constEnd())
        return *found;
    static QSet<QString> logged;
    if (!name.isEmpty() && !logged.contains(name)) {
        logged.insert(name);
        ORVFLog(QStringLiteral("Layout: ignoring the unknown value transformer \"%1\""), name);
    }
    return nullptr;
}

ORVCLayoutNumberFormatter::ORVCLayoutNumberFormatter(std::shared_ptr<orv::NumberFormatter> formatter) : m_formatter(std::move(formatter)) {}

QString ORVCLayoutNumberFormatter::stringForObjectValue(const QVariant& value) const
{
    return m_formatter ? m_formatter->stringForObjectValue(value) : value.toString();
}

bool ORVCLayoutNumberFormatter::getObjectValue(QVariant* value, const QString& text, orv::Error* error) const
{
    if (!m_formatter) {
        *value = text;
        return true;
    }
    return m_formatter->getObjectValue(value, text, nullptr, error);
}

QVariant ORVCLayoutFormatterTransformer::transformedValue(const QVariant& value) const
{
    return m_formatter ? QVariant(m_formatter->stringForObjectValue(value)) : value;
}

bool ORVCLayoutFormatterTransformer::reverseTransformedValue(const QVariant& value, QVariant* result, orv::Error* error) const
{
    if (!m_formatter) {
        *result = value;
        return true;
    }
    return m_formatter->getObjectValue(result, value.toString(), error);
}
