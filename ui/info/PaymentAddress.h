#pragma once

#include <string>

// Who takes part in a donation, as fixed when the program is built.
struct PaymentParties {
    std::string host;    // the payment service's host name
    std::string payee;   // mail address the service knows the payee by
    std::string website; // the maker's site, where the service returns to
};

// The payment page address the donation picture opens: the service's
// "xclick" path with the payee, the item name, no shipping, and the website
// as return and cancel-return address.
[[nodiscard]] std::string PaymentAddress(const PaymentParties &parties);
