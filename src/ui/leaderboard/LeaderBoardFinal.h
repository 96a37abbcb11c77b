#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/HttpClient.h"
#include "platform/engine/Node.h"
#include "platform/engine/Widget.h"
#include "ui/PanelKit.h"

#include <array>
#include <map>
#include <rapidjson/document.h>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DrawNode;
class Sprite;
} // namespace engine

// Names the leaderboard looks up in its scene file, and the keys of its data.
struct LeaderBoardFinalNames {
    std::string_view TIMELINE = "Leaderboard/Leaderboard.csb";
    std::string_view LOADER_TIMELINE = "LoaderScene/LoaderInfiniteNode1/LoaderInfiniteNode3.csb";
    std::string_view LOADER_ANIMATION = "InfiniteLoaderAnimation";
    std::string_view LEADERBOARD = "Leaderboard";
    std::string_view RIGHT_PHONE = "RightButtoniPhone";
    std::string_view LEFT_PHONE = "LeftButtoniPhone";
    std::string_view RIGHT_TABLET = "RightButtoniPad";
    std::string_view LEFT_TABLET = "LeftButtoniPad";
    std::string_view LOADING_BOARD = "LoadingBoard";
    std::string_view BLACKOUT = "Blackout";
    std::string_view ROOKIE_POPUP = "RookiePopup";
    std::string_view ROOKIE_CLOSE = "RookieCloseBtn";
    std::string_view ROOKIE_BASE = "RookieBase";
    std::string_view PRO_POPUP = "ProPopup";
    std::string_view PRO_CLOSE = "ProCloseBtn";
    std::string_view PRO_BASE = "ProBase";
    std::string_view CHAMP_POPUP = "ChampPopup";
    std::string_view CHAMP_CLOSE = "ChampCloseBtn";
    std::string_view CHAMP_BASE = "ChampBase";
    std::string_view ROW_PREFIX = "Rank";
    std::string_view RANK = "Rank";
    std::string_view NAME = "Name";
    std::string_view CHIPS = "Chips";
    std::string_view LEVEL = "Level";
    std::string_view PIC = "Pic";
    std::string_view PIC_IMAGE = "image";
    std::string_view MESSAGE = "Message";
    std::string_view TOP_SIX_MESSAGE = "Well done! You've reached the Top 6!";
    // The picture a download puts beside a row's "Pic".
    std::string_view DOWNLOADED_PIC = "DownloadedPic";
    std::string_view IMAGE_TAG = "image";
    // Animations.
    std::string_view ROOKIE = "Rookie";
    std::string_view PRO = "Pro";
    std::string_view CHAMPIONS = "Champions";
    std::string_view ROOKIE_EXIT = "RookieExit";
    std::string_view PRO_EXIT = "ProExit";
    std::string_view CHAMPIONS_EXIT = "ChampionsExit";
    std::string_view ROOKIE_REVERSE = "RookieReverse";
    std::string_view PRO_REVERSE = "ProReverse";
    // The answer's leagues, in league order.
    std::array<std::string_view, 3> LEAGUE_KEYS{"rookie", "pro", "champion"};
    // Stored setting: the league shown.
    std::string_view LEAGUE_KEY = "leader";
};

// The leaderboard: the top players of the Rookie, Pro and Champions leagues with the player's own
// row, a league at a time.
class LeaderBoardFinal : public engine::Node {
public:
    static constexpr LeaderBoardFinalNames _names{};
    static constexpr std::string_view OWNER = "LeaderBoardFinal";
    // The entry keys of the server's answer.
    static constexpr std::array<std::string_view, 7> _lParams{"pid", "tw", "r", "m", "nick", "pic", "l"};
    static constexpr int ROOKIE_LEAGUE = 1;
    static constexpr int PRO_LEAGUE = 2;
    static constexpr int CHAMPIONS_LEAGUE = 3;
    // Rows of a league popup.
    static constexpr int ROWS = 7;
    // A downloaded picture: its smaller side, the frame's corner, where the frame sits in the row.
    static constexpr float PICTURE_SIDE = 57;
    static constexpr float PICTURE_RADIUS = 4;
    static constexpr int PICTURE_SEGMENTS = 4;
    static constexpr engine::Vec2 PICTURE_POSITION{136, 8};

    static engine::RefPtr<LeaderBoardFinal> create();
    ~LeaderBoardFinal() override;

    void onEnter() override;
    void onExit() override;

    void showLeaderboard();
    void setPlayerOrder();
    void playRookieAppear();
    void playProAppear();
    void playChampAppear();
    void playRookieReverse();
    void playProreverse();
    void playRookieDisAppear();
    void playProDiAppear();
    void playChampDisAppear();
    void playInfiniteLoader();
    void stopInfiniteLoader();
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onLeaderboardLoadComplete(const rapidjson::Document& answer);
    void loadImageFromNetwork(const std::string& tag, const std::string& url, engine::Sprite* sprite);
    void onLoadImageComplete(const engine::HttpResponse& response, engine::Sprite* sprite, unsigned generation);
    engine::RefPtr<engine::DrawNode> createRoundedRectMaskNode(engine::Size size, float radius, float borderWidth,
                                                               int segments) const;
    void appendCubicBezier(std::vector<engine::Vec2>& points, engine::Vec2 from, engine::Vec2 control1,
                           engine::Vec2 control2, engine::Vec2 to, int segments) const;
    static std::string trim(const std::string& text);

    // The league shown, stored as "leader".
    static void setFlag(int league);
    static int getFlag();

    // Whether the tablet's paging buttons fit a screen of this width over height.
    static bool usesTabletButtons(float ratio);
    // Whether a picture text names a download the panel may fetch (http or https only).
    static bool isDownloadLink(std::string_view pic);
    // Whether a picture text names a local image: a relative name inside the resources.
    static bool isLocalPictureName(std::string_view name);

private:
    LeaderBoardFinal();

    void fillLeague(size_t league, const rapidjson::Value& entries);
    void setPicture(engine::Node* row, std::string_view pic);
    void hideAtEnd(std::string_view animation);
    void playAppear(std::string_view animation, int league);
    void playPaging(std::string_view animation, int league);

    engine::RefPtr<engine::ActionTimeline> timeline_;
    engine::RefPtr<engine::ActionTimeline> loaderTimeline_;
    bool entered_ = false;
    // Each fill of a row's picture; a download for an older fill is dropped.
    unsigned pictureGeneration_ = 0;
    std::map<const engine::Sprite*, unsigned> pictureGenerations_;
    // What the scene file gave each row, restored before a row is filled again.
    std::map<const engine::Sprite*, std::string> defaultPictures_;
    std::map<const engine::Node*, engine::Color4B> defaultColors_;
    panelkit::LifeToken life_;
};
