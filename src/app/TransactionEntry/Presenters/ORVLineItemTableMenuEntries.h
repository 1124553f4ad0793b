#pragma once
// The register's choice submenus as plain entries (title, grey annotation, action, the chosen
// object's unique id, enabled, indentation, heading, separator, nested entries), built afresh from the line items
// a command will act on. A thin adapter turns them into a QMenu. Main thread, the line items'
// context.

#include <QList>
#include <QString>

#include <memory>

class ORVCAccountingLineItem;

struct ORVLineItemTableMenuEntry {
    QString title;
    QString annotation;
    QString action;
    QString representedID;
    bool enabled = true;
    int indent = 0;
    bool heading = false;
    bool separator = false;
    // An item with entries here opens them as its submenu.
    QList<ORVLineItemTableMenuEntry> submenu;

    static ORVLineItemTableMenuEntry disabledItem(const QString& title);
    static ORVLineItemTableMenuEntry headingItem(const QString& title);
    friend bool operator==(const ORVLineItemTableMenuEntry&, const ORVLineItemTableMenuEntry&) = default;
};
using ORVLineItemTableMenuEntries = QList<ORVLineItemTableMenuEntry>;

namespace ORVLineItemTableMenuEntriesBuilder {
using LineItems = QList<std::shared_ptr<ORVCAccountingLineItem>>;
// One disabled "No Transactions Selected".
ORVLineItemTableMenuEntries noTransactionsSelected();
// Income categories, expense categories and accounts under their headings, each annotated
// (" Taxable" / " Non-Taxable", or the account class); "No Valid Categories" when there are none.
ORVLineItemTableMenuEntries categoryEntries(const LineItems& lineItems);
// The line items that receive a tag when a row is tagged: a security transaction's income
// category line (income kinds only; none when that is the row's own), else the row's siblings.
LineItems taggableLineItems(const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
// "#name" of every tag of the document; "No Valid Transactions" when no line item can take a
// tag, "No Tags" when the document has none.
ORVLineItemTableMenuEntries tagEntries(const LineItems& lineItems);
// The valid types of the one account all line items share, cash and security types under
// headings when both kinds are there; "No Valid Transaction Types" otherwise.
ORVLineItemTableMenuEntries transactionTypeEntries(const LineItems& lineItems);
// The securities a security transaction of the line items can take: those in the transaction's
// currency, no index, grouped by security type (in type order) under the type's plural name, by
// title within a group, annotated with the risk type; "No Valid Securities" when there are none.
ORVLineItemTableMenuEntries securityEntries(const LineItems& lineItems);
// The title of the cleared toggle: with a statement data source "Mark Unreconciled" when every
// line item is on a statement, else "Mark Reconciled"; otherwise "Mark Uncleared" when every line
// item is cleared or reconciled, else "Mark Cleared". No line items count as "every".
QString clearedToggleTitle(const LineItems& lineItems, bool statementDataSource);
} // namespace ORVLineItemTableMenuEntriesBuilder
