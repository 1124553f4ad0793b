#pragma once
// How accounts and categories are named and pictured where the user picks or reads them: a real
// account as "•" and its name (the mark tells it from a category of the same name) with its class
// icon, a category by its full name ("Food:Dining") with its picture.

#include <QImage>
#include <QString>
#include <QStringList>

class ORVCAccountingAccountBase;

QString fullyQualifiedDisplayName(const ORVCAccountingAccountBase& account);
// The keys a shown full-qualified name follows.
QStringList fullyQualifiedDisplayNameKeyPaths();

// The picture of an account (40 × 40 points): a real account's class icon; a category's picture
// by its image id (a built-in picture of that name, else the document's stored picture of that
// id), else its nearest ancestor's, else "category-generic". A parent chain that comes back to a
// category already seen (a damaged document) ends at the generic picture.
QImage image(const ORVCAccountingAccountBase& account);
// The pictures shown for a line without a category and for no picture at all.
QImage uncategorizedCategoryImage();
QImage blankCategoryImage();

inline const QString ORVGenericCategoryImageName = QStringLiteral("category-generic");
inline const QString ORVBlankCategoryImageName = QStringLiteral("category-blank");
inline const QString ORVUncategorizedCategoryImageName = QStringLiteral("category-uncategorized");

// The built-in category picture of that name ("category-…", drawn for this application), or a
// null image; asking for a name that is none is no fault (user picture ids are asked this first).
QImage builtInCategoryImageNamed(const QString& name);
// The names of the built-in category pictures, in the order of their file names.
QStringList builtInCategoryImageNames();
// Registers the built-in pictures as named images (the Settings door, at launch).
void registerBuiltInCategoryImages();
