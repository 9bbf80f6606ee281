#include "ui/info/PaymentAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

const PaymentParties kParties{
    .host = "www.paypal.com", .payee = "donations@corvane.example", .website = "https://www.corvane.example"};

// The value after `key` up to the next "&" or the end.
std::string ValueOf(std::string_view address, std::string_view key) {
    // The first match counts, so the key must be unique in the address. "return=" is also the tail
    // of "cancel_return=", which is why callers pass the leading "&"; "business=" has none because
    // it follows the path directly.
    const auto start = address.find(key);
    if (start == std::string_view::npos) {
        // The marker keeps a missing key apart from an empty value. It also holds the key, so two
        // different missing keys do not compare equal.
        return "<missing " + std::string(key) + ">";
    }
    const std::string_view rest = address.substr(start + key.size());
    // For the last value find gives npos, and substr then takes everything that is left.
    return std::string(rest.substr(0, rest.find('&')));
}

std::size_t Count(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    // Matches do not overlap, since the search goes on behind each one: "aa" is found once in
    // "aaa". The part must not be empty, or the search would never move on.
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

TEST(PaymentAddress, IsThePiecesInOrderWithNothingBetween) {
    const std::vector<std::pair<const char *, std::string>> pieces = {
        {"scheme", "https://"},
        {"host", "www.paypal.com"},
        {"path and key", "/xclick/business="},
        {"payee", "donations%40corvane.example"},
        {"item name", "&item_name=Corvane+Solutions+Contribution"},
        {"shipping", "&no_shipping=1"},
        {"return", "&return=https%3A//www.corvane.example"},
        {"cancel return", "&cancel_return=https%3A//www.corvane.example"},
    };
    const std::string address = PaymentAddress(kParties);
    // A view into address, which therefore has to outlive the loop; only the view shrinks.
    std::string_view rest = address;
    for (const auto &[name, piece] : pieces) {
        // ASSERT stops at the first wrong piece, as every later one would be compared at the wrong
        // place.
        ASSERT_TRUE(rest.starts_with(piece))
            << name << ": expected \"" << piece << "\" at \"" << rest << "\"";
        rest.remove_prefix(piece.size());
    }
    // Catches text added behind the last piece, which the loop alone would not notice.
    EXPECT_TRUE(rest.empty()) << "left over: " << rest;
}

TEST(PaymentAddress, HasOneEscapedAtSignNoQuestionMarkAndTheSameReturnTwice) {
    const std::string address = PaymentAddress(kParties);
    EXPECT_EQ(Count(address, "%40"), 1U);
    EXPECT_EQ(Count(address, "@"), 0U);
    EXPECT_EQ(Count(address, "?"), 0U);
    EXPECT_EQ(Count(address, "https%3A//www.corvane.example"), 2U);
    EXPECT_EQ(ValueOf(address, "&return="), ValueOf(address, "&cancel_return="));
}

struct EscapeCase {
    const char *name;
    PaymentParties parties;
    const char *business; // expected value of business=
    const char *returnTo; // expected value of return= and cancel_return=
};

class PaymentAddressEscapes : public testing::TestWithParam<EscapeCase> {};

// Only "@" in the payee and ":" in the website are written out; everything
// else, "+", "." and "//" included, stands as it is.
TEST_P(PaymentAddressEscapes, WritesOutOnlyTheAtSignAndColons) {
    const EscapeCase &c = GetParam();
    const std::string address = PaymentAddress(c.parties);
    EXPECT_TRUE(address.starts_with("https://" + c.parties.host + "/xclick/business=")) << address;
    EXPECT_EQ(ValueOf(address, "business="), c.business);
    EXPECT_EQ(ValueOf(address, "&return="), c.returnTo);
    EXPECT_EQ(ValueOf(address, "&cancel_return="), c.returnTo);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentAddressEscapes,
    testing::Values(
        EscapeCase{"plain", kParties, "donations%40corvane.example", "https%3A//www.corvane.example"},
        EscapeCase{"payee with plus and dots",
                   {.host = "pay.example", .payee = "a.b+c@d.example", .website = "http://e.example"},
                   "a.b+c%40d.example",
                   "http%3A//e.example"},
        EscapeCase{"website with a port",
                   {.host = "pay.example", .payee = "x@y.example", .website = "https://z.example:8080"},
                   "x%40y.example",
                   "https%3A//z.example%3A8080"},
        EscapeCase{"payee without at sign",
                   {.host = "pay.example", .payee = "payee", .website = "https://z.example"},
                   "payee",
                   "https%3A//z.example"}),
    [](const testing::TestParamInfo<EscapeCase> &info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "website with
        // a port" becomes "website_with_a_port". Only spaces are replaced; a row name with other
        // punctuation would need its own rule.
        std::string name;
        for (const char c : std::string_view(info.param.name)) {
            name += c == ' ' ? '_' : c;
        }
        return name;
    });

} // namespace
