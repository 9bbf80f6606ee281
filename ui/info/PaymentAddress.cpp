#include "ui/info/PaymentAddress.h"

#include <string_view>

namespace {

// Every `from` character written as `to`, nothing else changed.
std::string Escaped(std::string_view text, char from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c == from) {
            result += to;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

std::string PaymentAddress(const PaymentParties &parties) {
    const std::string site = Escaped(parties.website, ':', "%3A");
    // The key follows the path directly: the service takes no "?" here.
    return "https://" + parties.host + "/xclick/business=" + Escaped(parties.payee, '@', "%40") +
           "&item_name=Corvane+Solutions+Contribution" + "&no_shipping=1" + "&return=" + site +
           "&cancel_return=" + site;
}
