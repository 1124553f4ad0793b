#pragma once
// One row of the document window's sidebar: a section, a user group, a fixed overview row, an
// account, a budget, a report or a web site. Nodes are made afresh by each build of the tree on a
// calculation queue and then read and updated on the main thread (expansion, values), so every
// property is read and replaced under the node's mutex. Two nodes are equal when their displayable
// items are.
#include "SourceList/Public/ORVDisplayableItem.h"

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class QPalette;
class ORVDocumentSourceListNode;
using ORVDocumentSourceListNodeRef = std::shared_ptr<ORVDocumentSourceListNode>;
using ORVDocumentSourceListNodes = std::vector<ORVDocumentSourceListNodeRef>;

// Node kinds. An item that fits none of them classifies as None (no node).
enum class ORVDocumentSourceListNodeType : quint32 {
    None = 0,
    Section = 1,
    Group = 2,
    Overview = 3,
    // An account; also a mortgage or credit line shown under its real-estate asset.
    Account = 4,
    RealEstateAsset = 5,
    // A mortgage or home-equity credit line that is not the loan of a real-estate asset.
    Mortgage = 6,
    Budget = 7,
    Report = 8,
    Website = 9,
};

enum class ORVDocumentSourceListBadge : quint32 {
    None = 0,
    // An online update of the account is running.
    Updating = 1,
    // The account's last import failed.
    Error = 2,
    // Line items imported lately; the count is the node's itemCount.
    NewItems = 3,
};

// The colour a row's value is drawn in, as a role the view resolves against its palette.
enum class ORVDocumentSourceListValueTextColor {
    Label,
    SecondaryLabel,
};

// Displayable-item types of the tree.
inline const QString ORVDisplayableItemSectionType = QStringLiteral("Section");
inline const QString ORVDisplayableItemGroupType = QStringLiteral("com.orvworks.tallora.displayable.group");
inline const QString ORVDisplayableItemAccountGroupType = QStringLiteral("com.orvworks.tallora.displayable.group.account");
inline const QString ORVDisplayableItemBudgetGroupType = QStringLiteral("com.orvworks.tallora.displayable.group.budget");
inline const QString ORVDisplayableItemReportGroupType = QStringLiteral("com.orvworks.tallora.displayable.group.report");
inline const QString ORVDisplayableItemAccountType = QStringLiteral("com.orvworks.tallora.displayable.account");
inline const QString ORVDisplayableItemAssetAccountType = QStringLiteral("com.orvworks.tallora.displayable.account.asset");
inline const QString ORVDisplayableItemRealEstateAccountType = QStringLiteral("com.orvworks.tallora.displayable.account.asset.real-estate");
inline const QString ORVDisplayableItemMortgageAccountType =
    QStringLiteral("com.orvworks.tallora.displayable.account.liability.mortgage-or-heloc");
inline const QString ORVDisplayableItemBudgetType = QStringLiteral("com.orvworks.tallora.displayable.budget");
inline const QString ORVDisplayableItemReportType = QStringLiteral("com.orvworks.tallora.displayable.report");
// The property of account-group items naming the currency (unique id) their totals are shown in.
inline const QString ORVSourceListNodeValueCurrencyIDKey = QStringLiteral("ORVSourceListNodeValueCurrencyID");

// ---- Classification of displayable items ----
bool orvDisplayableItemIsSectionType(const ORVDisplayableItem& item);
bool orvDisplayableItemIsGroupType(const ORVDisplayableItem& item);
// The kind of node the item makes; for a group item the kind of the group's members.
ORVDocumentSourceListNodeType orvDisplayableItemSourceListNodeType(const ORVDisplayableItem& item);
// The account, budget or report type the item conforms to, else the group type, else a null string.
QString orvDisplayableItemConformingType(const ORVDisplayableItem& item);

class ORVDocumentSourceListNode {
public:
    // What an observer is told changed. A change of either value or of the expansion is announced as
    // Value; a change of the expansion also as ValueTextColor.
    enum class Change {
        Value,
        ValueTextColor
    };
    using ChangeObserver = std::function<void(ORVDocumentSourceListNode& node, Change change)>;

    ORVDocumentSourceListNode() = default;
    ORVDocumentSourceListNode(ORVDocumentSourceListNodeType type, const ORVDisplayableItem& item);
    // Takes the item's record when no other item shares it.
    ORVDocumentSourceListNode(ORVDocumentSourceListNodeType type, ORVDisplayableItem&& item);
    ORVDocumentSourceListNode(const ORVDocumentSourceListNode&) = delete;
    ORVDocumentSourceListNode& operator=(const ORVDocumentSourceListNode&) = delete;

    static ORVDocumentSourceListNodeRef make(ORVDocumentSourceListNodeType type, const ORVDisplayableItem& item);
    static ORVDocumentSourceListNodeRef make(ORVDocumentSourceListNodeType type, ORVDisplayableItem&& item);

    // ---- Stored properties ----
    bool isLocked() const;
    void setLocked(bool locked);
    bool isExpanded() const;
    void setExpanded(bool expanded);
    ORVDocumentSourceListNodeType type() const;
    void setType(ORVDocumentSourceListNodeType type);
    ORVDocumentSourceListBadge badge() const;
    void setBadge(ORVDocumentSourceListBadge badge);
    // Child rows in display order; empty for leaves and for empty groups.
    ORVDocumentSourceListNodes children() const;
    void setChildren(const ORVDocumentSourceListNodes& children);
    bool hasChildren() const;
    // Displayable-item types that may be inserted under the node.
    QStringList supportedChildTypes() const;
    void setSupportedChildTypes(const QStringList& types);
    QIcon image() const;
    void setImage(const QIcon& image);
    qint64 itemCount() const;
    void setItemCount(qint64 count);
    QString itemCountString() const;
    void setItemCountString(const QString& text);
    QString title() const;
    void setTitle(const QString& title);
    QString subtitle() const;
    void setSubtitle(const QString& subtitle);
    // A null string is no value.
    QString collapsedValue() const;
    void setCollapsedValue(const QString& value);
    QString expandedValue() const;
    void setExpandedValue(const QString& value);
    // Both values under one lock: the expanded value first, then the collapsed one.
    std::pair<QString, QString> expandedAndCollapsedValues() const;
    // Sets both; a change of either is announced once, as Value.
    void setExpandedAndCollapsedValues(const QString& expanded, const QString& collapsed);
    ORVDisplayableItem displayableItem() const;
    void setDisplayableItem(const ORVDisplayableItem& item);

    // Badge 3 with this count and its text; a count of 0 or less clears the badge.
    void applyNewItemCount(qint64 count);
    // The badge text of a count: the decimal count below 100, else "✽".
    static QString itemCountStringForCount(qint64 count);

    // ---- Derived properties ----
    bool isSourceListSectionItem() const;
    bool isSourceListWebsiteItem() const;
    bool canHaveChildren() const;
    // Sections and groups are never leaves, even when empty; a real-estate asset is one exactly
    // when it has no loans under it.
    bool isLeaf() const;
    bool canInsertChild(const ORVDisplayableItem& item) const;
    bool canDeleteFromDocument() const;
    bool isUpdating() const;
    bool isError() const;
    bool isNewItems() const;
    // The value shown: the collapsed value while collapsed (the expanded one when there is none),
    // the expanded value while expanded when a collapsed value exists, else none.
    QString value() const;
    ORVDocumentSourceListValueTextColor valueTextColor() const;
    static QColor colorForValueTextColor(ORVDocumentSourceListValueTextColor color, const QPalette& palette);

    // Equality by displayable item.
    bool operator==(const ORVDocumentSourceListNode& other) const;
    bool operator!=(const ORVDocumentSourceListNode& other) const { return !(*this == other); }
    size_t hash() const;

    // One observer, called on the thread making the change after the node's lock is released.
    void setChangeObserver(ChangeObserver observer);

    // ---- Class operations ----
    static ORVDisplayableItem makeDisplayableItemSectionWithID(const QString& identifier);
    // A group item of the members' kind: Account, Budget or Report; a null item for any other kind.
    static ORVDisplayableItem makeDisplayableItemGroupWithID(const QString& identifier, ORVDocumentSourceListNodeType kind);
    // 36 for full rows (style 1), 24 for any other style.
    static qint64 iconKindForSourceListStyle(quint64 style);

    // The first node (breadth first within each level, then depth) whose item equals the item.
    static ORVDocumentSourceListNodeRef sourceListNodeForDisplayableItem(const ORVDisplayableItem& item,
                                                                         const ORVDocumentSourceListNodes& nodes);

private:
    void announce(std::initializer_list<Change> changes);

    mutable std::mutex m_mutex;
    bool m_locked = false;
    bool m_expanded = false;
    ORVDocumentSourceListNodeType m_type = ORVDocumentSourceListNodeType::None;
    ORVDocumentSourceListBadge m_badge = ORVDocumentSourceListBadge::None;
    ORVDocumentSourceListNodes m_children;
    QStringList m_supportedChildTypes;
    QIcon m_image;
    qint64 m_itemCount = 0;
    QString m_itemCountString;
    QString m_title;
    QString m_subtitle;
    QString m_collapsedValue;
    QString m_expandedValue;
    ORVDisplayableItem m_displayableItem;
    ChangeObserver m_observer;
};

size_t qHash(const ORVDocumentSourceListNode& node, size_t seed = 0);
