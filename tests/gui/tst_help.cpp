// The Help tab: the topic list, the pages drawn wrapped onto the tall surface, the
// scroll bar, the wheel and the keys that slide it, and the banner that opens the home page.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "core/help/HelpText.h"
#include "gui/help/HelpPanel.h"
#include "gui/ui/MessageBox.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::GuiFixture;

class HelpTest : public QObject {
    Q_OBJECT
private slots:
    void topicsAndPagesFitTheSurface();
    void scrollBarSlidesTheSurface();
    void wheelAndKeysScrollThePage();
    void bannerOpensTheHomePage();

private:
    static gui::HelpPanel* showHelp(GuiFixture& f) {
        QTabWidget* tabs = f.window().tabs();
        tabs->setCurrentIndex(2);
        QCoreApplication::processEvents();
        return tabs->currentWidget()->findChild<gui::HelpPanel*>();
    }
    static QListWidget* topics(GuiFixture& f) { return f.window().list(QStringLiteral("lstHelp")); }
    static void screenshot(GuiFixture& f, const QString& name) {
        const QString dir = QStringLiteral(VELMORA_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        f.window().grab().save(dir + QLatin1Char('/') + name);
    }
};

void HelpTest::topicsAndPagesFitTheSurface() {
    GuiFixture f;
    QVERIFY(f.start());
    gui::HelpPanel* help = showHelp(f);
    QVERIFY(help);
    QCOMPARE(help->caption(), QStringLiteral("Help"));
    QListWidget* list = topics(f);
    QVERIFY(list->isVisible());
    QStringList expected;
    for (const HelpTopic& t : HelpTopics()) expected << QString::fromStdString(t.entry);
    QCOMPARE(expected.mid(0, 7), (QStringList{"Introduction", "Menstrual Calendar", "Diary", "Events Reminder",
                                              "Image album", "Statistic and settings", "Notes"}));
    QCOMPARE(list->count(), expected.size());
    for (int i = 0; i < list->count(); ++i) QCOMPARE(list->item(i)->text(), expected[i]);
    QCOMPARE(list->currentRow(), 0);
    screenshot(f, QStringLiteral("help-introduction.png"));

    for (int i = 0; i < list->count(); ++i) {
        list->setCurrentRow(i);
        // The title line keeps its leading blanks; an empty line follows it.
        QCOMPARE(help->drawnLines().front(), HelpTopics()[std::size_t(i)].title);
        // Every page ends on the surface: nothing of the text is lost below it.
        QVERIFY2(help->drawnBottom() <= help->surface()->height(), qPrintable(QStringLiteral("%1 ends at %2 of %3")
                                                                                  .arg(expected[i])
                                                                                  .arg(help->drawnBottom())
                                                                                  .arg(help->surface()->height())));
        QVERIFY(help->drawnLines().size() > 5);
        // The body wraps to the surface's width less the margin for the scroll bar.
        QFont body(QStringLiteral("Arial"));
        body.setPointSize(10);
        const QFontMetricsF m(body, &help->surface()->image());
        const double tpp = 1440.0 / help->logicalDpiX();
        const double width = help->surface()->width() - std::nearbyint(help->scrollBar()->width() * tpp + 100) / tpp;
        for (std::size_t k = 1; k < help->drawnLines().size(); ++k) {
            const QString line = QString::fromStdString(help->drawnLines()[k]);
            if (line.contains(QLatin1Char(' '))) QVERIFY2(m.horizontalAdvance(line) <= width + 1, qPrintable(line));
        }
    }
    list->setCurrentRow(4);
    screenshot(f, QStringLiteral("help-image-album.png"));
}

void HelpTest::scrollBarSlidesTheSurface() {
    GuiFixture f;
    QVERIFY(f.start());
    gui::HelpPanel* help = showHelp(f);
    QScrollBar* bar = help->scrollBar();
    const int viewport = help->viewport()->contentsRect().height();
    QCOMPARE(help->surface()->height(), 3 * viewport);
    QCOMPARE(help->surface()->width(), help->viewport()->contentsRect().width());
    QCOMPARE(bar->maximum(), 2 * viewport);
    QCOMPARE(bar->pageStep(), qRound(2 * viewport / 10.0));

    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 4));
    QVERIFY(bar->value() > 0);
    QCOMPARE(help->surface()->y(), -bar->value());
    bar->setValue(bar->maximum());
    QCOMPARE(help->surface()->y(), -bar->maximum());
    // The bottom of the surface meets the bottom of the viewport.
    QCOMPARE(help->surface()->geometry().bottom(), viewport - 1);

    // Another page opens at its top.
    bar->setValue(viewport / 3);
    topics(f)->setCurrentRow(2);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(help->surface()->y(), 0);
    screenshot(f, QStringLiteral("help-diary.png"));
    topics(f)->setCurrentRow(topics(f)->count() - 1);
    screenshot(f, QStringLiteral("help-read-only-folder.png"));
}

void HelpTest::wheelAndKeysScrollThePage() {
    GuiFixture f;
    QVERIFY(f.startOnTab(2));
    gui::HelpPanel* help = f.window().tabs()->currentWidget()->findChild<gui::HelpPanel*>();
    QVERIFY(help);
    QScrollBar* bar = help->scrollBar();
    QCOMPARE(bar->value(), 0);

    // The wheel turned over the page (one notch down) scrolls it, as over the scroll bar.
    const QPoint at(help->surface()->width() / 2, 40);
    QWheelEvent wheel(at, help->surface()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(help->surface(), &wheel);
    QVERIFY(bar->value() > 0);
    QCOMPARE(help->surface()->y(), -bar->value());

    // The page is reached with Tab and scrolls with the keys.
    QWidget* page = help->viewport();
    QVERIFY(page->focusPolicy() & Qt::TabFocus);
    page->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(page, Qt::Key_PageUp);
    QCOMPARE(bar->value(), bar->maximum() - bar->pageStep());
    QTest::keyClick(page, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(page, Qt::Key_Down);
    QCOMPARE(bar->value(), bar->singleStep());
    QCOMPARE(help->surface()->y(), -bar->singleStep());
}

void HelpTest::bannerOpensTheHomePage() {
    GuiFixture f;
    QVERIFY(f.start());
    gui::HelpPanel* help = showHelp(f);
    QList<QUrl> opened;
    bool answer = true;
    gui::HelpPanel::setUrlOpener([&](const QUrl& url) {
        opened << url;
        return answer;
    });
    QLabel* banner = help->banner();
    QCOMPARE(banner->text(), QStringLiteral("Velmora"));
    QTest::mouseClick(banner, Qt::LeftButton);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.front(), gui::HelpPanel::homePage());
    QVERIFY(gui::MessageBox::shown().empty());

    // A desktop without a browser is told so, once.
    answer = false;
    QTest::mouseClick(banner, Qt::LeftButton);
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    QVERIFY(gui::MessageBox::shown().front().text.contains(gui::HelpPanel::homePage().toString()));

    // The keyboard reaches the banner and opens the page with Enter.
    answer = true;
    QVERIFY(banner->focusPolicy() & Qt::TabFocus);
    banner->setFocus(Qt::TabFocusReason);
    QTest::keyClick(banner, Qt::Key_Return);
    QCOMPARE(opened.size(), 3);
    gui::HelpPanel::setUrlOpener({});
}

QTEST_MAIN(HelpTest)
#include "tst_help.moc"
