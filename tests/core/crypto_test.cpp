/*
 * Tests two text ciphers and the exports that build on them. clsR, which these tests call Rc4, is
 * checked against fixed key, plain and cipher triples, for hex output, for a keystream that
 * restarts on each call, and for its file rules. The Scramble functions are checked through
 * KeyDigest values, an exact scrambled byte sequence under the default key, round trips under
 * other keys, and inputs that make UnscrambleText give up with an empty result.
 */
#include <gtest/gtest.h>

#include "core/crypto/Scramble.h"
#include "core/crypto/clsR.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

// Writes each byte as two upper-case hex digits, high half first, so the byte 0xBB becomes "BB"
// and the output is twice the input's length.
std::string Hex(const std::string& bytes) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (unsigned char c : bytes) s += {d[c >> 4], d[c & 15]};
    return s;
}

TEST(Rc4, PublishedVectors) {
    struct Case {
        const char *key, *plain, *cipherHex;
    } cases[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
    };
    // A single cipher object serves every case, so each case also shows that a call does not carry
    // keystream state over from the case before it.
    clsR cipher;
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(cipher.EncryptString(c.plain, c.key)), c.cipherHex);
        // With the third argument true, the output is hex text rather than raw bytes, and
        // DecryptString with true takes that hex back.
        EXPECT_EQ(cipher.EncryptString(c.plain, c.key, true), c.cipherHex);
        EXPECT_EQ(cipher.DecryptString(c.cipherHex, c.key, true), c.plain);
    }
}

TEST(Rc4, KeystreamRestartsAndSpacesStayEmpty) {
    clsR cipher;
    // A text made only of spaces encrypts to an empty string rather than to three scrambled bytes.
    EXPECT_EQ(cipher.EncryptString("   ", "k"), "");
    EXPECT_EQ(cipher.DecryptString("", "k"), "");
    const std::string once = cipher.EncryptString("abc", "12345678901234");
    EXPECT_EQ(once.size(), 3u);
    // The same text and key give the same bytes on a second call, so each call restarts the
    // keystream from the key.
    EXPECT_EQ(cipher.EncryptString("abc", "12345678901234"), once);
    EXPECT_EQ(cipher.DecryptString(once, "12345678901234"), "abc");
    // An empty key keeps the key already set.
    EXPECT_EQ(cipher.EncryptString("abc", ""), once);
}

TEST(Rc4, ScrambledSpacesStillDecrypt) {
    // Find a one-character text whose scrambled byte is a space: it must come back.
    clsR cipher;
    std::string key = "k";
    // Encrypting one zero byte gives the first keystream byte. XOR with a space then yields the
    // one plain character whose cipher byte is a space, so DecryptString must not strip that space
    // the way it drops spaces in plain text.
    const std::string stream = cipher.EncryptString(std::string(1, '\0'), key);
    const std::string plain(1, static_cast<char>(stream[0] ^ ' '));
    const std::string scrambled = cipher.EncryptString(plain, key);
    ASSERT_EQ(scrambled, " ");
    EXPECT_EQ(cipher.DecryptString(scrambled, key), plain);
}

TEST(Rc4, FileRules) {
    test::TempDir dir;
    dir.write("in.bin", "picture bytes");
    dir.write("out.bin", "old");
    dir.write("empty.bin", "");
    clsR cipher;
    // A missing source is refused. So is an existing target when overwriting is not allowed, and
    // that target keeps its old text. An empty source is refused as well.
    EXPECT_FALSE(cipher.EncryptFile(dir / "missing", dir / "x", true, "k"));
    EXPECT_FALSE(cipher.EncryptFile(dir / "in.bin", dir / "out.bin", false, "k"));
    EXPECT_EQ(dir.read("out.bin"), "old");
    EXPECT_FALSE(cipher.EncryptFile(dir / "empty.bin", dir / "e2", true, "k"));
    ASSERT_TRUE(cipher.EncryptFile(dir / "in.bin", dir / "out.bin", true, "k"));
    // The cipher file keeps the source's length: "picture bytes" is 13 bytes before and after.
    EXPECT_EQ(dir.read("out.bin").size(), 13u);
    EXPECT_NE(dir.read("out.bin"), "picture bytes");
    ASSERT_TRUE(cipher.DecryptFile(dir / "out.bin", dir / "back.bin", false, "k"));
    EXPECT_EQ(dir.read("back.bin"), "picture bytes");
}

std::vector<int> Codes(const std::string& s) {
    std::vector<int> v;
    for (unsigned char c : s) v.push_back(c);
    return v;
}

TEST(Scramble, KeyDigest) {
    EXPECT_EQ(KeyDigest(""), 270);  // the default key
    // The named key and the empty key give the same digest, so ScrambleText with "" behaves as if
    // that key had been given.
    EXPECT_EQ(KeyDigest("Quorbantel"), 270);
    EXPECT_EQ(KeyDigest("613074"), 17);
    EXPECT_EQ(KeyDigest("abc"), 392);
    EXPECT_EQ(KeyDigest("a"), 97);
}

TEST(Scramble, DataKeyUnderDefaultKey) {
    const std::string s = ScrambleText("12345678901234", "");
    EXPECT_EQ(Codes(s), (std::vector<int>{132, 103, 122, 132, 143, 126, 131, 183, 120, 132, 123,
                                          119, 132, 113, 123, 132, 153, 127, 131, 193, 121}));
    EXPECT_EQ(UnscrambleText(s, ""), "12345678901234");
    EXPECT_EQ(UnscrambleText(s, "Quorbantel"), "12345678901234");
    // A different key does not restore the text, so the key really enters the scrambling.
    EXPECT_NE(UnscrambleText(s, "abc"), "12345678901234");
}

TEST(Scramble, FinalPairStartingWithZeroIsRestored) {
    // v = 33 + 270 = 303, D = "303303": the last pair is "03".
    const std::string s = ScrambleText("!!", "");
    EXPECT_EQ(Codes(s), (std::vector<int>{130, 133, 103}));
    EXPECT_EQ(UnscrambleText(s, ""), "!!");
}

TEST(Scramble, Failures) {
    EXPECT_EQ(ScrambleText("", "x"), "");
    EXPECT_EQ(UnscrambleText("", "x"), "");
    EXPECT_EQ(UnscrambleText(std::string("\x10\x90", 2), ""), "");  // a code below 100
    // Round trips under a non-default key cover odd lengths (1, 3 and 12 characters), punctuation
    // and a space.
    for (const char* odd : {"7", "abc", "Hello, World"}) EXPECT_EQ(UnscrambleText(ScrambleText(odd, "pw"), "pw"), odd);
}

}  // namespace
}  // namespace velmora
