#pragma once
// The completion of the transaction editor's security field. The investments module owns it and
// lends its maker when it registers (this module may not include that one): the editor's field
// controllers make one for each security field, hand it the edit's context and the account's
// currency, and tell it the transaction's security; it reports to the field's owner. Without a
// maker the field completes nothing.
#include "TransactionEntry/Public/ORVTextEditingControllerDelegate.h"

#include <QString>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingSecurity;
class QLineEdit;
class QObject;

class ORVSecurityFieldCompletion {
public:
    virtual ~ORVSecurityFieldCompletion();

    // The object the completion is (a child of its field, going with it).
    virtual QObject* completionObject() = 0;
    // Not owned; the owner clears it before it goes.
    virtual void setDelegate(ORVTextEditingControllerDelegate* delegate) = 0;
    virtual void setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) = 0;
    // The unique id of the currency securities are looked up in (none: every security matches).
    virtual void setCurrencyID(const QString& currencyID) = 0;
    // Rewrites the field's text with the security's name.
    virtual void setSelectedSecurity(const std::shared_ptr<ORVCAccountingSecurity>& security) = 0;
    // Whether text that names no security opens the sheet that creates one (off as made).
    virtual void setSupportsCreation(bool supportsCreation) = 0;

    // Makes the completion serving `field`, owned by it; none without a maker.
    using Maker = std::function<ORVSecurityFieldCompletion*(QLineEdit* field)>;
    static void setMaker(Maker maker);
    static ORVSecurityFieldCompletion* makeCompletionForField(QLineEdit* field);
};
