#pragma once
// The presenter factories of the source list's own single pages: the calendar, the goals overview
// and the currency settings. Each registers one handler for its type and makes the item of its
// page. Their pages arrive with their features; until then each shows the placeholder page. The
// module's door registers them at start-up (ORVSourceListModule::registerModule).
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"

inline const QString ORVCalendarSummaryDisplayableItemType = QStringLiteral("com.orvworks.tallora.displayable.calendar.summary");
inline const QString ORVGoalSummaryDisplayableItemType = QStringLiteral("com.orvworks.tallora.displayable.goal.summary");
inline const QString ORVCurrencySettingsDisplayableItemType = QStringLiteral("com.orvworks.tallora.displayable.settings.currency");

class ORVCalendarPresenterFactory : public ORVDisplayableItemPresenterFactoryHandler {
public:
    static void registerPresenterFactory();
    static ORVDisplayableItem makeDisplayableItemForCalendarSummary();
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    QString displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
    QString iconBaseNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
};

class ORVGoalPresenterFactory : public ORVDisplayableItemPresenterFactoryHandler {
public:
    static void registerPresenterFactory();
    static ORVDisplayableItem makeDisplayableItemForGoalSummary();
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    QString displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
    QString iconBaseNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
};

// Makes its page only for types that conform to the currency settings type; no icon of its own.
class ORVCurrencyPresenterFactory : public ORVDisplayableItemPresenterFactoryHandler {
public:
    static void registerPresenterFactory();
    static ORVDisplayableItem makeDisplayableItemForCurrencySettings();
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    QString displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
};
