/*
 * Converts between box text and stored bytes, first turning every kind of line break into one form
 * and then running the code-page step.
 */
#include "gui/ui/BoxText.h"

#include "gui/ui/CodePageText.h"

namespace velmora::gui {

std::optional<std::string> BoxToStored(const QString& boxText, QString* unsupported) {
    QString text = boxText;
    // Every break becomes "\n" first and only then CR LF, so "a\r\nb" ends as "a\r\nb" and never
    // gains a doubled CR.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return ToCodePage(text, unsupported);
}

QString StoredToBox(const std::string& bytes) {
    QString text = FromCodePage(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace velmora::gui
