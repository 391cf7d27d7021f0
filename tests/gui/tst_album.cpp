// The Image tab: a picture added for a day is scrambled into the data folder, shown
// fitted, never written anywhere in plain; default pictures, the comment and its list.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cmath>

#include "core/album/Album.h"
#include "core/crypto/clsR.h"
#include "core/storage/DayStore.h"
#include "gui/album/DefaultPictures.h"
#include "gui/album/ImagePanel.h"
#include "gui/ui/CommonDlg.h"
#include "gui/ui/Gradient.h"
#include "gui/ui/MessageBox.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::GuiFixture;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    QFile f(QString::fromStdString(p.string()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// Answers the next open dialog with file (empty: Cancel).
void AnswerOpen(const QString& file) {
    gui::CommonDlg::setAnswer([file](gui::CommonDialogKind kind, gui::CommonDlg& d) {
        if (kind != gui::CommonDialogKind::Open || file.isEmpty()) return false;
        d.FileName = file;
        return true;
    });
}

QString Picture(const std::filesystem::path& dir, const char* name, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // A mark in one corner shows that the picture is not turned or mirrored.
    image.setPixelColor(0, 0, Qt::black);
    const QString path = QString::fromStdString((dir / name).string());
    image.save(path);
    return path;
}

}  // namespace

class AlbumTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        gui::CommonDlg::setAnswer({});
        gui::CommonDlg::clearShown();
    }
    void addPictureForDayIsFittedAndScrambled();
    void defaultPicturesAndUnreadableFiles();
    void defaultPictureIsDrawnAtItsShownSize();
    void firstPaintHasTheDaysPicture();
    void commentListAndDoubleClick();

private:
    static gui::ImagePanel* showImage(GuiFixture& f) {
        QTabWidget* tabs = f.window().tabs();
        tabs->setCurrentIndex(3);
        QCoreApplication::processEvents();
        return qobject_cast<gui::ImagePanel*>(tabs->currentWidget());
    }
    static void screenshot(GuiFixture& f, const QString& name) {
        const QString dir = QStringLiteral(VELMORA_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        f.window().grab().save(dir + QLatin1Char('/') + name);
    }
};

void AlbumTest::addPictureForDayIsFittedAndScrambled() {
    GuiFixture f;
    QVERIFY(f.start());
    gui::ImagePanel* panel = showImage(f);
    QVERIFY(panel);
    QTemporaryDir source;
    // Twice as wide as the frame and of small height.
    const QWidget* frame = panel->frame1();
    const double tpp = 1440.0 / panel->logicalDpiX();
    const int wide = qRound(2 * (frame->width() * tpp - 100) / tpp);
    const QString file =
        Picture(source.path().toStdString(), "beach holiday.png", QSize(wide, 40), QColor(20, 120, 220));

    f.clickDay({2024, 1, 5});
    AnswerOpen(file);
    QTest::mouseClick(panel->imageButton(), Qt::LeftButton);
    QCOMPARE(gui::CommonDlg::shown().size(), std::size_t(1));
    const gui::CommonDlgProperties& asked = gui::CommonDlg::shown().back().properties;
    QCOMPARE(asked.DialogTitle, QStringLiteral("Open"));
    QVERIFY(asked.Filter.contains(QStringLiteral("*.jpg")));
    QVERIFY(asked.Filter.contains(QStringLiteral("*.png")));

    // Fitted: the frame's inner width, 50 twips from the left, centred vertically.
    const QRect r = panel->pictureRect();
    QCOMPARE(r.left(), qRound(50 / tpp));
    QCOMPARE(r.width(), qRound((frame->width() * tpp - 100) / tpp));
    const double h = 40 * (frame->width() * tpp - 100) / (wide * tpp) * tpp;
    const double top = std::floor(std::nearbyint(frame->height() * tpp - 100 - h) / 2) + 50;
    QCOMPARE(r.top(), qRound(top / tpp));
    QCOMPARE(panel->shownPicture().pixelColor(5, 5), QColor(20, 120, 220));
    screenshot(f, QStringLiteral("album-added.png"));

    // The album file: same length as the source, other bytes, the source back under the key.
    const std::string plain = ReadAll(file.toStdString());
    const std::filesystem::path album = f.dir() / "im050124.vwc";
    std::string stored = ReadAll(album);
    QCOMPARE(stored.size(), plain.size());
    QVERIFY(stored != plain);
    clsR cipher;
    cipher.DecryptByte(stored, f.state().dataKey);
    QVERIFY(stored == plain);
    QCOMPARE(QString::fromStdString(ReadDayText(f.window().storage(), {2024, 1, 5}, "Image")), file);
    QCOMPARE(QString::fromStdString(ReadDayText(f.window().storage(), {2024, 1, 5}, "ImageCr")),
             QStringLiteral("beach holiday.png"));

    // Another day shows its own picture; back on the 5th the album picture comes from memory.
    f.clickDay({2024, 1, 6});
    QVERIFY(panel->shownPicture().pixelColor(5, 5) != QColor(20, 120, 220));
    f.clickDay({2024, 1, 5});
    QCOMPARE(panel->shownPicture().pixelColor(5, 5), QColor(20, 120, 220));
    QCOMPARE(panel->shownPicture().pixelColor(0, 0), QColor(Qt::black));
    // Nothing decrypted was left in the data folder, under the stored name or any other.
    for (const auto& entry : std::filesystem::directory_iterator(f.dir())) {
        if (!entry.is_regular_file()) continue;
        QVERIFY2(ReadAll(entry.path()) != plain, entry.path().c_str());
        const std::string name = entry.path().filename().string();
        QVERIFY2(name != "beach holiday.png" && name != "temp", name.c_str());
    }

    // A second picture replaces the album file.
    const QString second = Picture(source.path().toStdString(), "tall.bmp", QSize(30, 300), QColor(200, 30, 30));
    AnswerOpen(second);
    QTest::mouseClick(panel->imageButton(), Qt::LeftButton);
    QCOMPARE(ReadAll(album).size(), ReadAll(second.toStdString()).size());
    // Tall: the frame's inner height, 50 twips from the top.
    QCOMPARE(panel->pictureRect().top(), qRound(50 / tpp));
    QCOMPARE(panel->pictureRect().height(), qRound((frame->height() * tpp - 100) / tpp));

    // Cancel changes nothing.
    AnswerOpen(QString());
    QTest::mouseClick(panel->imageButton(), Qt::LeftButton);
    QCOMPARE(panel->shownPicture().pixelColor(5, 5), QColor(200, 30, 30));
    QVERIFY(gui::MessageBox::shown().empty());
}

void AlbumTest::defaultPicturesAndUnreadableFiles() {
    GuiFixture f;
    QVERIFY(f.start());
    gui::ImagePanel* panel = showImage(f);
    // The program's own picture for a day without one.
    f.clickDay({2024, 1, 9});
    QVERIFY(!panel->shownPicture().isNull());
    QVERIFY(panel->pictureRect().isValid());
    screenshot(f, QStringLiteral("album-default.png"));

    // A 7.jpg in the data folder is the picture of every 7th; a 1.jpg of the other days.
    Picture(f.dir(), "7.jpg", QSize(80, 60), QColor(0, 160, 0));
    Picture(f.dir(), "1.jpg", QSize(80, 60), QColor(250, 250, 0));
    f.clickDay({2024, 1, 7});
    QCOMPARE(panel->shownPicture().pixelColor(40, 30).green() > 120, true);
    QCOMPARE(panel->shownPicture().pixelColor(40, 30).red() < 60, true);
    f.clickDay({2024, 1, 8});
    QCOMPARE(panel->shownPicture().pixelColor(40, 30).red() > 200, true);
    QCOMPARE(panel->shownPicture().pixelColor(40, 30).blue() < 60, true);

    // A file that is no picture is refused with a message; nothing is stored.
    QTemporaryDir source;
    const QString text =
        QString::fromStdString((std::filesystem::path(source.path().toStdString()) / "notes.jpg").string());
    {
        QFile out(text);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("this is not a picture");
    }
    AnswerOpen(text);
    QTest::mouseClick(panel->imageButton(), Qt::LeftButton);
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    QVERIFY(gui::MessageBox::shown().back().text.contains(text));
    QVERIFY(!std::filesystem::exists(f.dir() / "im080124.vwc"));

    // An album file that cannot be decoded shows no picture rather than another day's.
    {
        QFile broken(QString::fromStdString((f.dir() / "im100124.vwc").string()));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("garbage that decrypts to garbage");
    }
    f.clickDay({2024, 1, 10});
    QVERIFY(panel->shownPicture().isNull());
    QVERIFY(!panel->pictureRect().isValid());
    QVERIFY(panel->frame1()->toolTip().contains(QStringLiteral("im100124.vwc")));
}

void AlbumTest::defaultPictureIsDrawnAtItsShownSize() {
    GuiFixture f;
    QVERIFY(f.start());
    gui::ImagePanel* panel = showImage(f);
    f.clickDay({2024, 1, 9});
    // The day's own picture has the pixels it takes on the screen: no paint scales it.
    const QPixmap shown = panel->image1()->pixmap();
    const qreal dpr = panel->devicePixelRatioF();
    QCOMPARE(shown.size(), (QSizeF(panel->pictureRect().size()) * dpr).toSize());
    QCOMPARE(shown.deviceIndependentSize().toSize(), panel->pictureRect().size());
    // Its proportions are the picture's own.
    const QSize own = gui::DefaultDayPictureSize();
    QVERIFY(std::abs(double(shown.width()) / shown.height() - double(own.width()) / own.height()) < 0.01);

    // Drawn small, it is the large picture made small: same places, same colours.
    const QSize small(own / 2);
    const QImage drawn = gui::DefaultDayPicture(9, small).convertToFormat(QImage::Format_RGB32);
    const QImage scaled = gui::DefaultDayPicture(9)
                              .scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), small);
    double difference = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            const QRgb a = drawn.pixel(x, y), b = scaled.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    difference /= 3.0 * small.width() * small.height();
    QVERIFY2(difference < 2.0, qPrintable(QString::number(difference)));
    // Each day keeps its own picture.
    QVERIFY(gui::DefaultDayPicture(10, small) != gui::DefaultDayPicture(9, small));
}

// Records, at the window's first paint, what the picture frame shows.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(gui::MainWindow& window) : window_(window) { window.installEventFilter(this); }
    bool painted = false;
    bool pictureShown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint && !painted) {
            painted = true;
            auto* panel = qobject_cast<gui::ImagePanel*>(window_.tabs()->currentWidget());
            pictureShown = panel && panel->image1()->isVisibleTo(panel) && !panel->image1()->pixmap().isNull();
        }
        return false;
    }

private:
    gui::MainWindow& window_;
};

void AlbumTest::firstPaintHasTheDaysPicture() {
    // The start opens on the Image tab, whose picture is drawn on another thread while the
    // window shows: the first picture of the window already holds it, for days in a row. It
    // is started before the show, at the size the show then gives it (else it is drawn twice
    // and the window waits for the second).
    for (const int day : {13, 14}) {
        GuiFixture f;
        f.today = {2026, 12, day};
        std::unique_ptr<FirstPaintWatch> watch;
        f.beforeShow = [&watch](gui::MainWindow& w) { watch = std::make_unique<FirstPaintWatch>(w); };
        QVERIFY(f.start());
        QTRY_VERIFY(watch->painted);
        QVERIFY2(watch->pictureShown, qPrintable(QString::number(day)));
        auto* panel = qobject_cast<gui::ImagePanel*>(f.window().tabs()->currentWidget());
        QCOMPARE(panel->shownPicture(), gui::DefaultDayPicture(day, panel->image1()->pixmap().size())
                                            .convertToFormat(panel->shownPicture().format()));
        QCOMPARE(panel->pictureDrawnBeforeShow(), panel->image1()->pixmap().size());
    }
}

void AlbumTest::commentListAndDoubleClick() {
    GuiFixture f;
    QVERIFY(f.start());
    gui::ImagePanel* panel = showImage(f);
    QListWidget* list = f.window().list(QStringLiteral("lstImages"));
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 0);

    f.clickDay({2024, 1, 5});
    QLineEdit* box = panel->commentBox();
    box->setFocus();
    QCOMPARE(panel->commentTag(), QStringLiteral("got"));
    QTest::keyClicks(box, QStringLiteral("Beach day"));
    // Clicking another day writes the comment for the day it belongs to.
    f.clickDay({2024, 1, 20});
    QCOMPARE(panel->commentTag(), QString());
    QCOMPARE(QString::fromStdString(ReadImageComment(f.window().storage(), {2024, 1, 5})), QStringLiteral("Beach day"));
    QCOMPARE(box->text(), QString());
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("2024-01-05 :Beach day"));

    // Double-clicking the entry selects its day and shows its comment.
    list->setCurrentRow(0);
    emit list->itemDoubleClicked(list->item(0));
    QCOMPARE(f.state().selectedDate, (Date{2024, 1, 5}));
    QCOMPARE(box->text(), QStringLiteral("Beach day"));

    // An entry of another month moves the calendar there.
    QVERIFY(WriteImageComment(f.window().storage(), {2023, 11, 30}, "Snow"));
    panel->FillImageList();
    QCOMPARE(list->count(), 2);
    // Entries stand in file order; the list selects the first on or after the selected day.
    QCOMPARE(list->item(1)->text(), QStringLiteral("2023-11-30 :Snow"));
    QCOMPARE(list->currentRow(), 0);
    list->setCurrentRow(1);
    emit list->itemDoubleClicked(list->item(1));
    QCOMPARE(f.state().selectedDate, (Date{2023, 11, 30}));
    QCOMPARE(f.state().shownMonth, 11);
    QCOMPARE(f.state().shownYear, 2023);
    QCOMPARE(box->text(), QStringLiteral("Snow"));
    screenshot(f, QStringLiteral("album-comment.png"));

    // A character the code page cannot hold is refused; the stored comment stays, and so
    // do the typed text and the day it belongs to.
    box->setFocus();
    box->setText(QStringLiteral("Snow \u263A"));
    f.clickDay({2023, 11, 2});
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(ReadImageComment(f.window().storage(), {2023, 11, 30})), QStringLiteral("Snow"));
    QCOMPARE(f.state().selectedDate, (Date{2023, 11, 30}));
    QCOMPARE(box->text(), QStringLiteral("Snow \u263A"));
    // Trying again says why the day does not change.
    QCoreApplication::processEvents();
    f.clickDay({2023, 11, 2});
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(2));
    QVERIFY(gui::MessageBox::shown().back().text.startsWith(QStringLiteral("The picture's comment holds")));
    QCOMPARE(f.state().selectedDate, (Date{2023, 11, 30}));
}

QTEST_MAIN(AlbumTest)
#include "tst_album.moc"
