#include "gui/ui/SecretText.h"

#include <sodium.h>

#include <QLineEdit>
#include <array>

namespace velmora::gui {

namespace {
// The characters of the bytes 0x80..0x9F; 0 where the byte is undefined (and stands for
// the control character of its own number, as the files' conversion keeps it).
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<unsigned char> ByteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    if (c >= 0x80 && c <= 0x9F) {
        if (kHigh[c - 0x80] == 0) return static_cast<unsigned char>(c);
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}
}  // namespace

QString TakeSecretText(QLineEdit* edit) {
    QString text = edit->text();
    // Replaced first by as many blanks, so that no other copy of the text survives in the
    // box; then emptied, which drops the undo history too.
    edit->setText(QString(text.size(), QLatin1Char(' ')));
    edit->clear();
    return text;
}

void WipeText(QString& text) {
    QString::DataPointer& d = text.data_ptr();
    // Shared copies hold the same characters: they are overwritten with it. Literals
    // (no header, read-only memory) hold no typed secret.
    if (d.isMutable() && d.data()) sodium_memzero(d.data(), static_cast<std::size_t>(d.size) * sizeof(char16_t));
    text.clear();
}

void WipeBytes(std::string& bytes) {
    sodium_memzero(bytes.data(), bytes.size());
    bytes.clear();
}

std::optional<std::string> SecretToCodePage(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));  // no reallocation leaves a part behind
    for (const QChar c : text) {
        const std::optional<unsigned char> b = ByteOf(c.unicode());
        if (!b) {
            WipeBytes(out);
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*b));
    }
    return out;
}

}  // namespace velmora::gui
