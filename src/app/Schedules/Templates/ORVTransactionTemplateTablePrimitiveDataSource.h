#pragma once
// What the template table asks of the one who lists its templates (the settings page). Every
// operation but the first three has a default: one section, no header or footer objects, no
// editing context, changes reported saved, nothing deleted.
#include <QList>
#include <QVariant>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingTransactionTemplate;
class ORVMResponder;
class ORVTransactionTemplateTablePrimitive;

using ORVTransactionTemplateRef = std::shared_ptr<ORVCAccountingTransactionTemplate>;
using ORVTransactionTemplateList = QList<ORVTransactionTemplateRef>;
using ORVTransactionTemplateTableCompletion = std::function<void(bool)>;

class ORVTransactionTemplateTablePrimitiveDataSource {
public:
    virtual ~ORVTransactionTemplateTablePrimitiveDataSource() = default;

    // Counted without loading the section.
    virtual qint64 transactionTemplateTablePrimitiveNumberOfTransactionTemplatesInSection(ORVTransactionTemplateTablePrimitive* table,
                                                                                          qint64 section) = 0;
    // In any order: the table sorts them.
    virtual ORVTransactionTemplateList
    transactionTemplateTablePrimitiveTransactionTemplatesForSection(ORVTransactionTemplateTablePrimitive* table, qint64 section) = 0;
    // Among the data source's own lists; none when it lists no such template.
    virtual ORVTransactionTemplateRef transactionTemplateTablePrimitiveTransactionTemplateForID(ORVTransactionTemplateTablePrimitive* table,
                                                                                                const QString& uniqueID) = 0;

    virtual qint64 numberOfSectionsForTransactionTemplateTablePrimitive(ORVTransactionTemplateTablePrimitive*) { return 1; }
    virtual QVariant transactionTemplateTablePrimitiveRepresentedObjectForSectionHeader(ORVTransactionTemplateTablePrimitive*, qint64)
    {
        return {};
    }
    virtual QVariant transactionTemplateTablePrimitiveRepresentedObjectForSectionFooter(ORVTransactionTemplateTablePrimitive*, qint64)
    {
        return {};
    }
    // A writable context to edit in; none: no inserting, editing or rule and schedule editors.
    virtual std::shared_ptr<ORVCAccountingContext> transactionTemplateTablePrimitiveEditingContext(ORVTransactionTemplateTablePrimitive*)
    {
        return nullptr;
    }
    // After an edit ended (`changed`: it changed something); the completion hears whether it is saved.
    virtual void transactionTemplateTablePrimitiveDidCommitChanges(ORVTransactionTemplateTablePrimitive*, bool changed,
                                                                   const std::shared_ptr<ORVCAccountingContext>&,
                                                                   const ORVTransactionTemplateTableCompletion& completion)
    {
        (void)changed;
        if (completion)
            completion(true);
    }
    // Whether Delete does anything.
    virtual bool implementsDeleteTransactionTemplates() const { return false; }
    // The completion hears whether they are deleted.
    virtual void transactionTemplateTablePrimitiveDeleteTransactionTemplates(ORVTransactionTemplateTablePrimitive*,
                                                                             const ORVTransactionTemplateList&,
                                                                             const ORVTransactionTemplateTableCompletion&)
    {
    }
    // The responder that takes an action before the data source and the table do; none by default.
    virtual ORVMResponder* supplementalTargetForAction(const QString&) { return nullptr; }
    // The data source as a responder (its actions are asked after the supplemental target's).
    virtual ORVMResponder* dataSourceResponder() { return nullptr; }
};
