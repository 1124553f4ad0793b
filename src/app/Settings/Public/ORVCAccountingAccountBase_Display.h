#pragma once
// How accounts and categories are named where the user picks or reads them: a real account as
// "•" and its name (the mark tells it from a category of the same name), a category by its full
// name ("Food:Dining").

#include <QString>
#include <QStringList>

class ORVCAccountingAccountBase;

QString fullyQualifiedDisplayName(const ORVCAccountingAccountBase& account);
// The keys a shown full-qualified name follows.
QStringList fullyQualifiedDisplayNameKeyPaths();
