#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingSecurityLineItemData.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QHash>

#include <algorithm>
#include <mutex>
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

// Every key the row object answers itself ("lineItem" first): what changes when it shows another line item.
const QStringList& ORVLineItemTableRowKeyNames()
{
    static const QStringList names{QStringLiteral("lineItem"),
                                   QStringLiteral("firstSiblingLineItem"),
                                   QStringLiteral("transferToAccountLineItem"),
                                   QStringLiteral("statusKind"),
                                   QStringLiteral("image"),
                                   QStringLiteral("tagString"),
                                   QStringLiteral("splitLineItems"),
                                   QStringLiteral("postdated"),
                                   QStringLiteral("postdatedFillColor"),
                                   QStringLiteral("reconciledFlag"),
                                   QStringLiteral("clearedFlag"),
                                   QStringLiteral("displayAsCleared"),
                                   QStringLiteral("showCategoryFlag"),
                                   QStringLiteral("date"),
                                   QStringLiteral("dateText"),
                                   QStringLiteral("splitSummaryText"),
                                   QStringLiteral("isSplit"),
                                   QStringLiteral("transferIsAccount"),
                                   QStringLiteral("payee"),
                                   QStringLiteral("note"),
                                   QStringLiteral("memo"),
                                   QStringLiteral("typeText"),
                                   QStringLiteral("checkNumberText"),
                                   QStringLiteral("categoryText"),
                                   QStringLiteral("withdrawalText"),
                                   QStringLiteral("depositText"),
                                   QStringLiteral("balanceText"),
                                   QStringLiteral("clearedText"),
                                   QStringLiteral("securityText")};
    return names;
}

// The keys among them that answer a field of the row object, set only through its setters.
const QStringList& ORVLineItemTableRowStoredKeyNames()
{
    static const QStringList names{QStringLiteral("firstSiblingLineItem"),
                                   QStringLiteral("transferToAccountLineItem"),
                                   QStringLiteral("statusKind"),
                                   QStringLiteral("image"),
                                   QStringLiteral("tagString"),
                                   QStringLiteral("splitLineItems")};
    return names;
}

// The rows' date texts by date: a register shows the same dates again and again (many
// transactions a day, rows scrolled back into view), and the formatter, made once, writes a
// date the same way every time. Kept to a few years of days.
QString ORVLineItemTableRowDateText(const ORVFDateFormatter& formatter, const orv::Date& date)
{
    constexpr qsizetype kept = 4096;
    static std::mutex mutex;
    static QHash<double, QString> texts;
    const double key = date.timeIntervalSinceReferenceDate();
    {
        std::lock_guard lock(mutex);
        if (const auto found = texts.constFind(key); found != texts.constEnd())
            return *found;
    }
    const QString text = formatter.stringFromDate(date);
    std::lock_guard lock(mutex);
    if (texts.size() >= kept)
        texts.clear();
    texts.insert(key, text);
    return text;
}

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

QString ORVLineItemTableText::amountText(const std::optional<orv::Decimal>& amount, const ORVLineItemRef& lineItem)
{
    if (!amount)
        return {};
    // The currency formatter of the line item's account (a category's line, its transaction's),
    // as the sidebar and the editor write amounts; plain digits without a currency.
    const auto account = lineItem ? lineItem->account() : nullptr;
    auto currency = account ? account->currency() : nullptr;
    if (!currency && lineItem && lineItem->transaction())
        currency = lineItem->transaction()->currency();
    const auto info = currency ? currency->currencyInfo() : nullptr;
    const std::shared_ptr<ORVFNumberFormatter> formatter = info ? info->formatter() : nullptr;
    if (!formatter)
        return amount->toString();
    if (amount->isNaN())
        return formatter->stringFromNumber(*amount);
    // A register writes the same amounts again and again (rows scrolled back into view, the same
    // payments every month), and formatting a number costs more than the rest of a row's texts.
    // The texts are kept per formatter (held, so its address names no other); kept to a few
    // screens of rows.
    constexpr qsizetype kept = 8192;
    struct FormatterTexts {
        std::shared_ptr<ORVFNumberFormatter> formatter;
        QHash<orv::Decimal, QString> texts;
    };
    static std::mutex mutex;
    static QHash<const ORVFNumberFormatter*, FormatterTexts> textsByFormatter;
    {
        std::lock_guard lock(mutex);
        const auto held = textsByFormatter.constFind(formatter.get());
        if (held != textsByFormatter.constEnd())
            if (const auto found = held->texts.constFind(*amount); found != held->texts.constEnd())
                return *found;
    }
    const QString text = formatter->stringFromNumber(*amount);
    std::lock_guard lock(mutex);
    FormatterTexts& held = textsByFormatter[formatter.get()];
    held.formatter = formatter;
    if (held.texts.size() >= kept)
        held.texts.clear();
    held.texts.insert(*amount, text);
    return text;
}

QString ORVLineItemTableText::checkNumberText(const std::shared_ptr<ORVCAccountingTransaction>& transaction)
{
    const auto number = transaction ? transaction->checkNumber() : std::nullopt;
    return number ? QString::number(*number) : QString();
}

QString ORVLineItemTableText::securityText(const ORVLineItemRef& lineItem)
{
    const auto data = lineItem && lineItem->hasSecurityData()
        ? std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem())
        : nullptr;
    if (!data || !data->shares())
        return {};
    const auto security = data->security();
    const auto transaction = lineItem->transaction();
    auto currency = security ? security->currency() : nullptr;
    if (!currency && transaction)
        currency = transaction->currency();
    const auto info = currency ? currency->currencyInfo() : nullptr;
    const auto shareFormatter = info ? info->securityFormatter() : nullptr;
    const auto priceFormatter = info ? info->formatter() : nullptr;
    const orv::Decimal shares = data->shares()->absolute();
    const QString sharesText = shareFormatter ? shareFormatter->stringFromNumber(shares) : shares.toString();
    QString name = security ? security->symbol() : QString();
    if (name.isEmpty() && security)
        name = security->name();
    QString text = name.isEmpty() ? QObject::tr("%1 shares").arg(sharesText) : QObject::tr("%1 shares of %2").arg(sharesText, name);
    if (const std::optional<orv::Decimal> price = data->pricePerShare())
        text = QObject::tr("%1 at %2").arg(text, priceFormatter ? priceFormatter->stringFromNumber(*price) : price->toString());
    return text;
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
        return m_lineItem ? ORVLineItemTableText::amountText(m_lineItem->transactionAmount().value_or(orv::Decimal()).negated(), m_lineItem)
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
    attachToLineItem(lineItem);
    didChangeValueForKey(ORVLineItemTableRowKeyLineItem);
}

void ORVLineItemTableRepresentedObject::attachToLineItem(const ORVLineItemRef& lineItem)
{
    if (m_lineItem)
        ORVLineItemTableRowCacheForget(m_lineItem.get(), this);
    m_lineItem = lineItem;
    if (m_lineItem) {
        auto self = std::static_pointer_cast<ORVLineItemTableRepresentedObject>(shared_from_this());
        ORVLineItemTableRowCache()[m_lineItem.get()] = {m_lineItem, self};
    }
}

void ORVLineItemTableRepresentedObject::showLineItem(const ORVLineItemRef& lineItem,
                                                     const std::function<void(ORVLineItemTableRepresentedObject&)>& prepare)
{
    // Keys that depend on paths through the line item only are announced through those paths
    // (by the line item's own announcement), so that each key is announced once. The stored
    // fields are announced by their setters, and only when `prepare` changes them: what a
    // binding of a stored field shows is the field's value (every change of it is announced),
    // so one the new line item leaves as it was (no badge, no tags, no picture on most rows)
    // needs no notice, and its bindings no second read.
    static const QStringList keys = [this] {
        QStringList announced;
        for (const QString& key : ORVLineItemTableRowKeyNames()) {
            if (ORVLineItemTableRowStoredKeyNames().contains(key))
                continue;
            const QStringList paths = keyPathsForValuesAffectingValueForKey(key);
            const bool throughLineItem = !paths.isEmpty() && std::all_of(paths.begin(), paths.end(), [](const QString& path) {
                return path.startsWith(ORVLineItemTableRowKeyLineItem + QLatin1Char('.'));
            });
            if (!throughLineItem)
                announced.append(key);
        }
        return announced;
    }();
    for (const QString& key : keys)
        willChangeValueForKey(key);
    if (lineItem != m_lineItem)
        attachToLineItem(lineItem);
    // From here to the end the new line item stands still: what several keys read of it is read once.
    m_keepingReads = true;
    if (prepare)
        prepare(*this);
    for (auto key = keys.crbegin(); key != keys.crend(); ++key)
        didChangeValueForKey(*key);
    m_keepingReads = false;
    m_keptTransaction.reset();
    m_keptAccountAmount.reset();
    m_keptIsSplit.reset();
}

void ORVLineItemTableRepresentedObject::announceComputedKeys()
{
    static const QStringList keys = [] {
        QStringList computed;
        for (const QString& key : ORVLineItemTableRowKeyNames())
            if (key != ORVLineItemTableRowKeyLineItem && !ORVLineItemTableRowStoredKeyNames().contains(key))
                computed.append(key);
        return computed;
    }();
    for (const QString& key : keys)
        willChangeValueForKey(key);
    for (auto key = keys.crbegin(); key != keys.crend(); ++key)
        didChangeValueForKey(*key);
}

std::shared_ptr<ORVCAccountingTransaction> ORVLineItemTableRepresentedObject::lineItemTransaction() const
{
    if (!m_keepingReads)
        return m_lineItem ? m_lineItem->transaction() : nullptr;
    if (!m_keptTransaction)
        m_keptTransaction = m_lineItem ? m_lineItem->transaction() : nullptr;
    return *m_keptTransaction;
}

orv::Decimal ORVLineItemTableRepresentedObject::lineItemAccountAmount() const
{
    if (!m_keepingReads)
        return m_lineItem ? m_lineItem->accountAmount() : orv::Decimal();
    if (!m_keptAccountAmount)
        m_keptAccountAmount = m_lineItem ? m_lineItem->accountAmount() : orv::Decimal();
    return *m_keptAccountAmount;
}

bool ORVLineItemTableRepresentedObject::transactionIsSplit() const
{
    if (m_keepingReads && m_keptIsSplit)
        return *m_keptIsSplit;
    const auto transaction = lineItemTransaction();
    const bool split = transaction && transaction->isSplit();
    if (m_keepingReads)
        m_keptIsSplit = split;
    return split;
}

void ORVLineItemTableRepresentedObject::setAndAnnounce(const QString& key, const std::function<void()>& change)
{
    willChangeValueForKey(key);
    change();
    didChangeValueForKey(key);
}

void ORVLineItemTableRepresentedObject::setAndAnnounceWithComputedKeys(const QString& key, const QStringList& computedKeys,
                                                                       const std::function<void()>& change)
{
    // Inside showLineItem every computed key is announced around the whole change already.
    if (m_keepingReads) {
        setAndAnnounce(key, change);
        return;
    }
    for (const QString& computed : computedKeys)
        willChangeValueForKey(computed);
    setAndAnnounce(key, change);
    for (auto computed = computedKeys.crbegin(); computed != computedKeys.crend(); ++computed)
        didChangeValueForKey(*computed);
}

void ORVLineItemTableRepresentedObject::setFirstSiblingLineItem(ORVLineItemRef lineItem)
{
    if (lineItem == m_firstSiblingLineItem)
        return;
    // The transfer line item is the same field under its other name; the category text and the
    // transfer flag are read from it.
    static const QString transfer = QStringLiteral("transferToAccountLineItem");
    static const QStringList computed{QStringLiteral("categoryText"), QStringLiteral("transferIsAccount")};
    willChangeValueForKey(transfer);
    setAndAnnounceWithComputedKeys(QStringLiteral("firstSiblingLineItem"), computed, [&] { m_firstSiblingLineItem = std::move(lineItem); });
    didChangeValueForKey(transfer);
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
    // A line of the transaction added or removed while the row stays built ("Split (2 lines)")
    // changes the texts read from the split lines.
    static const QStringList computed{QStringLiteral("categoryText"), QStringLiteral("splitSummaryText")};
    setAndAnnounceWithComputedKeys(QStringLiteral("splitLineItems"), computed, [&] { m_splitLineItems = items; });
}

bool ORVLineItemTableRepresentedObject::postdated() const
{
    const auto transaction = lineItemTransaction();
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
    const auto transaction = lineItemTransaction();
    return (transaction && transaction->adjustment()) || clearedFlag();
}

bool ORVLineItemTableRepresentedObject::showCategoryFlag() const
{
    const auto transaction = lineItemTransaction();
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

namespace {

// The row object's keys, looked up once per read (a row reads about fifteen whenever it shows
// another line item; comparing the key with each name in turn cost more than most values).
enum class ORVLineItemTableRowKey {
    LineItem,
    FirstSibling,
    StatusKind,
    Image,
    TagString,
    SplitLineItems,
    Postdated,
    PostdatedFillColor,
    ReconciledFlag,
    ClearedFlag,
    DisplayAsCleared,
    ShowCategoryFlag,
    Date,
    DateText,
    SplitSummaryText,
    IsSplit,
    TransferIsAccount,
    Payee,
    Note,
    Memo,
    TypeText,
    CheckNumberText,
    CategoryText,
    WithdrawalText,
    DepositText,
    BalanceText,
    ClearedText,
    SecurityText,
};

std::optional<ORVLineItemTableRowKey> ORVLineItemTableRowKeyNamed(const QString& key)
{
    using K = ORVLineItemTableRowKey;
    static const QHash<QString, K> keys{
        {QStringLiteral("lineItem"), K::LineItem},
        {QStringLiteral("firstSiblingLineItem"), K::FirstSibling},
        {QStringLiteral("transferToAccountLineItem"), K::FirstSibling},
        {QStringLiteral("statusKind"), K::StatusKind},
        {QStringLiteral("image"), K::Image},
        {QStringLiteral("tagString"), K::TagString},
        {QStringLiteral("splitLineItems"), K::SplitLineItems},
        {QStringLiteral("postdated"), K::Postdated},
        {QStringLiteral("postdatedFillColor"), K::PostdatedFillColor},
        {QStringLiteral("reconciledFlag"), K::ReconciledFlag},
        {QStringLiteral("clearedFlag"), K::ClearedFlag},
        {QStringLiteral("displayAsCleared"), K::DisplayAsCleared},
        {QStringLiteral("showCategoryFlag"), K::ShowCategoryFlag},
        {QStringLiteral("date"), K::Date},
        {QStringLiteral("dateText"), K::DateText},
        {QStringLiteral("splitSummaryText"), K::SplitSummaryText},
        {QStringLiteral("isSplit"), K::IsSplit},
        {QStringLiteral("transferIsAccount"), K::TransferIsAccount},
        {QStringLiteral("payee"), K::Payee},
        {QStringLiteral("note"), K::Note},
        {QStringLiteral("memo"), K::Memo},
        {QStringLiteral("typeText"), K::TypeText},
        {QStringLiteral("checkNumberText"), K::CheckNumberText},
        {QStringLiteral("categoryText"), K::CategoryText},
        {QStringLiteral("withdrawalText"), K::WithdrawalText},
        {QStringLiteral("depositText"), K::DepositText},
        {QStringLiteral("balanceText"), K::BalanceText},
        {QStringLiteral("clearedText"), K::ClearedText},
        {QStringLiteral("securityText"), K::SecurityText},
    };
    const auto found = keys.constFind(key);
    return found == keys.constEnd() ? std::nullopt : std::optional<K>(*found);
}

// The transaction's date in the short style; empty without one.
QString ORVLineItemTableRowShortDateText(const std::shared_ptr<ORVCAccountingTransaction>& transaction)
{
    // The short style's pattern and the two-digit-year window are read once: asked of the style
    // each time, both made a new date format of their own for every row.
    static const ORVFDateFormatter formatter = [] {
        ORVFDateFormatter shortDates;
        shortDates.setDateStyle(orv::DateFormatter::Style::Short);
        shortDates.setTimeStyle(orv::DateFormatter::Style::None);
        shortDates.setTwoDigitStartDate(shortDates.twoDigitStartDate());
        shortDates.setDateFormat(shortDates.dateFormat());
        return shortDates;
    }();
    const auto date = transaction ? transaction->date() : std::nullopt;
    return date ? ORVLineItemTableRowDateText(formatter, *date) : QString();
}

// One line per split line: category, amount, memo and tags. Inside each part every space is a
// non-breaking one, so a narrow column wraps a line only between its parts (the amount under the
// category) and never inside a name or an amount; the next split starts on a line of its own.
QString ORVLineItemTableRowSplitSummaryText(const QList<ORVLineItemTableSplitItemRef>& splitItems)
{
    const QChar noBreak(QChar::Nbsp);
    const auto unbroken = [noBreak](QString text) { return text.replace(QLatin1Char(' '), noBreak); };
    QStringList lines;
    for (const auto& item : splitItems) {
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

} // namespace

QVariant ORVLineItemTableRepresentedObject::valueForKey(const QString& key) const
{
    using K = ORVLineItemTableRowKey;
    const std::optional<K> named = ORVLineItemTableRowKeyNamed(key);
    if (!named)
        return orv::KeyValueCoding::valueForKey(key);
    // Read only for the keys that show the transaction: each read of the relationship looks the
    // transaction up in its context, and half a row's keys need none.
    std::shared_ptr<ORVCAccountingTransaction> transaction;
    switch (*named) {
    case K::Date:
    case K::DateText:
    case K::IsSplit:
    case K::Payee:
    case K::Note:
    case K::TypeText:
    case K::CheckNumberText:
    case K::CategoryText:
        transaction = lineItemTransaction();
        break;
    default:
        break;
    }
    switch (*named) {
    case K::LineItem:
        return orv::variantFromObject(m_lineItem);
    case K::FirstSibling:
        return orv::variantFromObject(m_firstSiblingLineItem);
    case K::StatusKind:
        return QVariant::fromValue<quint64>(m_statusKind);
    case K::Image:
        return m_image.isNull() ? QVariant() : QVariant(m_image);
    case K::TagString:
        return m_tagString.isEmpty() ? QVariant() : QVariant(m_tagString);
    case K::SplitLineItems: {
        return orv::variantListFromObjects(m_splitLineItems);
    }
    case K::Postdated:
        return postdated();
    case K::PostdatedFillColor:
        return postdatedFillColor();
    case K::ReconciledFlag:
        return reconciledFlag();
    case K::ClearedFlag:
        return clearedFlag();
    case K::DisplayAsCleared:
        return displayAsCleared();
    case K::ShowCategoryFlag:
        return showCategoryFlag();
    // ---- Texts of the row layouts ----
    case K::Date:
        return transaction && transaction->date() ? QVariant::fromValue(*transaction->date()) : QVariant();
    case K::DateText:
        return ORVLineItemTableRowShortDateText(transaction);
    case K::SplitSummaryText:
        return ORVLineItemTableRowSplitSummaryText(m_splitLineItems);
    case K::IsSplit:
        return transactionIsSplit();
    case K::TransferIsAccount: {
        const auto account = m_firstSiblingLineItem ? m_firstSiblingLineItem->account() : nullptr;
        return account && account->accountKind() == 1;
    }
    case K::Payee:
        return transaction ? transaction->title() : QString();
    case K::Note:
        return transaction ? transaction->note() : QString();
    case K::Memo:
        return m_lineItem ? m_lineItem->memo() : QString();
    case K::TypeText: {
        const auto type = transaction ? transaction->transactionType() : nullptr;
        return type ? type->valueForKey(QStringLiteral("pName")) : QVariant();
    }
    case K::CheckNumberText:
        return ORVLineItemTableText::checkNumberText(transaction);
    case K::CategoryText: {
        if (transactionIsSplit())
            return QObject::tr("Split (%n lines)", nullptr, int(m_splitLineItems.size()));
        const QString name = ORVLineItemTableText::accountName(m_firstSiblingLineItem);
        return name.isEmpty() ? QObject::tr("Uncategorized") : name;
    }
    case K::WithdrawalText:
    case K::DepositText: {
        const orv::Decimal amount = lineItemAccountAmount();
        const bool wantsWithdrawal = *named == K::WithdrawalText;
        if ((wantsWithdrawal && amount.sign() < 0) || (!wantsWithdrawal && amount.sign() > 0))
            return ORVLineItemTableText::amountText(amount.absolute(), m_lineItem);
        return QString();
    }
    case K::BalanceText:
        return m_lineItem ? ORVLineItemTableText::amountText(m_lineItem->runningBalance(), m_lineItem) : QString();
    case K::ClearedText:
        return reconciledFlag() ? QStringLiteral("R") : (displayAsCleared() ? QStringLiteral("C") : QString());
    case K::SecurityText:
        return ORVLineItemTableText::securityText(m_lineItem);
    }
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
    // Each bound row key with paths here has them followed anew whenever a row shows another line
    // item: the fill names the date itself rather than going through "postdated" (one link less
    // a row), and the lists are made once.
    static const QStringList date{QStringLiteral("lineItem.transaction.date")};
    static const QStringList reconciled{QStringLiteral("lineItem.reconciledState")};
    static const QStringList cleared{QStringLiteral("lineItem.reconciledState"), QStringLiteral("lineItem.transaction.adjustment")};
    static const QStringList category{QStringLiteral("lineItem.transaction.transactionType"),
                                      QStringLiteral("lineItem.securityLineItem.distributionType")};
    if (key == QLatin1String("postdated") || key == QLatin1String("postdatedFillColor"))
        return date;
    if (key == QLatin1String("reconciledFlag") || key == QLatin1String("clearedFlag"))
        return reconciled;
    if (key == QLatin1String("displayAsCleared") || key == QLatin1String("clearedText"))
        return cleared;
    if (key == QLatin1String("showCategoryFlag"))
        return category;
    return orv::KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}
