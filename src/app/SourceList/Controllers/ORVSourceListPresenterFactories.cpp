/*
 * Describes three fixed items, calendar, goals and currency settings, to the shared presenter
 * factory. Each class registers a new shared instance of itself under one item type, and its
 * static maker builds the item of that same type. The instance then answers for items of that type
 * with a view controller, a translated name and, for calendar and goals, an icon base name. All
 * three currently show the same placeholder controller.
 */
#include "SourceList/Public/ORVSourceListPresenterFactories.h"

#include "SourceList/Controllers/ORVDisplayableItemPlaceholderViewController.h"

#include <QCoreApplication>

namespace {

// Qt finds a translation by context and source text together, so the three names below share one
// context. Changing either string misses the catalogue entry, and translate() then returns the
// English text unchanged.
QString ORVSourceListPresenterFactoriesText(const char* text)
{
    return QCoreApplication::translate("ORVDisplayableItemPresenterFactory", text);
}

} // namespace

// ---- Calendar ----

void ORVCalendarPresenterFactory::registerPresenterFactory()
{
    ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(std::make_shared<ORVCalendarPresenterFactory>(),
                                                                               ORVCalendarSummaryDisplayableItemType);
}

ORVDisplayableItem ORVCalendarPresenterFactory::makeDisplayableItemForCalendarSummary()
{
    // Type and identifier are both constants, so repeated calls describe the same item.
    return ORVDisplayableItem(ORVCalendarSummaryDisplayableItemType, QStringLiteral("ORVCalendarSummarySingtonIdentifier"));
}

ORVViewController* ORVCalendarPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString&)
{
    // Each call makes a new controller without a parent, so its lifetime is up to the caller. The
    // type is not looked at.
    return new ORVDisplayableItemPlaceholderViewController;
}

QString ORVCalendarPresenterFactory::displayNameForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&)
{
    return ORVSourceListPresenterFactoriesText("Calendar");
}

QString ORVCalendarPresenterFactory::iconBaseNameForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&)
{
    return QStringLiteral("overview-calendar");
}

// ---- Goals ----

void ORVGoalPresenterFactory::registerPresenterFactory()
{
    ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(std::make_shared<ORVGoalPresenterFactory>(),
                                                                               ORVGoalSummaryDisplayableItemType);
}

ORVDisplayableItem ORVGoalPresenterFactory::makeDisplayableItemForGoalSummary()
{
    return ORVDisplayableItem(ORVGoalSummaryDisplayableItemType, QStringLiteral("ORVGoalSummarySingtonIdentifier"));
}

ORVViewController* ORVGoalPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString&)
{
    return new ORVDisplayableItemPlaceholderViewController;
}

QString ORVGoalPresenterFactory::displayNameForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&)
{
    return ORVSourceListPresenterFactoriesText("Goals");
}

QString ORVGoalPresenterFactory::iconBaseNameForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&)
{
    return QStringLiteral("overview-goals");
}

// ---- Currency settings ----

void ORVCurrencyPresenterFactory::registerPresenterFactory()
{
    ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(std::make_shared<ORVCurrencyPresenterFactory>(),
                                                                               ORVCurrencySettingsDisplayableItemType);
}

ORVDisplayableItem ORVCurrencyPresenterFactory::makeDisplayableItemForCurrencySettings()
{
    return ORVDisplayableItem(ORVCurrencySettingsDisplayableItemType, QStringLiteral("CurrencySettings"));
}

ORVViewController* ORVCurrencyPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString& type)
{
    // Unlike the calendar and goal factories, this one checks the type and can return nullptr, so
    // a caller has to handle null.
    if (!ORVDisplayableItem::displayableItemTypeConformsToType(type, ORVCurrencySettingsDisplayableItemType))
        return nullptr;
    return new ORVDisplayableItemPlaceholderViewController;
}

QString ORVCurrencyPresenterFactory::displayNameForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&)
{
    return ORVSourceListPresenterFactoriesText("Currency Settings");
}
