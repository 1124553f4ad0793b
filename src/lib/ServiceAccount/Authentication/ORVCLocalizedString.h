#pragma once
// The user-visible texts of this library: looked up in the application's translations with the
// English text as the key, in the default string table.

#include <QCoreApplication>
#include <QString>

inline QString ORVCLocalizedString(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}
