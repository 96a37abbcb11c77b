/*
 * Declares a shop screen whose file, node, animation and callback names sit in one table, _names,
 * and whose state is a product list, a fixed set of rows and a few flags. Callers open it with
 * showBuyScreen and close it with hideBuyScreen, while onLocateTouchCallback supplies the scene's
 * touch handlers. Nodes and timelines are fetched in onEnter, so opening belongs after the screen
 * has entered the scene.
 */
#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Node.h"
#include "platform/engine/WidgetCallBackHandlerProtocol.h"
#include "player/PlayerDataManager.h"
#include "ui/PanelSupport.h"

#include <array>
#include <optional>
#include <rapidjson/document.h>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {
class Button;
class CheckBox;
class ImageView;
class Text;
} // namespace engine::ui

// Names the buy screen looks up in its scene file, plays and shows.
struct BuyScreenNames {
    std::string_view SCENE_FILE = "Buy/Buy1/Buy1.csb";
    std::string_view GLOW_FILE = "Buy/Buy1/BuyGlow.csb";
    std::string_view LOADER_FILE = "LoaderScene/LoaderInfiniteNode1/LoaderInfiniteNode3.csb";
    std::string_view BEST_VALUE_IMAGE = "Buy/Buy1/Graphics and Particles/bestValue.png";
    std::string_view MOST_POPULAR_IMAGE = "Buy/Buy1/Graphics and Particles/mostPopular.png";
    // Preloaded in onEnter and played when a purchase succeeds.
    std::string_view BALANCE_SOUND = "Audio/LobbyAudio/BalanceUpdate.wav";

    std::string_view BACKGROUND = "buyScreenBg";
    std::string_view BLACKOUT_LOADING = "BuyScreenBlackout";
    std::string_view LOADER = "BuyLoader";
    std::string_view BUY_BUTTON = "BuyChipsBtn";
    std::string_view SALE_TAG = "SaleTag";
    std::string_view GLOW = "BuyGlow";
    std::string_view CLOSE = "CloseBtn";
    std::string_view BLACKOUT = "Blackout";
    // A number from 1 to ROWS is appended, giving "Buy1" to "Buy6". Other node names share this
    // beginning, so it does not identify a row by itself.
    std::string_view ROW_PREFIX = "Buy";
    std::string_view CHIPS = "Value1";
    std::string_view TAG = "Value1a";
    std::string_view PRICE = "Total1";
    std::string_view FREE = "Percentage1";
    // One node serves both badge images; showRow swaps the texture.
    std::string_view BADGE = "bestValue1";
    std::string_view CHECK_BOX = "CheckBox1";
    std::string_view SELECTED = "RedState";
    // Stands in the price field while the store list has no product with the row's id.
    std::string_view NO_PRICE = "Loading";

    std::string_view START = "BuyStart";
    std::string_view END = "BuyEnd";
    std::string_view GLOW_LOOP = "Glow";
    std::string_view LOADER_LOOP = "InfiniteLoaderAnimation";

    // These three must match the callback names in the scene file, since onLocateTouchCallback
    // compares them literally.
    std::string_view BUTTON_CALLBACK = "on_buy_chips_btn";
    std::string_view CLOSE_CALLBACK = "on_close_btn_touch";
    std::string_view ROW_CALLBACK = "product_checkbox";
};

// The chip-pack shop: six rows from the game server's product list, priced from the store's
// products, one chosen like a radio button, bought through the store plug-in.
class BuyScreen : public engine::Node, public engine::WidgetCallBackHandlerProtocol {
public:
    using _serverProduct = PlayerDataManager::_serverProduct;
    static constexpr BuyScreenNames _names{};
    // The scene needs this many row nodes. Products beyond it stay in the list but get no row.
    static constexpr int ROWS = 6;

    static engine::RefPtr<BuyScreen> create();
    ~BuyScreen() override;

    void onEnter() override;
    void onExit() override;
    engine::ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& callbackName) override;

    void showBuyScreen();
    void hideBuyScreen();
    // Asks the server if the list is empty, otherwise redraws the rows. A redraw also resets the
    // choice to the popular product.
    void updateProducts();
    void buyChips();
    void onButtonTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onCheckboxTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onUpdateProductsComplete(const rapidjson::Document& document);
    void regCustomEventListener();
    void unRegCustomEventListener();
    // Orders by total chips, largest first.
    static bool sortServerProduct(const _serverProduct& a, const _serverProduct& b);

    // Rows of a product answer that a shop can sell: an id, and chips and total chips as whole
    // numbers of at least 0 (free chips too when given); a repeated id keeps its last row, as
    // crediting does.
    static std::vector<_serverProduct> readProducts(const rapidjson::Value& rows);

    // In server order until updateProducts sorts it in place. The reference sees later changes,
    // and a new answer replaces the contents.
    const std::vector<_serverProduct>& getServerProducts() const { return serverProducts_; }
    bool isSale() const { return sale_; }

private:
    // The nodes of one row, all owned by the scene. A pointer may be null, so texts and check
    // boxes are tested before use.
    struct Row {
        engine::Node* node = nullptr;
        engine::ui::Text* chips = nullptr;
        engine::ui::Text* tag = nullptr;
        engine::ui::Text* price = nullptr;
        engine::ui::Text* free = nullptr;
        engine::Node* badge = nullptr;
        engine::ui::CheckBox* checkBox = nullptr;
        engine::Node* selected = nullptr;
    };

    BuyScreen() = default;
    void lookUpNodes();
    void showLoader();
    void hideLoader();
    void setBuyEnabled(bool enabled);
    void showRow(Row& row, const _serverProduct& product, const std::vector<PlayerDataManager::StoreProduct>& store);
    void select(int index);
    std::optional<int> rowOf(engine::Node* node) const;
    void stopGlow();

    // After a redraw, the product at an index belongs to the row at that index; reordering the
    // list without redrawing would make buyChips buy a different pack from the one shown.
    std::vector<_serverProduct> serverProducts_;
    bool sale_ = false;
    // True from sending a product request until its answer arrives, which keeps repeated openings
    // from sending more.
    bool requestWaiting_ = false;
    // Plain pointers into the scene tree, looked up again on each onEnter.
    engine::Node* background_ = nullptr;
    engine::Node* blackoutLoading_ = nullptr;
    engine::Node* loader_ = nullptr;
    engine::ui::Button* buyButton_ = nullptr;
    engine::Node* saleTag_ = nullptr;
    engine::Node* glow_ = nullptr;
    std::array<Row, ROWS> rows_{};
    // Counted references keep the timelines usable between plays; onExit releases them.
    engine::RefPtr<engine::ActionTimeline> timeline_;
    engine::RefPtr<engine::ActionTimeline> loaderTimeline_;
    engine::RefPtr<engine::ActionTimeline> glowTimeline_;
    panel::EventListeners listeners_;
};
