/*
 * Holds the steps shared for saving records as a text file. AskSaveTarget asks which records to
 * save and where; SaveTextAs then makes the bytes and writes them under a wait cursor, reporting
 * an empty result or a write failure. The file also gives the long date heading in the code page
 * and draws the two icons of the search row.
 */
#include "gui/search/TextSave.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

#include "core/diary/TextExport.h"
#include "gui/search/SaveChoiceDialog.h"
#include "gui/ui/ButtonIcons.h"
#include "gui/ui/CodePageText.h"
#include "gui/ui/CommonDlg.h"
#include "gui/ui/MessageBox.h"

namespace velmora::gui {

namespace {

// Sets the wait cursor for its lifetime; the destructor restores it on every exit from the scope,
// exceptions included.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

// Both icons are drawn on a 20 by 20 canvas, the size BuildSearchRow gives the buttons' icons.
QPixmap Blank() { return IconCanvas(20, 20); }

}  // namespace

SaveTarget AskSaveTarget(AppState& state, MainFrame& frame) {
    SaveTarget target;
    {
        // This is scoped so the choice window is destroyed before the Save As dialog opens.
        SaveChoiceDialog choice(frame.window());
        target.choice = frame.runModal(choice);  // holds the alarm check back meanwhile
    }
    // Any result other than 1 or 2, such as 0 from Cancel, returns an empty target with choice 0.
    if (target.choice != 1 && target.choice != 2) return {};

    CommonDlg& dlg = CommonDlg::of(frame.window());
    dlg.DialogTitle = QStringLiteral("Save As");
    dlg.CancelError = false;
    dlg.Filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    dlg.FilterIndex = 1;
    dlg.FileName.clear();
    dlg.DefaultFilename.clear();
    dlg.DefaultExt = QStringLiteral("txt");
    // Text files go where the last one went, at first into the documents folder.
    static QString lastFolder;
    // lastFolder is static, so it lasts for the program's run and is shared by every caller. A
    // missing documents folder falls back to the home folder.
    if (lastFolder.isEmpty()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        lastFolder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    }
    dlg.InitialDir = lastFolder;
    dlg.flags = 0;
    dlg.hOwner = frame.window();
    const bool trayReady = state.trayReady;
    // trayReady is cleared while the file dialog runs, then set back to its former value.
    state.trayReady = false;
    dlg.ShowSave();
    state.trayReady = trayReady;
    // flags was reset to 0 above, so a dialog that leaves it at 0 or returns no name counts as
    // cancelled.
    if (dlg.FileName.isEmpty() || dlg.flags == 0) return {};
    target.file = dlg.FileName;
    lastFolder = QFileInfo(target.file).absolutePath();
    return target;
}

bool SaveTextAs(MainFrame& frame, const QString& file, const std::function<std::optional<std::string>()>& bytes,
                const QString& emptyMessage) {
    std::optional<std::string> text;
    std::string failure;
    {
        // Only making the bytes and writing them run under the wait cursor; the messages below
        // show with the normal pointer.
        BusyPointer busy;
        text = bytes();
        if (text) failure = SaveTextFile(QFile::encodeName(file).toStdString(), *text);
    }
    if (!text) {
        // Nothing to write: no file is made, and the user learns why.
        MessageBox::show(frame.window(), emptyMessage);
        return false;
    }
    // SaveTextFile gives an empty string on success and the reason otherwise, decoded here as
    // local 8-bit text.
    if (!failure.empty()) {
        MessageBox::show(frame.window(),
                         QStringLiteral("The text file was not saved: %1").arg(QString::fromLocal8Bit(failure.c_str())),
                         {}, QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    return true;
}

std::string LongDateText(const Date& date) {
    const QString text = QLocale().toString(QDate(date.year, date.month, date.day), QLocale::LongFormat);
    // A locale whose names the code page cannot hold gets the English form.
    if (auto bytes = ToCodePage(text)) return *bytes;
    return EnglishLongDate(date);
}

QIcon SearchIcon() {
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 60, 120), 2.2));
    p.setBrush(QColor(215, 235, 255));
    p.drawEllipse(QRectF(2.5, 2.5, 10, 10));
    p.setPen(QPen(QColor(120, 70, 30), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.5, 11.5), QPointF(17, 17));
    return QIcon(pm);
}

QIcon SaveAsTextIcon() {
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(12, 1.5);
    page.lineTo(16.5, 6);
    page.lineTo(16.5, 18.5);
    page.lineTo(3.5, 18.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(70, 70, 90), 1.1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setPen(QPen(QColor(90, 120, 190), 1.2));
    // Four ruled lines, 3 pixels apart, stand for the text; the two lines after them draw the
    // folded corner.
    for (double y : {7.0, 10.0, 13.0, 16.0}) p.drawLine(QPointF(6, y), QPointF(14, y));
    p.setPen(QPen(QColor(70, 70, 90), 1.1));
    p.drawLine(QPointF(12, 1.5), QPointF(12, 6));
    p.drawLine(QPointF(12, 6), QPointF(16.5, 6));
    return QIcon(pm);
}

}  // namespace velmora::gui
