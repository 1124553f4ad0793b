#pragma once
// Lends the schedules popover to the template tables: the row menu's Edit Schedules of a
// template that has schedules opens it beside the row's control, editing in the page's editing
// context; what the popover saves into that context reaches the table's page, which saves it.
void orvLendSchedulesPopoverToTemplateTables();
