// The platform result: a value or a Windows error code, handed on and compared.

#include "platform/result.h"
#include "result_printer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vq {
namespace {

// Any character outside '0'..'9' fails with InvalidData. Otherwise the result is its digit value,
// so '7' gives 7.
Result<int> parsedDigit(char c) {
    if (c < '0' || c > '9') return Failure{WinError::InvalidData};
    return c - '0';
}

// A caller that hands a failure on unchanged and adds to a success.
Result<int> doubledDigit(char c) {
    auto digit = parsedDigit(c);
    // A failure is returned with its code unchanged, so doubledDigit('?') reports InvalidData just
    // as parsedDigit does.
    if (!digit) return digit.failure();
    return *digit * 2;
}

TEST(Result, HoldsAValueOrTheErrorCode) {
    const Result<int> good = parsedDigit('7');
    ASSERT_TRUE(good.ok());
    EXPECT_TRUE(static_cast<bool>(good));
    EXPECT_EQ(*good, 7);
    // A successful result reports error code 0.
    EXPECT_EQ(good.error(), 0u);

    const Result<int> bad = parsedDigit('x');
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), WinError::InvalidData);
    EXPECT_EQ(bad.valueOr(-1), -1);
    EXPECT_EQ(bad.optional(), std::nullopt);
    EXPECT_EQ(good.optional(), 7);
}

TEST(Result, AFailureIsHandedOnWithItsCode) {
    EXPECT_EQ(doubledDigit('4'), 8);
    EXPECT_EQ(doubledDigit('?').error(), WinError::InvalidData);
}

// Failure{0} is stored as GenFailure, so a failed result can never carry the success code 0.
TEST(Result, AFailureWithoutACodeStillFails) {
    const Result<std::string> text = Failure{0};
    EXPECT_FALSE(text.ok());
    EXPECT_EQ(text.error(), WinError::GenFailure);
    const Status status = Failure{0};
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.error(), WinError::GenFailure);
}

TEST(Result, StatusTellsSuccessFromFailure) {
    const Status done = succeeded();
    EXPECT_TRUE(done.ok());
    EXPECT_EQ(done.error(), 0u);
    const Status denied = Failure{WinError::AccessDenied};
    EXPECT_FALSE(denied);
    EXPECT_EQ(denied.error(), WinError::AccessDenied);
    EXPECT_EQ(denied.failure().code, WinError::AccessDenied);
}

// A failure never equals a value, not even an empty string. Two failures are equal only when their
// codes match, and a failure never equals a success.
TEST(Result, ComparesWithValuesAndOtherResults) {
    const Result<std::string> a = std::string("abc");
    EXPECT_TRUE(a == "abc");
    EXPECT_FALSE(a == "abd");
    const Result<std::string> notFound = Failure{WinError::FileNotFound};
    EXPECT_FALSE(notFound == "");
    EXPECT_TRUE(notFound == Result<std::string>(Failure{WinError::FileNotFound}));
    EXPECT_FALSE(notFound == Result<std::string>(Failure{WinError::AccessDenied}));
    EXPECT_FALSE(notFound == a);
    EXPECT_TRUE(a == Result<std::string>(std::string("abc")));
}

TEST(Result, HoldsMoveOnlyValues) {
    Result<std::unique_ptr<int>> owned = std::make_unique<int>(5);
    ASSERT_TRUE(owned);
    // Calling value() on an rvalue result moves the unique_ptr out, so the result can hold
    // move-only types.
    std::unique_ptr<int> taken = std::move(owned).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 5);
}

} // namespace
} // namespace vq
