#pragma once
// A register data source for tests: sections of line items held in lists, with a count of every
// fetch per section, an optional number of answers of "not now" per section, and editing that
// hands out a given context and records how edits were finished.
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "platform/store/ManagedObjectContext.h"

#include <QHash>

namespace registertest {

class RecordingResponder : public ORVMResponder {
public:
    explicit RecordingResponder(const QStringList& actions)
    {
        for (const QString& action : actions)
            addAction(action, [this, action](QObject*) { performed.append(action); });
    }
    QStringList performed;
};

class Source : public ORVLineItemTablePrimitiveDataSource {
public:
    QList<ORVLineItemTableLineItems> sections;
    QHash<qint64, int> fetches;
    QHash<qint64, int> notNowAnswers;
    std::optional<bool> showEmptySections;
    QList<QVariant> headerObjects;
    // Editing: the context handed out (none: editing not offered) and the finishes seen.
    std::shared_ptr<ORVCAccountingContext> editingContext;
    bool finishesEdits = true;
    QList<bool> finishedCommits;
    // Commands.
    RecordingResponder* chosenTarget = nullptr;
    RecordingResponder* ownResponder = nullptr;

    qint64 numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive*) override { return sections.size(); }
    qint64 lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive*, qint64 section) override
    {
        return sections.value(section).size();
    }
    std::optional<ORVLineItemTableLineItems> lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive*, qint64 section) override
    {
        ++fetches[section];
        if (notNowAnswers.value(section) > 0) {
            --notNowAnswers[section];
            return std::nullopt;
        }
        return sections.value(section);
    }
    std::shared_ptr<ORVCAccountingLineItem> lineItemTablePrimitiveLineItemForLineItemID(ORVLineItemTablePrimitive*,
                                                                                        const QString& id) override
    {
        for (const auto& section : sections)
            for (const auto& lineItem : section)
                if (lineItem->uniqueID() == id)
                    return lineItem;
        return nullptr;
    }
    QVariant lineItemTablePrimitiveRepresentedObjectForSectionHeader(ORVLineItemTablePrimitive*, qint64 section) override
    {
        return headerObjects.value(section);
    }
    std::optional<bool> lineItemTablePrimitiveShouldShowEmptySection(ORVLineItemTablePrimitive*, qint64) override
    {
        return showEmptySections;
    }
    std::shared_ptr<ORVCAccountingContext>
    lineItemTablePrimitiveAccoutingContextForEditingLineItems(ORVLineItemTablePrimitive*, const ORVLineItemTableLineItems&) override
    {
        return editingContext;
    }
    bool implementsFinishedEditing() const override { return finishesEdits; }
    void lineItemTablePrimitiveFinshedEdtingWithAccountingContext(ORVLineItemTablePrimitive*,
                                                                  const std::shared_ptr<ORVCAccountingContext>& context, bool commit,
                                                                  const ORVLineItemTableCompletion& completion) override
    {
        finishedCommits.append(commit);
        bool saved = true;
        if (commit && context) {
            orv::Error error;
            saved = context->managedObjectContext()->save(&error);
        }
        if (completion)
            completion(saved);
    }
    ORVMResponder* supplementalTargetForAction(const QString& action) override
    {
        return chosenTarget && chosenTarget->respondsToAction(action) ? chosenTarget : nullptr;
    }
    ORVMResponder* dataSourceResponder() override { return ownResponder; }
};

} // namespace registertest
