/*
 * Translates attribute types to model-file names and back through one table, and builds the text
 * an attribute adds to its entity's version hash. That text uses the same names, so renaming a
 * type in the table changes the hash text as well as what model files can say.
 */
#include "platform/store/AttributeDescription.h"

#include <array>
#include <utility>

namespace orv {

namespace {
constexpr std::array<std::pair<AttributeType, const char*>, 10> kTypeNames{{
    {AttributeType::Integer16, "integer16"},
    {AttributeType::Integer32, "integer32"},
    {AttributeType::Integer64, "integer64"},
    {AttributeType::Double, "double"},
    {AttributeType::Boolean, "boolean"},
    {AttributeType::String, "string"},
    {AttributeType::Decimal, "decimal"},
    {AttributeType::Date, "date"},
    {AttributeType::Binary, "binary"},
    {AttributeType::Transformable, "transformable"},
}};
} // namespace

QString attributeTypeName(AttributeType type)
{
    for (const auto& [candidate, name] : kTypeNames)
        if (candidate == type)
            return QString::fromLatin1(name);
    return {};
}

std::optional<AttributeType> attributeTypeFromName(const QString& name)
{
    for (const auto& [type, candidate] : kTypeNames)
        if (name == QLatin1String(candidate))
            return type;
    return std::nullopt;
}

// An optional decimal "amount" gives "A|amount|decimal|o", with "|f" added only when it is
// folded-indexed. Default value, plain index, transformer and renaming identifier stay out, so
// changing them leaves the text alone.
QString AttributeDescription::versionHashText() const
{
    const QString text =
        QStringLiteral("A|%1|%2|%3").arg(m_name, attributeTypeName(m_type), m_optional ? QStringLiteral("o") : QStringLiteral("r"));
    return m_foldedIndexed ? text + QStringLiteral("|f") : text;
}

bool AttributeDescription::isUniqueID() const
{
    return m_name == QLatin1String("pUniqueID") || m_name == QLatin1String("uniqueID") || m_name == QLatin1String("pUniqueId");
}

} // namespace orv
