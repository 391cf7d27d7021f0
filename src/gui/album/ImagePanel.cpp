#include "gui/album/ImagePanel.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <chrono>
#include <cmath>

#include "core/album/Album.h"
#include "gui/album/DefaultPictures.h"
#include "gui/ui/CodePageText.h"
#include "gui/ui/CommonDlg.h"
#include "gui/ui/Gradient.h"
#include "gui/ui/KeyActivation.h"
#include "gui/ui/MessageBox.h"
#include "gui/ui/ReadOnlyBox.h"
#include "gui/ui/Refusal.h"

namespace velmora::gui {

namespace {

// Pictures are turned the way the camera held them.
QImage ReadPicture(QImageReader& reader) {
    reader.setAutoTransform(true);
    return reader.read();
}

QImage PictureFromBytes(const std::string& bytes) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return ReadPicture(reader);
}

QImage PictureFromFile(const QString& file) {
    QImageReader reader(file);
    return ReadPicture(reader);
}

QString Path(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Where a dialog opens when no folder was used yet: the desktop's folder of that kind.
QString StartFolder(QStandardPaths::StandardLocation kind) {
    const QString folder = QStandardPaths::writableLocation(kind);
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

}  // namespace

ImagePanel::ImagePanel(AppState& state, MainFrame& frame, QWidget* parent) : Panel(state, frame, parent) {
    setObjectName(QStringLiteral("tabImage"));
    box_ = new QGroupBox(this);
    box_->setObjectName(QStringLiteral("frmImage"));

    Frame1_ = new GradientBox(QColor(250, 250, 150), QColor(255, 255, 240), QStringLiteral("v"), box_);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Frame1_->installEventFilter(this);
    Image1_ = new QLabel(Frame1_);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->hide();

    cmdImage_ = new QPushButton(QStringLiteral("&Image"), box_);
    cmdImage_->setObjectName(QStringLiteral("cmdImage"));
    cmdImage_->setToolTip(QStringLiteral("Choose a picture for the selected day"));
    auto* commentLabel = new QLabel(QStringLiteral("Comment:"), box_);
    txtImageComment_ = new QLineEdit(box_);
    txtImageComment_->setObjectName(QStringLiteral("txtImageComment"));
    commentLabel->setBuddy(txtImageComment_);
    QPalette pal = txtImageComment_->palette();
    pal.setColor(QPalette::Base, QColor(255, 255, 240));
    txtImageComment_->setPalette(pal);
    txtImageComment_->installEventFilter(this);
    connect(txtImageComment_, &QLineEdit::textEdited, this, [this] { commentRefused_ = false; });

    auto* row = new QHBoxLayout;
    row->addWidget(cmdImage_);
    row->addSpacing(8);
    row->addWidget(commentLabel);
    row->addWidget(txtImageComment_, 1);
    auto* inner = new QVBoxLayout(box_);
    inner->addWidget(Frame1_, 1);
    inner->addLayout(row);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box_);

    connect(cmdImage_, &QPushButton::clicked, this, &ImagePanel::cmdImage_Click);
}

// A picture still drawn on another thread is waited for: the window may be the last user of
// the fonts it draws with.
ImagePanel::~ImagePanel() { FinishDayPictures(); }

double ImagePanel::twipsPerPixel() const { return 1440.0 / std::max(1, logicalDpiX()); }

QRect ImagePanel::pictureRect() {
    takePendingPicture();
    return Image1_->isVisibleTo(Frame1_) ? Image1_->geometry() : QRect();
}

void ImagePanel::startUp() {
    if (const QString why = ReadOnlyReason(state_.storage); !why.isEmpty()) MakeReadOnly(txtImageComment_, why);
    lstImages_ = frame_.list(QStringLiteral("lstImages"));
    if (lstImages_) {
        connect(lstImages_, &QListWidget::itemDoubleClicked, this, &ImagePanel::lstImages_DblClick,
                Qt::UniqueConnection);
        ActivateOnEnter(lstImages_, [this] { lstImages_DblClick(); });
    }
    FillImageList();
}

void ImagePanel::selectedDayPainted(bool activeTab) {
    const Date& d = state_.selectedDate;
    box_->setTitle(QStringLiteral("Picture of ") +
                   QLocale().toString(QDate(d.year, d.month, d.day), QLocale::LongFormat));
    if (activeTab) ShowDayImage();
}

void ImagePanel::tabShown() { ShowDayImage(); }

bool ImagePanel::finishPendingEdits() {
    if (storeComment()) return true;
    if (commentRefused_) {
        QString bad;
        ToCodePage(txtImageComment_->text(), &bad);
        TellRefusal(frame_.window(), MoveRefusedMessage(QStringLiteral("The picture's comment"), bad));
    }
    txtImageComment_->setFocus(Qt::OtherFocusReason);
    return false;
}

bool ImagePanel::leaveTab() { return finishPendingEdits(); }

void ImagePanel::closing() { storeComment(); }

std::optional<QRect> ImagePanel::fittedGeometry(QSize picture, double maxHeight, double maxWidth) const {
    // The arithmetic works in twips: the picture's own size, the frame and the margin.
    const double tpp = twipsPerPixel();
    const auto r = velmora::ShowPictureFitted(picture.width() * tpp, picture.height() * tpp, maxHeight, maxWidth);
    if (!r) return std::nullopt;
    return QRect(qRound(r->left / tpp), qRound(r->top / tpp), std::max(1, qRound(r->width / tpp)),
                 std::max(1, qRound(r->height / tpp)));
}

void ImagePanel::showInFrame(const QImage& picture, QImage fitted, const QRect& geometry) {
    dropPendingPicture();
    Image1_->hide();
    shownPicture_ = picture;
    Image1_->setPixmap(QPixmap::fromImage(std::move(fitted)));
    Image1_->setGeometry(geometry);
    Image1_->show();
}

void ImagePanel::ShowPictureFitted(const QImage& picture, double maxHeight, double maxWidth) {
    if (picture.isNull()) return;
    const auto geometry = fittedGeometry(picture.size(), maxHeight, maxWidth);
    if (!geometry) return;
    defaultDay_ = 0;
    const qreal dpr = devicePixelRatioF();
    QImage fitted = picture.scaled(geometry->size() * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(dpr);
    showInFrame(picture, std::move(fitted), *geometry);
}

void ImagePanel::showDefaultPicture(int day, double maxHeight, double maxWidth) {
    defaultDay_ = day;
    dropPendingPicture();
    // Before the frame is laid out its size means nothing: the resize at its first show
    // draws the picture, once, at the size it gets.
    if (!Frame1_->isVisible()) {
        Image1_->hide();
        shownPicture_ = QImage();
        // A page given its size before the window shows (the start) already knows the
        // frame's: the picture is drawn on another core meanwhile, for the show to find.
        // (While the window shows, the frame passes through sizes it does not keep.)
        if (testAttribute(Qt::WA_Resized) && !window()->isVisible()) drawBeforeShow(day);
        return;
    }
    const auto geometry = fittedGeometry(DefaultDayPictureSize(), maxHeight, maxWidth);
    if (!geometry) return;
    // Drawn at the pixels it takes on the screen, never scaled.
    const qreal dpr = devicePixelRatioF();
    std::shared_future<QImage> picture = DefaultDayPictureLater(day, (QSizeF(geometry->size()) * dpr).toSize());
    QWindow* screen = window()->windowHandle();
    if (screen && !screen->isExposed() && picture.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) {
        // The first show: the picture is drawn on another core while the window finishes
        // showing, and is in place before the window's first picture.
        Image1_->hide();
        shownPicture_ = QImage();
        pendingPicture_ = std::move(picture);
        pendingGeometry_ = *geometry;
        screen->installEventFilter(this);
        // Also at the next turn of the event loop, for a window that is drawn without
        // being exposed (a grab, a window kept minimised).
        QTimer::singleShot(0, this, [this] { takePendingPicture(); });
        return;
    }
    QImage drawn = picture.get();
    drawn.setDevicePixelRatio(dpr);
    showInFrame(drawn, drawn, *geometry);
}

void ImagePanel::drawBeforeShow(int day) {
    // The layouts the show would run, run now at the page's size.
    ensurePolished();
    if (layout()) layout()->activate();
    if (box_->layout()) box_->layout()->activate();
    const double tpp = twipsPerPixel();
    const auto geometry = fittedGeometry(DefaultDayPictureSize(), Frame1_->height() * tpp, Frame1_->width() * tpp);
    if (!geometry) return;
    // Kept by the drawing's cache under its size, where the show asks for it.
    drawnBeforeShow_ = (QSizeF(geometry->size()) * devicePixelRatioF()).toSize();
    DefaultDayPictureLater(day, drawnBeforeShow_);
}

void ImagePanel::takePendingPicture() {
    if (!pendingPicture_.valid()) return;
    QImage drawn = pendingPicture_.get();
    drawn.setDevicePixelRatio(devicePixelRatioF());
    // Shown as any picture is; the panel's state is what was asked for before.
    showInFrame(drawn, drawn, pendingGeometry_);
}

void ImagePanel::dropPendingPicture() {
    if (!pendingPicture_.valid()) return;
    pendingPicture_ = {};
    // The window's events need not pass here any more.
    if (QWindow* screen = window()->windowHandle()) screen->removeEventFilter(this);
}

void ImagePanel::fitToFrame() {
    const double tpp = twipsPerPixel();
    if (defaultDay_ != 0)
        showDefaultPicture(defaultDay_, Frame1_->height() * tpp, Frame1_->width() * tpp);
    else
        ShowPictureFitted(shownPicture_, Frame1_->height() * tpp, Frame1_->width() * tpp);
}

void ImagePanel::cmdImage_Click() {
    CommonDlg& dlg = CommonDlg::of(frame_.window());
    dlg.DialogTitle = QStringLiteral("Open");
    dlg.CancelError = false;
    dlg.Filter = QStringLiteral("Image Files |*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.ico");
    dlg.FilterIndex = 1;
    dlg.FileName.clear();
    dlg.DefaultFilename.clear();  // a name proposed by another dialog would not fit here
    dlg.DefaultExt.clear();
    dlg.InitialDir = pictureFolder_.isEmpty() ? StartFolder(QStandardPaths::PicturesLocation) : pictureFolder_;
    dlg.flags = 0;
    dlg.hOwner = frame_.window();
    // A double-click on the tray icon must not disturb the open dialog.
    const bool trayReady = state_.trayReady;
    state_.trayReady = false;
    dlg.ShowOpen();
    state_.trayReady = trayReady;
    const QString file = dlg.FileName;
    if (file.isEmpty() || dlg.flags == 0) return;
    pictureFolder_ = QFileInfo(file).absolutePath();  // the next picture is likely near this one

    const QImage picture = PictureFromFile(file);
    if (picture.isNull()) {
        MessageBox::show(frame_.window(),
                         QStringLiteral("%1 cannot be added: it is not a picture that can be shown.").arg(file));
        return;
    }
    QString unsupported;
    const auto pathText = ToCodePage(file, &unsupported);
    if (!pathText) {
        MessageBox::show(frame_.window(), QStringLiteral("%1 cannot be added: its name holds characters that "
                                                         "cannot be stored: %2\nPlease rename the file and try again.")
                                              .arg(file, unsupported));
        return;
    }
    const Date date = state_.selectedDate;
    const double tpp = twipsPerPixel();
    ShowPictureFitted(picture, Frame1_->height() * tpp, Frame1_->width() * tpp);
    const AlbumResult stored =
        AddAlbumPicture(state_.storage, date, QFile::encodeName(file).toStdString(), *pathText, state_.dataKey);
    if (!stored.ok) {
        MessageBox::show(frame_.window(),
                         QStringLiteral("The picture was not stored. %1").arg(QString::fromStdString(stored.error)));
        ShowDayImage();
    }
}

void ImagePanel::ShowDayImage() {
    const Date date = state_.selectedDate;
    const DayPicture found = DayPictureFor(state_.storage, date, state_.dataKey);
    QImage picture;
    bool drawn = false;  // the program's own picture of the day
    Frame1_->setToolTip(QString());
    switch (found.kind) {
        case DayPicture::Album:
            picture = PictureFromBytes(found.bytes);
            if (picture.isNull())
                Frame1_->setToolTip(QStringLiteral("The picture of this day cannot be shown: %1 cannot be read.")
                                        .arg(Path(AlbumFilePath(state_.storage, date))));
            break;
        case DayPicture::DayDefault:
        case DayPicture::GeneralDefault:
            picture = PictureFromFile(Path(found.file));
            drawn = picture.isNull();
            break;
        case DayPicture::None:
            if (!found.error.empty()) {
                Frame1_->setToolTip(QStringLiteral("The picture of this day cannot be shown. %1")
                                        .arg(QString::fromStdString(found.error)));
                break;
            }
            drawn = true;
            break;
    }
    const double tpp = twipsPerPixel();
    if (drawn) {
        showDefaultPicture(date.day, Frame1_->height() * tpp, Frame1_->width() * tpp);
    } else if (picture.isNull()) {
        // An album file that cannot be read shows no picture rather than another day's.
        dropPendingPicture();
        Image1_->hide();
        shownPicture_ = QImage();
        defaultDay_ = 0;
    } else {
        ShowPictureFitted(picture, Frame1_->height() * tpp, Frame1_->width() * tpp);
    }
    // A comment being typed stays when the repaint is for a change made elsewhere.
    if (state_.refreshing && txtImageComment_->hasFocus()) return;
    const QSignalBlocker block(txtImageComment_);
    txtImageComment_->setText(FromCodePage(ReadImageComment(state_.storage, date)));
}

void ImagePanel::externalChange() { FillImageList(); }

void ImagePanel::FillImageList() {
    if (!lstImages_) return;
    const std::vector<ImageListEntry> entries = velmora::FillImageList(state_.storage);
    const QSignalBlocker block(lstImages_);
    lstImages_->clear();
    for (const ImageListEntry& e : entries) lstImages_->addItem(FromCodePage(e.text));
    const int selected = ImageListSelection(entries, state_.selectedDate);
    lstImages_->setCurrentRow(selected);
    if (selected < 0) lstImages_->clearSelection();
}

void ImagePanel::txtImageComment_GotFocus() { commentTag_ = QStringLiteral("got"); }

void ImagePanel::txtImageComment_LostFocus() { storeComment(); }

bool ImagePanel::storeComment() {
    if (commentTag_ != QLatin1String("got")) return true;
    // A refused comment already told about stays as it is until the user edits it.
    if (commentRefused_) return false;
    QString unsupported;
    const auto text = ToCodePage(txtImageComment_->text(), &unsupported);
    if (!text) {
        commentRefused_ = true;
        TellRefusal(frame_.window(), UnsupportedMessage(unsupported));
        return false;
    }
    if (!WriteImageComment(state_.storage, state_.selectedDate, *text)) {
        frame_.reportWriteFailure(QString::fromStdString(state_.storage.file("diarym.db").string()));
        return false;
    }
    commentTag_.clear();
    FillImageList();
    return true;
}

void ImagePanel::lstImages_DblClick() {
    if (!lstImages_ || !lstImages_->currentItem()) return;
    const auto bytes = ToCodePage(lstImages_->currentItem()->text().left(10));
    if (!bytes) return;
    const auto date = ParseDateText(*bytes, "YYYY-MM-DD");
    if (date) frame_.showDate(*date);
}

bool ImagePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtImageComment_) {
        if (event->type() == QEvent::FocusIn) txtImageComment_GotFocus();
        if (event->type() == QEvent::FocusOut) txtImageComment_LostFocus();
    } else if (watched == Frame1_ && event->type() == QEvent::Resize) {
        fitToFrame();
    } else if (pendingPicture_.valid() && watched == window()->windowHandle() &&
               (event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest)) {
        takePendingPicture();
    }
    return Panel::eventFilter(watched, event);
}

}  // namespace velmora::gui
