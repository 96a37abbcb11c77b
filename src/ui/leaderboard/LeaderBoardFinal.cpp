/*
 * Shows three league popups in one panel, pages between them with animations and fills their rows
 * from the server's answer. showLeaderboard opens the rookie league, requests the data and runs a
 * loader until onLeaderboardLoadComplete has passed each league to fillLeague. The league on
 * screen is kept in UserDefault, and touchEvent reads it to decide where an arrow leads. Row
 * pictures come from a local file or a download; life_ guards callbacks against a destroyed panel,
 * and a generation number per sprite discards downloads meant for an earlier fill.
 */
#include "ui/leaderboard/LeaderBoardFinal.h"

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Text.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/UserDefault.h"
#include "player/PlayerDataManager.h"
#include "player/ServerAnswer.h"
#include "ui/leaderboard/LeaderBoardFinalController.h"

#include <algorithm>
#include <cctype>

namespace {

using TouchType = engine::ui::Widget::TouchEventType;

constexpr engine::Color4B kOwnColor{255, 255, 0, 255};
// The answer's leagues and their popups, in league order.
struct LeagueNodes {
    std::string_view popup;
    std::string_view base;
};
// The order has to match LEAGUE_KEYS, because onLeaderboardLoadComplete uses one index for both,
// and fillLeague has special cases for positions 1 and 2.
constexpr std::array<LeagueNodes, 3> kLeagues{{
    {LeaderBoardFinal::_names.ROOKIE_POPUP, LeaderBoardFinal::_names.ROOKIE_BASE},
    {LeaderBoardFinal::_names.PRO_POPUP, LeaderBoardFinal::_names.PRO_BASE},
    {LeaderBoardFinal::_names.CHAMP_POPUP, LeaderBoardFinal::_names.CHAMP_BASE},
}};
constexpr size_t kPro = 1;
constexpr size_t kChampions = 2;
// Rows above this get a "Well done" message instead of the own row at the bottom.
constexpr int kTopRanks = 6;

std::string text(std::string_view view) {
    return std::string(view);
}

std::string rowName(int row) {
    return text(LeaderBoardFinal::_names.ROW_PREFIX) + std::to_string(row);
}

// Only the value is lowered, so the prefix has to be given in lower case. The cast matters because
// std::tolower is undefined for a negative char, which a byte above 127 can be.
bool startsWithNoCase(std::string_view value, std::string_view prefix) {
    if (value.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(value[i])) != prefix[i])
            return false;
    return true;
}

// One entry of a league, when it has what a row shows.
struct Entry {
    int rank = 0;
    int chips = 0;
    int level = 0;
    bool own = false;
    std::string nick;
    std::string pic;
};

// Rank, chips, level and nick are required, and an entry lacking one of them is skipped by the
// caller. "m" and "pic" are optional: without "m" the entry is not the player's own, and without
// "pic" the row keeps its default picture.
std::optional<Entry> readEntry(const rapidjson::Value& value) {
    ServerAnswer entry(value);
    if (!entry.isObject())
        return std::nullopt;
    auto rank = entry.integer("r");
    auto chips = entry.integer("tw");
    auto level = entry.integer("l");
    auto nick = entry.text("nick");
    if (!rank || !chips || !level || !nick)
        return std::nullopt;
    Entry read;
    read.rank = *rank;
    read.chips = *chips;
    read.level = *level;
    read.own = entry.integer("m") == 1;
    read.nick = text(*nick);
    if (auto pic = entry.text("pic"))
        read.pic = text(*pic);
    return read;
}

} // namespace

engine::RefPtr<LeaderBoardFinal> LeaderBoardFinal::create() {
    return engine::RefPtr<LeaderBoardFinal>(new LeaderBoardFinal);
}

LeaderBoardFinal::LeaderBoardFinal() {
    // Closed until the lobby opens it.
    setVisible(false);
}

LeaderBoardFinal::~LeaderBoardFinal() {
    LeaderBoardFinalController::forget(this);
}

void LeaderBoardFinal::setFlag(int league) {
    engine::UserDefault::getInstance()->setIntegerForKey(_names.LEAGUE_KEY, league);
}

int LeaderBoardFinal::getFlag() {
    // Falls back to the rookie league when nothing has been stored yet.
    return engine::UserDefault::getInstance()->getIntegerForKey(_names.LEAGUE_KEY, ROOKIE_LEAGUE);
}

// Takes width divided by height. 1024x768 gives 1.33 and 1024x600 gives about 1.71, so both use
// the tablet arrows; 3:2 (1.5) and 16:9 (1.78) use the phone arrows.
bool LeaderBoardFinal::usesTabletButtons(float ratio) {
    return ratio < 1.45f || (ratio > 1.69f && ratio < 1.73f);
}

bool LeaderBoardFinal::isDownloadLink(std::string_view pic) {
    return startsWithNoCase(pic, "http://") || startsWithNoCase(pic, "https://");
}

// Accepts names relative to the search paths, subfolders included, such as "pics/a.png". Absolute
// paths, drive letters or schemes (":"), backslashes and ".." are refused, because the name comes
// from the server's answer and must not point elsewhere in the file system.
bool LeaderBoardFinal::isLocalPictureName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    return name.find("..") == std::string_view::npos && name.find(':') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}

// Strips spaces only, not tabs or line breaks. For "  a b " first is 2 and the last non-space is
// 4, so 3 characters remain: "a b". A value of nothing but spaces has no first position and gives
// an empty string.
std::string LeaderBoardFinal::trim(const std::string& value) {
    const auto first = value.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return value.substr(first, value.find_last_not_of(' ') - first + 1);
}

void LeaderBoardFinal::onEnter() {
    engine::Node::onEnter();
    // onLoadImageComplete checks this flag, so a picture that arrives while the panel is outside
    // the scene is dropped.
    entered_ = true;
    for (auto name : {_names.RIGHT_PHONE, _names.LEFT_PHONE, _names.RIGHT_TABLET, _names.LEFT_TABLET,
                      _names.BLACKOUT, _names.ROOKIE_CLOSE, _names.PRO_CLOSE, _names.CHAMP_CLOSE})
        if (auto* widget = panelkit::findWidget(this, name, OWNER))
            widget->addTouchEventListener([this](engine::Ref* sender, TouchType type) { touchEvent(sender, type); });
    if (!timeline_)
        timeline_ = panelkit::runTimeline(this, text(_names.TIMELINE), OWNER);
}

void LeaderBoardFinal::onExit() {
    entered_ = false;
    engine::Node::onExit();
}

void LeaderBoardFinal::showLeaderboard() {
    const auto size = engine::Director::getInstance()->getVisibleSize();
    // The height check avoids a division by zero; without a height the phone arrows are shown.
    const bool tablet = size.height > 0 && usesTabletButtons(size.width / size.height);
    panelkit::setVisible(this, _names.RIGHT_TABLET, tablet, OWNER);
    panelkit::setVisible(this, _names.LEFT_TABLET, tablet, OWNER);
    panelkit::setVisible(this, _names.RIGHT_PHONE, !tablet, OWNER);
    panelkit::setVisible(this, _names.LEFT_PHONE, !tablet, OWNER);
    setPlayerOrder();
    // The request can outlive the panel. The callback captures this watch and tests it before
    // touching any member, since the captured this would then be dangling.
    auto alive = life_.watch();
    PlayerDataManager::getInstance()->getLeaderboard(
        [this, alive](const rapidjson::Document& answer) {
            if (!alive.expired())
                onLeaderboardLoadComplete(answer);
        },
        -1);
    playInfiniteLoader();
}

// Makes all three popups visible, because the timeline moves between them, and starts at the
// rookie league. That also overwrites the league stored by an earlier visit, so paging starts from
// the first one.
void LeaderBoardFinal::setPlayerOrder() {
    for (const auto& league : kLeagues)
        panelkit::setVisible(this, league.popup, true, OWNER);
    setVisible(true);
    playRookieAppear();
}

void LeaderBoardFinal::playAppear(std::string_view animation, int league) {
    setFlag(league);
    setVisible(true);
    panelkit::keepRunning(this, timeline_.get());
    panelkit::play(timeline_.get(), animation, false, OWNER);
}

// Used for going back a league; unlike playAppear it leaves visibility alone, as the arrows can
// only be touched while the panel is open.
void LeaderBoardFinal::playPaging(std::string_view animation, int league) {
    setFlag(league);
    panelkit::keepRunning(this, timeline_.get());
    panelkit::play(timeline_.get(), animation, false, OWNER);
}

// Hides the whole panel, not just the league's popup, and only once the exit animation is over.
void LeaderBoardFinal::hideAtEnd(std::string_view animation) {
    panelkit::keepRunning(this, timeline_.get());
    panelkit::playThen(timeline_.get(), animation, [this] { setVisible(false); }, OWNER);
}

void LeaderBoardFinal::playRookieAppear() {
    playAppear(_names.ROOKIE, ROOKIE_LEAGUE);
}

void LeaderBoardFinal::playProAppear() {
    playAppear(_names.PRO, PRO_LEAGUE);
}

void LeaderBoardFinal::playChampAppear() {
    playAppear(_names.CHAMPIONS, CHAMPIONS_LEAGUE);
}

void LeaderBoardFinal::playRookieReverse() {
    playPaging(_names.ROOKIE_REVERSE, ROOKIE_LEAGUE);
}

void LeaderBoardFinal::playProreverse() {
    playPaging(_names.PRO_REVERSE, PRO_LEAGUE);
}

void LeaderBoardFinal::playRookieDisAppear() {
    hideAtEnd(_names.ROOKIE_EXIT);
}

void LeaderBoardFinal::playProDiAppear() {
    hideAtEnd(_names.PRO_EXIT);
}

void LeaderBoardFinal::playChampDisAppear() {
    hideAtEnd(_names.CHAMPIONS_EXIT);
}

void LeaderBoardFinal::playInfiniteLoader() {
    auto* board = panelkit::find(this, _names.LOADING_BOARD, OWNER);
    if (!board)
        return;
    board->setVisible(true);
    if (!loaderTimeline_)
        loaderTimeline_ = panelkit::runTimeline(board, text(_names.LOADER_TIMELINE), OWNER);
    panelkit::play(loaderTimeline_.get(), _names.LOADER_ANIMATION, true, OWNER);
}

void LeaderBoardFinal::stopInfiniteLoader() {
    if (auto* board = panelkit::lookup(this, _names.LOADING_BOARD)) {
        board->setVisible(false);
        board->stopAllActions();
    }
    // stopAllActions has ended the timeline on the board. Dropping it makes the next
    // playInfiniteLoader create and run a new one.
    loaderTimeline_ = nullptr;
}

void LeaderBoardFinal::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != TouchType::ENDED)
        return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node)
        return;
    const auto& name = node->getName();
    // The arrows step through rookie, pro and champions without wrapping: right on champions and
    // left on rookie match no branch and do nothing.
    const int league = getFlag();
    if (name == _names.RIGHT_PHONE || name == _names.RIGHT_TABLET) {
        if (league == ROOKIE_LEAGUE)
            playProAppear();
        else if (league == PRO_LEAGUE)
            playChampAppear();
    } else if (name == _names.LEFT_PHONE || name == _names.LEFT_TABLET) {
        if (league == CHAMPIONS_LEAGUE)
            playProreverse();
        else if (league == PRO_LEAGUE)
            playRookieReverse();
    } else if (name == _names.ROOKIE_CLOSE) {
        playRookieDisAppear();
    } else if (name == _names.PRO_CLOSE) {
        playProDiAppear();
    } else if (name == _names.CHAMP_CLOSE) {
        playChampDisAppear();
    } else if (name == _names.BLACKOUT) {
        if (league == ROOKIE_LEAGUE)
            playRookieDisAppear();
        else if (league == PRO_LEAGUE)
            playProDiAppear();
        else
            playChampDisAppear();
    }
}

void LeaderBoardFinal::onLeaderboardLoadComplete(const rapidjson::Document& document) {
    ServerAnswer answer(document);
    if (answer.result() != "1")
        return;
    // A league the answer lacks (or spoils) shows no players rather than the scene's placeholders.
    const rapidjson::Value none(rapidjson::kArrayType);
    // Leagues are filled in order, and champions has to come after pro because its fill may hide
    // the message that the pro fill has just shown.
    for (size_t league = 0; league < kLeagues.size(); ++league) {
        auto* entries = answer.array(_names.LEAGUE_KEYS[league]);
        fillLeague(league, entries ? *entries : none);
    }
    stopInfiniteLoader();
}

void LeaderBoardFinal::fillLeague(size_t league, const rapidjson::Value& entries) {
    auto* popup = panelkit::find(this, kLeagues[league].popup, OWNER);
    if (!popup)
        return;
    auto* message = panelkit::lookup(popup, _names.MESSAGE);
    auto* base = panelkit::lookup(popup, kLeagues[league].base);
    bool ownShown = false;
    // Indexed by row number from 1, hence the extra element; slot 0 stays unused.
    std::array<bool, ROWS + 1> filled{};
    const auto list = entries.GetArray();
    for (rapidjson::SizeType index = 0; index < list.Size(); ++index) {
        // Rows past the last show nothing, except the player's own entry, which takes the last.
        int row = static_cast<int>(std::min<rapidjson::SizeType>(index + 1, ROWS));
        auto entry = readEntry(list[index]);
        // Index 0 goes to row 1 and index ROWS - 1 to row ROWS. From index ROWS on, only the
        // player's own entry passes, and only if it has not been shown already; it then overwrites
        // what the last row held.
        if (!entry || (index >= ROWS && (!entry->own || ownShown)))
            continue;
        auto* rowNode = panelkit::lookup(popup, rowName(row));
        if (!rowNode) {
            panelkit::log(OWNER, "the scene file has no row \"" + rowName(row) + "\"");
            continue;
        }
        filled[row] = true;
        const engine::Color4B* color = entry->own ? &kOwnColor : nullptr;
        auto set = [&](std::string_view name, const std::string& value) {
            auto* label = dynamic_cast<engine::ui::Text*>(panelkit::lookup(rowNode, name));
            if (!label)
                return;
            // try_emplace stores the label's colour the first time it is filled and leaves it
            // alone later. A row that was yellow for the player in one fill therefore gets its
            // original colour back when the next fill puts someone else there.
            auto known = defaultColors_.try_emplace(label, label->getTextColor()).first;
            label->setString(value);
            label->setTextColor(color ? *color : known->second);
        };
        set(_names.RANK, std::to_string(entry->rank));
        set(_names.NAME, entry->nick);
        set(_names.CHIPS, std::to_string(entry->chips));
        set(_names.LEVEL, std::to_string(entry->level));
        setPicture(rowNode, entry->pic);
        // The last row is not revealed here. It is reserved for the player's own entry and appears
        // further down, when that entry ranks below the top six.
        if (row < ROWS)
            rowNode->setVisible(true);
        if (!entry->own)
            continue;
        ownShown = true;
        // Rank 6 is below 7 and gets the message, with the base hidden; rank 7 shows the base and
        // the player's row instead. The test uses the rank the server sent, not the row position.
        if (entry->rank < kTopRanks + 1) {
            if (auto* line = dynamic_cast<engine::ui::Text*>(message ? panelkit::lookup(message, _names.MESSAGE)
                                                                     : nullptr))
                line->setString(text(_names.TOP_SIX_MESSAGE));
            if (message)
                message->setVisible(true);
            if (base)
                base->setVisible(false);
        } else {
            if (base)
                base->setVisible(true);
            rowNode->setVisible(true);
        }
    }
    // Rows without an entry stay empty.
    for (int row = 1; row < ROWS; ++row)
        if (!filled[row])
            if (auto* rowNode = panelkit::lookup(popup, rowName(row)))
                rowNode->setVisible(false);
    auto* lastRow = panelkit::lookup(popup, rowName(ROWS));
    // A player missing from the pro list sees the popup's message, and the last row, which may
    // hold someone else's entry, is hidden.
    if (league == kPro && !ownShown) {
        if (message)
            message->setVisible(true);
        if (lastRow)
            lastRow->setVisible(false);
    }
    if (league == kChampions) {
        if (message)
            message->setVisible(true);
        // A player found among the champions needs no message in the pro popup, where the pro fill
        // showed it because they were missing from that list.
        if (ownShown) {
            if (auto* proMessage = panelkit::lookup(this, text(_names.PRO_POPUP) + "/" + text(_names.MESSAGE)))
                proMessage->setVisible(false);
        } else if (lastRow) {
            lastRow->setVisible(false);
        }
    }
}

void LeaderBoardFinal::setPicture(engine::Node* row, std::string_view pic) {
    auto* sprite = dynamic_cast<engine::Sprite*>(panelkit::lookup(row, _names.PIC));
    if (!sprite)
        return;
    // A new fill starts from the row's own picture; a download still on its way is for an older one.
    auto known = defaultPictures_.try_emplace(sprite, sprite->getTextureFile()).first;
    // The file recorded at the first fill is reused later, even after a local picture has replaced
    // the sprite's texture.
    sprite->setTexture(known->second);
    sprite->setVisible(true);
    // The downloaded picture is a separate child of the row, so resetting the sprite alone would
    // leave the previous player's picture on top.
    if (auto* old = row->getChildByName(_names.DOWNLOADED_PIC))
        old->removeFromParent();
    // The counter is shared by all sprites. If a row gets 5 in one fill and 20 in the next, a
    // download started with 5 no longer matches and is discarded.
    const unsigned generation = ++pictureGeneration_;
    pictureGenerations_[sprite] = generation;
    const std::string value(pic);
    // A value containing "http" is handled as a link and never tried as a file name. The stricter
    // prefix test then decides whether it is fetched; otherwise the default picture stays.
    if (value.find("http") != std::string::npos) {
        if (isDownloadLink(trim(value)))
            loadImageFromNetwork(text(_names.IMAGE_TAG), trim(value), sprite);
        else
            panelkit::log(OWNER, "a picture link that is neither http nor https is not fetched");
        return;
    }
    const std::string name = trim(value);
    // A name that is refused or has no file leaves the default picture in place.
    if (isLocalPictureName(name) && engine::FileUtils::getInstance()->isFileExist(name))
        sprite->setTexture(name);
}

void LeaderBoardFinal::loadImageFromNetwork(const std::string& tag, const std::string& url, engine::Sprite* sprite) {
    if (!isDownloadLink(url))
        return;
    engine::HttpRequest request;
    request.setUrl(url);
    request.setRequestType(engine::HttpRequest::Type::GET);
    request.setTag(tag);
    auto alive = life_.watch();
    // Keeps the sprite alive until the response, even if its row is removed meanwhile. The
    // generation is copied now, because the map may hold a newer one by then.
    engine::RefPtr<engine::Sprite> keep(sprite);
    const unsigned generation = pictureGenerations_[sprite];
    request.setResponseCallback([this, alive, keep, generation](const engine::HttpResponse& response) {
        if (!alive.expired())
            onLoadImageComplete(response, keep.get(), generation);
    });
    engine::HttpClient::getInstance()->send(std::move(request));
}

void LeaderBoardFinal::onLoadImageComplete(const engine::HttpResponse& response, engine::Sprite* sprite,
                                           unsigned generation) {
    auto* board = panelkit::lookup(this, _names.LEADERBOARD);
    // Only a complete 200 answer to a picture request is used, and only while the leaderboard is
    // on screen. The sprite needs a parent because the picture is added to that row, and a sprite
    // kept alive by the request may have lost its own.
    if (!response.isSucceed() || response.getResponseCode() != 200 || response.getTag() != _names.IMAGE_TAG ||
        !entered_ || !board || !board->isVisible() || !sprite || !sprite->getParent())
        return;
    auto current = pictureGenerations_.find(sprite);
    if (current == pictureGenerations_.end() || current->second != generation)
        return;
    auto* row = sprite->getParent();
    auto* popup = row->getParent();
    // Row names repeat in each league, so the name of the row's parent is part of the file name to
    // keep the pictures apart.
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + "leaderboard_" +
                             (popup ? popup->getName() : std::string()) + "_" + row->getName() + ".png";
    const auto& body = response.getResponseData();
    if (!engine::FileUtils::getInstance()->writeDataToFile(engine::Data(body.begin(), body.end()), path))
        return;
    auto* textures = engine::TextureCache::getInstance();
    // Each fill of this row writes to the same path. A texture cached from an earlier download has
    // to go first, or the old picture would be shown again.
    textures->removeTextureForKey(path);
    auto picture = panelkit::makeRoundedPicture(path, {PICTURE_SIDE, PICTURE_RADIUS, PICTURE_SEGMENTS});
    if (!picture) {
        panelkit::log(OWNER, "a downloaded picture is not a picture");
        return;
    }
    picture->setName(text(_names.DOWNLOADED_PIC));
    picture->setPosition(PICTURE_POSITION);
    // Replaces rather than stacks, and only after the new picture was built; an unreadable
    // download returns earlier and leaves the row unchanged.
    if (auto* old = row->getChildByName(_names.DOWNLOADED_PIC))
        old->removeFromParent();
    row->addChild(picture);
}

engine::RefPtr<engine::DrawNode> LeaderBoardFinal::createRoundedRectMaskNode(engine::Size size, float radius,
                                                                             float borderWidth, int segments) const {
    return panelkit::createRoundedRectMaskNode(size, radius, borderWidth, segments);
}

void LeaderBoardFinal::appendCubicBezier(std::vector<engine::Vec2>& points, engine::Vec2 from,
                                         engine::Vec2 control1, engine::Vec2 control2, engine::Vec2 to,
                                         int segments) const {
    panelkit::appendCubicBezier(points, from, control1, control2, to, segments);
}
