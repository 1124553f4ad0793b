#pragma once
// What differs between registers, which each filter of the register model (ORVLineItemTableModel)
// answers: sections and their line items (the register sorts them), the count of a section and
// reading by place, the optional header and footer objects, whether empty sections show, and the
// optional commands (deletion, paste, the reconcile toggle, drops). What every register answers
// alike (the lookup by unique id, the editing bracket, the owner's responder) is the model's own.
// Optional operations have defaults that mean "not offered". Main thread.

#include "Layout/Tables/ORVCLayoutRowIndexPath.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVLineItemTablePrimitive;
class ORVMResponder;
class ORVLineItemDescriptor;
struct ORVMLayoutTableDraggingInfo;

using ORVLineItemTableLineItems = QList<std::shared_ptr<ORVCAccountingLineItem>>;
using ORVLineItemTableCompletion = std::function<void(bool success)>;

class ORVLineItemTablePrimitiveDataSource {
public:
    virtual ~ORVLineItemTablePrimitiveDataSource();

    virtual qint64 numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive* table) = 0;
    // The count of a section not loaded yet, without fetching it.
    virtual qint64 lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive* table, qint64 section) = 0;
    // The section's line items in any order; none when they cannot be read now (asked again later).
    virtual std::optional<ORVLineItemTableLineItems> lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive* table,
                                                                                               qint64 section) = 0;

    // Rows by place: a data source that reads a section in register order a few rows at a time
    // says so for that section; while the register sorts by date (register order, either way)
    // it then asks only for the rows it shows, by their place in register order (0 the oldest),
    // and for the place of a line item (none when it is not in the section), and asks for the
    // whole section only for anything else (another sort, a section-wide command).
    virtual bool lineItemTablePrimitiveReadsSectionByPlace(ORVLineItemTablePrimitive*, qint64 /*section*/) { return false; }
    virtual std::shared_ptr<ORVCAccountingLineItem> lineItemTablePrimitiveLineItemAtRegisterPlace(ORVLineItemTablePrimitive*,
                                                                                                  qint64 /*section*/, qint64 /*place*/)
    {
        return nullptr;
    }
    virtual std::optional<qint64> lineItemTablePrimitiveRegisterPlaceOfLineItem(ORVLineItemTablePrimitive*, qint64 /*section*/,
                                                                                const std::shared_ptr<ORVCAccountingLineItem>&)
    {
        return std::nullopt;
    }

    // Whether the section's line items come in register order (oldest first, as the register
    // fetch reads them; a filter of its rows keeps that order): while the register sorts by date
    // it then keeps them as they come, or turns them round, without reading every row's keys.
    virtual bool lineItemTablePrimitiveSectionIsInRegisterOrder(ORVLineItemTablePrimitive*, qint64 /*section*/) { return false; }

    virtual QVariant lineItemTablePrimitiveRepresentedObjectForSectionHeader(ORVLineItemTablePrimitive*, qint64) { return {}; }
    virtual QVariant lineItemTablePrimitiveRepresentedObjectForSectionFooter(ORVLineItemTablePrimitive*, qint64) { return {}; }
    virtual std::optional<bool> lineItemTablePrimitiveShouldShowEmptySection(ORVLineItemTablePrimitive*, qint64) { return std::nullopt; }

    // Commands: a responder the data source picks for an action (first in the register's routing,
    // before the model's owner responder); none by default.
    virtual ORVMResponder* supplementalTargetForAction(const QString&) { return nullptr; }
    // The commands the data source or its targets handle beyond the register's own.
    virtual QStringList additionalActionNames() const { return {}; }

    // Cut and Delete: whether the data source deletes line items, and the request (the command is
    // "cut:" or "delete:"); the completion reports whether they were deleted. Without it cut and
    // delete are disabled.
    virtual bool implementsDeletionRequests() const { return false; }
    virtual void lineItemTablePrimitiveRequestsDeletionOfLineItems(ORVLineItemTablePrimitive*, const ORVLineItemTableLineItems&,
                                                                   const QString& /*command*/, const ORVLineItemTableCompletion& completion)
    {
        if (completion)
            completion(false);
    }
    // Paste: whether the data source inserts copies of described line items, and the request
    // (command "paste:"); it selects what it inserted. Without it paste is disabled.
    virtual bool implementsInsertionRequests() const { return false; }
    virtual void lineItemTablePrimitiveRequestsInsertionOfLineItemsFromDescriptors(ORVLineItemTablePrimitive*,
                                                                                   const QList<std::shared_ptr<ORVLineItemDescriptor>>&,
                                                                                   const QString& /*command*/,
                                                                                   const ORVLineItemTableCompletion& completion)
    {
        if (completion)
            completion(false);
    }
    // Statement editing: the data source moves line items into or out of its statement; the
    // register's cleared toggle and a row's reconcile control then go to it.
    virtual bool implementsReconciledStatementToggle() const { return false; }
    virtual void lineItemTablePrimitiveToggleReconciledStatementForLineItems(ORVLineItemTablePrimitive*, const ORVLineItemTableLineItems&)
    {
    }
    // Drops of dragged rows (read their descriptors with ORVLineItemDescriptor); refused by default.
    virtual Qt::DropAction lineItemTablePrimitiveValidateDrop(ORVLineItemTablePrimitive*, const ORVMLayoutTableDraggingInfo&,
                                                              const ORVCLayoutRowIndexPath&, quint64 /*location*/)
    {
        return Qt::IgnoreAction;
    }
    virtual bool lineItemTablePrimitivePerformDragOperation(ORVLineItemTablePrimitive*, const ORVMLayoutTableDraggingInfo&,
                                                            const ORVCLayoutRowIndexPath&, quint64 /*location*/)
    {
        return false;
    }
};
