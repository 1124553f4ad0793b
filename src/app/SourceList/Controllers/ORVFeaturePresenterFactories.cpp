/*
 * Turns sidebar items into what is shown for them: a content page, a display name, an icon base
 * name and, for groups and reports, an editor. Each handler class registers one shared instance
 * with ORVDisplayableItemPresenterFactory under its type strings, and static makers build items of
 * those same types. Names and other document data are read through
 * ORVFeaturePresenterFactoryReads, using the accounting context passed with each call, so the
 * handlers keep no document of their own. Report pages and editors come from makers that are
 * registered by class name at run time and kept in one table behind a mutex.
 */
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "SourceList/Controllers/ORVDisplayableItemPlaceholderViewController.h"
#include "SourceList/Controllers/ORVDocumentGroupViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListGroupEditorViewController.h"
#include "SourceList/Controllers/ORVWebItemBrowserViewController.h"
#include "SourceList/Presenters/ORVFeaturePresenterFactoryReads.h"
#include "SourceList/Public/ORVWebItem.h"

#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/KeyedArchiver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUuid>
#include <QVariantMap>

#include <mutex>
#include <typeinfo>

namespace {

// The lookup goes by this context name together with the source text, so a string passed here has
// to match the catalogue's source text exactly. Without a translation Qt gives back the source
// text itself.
QString featurePresenterFactoriesText(const char* text)
{
    return QCoreApplication::translate("ORVDisplayableItemPresenterFactory", text);
}

// One handler object is registered under each type of the list, so any state added to a handler
// would be shared by all its types.
void featurePresenterFactoriesRegister(const ORVDisplayableItemPresenterFactoryHandlerRef& handler, const QStringList& types)
{
    for (const QString& type : types)
        ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(handler, type);
}

// The test runs one way: the asked type must conform to a listed parent, so subtypes of a
// registered type pass as well. An empty list gives false.
bool featurePresenterFactoriesConformsToAny(const QString& type, const QStringList& parents)
{
    for (const QString& parent : parents) {
        if (ORVDisplayableItem::displayableItemTypeConformsToType(type, parent))
            return true;
    }
    return false;
}

// The strings nest by their dotted parts: real-estate extends asset, which extends account, and
// mortgage extends account too. The group types sit on a branch of their own, so an account group
// is not taken for an account. Changing a string moves its place in these tests.
const QString featureAccountType = QStringLiteral("com.orvworks.tallora.displayable.account");
const QString featureRealEstateType = QStringLiteral("com.orvworks.tallora.displayable.account.asset.real-estate");
const QString featureAssetType = QStringLiteral("com.orvworks.tallora.displayable.account.asset");
const QString featureMortgageType = QStringLiteral("com.orvworks.tallora.displayable.account.liability.mortgage-or-heloc");
const QString featureAccountGroupType = QStringLiteral("com.orvworks.tallora.displayable.group.account");
const QString featureBudgetGroupType = QStringLiteral("com.orvworks.tallora.displayable.group.budget");
const QString featureReportGroupType = QStringLiteral("com.orvworks.tallora.displayable.group.report");
const QString featureBudgetType = QStringLiteral("com.orvworks.tallora.displayable.budget");
const QString featureReportType = QStringLiteral("com.orvworks.tallora.displayable.report");

// A new controller is made on each call and no pointer to it is kept here, so it belongs to the
// caller.
ORVViewController* featurePresenterFactoriesPlaceholder()
{
    return new ORVDisplayableItemPlaceholderViewController;
}

// A group's page for items of the group type, the placeholder for the handler's other types.
ORVViewController* featurePresenterFactoriesPage(const QString& type, const QString& groupType, const QStringList& registered)
{
    // The group test comes first because the callers' registered lists contain the group type too.
    // Asked in the other order, a group would match the list and get the placeholder instead of
    // its own page. A type outside both tests gives null.
    if (ORVDisplayableItem::displayableItemTypeConformsToType(type, groupType))
        return new ORVDocumentGroupViewController;
    return featurePresenterFactoriesConformsToAny(type, registered) ? featurePresenterFactoriesPlaceholder() : nullptr;
}

} // namespace

// ---- Single pages ----

ORVSinglePagePresenterFactory::ORVSinglePagePresenterFactory(Page page) : m_page(std::move(page)) {}

// With conformingTypesOnly false the type is not looked at and a page is made for whatever is
// asked, as for the overview items. With it true, as for the settings items, a type that does not
// conform to the page's own gives null.
ORVViewController* ORVSinglePagePresenterFactory::makeContentViewControllerForDisplayableItemType(const QString& type)
{
    if (m_page.conformingTypesOnly && !ORVDisplayableItem::displayableItemTypeConformsToType(type, m_page.type))
        return nullptr;
    return featurePresenterFactoriesPlaceholder();
}

// m_page.name holds the untranslated source text, which is translated anew on each call. The item
// and the context play no part, since a handler of this kind stands for a single page.
QString ORVSinglePagePresenterFactory::displayNameForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&)
{
    // The temporary byte array lives until the end of the full expression, which is long enough
    // for the translation to read its characters. Storing the pointer in a variable first would
    // leave it dangling.
    return featurePresenterFactoriesText(m_page.name.toUtf8().constData());
}

// The settings pages are set up with an empty icon name, so callers have to expect an empty string
// here.
QString ORVSinglePagePresenterFactory::iconBaseNameForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&)
{
    return m_page.iconBaseName;
}

// The type is taken from the handler's own page, so the registered type and the one tested in
// makeContentViewControllerForDisplayableItemType cannot drift apart. The handler must not be
// null.
void ORVSinglePagePresenterFactory::registerPage(const std::shared_ptr<ORVSinglePagePresenterFactory>& handler)
{
    featurePresenterFactoriesRegister(handler, {handler->m_page.type});
}

// The icon name comes from a member called while the base's arguments are still being built,
// before any part of the object exists, so that member must not use object state. The closing
// false lets the page answer for any type it is asked about.
ORVSummaryPresenterFactory::ORVSummaryPresenterFactory()
    : ORVSinglePagePresenterFactory(
        {ORVOverviewSummaryDisplayableItemType, QStringLiteral("Summary"), iconBaseNameForOverviewSummary(), false})
{
}

void ORVSummaryPresenterFactory::registerPresenterFactory()
{
    registerPage(std::make_shared<ORVSummaryPresenterFactory>());
}

// The identifier is a constant, so each call describes the same single item. The sidebar's
// deleteDisplayableItems falls back on this item when neither the remaining selection nor a
// deleted group's first member gives it something to select.
ORVDisplayableItem ORVSummaryPresenterFactory::makeDisplayableItemForOverviewSummary()
{
    return ORVDisplayableItem(ORVOverviewSummaryDisplayableItemType, QStringLiteral("ORVOverviewSummarySingtonIdentifier"));
}

QString ORVSummaryPresenterFactory::iconBaseNameForOverviewSummary()
{
    return QStringLiteral("overview-summary");
}

// The kind is handed on unexamined; this only pairs it with the base name the handler itself uses,
// so the icon and the sidebar row agree.
QIcon ORVSummaryPresenterFactory::iconForOverviewSummaryOfKind(qint64 kind)
{
    return ORVDisplayableItemPresenterFactory::iconOfKind(kind, iconBaseNameForOverviewSummary());
}

// The name is shown as it stands, as the other overview items' are.
ORVAdvisorPresenterFactory::ORVAdvisorPresenterFactory()
    : ORVSinglePagePresenterFactory({ORVAdvisorDisplayableItemType, QStringLiteral("Advisor"), iconBaseNameForAdvisor(), false})
{
}

void ORVAdvisorPresenterFactory::registerPresenterFactory()
{
    registerPage(std::make_shared<ORVAdvisorPresenterFactory>());
}

ORVDisplayableItem ORVAdvisorPresenterFactory::makeDisplayableItemForAdvisor()
{
    return ORVDisplayableItem(ORVAdvisorDisplayableItemType, QStringLiteral("ORVDisplayableItemIdentifierAdvisor"));
}

QString ORVAdvisorPresenterFactory::iconBaseNameForAdvisor()
{
    return QStringLiteral("overview-advisor");
}

QIcon ORVAdvisorPresenterFactory::iconForAdvisorOfKind(qint64 kind)
{
    return ORVDisplayableItemPresenterFactory::iconOfKind(kind, iconBaseNameForAdvisor());
}

ORVWatchListPresenterFactory::ORVWatchListPresenterFactory()
    : ORVSinglePagePresenterFactory(
        {ORVWatchListSummaryDisplayableItemType, QStringLiteral("Portfolio"), QStringLiteral("overview-portfolio"), false})
{
}

void ORVWatchListPresenterFactory::registerPresenterFactory()
{
    registerPage(std::make_shared<ORVWatchListPresenterFactory>());
}

ORVDisplayableItem ORVWatchListPresenterFactory::makeDisplayableItemForWatchListSummary()
{
    return ORVDisplayableItem(ORVWatchListSummaryDisplayableItemType, QStringLiteral("ORVWatchListSummarySingtonIdentifier"));
}

ORVPaymentPresenterFactory::ORVPaymentPresenterFactory()
    : ORVSinglePagePresenterFactory(
        {ORVPaymentSummaryDisplayableItemType, QStringLiteral("Payments"), QStringLiteral("overview-payments"), false})
{
}

void ORVPaymentPresenterFactory::registerPresenterFactory()
{
    registerPage(std::make_shared<ORVPaymentPresenterFactory>());
}

ORVDisplayableItem ORVPaymentPresenterFactory::makeDisplayableItemForPaymentSummary()
{
    return ORVDisplayableItem(ORVPaymentSummaryDisplayableItemType, QStringLiteral("ORVPaymentSummarySingletonIdentifier"));
}

ORVSearchPresenterFactory::ORVSearchPresenterFactory()
    : ORVSinglePagePresenterFactory({ORVSearchDisplayableItemType, QStringLiteral("Find"), QStringLiteral("overview-search"), false})
{
}

void ORVSearchPresenterFactory::registerPresenterFactory()
{
    registerPage(std::make_shared<ORVSearchPresenterFactory>());
}

ORVDisplayableItem ORVSearchPresenterFactory::makeDisplayableItemForSearch()
{
    return ORVDisplayableItem(ORVSearchDisplayableItemType, QStringLiteral("ORVSearchSingtonIdentifier"));
}

// Settings pages pass an empty icon name and true for conformingTypesOnly, so unlike the overview
// pages this handler gives null for types outside its own.
ORVCategoryPresenterFactory::ORVCategoryPresenterFactory()
    : ORVSinglePagePresenterFactory({ORVCategorySettingsDisplayableItemType, QStringLiteral("Category Settings"), QString(), true})
{
}

void ORVCategoryPresenterFactory::registerPresenterFactory()
{
    registerPage(std::make_shared<ORVCategoryPresenterFactory>());
}

ORVDisplayableItem ORVCategoryPresenterFactory::makeDisplayableItemForCategorySettings()
{
    return ORVDisplayableItem(ORVCategorySettingsDisplayableItemType, QStringLiteral("CategorySettings"));
}

ORVSecurityPresenterFactory::ORVSecurityPresenterFactory()
    : ORVSinglePagePresenterFactory({ORVSecuritySettingsDisplayableItemType, QStringLiteral("Security Settings"), QString(), true})
{
}

void ORVSecurityPresenterFactory::registerPresenterFactory()
{
    registerPage(std::make_shared<ORVSecurityPresenterFactory>());
}

ORVDisplayableItem ORVSecurityPresenterFactory::makeDisplayableItemForSecuritySettings()
{
    return ORVDisplayableItem(ORVSecuritySettingsDisplayableItemType, QStringLiteral("SecuritySettings"));
}

ORVTagPresenterFactory::ORVTagPresenterFactory()
    : ORVSinglePagePresenterFactory({ORVTagSettingsDisplayableItemType, QStringLiteral("Tag Settings"), QString(), true})
{
}

void ORVTagPresenterFactory::registerPresenterFactory()
{
    registerPage(std::make_shared<ORVTagPresenterFactory>());
}

ORVDisplayableItem ORVTagPresenterFactory::makeDisplayableItemForTagSettings()
{
    return ORVDisplayableItem(ORVTagSettingsDisplayableItemType, QStringLiteral("TagSettings"));
}

ORVTransactionTemplatePresenterFactory::ORVTransactionTemplatePresenterFactory()
    : ORVSinglePagePresenterFactory(
        {ORVTransactionTemplateSettingsDisplayableItemType, QStringLiteral("Transaction Template Settings"), QString(), true})
{
}

void ORVTransactionTemplatePresenterFactory::registerPresenterFactory()
{
    registerPage(std::make_shared<ORVTransactionTemplatePresenterFactory>());
}

// No list and an empty list are kept apart: with nullopt the item has no selection key at all,
// while an empty list is stored under the key as an empty selection. The identifier is the same in
// both cases, so only the properties tell such items apart.
ORVDisplayableItem ORVTransactionTemplatePresenterFactory::makeDisplayableItemForTransactionTemplateSettingsWithSelectedIDs(
    const std::optional<QStringList>& ids)
{
    QVariantMap properties;
    if (ids)
        properties.insert(ORVDisplayableItemSelectedTransactionTemplateIDsKey, *ids);
    return ORVDisplayableItem(ORVTransactionTemplateSettingsDisplayableItemType, QStringLiteral("TransactionTemplateSettings"), properties);
}

// ---- Web pages ----

void ORVWebItemPresenterFactory::registerPresenterFactory()
{
    featurePresenterFactoriesRegister(std::make_shared<ORVWebItemPresenterFactory>(), {ORVWebItemType});
}

// Whether a URL can become an item is decided by ORVWebItem; its nullopt is passed on, so callers
// must check before using the result.
std::optional<ORVDisplayableItem> ORVWebItemPresenterFactory::makeDisplayableItemForURL(const QUrl& url, const QUrl& homeSiteURL)
{
    return ORVWebItem::makeDisplayableItemForURL(url, homeSiteURL);
}

// The type is ignored because the handler is registered for the web item type alone.
ORVViewController* ORVWebItemPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString&)
{
    return new ORVWebItemBrowserViewController;
}

// A page is named by its host alone, without path or query. A URL that has no host, such as one
// for a local file, is shown with the translated fallback.
QString ORVWebItemPresenterFactory::displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef&)
{
    const QString host = ORVWebItem::URL(item).host();
    return host.isEmpty() ? featurePresenterFactoriesText("Unknown URL") : host;
}

QString ORVWebItemPresenterFactory::iconBaseNameForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&)
{
    return QStringLiteral("website");
}

// ---- Accounts ----

void ORVPrimaryAccountPresenterFactory::registerPresenterFactory()
{
    featurePresenterFactoriesRegister(std::make_shared<ORVPrimaryAccountPresenterFactory>(), registeredTypes());
}

// The list serves both registration and the page test in
// makeContentViewControllerForDisplayableItemType, so a type added here is routed to this handler
// and gets the placeholder page without further changes.
QStringList ORVPrimaryAccountPresenterFactory::registeredTypes()
{
    return {featureAccountType, featureRealEstateType, featureMortgageType, featureAccountGroupType, ORVAccountSettingsDisplayableItemType,
            featureAssetType};
}

QString ORVPrimaryAccountPresenterFactory::iconBaseNameForAccountClass(quint64 accountClass)
{
    return ORVFeaturePresenterFactoryReads::iconBaseNameForAccountClass(accountClass);
}

QIcon ORVPrimaryAccountPresenterFactory::iconOfKindForAccountClass(qint64 kind, quint64 accountClass)
{
    return ORVDisplayableItemPresenterFactory::iconOfKind(kind, iconBaseNameForAccountClass(accountClass));
}

// Reads the identifier and the class from the account and leaves the rest to the overload below.
// When the account cannot be read the result is a default-made item, which callers have to
// recognise.
ORVDisplayableItem ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
    const ORVCAccountingPrimaryAccount* account, qint64 mode, const std::optional<QStringList>& selectLineItemIDs,
    const std::optional<QStringList>& expandLineItemIDs, bool startEditing)
{
    const auto read = ORVFeaturePresenterFactoryReads::account(account);
    if (!read)
        return {};
    return makeDisplayableItemForPrimaryAccount(read->uniqueID, read->accountClass, mode, selectLineItemIDs, expandLineItemIDs,
                                                startEditing);
}

// The account class picks the item's type and whether a mode is stored; the optional line item
// lists are then filed under the page aspects that the mode can show. The identifier is used as
// given, with no check that such an account exists.
ORVDisplayableItem ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
    const QString& uniqueID, quint64 accountClass, qint64 mode, const std::optional<QStringList>& selectLineItemIDs,
    const std::optional<QStringList>& expandLineItemIDs, bool startEditing)
{
    QString type = featureAccountType;
    bool carriesMode = true;
    switch (ORVFeaturePresenterFactoryReads::accountPageForClass(accountClass)) {
    case ORVFeaturePresenterFactoryReads::AccountPage::RealEstate:
        // Real-estate and other-asset items never carry a mode key, whatever mode the caller asks
        // for. Mortgage items have a type of their own but keep the mode, as plain accounts do.
        type = featureRealEstateType;
        carriesMode = false;
        break;
    case ORVFeaturePresenterFactoryReads::AccountPage::OtherAsset:
        type = featureAssetType;
        carriesMode = false;
        break;
    case ORVFeaturePresenterFactoryReads::AccountPage::MortgageOrHomeEquity:
        type = featureMortgageType;
        break;
    case ORVFeaturePresenterFactoryReads::AccountPage::Account:
        break;
    }
    // This only steers where the line items go; the stored mode is the caller's. For example, a
    // real-estate account asked for with StatementsMode gets RegisterMode here, so its line items
    // go under the transaction list key and no mode is stored.
    const qint64 effectiveMode = carriesMode ? mode : RegisterMode;
    const QString& identifier = uniqueID;
    // Without an identifier the item keeps its type but gets no properties, and the line item
    // lists are dropped.
    if (identifier.isEmpty())
        return ORVDisplayableItem(type, identifier);

    // The sidebar's items (remembered mode, no line items, not editing) share their properties,
    // made once.
    if (!selectLineItemIDs && !expandLineItemIDs && mode == RememberedMode && !startEditing) {
        // These are built once, on first use, and QVariantMap shares its data between copies, so a
        // long sidebar does not build a map for each row. The qint64 cast makes the variant hold
        // the same type as the mode inserted further down, so both paths give alike values.
        static const QVariantMap withMode{{ORVPrimaryAccountDisplayableItemModeKey, qint64(RememberedMode)},
                                          {ORVPrimaryAccountDisplayableItemEditingKey, false}};
        static const QVariantMap withoutMode{{ORVPrimaryAccountDisplayableItemEditingKey, false}};
        return ORVDisplayableItem(type, identifier, carriesMode ? withMode : withoutMode);
    }
    QVariantMap properties;
    if (carriesMode)
        properties.insert(ORVPrimaryAccountDisplayableItemModeKey, mode);
    // The editing key is present even when it is false, as in the shared maps above, so a reader
    // finds it on each item that has an identifier.
    properties.insert(ORVPrimaryAccountDisplayableItemEditingKey, startEditing);
    QVariantMap lineItems;
    if (selectLineItemIDs)
        lineItems.insert(ORVPrimaryAccountDisplayableItemSelectedLineItemsKey, *selectLineItemIDs);
    if (expandLineItemIDs)
        lineItems.insert(ORVPrimaryAccountDisplayableItemExpandedLineItemsKey, *expandLineItemIDs);
    // The test is on the keys, not on the lists: a caller passing an empty selection still has it
    // stored. With RememberedMode the mode to be shown is not settled yet, so the same lists go
    // under both the transaction and the statement keys. RegisterMode fills only the first and
    // StatementsMode only the second.
    if (!lineItems.isEmpty()) {
        // The summary has no rows to select.
        if (effectiveMode == RegisterMode || effectiveMode == RememberedMode)
            properties.insert(ORVPrimaryAccountDisplayableItemAspectTransactionListPropertiesKey, lineItems);
        if (effectiveMode == StatementsMode || effectiveMode == RememberedMode)
            properties.insert(ORVPrimaryAccountDisplayableItemAspectStatementPropertiesKey, lineItems);
    }
    return ORVDisplayableItem(type, identifier, properties);
}

// The account is looked up first because its class is needed to choose the item type. An
// identifier that finds no account gives a default-made item, not an item of the plain account
// type.
ORVDisplayableItem ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountID(
    const QString& accountID, qint64 mode, const std::optional<QStringList>& selectLineItemIDs,
    const std::optional<QStringList>& expandLineItemIDs, bool startEditing, const ORVAccountingContextRef& context)
{
    const auto account = ORVFeaturePresenterFactoryReads::accountForID(context, accountID);
    return account ? makeDisplayableItemForPrimaryAccount(account->uniqueID, account->accountClass, mode, selectLineItemIDs,
                                                          expandLineItemIDs, startEditing)
                   : ORVDisplayableItem();
}

ORVDisplayableItem ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountSettings()
{
    return ORVDisplayableItem(ORVAccountSettingsDisplayableItemType, QStringLiteral("PrimaryAccountSettings"));
}

// For an account item the identifier is the account's ID and is returned without a lookup, so the
// account may be gone by now. Groups and the settings item give an empty string.
QString ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(const ORVDisplayableItem& item)
{
    // The real-estate, asset and mortgage types continue the account type.
    return item.conformsToType(featureAccountType) ? item.identifier() : QString();
}

ORVViewController* ORVPrimaryAccountPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString& type)
{
    return featurePresenterFactoriesPage(type, featureAccountGroupType, registeredTypes());
}

// The fallback for a group replaces only a missing name: a group whose stored name is empty is
// shown with the empty name. An account that cannot be found gets its own fallback, which keeps it
// apart from a type this handler does not know.
QString ORVPrimaryAccountPresenterFactory::displayNameForDisplayableItem(const ORVDisplayableItem& item,
                                                                         const ORVAccountingContextRef& context)
{
    if (item.conformsToType(featureAccountType)) {
        const auto account = ORVFeaturePresenterFactoryReads::accountForID(context, item.identifier());
        return account ? account->fullName : QStringLiteral("Unknown Account");
    }
    if (item.conformsToType(featureAccountGroupType))
        return ORVFeaturePresenterFactoryReads::groupName(context, item.identifier()).value_or(QStringLiteral("Unknown Account Group"));
    if (item.conformsToType(ORVAccountSettingsDisplayableItemType))
        return QStringLiteral("Account Settings");
    return QStringLiteral("Unknown");
}

// The icon depends on the account's class, which the item does not carry, so the account is read
// from the context. An account not found, and the settings item, give an empty name.
QString ORVPrimaryAccountPresenterFactory::iconBaseNameForDisplayableItem(const ORVDisplayableItem& item,
                                                                          const ORVAccountingContextRef& context)
{
    if (item.conformsToType(featureAccountType)) {
        const auto account = ORVFeaturePresenterFactoryReads::accountForID(context, item.identifier());
        return account ? iconBaseNameForAccountClass(account->accountClass) : QString();
    }
    if (item.conformsToType(featureAccountGroupType))
        return QStringLiteral("account-group");
    return {};
}

bool ORVPrimaryAccountPresenterFactory::isDisplayableItemEditable(const ORVDisplayableItem& item)
{
    return item.conformsToType(featureAccountGroupType);
}

// Only groups are edited here. The editor needs the context to work on, so without one there is no
// editor even for an item that isDisplayableItemEditable accepts; callers must handle null.
ORVViewController* ORVPrimaryAccountPresenterFactory::makeEditorViewControllerForDisplayableItem(const ORVDisplayableItem& item,
                                                                                                 const ORVAccountingContextRef& context)
{
    if (!item.conformsToType(featureAccountGroupType) || !context)
        return nullptr;
    return new ORVDocumentSourceListGroupEditorViewController(item.identifier(), context);
}

// ---- Budgets ----

void ORVBudgetPresenterFactory::registerPresenterFactory()
{
    featurePresenterFactoriesRegister(std::make_shared<ORVBudgetPresenterFactory>(), registeredTypes());
}

QStringList ORVBudgetPresenterFactory::registeredTypes()
{
    return {ORVBudgetSummaryDisplayableItemType, ORVBudgetEnvelopeSummaryDisplayableItemType, ORVBudgetDetailsDisplayableItemType,
            featureBudgetGroupType};
}

// A budget that cannot be read or has no ID gives a default-made item, so no budget item with an
// empty identifier comes from here. The ID is stored twice, as the identifier and as a property,
// the latter under the same key that the details items use.
ORVDisplayableItem ORVBudgetPresenterFactory::makeDisplayableItemForBudget(const ORVCAccountingBudget* budget)
{
    const auto read = ORVFeaturePresenterFactoryReads::budget(budget);
    if (!read || read->uniqueID.isEmpty())
        return {};
    const QString type = read->cashFlow ? ORVBudgetEnvelopeSummaryDisplayableItemType : ORVBudgetSummaryDisplayableItemType;
    return ORVDisplayableItem(type, read->uniqueID, QVariantMap{{ORVDisplayableItemBudgetDetailsBudgetIDKey, read->uniqueID}});
}

QString ORVBudgetPresenterFactory::budgetIDForDisplayableItem(const ORVDisplayableItem& item)
{
    return item.conformsToType(featureBudgetType) ? item.identifier() : QString();
}

// The identifier is the account's ID, not the budget's, so details of one account in two budgets
// share type and identifier and differ only in their properties. Both IDs are required; if either
// is empty, a default-made item is returned.
ORVDisplayableItem ORVBudgetPresenterFactory::makeDisplayableItemForBudgetDetails(const QString& budgetID, const QString& accountID,
                                                                                  const orv::Date& referenceDate,
                                                                                  const orv::Date& startDate,
                                                                                  const ORVFDateRecurrenceRule& recurrenceRule)
{
    if (budgetID.isEmpty() || accountID.isEmpty())
        return {};
    // The rule is copied, so the caller's object is not tied to the item. The variable has the
    // base type CodingRef on purpose: QVariant::fromValue wraps the static type, and with auto it
    // would wrap a pointer to the rule class instead. Only the archived bytes end up in the item.
    const orv::CodingRef rule = std::make_shared<ORVFDateRecurrenceRule>(recurrenceRule);
    return ORVDisplayableItem(ORVBudgetDetailsDisplayableItemType, accountID,
                              QVariantMap{{ORVDisplayableItemBudgetDetailsReferenceDateKey, referenceDate.toQDateTime()},
                                          {ORVDisplayableItemBudgetDetailsStartDateKey, startDate.toQDateTime()},
                                          {ORVDisplayableItemBudgetDetailsRecurrenceRuleDataKey,
                                           orv::KeyedArchiver::archivedData(QVariant::fromValue(rule), orv::PropertyListFormat::Binary)},
                                          {ORVDisplayableItemBudgetDetailsAccountIDKey, accountID},
                                          {ORVDisplayableItemBudgetDetailsBudgetIDKey, budgetID}});
}

bool ORVBudgetPresenterFactory::isDisplayableItemBudgetType(const ORVDisplayableItem& item)
{
    return item.conformsToType(featureBudgetType);
}

QIcon ORVBudgetPresenterFactory::iconOfKind(qint64 kind)
{
    return ORVDisplayableItemPresenterFactory::iconOfKind(kind, QStringLiteral("budget"));
}

ORVViewController* ORVBudgetPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString& type)
{
    return featurePresenterFactoriesPage(type, featureBudgetGroupType, registeredTypes());
}

QString ORVBudgetPresenterFactory::displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context)
{
    if (item.conformsToType(featureBudgetGroupType))
        return ORVFeaturePresenterFactoryReads::groupName(context, item.identifier()).value_or(QStringLiteral("Unknown Budget Group"));
    // Details items are answered before the budget lookup below because their identifier is an
    // account's ID; read as a budget ID it would look for the wrong thing. The account comes from
    // the properties, and a missing property turns into an empty string and the fallback name.
    if (item.conformsToType(ORVBudgetDetailsDisplayableItemType)) {
        // The category's full name; none when it is gone (the registry shows its own fallback).
        const QString accountID = item.properties().value_or(QVariantMap()).value(ORVDisplayableItemBudgetDetailsAccountIDKey).toString();
        if (accountID.isEmpty())
            return QStringLiteral("Unknown Budgeted Account");
        return ORVFeaturePresenterFactoryReads::accountBaseFullName(context, accountID).value_or(QString());
    }
    if (!item.conformsToType(featureBudgetType))
        return QStringLiteral("Unknown");
    // A missing name and an empty one both become the fallback here, whereas a group's empty name
    // is shown as it is.
    const std::optional<QString> name = ORVFeaturePresenterFactoryReads::budgetName(context, budgetIDForDisplayableItem(item));
    return name && !name->isEmpty() ? *name : QStringLiteral("Unknown Budget");
}

QString ORVBudgetPresenterFactory::iconBaseNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef&)
{
    if (item.conformsToType(featureBudgetGroupType))
        return QStringLiteral("budget-group");
    if (item.conformsToType(featureBudgetType) || item.conformsToType(ORVBudgetDetailsDisplayableItemType))
        return QStringLiteral("budget");
    return {};
}

bool ORVBudgetPresenterFactory::isDisplayableItemEditable(const ORVDisplayableItem& item)
{
    return item.conformsToType(featureBudgetGroupType);
}

// As with account groups, the editor is made only for a group and only with a context, so null is
// an ordinary answer.
ORVViewController* ORVBudgetPresenterFactory::makeEditorViewControllerForDisplayableItem(const ORVDisplayableItem& item,
                                                                                         const ORVAccountingContextRef& context)
{
    if (!item.conformsToType(featureBudgetGroupType) || !context)
        return nullptr;
    return new ORVDocumentSourceListGroupEditorViewController(item.identifier(), context);
}

// ---- Reports ----

namespace {

using FeatureReportTypeRow = ORVFeaturePresenterFactoryReads::ReportType;

const QList<FeatureReportTypeRow>& featureReportTypeRows()
{
    return ORVFeaturePresenterFactoryReads::reportTypes();
}

// The result points into the shared table, so it is for immediate reading and must not be deleted
// or kept. A type without a row gives null, which the callers turn into their own defaults.
const FeatureReportTypeRow* featureReportTypeRow(const QString& reportType)
{
    for (const FeatureReportTypeRow& row : featureReportTypeRows())
        if (row.reportType == reportType)
            return &row;
    return nullptr;
}

// The makers of report pages and editors by class name (filled at start-up, read afterwards).
struct FeatureReportMakers {
    // Guards both tables below. Hold it only for the lookup or change itself, never while a maker
    // runs.
    std::mutex mutex;
    // No empty maker is ever stored, since registering one removes the entry instead. A found key
    // therefore means a callable maker, which hasReportEditorForReportType relies on.
    QHash<QString, ORVReportPresenterFactory::ReportPageMaker> pages;
    QHash<QString, ORVReportPresenterFactory::ReportEditorMaker> editors;
};

// Being local to the function, the table is built on first use, so a module may register its
// makers during static initialisation, whatever the order in which source files are initialised.
FeatureReportMakers& featureReportMakers()
{
    static FeatureReportMakers makers;
    return makers;
}

} // namespace

void ORVReportPresenterFactory::registerPresenterFactory()
{
    featurePresenterFactoriesRegister(std::make_shared<ORVReportPresenterFactory>(), registeredTypes());
}

QStringList ORVReportPresenterFactory::reportTypes()
{
    QStringList types;
    for (const FeatureReportTypeRow& row : featureReportTypeRows())
        types.append(row.reportType);
    return types;
}

// The displayable types are derived from the report table, with the group type added last. A new
// row in the table is thus registered without a change here, provided it is there before
// registerPresenterFactory runs.
QStringList ORVReportPresenterFactory::registeredTypes()
{
    QStringList types;
    for (const QString& reportType : reportTypes())
        types.append(displayableItemTypeForAccountingReportType(reportType));
    types.append(featureReportGroupType);
    return types;
}

// An empty report type gives an empty string, so the bare prefix is not handed out as if it were a
// type.
QString ORVReportPresenterFactory::displayableItemTypeForAccountingReportType(const QString& reportType)
{
    return reportType.isEmpty() ? QString() : ORVAccountingReportDisplayableItemTypePrefix + reportType;
}

// The item carries an archived snapshot of the definition, so later changes to the definition do
// not reach items already made. A report without an ID gets a fresh UUID each time: two calls with
// the same unsaved definition give two different identifiers. If nothing could be archived, the
// configuration key is left out.
ORVDisplayableItem
ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(const std::shared_ptr<ORVCAccountingReportDefinition>& definition)
{
    if (!definition)
        return {};
    const auto report = ORVFeaturePresenterFactoryReads::report(definition);
    QString identifier = report.uniqueID;
    if (identifier.isEmpty())
        identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QVariantMap properties;
    const QByteArray data = ORVFeaturePresenterFactoryReads::archivedReport(definition);
    if (!data.isEmpty())
        properties.insert(ORVReportDisplayableItemConfigurationKey, data);
    return ORVDisplayableItem(displayableItemTypeForAccountingReportType(report.type), identifier, properties);
}

// An item without the configuration key passes empty bytes to the reader. Callers must be ready
// for null, as displayNameForDisplayableItem is.
std::shared_ptr<ORVCAccountingReportDefinition>
ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(const ORVDisplayableItem& item)
{
    return ORVFeaturePresenterFactoryReads::unarchivedReport(item.property(ORVReportDisplayableItemConfigurationKey).toByteArray());
}

bool ORVReportPresenterFactory::isDisplayableItemReportType(const ORVDisplayableItem& item)
{
    return item.conformsToType(featureReportType);
}

// The ID is taken from the archived configuration and not from the item's identifier, because an
// unsaved report's identifier is a UUID made up for the item that belongs to no stored report.
QString ORVReportPresenterFactory::reportIDForDisplayableItem(const ORVDisplayableItem& item)
{
    if (!isDisplayableItemReportType(item))
        return {};
    return ORVFeaturePresenterFactoryReads::report(reportConfigurationFromDisplayableItem(item)).uniqueID;
}

QString ORVReportPresenterFactory::viewControllerClassNameForReportType(const QString& reportType)
{
    const FeatureReportTypeRow* row = featureReportTypeRow(reportType);
    return row ? row->pageClassName : QString();
}

QString ORVReportPresenterFactory::editorClassNameForReportType(const QString& reportType)
{
    const FeatureReportTypeRow* row = featureReportTypeRow(reportType);
    return row ? row->editorClassName : QString();
}

// A report type without a row still gets an icon, the ad hoc report's, while the two class name
// lookups above give an empty string in that case.
QString ORVReportPresenterFactory::iconBaseNameForReportType(const QString& reportType)
{
    const FeatureReportTypeRow* row = featureReportTypeRow(reportType);
    return row ? row->iconBaseName : QStringLiteral("report-adhoc");
}

QString ORVReportPresenterFactory::iconBaseNameForReportDefinition(const std::shared_ptr<ORVCAccountingReportDefinition>& definition)
{
    return iconBaseNameForReportType(ORVFeaturePresenterFactoryReads::report(definition).type);
}

// A name wins whenever there is one. Unnamed, a definition without an ID counts as not yet saved
// and is "Untitled Report", while one with an ID but no name, or no definition at all, is "Unknown
// Report".
QString ORVReportPresenterFactory::titleForReportDefinition(const std::shared_ptr<ORVCAccountingReportDefinition>& definition)
{
    const auto report = ORVFeaturePresenterFactoryReads::report(definition);
    if (definition && !report.name.isEmpty())
        return report.name;
    return definition && report.uniqueID.isEmpty() ? featurePresenterFactoriesText("Untitled Report") : QStringLiteral("Unknown Report");
}

QIcon ORVReportPresenterFactory::iconOfKindForReportDefinition(qint64 kind,
                                                               const std::shared_ptr<ORVCAccountingReportDefinition>& definition)
{
    return ORVDisplayableItemPresenterFactory::iconOfKind(kind, iconBaseNameForReportDefinition(definition));
}

// Registering a class name again replaces its maker, and an empty maker takes the entry out. After
// a removal, reports of that class show the transaction report's page, if that one is registered.
void ORVReportPresenterFactory::registerReportPageMaker(const QString& className, ReportPageMaker maker)
{
    FeatureReportMakers& makers = featureReportMakers();
    const std::lock_guard lock(makers.mutex);
    if (maker)
        makers.pages.insert(className, std::move(maker));
    else
        makers.pages.remove(className);
}

void ORVReportPresenterFactory::registerReportEditorMaker(const QString& className, ReportEditorMaker maker)
{
    FeatureReportMakers& makers = featureReportMakers();
    const std::lock_guard lock(makers.mutex);
    if (maker)
        makers.editors.insert(className, std::move(maker));
    else
        makers.editors.remove(className);
}

// Tells beforehand whether an editor can be made, without making one. It needs both a class name
// in the report table and a maker registered under that name, so the answer can change as modules
// register.
bool ORVReportPresenterFactory::hasReportEditorForReportType(const QString& reportType)
{
    const QString className = editorClassNameForReportType(reportType);
    FeatureReportMakers& makers = featureReportMakers();
    const std::lock_guard lock(makers.mutex);
    return !className.isEmpty() && makers.editors.contains(className);
}

// The report's type leads to an editor class name and that name to a maker; a gap at either step
// gives null. The context is passed on as received, null included, so a maker has to cope with
// that itself.
ORVViewController* ORVReportPresenterFactory::makeReportEditorViewControllerForReportDefinition(
    const std::shared_ptr<ORVCAccountingReportDefinition>& definition, const ORVAccountingContextRef& context)
{
    if (!definition)
        return nullptr;
    ReportEditorMaker maker;
    {
        // The maker is copied out and called only after the lock is released. The mutex is not
        // recursive, so a maker that registered another one or asked hasReportEditorForReportType
        // while it was held would deadlock.
        FeatureReportMakers& makers = featureReportMakers();
        const std::lock_guard lock(makers.mutex);
        maker = makers.editors.value(editorClassNameForReportType(ORVFeaturePresenterFactoryReads::report(definition).type));
    }
    if (!maker)
        return nullptr;
    return maker(definition, context,
                 ORVFeaturePresenterFactoryReads::isIntervalSpendingReportType(ORVFeaturePresenterFactoryReads::report(definition).type));
}

// A report type is tried with its own page, then the transaction report's page, then the
// placeholder, so a missing maker does not leave a report without a page. Null is left for types
// that are neither a known report nor a report group.
ORVViewController* ORVReportPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString& type)
{
    // The report types are pairwise unrelated under conformance, so the first that matches is the one.
    for (const FeatureReportTypeRow& row : featureReportTypeRows()) {
        if (!ORVDisplayableItem::displayableItemTypeConformsToType(type, displayableItemTypeForAccountingReportType(row.reportType)))
            continue;
        ReportPageMaker maker;
        {
            // The lock covers both lookups, so the choice is made from one state of the table, and
            // it ends before the maker is called, as for the editors.
            FeatureReportMakers& makers = featureReportMakers();
            const std::lock_guard lock(makers.mutex);
            // A report whose own page the program does not have yet shows as the transaction
            // report of the same rows (that page takes any report's configuration).
            maker = makers.pages.value(row.pageClassName);
            if (!maker)
                maker = makers.pages.value(QStringLiteral("ORVTransactionReportViewController"));
        }
        return maker ? maker() : featurePresenterFactoriesPlaceholder();
    }
    if (ORVDisplayableItem::displayableItemTypeConformsToType(type, featureReportGroupType))
        return new ORVDocumentGroupViewController;
    return nullptr;
}

QString ORVReportPresenterFactory::displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context)
{
    if (item.conformsToType(featureReportGroupType))
        return ORVFeaturePresenterFactoryReads::groupName(context, item.identifier()).value_or(QStringLiteral("Unknown Report Group"));
    if (!isDisplayableItemReportType(item))
        return QStringLiteral("Unknown");
    // The name needs the whole configuration to be unarchived, since the item's own identifier may
    // not be a stored report's ID.
    const auto definition = reportConfigurationFromDisplayableItem(item);
    if (!definition)
        return QStringLiteral("Unknown");
    // The saved report's current name, else the name the item carries: a report opened from an
    // account or a chart is named as its page titles it, not "Unknown".
    if (const auto saved =
            ORVFeaturePresenterFactoryReads::savedReportName(context, ORVFeaturePresenterFactoryReads::report(definition).uniqueID))
        return *saved;
    return titleForReportDefinition(definition);
}

// Reports count as editable by their type alone, even if no editor is registered for them. The
// editor maker below may then still return null.
bool ORVReportPresenterFactory::isDisplayableItemEditable(const ORVDisplayableItem& item)
{
    return isDisplayableItemReportType(item) || item.conformsToType(featureReportGroupType);
}

// A group needs a context for its editor, so without one the answer is null. A report goes on with
// whatever context it was given, and an unreadable configuration ends in null because the
// definition is tested there.
ORVViewController* ORVReportPresenterFactory::makeEditorViewControllerForDisplayableItem(const ORVDisplayableItem& item,
                                                                                         const ORVAccountingContextRef& context)
{
    if (item.conformsToType(featureReportGroupType))
        return context ? new ORVDocumentSourceListGroupEditorViewController(item.identifier(), context) : nullptr;
    if (!isDisplayableItemReportType(item))
        return nullptr;
    return makeReportEditorViewControllerForReportDefinition(reportConfigurationFromDisplayableItem(item), context);
}

// The report's icon follows the type inside the archived configuration, not the type string of the
// item, so the configuration is read on each call.
QString ORVReportPresenterFactory::iconBaseNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef&)
{
    if (item.conformsToType(featureReportGroupType))
        return QStringLiteral("report-group");
    if (!isDisplayableItemReportType(item))
        return {};
    return iconBaseNameForReportDefinition(reportConfigurationFromDisplayableItem(item));
}

// Collects base names without repeats, in a stable order: the fixed ones first, then those of the
// account classes, then those of the report types.
QStringList orvSourceListIconBaseNames()
{
    QStringList names{
        QStringLiteral("overview-summary"),
        QStringLiteral("overview-calendar"),
        QStringLiteral("overview-goals"),
        QStringLiteral("overview-portfolio"),
        QStringLiteral("overview-payments"),
        QStringLiteral("overview-search"),
        QStringLiteral("website"),
        QStringLiteral("account-group"),
        QStringLiteral("budget"),
        QStringLiteral("budget-group"),
        QStringLiteral("report-group"),
    };
    // Different classes may map to the same icon, so a name is added only when it is not there
    // yet. A class given an icon of its own has to be added to these numbers to appear in the
    // list.
    for (quint64 accountClass : {1, 2, 3, 1000, 1001, 1002, 1004, 2000, 2001, 3000, 4000, 5000}) {
        const QString name = ORVPrimaryAccountPresenterFactory::iconBaseNameForAccountClass(accountClass);
        if (!names.contains(name))
            names.append(name);
    }
    for (const QString& reportType : ORVReportPresenterFactory::reportTypes()) {
        const QString name = ORVReportPresenterFactory::iconBaseNameForReportType(reportType);
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

// Gives the display name of a group whose stored name the caller already has, so the context need
// not be read for it. nullopt means that the item is not named by a group, and the caller has to
// ask displayNameForDisplayableItem instead.
std::optional<QString> orvFeatureGroupItemDisplayName(const ORVDisplayableItemPresenterFactoryHandler& handler,
                                                      const ORVDisplayableItem& item, const QString& groupName)
{
    // The tests each handler's displayNameForDisplayableItem makes before it reads the group; a
    // module's handler derived from one of these answers as its base.
    bool namedByGroup = false;
    // Accounts are ruled out first because the account handler tests for them before groups. The
    // budget and report handlers test for the group first, so for them one test is enough.
    if (dynamic_cast<const ORVPrimaryAccountPresenterFactory*>(&handler))
        namedByGroup = !item.conformsToType(featureAccountType) && item.conformsToType(featureAccountGroupType);
    else if (dynamic_cast<const ORVBudgetPresenterFactory*>(&handler))
        namedByGroup = item.conformsToType(featureBudgetGroupType);
    else if (dynamic_cast<const ORVReportPresenterFactory*>(&handler))
        namedByGroup = item.conformsToType(featureReportGroupType);
    if (!namedByGroup)
        return std::nullopt;
    // Only a null name counts as missing: QString() gives the translated fallback, while an empty
    // but non-null name is returned as it is. A caller must therefore pass a null string for a
    // group it could not find.
    return groupName.isNull() ? featurePresenterFactoriesText("Unknown Item") : groupName;
}
