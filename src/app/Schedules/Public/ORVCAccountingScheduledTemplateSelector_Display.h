#pragma once
// What a schedule books to, as the scheduled list shows it. Read on the queue of its context.
#include <QString>

#include <optional>

class ORVCAccountingScheduledTemplateSelector;

// The full name of the account of the template's only line, none when that line has no account;
// "Split across categories" for a template with several lines (or none).
std::optional<QString> accountDescription(const ORVCAccountingScheduledTemplateSelector& schedule);
