/*
 * Builds the advert request sent with loads, formats it for the log, and holds the one
 * process-wide pointer to the current SDK.
 */
#include "engine/ads/ads_sdk.h"

namespace th {

AdRequest game_ad_request(bool consent) {
    AdRequest request;
    request.keywords.push_back("game");
    if (!consent) {
        request.extras["npa"] = "1";
    }
    return request;
}

std::string describe_request(const AdRequest& request) {
    std::string out = "keywords [";
    for (size_t i = 0; i < request.keywords.size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        out += request.keywords[i];
    }
    out += "] extras {";
    bool first = true;
    for (const auto& [key, value] : request.extras) {
        if (!first) {
            out += ", ";
        }
        first = false;
        out += key + "=" + value;
    }
    out += "}";
    return out;
}

namespace {
AdsSdk* g_sdk = nullptr;
}

AdsSdk* ads_sdk() {
    return g_sdk;
}
void set_ads_sdk(AdsSdk* sdk) {
    // Only the pointer is stored; clear it with null before the SDK object is destroyed.
    g_sdk = sdk;
}

} // namespace th
