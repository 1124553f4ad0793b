/*
 * Answers the tag field's lookups by wrapping the context's free tag functions and packing their
 * results into QVariants. Without a context, lookups give an invalid value or an empty list.
 */
#include "TransactionEntry/Presenters/ORVTagCompletion.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "platform/KeyValueCoding.h"

#include <algorithm>

namespace {
std::shared_ptr<ORVCAccountingTag> ORVTagCompletionTag(const QVariant& value)
{
    return std::dynamic_pointer_cast<ORVCAccountingTag>(orv::objectFromVariant(value));
}

QVariantList ORVTagCompletionVariants(const QList<std::shared_ptr<ORVCAccountingTag>>& tags)
{
    return orv::variantListFromObjects(tags);
}
} // namespace

// The optional keeps a tag with an empty name apart from a value that holds no tag, which isTag
// relies on.
std::optional<QString> ORVTagCompletion::nameOfTag(const QVariant& value)
{
    const auto tag = ORVTagCompletionTag(value);
    if (!tag)
        return std::nullopt;
    return tag->name();
}

QVariant ORVTagCompletion::tagForName(const QString& name, bool createIfNeeded, orv::Error* error) const
{
    if (!m_context || name.trimmed().isEmpty())
        return {};
    // The leading :: reaches the free function, which this method's own name would otherwise hide.
    return orv::variantFromObject(::tagForName(*m_context, name, createIfNeeded, error));
}

QVariantList ORVTagCompletion::tagsForPartialName(const QString& partialName) const
{
    if (!m_context)
        return {};
    if (!partialName.isEmpty())
        return ORVTagCompletionVariants(::tagsForPartialName(*m_context, partialName));
    auto tags = orderedTags(*m_context);
    // A stable sort keeps tags with equal canonical names in the order orderedTags gave.
    std::stable_sort(tags.begin(), tags.end(),
                     [](const auto& left, const auto& right) { return left->canonicalName() < right->canonicalName(); });
    return ORVTagCompletionVariants(tags);
}
