#pragma once
// The schedules' user-visible texts: the default table, the English text as key.
#include <QCoreApplication>
#include <QString>

inline QString ORVSchedulesLocalizedString(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}
