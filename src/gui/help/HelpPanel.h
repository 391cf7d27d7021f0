#pragma once
// The "Help" tab: the topic list lstHelp in the list area, the pages drawn as wrapped
// text onto picHelp (three viewports high) inside picHelp0, moved by VScroll1, and the
// banner label that opens the product's home page.
#include <QImage>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "gui/frame/Panel.h"

class QLabel;
class QListWidget;
class QScrollBar;

namespace velmora::gui {

// picHelp: a drawing surface that keeps what was drawn on it (like a picture box with
// persistent drawing) and shows it.
class HelpSurface : public QWidget {
    Q_OBJECT
public:
    explicit HelpSurface(QWidget* parent = nullptr);
    QImage& image() { return image_; }
    // Makes a fresh surface of the widget's size.
    void reset();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

class HelpPanel : public Panel {
    Q_OBJECT
public:
    HelpPanel(AppState& state, MainFrame& frame, QWidget* parent = nullptr);

    QString caption() const override { return QStringLiteral("Help"); }
    void prepare() override;
    void startUp() override;

    static const QUrl& homePage();
    // Tests: open addresses through this instead of the desktop's browser.
    using UrlOpener = std::function<bool(const QUrl&)>;
    static void setUrlOpener(UrlOpener opener);

    QWidget* viewport() const { return picHelp0_; }
    HelpSurface* surface() const { return picHelp_; }
    QScrollBar* scrollBar() const { return VScroll1_; }
    QLabel* banner() const { return lblHomePage_; }
    // The lines of the page drawn last (title lines, then body lines), for tests.
    const std::vector<std::string>& drawnLines() const { return drawnLines_; }
    // The y (surface pixels) below the last printed line.
    double drawnBottom() const { return drawnBottom_; }

public slots:
    void SetupHelpSurface();
    void lstHelp_Click();
    void VScroll1_Change(int value);
    void lblHomePage_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A page asked for while the tab was hidden is drawn when it shows.
    void showEvent(QShowEvent* event) override;

private:
    void drawPage(int topic);
    double twipsPerPixel() const;

    QLabel* lblHomePage_ = nullptr;
    QWidget* picHelp0_ = nullptr;
    HelpSurface* picHelp_ = nullptr;
    QScrollBar* VScroll1_ = nullptr;
    QListWidget* lstHelp_ = nullptr;
    int shownTopic_ = -1;
    bool pageStale_ = false;  // the shown topic waits for the tab to show
    std::vector<std::string> drawnLines_;
    double drawnBottom_ = 0;
};

}  // namespace velmora::gui
