#include "MacOSSupport/Controls/ORVMApplicationStyle.h"

#include <QStyleFactory>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

QStyle* ORVMApplicationStyleBase(const QString& name)
{
    if (QStyle* named = QStyleFactory::create(name))
        return named;
    return QStyleFactory::create(QStringLiteral("Fusion"));
}

} // namespace

ORVMApplicationStyle::ORVMApplicationStyle(const QString& baseStyleName) : QProxyStyle(ORVMApplicationStyleBase(baseStyleName))
{
    setObjectName(baseStyleName.toLower());
}

QSize ORVMApplicationStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                             const QWidget* widget) const
{
    QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    if (type != CT_PushButton)
        return size;
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button || button->text.isEmpty() || (button->features & QStyleOptionButton::Flat))
        return size;
    size.setWidth(std::max(size.width(), contentsSize.width() + 2 * pushButtonTitlePadding));
    return size;
}
