#pragma once
// The investments model's user-visible texts: English text as the key, context "text".

#include <QCoreApplication>
#include <QString>

inline QString orvcInvestmentsLocalized(const char* english)
{
    return QCoreApplication::translate("text", english);
}
