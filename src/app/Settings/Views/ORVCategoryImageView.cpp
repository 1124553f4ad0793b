/*
 * Serves as its own drop delegate: an offered file is judged by its contents, and an accepted one
 * is judged again, decoded by the image store and shown. A refusal leaves the picture already
 * shown in place and records the reason before announcing it.
 */
#include "Settings/Views/ORVCategoryImageView.h"

#include "Shell/Public/ORVCategoryImageStore.h"

#include <QCoreApplication>
#include <QMimeDatabase>

namespace {

// Whether the file's contents (not its name) say it is a picture.
bool ORVCategoryImageViewHoldsPicture(const QString& path)
{
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent).name().startsWith(QStringLiteral("image/"));
}

} // namespace

ORVCategoryImageView::ORVCategoryImageView(QWidget* parent) : ORVMLayoutFileDropImageView(parent)
{
    // The delegate base is private, so only code inside the class can make this conversion.
    delegate = this;
}

std::optional<bool> ORVCategoryImageView::fileDropImageViewCanAcceptFiles(ORVMLayoutFileDropImageView*, const QList<QUrl>& files)
{
    // The view offers exactly one local file here; its contents decide.
    return files.size() == 1 && ORVCategoryImageViewHoldsPicture(files.first().toLocalFile());
}

std::optional<bool> ORVCategoryImageView::fileDropImageViewAcceptDraggedFiles(ORVMLayoutFileDropImageView*, const QList<QUrl>& files)
{
    // Reads the first entry unchecked: the list must not be empty.
    const QString path = files.first().toLocalFile();
    if (!ORVCategoryImageViewHoldsPicture(path)) {
        m_refusalReason = QCoreApplication::translate("ORVCategoryImageView", "The file is not a picture that can be read.");
        emit dropRefused(m_refusalReason);
        return false;
    }
    QString reason;
    const QImage picture = ORVCategoryImageStore::readImageAtPath(path, &reason);
    if (picture.isNull()) {
        m_refusalReason = reason;
        emit dropRefused(m_refusalReason);
        return false;
    }
    // The members are set before the signal, so a receiver that asks for the dropped image or the
    // refusal reason gets the new state.
    m_refusalReason.clear();
    m_droppedImage = picture;
    setImage(picture);
    emit imageDropped(picture, files.first());
    return true;
}

std::optional<bool> ORVCategoryImageView::fileDropImageViewShouldClearFiles(ORVMLayoutFileDropImageView*)
{
    m_droppedImage = {};
    setImage({});
    emit imageCleared();
    return true;
}
