/*
 * Shows an attachment's picture and offers the commands for it in a popover that follows the
 * keyboard focus. Files come in by paste, drop, file dialog or camera, and the delegate can refuse
 * those offered from the dialog, the camera or a pasted picture. Pasted pictures and photos live
 * in temporary files; m_tempFile records that the current files are such ones, and they are
 * deleted once replaced or when the view goes away. Code that changes the files therefore notes
 * the old list and flag first, then calls filesReplaced. Each change of files or image ends in
 * updatePopover, which picks and arranges the buttons.
 */
#include "TransactionEntry/Views/ORVTransactionAttachmentImageView.h"

#include "TransactionEntry/Views/ORVAttachmentPreviewWindow.h"
#include "TransactionEntry/Views/ORVPrivateTemporaryFiles.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>

#include <algorithm>

namespace {
// The property in which each popover button carries its ButtonTag, so that code can find buttons
// by purpose and not by position or title.
const char* const ORVTransactionAttachmentImageViewTagProperty = "orvTag";
constexpr int ORVTransactionAttachmentImageViewInset = 10;
// What the popover keeps clear of the window's sides, its border included.
constexpr int ORVTransactionAttachmentImageViewPopoverClearance = 9;

// Shared by all wells. While it is empty the camera button stays hidden and capturePicture only
// beeps.
ORVTransactionAttachmentImageView::CaptureStarter& ORVTransactionAttachmentImageViewCaptureStarter()
{
    static ORVTransactionAttachmentImageView::CaptureStarter starter;
    return starter;
}

// The popover's look: light text and buttons on a dark ground.
QPalette ORVTransactionAttachmentImageViewDarkPalette(QPalette palette)
{
    const QColor ground(0x2b, 0x2b, 0x2e);
    // Active and inactive get the same colours, so the popover does not change its look when its
    // window loses activation.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, ground);
        palette.setColor(group, QPalette::Base, ground.darker(120));
        palette.setColor(group, QPalette::Button, ground.lighter(150));
        palette.setColor(group, QPalette::WindowText, QColor(0xf2, 0xf2, 0xf2));
        palette.setColor(group, QPalette::ButtonText, QColor(0xf2, 0xf2, 0xf2));
        palette.setColor(group, QPalette::Text, QColor(0xf2, 0xf2, 0xf2));
        palette.setColor(group, QPalette::Dark, QColor(0x10, 0x10, 0x10));
        palette.setColor(group, QPalette::Mid, ground.lighter(130));
        palette.setColor(group, QPalette::Light, ground.lighter(180));
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, ground);
    palette.setColor(QPalette::Disabled, QPalette::Button, ground.lighter(130));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x88, 0x88, 0x88));
    return palette;
}

// The picture on the clipboard, read only when it is not too large; null when there is none.
QImage ORVTransactionAttachmentImageViewPastedImage(const QMimeData* data, bool* tooLarge)
{
    *tooLarge = false;
    // The first image format that decodes wins. An empty or unreadable one is passed over for the
    // next, but one that is too large ends the search.
    for (const QString& format : data->formats()) {
        if (!format.startsWith(QStringLiteral("image/")))
            continue;
        const QByteArray bytes = data->data(format);
        if (bytes.isEmpty())
            continue;
        // Checks the encoded size; the pixel count is checked separately below, because a small
        // file can unpack to a very large picture.
        if (bytes.size() > ORVTransactionAttachmentImageView::maximumPastedImageBytes) {
            *tooLarge = true;
            return {};
        }
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        // The product is taken in 64 bits: 50000 × 50000 is 2,500,000,000, more than a 32-bit int
        // can hold.
        if (size.isValid() && qint64(size.width()) * size.height() > ORVTransactionAttachmentImageView::maximumPastedImagePixels) {
            *tooLarge = true;
            return {};
        }
        const QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    // A picture put there by this process comes as an image already.
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (qint64(image.width()) * image.height() > ORVTransactionAttachmentImageView::maximumPastedImagePixels) {
            *tooLarge = true;
            return {};
        }
        return image;
    }
    return {};
}
} // namespace

void ORVTransactionAttachmentImageView::setCaptureStarter(CaptureStarter starter)
{
    ORVTransactionAttachmentImageViewCaptureStarter() = std::move(starter);
}

ORVTransactionAttachmentImageView::ORVTransactionAttachmentImageView(QWidget* parent) : ORVMLayoutFileDropImageView(parent)
{
    setCanBecomeKeyView(true);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(48, 48);
    // The buttons depend on whether there is an image, so one that the base class generates must
    // refresh them too.
    connect(this, &ORVMLayoutFileDropImageView::imageGenerated, this, [this] { updatePopover(); });
    // Listens to focus changes of the whole application, since the focus may also leave the
    // popover for some unrelated widget. The connection is kept so that the destructor can cut it
    // first.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusDidChange(now); });
}

ORVTransactionAttachmentImageView::~ORVTransactionAttachmentImageView()
{
    // Comes first because closing the popover can move the focus, which would call focusDidChange
    // on a view that is being destroyed. The delegate is cleared before closing for a like reason:
    // no callbacks should arrive here any more.
    disconnect(m_focusConnection);
    if (m_popover) {
        m_popover->setDelegate(nullptr);
        m_popover->close();
    }
    delete m_previewWindow.data();
    // Temporary files belong to this view and go with it; files the user chose are not flagged and
    // stay.
    if (m_tempFile)
        deleteTemporaryFiles(fileURLs());
}

// MARK: Files

void ORVTransactionAttachmentImageView::deleteTemporaryFiles(const QList<QUrl>& files)
{
    for (const QUrl& file : files)
        ORVPrivateTemporaryFiles::remove(file.toLocalFile());
}

void ORVTransactionAttachmentImageView::filesReplaced(const QList<QUrl>& previous, bool previousWereTemp)
{
    // Call this after the change, with the list and flag noted before it. If the list is still the
    // same, the files remain in use, so neither they nor the flag may be touched.
    if (previous == fileURLs())
        return;
    if (previousWereTemp)
        deleteTemporaryFiles(previous);
    // New files count as the user's own until offerTemporaryFile says otherwise.
    m_tempFile = false;
}

void ORVTransactionAttachmentImageView::setAttachmentFileURLs(const QList<QUrl>& urls)
{
    const QList<QUrl> previous = fileURLs();
    if (urls == previous)
        return;
    // Noted before the files change, because the flag describes the old list.
    const bool wereTemp = m_tempFile;
    setFileURLs(urls);
    filesReplaced(previous, wereTemp);
    updatePopover();
}

void ORVTransactionAttachmentImageView::setAttachmentImage(const QImage& image)
{
    setImage(image);
    updatePopover();
}

bool ORVTransactionAttachmentImageView::offerTemporaryFile(const QString& path)
{
    const QList<QUrl> files{QUrl::fromLocalFile(path)};
    // Only an answer of false refuses the file; without a delegate it is accepted. A refused file
    // has no other owner, so it is deleted at once.
    if (delegate && delegate->fileDropImageViewAcceptDraggedFiles(this, files) == false) {
        ORVPrivateTemporaryFiles::remove(path);
        return false;
    }
    setAttachmentFileURLs(files);
    // Must follow setAttachmentFileURLs, which clears the flag through filesReplaced. Set earlier,
    // it would be lost and the file would never be deleted.
    m_tempFile = true;
    return true;
}

void ORVTransactionAttachmentImageView::pasteAttachment()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    const QList<QUrl> previous = fileURLs();
    const bool wereTemp = m_tempFile;
    // Files on the clipboard take precedence over picture data, so a copied file is attached
    // itself and not as a new PNG.
    if (readFiles(data)) {
        filesReplaced(previous, wereTemp);
        updatePopover();
        return;
    }
    bool tooLarge = false;
    const QImage image = ORVTransactionAttachmentImageViewPastedImage(data, &tooLarge);
    // A picture over the limits beeps, while a clipboard with no picture at all is passed over in
    // silence.
    if (tooLarge) {
        ORVMBeep();
        return;
    }
    if (image.isNull())
        return;
    const QString path = ORVPrivateTemporaryFiles::writePNG(image);
    if (path.isEmpty()) {
        ORVMBeep();
        return;
    }
    offerTemporaryFile(path);
}

void ORVTransactionAttachmentImageView::selectImportAttachment()
{
    auto* panel = new QFileDialog(window());
    panel->setFileMode(QFileDialog::ExistingFile);
    // The answer comes later, when this view may be gone, so the callback holds a guarded pointer.
    QPointer<ORVTransactionAttachmentImageView> self(this);
    ORVMSheetPresenter::shared().presentSheet(window(), panel, [self, panel](int response) {
        // The choice is read before the panel is handed over for deletion, and the panel is
        // released on every path, cancelling included.
        const QList<QUrl> chosen = response == NSModalResponseOK ? panel->selectedUrls() : QList<QUrl>();
        panel->deleteLater();
        if (!self || chosen.isEmpty())
            return;
        // The delegate is asked before anything changes, so a refusal leaves the present
        // attachment as it was.
        if (self->delegate && self->delegate->fileDropImageViewAcceptDraggedFiles(self, chosen) == false)
            return;
        self->setAttachmentFileURLs(chosen); // a chosen file is the user's: never deleted
    });
}

void ORVTransactionAttachmentImageView::capturePicture()
{
    const CaptureStarter& starter = ORVTransactionAttachmentImageViewCaptureStarter();
    if (!starter) {
        ORVMBeep();
        return;
    }
    if (m_popover)
        m_popover->close();
    QPointer<ORVTransactionAttachmentImageView> self(this);
    starter(window(), [self](const QUrl& file) {
        // The photo arrives after the view has gone: nobody else will take the file, so it is
        // deleted here.
        if (!self) {
            ORVPrivateTemporaryFiles::remove(file.toLocalFile());
            return true;
        }
        // An empty URL means that no picture was taken; the present attachment stays.
        if (!file.isEmpty())
            self->offerTemporaryFile(file.toLocalFile()); // a refused photo is deleted there
        // The popover was closed before the capture. If the focus is still in the well, no focus
        // change will come to open it again, so it is shown here.
        if (self->focusIsInWell(QApplication::focusWidget()))
            self->showPopover();
        return true;
    });
}

void ORVTransactionAttachmentImageView::exportAttachment()
{
    // The delegate is held by its base type. Exporting needs the wider attachment interface, and
    // without it, or without a delegate, nothing happens.
    if (auto* owner = dynamic_cast<ORVTransactionAttachmentImageViewDelegate*>(delegate))
        owner->exportAttachmentForContentsOfFileDropImageView(this);
}

void ORVTransactionAttachmentImageView::previewAttachment()
{
    auto* owner = dynamic_cast<ORVTransactionAttachmentImageViewDelegate*>(delegate);
    // No suitable delegate, no item and an empty URL all end the same way, with a beep.
    const auto item = owner ? owner->previewItemForContentsOfFileDropImageView(this) : std::nullopt;
    if (!item || item->url.isEmpty()) {
        ORVMBeep();
        return;
    }
    // One preview at a time: the earlier window is deleted before the new one takes its place.
    delete m_previewWindow.data();
    QPointer<ORVTransactionAttachmentImageView> self(this);
    auto* preview = new ORVAttachmentPreviewWindow(item->url, item->title, [self] {
        if (self)
            self->exportAttachment();
    });
    m_previewWindow = preview;
    preview->show();
}

void ORVTransactionAttachmentImageView::removeAttachment()
{
    const QList<QUrl> previous = fileURLs();
    const bool wereTemp = m_tempFile;
    // The base class clears the files; filesReplaced then deletes them from disk only if they were
    // temporary.
    deleteFiles();
    filesReplaced(previous, wereTemp);
    updatePopover();
}

bool ORVTransactionAttachmentImageView::eventFilter(QObject* watched, QEvent* event)
{
    // showPopover installs this filter on the window. The comparison with the current window
    // ignores resizes of one that the view has since left. The event is only observed and goes on
    // to the base class.
    if (watched == window() && event->type() == QEvent::Resize && isPopoverShown())
        updatePopover();
    return ORVMLayoutFileDropImageView::eventFilter(watched, event);
}

bool ORVTransactionAttachmentImageView::event(QEvent* event)
{
    // Moving to another window closes the popover, which lives in the window it was shown in;
    // the focus leaves it first, so that it does not go with the popover.
    if (event->type() == QEvent::ParentAboutToChange && isPopoverShown()) {
        // At this point window() is still the old window, which is the one that should get the
        // focus.
        if (focusIsInPopover(QApplication::focusWidget()))
            window()->setFocus(Qt::OtherFocusReason);
        m_popover->close();
    }
    return ORVMLayoutFileDropImageView::event(event);
}

void ORVTransactionAttachmentImageView::keyPressEvent(QKeyEvent* event)
{
    // Paste and the keys that enter the popover are handled before the base class sees them.
    if (event->matches(QKeySequence::Paste)) {
        pasteAttachment();
        event->accept();
        return;
    }
    if (enterPopoverByKey(*event)) {
        event->accept();
        return;
    }
    // The base class may change the files in response to a key, so the old state is noted first;
    // if nothing changed, filesReplaced does nothing.
    const QList<QUrl> previous = fileURLs();
    const bool wereTemp = m_tempFile;
    ORVMLayoutFileDropImageView::keyPressEvent(event);
    filesReplaced(previous, wereTemp);
    updatePopover();
}

void ORVTransactionAttachmentImageView::dropEvent(QDropEvent* event)
{
    const QList<QUrl> previous = fileURLs();
    const bool wereTemp = m_tempFile;
    // The base class does the reading and accepting of the drop; this override only cleans up
    // after the files it replaced.
    ORVMLayoutFileDropImageView::dropEvent(event);
    filesReplaced(previous, wereTemp);
    updatePopover();
}

// MARK: The popover

QPushButton* ORVTransactionAttachmentImageView::popoverButton(ButtonTag tag) const
{
    // Gives null until makePopover has run, since the list is empty before that.
    for (QPushButton* button : m_buttons) {
        if (button->property(ORVTransactionAttachmentImageViewTagProperty).toInt() == tag)
            return button;
    }
    return nullptr;
}

void ORVTransactionAttachmentImageView::makePopover()
{
    // Built once, at the first showing; later calls keep the same buttons and only updatePopover
    // changes them.
    if (m_popover)
        return;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ORVTransactionAttachmentImageViewHUD"));
    content->setPalette(ORVTransactionAttachmentImageViewDarkPalette(content->palette()));
    content->setAutoFillBackground(true);
    auto* layout = new QGridLayout(content);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    // The order of this table is the order of the buttons on screen and of the search in
    // enterPopoverByKey.
    const struct {
        ButtonTag tag;
        QString title;
        void (ORVTransactionAttachmentImageView::*command)();
    } buttons[] = {
        {ChooseTag, tr("Choose File…"), &ORVTransactionAttachmentImageView::selectImportAttachment},
        {CameraTag, tr("Take Picture"), &ORVTransactionAttachmentImageView::capturePicture},
        {PreviewTag, tr("Preview"), &ORVTransactionAttachmentImageView::previewAttachment},
        {ExportTag, tr("Export…"), &ORVTransactionAttachmentImageView::exportAttachment},
        {RemoveTag, tr("Remove"), &ORVTransactionAttachmentImageView::removeAttachment},
    };
    for (const auto& one : buttons) {
        auto* button = new QPushButton(one.title, content);
        button->setProperty(ORVTransactionAttachmentImageViewTagProperty, int(one.tag));
        button->setFlat(true);
        button->setAutoFillBackground(false);
        // The keyboard comes into the popover from the well (Down, Return or Space) and Tab walks
        // its buttons.
        button->setFocusPolicy(Qt::StrongFocus);
        connect(button, &QPushButton::clicked, this, one.command);
        m_buttons.append(button);
    }
    m_popoverContent = new ORVMViewController(this);
    m_popoverContent->setView(content);
    m_popover = new ORVMPopover(this);
    // Opening and closing are decided in this class, by focus, hiding and a change of window.
    m_popover->setBehavior(ORVMPopover::Behavior::ApplicationDefined);
    m_popover->setOrvmBlockMouseEvents(false);
    m_popover->setDelegate(this);
    m_popover->setContentViewController(m_popoverContent);
}

void ORVTransactionAttachmentImageView::updatePopover()
{
    // Safe to call at any time: before the first showing there is nothing to update.
    if (!m_popover)
        return;
    // Preview, export and remove need an image. Choosing a file is offered in every case, so at
    // least one button is left.
    const bool hasImage = !image().isNull();
    for (QPushButton* button : std::as_const(m_buttons)) {
        const int tag = button->property(ORVTransactionAttachmentImageViewTagProperty).toInt();
        if (tag == ExportTag || tag == PreviewTag || tag == RemoveTag)
            button->setHidden(!hasImage);
        else if (tag == CameraTag)
            button->setHidden(!ORVTransactionAttachmentImageViewCaptureStarter());
    }
    QWidget* content = m_popoverContent->view();
    // The hidden states must be settled before this, as they decide the grid; the size is taken
    // last, from the finished grid.
    arrangePopoverButtons(content);
    content->adjustSize();
    m_popover->setContentSize(content->sizeHint());
}

void ORVTransactionAttachmentImageView::arrangePopoverButtons(QWidget* content)
{
    auto* grid = static_cast<QGridLayout*>(content->layout());
    QList<QPushButton*> shown;
    for (QPushButton* button : std::as_const(m_buttons)) {
        // Every button leaves the grid, and only the shown ones are put back below, so hidden
        // buttons leave no gaps.
        grid->removeWidget(button);
        // Asks for isHidden and not for isVisible, because in a closed popover no button is
        // visible although it may be meant to show.
        if (!button->isHidden())
            shown.append(button);
    }
    // One row when the window has room for it; else as many columns as fit, so that a narrow
    // window still shows every button whole.
    const QMargins margins = grid->contentsMargins();
    // The width of the grid for a number of columns: margins, gaps and the widest button of each
    // column. With button widths 100, 90, 70, 60 and 65, three columns hold 100 and 60, 90 and 65,
    // and 70, which makes 12 + 8 + 260 = 280.
    const auto rowWidth = [&](qsizetype columns) {
        int width = margins.left() + margins.right() + int(columns - 1) * grid->horizontalSpacing();
        for (qsizetype column = 0; column < columns; ++column) {
            int widest = 0;
            for (qsizetype at = column; at < shown.size(); at += columns)
                widest = std::max(widest, shown.at(at)->sizeHint().width());
            width += widest;
        }
        return width;
    };
    // A window 360 wide leaves 342. The widths above need 413 in five columns and 344 in four, so
    // the loop below settles on three.
    const int room = window()->width() - 2 * ORVTransactionAttachmentImageViewPopoverClearance;
    // At least one column, so that the division below is valid; a single column is kept even when
    // it is wider than the room.
    qsizetype columns = std::max<qsizetype>(1, shown.size());
    while (columns > 1 && rowWidth(columns) > room)
        --columns;
    for (qsizetype at = 0; at < shown.size(); ++at)
        grid->addWidget(shown.at(at), int(at / columns), int(at % columns));
    // Drops the cached sizes, so that updatePopover measures the new arrangement.
    grid->invalidate();
}

void ORVTransactionAttachmentImageView::showPopover()
{
    makePopover();
    // Runs before the placing below, which needs the final content height.
    updatePopover();
    const QRect anchor = rect().adjusted(ORVTransactionAttachmentImageViewInset, ORVTransactionAttachmentImageViewInset,
                                         -ORVTransactionAttachmentImageViewInset, -ORVTransactionAttachmentImageViewInset);
    // Below the well; above it when the window has no room below but room above.
    const int needed = m_popover->contentSize().height() + 2 * ORVTransactionAttachmentImageViewInset;
    const QPoint top = mapTo(window(), anchor.topLeft());
    const int below = window()->height() - (top.y() + anchor.height());
    // With a content height of 40, 60 points are needed. In a window 400 high, an anchor at 340
    // with a height of 30 has 30 below and 340 above, so the popover goes on top. When neither
    // side has room it stays below.
    const Qt::Edge edge = below < needed && top.y() >= needed ? Qt::TopEdge : Qt::BottomEdge;
    // Read before showing, since afterwards the answer is always yes. A popover that was already
    // open may hold the focus, and that must not be pulled back to the well.
    const bool wasShown = m_popover->isShown();
    m_popover->showRelativeToRect(anchor, this, edge);
    // A window resized under the popover gets its buttons rearranged for its new width.
    window()->installEventFilter(this);
    const QPalette dark = ORVTransactionAttachmentImageViewDarkPalette(palette());
    // The frame and the arrow are widgets apart from the content, so they need the dark palette
    // set on their own.
    if (QWidget* frame = m_popover->popoverWidget())
        frame->setPalette(dark);
    if (QWidget* arrow = m_popover->popoverArrowWidget())
        arrow->setPalette(dark);
    // Shown for the well's focus, the popover must not take it: the keys stay with the well.
    if (!wasShown)
        setFocus(Qt::OtherFocusReason);
}

bool ORVTransactionAttachmentImageView::focusIsInWell(QWidget* widget) const
{
    // isAncestorOf does not count the widget itself, hence the separate comparison.
    return widget && (widget == this || isAncestorOf(widget));
}

bool ORVTransactionAttachmentImageView::enterPopoverByKey(const QKeyEvent& event)
{
    const int key = event.key();
    const bool enters = key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // The keypad modifier is let through because the Enter key of the number pad carries it. With
    // any other modifier, as in Shift+Down, the key goes on to the base class.
    if (!enters || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !isPopoverShown())
        return false;
    for (QPushButton* button : std::as_const(m_buttons)) {
        // Takes the first button that can be used; if there is none, the key counts as not
        // handled.
        if (!button->isHidden() && button->isEnabled()) {
            button->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

bool ORVTransactionAttachmentImageView::focusIsInPopover(QWidget* widget) const
{
    // There may be no popover yet, or one without a frame widget; in both cases the focus is not
    // in it.
    QWidget* frame = m_popover ? m_popover->popoverWidget() : nullptr;
    return widget && frame && (widget == frame || frame->isAncestorOf(widget));
}

void ORVTransactionAttachmentImageView::hideEvent(QHideEvent* event)
{
    // A hidden well has no focus to follow: its popover goes with it.
    if (isPopoverShown())
        m_popover->close();
    ORVMLayoutFileDropImageView::hideEvent(event);
}

void ORVTransactionAttachmentImageView::focusDidChange(QWidget* now)
{
    if (!isVisible())
        return;
    // Focus entering the well opens the popover, and moves within the well leave an open one
    // alone.
    if (focusIsInWell(now)) {
        if (!isPopoverShown())
            showPopover();
        return;
    }
    if (!isPopoverShown())
        return;
    // The window itself taking the focus, or the focus moving into the popover, keeps it open.
    if (!now || now == window() || focusIsInPopover(now))
        return;
    // What remains is a widget outside both the well and the popover. Focus that went nowhere, as
    // when the application is deactivated, has returned above and keeps the popover open.
    m_popover->close();
}
