#pragma once
// The model work of the tag sheet: the tag a name names, and the confirmed name applied (the
// model's validation, then the rename) or inserted as a new tag. It changes objects of the context
// it is given and never commits. Main thread.

#include "platform/Error.h"

#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingTag;

namespace ORVTagEditorModel {
// The tag of that name, matched as the model matches names; null for none.
std::shared_ptr<ORVCAccountingTag> tagForName(const std::shared_ptr<ORVCAccountingContext>& context, const QString& name);
// Renames the tag (when one is given) or inserts a tag of that name; the tag, or null with the
// model's refusal in `error` (a refused rename still answers its unchanged tag in `tag`).
[[nodiscard]] bool applyName(const std::shared_ptr<ORVCAccountingContext>& context, const QString& name,
                             std::shared_ptr<ORVCAccountingTag>* tag, orv::Error* error);
} // namespace ORVTagEditorModel
