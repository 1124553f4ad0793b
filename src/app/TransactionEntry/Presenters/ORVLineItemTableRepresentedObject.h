#pragma once
// The objects a register's rows are bound to. A row object stands for one line item: its other
// side (the first sibling), the status badge kind, the tag text, one split object per other line
// item, the image, and computed flags (postdated, cleared, reconciled, shown as cleared, whether
// the category shows). The controller refreshes the derived fields each time a row asks. The
// text keys ("dateText", "payee", "categoryText", "withdrawalText", …) are what the row layouts
// show. Setting the cleared or reconciled flag stores nothing in the model: a row's button goes
// to the controller for that.
//
// A line item finds its row object again while some row still holds it: the cache is a table
// keyed by line item, weak on both sides (the line item does not keep its row object alive, and
// the row object does not keep its entry once it is gone). Main thread only.

#include "platform/Date.h"
#include "platform/KeyValueCoding.h"

#include "platform/Decimal.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class ORVCAccountingLineItem;
class ORVCAccountingTransaction;
using ORVLineItemRef = std::shared_ptr<ORVCAccountingLineItem>;

// Status badge kinds.
enum ORVLineItemStatusKind : quint64 {
    ORVLineItemStatusNone = 0,
    ORVLineItemStatusNew = 1,
    ORVLineItemStatusMatch = 2,
    ORVLineItemStatusCrossMatch = 3,
    ORVLineItemStatusAdjustment = 4,
};

namespace ORVLineItemTableStatus {
// The kind the attribute bits of a line item ask for.
quint64 statusKindForAttributes(quint64 attributes);
// The badging date: a day before `now` (imports newer than it are badged).
orv::Date badgingDateForNow(const orv::Date& now);
quint64 statusKindForLineItem(const ORVCAccountingLineItem& lineItem, const orv::Date& now);
} // namespace ORVLineItemTableStatus

// The clock rows measure "now" by (postdated rows, import badges); the system clock unless set.
namespace ORVLineItemTableClock {
using Clock = std::function<orv::Date()>;
orv::Date now();
void setClock(Clock clock);
} // namespace ORVLineItemTableClock

class ORVLineItemTableSplitItemRepresentedObject : public orv::KeyValueCoding {
public:
    QString className() const override { return QStringLiteral("ORVLineItemTableSplitItemRepresentedObject"); }
    const ORVLineItemRef& lineItem() const { return m_lineItem; }
    void setLineItem(ORVLineItemRef lineItem) { m_lineItem = std::move(lineItem); }
    const QString& tagString() const { return m_tagString; }
    void setTagString(const QString& tags) { m_tagString = tags; }
    const ORVLineItemRef& transferToAccountLineItem() const { return m_lineItem; }

    QVariant valueForKey(const QString& key) const override;

private:
    ORVLineItemRef m_lineItem;
    QString m_tagString;
};
using ORVLineItemTableSplitItemRef = std::shared_ptr<ORVLineItemTableSplitItemRepresentedObject>;

class ORVLineItemTableRepresentedObject : public orv::KeyValueCoding {
public:
    ~ORVLineItemTableRepresentedObject() override;
    QString className() const override { return QStringLiteral("ORVLineItemTableRepresentedObject"); }

    // The row object a line item has now (none when no row holds one).
    static std::shared_ptr<ORVLineItemTableRepresentedObject> lineItemTableRepresentedObject(const ORVCAccountingLineItem& lineItem);
    // That one, else a new one given the line item.
    static std::shared_ptr<ORVLineItemTableRepresentedObject> representedObjectForLineItem(const ORVLineItemRef& lineItem);
    // Entries of the cache that still point at a living pair (for tests of the lifetime rules).
    static qsizetype cachedRowObjectCount();

    const ORVLineItemRef& lineItem() const { return m_lineItem; }
    // Detaches the row object from its current line item and attaches it to the new one.
    void setLineItem(const ORVLineItemRef& lineItem);
    // Shows another line item: attaches to it as setLineItem does, lets `prepare` set the derived
    // fields, and announces every key of the row object once: the keys it computes around the
    // whole change, the fields as their setters change them (a field `prepare` leaves as it was
    // is not announced), so that a row bound to it shows the new line item through the
    // observations it has. What a reused row's object does instead of being replaced.
    void showLineItem(const ORVLineItemRef& lineItem, const std::function<void(ORVLineItemTableRepresentedObject&)>& prepare);
    // Announces every key the row object computes: its line item may have changed behind it (a
    // save of another context taken into the register's context announces nothing), and what
    // shows the keys reads them again. The stored fields follow their setters.
    void announceComputedKeys();
    const ORVLineItemRef& firstSiblingLineItem() const { return m_firstSiblingLineItem; }
    void setFirstSiblingLineItem(ORVLineItemRef lineItem);
    quint64 statusKind() const { return m_statusKind; }
    void setStatusKind(quint64 kind);
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    const QString& tagString() const { return m_tagString; }
    void setTagString(const QString& tags);
    const QList<ORVLineItemTableSplitItemRef>& splitLineItems() const { return m_splitLineItems; }
    void setSplitLineItems(const QList<ORVLineItemTableSplitItemRef>& items);

    const ORVLineItemRef& transferToAccountLineItem() const { return m_firstSiblingLineItem; }
    bool postdated() const;
    QColor postdatedFillColor() const;
    bool reconciledFlag() const;
    bool clearedFlag() const;
    bool displayAsCleared() const;
    bool showCategoryFlag() const;
    // What several keys read of the line item: its transaction, its amount in the account and
    // whether its transaction is split. Read once while the row object shows another line item
    // (inside showLineItem, the model standing still meanwhile), else each time they are asked.
    std::shared_ptr<ORVCAccountingTransaction> lineItemTransaction() const;
    orv::Decimal lineItemAccountAmount() const;
    bool transactionIsSplit() const;
    // Inside showLineItem: the split flag read already for the new line item, kept as if read here.
    void keepTransactionIsSplit(bool split)
    {
        if (m_keepingReads)
            m_keptIsSplit = split;
    }

    QVariant valueForKey(const QString& key) const override;
    // The settable flags take any value and change nothing.
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

private:
    void setAndAnnounce(const QString& key, const std::function<void()>& change);
    // The same, announcing also the computed keys read from the field (outside showLineItem, which
    // announces them around the whole change).
    void setAndAnnounceWithComputedKeys(const QString& key, const QStringList& computedKeys, const std::function<void()>& change);
    // Takes the line item and files this row object under it in the rows' cache (out from under
    // the old one), announcing nothing.
    void attachToLineItem(const ORVLineItemRef& lineItem);

    ORVLineItemRef m_lineItem;
    ORVLineItemRef m_firstSiblingLineItem;
    quint64 m_statusKind = 0;
    QImage m_image;
    QString m_tagString;
    QList<ORVLineItemTableSplitItemRef> m_splitLineItems;
    bool m_storedDisplayAsCleared = false; // stored by its setter, never read
    // Inside showLineItem once the new line item is attached: the reads above, kept until it ends.
    bool m_keepingReads = false;
    mutable std::optional<std::shared_ptr<ORVCAccountingTransaction>> m_keptTransaction;
    mutable std::optional<orv::Decimal> m_keptAccountAmount;
    mutable std::optional<bool> m_keptIsSplit;
};
using ORVLineItemTableRepresentedObjectRef = std::shared_ptr<ORVLineItemTableRepresentedObject>;

// Texts the row layouts show.
namespace ORVLineItemTableText {
// In the currency of the line item's account (or its transaction's).
QString amountText(const std::optional<orv::Decimal>& amount, const ORVLineItemRef& lineItem);
QString accountName(const ORVLineItemRef& lineItem); // "" for none
// A security transaction's shares, security and price ("10.00 shares of ACME at $12.50"); "" for a
// line item without security data.
QString securityText(const ORVLineItemRef& lineItem);
// The transaction's check number; "" for none.
QString checkNumberText(const std::shared_ptr<ORVCAccountingTransaction>& transaction);
} // namespace ORVLineItemTableText
