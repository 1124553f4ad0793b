#pragma once
// The template rows' pictures: a line's account or category picture (the uncategorised picture
// until accounts have pictures of their own) and the 40 × 40 composite of a split's first four.
#include <QImage>
#include <QList>

#include <functional>
#include <memory>

class ORVCAccountingAccountBase;

namespace ORVTransactionTemplateTableImages {
// The picture of a line's account; the uncategorised picture for none or one without a picture.
QImage imageForAccount(const std::shared_ptr<ORVCAccountingAccountBase>& account);
// Replaces the account pictures (tests); an empty function restores them.
void setAccountImageProvider(std::function<QImage(const std::shared_ptr<ORVCAccountingAccountBase>&)> provider);
// 40 × 40: picture k at (20 × (k mod 2), 20 × (k div 2)) from the top left, 20 × 20 each, at most four.
QImage compositeImage(const QList<QImage>& images);
} // namespace ORVTransactionTemplateTableImages
