#pragma once
// The calendar item's handler: the source list's calendar handler, making the calendar page.
#include "SourceList/Public/ORVSourceListPresenterFactories.h"

class ORVApplicationEnvironment;

class ORVCalendarPagePresenterFactory : public ORVCalendarPresenterFactory {
public:
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    // Registers the handler for the calendar type (replacing the placeholder page); the pages read
    // "now" from the environment's clock.
    static void registerPresenterFactory(ORVApplicationEnvironment& environment);
};
