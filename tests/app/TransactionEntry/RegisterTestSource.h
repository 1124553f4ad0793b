#pragma once
// A register filter for tests: sections of line items held in lists, with a count of every
// fetch per section, an optional number of answers of "not now" per section, and editing that
// hands out a given context and records how edits were finished.
#include "TransactionEntry/Public/ORVLineItemTableModel.h"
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

// A filter of the register model over held lists. Line items are looked up by id in
// `lookupContext`, else in the editing context, else in the context the held line items live in.
class Source : public ORVLineItemTableModel {
public:
    QList<ORVLineItemTableLineItems> sections;
    QHash<qint64, int> fetches;
    QHash<qint64, int> notNowAnswers;
    std::optional<bool> showEmptySections;
    QList<QVariant> headerObjects;
    // Editing: the context handed out (none: editing not offered) and the finishes seen.
    std::shared_ptr<ORVCAccountingContext> editingContext;
    std::shared_ptr<ORVCAccountingContext> lookupContext;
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
    QVariant lineItemTablePrimitiveRepresentedObjectForSectionHeader(ORVLineItemTablePrimitive*, qint64 section) override
    {
        return headerObjects.value(section);
    }
    std::optional<bool> lineItemTablePrimitiveShouldShowEmptySection(ORVLineItemTablePrimitive*, qint64) override
    {
        return showEmptySections;
    }
    std::shared_ptr<ORVCAccountingContext> readingContext() const override
    {
        if (lookupContext)
            return lookupContext;
        if (editingContext)
            return editingContext;
        // The context the held line items live in.
        for (const auto& section : sections)
            for (const auto& lineItem : section)
                if (lineItem && lineItem->managedObjectContext())
                    return ORVCAccountingContext::findAccountingContextForManagedObjectContext(*lineItem->managedObjectContext());
        return nullptr;
    }
    ORVLineItemTableEditing* editing() const override { return finishesEdits ? &m_editing : nullptr; }
    ORVMResponder* supplementalTargetForAction(const QString& action) override
    {
        return chosenTarget && chosenTarget->respondsToAction(action) ? chosenTarget : nullptr;
    }
    ORVMResponder* ownerResponder() const override { return ownResponder; }

private:
    // Hands out the editing context and saves a committed edit straight into its store.
    class Editing : public ORVLineItemTableEditing {
    public:
        explicit Editing(Source& source) : m_source(source) {}
        std::shared_ptr<ORVCAccountingContext> contextForEditing() const override { return m_source.editingContext; }
        void finishEditing(const std::shared_ptr<ORVCAccountingContext>& context, bool commit, const std::function<void()>& committed,
                           const std::function<void(bool)>& completion, const QString&) override
        {
            m_source.finishedCommits.append(commit);
            bool saved = true;
            if (commit && context) {
                orv::Error error;
                saved = context->managedObjectContext()->save(&error);
                if (saved && committed)
                    committed();
            }
            if (completion)
                completion(saved);
        }

    private:
        Source& m_source;
    };
    mutable Editing m_editing{*this};
};

} // namespace registertest
