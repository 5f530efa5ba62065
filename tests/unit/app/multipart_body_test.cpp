/*
 * Checks the multipart helpers byte for byte: Base64WithBreaks encodes file bytes,
 * AddQueryVariables turns "name=value&..." pairs into MultipartVariables, and BuildMultipartBody
 * writes those variables into a form-data body whose fixed boundary MultipartContentType also
 * names. The upload test in the HTTP request tests expects the same body, so any change to the
 * boundary, line ends or break placement shows in both.
 */
#include "app/multipart_body.h"

#include <gtest/gtest.h>

#include <string>

using namespace vq;

// A lone "\r", not CRLF, follows every 64th output character.
TEST(Multipart, Base64BreaksAfterEverySixtyFourthCharacter) {
    struct Case {
        std::string bytes;
        std::string encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
        {"Velqora log\r\nline two\r\n", "VmVscW9yYSBsb2cNCmxpbmUgdHdvDQo="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Base64WithBreaks(c.bytes), c.encoded) << c.bytes;

    // The bytes 0 to 48, 49 of them.
    std::string bytes;
    for (int i = 0; i < 49; ++i)
        bytes.push_back(static_cast<char>(i));
    // 48 bytes are exactly 64 characters: the break follows the last one too.
    EXPECT_EQ(Base64WithBreaks(bytes.substr(0, 48)),
              "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v\r");
    // 48 bytes fill exactly 64 characters and the break; the 49th byte alone encodes as "MA=="
    // after it.
    EXPECT_EQ(Base64WithBreaks(bytes),
              "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v\rMA==");
}

TEST(Multipart, TheLogUploadBodyByteForByte) {
    MultipartVariables variables;
    variables.emplace_back("filename", "uploads/anna1234.txt");
    // The file variable carries Base64 text, as the upload does.
    variables.emplace_back("file", Base64WithBreaks("Velqora log\r\nline two\r\n"));
    const std::string expected = "-------------------------------7cf87224d2020a\r\n"
                                 "Content-Disposition: form-data; name=\"filename\"\r\n"
                                 "\r\n"
                                 "uploads/anna1234.txt\r\n"
                                 "-------------------------------7cf87224d2020a\r\n"
                                 "Content-Disposition: form-data; name=\"file\"\r\n"
                                 "\r\n"
                                 "VmVscW9yYSBsb2cNCmxpbmUgdHdvDQo=\r\n"
                                 "-------------------------------7cf87224d2020a--\r\n";
    // Each variable is a delimiter line, a Content-Disposition line, an empty line and the value
    // with CRLF; a delimiter ending in "--" closes the body.
    EXPECT_EQ(BuildMultipartBody(variables), expected);
    EXPECT_EQ(MultipartContentType,
              "multipart/form-data; boundary=-----------------------------7cf87224d2020a");
}

// A 48-byte value is 64 Base64 characters plus its break, and the body adds its own CRLF after
// that, giving "\r\r\n".
TEST(Multipart, AValueOfSixtyFourCharactersKeepsItsCarriageReturnBeforeTheLineEnd) {
    const MultipartVariables variables{{"file", Base64WithBreaks(std::string(48, 'A'))}};
    EXPECT_EQ(BuildMultipartBody(variables),
              "-------------------------------7cf87224d2020a\r\n"
              "Content-Disposition: form-data; name=\"file\"\r\n"
              "\r\n"
              "QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFB\r\r\n"
              "-------------------------------7cf87224d2020a--\r\n");
}

TEST(Multipart, NoVariablesIsNoBodyAndLongNamesAreCut) {
    // No variables give an empty body, not even the closing delimiter.
    EXPECT_EQ(BuildMultipartBody({}), "");
    const std::string longName(300, 'n');
    const std::string body = BuildMultipartBody({{longName, "v"}});
    // A 300-character name is written cut to its first 255 characters.
    EXPECT_NE(body.find("name=\"" + std::string(255, 'n') + "\"\r\n"), std::string::npos);
    EXPECT_EQ(body.find(std::string(256, 'n')), std::string::npos);
}

TEST(Multipart, QueryPairsBecomeVariables) {
    MultipartVariables variables;
    // The leading "&" gives an empty piece that is skipped, while a trailing one below is reported
    // as a piece that cannot be converted.
    EXPECT_EQ(AddQueryVariables("&a=1&b=two", variables), "");
    ASSERT_EQ(variables.size(), 2u);
    EXPECT_EQ(variables[0], (std::pair<std::string, std::string>{"a", "1"}));
    EXPECT_EQ(variables[1], (std::pair<std::string, std::string>{"b", "two"}));

    struct Case {
        const char* query;
        const char* error;
    } bad[] = {
        {"a=1&b", "could not convert b to multipart"},
        {"a=1=2", "could not convert a=1=2 to multipart"},
        {"a=1&", "could not convert  to multipart"},
    };
    for (const Case& c : bad) {
        MultipartVariables v;
        EXPECT_EQ(AddQueryVariables(c.query, v), c.error) << c.query;
    }
    MultipartVariables none;
    // An empty query is no error and adds nothing.
    EXPECT_EQ(AddQueryVariables("", none), "");
    EXPECT_TRUE(none.empty());
}
