#pragma once
// CommonDlg: the one component behind the program's font, open and save dialogs. A caller
// fills the properties, calls ShowOpen, ShowSave or ShowFont and reads the properties back.
//
//   CommonDlg& dlg = CommonDlg::of(window);      // the main window's instance "CommonDlg1"
//   dlg.flags = 0;
//   dlg.DialogTitle = "Save Diary as file";
//   dlg.Filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
//   if (!dlg.ShowSave() || dlg.flags == 0 || dlg.FileName.isEmpty()) return;  // cancelled
//
// Tests answer the dialogs in advance with setAnswer (no nested event loop); without an
// answer the real Qt dialog runs through RunModal (ui/Modal.h).
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace velmora::gui {

// The font-dialog flags ShowFont sets: screen and printer fonts, an initial font, effects
// (colour, underline, strikethrough), limited sizes, existing fonts only.
inline constexpr long cdlCFScreenFonts = 0x1;
inline constexpr long cdlCFPrinterFonts = 0x2;
inline constexpr long cdlCFInitToLogFontStruct = 0x40;
inline constexpr long cdlCFEffects = 0x100;
inline constexpr long cdlCFLimitSize = 0x2000;
inline constexpr long cdlCFForceFontExist = 0x10000;
inline constexpr long kFontDialogFlags = cdlCFScreenFonts | cdlCFPrinterFonts | cdlCFInitToLogFontStruct |
                                         cdlCFEffects | cdlCFLimitSize | cdlCFForceFontExist;  // 74051
// What flags holds after an open or save dialog was confirmed.
inline constexpr long kFileChosenFlags = 512;

// The error a cancelled dialog raises when CancelError is set.
inline constexpr int cdlCancel = 32755;

struct DialogError {
    int Number = 0;
    QString Description;
    QString HelpFile;
    explicit operator bool() const { return Number != 0; }
};

// The properties, in the component's own order. Each is read and written directly.
struct CommonDlgProperties {
    QWidget* hOwner = nullptr;  // the owner of the modal dialog
    QString DefaultExt;         // without the dot, e.g. "txt"
    long flags = 0;
    int Copies = 1;
    int FromPage = 0;
    int ToPage = 0;
    int Min = 0;
    int Max = 0;
    bool CancelError = false;
    bool MultiSelect = false;
    QString DefaultFilename;
    QString FileName;  // the full path after a confirmed open or save
    QString DialogTitle;
    QString InitialDir;
    QString Filter;       // "Description|pattern|Description|pattern"; patterns joined by ";"
    int FilterIndex = 0;  // 1 = the first pair; 0 or out of range = the first pair as well
    QString FontName;
    double FontSize = 0;  // points
    QColor FontColor = QColor(0, 0, 0);
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikethru = false;
};

enum class CommonDialogKind { Open, Save, Font, Color };

// One dialog as a test saw it: its kind and the properties at the moment it opened.
struct ShownDialog {
    CommonDialogKind kind;
    CommonDlgProperties properties;
};

class CommonDlg : public QObject, public CommonDlgProperties {
    Q_OBJECT
public:
    // A fresh component with the design-time values.
    explicit CommonDlg(QObject* parent = nullptr);

    // The window's own instance (object name "CommonDlg1"), made on first use; its properties
    // keep their values from one use to the next, as a control on the window does.
    static CommonDlg& of(QWidget* window);

    // Each returns true when the user confirmed. A cancel returns false and, when
    // CancelError is set, raises error 32755 "Cancel was selected." in Err().
    bool ShowOpen();
    bool ShowSave();
    bool ShowFont();
    // The colour dialog, filled from and answered in Color.
    bool ShowColor();
    QColor Color = QColor(0, 0, 0);

    // All files chosen by the last confirmed open with MultiSelect (FileName is the first).
    const QStringList& FileNames() const { return fileNames_; }

    const DialogError& Err() const { return error_; }
    void ClearErr() { error_ = {}; }

    // Tests: answer every dialog with this instead of showing it. The answer may fill in
    // FileName or the font properties; it returns true for OK and false for Cancel.
    using Answer = std::function<bool(CommonDialogKind, CommonDlg&)>;
    static void setAnswer(Answer answer);
    static const std::vector<ShownDialog>& shown();
    static void clearShown();

    // "Text (*.txt)|*.txt;*.text|All|*.*" -> {"Text (*.txt *.text)", "All (*.*)"}: a bracket
    // at the end of a description gives way to the pair's patterns, written as Qt wants them.
    static QStringList QtFilters(const QString& filter);

private:
    bool showFile(CommonDialogKind kind);
    bool finish(bool confirmed);
    bool ask(CommonDialogKind kind, const std::function<bool()>& real);

    QStringList fileNames_;
    DialogError error_;
};

}  // namespace velmora::gui
