/*
 * Runs a chip shop from opening to the outcome of a purchase. onEnter finds the scene's nodes and
 * subscribes to store events; showBuyScreen plays the opening and calls updateProducts, which asks
 * the server while the list is empty and otherwise sorts it and fills the rows. The answer arrives
 * in onUpdateProductsComplete, which calls updateProducts again to draw. Row taps move the choice,
 * buyChips starts its purchase and blocks the button, and the event listeners unblock it. Rows and
 * serverProducts_ share one index, which ties a chosen row to its product.
 */
#include "ui/buy/BuyScreen.h"

#include "core/ManagerConstants.h"
#include "core/UtilConstants.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/Button.h"
#include "platform/engine/CheckBox.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Text.h"
#include "player/ServerAnswer.h"
#include "player/ServerTables.h"
#include "ui/buy/BuyScreenController.h"

#include <algorithm>

namespace {

constexpr std::string_view OWNER = "BuyScreen";
const auto& events = ManagerConstants::_customListenerNames;
const auto& lpEvents = ManagerConstants::_lpEventNames;
const ServerProductKeys productKeys;
const ResponseKeys answerKeys;
constexpr std::string_view FLAG_ON = "1";
constexpr std::string_view SUCCESS = "1";

// A member as text: the server writes most values as texts, some as numbers.
std::optional<std::string> field(const rapidjson::Value& row, std::string_view key) {
    // The length is passed along because a string_view need not end in a null character.
    auto member = row.FindMember(rapidjson::Value(rapidjson::StringRef(key.data(), key.size())));
    if (member == row.MemberEnd())
        return std::nullopt;
    const auto& value = member->value;
    if (value.IsString())
        return std::string(value.GetString(), value.GetStringLength());
    // Fractions, booleans, nulls and numbers beyond the int range fall through to nullopt, so
    // callers treat them like an absent member.
    if (value.IsInt())
        return std::to_string(value.GetInt());
    return std::nullopt;
}

// Absent, unparsable and negative values all fail; a parsed 0 passes.
bool isCount(const std::optional<std::string>& text) {
    if (!text)
        return false;
    auto number = parseInteger(*text);
    return number && *number >= 0;
}

int totalChips(const BuyScreen::_serverProduct& product) {
    return parseInteger(product.tc).value_or(0);
}

void setText(engine::ui::Text* text, std::string value) {
    if (text)
        text->setString(std::move(value));
}

// The node may be an ImageView or a plain Sprite, and each takes its texture through a different
// call. Another type keeps its look and is only made visible.
void showImage(engine::Node* node, std::string_view file) {
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(node))
        image->loadTexture(std::string(file));
    else if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        sprite->setTexture(std::string(file));
    panel::setVisible(node, true);
}

} // namespace

engine::RefPtr<BuyScreen> BuyScreen::create() {
    return engine::RefPtr<BuyScreen>(new BuyScreen);
}

// Withdraws the plain pointer the controller keeps, which would otherwise dangle.
BuyScreen::~BuyScreen() {
    BuyScreenController::forget(this);
}

void BuyScreen::onEnter() {
    engine::Node::onEnter();
    // Must come before the timelines, because the loader's timeline runs on loader_.
    lookUpNodes();
    timeline_ = panel::timeline(_names.SCENE_FILE, OWNER);
    if (timeline_)
        runAction(timeline_);
    loaderTimeline_ = panel::timeline(_names.LOADER_FILE, OWNER);
    if (loaderTimeline_ && loader_)
        loader_->runAction(loaderTimeline_);
    regCustomEventListener();
    engine::AudioEngine::getInstance()->preloadEffect(_names.BALANCE_SOUND);
}

// The listeners go first because their callbacks hold a bare this. The timelines are dropped too,
// and the next onEnter loads new ones.
void BuyScreen::onExit() {
    unRegCustomEventListener();
    stopGlow();
    timeline_ = nullptr;
    loaderTimeline_ = nullptr;
    engine::Node::onExit();
}

void BuyScreen::lookUpNodes() {
    background_ = panel::find(this, _names.BACKGROUND, OWNER);
    blackoutLoading_ = panel::find(background_, _names.BLACKOUT_LOADING, OWNER);
    loader_ = panel::find(background_, _names.LOADER, OWNER);
    buyButton_ = panel::find<engine::ui::Button>(background_, _names.BUY_BUTTON, OWNER);
    saleTag_ = panel::find(background_, _names.SALE_TAG, OWNER);
    glow_ = panel::find(background_, _names.GLOW, OWNER);
    for (int index = 0; index < ROWS; ++index) {
        auto& row = rows_[index];
        // Index 0 is the node "Buy1" and index 5 is "Buy6". Child names repeat in every row, so
        // each child is searched for beneath its own row.
        row.node = panel::find(background_, std::string(_names.ROW_PREFIX) + std::to_string(index + 1), OWNER);
        row.chips = panel::find<engine::ui::Text>(row.node, _names.CHIPS, OWNER);
        row.tag = panel::find<engine::ui::Text>(row.node, _names.TAG, OWNER);
        row.price = panel::find<engine::ui::Text>(row.node, _names.PRICE, OWNER);
        row.free = panel::find<engine::ui::Text>(row.node, _names.FREE, OWNER);
        row.badge = panel::find(row.node, _names.BADGE, OWNER);
        row.checkBox = panel::find<engine::ui::CheckBox>(row.node, _names.CHECK_BOX, OWNER);
        row.selected = panel::find(row.node, _names.SELECTED, OWNER);
        // The row takes the tap: a check box flips itself after reporting it, which would undo
        // the radio choice.
        if (row.checkBox && row.node != row.checkBox)
            row.checkBox->setTouchEnabled(false);
    }
}

// Maps the callback names of the scene file to handlers. Buy and close share one handler, which
// tells them apart by node name; an unknown name yields nullptr.
engine::ui::Widget::ccWidgetTouchCallback BuyScreen::onLocateTouchCallback(const std::string& callbackName) {
    if (callbackName == _names.BUTTON_CALLBACK || callbackName == _names.CLOSE_CALLBACK)
        return [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { onButtonTouched(sender, type); };
    if (callbackName == _names.ROW_CALLBACK)
        return [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            onCheckboxTouched(sender, type);
        };
    return nullptr;
}

void BuyScreen::showBuyScreen() {
    // The flag is only ever raised here, so a sale announced by an earlier product answer still
    // counts when isServerSale says no.
    if (PlayerDataManager::getInstance()->isServerSale())
        sale_ = true;
    if (sale_) {
        // The sale picture is looked for in writable storage. If it is not there, the background
        // stays as it is and only the tag marks the sale.
        auto saleImage = engine::FileUtils::getInstance()->getWritablePath() +
                         std::string(UtilConstants::SALE_IMAGE_NAME);
        if (engine::FileUtils::getInstance()->isFileExist(saleImage))
            showImage(background_, saleImage);
        panel::setVisible(saleTag_, true);
    }
    setVisible(true);
    panel::play(timeline_.get(), _names.START, false, OWNER);
    // Follows setVisible because an answer draws the rows only on a visible screen; on a hidden
    // one it is merely stored.
    updateProducts();
    // Each opening loads a new glow timeline, so the previous one is stopped first to keep two
    // from running on the same node.
    stopGlow();
    glowTimeline_ = panel::timeline(_names.GLOW_FILE, OWNER);
    if (glowTimeline_ && glow_) {
        glow_->runAction(glowTimeline_);
        panel::play(glowTimeline_.get(), _names.GLOW_LOOP, true, OWNER);
    }
}

// The screen stays visible while the closing animation plays, and hide runs at its end. Without
// that animation the end callback would never come, so hide runs at once.
void BuyScreen::hideBuyScreen() {
    auto hide = [this] {
        setVisible(false);
        stopGlow();
    };
    if (!timeline_ || !timeline_->IsAnimationInfoExists(std::string(_names.END))) {
        panel::diagnose(OWNER, "no animation: " + std::string(_names.END));
        hide();
        return;
    }
    timeline_->setAnimationEndCallFunc(std::string(_names.END), hide);
    timeline_->play(std::string(_names.END), false);
}

// Can be called repeatedly: after the first call the pointer is null and there is nothing left to
// stop.
void BuyScreen::stopGlow() {
    if (glowTimeline_ && glow_)
        glow_->stopAction(glowTimeline_.get());
    glowTimeline_ = nullptr;
}

void BuyScreen::showLoader() {
    panel::setVisible(blackoutLoading_, true);
    panel::setVisible(loader_, true);
    if (loaderTimeline_)
        panel::play(loaderTimeline_.get(), _names.LOADER_LOOP, true, OWNER);
}

// Pausing keeps the endless loop from running unseen; showLoader plays it again.
void BuyScreen::hideLoader() {
    panel::setVisible(blackoutLoading_, false);
    panel::setVisible(loader_, false);
    if (loaderTimeline_)
        loaderTimeline_->pause();
}

void BuyScreen::setBuyEnabled(bool enabled) {
    if (!buyButton_)
        return;
    buyButton_->setEnabled(enabled);
    buyButton_->setBright(enabled);
}

void BuyScreen::updateProducts() {
    if (serverProducts_.empty()) {
        showLoader();
        // An answer is already on its way and will fill the rows, so no second request is sent.
        if (requestWaiting_)
            return;
        requestWaiting_ = true;
        // The callback holds a counted reference, so the screen stays alive for the answer even if
        // it leaves the scene meanwhile.
        engine::RefPtr<BuyScreen> self(this);
        PlayerDataManager::getInstance()->getIAPFromServer(
            [self](const rapidjson::Document& document) { self->onUpdateProductsComplete(document); });
        return;
    }
    hideLoader();
    auto store = PlayerDataManager::getInstance()->getIAPPrdoucts();
    // Largest total first, with equal totals kept in list order: 500, 2000, 500 becomes 2000, the
    // first 500, then the second. The member itself is sorted, not a copy, because buyChips uses a
    // row's index to find its product.
    std::stable_sort(serverProducts_.begin(), serverProducts_.end(), sortServerProduct);
    for (int index = 0; index < ROWS; ++index) {
        auto& row = rows_[index];
        if (index >= static_cast<int>(serverProducts_.size())) {
            // Fewer packs than rows: the rows left over are not offered.
            panel::setVisible(row.node, false);
            // buyChips looks for a selected check box without asking whether its row is visible,
            // so a hidden row must not keep its tick.
            if (row.checkBox)
                row.checkBox->setSelected(false);
            continue;
        }
        showRow(row, serverProducts_[index], store);
    }
}

void BuyScreen::showRow(Row& row, const _serverProduct& product,
                        const std::vector<PlayerDataManager::StoreProduct>& store) {
    panel::setVisible(row.node, true);
    // The price shown is the store's, matched by product id. An id missing from the store list
    // shows the NO_PRICE text instead.
    auto priced = std::find_if(store.begin(), store.end(),
                               [&](const PlayerDataManager::StoreProduct& item) { return item.id == product.id; });
    setText(row.chips, product.c);
    setText(row.tag, product.t);
    setText(row.free, product.f);
    setText(row.price, priced != store.end() ? priced->price : std::string(_names.NO_PRICE));
    if (product.bv == FLAG_ON)
        showImage(row.badge, _names.BEST_VALUE_IMAGE);
    // Both flags can be on. The two images share one badge node, so the later call wins and the
    // row shows "most popular".
    const bool popular = product.mp == FLAG_ON;
    if (popular)
        showImage(row.badge, _names.MOST_POPULAR_IMAGE);
    if (product.bv != FLAG_ON && !popular)
        panel::setVisible(row.badge, false);
    // The popular product starts out chosen, and each redraw resets the player's choice to it.
    // With no popular product nothing is ticked, and buyChips does nothing until a row is tapped.
    if (row.checkBox)
        row.checkBox->setSelected(popular);
    panel::setVisible(row.selected, popular);
}

// Strictly greater, since a sort comparator must return false for equal elements.
bool BuyScreen::sortServerProduct(const _serverProduct& a, const _serverProduct& b) {
    return totalChips(a) > totalChips(b);
}

std::vector<BuyScreen::_serverProduct> BuyScreen::readProducts(const rapidjson::Value& rows) {
    std::vector<_serverProduct> products;
    if (!rows.IsArray())
        return products;
    for (const auto& element : rows.GetArray()) {
        if (!element.IsObject())
            continue;
        auto id = field(element, productKeys.ID);
        auto chips = field(element, productKeys.CHIPS);
        auto total = field(element, productKeys.TOTAL_CHIPS);
        auto free = field(element, productKeys.FREE);
        // An absent or empty free amount is accepted, but one that is given must be a count like
        // the other two.
        if (!id || id->empty() || !isCount(chips) || !isCount(total) || (free && !free->empty() && !isCount(free))) {
            panel::diagnose(OWNER, "product row left out: " + id.value_or("(no id)"));
            continue;
        }
        _serverProduct product{*id,
                               *chips,
                               free.value_or(""),
                               field(element, productKeys.PRICE).value_or(""),
                               field(element, productKeys.TAG).value_or(""),
                               *total,
                               field(element, productKeys.BEST_VALUE).value_or(""),
                               field(element, productKeys.MOST_POPULAR).value_or("")};
        // Runs only after the row has passed the checks, so a broken repeat does not remove a good
        // earlier row. Ids A, B, A leave B and then the second A, because the repeat is appended.
        std::erase_if(products, [&](const _serverProduct& earlier) { return earlier.id == product.id; });
        products.push_back(std::move(product));
    }
    return products;
}

void BuyScreen::onUpdateProductsComplete(const rapidjson::Document& document) {
    // Cleared before the result is checked, so a failed answer does not block the next request.
    requestWaiting_ = false;
    ServerAnswer answer(document);
    if (answer.result() != SUCCESS)
        return;
    if (auto* rows = answer.array(answerKeys.PRODUCTS)) {
        serverProducts_ = readProducts(*rows);
        if (serverProducts_.empty()) {
            // Nothing to sell: asking again would only bring the same answer.
            hideLoader();
            for (auto& row : rows_)
                panel::setVisible(row.node, false);
        } else if (isVisible()) {
            // The list is filled by now, so this call draws the rows instead of asking again. A
            // hidden screen keeps the list for its next opening.
            updateProducts();
        }
    }
    // showBuyScreen reads this flag, so the tag and the sale picture follow at the next opening.
    if (answer.text(answerKeys.SALE) == answerKeys.SALE_ON)
        sale_ = true;
}

// Compares pointers, not names, and accepts either the row or its check box. Null or a foreign
// node gives nullopt.
std::optional<int> BuyScreen::rowOf(engine::Node* node) const {
    for (int index = 0; index < ROWS; ++index)
        if (node && (rows_[index].node == node || rows_[index].checkBox == node))
            return index;
    return std::nullopt;
}

void BuyScreen::onCheckboxTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED)
        return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node)
        return;
    // The name is only a first sieve: "BuyChipsBtn" also begins with "Buy", and rowOf then turns
    // it away because it is no row.
    const bool isRow = node->getName().starts_with(_names.ROW_PREFIX);
    const bool isCheckBox = node->getName() == _names.CHECK_BOX;
    if (!isRow && !isCheckBox)
        return;
    if (auto index = rowOf(node))
        select(*index);
}

// Ticks the given row and clears others that were ticked. With index 1 ticked, select(4) ticks 4
// and clears 1; choosing the ticked row again leaves it ticked.
void BuyScreen::select(int index) {
    for (int other = 0; other < ROWS; ++other) {
        auto& row = rows_[other];
        if (other == index) {
            panel::setVisible(row.selected, true);
            if (row.checkBox)
                row.checkBox->setSelected(true);
            continue;
        }
        if (row.checkBox && row.checkBox->isSelected()) {
            row.checkBox->setSelected(false);
            panel::setVisible(row.selected, false);
        }
    }
}

void BuyScreen::onButtonTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // One press reports several phases; acting on the release alone gives one action per tap.
    if (type != engine::ui::Widget::TouchEventType::ENDED)
        return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node)
        return;
    if (node->getName() == _names.BUY_BUTTON)
        buyChips();
    else if (node->getName() == _names.CLOSE || node->getName() == _names.BLACKOUT)
        hideBuyScreen();
}

void BuyScreen::buyChips() {
    // The ticks themselves record the choice; no separate index is stored that would have to be
    // kept in step.
    auto chosen = std::find_if(rows_.begin(), rows_.end(),
                               [](const Row& row) { return row.checkBox && row.checkBox->isSelected(); });
    if (chosen == rows_.end())
        return;
    // The row's position is also its product's index. The bounds check covers a list that is empty
    // or shorter than the rows.
    const auto index = static_cast<size_t>(chosen - rows_.begin());
    if (index >= serverProducts_.size() || serverProducts_[index].id.empty())
        return;
    showLoader();
    PlayerDataManager::getInstance()->buyProduct(serverProducts_[index].id);
    PlayerDataManager::getInstance()->getLpHelperInstance()->trackEvent(std::string(lpEvents.PURCHASE_INITIATED));
    // Keeps further taps from starting another purchase; the unblock step of the store listeners
    // turns the button on again.
    setBuyEnabled(false);
}

void BuyScreen::regCustomEventListener() {
    // Undoes the loader and the disabled button of buyChips, whatever the outcome of the purchase.
    auto unblock = [this] {
        hideLoader();
        setBuyEnabled(true);
    };
    // Success closes the screen and plays the balance sound. The sound does not depend on
    // visibility, so it is heard even if the player closed the shop first.
    listeners_.listen(events.IAPSUCCESS, [this, unblock](engine::EventCustom*) {
        unblock();
        if (isVisible())
            hideBuyScreen();
        engine::AudioEngine::getInstance()->playEffect(_names.BALANCE_SOUND);
    });
    // After a failure or a cancellation the screen stays open, with the choice intact for another
    // try.
    listeners_.listen(events.IAPFAIL, [unblock](engine::EventCustom*) { unblock(); });
    listeners_.listen(events.IAPCANCEL, [unblock](engine::EventCustom*) { unblock(); });
    // Closes the screen as success does, but without the balance sound.
    listeners_.listen(events.IAPUNVERIFIED, [this, unblock](engine::EventCustom*) {
        unblock();
        if (isVisible())
            hideBuyScreen();
    });
}

void BuyScreen::unRegCustomEventListener() {
    listeners_.removeAll();
}
