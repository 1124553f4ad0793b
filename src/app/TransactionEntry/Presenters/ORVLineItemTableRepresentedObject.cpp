#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingSecurityLineItemData.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"

#include <QLocale>

#include <algorithm>
#include <unordered_map>

namespace {

// The row-object table: line item → (line item, row object), both weak.
struct ORVLineItemTableRowCacheEntry {
    std::weak_ptr<ORVCAccountingLineItem> lineItem;
    std::weak_ptr<ORVLineItemTableRepresentedObject> rowObject;
};

std::unordered_map<const ORVCAccountingLineItem*, ORVLineItemTableRowCacheEntry>& ORVLineItemTableRowCache()
{
    static std::unordered_map<const ORVCAccountingLineItem*, ORVLineItemTableRowCacheEntry> cache;
    return cache;
}

void ORVLineItemTableRowCacheForget(const ORVCAccountingLineItem* lineItem, const ORVLineItemTableRepresentedObject* rowObject)
{
    auto& cache = ORVLineItemTableRowCache();
    const auto entry = cache.find(lineItem);
    if (entry == cache.end())
        return;
    const auto current = entry->second.rowObject.lock();
    // A row object that is going away can no longer be locked; its entry is dropped all the same.
    if (!current || current.get() == rowObject)
        cache.erase(entry);
}

ORVLineItemTableClock::Clock& ORVLineItemTableClockStorage()
{
    static ORVLineItemTableClock::Clock clock;
    return clock;
}

const QString ORVLineItemTableRowKeyLineItem = QStringLiteral("lineItem");

} // namespace

// ---- Status and clock ----

quint64 ORVLineItemTableStatus::statusKindForAttributes(quint64 attributes)
{
    if (attributes & ORVCLineItemAttributeImported) {
        if (attributes & ORVCLineItemAttributeMatchType1SinceMark)
            return ORVLineItemStatusNew;
        if (attributes & ORVCLineItemAttributeMatchType2SinceMark)
            return ORVLineItemStatusMatch;
        if (attributes & ORVCLineItemAttributeMatchType3SinceMark)
            return ORVLineItemStatusCrossMatch;
    }
    return (attributes & ORVCLineItemAttributeAdjustment) ? ORVLineItemStatusAdjustment : ORVLineItemStatusNone;
}

orv::Date ORVLineItemTableStatus::badgingDateForNow(const orv::Date& now)
{
    return now.addingTimeInterval(-86400.0);
}

quint64 ORVLineItemTableStatus::statusKindForLineItem(const ORVCAccountingLineItem& lineItem, const orv::Date& now)
{
    return statusKindForAttributes(lineItem.attributesUsingMarkDate(badgingDateForNow(now)));
}

orv::Date ORVLineItemTableClock::now()
{
    const Clock& clock = ORVLineItemTableClockStorage();
    return clock ? clock() : orv::Date::now();
}

void ORVLineItemTableClock::setClock(Clock clock)
{
    ORVLineItemTableClockStorage() = std::move(clock);
}

// ---- Texts ----

QString ORVLineItemTableText::amountText(const std::optional<orv::Decimal>& amount)
{
    if (!amount)
        return {};
    return QLocale().toString(amount->toDouble(), 'f', 2);
}

QString ORVLineItemTableText::accountName(const ORVLineItemRef& lineItem)
{
    const auto account = lineItem ? lineItem->account() : nullptr;
    return account ? account->name() : QString();
}

// ---- Split object ----

QVariant ORVLineItemTableSplitItemRepresentedObject::valueForKey(const QString& key) const
{
    if (key == ORVLineItemTableRowKeyLineItem || key == QStringLiteral("transferToAccountLineItem"))
        return orv::variantFromObject(m_lineItem);
    if (key == QStringLiteral("tagString"))
        return m_tagString.isEmpty() ? QVariant() : QVariant(m_tagString);
    if (key == QStringLiteral("categoryText")) {
        const QString name = ORVLineItemTableText::accountName(m_lineItem);
        return name.isEmpty() ? QObject::tr("Uncategorized") : name;
    }
    if (key == QStringLiteral("memo"))
        return m_lineItem ? m_lineItem->memo() : QString();
    if (key == QStringLiteral("amountText"))
        // The split line's side of the money, as the register's account sees it.
        return m_lineItem ? ORVLineItemTableText::amountText(m_lineItem->transactionAmount().value_or(orv::Decimal()).negated())
                          : QString();
    return orv::KeyValueCoding::valueForKey(key);
}

// ---- Row object ----

ORVLineItemTableRepresentedObject::~ORVLineItemTableRepresentedObject()
{
    if (m_lineItem)
        ORVLineItemTableRowCacheForget(m_lineItem.get(), this);
}

std::shared_ptr<ORVLineItemTableRepresentedObject>
ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(const ORVCAccountingLineItem& lineItem)
{
    auto& cache = ORVLineItemTableRowCache();
    const auto entry = cache.find(&lineItem);
    if (entry == cache.end())
        return nullptr;
    // A new line item at the address of a freed one must not find the old row object.
    if (entry->second.lineItem.lock().get() != &lineItem) {
        cache.erase(entry);
        return nullptr;
    }
    return entry->second.rowObject.lock();
}

std::shared_ptr<ORVLineItemTableRepresentedObject>
ORVLineItemTableRepresentedObject::representedObjectForLineItem(const ORVLineItemRef& lineItem)
{
    if (!lineItem)
        return nullptr;
    if (auto cached = lineItemTableRepresentedObject(*lineItem))
        return cached;
    auto made = std::make_shared<ORVLineItemTableRepresentedObject>();
    made->setLineItem(lineItem);
    return made;
}

qsizetype ORVLineItemTableRepresentedObject::cachedRowObjectCount()
{
    qsizetype count = 0;
    for (const auto& [key, entry] : ORVLineItemTableRowCache())
        if (!entry.lineItem.expired() && !entry.rowObject.expired())
            ++count;
    return count;
}

void ORVLineItemTableRepresentedObject::setLineItem(const ORVLineItemRef& lineItem)
{
    if (lineItem == m_lineItem)
        return;
    willChangeValueForKey(ORVLineItemTableRowKeyLineItem);
    if (m_lineItem)
        ORVLineItemTableRowCacheForget(m_lineItem.get(), this);
    m_lineItem = lineItem;
    if (m_lineItem) {
        auto self = std::static_pointer_cast<ORVLineItemTableRepresentedObject>(shared_from_this());
        ORVLineItemTableRowCache()[m_lineItem.get()] = {m_lineItem, self};
    }
    didChangeValueForKey(ORVLineItemTableRowKeyLineItem);
}

void ORVLineItemTableRepresentedObject::setAndAnnounce(const QString& key, const std::function<void()>& change)
{
    willChangeValueForKey(key);
    change();
    didChangeValueForKey(key);
}

void ORVLineItemTableRepresentedObject::setFirstSiblingLineItem(ORVLineItemRef lineItem)
{
    if (lineItem != m_firstSiblingLineItem)
        setAndAnnounce(QStringLiteral("firstSiblingLineItem"), [&] { m_firstSiblingLineItem = std::move(lineItem); });
}

void ORVLineItemTableRepresentedObject::setStatusKind(quint64 kind)
{
    if (kind != m_statusKind)
        setAndAnnounce(QStringLiteral("statusKind"), [&] { m_statusKind = kind; });
}

void ORVLineItemTableRepresentedObject::setImage(const QImage& image)
{
    // The same picture again (rows are refreshed at every request) changes nothing bound to it.
    if (image.cacheKey() == m_image.cacheKey() || (image.isNull() && m_image.isNull()))
        return;
    setAndAnnounce(QStringLiteral("image"), [&] { m_image = image; });
}

void ORVLineItemTableRepresentedObject::setTagString(const QString& tags)
{
    if (tags != m_tagString)
        setAndAnnounce(QStringLiteral("tagString"), [&] { m_tagString = tags; });
}

void ORVLineItemTableRepresentedObject::setSplitLineItems(const QList<ORVLineItemTableSplitItemRef>& items)
{
    const bool same = items.size() == m_splitLineItems.size()
        && std::equal(items.begin(), items.end(), m_splitLineItems.begin(),
                      [](const auto& a, const auto& b) { return a->lineItem() == b->lineItem() && a->tagString() == b->tagString(); });
    if (same)
        return;
    setAndAnnounce(QStringLiteral("splitLineItems"), [&] { m_splitLineItems = items; });
}

bool ORVLineItemTableRepresentedObject::postdated() const
{
    const auto transaction = m_lineItem ? m_lineItem->transaction() : nullptr;
    const auto date = transaction ? transaction->date() : std::nullopt;
    return date && date->timeIntervalSinceReferenceDate() > ORVLineItemTableClock::now().timeIntervalSinceReferenceDate();
}

QColor ORVLineItemTableRepresentedObject::postdatedFillColor() const
{
    return postdated() ? QColor::fromRgbF(0.9872f, 0.9016f, 0.0f, 0.2392f) : QColor(Qt::white);
}

bool ORVLineItemTableRepresentedObject::reconciledFlag() const
{
    return m_lineItem && m_lineItem->reconciledState() == ORVCAccountingLineItem::Reconciled;
}

bool ORVLineItemTableRepresentedObject::clearedFlag() const
{
    return m_lineItem && m_lineItem->reconciledState() != ORVCAccountingLineItem::NotCleared;
}

bool ORVLineItemTableRepresentedObject::displayAsCleared() const
{
    const auto transaction = m_lineItem ? m_lineItem->transaction() : nullptr;
    return (transaction && transaction->adjustment()) || clearedFlag();
}

bool ORVLineItemTableRepresentedObject::showCategoryFlag() const
{
    const auto transaction = m_lineItem ? m_lineItem->transaction() : nullptr;
    if (!transaction)
        return true;
    const auto type = transaction->transactionType();
    if (type && type->securitySharesRequired()) {
        const auto data = m_lineItem->securityData();
        return data && data->distributionType() == 2;
    }
    if (transaction->adjustment())
        return m_firstSiblingLineItem && m_firstSiblingLineItem->account();
    return true;
}

QVariant ORVLineItemTableRepresentedObject::valueForKey(const QString& key) const
{
    const auto transaction = m_lineItem ? m_lineItem->transaction() : nullptr;
    if (key == ORVLineItemTableRowKeyLineItem)
        return orv::variantFromObject(m_lineItem);
    if (key == QStringLiteral("firstSiblingLineItem") || key == QStringLiteral("transferToAccountLineItem"))
        return orv::variantFromObject(m_firstSiblingLineItem);
    if (key == QStringLiteral("statusKind"))
        return QVariant::fromValue<quint64>(m_statusKind);
    if (key == QStringLiteral("image"))
        return m_image.isNull() ? QVariant() : QVariant(m_image);
    if (key == QStringLiteral("tagString"))
        return m_tagString.isEmpty() ? QVariant() : QVariant(m_tagString);
    if (key == QStringLiteral("splitLineItems")) {
        QVariantList items;
        for (const auto& item : m_splitLineItems)
            items.append(orv::variantFromObject(item));
        return items;
    }
    if (key == QStringLiteral("postdated"))
        return postdated();
    if (key == QStringLiteral("postdatedFillColor"))
        return postdatedFillColor();
    if (key == QStringLiteral("reconciledFlag"))
        return reconciledFlag();
    if (key == QStringLiteral("clearedFlag"))
        return clearedFlag();
    if (key == QStringLiteral("displayAsCleared"))
        return displayAsCleared();
    if (key == QStringLiteral("showCategoryFlag"))
        return showCategoryFlag();
    // ---- Texts of the row layouts ----
    if (key == QStringLiteral("date"))
        return transaction && transaction->date() ? QVariant::fromValue(*transaction->date()) : QVariant();
    if (key == QStringLiteral("dateText")) {
        static const ORVFDateFormatter formatter = [] {
            ORVFDateFormatter shortDates;
            shortDates.setDateStyle(orv::DateFormatter::Style::Short);
            shortDates.setTimeStyle(orv::DateFormatter::Style::None);
            return shortDates;
        }();
        return transaction && transaction->date() ? formatter.stringFromDate(*transaction->date()) : QString();
    }
    if (key == QStringLiteral("splitSummaryText")) {
        // One line per split line: category, amount, memo and tags. Inside each part every space
        // is a non-breaking one, so a narrow column wraps a line only between its parts (the
        // amount under the category) and never inside a name or an amount; the next split starts
        // on a line of its own.
        const QChar noBreak(QChar::Nbsp);
        const auto unbroken = [noBreak](QString text) { return text.replace(QLatin1Char(' '), noBreak); };
        QStringList lines;
        for (const auto& item : m_splitLineItems) {
            QStringList parts = {item->valueForKey(QStringLiteral("categoryText")).toString(),
                                 item->valueForKey(QStringLiteral("amountText")).toString()};
            if (const QString memo = item->lineItem() ? item->lineItem()->memo() : QString(); !memo.isEmpty())
                parts.append(memo);
            if (!item->tagString().isEmpty())
                parts.append(item->tagString());
            parts.removeAll(QString());
            for (QString& part : parts)
                part = unbroken(part);
            lines.append(parts.join(QString(2, noBreak) + QLatin1Char(' ')));
        }
        return lines.join(QChar(QChar::LineSeparator));
    }
    if (key == QStringLiteral("isSplit"))
        return transaction && transaction->isSplit();
    if (key == QStringLiteral("transferIsAccount")) {
        const auto account = m_firstSiblingLineItem ? m_firstSiblingLineItem->account() : nullptr;
        return account && account->accountKind() == 1;
    }
    if (key == QStringLiteral("payee"))
        return transaction ? transaction->title() : QString();
    if (key == QStringLiteral("note"))
        return transaction ? transaction->note() : QString();
    if (key == QStringLiteral("memo"))
        return m_lineItem ? m_lineItem->memo() : QString();
    if (key == QStringLiteral("typeText")) {
        const auto type = transaction ? transaction->transactionType() : nullptr;
        return type ? type->valueForKey(QStringLiteral("pName")) : QVariant();
    }
    if (key == QStringLiteral("checkNumberText")) {
        const auto number = transaction ? transaction->checkNumber() : std::nullopt;
        return number ? QString::number(*number) : QString();
    }
    if (key == QStringLiteral("categoryText")) {
        if (transaction && transaction->isSplit())
            return QObject::tr("Split (%n lines)", nullptr, int(m_splitLineItems.size()));
        const QString name = ORVLineItemTableText::accountName(m_firstSiblingLineItem);
        return name.isEmpty() ? QObject::tr("Uncategorized") : name;
    }
    if (key == QStringLiteral("withdrawalText") || key == QStringLiteral("depositText")) {
        const orv::Decimal amount = m_lineItem ? m_lineItem->accountAmount() : orv::Decimal();
        const bool wantsWithdrawal = key == QStringLiteral("withdrawalText");
        if ((wantsWithdrawal && amount.sign() < 0) || (!wantsWithdrawal && amount.sign() > 0))
            return ORVLineItemTableText::amountText(amount.absolute());
        return QString();
    }
    if (key == QStringLiteral("balanceText"))
        return m_lineItem ? ORVLineItemTableText::amountText(m_lineItem->runningBalance()) : QString();
    if (key == QStringLiteral("clearedText"))
        return reconciledFlag() ? QStringLiteral("R") : (displayAsCleared() ? QStringLiteral("C") : QString());
    return orv::KeyValueCoding::valueForKey(key);
}

bool ORVLineItemTableRepresentedObject::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QStringLiteral("clearedFlag") || key == QStringLiteral("reconciledFlag"))
        return true; // the model changes only through the row's button
    if (key == QStringLiteral("displayAsCleared")) {
        m_storedDisplayAsCleared = value.toBool();
        return true;
    }
    return orv::KeyValueCoding::setValueForKey(value, key, error);
}

QStringList ORVLineItemTableRepresentedObject::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == QStringLiteral("postdated"))
        return {QStringLiteral("lineItem.transaction.date")};
    if (key == QStringLiteral("postdatedFillColor"))
        return {QStringLiteral("postdated")};
    if (key == QStringLiteral("reconciledFlag") || key == QStringLiteral("clearedFlag"))
        return {QStringLiteral("lineItem.reconciledState")};
    if (key == QStringLiteral("displayAsCleared") || key == QStringLiteral("clearedText"))
        return {QStringLiteral("lineItem.reconciledState"), QStringLiteral("lineItem.transaction.adjustment")};
    if (key == QStringLiteral("showCategoryFlag"))
        return {QStringLiteral("lineItem.transaction.transactionType"), QStringLiteral("lineItem.securityLineItem.distributionType")};
    return orv::KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}
