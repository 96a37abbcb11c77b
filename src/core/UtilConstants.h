#pragma once

#include "online/PacketParamNames.h"
#include "player/ServerTables.h"

#include <string_view>

// Fixed texts of the game-server interface and the session packets.
struct UtilConstants {
    static inline const UrlTable _urls{};
    static inline const RequestParamNames _requestParam{};
    static inline const ResponseParamNames _responseParam{};
    static inline const ResponseDataValues _responseData{};
    static inline const FrameworkPacketParamNames _frameworkPacketParamName{};

    // Sent in the authentication packet.
    static constexpr std::string_view APP_VERSION = "1.0.0";
    static constexpr std::string_view PLATFORM_NAME = "Android";

    static constexpr std::string_view CURRENCY_PREFIX = "$ ";
    static constexpr std::string_view PRODUCT_TITLE = "Kestrel Cards";
    static constexpr std::string_view PRODUCT_TITLE_URL_ENCODED = "Kestrel%20Cards";
    static constexpr std::string_view SALE_IMAGE_NAME = "sale_img.png";

    // Social login: the permission asked for and the profile queries of the social graph.
    static constexpr std::string_view SOCIAL_PERMISSION = "public_profile";
    static constexpr std::string_view SOCIAL_GRAPH_PATH = "me";
    static constexpr std::string_view SOCIAL_PICTURE_FIELDS = "picture.width(125).height(125)";
    static constexpr std::string_view SOCIAL_NAME_FIELD = "first_name";
};
