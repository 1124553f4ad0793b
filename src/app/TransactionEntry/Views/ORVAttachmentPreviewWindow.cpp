/*
 * Builds the whole preview in the constructor, in one of two forms. The picture's size is read
 * first, and only one within the pixel limit is decoded, already scaled down. If that yields no
 * image, for whatever reason, the window shows the file's details and the export button instead.
 */
#include "TransactionEntry/Views/ORVAttachmentPreviewWindow.h"

#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// A preview never decodes more than this many pixels.
constexpr qint64 ORVAttachmentPreviewWindowMaximumPixels = 40'000'000;
const QSize ORVAttachmentPreviewWindowPictureSize(720, 540);
} // namespace

// Counts in steps of 1024 with one decimal, so 1536 bytes show as 1.5 in kilobytes.
QString ORVAttachmentPreviewWindow::sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

ORVAttachmentPreviewWindow::ORVAttachmentPreviewWindow(const QUrl& file, const QString& title, std::function<void()> exportFile,
                                                       QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    // The window deletes itself when closed, so it must be created with new, and a pointer kept to
    // it needs a guard such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    const QFileInfo info(file.toLocalFile());
    // A file's name may be longer than any screen: shortened to its first words there.
    setWindowTitle(orvmTitleFittingSmallestScreen(this, title.isEmpty() ? info.fileName() : title));
    auto* layout = new QVBoxLayout(this);

    QImageReader reader(info.absoluteFilePath());
    const QSize full = reader.size();
    QImage picture;
    // The widening to 64 bits comes before the multiplication, which could overflow an int. A 4000
    // by 3000 picture has 12,000,000 pixels and passes; a file whose size the reader cannot tell
    // is not decoded.
    if (full.isValid() && qint64(full.width()) * full.height() <= ORVAttachmentPreviewWindowMaximumPixels) {
        // Pictures are only ever made smaller: 400 by 300 stays as it is, while 1000 by 500
        // becomes 720 by 360. Scaling in the reader avoids keeping the full picture here.
        reader.setScaledSize(full.boundedTo(ORVAttachmentPreviewWindowPictureSize) == full
                                 ? full
                                 : full.scaled(ORVAttachmentPreviewWindowPictureSize, Qt::KeepAspectRatio));
        picture = reader.read();
    }
    if (!picture.isNull()) {
        m_showsPicture = true;
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("picture"));
        label->setAlignment(Qt::AlignCenter);
        label->setPixmap(QPixmap::fromImage(picture));
        layout->addWidget(label);
        resize(picture.size() + QSize(24, 24));
        orvmFitMinimumWidthToTitle(this, 0);
        return;
    }
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(QFileIconProvider().icon(info).pixmap(64, 64));
    row->addWidget(icon);
    auto* text = new QVBoxLayout;
    auto* name = new QLabel(info.fileName());
    name->setObjectName(QStringLiteral("name"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto* size = new QLabel(info.exists() ? sizeText(info.size()) : tr("The file is missing."));
    size->setObjectName(QStringLiteral("size"));
    text->addWidget(name);
    text->addWidget(size);
    row->addLayout(text, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* exportButton = new QPushButton(tr("Export…"));
    exportButton->setObjectName(QStringLiteral("export"));
    // Decided once, when the window is built; a file that appears or vanishes later does not
    // change the button.
    exportButton->setEnabled(bool(exportFile) && info.exists());
    connect(exportButton, &QPushButton::clicked, this, [exportFile] {
        if (exportFile)
            exportFile();
    });
    buttons->addWidget(exportButton);
    layout->addLayout(buttons);
    orvmFitMinimumWidthToTitle(this, 0);
    // The title fit comes first because this line reads the minimum width. The zero height leaves
    // the height of the size hint in force.
    resize(sizeHint().expandedTo(QSize(std::max(320, minimumWidth()), 0)));
}
