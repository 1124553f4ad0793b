#pragma once
// What the security field's completion reads of the document's securities: the names offered for
// a partial word (a security's name, or its symbol when the name does not begin with the word;
// compared without case, accents or width, sorted by name), the security typed text names, and
// the long display name the field shows. Read on the caller's thread from the context the field
// edits in, as the field's editor does.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingSecurity;

namespace ORVSecurityEditorMatches {

using SecurityRef = std::shared_ptr<ORVCAccountingSecurity>;

// The completion list for a partial word; every security's name (else symbol) for an empty one.
QStringList namesForPartialWord(const std::shared_ptr<ORVCAccountingContext>& context, const QString& partialWord);
// The security that typed text names: by symbol, else the oldest of that name, else by its long
// display name; none for text that names none (in the currency when one is given).
SecurityRef securityForText(const std::shared_ptr<ORVCAccountingContext>& context, const QString& text, const QString& currencyID);
// The name the field shows for the security (empty for none).
QString displayNameLong(const SecurityRef& security);

// The security as the delegate hears it (invalid for none).
QVariant securityObject(const SecurityRef& security);

} // namespace ORVSecurityEditorMatches
