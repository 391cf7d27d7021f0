#include "core/storage/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace velmora {
namespace {

// Bytes that Windows-1252 leaves undefined; they travel as the C1 control of the
// same number so that any stored byte survives a round trip.
bool IsUndefinedCp1252(unsigned char b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts one run; returns false at the first sequence it cannot convert, leaving
    // in/inLeft at it.
    bool run(char*& in, size_t& inLeft, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            char buf[4096];
            char* o = buf;
            size_t oLeft = sizeof buf;
            size_t rc = iconv(cd_, &in, &inLeft, &o, &oLeft);
            out.append(buf, static_cast<size_t>(o - buf));
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

// Length of the UTF-8 sequence starting with lead byte c (1 for invalid bytes).
size_t Utf8Length(unsigned char c) {
    if (c >= 0xF0 && c <= 0xF4) return 4;
    if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
    if (c >= 0xC2) return 2;
    return 1;
}

}  // namespace

std::optional<std::string> Utf8ToCp1252(std::string_view utf8, std::string* unsupported) {
    thread_local Converter conv("WINDOWS-1252", "UTF-8");
    std::string out;
    std::string bad;
    bool failed = false;
    std::string input(utf8);
    char* in = input.data();
    size_t left = input.size();
    while (left > 0) {
        if (conv.ok() && conv.run(in, left, out)) break;
        if (!conv.ok()) return std::nullopt;
        auto lead = static_cast<unsigned char>(*in);
        size_t len = std::min(Utf8Length(lead), left);
        // U+0081, U+008D, U+008F, U+0090, U+009D map back to their undefined bytes.
        if (len == 2 && lead == 0xC2 && IsUndefinedCp1252(static_cast<unsigned char>(in[1]))) {
            out += in[1];
        } else {
            failed = true;
            std::string ch(in, len);
            if (bad.find(ch) == std::string::npos) bad += ch;
        }
        in += len;
        left -= len;
    }
    if (failed) {
        if (unsupported) *unsupported = bad;
        return std::nullopt;
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    thread_local Converter conv("UTF-8", "WINDOWS-1252");
    std::string out;
    std::string input(bytes);
    char* in = input.data();
    size_t left = input.size();
    while (left > 0) {
        if (conv.ok() && conv.run(in, left, out)) break;
        auto b = static_cast<unsigned char>(*in);
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
        ++in;
        --left;
    }
    return out;
}

}  // namespace velmora
