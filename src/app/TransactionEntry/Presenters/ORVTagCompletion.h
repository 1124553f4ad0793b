#pragma once
// The document's tags as the tag field needs them: looked up by name, made when missing, and
// listed for completion, each tag handed out as a QVariant (`orv::variantFromObject`) so that
// the field's controller never touches the model objects. Main thread; the context is the
// editor's main-queue context.

#include "platform/Error.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

class ORVCAccountingContext;

class ORVTagCompletion {
public:
    void setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) { m_context = context; }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_context; }

    // The tag's name when the value holds a tag; nothing otherwise.
    static std::optional<QString> nameOfTag(const QVariant& value);
    static bool isTag(const QVariant& value) { return nameOfTag(value).has_value(); }

    // The tag of that name (names compare by their canonical form); with creation a new tag when
    // none exists. Invalid with the model's error (if any) when there is none.
    QVariant tagForName(const QString& name, bool createIfNeeded, orv::Error* error = nullptr) const;
    // Tags whose canonical name begins with the partial name's, by canonical name; every tag, by
    // canonical name, for an empty one.
    QVariantList tagsForPartialName(const QString& partialName) const;

private:
    std::shared_ptr<ORVCAccountingContext> m_context;
};
