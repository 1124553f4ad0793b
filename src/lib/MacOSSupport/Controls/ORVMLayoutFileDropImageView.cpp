/*
 * Holds a file list and the picture shown for it, and takes files in through drops and paste. Both
 * ways in lead through readableFiles, canAcceptFiles and readFiles, so the delegate is asked the
 * same questions, and readFiles ends in setFileURLs. That stores the list first and then has
 * generateImage read the picture on a pool thread, with the result delivered back on the main
 * thread. Cut and delete go through setFileURLs too, with an empty list, which clears the picture.
 */
#include "MacOSSupport/Controls/ORVMLayoutFileDropImageView.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QThreadPool>

ORVMLayoutFileDropImageViewDelegate::~ORVMLayoutFileDropImageViewDelegate() = default;

namespace {
bool ORVMLayoutFileDropImageViewConforms(const QString& path, const QStringList& types)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    for (const QString& accepted : types) {
        if (accepted.endsWith(QLatin1String("/*")) ? type.name().startsWith(accepted.chopped(1)) : type.inherits(accepted))
            return true;
    }
    return false;
}
} // namespace

ORVMLayoutFileDropImageView::ORVMLayoutFileDropImageView(QWidget* parent) : QLabel(parent)
{
    setAcceptDrops(true);
    // Without a focus policy the widget would get no key events, and keyPressEvent could not offer
    // paste, copy, cut and delete.
    setCanBecomeKeyView(true);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
}

void ORVMLayoutFileDropImageView::setImage(const QImage& image)
{
    m_image = image;
    setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void ORVMLayoutFileDropImageView::setFileURLs(const QList<QUrl>& urls)
{
    // An empty list is let through even when the list is already empty, so clearing also resets
    // the picture.
    if (m_hasFileList && !urls.isEmpty() && urls == m_fileURLs)
        return;
    m_fileURLs = urls;
    m_hasFileList = true;
    // An empty optional is not equal to false, so only an explicit false stops here. The new list
    // is already stored, so a delegate making its own picture can read it from fileURLs().
    if (delegate && delegate->fileDropImageViewShouldGenerateImage(this) == false)
        return;
    QPointer<ORVMLayoutFileDropImageView> self(this);
    generateImage([self](const QImage& image) {
        if (!self)
            return;
        self->setImage(image);
        emit self->imageGenerated(image);
    });
}

QSize ORVMLayoutFileDropImageView::targetImageSize() const
{
    // A contents area of 100 by 80 at a pixel ratio of 2 gives 200 by 160. The floor of 1 by 1
    // keeps a collapsed view from asking for an empty picture.
    return (QSizeF(contentsRect().size()) * devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
}

void ORVMLayoutFileDropImageView::generateImage(std::function<void(const QImage&)> completion)
{
    // The list and size are copied on the calling thread, so the pool thread never reads the
    // view's members.
    const QList<QUrl> files = m_fileURLs;
    const QSize size = targetImageSize();
    QPointer<ORVMLayoutFileDropImageView> self(this);
    QThreadPool::globalInstance()->start([self, files, size, completion = std::move(completion)] {
        // Only the picture of an image file is made here; an icon comes from the main thread.
        const QImage preview =
            files.isEmpty() ? QImage() : ORVMLayoutImageThumbnails::previewOfImageFile(files.constLast().toLocalFile(), size);
        // The view is looked at only back on the main thread, where it may have gone meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, files, size, preview, completion] {
                if (!self)
                    return;
                if (files.isEmpty())
                    completion(QImage());
                else
                    completion(preview.isNull() ? ORVMLayoutImageThumbnails::iconForFile(files.constLast().toLocalFile(), size) : preview);
            },
            Qt::QueuedConnection);
    });
}

QList<QUrl> ORVMLayoutFileDropImageView::readableFiles(const QMimeData* data)
{
    QList<QUrl> files;
    if (!data || !data->hasUrls())
        return files;
    // No answer (nullopt) admits every local file, while an empty list admits none.
    const std::optional<QStringList> types = delegate ? delegate->contentTypesAcceptedByFileDropImageView(this) : std::nullopt;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        if (types && !ORVMLayoutFileDropImageViewConforms(url.toLocalFile(), *types))
            continue;
        files.append(url);
    }
    return files;
}

bool ORVMLayoutFileDropImageView::canAcceptFiles(const QMimeData* data)
{
    const QList<QUrl> files = readableFiles(data);
    if (files.size() != 1)
        return false;
    return !delegate || delegate->fileDropImageViewCanAcceptFiles(this, files) != false;
}

bool ORVMLayoutFileDropImageView::readFiles(const QMimeData* data)
{
    if (!canAcceptFiles(data))
        return false;
    const QList<QUrl> files = readableFiles(data);
    // This is asked only when the file is really being taken, whereas
    // fileDropImageViewCanAcceptFiles is also asked while a drag merely hovers.
    if (delegate && delegate->fileDropImageViewAcceptDraggedFiles(this, files) == false)
        return false;
    setFileURLs(files);
    return true;
}

bool ORVMLayoutFileDropImageView::acceptAsCopy(QDropEvent* event)
{
    // A copy or nothing: a move from elsewhere would take the file away from its owner.
    if (!(event->possibleActions() & Qt::CopyAction) || !canAcceptFiles(event->mimeData())) {
        event->ignore();
        return false;
    }
    // The action is set by hand because the proposed one may be a move; accept() then confirms the
    // copy.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void ORVMLayoutFileDropImageView::dragEnterEvent(QDragEnterEvent* event)
{
    acceptAsCopy(event);
}

void ORVMLayoutFileDropImageView::dragMoveEvent(QDragMoveEvent* event)
{
    acceptAsCopy(event);
}

void ORVMLayoutFileDropImageView::dropEvent(QDropEvent* event)
{
    if (!acceptAsCopy(event))
        return;
    // acceptAsCopy has already accepted the event, so a refusal by the delegate has to take that
    // back.
    if (!readFiles(event->mimeData()))
        event->ignore();
}

void ORVMLayoutFileDropImageView::paste()
{
    (void)readFiles(QApplication::clipboard()->mimeData());
}

void ORVMLayoutFileDropImageView::copy()
{
    if (m_fileURLs.isEmpty())
        return;
    auto* data = new QMimeData;
    data->setUrls(m_fileURLs);
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void ORVMLayoutFileDropImageView::cut()
{
    if (m_fileURLs.isEmpty())
        return;
    // Copying comes first because clearing empties m_fileURLs. If the delegate then keeps the
    // files, the cut has worked as a copy.
    copy();
    if (!delegate || delegate->fileDropImageViewShouldClearFiles(this) != false)
        setFileURLs({});
}

void ORVMLayoutFileDropImageView::deleteFiles()
{
    if (!delegate || delegate->fileDropImageViewShouldClearFiles(this) != false)
        setFileURLs({});
}

void ORVMLayoutFileDropImageView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste))
        paste();
    else if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::Cut))
        cut();
    else if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        deleteFiles();
    else
        return QLabel::keyPressEvent(event);
    event->accept();
}

void ORVMLayoutFileDropImageView::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // A pen 2 wide reaches 1 to each side of its line, so insetting by 1 keeps the whole ring
    // inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
