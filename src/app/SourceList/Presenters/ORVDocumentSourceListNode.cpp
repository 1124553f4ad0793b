/*
 * Classifies displayable items into sidebar node kinds and holds the state of one row. Accessors
 * take the node's mutex for a single read or write, and derived answers such as isLeaf or
 * canInsertChild are built from them, locking several times in turn but never nested. The setters
 * for expansion and values compare first, store under the lock, release it and then announce to
 * the observer; the other setters store silently. The mutex is not recursive, so code that holds
 * it must use the members directly and not call an accessor.
 */
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"

#include <QPalette>

// ---- Classification ----

bool orvDisplayableItemIsSectionType(const ORVDisplayableItem& item)
{
    return item.conformsToType(ORVDisplayableItemSectionType);
}

bool orvDisplayableItemIsGroupType(const ORVDisplayableItem& item)
{
    return item.conformsToType(ORVDisplayableItemGroupType);
}

ORVDocumentSourceListNodeType orvDisplayableItemSourceListNodeType(const ORVDisplayableItem& item)
{
    using Type = ORVDocumentSourceListNodeType;
    const QString type = item.type();
    const auto conforms = [&](const QString& parent) { return ORVDisplayableItem::displayableItemTypeConformsToType(type, parent); };
    // The first test that holds decides: group items classify by their members' kind.
    if (conforms(ORVDisplayableItemAccountGroupType))
        return Type::Account;
    // Real estate and mortgage are tested ahead of the general account types. An item conforming
    // to both would otherwise come out as a plain Account, and a property would lose the ability
    // to hold children.
    if (conforms(ORVDisplayableItemRealEstateAccountType))
        return Type::RealEstateAsset;
    if (conforms(ORVDisplayableItemMortgageAccountType))
        return Type::Mortgage;
    if (conforms(ORVDisplayableItemAssetAccountType) || conforms(ORVDisplayableItemAccountType))
        return Type::Account;
    if (conforms(ORVDisplayableItemBudgetGroupType) || conforms(ORVDisplayableItemBudgetType))
        return Type::Budget;
    if (conforms(ORVDisplayableItemReportGroupType) || conforms(ORVDisplayableItemReportType))
        return Type::Report;
    return Type::None;
}

QString orvDisplayableItemConformingType(const ORVDisplayableItem& item)
{
    // The three member kinds are tried before the group type, so an item that conforms to one of
    // them and also to the group type reports the member kind.
    for (const QString& type : {ORVDisplayableItemAccountType, ORVDisplayableItemBudgetType, ORVDisplayableItemReportType}) {
        if (item.conformsToType(type))
            return type;
    }
    if (item.conformsToType(ORVDisplayableItemGroupType))
        return ORVDisplayableItemGroupType;
    return {};
}

// ---- Node ----

ORVDocumentSourceListNode::ORVDocumentSourceListNode(ORVDocumentSourceListNodeType type, const ORVDisplayableItem& item)
    : m_type(type), m_displayableItem(item.copy())
{
}

// ownedCopy consumes the moved-in item, so the caller must not rely on its item afterwards. The
// other constructor leaves its argument alone and takes a copy.
ORVDocumentSourceListNode::ORVDocumentSourceListNode(ORVDocumentSourceListNodeType type, ORVDisplayableItem&& item)
    : m_type(type), m_displayableItem(std::move(item).ownedCopy())
{
}

ORVDocumentSourceListNodeRef ORVDocumentSourceListNode::make(ORVDocumentSourceListNodeType type, const ORVDisplayableItem& item)
{
    return std::make_shared<ORVDocumentSourceListNode>(type, item);
}

ORVDocumentSourceListNodeRef ORVDocumentSourceListNode::make(ORVDocumentSourceListNodeType type, ORVDisplayableItem&& item)
{
    // The named parameter is an lvalue here; without std::move the copying constructor would be
    // chosen.
    return std::make_shared<ORVDocumentSourceListNode>(type, std::move(item));
}

// For members whose change needs no announcement: the setter stores without comparing. The getter
// returns a copy made under the lock. For the children this copies the list of shared pointers, so
// a caller can walk it while another thread replaces the list, but the nodes in it are the same
// objects the tree holds.
#define ORV_SOURCE_LIST_NODE_ACCESSORS(Type, getter, setter, member)                                                                       \
    Type ORVDocumentSourceListNode::getter() const                                                                                         \
    {                                                                                                                                      \
        std::lock_guard lock(m_mutex);                                                                                                     \
        return member;                                                                                                                     \
    }                                                                                                                                      \
    void ORVDocumentSourceListNode::setter(const Type& value)                                                                              \
    {                                                                                                                                      \
        std::lock_guard lock(m_mutex);                                                                                                     \
        member = value;                                                                                                                    \
    }

ORV_SOURCE_LIST_NODE_ACCESSORS(QStringList, supportedChildTypes, setSupportedChildTypes, m_supportedChildTypes)
ORV_SOURCE_LIST_NODE_ACCESSORS(QIcon, image, setImage, m_image)
ORV_SOURCE_LIST_NODE_ACCESSORS(QString, itemCountString, setItemCountString, m_itemCountString)
ORV_SOURCE_LIST_NODE_ACCESSORS(QString, title, setTitle, m_title)
ORV_SOURCE_LIST_NODE_ACCESSORS(QString, subtitle, setSubtitle, m_subtitle)
ORV_SOURCE_LIST_NODE_ACCESSORS(ORVDocumentSourceListNodes, children, setChildren, m_children)
#undef ORV_SOURCE_LIST_NODE_ACCESSORS

bool ORVDocumentSourceListNode::isLocked() const
{
    std::lock_guard lock(m_mutex);
    return m_locked;
}

void ORVDocumentSourceListNode::setLocked(bool locked)
{
    std::lock_guard lock(m_mutex);
    m_locked = locked;
}

bool ORVDocumentSourceListNode::isExpanded() const
{
    std::lock_guard lock(m_mutex);
    return m_expanded;
}

void ORVDocumentSourceListNode::setExpanded(bool expanded)
{
    {
        std::lock_guard lock(m_mutex);
        // An unchanged state returns without an announcement. The inner block ends the lock before
        // announce runs, because announce takes the same mutex.
        if (m_expanded == expanded)
            return;
        m_expanded = expanded;
    }
    // Both are announced because value() and valueTextColor() each depend on the expansion.
    announce({Change::Value, Change::ValueTextColor});
}

ORVDocumentSourceListNodeType ORVDocumentSourceListNode::type() const
{
    std::lock_guard lock(m_mutex);
    return m_type;
}

void ORVDocumentSourceListNode::setType(ORVDocumentSourceListNodeType type)
{
    std::lock_guard lock(m_mutex);
    m_type = type;
}

ORVDocumentSourceListBadge ORVDocumentSourceListNode::badge() const
{
    std::lock_guard lock(m_mutex);
    return m_badge;
}

void ORVDocumentSourceListNode::setBadge(ORVDocumentSourceListBadge badge)
{
    std::lock_guard lock(m_mutex);
    m_badge = badge;
}

bool ORVDocumentSourceListNode::hasChildren() const
{
    std::lock_guard lock(m_mutex);
    return !m_children.empty();
}

qint64 ORVDocumentSourceListNode::itemCount() const
{
    std::lock_guard lock(m_mutex);
    return m_itemCount;
}

void ORVDocumentSourceListNode::setItemCount(qint64 count)
{
    std::lock_guard lock(m_mutex);
    m_itemCount = count;
}

QString ORVDocumentSourceListNode::collapsedValue() const
{
    std::lock_guard lock(m_mutex);
    return m_collapsedValue;
}

void ORVDocumentSourceListNode::setCollapsedValue(const QString& value)
{
    {
        std::lock_guard lock(m_mutex);
        // QString compares a null and an empty string as equal, but value() tells them apart: a
        // null collapsed value falls back to the expanded one, an empty one is shown as it is.
        // Going from null to empty is therefore a change, and the isNull test catches it.
        if (m_collapsedValue == value && m_collapsedValue.isNull() == value.isNull())
            return;
        m_collapsedValue = value;
    }
    announce({Change::Value});
}

QString ORVDocumentSourceListNode::expandedValue() const
{
    std::lock_guard lock(m_mutex);
    return m_expandedValue;
}

void ORVDocumentSourceListNode::setExpandedValue(const QString& value)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_expandedValue == value && m_expandedValue.isNull() == value.isNull())
            return;
        m_expandedValue = value;
    }
    // Sent whether or not the row currently shows this value. The observer is told only the kind
    // of change and reads value() for the text.
    announce({Change::Value});
}

std::pair<QString, QString> ORVDocumentSourceListNode::expandedAndCollapsedValues() const
{
    std::lock_guard lock(m_mutex);
    return {m_expandedValue, m_collapsedValue};
}

void ORVDocumentSourceListNode::setExpandedAndCollapsedValues(const QString& expanded, const QString& collapsed)
{
    const auto same = [](const QString& held, const QString& value) { return held == value && held.isNull() == value.isNull(); };
    {
        // Storing both in one locked step means value() and expandedAndCollapsedValues() see
        // either the old pair or the new one. Two calls to the single setters would expose a mix
        // in between and could announce twice.
        std::lock_guard lock(m_mutex);
        if (same(m_expandedValue, expanded) && same(m_collapsedValue, collapsed))
            return;
        m_expandedValue = expanded;
        m_collapsedValue = collapsed;
    }
    announce({Change::Value});
}

ORVDisplayableItem ORVDocumentSourceListNode::displayableItem() const
{
    std::lock_guard lock(m_mutex);
    return m_displayableItem;
}

void ORVDocumentSourceListNode::setDisplayableItem(const ORVDisplayableItem& item)
{
    // The copy is made before the lock is taken, which keeps the locked section short. A new item
    // changes the node's equality and hash, so it must not be replaced while the node serves as a
    // key in a hashed container.
    const ORVDisplayableItem copied = item.copy();
    std::lock_guard lock(m_mutex);
    m_displayableItem = copied;
}

// Badge, count and text change under one lock. Either branch overwrites the badge whatever it was,
// Updating and Error included, so a caller that wants one of those shown must set it after this
// call.
void ORVDocumentSourceListNode::applyNewItemCount(qint64 count)
{
    std::lock_guard lock(m_mutex);
    if (count > 0) {
        m_badge = ORVDocumentSourceListBadge::NewItems;
        m_itemCount = count;
        m_itemCountString = itemCountStringForCount(count);
    } else {
        m_badge = ORVDocumentSourceListBadge::None;
        m_itemCount = 0;
        m_itemCountString.clear();
    }
}

QString ORVDocumentSourceListNode::itemCountStringForCount(qint64 count)
{
    // 99 gives "99" and 100 gives the symbol. A negative count would print with its sign, but
    // applyNewItemCount passes only positive ones.
    return count < 100 ? QString::number(count) : QStringLiteral("\u273D");
}

bool ORVDocumentSourceListNode::isSourceListSectionItem() const
{
    return type() == ORVDocumentSourceListNodeType::Section;
}

bool ORVDocumentSourceListNode::isSourceListWebsiteItem() const
{
    return type() == ORVDocumentSourceListNodeType::Website;
}

bool ORVDocumentSourceListNode::canHaveChildren() const
{
    // The type is read once, so all three comparisons judge the same kind even if another thread
    // calls setType meanwhile.
    const ORVDocumentSourceListNodeType kind = type();
    return kind == ORVDocumentSourceListNodeType::Section || kind == ORVDocumentSourceListNodeType::Group
        || kind == ORVDocumentSourceListNodeType::RealEstateAsset;
}

bool ORVDocumentSourceListNode::isLeaf() const
{
    // This is not simply the reverse of canHaveChildren: an asset with no loans answers true to
    // both. Code that decides whether a row may receive children must therefore ask
    // canHaveChildren.
    if (type() == ORVDocumentSourceListNodeType::RealEstateAsset)
        return !hasChildren();
    return !canHaveChildren();
}

// Both the node's kind and its type list must allow the item. A Group with an empty list refuses
// everything, and an Account refuses even when types are set. The lock flag and the item's own
// place in the tree are not considered here.
bool ORVDocumentSourceListNode::canInsertChild(const ORVDisplayableItem& item) const
{
    if (!canHaveChildren())
        return false;
    const QStringList types = supportedChildTypes();
    for (const QString& type : types) {
        if (item.conformsToType(type))
            return true;
    }
    return false;
}

bool ORVDocumentSourceListNode::canDeleteFromDocument() const
{
    // Only the kind decides; the lock flag is not consulted. Section, Overview, Website and None
    // end in the default, and so would a new kind until it is listed.
    switch (type()) {
    case ORVDocumentSourceListNodeType::Group:
    case ORVDocumentSourceListNodeType::Account:
    case ORVDocumentSourceListNodeType::RealEstateAsset:
    case ORVDocumentSourceListNodeType::Mortgage:
    case ORVDocumentSourceListNodeType::Budget:
    case ORVDocumentSourceListNodeType::Report:
        return true;
    default:
        return false;
    }
}

bool ORVDocumentSourceListNode::isUpdating() const
{
    return badge() == ORVDocumentSourceListBadge::Updating;
}

bool ORVDocumentSourceListNode::isError() const
{
    return badge() == ORVDocumentSourceListBadge::Error;
}

bool ORVDocumentSourceListNode::isNewItems() const
{
    return badge() == ORVDocumentSourceListBadge::NewItems;
}

QString ORVDocumentSourceListNode::value() const
{
    std::lock_guard lock(m_mutex);
    // With expanded "100" and collapsed "250", a collapsed row shows 250 and an expanded one 100.
    // With "100" alone, the collapsed row shows 100 and the expanded row gets a null string.
    const bool hasCollapsedValue = !m_collapsedValue.isNull();
    if (!m_expanded)
        return hasCollapsedValue ? m_collapsedValue : m_expandedValue;
    // Expanded: the members show their own values, so a node that only has one value shows none.
    return hasCollapsedValue ? m_expandedValue : QString();
}

ORVDocumentSourceListValueTextColor ORVDocumentSourceListNode::valueTextColor() const
{
    std::lock_guard lock(m_mutex);
    // Collapsed rows use Label whatever their kind, and an expanded real-estate asset keeps it.
    // The answer also depends on the type, yet setType announces nothing, so a view has to ask
    // again after changing it.
    if (m_expanded && m_type != ORVDocumentSourceListNodeType::RealEstateAsset)
        return ORVDocumentSourceListValueTextColor::SecondaryLabel;
    return ORVDocumentSourceListValueTextColor::Label;
}

QColor ORVDocumentSourceListNode::colorForValueTextColor(ORVDocumentSourceListValueTextColor color, const QPalette& palette)
{
    // Called without a colour group, palette.color uses the palette's current one, so the caller
    // selects the active or disabled state on the palette beforehand.
    return color == ORVDocumentSourceListValueTextColor::SecondaryLabel ? palette.color(QPalette::PlaceholderText)
                                                                        : palette.color(QPalette::Text);
}

bool ORVDocumentSourceListNode::operator==(const ORVDocumentSourceListNode& other) const
{
    if (this == &other)
        return true;
    // Each item is fetched under its own node's lock, one after the other. No two locks are held
    // together, so two threads comparing the same pair in opposite order cannot deadlock. Title,
    // type and children play no part.
    return displayableItem().isEqualToDisplayableItem(other.displayableItem());
}

size_t ORVDocumentSourceListNode::hash() const
{
    // Built from the same item that operator== compares; the two must stay in step, or equal nodes
    // could land in different hash buckets.
    return qHash(displayableItem());
}

size_t qHash(const ORVDocumentSourceListNode& node, size_t seed)
{
    return node.hash() ^ seed;
}

// Replaces the previous observer; an empty function ends the notifications. An announcement that
// has already copied the old observer still finishes with it, so whatever that observer captures
// must outlive the call.
void ORVDocumentSourceListNode::setChangeObserver(ChangeObserver observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

void ORVDocumentSourceListNode::announce(std::initializer_list<Change> changes)
{
    ChangeObserver observer;
    {
        std::lock_guard lock(m_mutex);
        // Calling a copy with the lock released lets the observer read this node, or even replace
        // the observer, without blocking on the mutex. All changes of one announcement go to the
        // same copy, in list order.
        observer = m_observer;
    }
    if (!observer)
        return;
    for (Change change : changes)
        observer(*this, change);
}

ORVDisplayableItem ORVDocumentSourceListNode::makeDisplayableItemSectionWithID(const QString& identifier)
{
    return ORVDisplayableItem(ORVDisplayableItemSectionType, identifier, QVariantMap());
}

ORVDisplayableItem ORVDocumentSourceListNode::makeDisplayableItemGroupWithID(const QString& identifier, ORVDocumentSourceListNodeType kind)
{
    // For these three kinds this is the inverse of orvDisplayableItemSourceListNodeType.
    // RealEstateAsset and Mortgage fall to the default although they are accounts; a group holding
    // them is made with Account.
    switch (kind) {
    case ORVDocumentSourceListNodeType::Account:
        return ORVDisplayableItem(ORVDisplayableItemAccountGroupType, identifier, QVariantMap());
    case ORVDocumentSourceListNodeType::Budget:
        return ORVDisplayableItem(ORVDisplayableItemBudgetGroupType, identifier, QVariantMap());
    case ORVDocumentSourceListNodeType::Report:
        return ORVDisplayableItem(ORVDisplayableItemReportGroupType, identifier, QVariantMap());
    default:
        return {};
    }
}

qint64 ORVDocumentSourceListNode::iconKindForSourceListStyle(quint64 style)
{
    return style == 1 ? 36 : 24;
}

ORVDocumentSourceListNodeRef ORVDocumentSourceListNode::sourceListNodeForDisplayableItem(const ORVDisplayableItem& item,
                                                                                         const ORVDocumentSourceListNodes& nodes)
{
    // The whole level is tested before any child list. If the first root contains a match and the
    // second root is itself one, the second root wins. Below that the search goes branch by
    // branch, so a deep match under the first root is found before a shallower one under the
    // second.
    for (const ORVDocumentSourceListNodeRef& node : nodes) {
        if (node && node->displayableItem().isEqualToDisplayableItem(item))
            return node;
    }
    for (const ORVDocumentSourceListNodeRef& node : nodes) {
        // Null entries are skipped in both loops. children() returns a copy, so the recursion runs
        // without holding this node's lock.
        if (!node || !node->hasChildren())
            continue;
        if (ORVDocumentSourceListNodeRef found = sourceListNodeForDisplayableItem(item, node->children()))
            return found;
    }
    return nullptr;
}
