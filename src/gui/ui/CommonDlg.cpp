/*
 * Implements CommonDlg on top of Qt dialogs. Each Show call clears the error, runs ask with a
 * lambda that shows the real dialog, and maps the result through finish. ask records every opened
 * dialog, with a copy of its properties, in a process-wide list; when a test answer is set, it
 * calls that answer instead of the lambda. The font dialog is a local QDialog that embeds Qt's
 * font chooser and adds a colour list.
 */
#include "gui/ui/CommonDlg.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <cstdlib>

#include "gui/ui/Modal.h"

namespace velmora::gui {

namespace {

// These are function-local statics, built on first use and shared by all CommonDlg instances, so
// one setAnswer covers every window.
CommonDlg::Answer& answerSlot() {
    static CommonDlg::Answer answer;
    return answer;
}
std::vector<ShownDialog>& shownSlot() {
    static std::vector<ShownDialog> shown;
    return shown;
}

// The sixteen text colours the font dialog offers, as the desktop's own font dialogs do.
struct NamedColour {
    const char* name;
    QColor colour;
};
// The list has sixteen entries; setChoice adds a "Custom" entry when the wanted colour is not one
// of them.
const NamedColour kTextColours[] = {
    {"Black", QColor(0, 0, 0)},       {"Maroon", QColor(128, 0, 0)},    {"Green", QColor(0, 128, 0)},
    {"Olive", QColor(128, 128, 0)},   {"Navy", QColor(0, 0, 128)},      {"Purple", QColor(128, 0, 128)},
    {"Teal", QColor(0, 128, 128)},    {"Gray", QColor(128, 128, 128)},  {"Silver", QColor(192, 192, 192)},
    {"Red", QColor(255, 0, 0)},       {"Lime", QColor(0, 255, 0)},      {"Yellow", QColor(255, 255, 0)},
    {"Blue", QColor(0, 0, 255)},      {"Fuchsia", QColor(255, 0, 255)}, {"Aqua", QColor(0, 255, 255)},
    {"White", QColor(255, 255, 255)},
};

QIcon Swatch(const QColor& c) {
    QPixmap pm(24, 14);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
    return QIcon(pm);
}

// The family's style whose weight and slant come nearest to the font's, plain faces first.
QString StyleFor(const QFont& font) {
    const QString family = font.family();
    const int target = font.bold() ? QFont::Bold : QFont::Normal;
    QString best;
    int bestScore = 0;
    for (const QString& style : QFontDatabase::styles(family)) {
        // A lower score is nearer. The weight gap counts as it is, a wrong slant adds 1000, and a
        // condensed or expanded face adds 100. Example for a plain upright font: a Normal upright
        // face scores 0 and beats Condensed at 100 and Italic at 1000.
        int score = std::abs(QFontDatabase::weight(family, style) - target);
        // QFontDatabase::italic does not count oblique faces; the face's own font does.
        if (QFontDatabase::font(family, style, 12).italic() != font.italic()) score += 1000;
        if (style.contains(QLatin1String("Condensed"), Qt::CaseInsensitive) ||
            style.contains(QLatin1String("Expanded"), Qt::CaseInsensitive))
            score += 100;
        // The strict comparison keeps the first style on a tie, and a family with no styles gives
        // an empty name.
        if (best.isEmpty() || score < bestScore) {
            best = style;
            bestScore = score;
        }
    }
    return best;
}

// Qt's font dialog with a colour choice under it: the font properties include a colour,
// which QFontDialog alone does not offer.
class FontColourDialog : public QDialog {
public:
    explicit FontColourDialog(QWidget* owner) : QDialog(owner) {
        setObjectName(QStringLiteral("dlgFont"));
        setWindowTitle(QStringLiteral("Font"));
        fonts_ = new QFontDialog(this);
        fonts_->setObjectName(QStringLiteral("fontChooser"));
        fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        // As a plain widget with no buttons, the chooser sits inside this dialog, and this
        // dialog's own OK and Cancel answer it.
        fonts_->setWindowFlags(Qt::Widget);
        fonts_->setSizeGripEnabled(false);
        if (fonts_->layout()) fonts_->layout()->setContentsMargins(0, 0, 0, 0);
        colour_ = new QComboBox(this);
        colour_->setObjectName(QStringLiteral("cboFontColor"));
        for (const NamedColour& c : kTextColours)
            colour_->addItem(Swatch(c.colour), QString::fromLatin1(c.name), c.colour);
        auto* colourLabel = new QLabel(QStringLiteral("&Colour:"), this);
        colourLabel->setBuddy(colour_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // Return and Escape inside the chooser close the chooser itself: they answer the dialog.
        connect(fonts_, &QDialog::accepted, this, &QDialog::accept);
        connect(fonts_, &QDialog::rejected, this, &QDialog::reject);

        auto* colourRow = new QHBoxLayout;
        colourRow->addWidget(colourLabel);
        colourRow->addWidget(colour_);
        colourRow->addStretch(1);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(fonts_);
        layout->addLayout(colourRow);
        layout->addWidget(buttons);
    }

    void setChoice(QFont font, const QColor& colour) {
        // The chooser selects a style by its name; without one it may land on an italic or
        // condensed face, and OK would then change a font the user did not touch.
        font.setStyleName(StyleFor(font));
        fonts_->setCurrentFont(font);
        // Only a colour equal to one already in the list is picked; any other colour becomes the
        // added Custom entry.
        int i = colour_->findData(colour);
        if (i < 0) {
            colour_->addItem(Swatch(colour), QStringLiteral("Custom"), colour);
            i = colour_->count() - 1;
        }
        colour_->setCurrentIndex(i);
    }
    QFont font() const { return fonts_->currentFont(); }
    QColor colour() const { return colour_->currentData().value<QColor>(); }

private:
    QFontDialog* fonts_;
    QComboBox* colour_;
};

}  // namespace

CommonDlg::CommonDlg(QObject* parent) : QObject(parent) {}

CommonDlg& CommonDlg::of(QWidget* window) {
    // Only a direct child named CommonDlg1 counts, so each window keeps one instance. That
    // instance is parented to the window, freed with it by Qt, and keeps its properties between
    // calls.
    if (auto* existing = window->findChild<CommonDlg*>(QStringLiteral("CommonDlg1"), Qt::FindDirectChildrenOnly))
        return *existing;
    auto* dlg = new CommonDlg(window);
    dlg->setObjectName(QStringLiteral("CommonDlg1"));
    dlg->hOwner = window;
    return *dlg;
}

void CommonDlg::setAnswer(Answer answer) { answerSlot() = std::move(answer); }
const std::vector<ShownDialog>& CommonDlg::shown() { return shownSlot(); }
void CommonDlg::clearShown() { shownSlot().clear(); }

QStringList CommonDlg::QtFilters(const QString& filter) {
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    static const QRegularExpression trailingBracket(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    // Parts are read two at a time; a last part with no pattern part after it is ignored. Example:
    // "Text files (*.txt)|*.txt|All files (*.*)|*.*" gives "Text files (*.txt)" and "All files
    // (*.*)", because each bracket is dropped and rebuilt from the patterns.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        description.remove(trailingBracket);
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) p = p.trimmed();
        // A pair without a description is labelled by its patterns, so "|*.log" gives "*.log
        // (*.log)".
        if (description.isEmpty()) description = patterns.join(QLatin1Char(' '));
        out << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return out;
}

bool CommonDlg::ask(CommonDialogKind kind, const std::function<bool()>& real) {
    // The properties are copied as they stand when the dialog opens, before any answer or choice
    // by the user changes them.
    shownSlot().push_back({kind, static_cast<const CommonDlgProperties&>(*this)});
    if (answerSlot()) return answerSlot()(kind, *this);
    return real();
}

bool CommonDlg::finish(bool confirmed) {
    if (confirmed) return true;
    // Without CancelError a cancel only returns false, and Err() stays empty from the ClearErr at
    // the start of each Show call.
    if (CancelError) error_ = {cdlCancel, QStringLiteral("Cancel was selected."), QStringLiteral("cmdlg98.chm")};
    return false;
}

bool CommonDlg::showFile(CommonDialogKind kind) {
    ClearErr();
    const bool save = kind == CommonDialogKind::Save;
    // Both names are cleared first, so a cancel, or an answer that sets nothing, leaves them
    // empty.
    FileName.clear();
    fileNames_.clear();
    const bool confirmed = ask(kind, [this, save] {
        QFileDialog dialog(hOwner, DialogTitle, InitialDir);
        dialog.setObjectName(save ? QStringLiteral("dlgSave") : QStringLiteral("dlgOpen"));
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile
                                : (MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
        const QStringList filters = QtFilters(Filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            const int i = FilterIndex >= 1 && FilterIndex <= filters.size() ? FilterIndex - 1 : 0;
            dialog.selectNameFilter(filters[i]);
        }
        if (!DefaultExt.isEmpty()) dialog.setDefaultSuffix(DefaultExt);
        if (!DefaultFilename.isEmpty()) dialog.selectFile(DefaultFilename);
        if (RunModal(dialog) != QDialog::Accepted) return false;
        fileNames_ = dialog.selectedFiles();
        if (fileNames_.isEmpty()) return false;
        FileName = fileNames_.first();
        return true;
    });
    // A confirmation without a name is no choice.
    if (!confirmed || FileName.isEmpty()) {
        FileName.clear();
        fileNames_.clear();
        return finish(false);
    }
    // A test answer may set only FileName; the list then holds that single name, so FileNames() is
    // never empty after a confirmed choice.
    if (fileNames_.isEmpty()) fileNames_ = {FileName};
    // flags is written only on success, so a cancel leaves it as the caller set it.
    flags = kFileChosenFlags;
    return finish(true);
}

bool CommonDlg::ShowOpen() { return showFile(CommonDialogKind::Open); }
bool CommonDlg::ShowSave() { return showFile(CommonDialogKind::Save); }

bool CommonDlg::ShowFont() {
    ClearErr();
    // flags is set before ask so that the recorded properties and any test answer see the font
    // flags; a cancel resets it to 0 below.
    flags = kFontDialogFlags;
    const bool confirmed = ask(CommonDialogKind::Font, [this] {
        FontColourDialog dialog(hOwner);
        QFont f(FontName);
        // A FontSize of 0 leaves the font at Qt's default size.
        if (FontSize > 0) f.setPointSizeF(FontSize);
        f.setBold(FontBold);
        f.setItalic(FontItalic);
        f.setUnderline(FontUnderline);
        f.setStrikeOut(FontStrikethru);
        dialog.setChoice(f, FontColor);
        if (RunModal(dialog) != QDialog::Accepted) return false;
        const QFont chosen = dialog.font();
        FontName = chosen.family();
        // Uses the integer point size when it is positive, and otherwise the rounded fractional
        // size.
        FontSize = chosen.pointSize() > 0 ? chosen.pointSize() : std::round(chosen.pointSizeF());
        FontBold = chosen.bold();
        FontItalic = chosen.italic();
        FontUnderline = chosen.underline();
        FontStrikethru = chosen.strikeOut();
        FontColor = dialog.colour();
        return true;
    });
    if (!confirmed) flags = 0;
    return finish(confirmed);
}

bool CommonDlg::ShowColor() {
    ClearErr();
    // Color is written only by a confirmed choice, so a cancel keeps the old value; flags is not
    // touched by this dialog.
    const bool confirmed = ask(CommonDialogKind::Color, [this] {
        QColorDialog dialog(Color, hOwner);
        dialog.setOptions(QColorDialog::DontUseNativeDialog);
        if (RunModal(dialog) != QDialog::Accepted) return false;
        Color = dialog.selectedColor();
        return true;
    });
    return finish(confirmed);
}

}  // namespace velmora::gui
