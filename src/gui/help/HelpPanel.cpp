/*
 * Shows the help topics: the list lstHelp, owned by the main window, picks a topic, and drawPage
 * wraps its title and body into an image held by HelpSurface. The surface is three viewport
 * heights tall and sits inside the viewport picHelp0_; the scroll bar moves it upward by its
 * value, so the visible part of the page follows the bar. prepare builds the first blank surface,
 * startUp fills the list and draws topic 0, and a resize of the viewport builds the surface again
 * and redraws the shown topic. While the tab is hidden drawing is deferred to showEvent. The
 * banner opens the home page through a replaceable opener or the desktop's browser.
 */
#include "gui/help/HelpPanel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "core/help/HelpText.h"
#include "gui/ui/Gradient.h"
#include "gui/ui/KeyActivation.h"
#include "gui/ui/MessageBox.h"

namespace velmora::gui {

namespace {

// A single opener shared by every panel; while it is empty, the desktop's default handler is used.
HelpPanel::UrlOpener& openerSlot() {
    static HelpPanel::UrlOpener opener;
    return opener;
}

// The banner: a label that reports a left click.
class BannerLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The click counts only if the button is released inside the label, so pressing and
        // dragging off cancels it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && clicked) clicked();
        QLabel::mouseReleaseEvent(e);
    }
};

// The scroll bar's action for a key pressed on the page.
std::optional<QAbstractSlider::SliderAction> ScrollAction(int key) {
    // Space pages down like Page Down; any other key gets no action and goes on as usual.
    switch (key) {
        case Qt::Key_Up:
            return QAbstractSlider::SliderSingleStepSub;
        case Qt::Key_Down:
            return QAbstractSlider::SliderSingleStepAdd;
        case Qt::Key_PageUp:
            return QAbstractSlider::SliderPageStepSub;
        case Qt::Key_PageDown:
        case Qt::Key_Space:
            return QAbstractSlider::SliderPageStepAdd;
        case Qt::Key_Home:
            return QAbstractSlider::SliderToMinimum;
        case Qt::Key_End:
            return QAbstractSlider::SliderToMaximum;
        default:
            return std::nullopt;
    }
}

// Prints lines onto the surface as a picture box does: each print starts at the current
// position and moves it to the left edge of the next line.
class Printer {
public:
    // The painter and the metrics both use the image, so measured widths match the image's dots
    // per metre.
    Printer(QImage& image) : painter_(&image), device_(&image) { painter_.setRenderHint(QPainter::TextAntialiasing); }
    QPainter& painter() { return painter_; }
    void setFont(const QFont& f) {
        painter_.setFont(f);
        metrics_ = QFontMetricsF(f, device_);
    }
    double width(std::string_view text) const {
        return metrics_.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    void print(const std::string& text) {
        // drawText takes the baseline, hence y plus ascent; e.g. with y at 20 and a line height of
        // 16, the next line starts at 36.
        painter_.drawText(QPointF(x, y + metrics_.ascent()), QString::fromUtf8(text.data(), qsizetype(text.size())));
        x = 0;
        y += metrics_.height();
    }
    // Callers set x before a print to indent that one line, since each print returns x to 0.
    double x = 0, y = 0;

private:
    QPainter painter_;
    QPaintDevice* device_;
    // Default-font metrics until the first setFont.
    QFontMetricsF metrics_{QFont()};
};

}  // namespace

HelpSurface::HelpSurface(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picHelp"));
    // paintEvent covers the whole widget, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void HelpSurface::reset() {
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels: at a ratio of 2 a 400×300 surface gets an 800×600 image. The minimum
    // of 1 keeps the image from being null at zero size.
    image_ = QImage(QSize(qMax(1, width()), qMax(1, height())) * dpr, QImage::Format_RGB32);
    image_.setDevicePixelRatio(dpr);
    // Text on the surface has the size it would have on the screen.
    image_.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    image_.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    image_.fill(Qt::white);
    update();
}

void HelpSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Before the first reset there is no image to draw.
    if (image_.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(QPoint(0, 0), image_);
    // The viewport takes the keys that scroll the page: when it has the focus, the part of
    // the surface it shows gets a focus frame.
    const QWidget* viewport = parentWidget();
    if (viewport && viewport->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The surface sits at y = -value, so the viewport's rectangle starts at -y() in surface
        // coordinates; e.g. scrolled by 120 the frame is drawn from surface row 120 down.
        focus.rect = QRect(0, -y(), viewport->width(), viewport->height()).adjusted(1, 1, -1, -1);
        focus.backgroundColor = Qt::white;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

HelpPanel::HelpPanel(AppState& state, MainFrame& frame, QWidget* parent) : Panel(state, frame, parent) {
    setObjectName(QStringLiteral("tabHelp"));
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("frmHelp"));

    auto* banner = new BannerLabel(QStringLiteral("Velmora"), box);
    banner->setObjectName(QStringLiteral("lblHomePage"));
    QFont bf = banner->font();
    bf.setFamily(QStringLiteral("Arial"));
    bf.setPointSize(18);
    bf.setBold(true);
    bf.setItalic(true);
    banner->setFont(bf);
    QPalette pal = banner->palette();
    pal.setColor(QPalette::WindowText, QColor(150, 40, 130));
    banner->setPalette(pal);
    banner->setAlignment(Qt::AlignCenter);
    banner->setCursor(Qt::PointingHandCursor);
    banner->setToolTip(homePage().toString());
    // Both a click and Enter open the page.
    banner->clicked = [this] { lblHomePage_Click(); };
    banner->setFocusPolicy(Qt::StrongFocus);
    banner->setAccessibleDescription(QStringLiteral("Opens the home page in the web browser"));
    ActivateOnEnter(
        banner, [this] { lblHomePage_Click(); }, true);
    // Needed for the focus frame the event filter draws around the banner.
    banner->installEventFilter(this);
    lblHomePage_ = banner;

    picHelp0_ = new QFrame(box);
    picHelp0_->setObjectName(QStringLiteral("picHelp0"));
    static_cast<QFrame*>(picHelp0_)->setFrameShape(QFrame::NoFrame);
    picHelp0_->installEventFilter(this);
    // Strong focus lets the viewport take keys, which the event filter turns into scrolling.
    picHelp0_->setFocusPolicy(Qt::StrongFocus);
    picHelp0_->setAccessibleName(QStringLiteral("Help page"));
    picHelp_ = new HelpSurface(picHelp0_);
    // The surface covers the viewport, so wheel events arrive here and are filtered too.
    picHelp_->installEventFilter(this);

    VScroll1_ = new QScrollBar(Qt::Vertical, box);
    VScroll1_->setObjectName(QStringLiteral("VScroll1"));
    connect(VScroll1_, &QScrollBar::valueChanged, this, &HelpPanel::VScroll1_Change);

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(picHelp0_, 1);
    row->addWidget(VScroll1_);
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(banner);
    inner->addLayout(row, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
}

const QUrl& HelpPanel::homePage() {
    static const QUrl url(QStringLiteral("https://velmora.org/"));
    return url;
}

void HelpPanel::setUrlOpener(UrlOpener opener) { openerSlot() = std::move(opener); }

// 1440 twips per inch: at 96 dpi that is 15 twips per pixel. The max guards against a zero dpi.
double HelpPanel::twipsPerPixel() const { return 1440.0 / std::max(1, logicalDpiX()); }

void HelpPanel::prepare() { SetupHelpSurface(); }

void HelpPanel::startUp() {
    lstHelp_ = frame_.list(QStringLiteral("lstHelp"));
    // Without the list the tab shows nothing.
    if (!lstHelp_) return;
    const QSignalBlocker block(lstHelp_);
    lstHelp_->clear();
    for (const HelpTopic& t : HelpTopics()) lstHelp_->addItem(QString::fromStdString(t.entry));
    // A unique connection keeps repeated start-ups from connecting the slot twice.
    connect(lstHelp_, &QListWidget::currentRowChanged, this, &HelpPanel::lstHelp_Click, Qt::UniqueConnection);
    lstHelp_->setCurrentRow(0);
    // The signal is blocked while the row is set, so the first topic is drawn by calling the slot
    // directly.
    lstHelp_Click();
}

void HelpPanel::SetupHelpSurface() {
    // The viewport gets its final size when the window is laid out; its resize runs
    // this again (eventFilter), so the surface always matches it.
    const QSize inner = picHelp0_->contentsRect().size();
    // Three times the viewport height; what the scroll range reaches is decided by
    // HelpScrollRange.
    picHelp_->setGeometry(0, 0, inner.width(), 3 * inner.height());
    const HelpScroll range = HelpScrollRange(inner.height());
    {
        // No valueChanged while the range is reset; the clamped value is applied once, just after.
        const QSignalBlocker block(VScroll1_);
        VScroll1_->setRange(0, range.maximum);
        VScroll1_->setPageStep(std::max(1, range.largeChange));
        VScroll1_->setSingleStep(std::max(1, range.smallChange));
        VScroll1_->setValue(std::min(VScroll1_->value(), range.maximum));
    }
    VScroll1_Change(VScroll1_->value());
    // A blank gradient page, then the topic already shown is drawn again on the new surface.
    picHelp_->reset();
    QPainter p(&picHelp_->image());
    DrawGradient(p, QRect(QPoint(0, 0), picHelp_->size()), 250, 250, 230, 255, 255, 255, QStringLiteral("h"));
    p.end();
    if (shownTopic_ >= 0) drawPage(shownTopic_);
}

void HelpPanel::lstHelp_Click() {
    if (!lstHelp_) return;
    const int row = lstHelp_->currentRow();
    // Rows outside the topic table, including -1 when nothing is selected, are ignored.
    if (row < 0 || row >= int(HelpTopics().size())) return;
    // Another topic is read from its start, not from where the last one was left.
    if (row != shownTopic_) VScroll1_->setValue(0);
    drawPage(row);
}

void HelpPanel::drawPage(int topic) {
    shownTopic_ = topic;
    // Wrapping a page measures every word: a hidden tab (the start) leaves it for later.
    pageStale_ = !isVisible();
    if (pageStale_) return;
    const HelpTopic& t = HelpTopics()[std::size_t(topic)];
    const double tpp = twipsPerPixel();
    picHelp_->reset();
    Printer out(picHelp_->image());
    const QRect all(QPoint(0, 0), picHelp_->size());
    DrawGradient(out.painter(), all, 250, 250, 230, 255, 255, 255, QStringLiteral("h"));
    out.painter().setPen(Qt::black);

    // The margin keeps the text clear of the scroll bar's width and a little more.
    const double marginTwips = std::nearbyint(VScroll1_->width() * tpp + 100);
    const double width = picHelp_->width() - marginTwips / tpp;
    // The measure reads the printer's current font, so the title and the body each wrap by their
    // own font.
    const TextWidth measure = [&out](std::string_view s) { return out.width(s); };
    drawnLines_.clear();

    QFont title(QStringLiteral("Arial"));
    title.setPointSize(12);
    title.setBold(true);
    out.setFont(title);
    // Title at 30 twips from the top-left, 2 pixels at 15 twips per pixel.
    out.x = 30 / tpp;
    out.y = 30 / tpp;
    for (const std::string& line : WrapText(t.title, measure, width)) {
        drawnLines_.push_back(line);
        out.print(line);
    }
    // A line of spaces in the title font leaves one title line of space before the body.
    out.print(std::string(31, ' '));

    QFont body(QStringLiteral("Arial"));
    body.setPointSize(10);
    out.setFont(body);
    for (const std::string& line : WrapText(t.body, measure, width)) {
        drawnLines_.push_back(line);
        // Each body line is indented 50 twips, since every print returns x to 0.
        out.x += 50 / tpp;
        out.print(line);
    }
    // Keeps the y just below the last body line.
    drawnBottom_ = out.y;
    picHelp_->update();
}

void HelpPanel::showEvent(QShowEvent* event) {
    Panel::showEvent(event);
    if (pageStale_) drawPage(shownTopic_);
}

// Moving the surface up by the scroll value brings that row of the page to the viewport's top.
void HelpPanel::VScroll1_Change(int value) { picHelp_->move(0, -value); }

void HelpPanel::lblHomePage_Click() {
    const QUrl& url = homePage();
    // The opener reports false when the page could not be opened, which brings up the message.
    const bool opened = openerSlot() ? openerSlot()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        MessageBox::show(frame_.window(),
                         QStringLiteral("The home page %1 could not be opened in a web browser.").arg(url.toString()));
}

bool HelpPanel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    // A new viewport size needs a new surface; the page shown is drawn again on it.
    if (watched == picHelp0_ && t == QEvent::Resize) {
        const QSize inner = picHelp0_->contentsRect().size();
        // Only a real change of size rebuilds the surface and redraws the page.
        if (picHelp_->size() != QSize(inner.width(), 3 * inner.height())) SetupHelpSurface();
    }
    // The page scrolls with the mouse wheel and, once it has the focus, with the keys.
    if ((watched == picHelp0_ || watched == picHelp_) && t == QEvent::Wheel) {
        // The scroll bar handles the wheel, and the event is consumed here.
        QApplication::sendEvent(VScroll1_, event);
        return true;
    }
    // Repaints so the focus frame appears or goes away.
    if (watched == picHelp0_ && (t == QEvent::FocusIn || t == QEvent::FocusOut)) picHelp_->update();
    if (watched == picHelp0_ && t == QEvent::KeyPress) {
        const auto action = ScrollAction(static_cast<QKeyEvent*>(event)->key());
        if (action) {
            // The scroll bar's value change moves the surface through VScroll1_Change.
            VScroll1_->triggerAction(*action);
            return true;
        }
    }
    if (watched == lblHomePage_ && (t == QEvent::FocusIn || t == QEvent::FocusOut))
        lblHomePage_->setFrameShape(t == QEvent::FocusIn ? QFrame::Box : QFrame::NoFrame);
    return Panel::eventFilter(watched, event);
}

}  // namespace velmora::gui
