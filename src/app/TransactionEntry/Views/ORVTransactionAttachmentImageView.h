#pragma once
// The transaction editor's attachment well: the file-drop image view with a small dark popover
// of buttons (choose a file, take a picture, export, preview, remove) shown below it while it has
// the keyboard focus. The buttons that need an attachment (tags 1, 2 and 3) are hidden while the
// well shows no picture. Besides drops, the well takes pasted files or a pasted picture, a file
// chosen in a sheet and a camera photo; pictures and photos are written into the user's private
// temporary folder and owned by the well (`isTempFile`), which deletes them when other files
// replace them, when the delegate refuses them, and when it goes. Files the user chose or
// dropped are never deleted.
//
// The well never writes to the model: every new file goes to its delegate
// (`fileDropImageViewAcceptDraggedFiles`), which hands it to the attachment editor.

#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Controls/ORVMLayoutFileDropImageView.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"

#include <QPointer>

#include <functional>
#include <optional>

class ORVTransactionAttachmentImageView;
class ORVMViewController;
class QPushButton;

// A file to preview and the title to show with it.
struct ORVAttachmentPreviewItem {
    QUrl url;
    QString title;
};

// What the well asks beyond the file-drop questions; the owner (the editor view) implements both.
class ORVTransactionAttachmentImageViewDelegate : public ORVMLayoutFileDropImageViewDelegate {
public:
    virtual void exportAttachmentForContentsOfFileDropImageView(ORVTransactionAttachmentImageView*) {}
    virtual std::optional<ORVAttachmentPreviewItem> previewItemForContentsOfFileDropImageView(ORVTransactionAttachmentImageView*)
    {
        return std::nullopt;
    }
};

class ORVTransactionAttachmentImageView : public ORVMLayoutFileDropImageView, private ORVMPopoverDelegate {
    Q_OBJECT
public:
    // Starts a camera capture as a sheet of `window`; `completion` gets the photo's file (empty
    // when cancelled) and answers whether the caller took the file over.
    using CaptureCompletion = std::function<bool(const QUrl& file)>;
    using CaptureStarter = std::function<void(QWidget* window, CaptureCompletion completion)>;
    // Installed by the module where a camera can be used; without one the camera button is hidden.
    static void setCaptureStarter(CaptureStarter starter);

    // The largest picture taken from the clipboard, in bytes of encoded data and in pixels.
    static constexpr qint64 maximumPastedImageBytes = 64 * 1024 * 1024;
    static constexpr qint64 maximumPastedImagePixels = 40'000'000;

    enum ButtonTag {
        ChooseTag = 0,
        ExportTag = 1,
        PreviewTag = 2,
        RemoveTag = 3,
        CameraTag = 4
    };

    explicit ORVTransactionAttachmentImageView(QWidget* parent = nullptr);
    ~ORVTransactionAttachmentImageView() override;

    // The files shown; the well's own temporary files are deleted when others replace them.
    void setAttachmentFileURLs(const QList<QUrl>& urls);
    bool isTempFile() const { return m_tempFile; }
    void setTempFile(bool tempFile) { m_tempFile = tempFile; }
    // The picture (set by a delegate that makes it itself); the buttons follow.
    void setAttachmentImage(const QImage& image);

    // The commands of the popover's buttons and keys.
    void pasteAttachment();
    void selectImportAttachment();
    void capturePicture();
    void exportAttachment();
    void previewAttachment();
    void removeAttachment();

    ORVMPopover* popover() const { return m_popover; }
    bool isPopoverShown() const { return m_popover && m_popover->isShown(); }
    // Shows the buttons that need an attachment only while there is a picture.
    void updatePopover();
    // The popover's button of the tag (null before the popover is made).
    QPushButton* popoverButton(ButtonTag tag) const;
    // The preview window last opened (null when none is open).
    QWidget* previewWindow() const { return m_previewWindow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void focusDidChange(QWidget* now);
    bool focusIsInWell(QWidget* widget) const;
    // Down, Return or Space in the well moves the keyboard to the popover's first button.
    bool enterPopoverByKey(const QKeyEvent& event);
    bool focusIsInPopover(QWidget* widget) const;
    void makePopover();
    // Lays the shown buttons out in the popover's content, in rows as the window's width needs.
    void arrangePopoverButtons(QWidget* content);
    void showPopover();
    // The files now shown replaced `previous`: the well's temporary files among those go.
    void filesReplaced(const QList<QUrl>& previous, bool previousWereTemp);
    // Offers a file the well made to the delegate; refused, it is deleted at once.
    bool offerTemporaryFile(const QString& path);
    void deleteTemporaryFiles(const QList<QUrl>& files);

    ORVMPopover* m_popover = nullptr;
    ORVMViewController* m_popoverContent = nullptr;
    QList<QPushButton*> m_buttons;
    QPointer<QWidget> m_previewWindow;
    QMetaObject::Connection m_focusConnection;
    bool m_tempFile = false;
};
