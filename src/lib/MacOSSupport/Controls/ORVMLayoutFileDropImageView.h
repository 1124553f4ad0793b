#pragma once
// An image view that holds one file (a transaction's attachment, a bank file to import, a
// category's picture): the user drops or pastes a file on it, or copies, cuts and deletes it with
// the usual keys, and the view shows the file's thumbnail, made in the background.
//
// Drops are always copies: a drag whose source offers no copy is refused, whether it comes from
// this application or from outside it, so the view never takes a file away from where it was.
// Exactly one file is taken; a delegate may narrow the file types, refuse files, keep the files
// on cut and delete, or make the picture itself.

#include "MacOSSupport/Controls/ORVMLayoutImageViews.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <optional>

class QMimeData;
class ORVMLayoutFileDropImageView;

// Every answer is optional: no answer keeps the view's own behaviour.
class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutFileDropImageViewDelegate {
public:
    virtual ~ORVMLayoutFileDropImageViewDelegate();
    // MIME type names ("image/png", or "image/*" for a family); only such files are read.
    virtual std::optional<QStringList> contentTypesAcceptedByFileDropImageView(ORVMLayoutFileDropImageView*) { return std::nullopt; }
    virtual std::optional<bool> fileDropImageViewCanAcceptFiles(ORVMLayoutFileDropImageView*, const QList<QUrl>&) { return std::nullopt; }
    virtual std::optional<bool> fileDropImageViewAcceptDraggedFiles(ORVMLayoutFileDropImageView*, const QList<QUrl>&)
    {
        return std::nullopt;
    }
    // False leaves the picture to the delegate.
    virtual std::optional<bool> fileDropImageViewShouldGenerateImage(ORVMLayoutFileDropImageView*) { return std::nullopt; }
    // False keeps the files on cut and delete.
    virtual std::optional<bool> fileDropImageViewShouldClearFiles(ORVMLayoutFileDropImageView*) { return std::nullopt; }
};

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutFileDropImageView : public QLabel {
    Q_OBJECT
public:
    explicit ORVMLayoutFileDropImageView(QWidget* parent = nullptr);

    // Nothing sets it; one file is the rule either way.
    bool acceptsMultipleFiles = false;
    bool canBecomeKeyView() const { return focusPolicy() != Qt::NoFocus; }
    void setCanBecomeKeyView(bool flag) { setFocusPolicy(flag ? Qt::StrongFocus : Qt::NoFocus); }
    ORVMLayoutFileDropImageViewDelegate* delegate = nullptr;

    const QList<QUrl>& fileURLs() const { return m_fileURLs; }
    // A new list (the same non-empty list again changes nothing) and, unless the delegate makes it,
    // a new picture in the background.
    void setFileURLs(const QList<QUrl>& urls);
    // The picture shown (null when none).
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);

    // The local files the data offers that the view may read (types narrowed by the delegate).
    QList<QUrl> readableFiles(const QMimeData* data);
    bool canAcceptFiles(const QMimeData* data);
    // Takes the file; false (nothing changed) when it is refused.
    bool readFiles(const QMimeData* data);

    void paste();
    void copy();
    void cut();
    void deleteFiles();

    // Makes the picture of the files held now on a background thread; `completion` runs on the
    // main thread with it (not at all when the view is gone by then).
    void generateImage(std::function<void(const QImage&)> completion);
    // The size of the picture in device pixels.
    QSize targetImageSize() const;

signals:
    // A picture made in the background was set.
    void imageGenerated(const QImage& image);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The focus shows as a ring in the highlight colour, since a label draws none of its own.
    void paintEvent(QPaintEvent* event) override;

private:
    bool acceptAsCopy(QDropEvent* event);

    QList<QUrl> m_fileURLs;
    bool m_hasFileList = false;
    QImage m_image;
};
