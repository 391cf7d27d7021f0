// CommonDlg's result rules, the font choice shared by the font buttons, the real dialogs
// run through the modal seam (never a nested event loop), and the message boxes' width.
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "gui/frame/AppState.h"
#include "gui/ui/CommonDlg.h"
#include "gui/ui/FontTools.h"
#include "gui/ui/MessageBox.h"
#include "gui/ui/Modal.h"
#include "gui/ui/Placement.h"

using namespace velmora;
using namespace velmora::gui;

// Each test function is a private slot run by Qt Test; init and cleanup reset CommonDlg's static
// state and the modal runner around every one of them.
class CommonDlgTest : public QObject {
    Q_OBJECT
private slots:
    // Clearing the shown record makes shown().back() refer to a dialog opened by the current test,
    // and emptying the answer and runner stops one test's lambdas from driving the next test's
    // dialogs.
    void init() {
        CommonDlg::clearShown();
        CommonDlg::setAnswer({});
        SetModalRunner({});
    }
    // Resetting after each test drops lambdas that captured a finished test's locals by reference,
    // such as the strings in realDialogsRunThroughTheModalSeam.
    void cleanup() {
        CommonDlg::setAnswer({});
        SetModalRunner({});
    }
    void fileDialogResults();
    void fontDialogResults();
    void realDialogsRunThroughTheModalSeam();
    void filtersBecomeQtFilters();
    // The _data slot supplies rows; Qt Test runs sizeRoundsHalvesToEven once per row, and QFETCH
    // reads that row's columns.
    void sizeRoundsHalvesToEven_data();
    void sizeRoundsHalvesToEven();
    void chooseFontAppliesToTargetsAndPreview();
    void oneInstancePerWindow();
    void shortMessagesKeepTheirTitlesWhole();
};

// With an answer installed through setAnswer, the lambda plays the user: it edits the CommonDlg
// and returns true for OK or false for cancel.
void CommonDlgTest::fileDialogResults() {
    CommonDlg dlg;
    dlg.DefaultFilename = QStringLiteral("diary.txt");
    dlg.FileName = QStringLiteral("/old/choice.txt");

    // Confirmed: the full path, flags 512, no error.
    dlg.flags = 0;
    // Returning false for any other kind makes the QVERIFY fail if ShowSave reported a kind other
    // than Save.
    CommonDlg::setAnswer([](CommonDialogKind kind, CommonDlg& d) {
        if (kind != CommonDialogKind::Save) return false;
        d.FileName = QStringLiteral("/tmp/out/diary.txt");
        return true;
    });
    QVERIFY(dlg.ShowSave());
    QCOMPARE(dlg.FileName, QStringLiteral("/tmp/out/diary.txt"));
    QCOMPARE(dlg.flags, 512L);
    QVERIFY(!dlg.Err());
    // The dialog opened with FileName emptied and the proposed name offered.
    QCOMPARE(CommonDlg::shown().back().properties.FileName, QString());
    QCOMPARE(CommonDlg::shown().back().properties.DefaultFilename, QStringLiteral("diary.txt"));

    // Cancelled without CancelError: quiet, FileName empty, flags as the caller left them.
    struct Case {
        bool cancelError;
        long flagsBefore;
        int error;
    } cases[] = {{false, 0, 0}, {false, 7, 0}, {true, 0, cdlCancel}};
    for (const Case& c : cases) {
        // The answer writes a path before cancelling, so the test shows a cancel empties FileName
        // instead of keeping the typed text.
        CommonDlg::setAnswer([](CommonDialogKind, CommonDlg& d) {
            d.FileName = QStringLiteral("/typed/but/cancelled");
            return false;
        });
        dlg.CancelError = c.cancelError;
        dlg.flags = c.flagsBefore;
        QVERIFY(!dlg.ShowOpen());
        QCOMPARE(dlg.FileName, QString());
        QCOMPARE(dlg.flags, c.flagsBefore);
        QCOMPARE(dlg.Err().Number, c.error);
        if (c.error) {
            QCOMPARE(dlg.Err().Description, QStringLiteral("Cancel was selected."));
            QCOMPARE(dlg.Err().HelpFile, QStringLiteral("cmdlg98.chm"));
        }
    }
    // OK without a name is no choice either.
    dlg.CancelError = true;
    dlg.flags = 0;
    // FileName was emptied before the dialog opened, so OK without setting it leaves it empty;
    // with CancelError set this yields cdlCancel, just like a cancel.
    CommonDlg::setAnswer([](CommonDialogKind, CommonDlg&) { return true; });
    QVERIFY(!dlg.ShowOpen());
    QCOMPARE(dlg.flags, 0L);
    QCOMPARE(dlg.Err().Number, cdlCancel);
}

// Unlike the file dialog, the font dialog sets flags to 74051 before the answer runs, keeps them
// on OK and resets them to 0 on cancel.
void CommonDlgTest::fontDialogResults() {
    CommonDlg dlg;
    dlg.CancelError = true;
    dlg.FontName = QStringLiteral("DejaVu Sans");
    dlg.FontSize = 10;
    dlg.FontColor = QColor(0, 0, 128);

    CommonDlg::setAnswer([](CommonDialogKind kind, CommonDlg& d) {
        if (kind != CommonDialogKind::Font) return false;
        // The dialog opens with the font flags set.
        if (d.flags != 74051) return false;
        d.FontName = QStringLiteral("DejaVu Serif");
        d.FontSize = 14;
        d.FontItalic = true;
        d.FontColor = QColor(128, 0, 0);
        return true;
    });
    QVERIFY(dlg.ShowFont());
    QCOMPARE(dlg.flags, 74051L);
    QCOMPARE(dlg.FontName, QStringLiteral("DejaVu Serif"));
    QCOMPARE(dlg.FontColor, QColor(128, 0, 0));
    QVERIFY(!dlg.Err());
    // shown() records the properties as they stood when the dialog opened, so the entry still
    // holds the old name after the answer changed it.
    QCOMPARE(CommonDlg::shown().back().properties.FontName, QStringLiteral("DejaVu Sans"));

    CommonDlg::setAnswer([](CommonDialogKind, CommonDlg&) { return false; });
    QVERIFY(!dlg.ShowFont());
    QCOMPARE(dlg.flags, 0L);
    QCOMPARE(dlg.Err().Number, 32755);
    QCOMPARE(dlg.FontName, QStringLiteral("DejaVu Serif"));  // a cancel leaves the properties
}

// With no answer set, ShowOpen and ShowFont build real Qt dialogs and hand them to the runner from
// SetModalRunner, whose int return is taken as the dialog's result.
void CommonDlgTest::realDialogsRunThroughTheModalSeam() {
    QWidget owner;
    CommonDlg dlg;
    dlg.hOwner = &owner;
    dlg.DialogTitle = QStringLiteral("Open picture");
    dlg.Filter = QStringLiteral("Pictures|*.jpg;*.png|All files|*.*");
    // FilterIndex is counted from 1: 2 selects the second pair, which QtFilters turns into "All
    // files (*.*)".
    dlg.FilterIndex = 2;
    dlg.DefaultExt = QStringLiteral("jpg");
    QString seenTitle, seenFilter, seenSuffix;
    SetModalRunner([&](QDialog& d) {
        auto* f = qobject_cast<QFileDialog*>(&d);
        // Rejecting any other dialog type makes the checks below fail if ShowOpen builds something
        // other than a QFileDialog.
        if (!f) return int(QDialog::Rejected);
        seenTitle = f->windowTitle();
        seenFilter = f->selectedNameFilter();
        seenSuffix = f->defaultSuffix();
        return int(QDialog::Rejected);
    });
    dlg.CancelError = true;
    QVERIFY(!dlg.ShowOpen());
    QCOMPARE(seenTitle, QStringLiteral("Open picture"));
    QCOMPARE(seenFilter, QStringLiteral("All files (*.*)"));
    QCOMPARE(seenSuffix, QStringLiteral("jpg"));
    QCOMPARE(dlg.Err().Number, cdlCancel);

    // The font dialog: Qt's font chooser with a colour choice, filled from the properties.
    dlg.FontName = QStringLiteral("DejaVu Sans");
    dlg.FontSize = 12;
    dlg.FontBold = true;
    dlg.FontColor = QColor(0, 128, 0);
    SetModalRunner([](QDialog& d) {
        // The runner accepts only a dialog named dlgFont whose fontChooser child was filled with
        // bold and 12 points from the properties.
        if (d.objectName() != QLatin1String("dlgFont")) return int(QDialog::Rejected);
        auto* chooser = d.findChild<QFontDialog*>(QStringLiteral("fontChooser"));
        if (!chooser || !chooser->currentFont().bold() || chooser->currentFont().pointSize() != 12)
            return int(QDialog::Rejected);
        QFont f = chooser->currentFont();
        f.setPointSize(16);
        f.setUnderline(true);
        // The chooser's font is read back on Accepted: 16 points and underline reach the
        // properties, bold is kept, and the colour stays green because nothing changed it.
        chooser->setCurrentFont(f);
        return int(QDialog::Accepted);
    });
    QVERIFY(dlg.ShowFont());
    QCOMPARE(dlg.FontSize, 16.0);
    QVERIFY(dlg.FontUnderline);
    QVERIFY(dlg.FontBold);
    QCOMPARE(dlg.FontColor, QColor(0, 128, 0));

    // OK on a plain font that was not touched gives the same font back.
    SetModalRunner([](QDialog&) { return int(QDialog::Accepted); });
    for (bool bold : {false, true}) {
        dlg.FontName = QStringLiteral("DejaVu Sans");
        dlg.FontSize = 10;
        dlg.FontBold = bold;
        dlg.FontItalic = false;
        dlg.FontUnderline = false;
        QVERIFY(dlg.ShowFont());
        QCOMPARE(dlg.FontName, QStringLiteral("DejaVu Sans"));
        QCOMPARE(dlg.FontBold, bold);
        QVERIFY(!dlg.FontItalic);
        QCOMPARE(dlg.FontSize, 10.0);
    }
}

// Each description|pattern pair becomes "description (patterns)", unless the description already
// ends in its own pattern list; a semicolon and any space after it become one space, a trailing
// description without a pattern is dropped, and an empty filter gives an empty list.
void CommonDlgTest::filtersBecomeQtFilters() {
    QCOMPARE(CommonDlg::QtFilters(QStringLiteral("Text files (*.txt)|*.txt|All files|*.*")),
             QStringList({QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*.*)")}));
    QCOMPARE(CommonDlg::QtFilters(QStringLiteral("Pictures|*.jpg; *.gif|odd")),
             QStringList({QStringLiteral("Pictures (*.jpg *.gif)")}));
    QCOMPARE(CommonDlg::QtFilters(QString()), QStringList());
}

// Exact halves go to the even neighbour (10.5 to 10, 11.5 to 12), other fractions to the nearest
// integer (9.75 to 10, 8.25 to 8), and whole sizes stay as they are.
void CommonDlgTest::sizeRoundsHalvesToEven_data() {
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("rounded");
    QTest::newRow("9.75") << 9.75 << 10;
    QTest::newRow("10.5") << 10.5 << 10;
    QTest::newRow("11.5") << 11.5 << 12;
    QTest::newRow("8.25") << 8.25 << 8;
    QTest::newRow("12") << 12.0 << 12;
}

void CommonDlgTest::sizeRoundsHalvesToEven() {
    QFETCH(double, size);
    QFETCH(int, rounded);
    QCOMPARE(RoundHalfEven(size), rounded);
}

// ChooseFont fills the dialog from the source box, with trayReady off while the dialog runs and
// back on afterwards. On OK it applies the chosen font and colour to every target and to the
// preview, and returns whether OK was pressed.
void CommonDlgTest::chooseFontAppliesToTargetsAndPreview() {
    // The storage path does not exist; only AppState's trayReady flag matters to this test.
    Storage storage("/nonexistent-velmora");
    AppState state(storage);
    state.trayReady = true;
    QWidget window;
    auto* source = new QPlainTextEdit(&window);
    auto* second = new QPlainTextEdit(&window);
    auto* preview = new QLabel(&window);
    QFont f(QStringLiteral("DejaVu Sans"));
    // A fractional 9.75 points lets the test check the size is offered to the dialog rounded, as
    // 10.
    f.setPointSizeF(9.75);
    source->setFont(f);
    SetTextColour(source, QColor(0, 0, 255));

    bool trayDuringDialog = true;
    CommonDlg::setAnswer([&](CommonDialogKind, CommonDlg& d) {
        // The flag is sampled while the dialog is up, to prove ChooseFont turns it off for the
        // dialog's duration.
        trayDuringDialog = state.trayReady;
        d.FontName = QStringLiteral("DejaVu Serif");
        d.FontSize = 15;
        d.FontBold = true;
        d.FontStrikethru = true;
        d.FontColor = QColor(128, 0, 128);
        return true;
    });
    QVERIFY(ChooseFont(state, &window, source, {source, second}, preview));
    const CommonDlgProperties& offered = CommonDlg::shown().back().properties;
    QCOMPARE(offered.FontSize, 10.0);
    QCOMPARE(offered.FontColor, QColor(0, 0, 255));
    QVERIFY(offered.CancelError);
    QVERIFY(!trayDuringDialog);
    QVERIFY(state.trayReady);
    // The static_casts give the initializer list a single element type, QWidget*.
    for (QWidget* w : {static_cast<QWidget*>(source), static_cast<QWidget*>(second), static_cast<QWidget*>(preview)}) {
        QCOMPARE(w->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(w->font().pointSize(), 15);
        QVERIFY(w->font().bold());
        QVERIFY(w->font().strikeOut());
        QCOMPARE(TextColourOf(w), QColor(128, 0, 128));
    }

    // Cancel changes nothing.
    CommonDlg::setAnswer([](CommonDialogKind, CommonDlg& d) {
        d.FontName = QStringLiteral("Nope");
        return false;
    });
    QVERIFY(!ChooseFont(state, &window, source, {source, second}, preview));
    QCOMPARE(source->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(preview->font().pointSize(), 15);
    // of(&window) returns the CommonDlg that ChooseFont used for this window, and it has
    // CancelError set.
    QVERIFY(!CommonDlg::of(&window).Err());  // the handler clears the cancel error
}

// of() creates one CommonDlg per owner widget on first use, named CommonDlg1 here, with hOwner set
// to that widget and CancelError off. Later calls return the same object with its properties kept.
void CommonDlgTest::oneInstancePerWindow() {
    QWidget a, b;
    CommonDlg& first = CommonDlg::of(&a);
    first.DialogTitle = QStringLiteral("kept");
    QCOMPARE(&CommonDlg::of(&a), &first);
    QCOMPARE(CommonDlg::of(&a).DialogTitle, QStringLiteral("kept"));
    QCOMPARE(first.objectName(), QStringLiteral("CommonDlg1"));
    QCOMPARE(first.hOwner, &a);
    QVERIFY(&CommonDlg::of(&b) != &first);
    QVERIFY(!CommonDlg::of(&b).CancelError);
}

void CommonDlgTest::shortMessagesKeepTheirTitlesWhole() {
    // A title bar draws the title in bold beside its buttons: the box leaves room for both.
    const ShownMessage messages[] = {{QStringLiteral("Not found!"), QStringLiteral("Velmora")},
                                     {QStringLiteral("Password set"), QStringLiteral("Velmora")},
                                     {QStringLiteral("Invalid Confirm, try again!"), QStringLiteral("Login")}};
    for (const ShownMessage& m : messages) {
        // The box is shown so that width() reports its laid-out size rather than an unpolished
        // default.
        const auto box = MessageBox::build(nullptr, m, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::NoButton);
        box->show();
        QFont bold = box->font();
        bold.setBold(true);
        // The required width is the bold title's advance plus a fixed 3 * 32 pixels; QVERIFY2
        // names the failing message.
        const int titleBar = QFontMetrics(bold).horizontalAdvance(m.title) + 3 * 32;
        QVERIFY2(box->width() > titleBar, qPrintable(m.text));
        QCOMPARE(box->windowTitle(), m.title);
        box->hide();
    }
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(CommonDlgTest)
#include "tst_commondlg.moc"
