#pragma once
// The category sheet's picture well: takes exactly one dropped or pasted file whose contents are
// a picture (judged by content, not by name), read within the store's decoding limits; anything
// else is refused and the reason kept in words for the sheet to show.

#include "MacOSSupport/Controls/ORVMLayoutFileDropImageView.h"

#include <QImage>
#include <QString>
#include <QUrl>

class ORVCategoryImageView : public ORVMLayoutFileDropImageView, private ORVMLayoutFileDropImageViewDelegate {
    Q_OBJECT
public:
    explicit ORVCategoryImageView(QWidget* parent = nullptr);

    // Why the last file offered was refused; empty after one was taken.
    const QString& refusalReason() const { return m_refusalReason; }
    // The picture of the file taken last (null before one was).
    const QImage& droppedImage() const { return m_droppedImage; }

signals:
    // A file was taken: its picture, read within the limits, and where it came from.
    void imageDropped(const QImage& image, const QUrl& fileURL);
    // A file was refused; the reason in words.
    void dropRefused(const QString& reason);
    // The user cleared the well (Delete or Backspace, or Cut).
    void imageCleared();

private:
    std::optional<bool> fileDropImageViewCanAcceptFiles(ORVMLayoutFileDropImageView*, const QList<QUrl>& files) override;
    std::optional<bool> fileDropImageViewAcceptDraggedFiles(ORVMLayoutFileDropImageView*, const QList<QUrl>& files) override;
    std::optional<bool> fileDropImageViewShouldGenerateImage(ORVMLayoutFileDropImageView*) override { return false; }
    std::optional<bool> fileDropImageViewShouldClearFiles(ORVMLayoutFileDropImageView*) override;

    QString m_refusalReason;
    QImage m_droppedImage;
};
