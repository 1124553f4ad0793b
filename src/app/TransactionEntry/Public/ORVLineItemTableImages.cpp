#include "TransactionEntry/Public/ORVLineItemTableImages.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int ORVLineItemTableImagesSide = 40;

// A rounded square in the colour with a short word, as a named picture.
QIcon ORVLineItemTableImagesBadge(const QColor& fill, const QString& word)
{
    QImage image(ORVLineItemTableImagesSide, ORVLineItemTableImagesSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    painter.setPen(fill.darker(130));
    painter.drawRoundedRect(QRectF(2.5, 2.5, 35, 35), 8, 8);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(word.size() > 2 ? 11 : 16);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, ORVLineItemTableImagesSide, ORVLineItemTableImagesSide), Qt::AlignCenter, word);
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

QHash<QString, QImage>& ORVLineItemTableImagesRendered()
{
    static QHash<QString, QImage> rendered;
    return rendered;
}

// The split pictures made in this run, by their pictures' cache keys; a picture that goes away
// leaves its entries unused (the keys are never handed out again), so the table is kept small.
constexpr qsizetype ORVLineItemTableImagesCompositesKept = 256;

QHash<QList<qint64>, QImage>& ORVLineItemTableImagesComposites()
{
    static QHash<QList<qint64>, QImage> composites;
    return composites;
}

} // namespace

namespace ORVLineItemTableImages {

QString securityTypeImageName(qint64 securityType)
{
    switch (securityType) {
    case 1:
        return QStringLiteral("security-stock");
    case 2:
        return QStringLiteral("security-cd");
    case 3:
        return QStringLiteral("security-bond");
    case 4:
        return QStringLiteral("security-mutualfund");
    case 7:
        return QStringLiteral("security-index");
    case 8:
        return QStringLiteral("security-precious-metal");
    case 9:
        return QStringLiteral("security-commodity");
    default:
        return QStringLiteral("security-other");
    }
}

QImage imageNamed(const QString& name)
{
    // Rows ask for the same few pictures over and over: each is rendered once (main thread).
    QHash<QString, QImage>& rendered = ORVLineItemTableImagesRendered();
    const auto found = rendered.constFind(name);
    if (found != rendered.constEnd())
        return *found;
    const QIcon icon = ORVMAssets::imageNamed(name);
    const QImage image = icon.isNull() ? QImage() : icon.pixmap(QSize(ORVLineItemTableImagesSide, ORVLineItemTableImagesSide)).toImage();
    if (!image.isNull())
        rendered.insert(name, image);
    return image;
}

QImage securityImageForSecurityType(std::optional<qint64> securityType)
{
    const QImage typed = securityType ? imageNamed(securityTypeImageName(*securityType)) : QImage();
    return typed.isNull() ? imageNamed(unknownSecurityTypeImageName) : typed;
}

QImage uncategorizedCategoryImage()
{
    return imageNamed(uncategorizedCategoryImageName);
}

QImage compositeImage(const QList<QImage>& images)
{
    QList<QImage> drawn;
    QList<qint64> keys;
    for (const QImage& image : images) {
        if (drawn.size() == 4)
            break;
        if (image.isNull())
            continue;
        drawn.append(image);
        keys.append(image.cacheKey());
    }
    if (drawn.isEmpty())
        return {}; // no pictures make none, not an empty square
    // Split rows show the same few pictures over and over: the same pictures in the same order
    // make the very same composite (and a row shown again announces no new picture).
    QHash<QList<qint64>, QImage>& made = ORVLineItemTableImagesComposites();
    if (const auto found = made.constFind(keys); found != made.constEnd())
        return *found;
    QImage composite(ORVLineItemTableImagesSide, ORVLineItemTableImagesSide, QImage::Format_ARGB32_Premultiplied);
    composite.fill(Qt::transparent);
    QPainter painter(&composite);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (qsizetype n = 0; n < drawn.size(); ++n) {
        const QImage& image = drawn[n];
        const QRectF target(20.0 * double(n % 2), 20.0 * double(n / 2), 20, 20);
        painter.drawImage(target, image, QRectF(0, 0, image.width(), image.height()));
    }
    painter.end();
    if (made.size() >= ORVLineItemTableImagesCompositesKept)
        made.clear();
    made.insert(keys, composite);
    return composite;
}

void registerImages()
{
    ORVLineItemTableImagesRendered().clear();
    ORVLineItemTableImagesComposites().clear();
    const struct {
        qint64 type;
        QColor colour;
        const char* word;
    } securities[] = {{1, QColor(52, 120, 198), "S"},  {2, QColor(90, 150, 90), "CD"},  {3, QColor(150, 110, 60), "B"},
                      {4, QColor(120, 80, 170), "MF"}, {7, QColor(60, 140, 160), "IX"}, {8, QColor(190, 160, 40), "PM"},
                      {9, QColor(170, 90, 60), "C"},   {5, QColor(110, 110, 110), "O"}};
    for (const auto& security : securities)
        ORVMAssets::registerImage(securityTypeImageName(security.type),
                                  ORVLineItemTableImagesBadge(security.colour, QString::fromLatin1(security.word)));
    ORVMAssets::registerImage(unknownSecurityTypeImageName, ORVLineItemTableImagesBadge(QColor(160, 160, 160), QStringLiteral("?")));
    ORVMAssets::registerImage(uncategorizedCategoryImageName, ORVLineItemTableImagesBadge(QColor(200, 200, 200), QStringLiteral("•")));
}

} // namespace ORVLineItemTableImages
