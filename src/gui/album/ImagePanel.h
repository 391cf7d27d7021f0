#pragma once
// The "Image" tab: one picture and one comment per day. The picture is kept scrambled
// in the data folder and only ever decrypted into memory.
#include <QImage>
#include <QRect>
#include <future>
#include <optional>

#include "gui/frame/Panel.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmora::gui {

class GradientBox;

class ImagePanel : public Panel {
    Q_OBJECT
public:
    ImagePanel(AppState& state, MainFrame& frame, QWidget* parent = nullptr);
    ~ImagePanel() override;

    QString caption() const override { return QStringLiteral("Image"); }
    void startUp() override;
    void selectedDayPainted(bool activeTab) override;
    void tabShown() override;
    bool finishPendingEdits() override;
    bool leaveTab() override;
    void closing() override;
    void externalChange() override;

    GradientBox* frame1() const { return Frame1_; }
    QLabel* image1() const { return Image1_; }
    QPushButton* imageButton() const { return cmdImage_; }
    QLineEdit* commentBox() const { return txtImageComment_; }
    // The comment box's edit state: "got" while it has the focus, "" otherwise.
    const QString& commentTag() const { return commentTag_; }
    // Where Image1 stands inside Frame1 (pixels), and the picture it shows.
    QRect pictureRect();
    // The size (device pixels) the day's own picture was started at before the window
    // showed; empty when none was.
    QSize pictureDrawnBeforeShow() const { return drawnBeforeShow_; }
    const QImage& shownPicture() {
        takePendingPicture();
        return shownPicture_;
    }

    // Loads picture into Image1, fitted into a frame of maxHeight x maxWidth twips with
    // its proportions kept; a null picture changes nothing.
    void ShowPictureFitted(const QImage& picture, double maxHeight, double maxWidth);

public slots:
    void cmdImage_Click();
    void ShowDayImage();
    void FillImageList();
    void txtImageComment_GotFocus();
    void txtImageComment_LostFocus();
    void lstImages_DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double twipsPerPixel() const;
    // Where a picture of that size stands in a frame of maxHeight x maxWidth twips.
    std::optional<QRect> fittedGeometry(QSize picture, double maxHeight, double maxWidth) const;
    // Shows fitted (already at its size on the screen) for picture at geometry.
    void showInFrame(const QImage& picture, QImage fitted, const QRect& geometry);
    // The program's own picture of the day, drawn at the size it is shown.
    void showDefaultPicture(int day, double maxHeight, double maxWidth);
    void fitToFrame();
    // Starts drawing the day's own picture at the frame's size to come, for a page that has
    // its size but is not shown yet.
    void drawBeforeShow(int day);
    // Puts the picture drawn elsewhere in place, waiting for it if need be.
    void takePendingPicture();
    // Forgets the picture drawn elsewhere, when one was awaited.
    void dropPendingPicture();
    // Stores the comment being edited for the selected day; false while it cannot be stored.
    bool storeComment();

    QGroupBox* box_ = nullptr;
    GradientBox* Frame1_ = nullptr;
    QLabel* Image1_ = nullptr;
    QPushButton* cmdImage_ = nullptr;
    QLineEdit* txtImageComment_ = nullptr;
    QListWidget* lstImages_ = nullptr;
    QString commentTag_;
    bool commentRefused_ = false;  // holds characters the files cannot store
    QImage shownPicture_;
    int defaultDay_ = 0;  // the day whose own picture is shown, 0 for any other picture
    // The day's own picture while it is drawn on another thread, and where it goes; only
    // before the window's first picture, which it is in place for.
    std::shared_future<QImage> pendingPicture_;
    QRect pendingGeometry_;
    QSize drawnBeforeShow_;
    QString pictureFolder_;  // where the last picture was chosen
};

}  // namespace velmora::gui
