#pragma once
// What the template side tells the other context extensions. A context extension that wants
// these events derives from this interface beside ORVCAccountingContextExtension; every
// operation is optional (the defaults do nothing and allow every edit). The will/did pairs are
// sent around every deletion of a template, a selector or a recurring transaction, with the
// unique id of the object.

#include "platform/Error.h"

#include <QString>

#include <memory>

class ORVCAccountingTransactionTemplate;

class ORVCAccountingTemplateContextEvents {
public:
    virtual ~ORVCAccountingTemplateContextEvents() = default;

    virtual void willDeleteTransactionTemplateWithId(const QString&) {}
    virtual void didDeleteTransactionTemplateWithId(const QString&) {}
    virtual void willDeleteTemplateSelectorWithId(const QString&) {}
    virtual void didDeleteTemplateSelectorWithId(const QString&) {}
    virtual void willDeleteRecurringTransactionWithId(const QString&) {}
    virtual void didDeleteRecurringTransactionWithId(const QString&) {}
    // Asked before a template is edited; a refusal may hand out its reason.
    [[nodiscard]] virtual bool canEditTransactionTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>&, orv::Error*)
    {
        return true;
    }
};
