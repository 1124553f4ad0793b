#pragma once
// The template error domain.

#include "platform/Error.h"

#include <QString>

inline const QString kORVAccountingTemplateErrorDomain = QStringLiteral("kORVAccountingTemplateErrorDomain");

// Code 1, "No account selected": a schedule needs an account.
orv::Error orvNilAccountErrorForRecurringTransaction();
