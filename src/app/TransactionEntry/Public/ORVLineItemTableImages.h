#pragma once
// The one provider of register row pictures: a security row's picture by its security's type, the
// uncategorised picture, and the composite of a split's first four pictures (two rows of two).
// The pictures are simple drawings registered as named images at launch; a name without a
// registered picture answers none.

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace ORVLineItemTableImages {
// The picture name of a security type ("security-stock", …, "security-other").
QString securityTypeImageName(qint64 securityType);
inline const QString unknownSecurityTypeImageName = QStringLiteral("security-unknown");
inline const QString uncategorizedCategoryImageName = QStringLiteral("category-uncategorized");
// The width of the rows' picture column when pictures are shown (the layouts' first column).
inline constexpr double imageColumnWidth = 24;

QImage imageNamed(const QString& name);
// The badge of a security of the type; "security-unknown" for an unknown security (none) or a
// type without a picture.
QImage securityImageForSecurityType(std::optional<qint64> securityType);
QImage uncategorizedCategoryImage();
// 40 × 40: image n at (20 × (n mod 2), 20 × (n div 2)), 20 × 20 each; at most four, missing ones
// skipped; none when none of them is a picture.
QImage compositeImage(const QList<QImage>& images);
// Registers the security-type and uncategorised pictures as named images.
void registerImages();
} // namespace ORVLineItemTableImages
