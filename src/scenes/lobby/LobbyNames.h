/*
 * Collects the texts by which the lobby code addresses its assets, as default values of one struct
 * that the lobby reads through LobbyScene::_names. Node names are passed as lists to
 * LobbyScene::find, which goes down one child per name; animation names go to playOn together with
 * the timeline that holds them. The arrays are read by position, with the layout number or the bet
 * number as index, so their order is part of the contract. Names are matched as text, so an entry
 * and the asset it names have to change together.
 */
#pragma once

#include <array>
#include <string_view>

// Fixed texts of the lobby: scene files, node names, animations, sounds, stored keys and messages.
// Node paths are names from the lobby's root node, joined by "/".
struct LobbySceneNames {
    // Scene files by layout number, and the bet-selection timelines of the same layouts.
    std::array<std::string_view, 5> _lobbyScenes{
        "Lobby/iPadLobby.csb", "Lobby/Lobby.csb", "Lobby/LobbyAndroid960x640.csb",
        "Lobby/LobbyAndroid1280x800.csb", "Lobby/LobbyAndroid1024x600.csb"};
    // Indexed with the same layout_ as the scene files, so both lists must keep the same order.
    // Layout 2, for example, pairs LobbyAndroid960x640.csb with SelectBet960x640.csb.
    std::array<std::string_view, 5> _selectBetTimelines{
        "SelectBet/SelectBet1024.csb", "SelectBet/SelectBet.csb", "SelectBet/SelectBet960x640.csb",
        "SelectBet/SelectBet1280/SelectBet.csb", "SelectBet/SelectBet1024x600.csb"};
    // Overlay file, overlay in, overlay out, pointer file, pointer loop.
    std::array<std::string_view, 5> _nodePath{"Lobby/BlackoutForPlay.csb", "MessageIn", "MessageOut",
                                              "GameScene/Arrow.csb", "ArrowMove"};

    // Replaces the inner background image when width divided by height is at least 1.45: 960x640
    // gives 1.5 and takes it, 1024x768 gives about 1.33 and keeps the image of the scene file.
    std::string_view wideBackground = "Backgroud/Graphics And Particles/Background2.jpg";

    // Timelines the lobby keeps while it is entered.
    std::string_view coinsTimeline = "CoinAnimations/WelcomeBonusCoins.csb";
    // Loops on the offlinePlug node while the offline message is shown.
    std::string_view offlineTimeline = "ConnectioMessage/Offline.csb";
    // Not loaded with its neighbours but by the first playBuyButtonAnimation.
    std::string_view buyTimeline = "Buy/Buy1/Buy1.csb";
    // Runs on the lobby's root node, as the lobby timeline and the coins do, so it has to be
    // stopped there by its own handle.
    std::string_view welcomeGlowTimeline = "Lobby/WelcomeBonusGraphics/WelcomeBonusGlow.csb";
    std::string_view playGlowTimeline = "Lobby/PlayGlow.csb";
    std::string_view betGlowTimeline = "SelectBet/Bet1Glow.csb";
    // Runs on the server node with the infiniteLoader animation.
    std::string_view loaderTimeline = "LoaderScene/LoaderInfiniteNode1/LoaderInfiniteNode3.csb";
    std::string_view alertTimeline = "GenericAlert/GenericAlert.csb";
    std::string_view feedbackTimeline = "Lobby/FeedbackGraphics/Feedback.csb";
    std::string_view insufficientTimeline = "SelectBet/InsufficientBalance.csb";
    // Made afresh each time they run.
    std::string_view collectGlowTimeline = "Lobby/Welcome Bonus Graphics/CollectBonusGlow.csb";
    // Loaded once to open the popup and again to close it; the two runs share no timeline object.
    std::string_view practicePopupTimeline = "OnboardFlow/PracticePopup.csb";

    // Animations of the lobby timeline.
    std::string_view lobbyAppear = "LobbyAppear";
    // At its last frame LobbyExit starts playerShift on the same timeline.
    std::string_view lobbyExit = "LobbyExit";
    std::string_view playerShift = "PlayerShift";
    std::string_view lobbyButtonAppear = "LobbyButtonAppear";
    // Compared letter for letter with the names stored in the timeline; playOn logs a name it does
    // not find and plays nothing.
    std::string_view lobbyButtonDisappear = "LobbyButtonDisppear";
    std::string_view playerShiftBack = "PlayerShiftBack";
    std::string_view buttonsAppear = "ButtonsAppear";
    std::string_view connectionAppear = "ConnctionAppear";
    // Played only while the welcome bonus is uncollected; welcomeBonusOut follows after the coins.
    std::string_view welcomeBonusIn = "WelcomeBonusIn";
    std::string_view welcomeBonusOut = "WelcomeBonusOut";
    // The end pose of the entrance, for the returns that skip it.
    static constexpr int entranceEndPoseStart = 38;
    // Frames 38 to 40 are played once, without a loop, and for each layout alike. A change to the
    // entrance in one scene file therefore has to keep the pose at these frames.
    static constexpr int entranceEndPoseEnd = 40;

    // Animations of the other timelines.
    std::string_view glow = "Glow";
    std::string_view welcomeBonusGlow = "WelcomeBonusGlow";
    std::string_view welcomeBonusCoins = "WelcomeBonusCoins";
    std::string_view buyStart = "BuyStart";
    std::string_view messageStart = "MessageStart";
    std::string_view messageEnd = "MessageEnd";
    std::string_view feedbackAppear = "FeedbackAppear";
    std::string_view feedbackDisappear = "FeedbackDisappear";
    std::string_view offline = "Offline";
    std::string_view infiniteLoader = "InfiniteLoaderAnimation";
    std::string_view selectBetAppear = "SelectBetAppear";
    std::string_view selectBetDisappear = "SelectBetDisappear";

    // Nodes.
    std::string_view background = "Background";
    std::string_view selectBet = "SelectBet";
    std::string_view genericAlert = "GenericAlert";
    // Also the box inside the practice popup: its Yes button is reached as
    // "PracticePopup/BackToLobby/YesBtn".
    std::string_view alertBox = "BackToLobby";
    std::string_view titleText = "TitleText";
    std::string_view message = "Message";
    std::string_view okText = "OkText";
    // Two buttons carry this name. The one whose parent is rateUs reaches onButton as
    // "RateUs/CloseBtn", the other under its plain name.
    std::string_view closeBtn = "CloseBtn";
    std::string_view leaveOkBtn = "LeaveOkBtn";
    std::string_view insuffMsgNode = "InsuffMsgNode";
    std::string_view rateUs = "RateUs";
    std::string_view buyBtn = "BuyBtn";
    std::string_view lobbyBtn = "LobbyBtn";
    std::string_view feedBackNode = "FeedBackNode";
    std::string_view feedback = "Feedback";
    std::string_view feedbackBtn = "FeedbackBtn";
    std::string_view sendEmailBtn = "SendEmailBtn";
    // Child of the feedback node. It accepts touches only while the feedback panel is open, and a
    // tap on it closes the panel.
    std::string_view blackout = "Blackout";
    std::string_view sceneNameLabel = "SceneNameLabel";
    std::string_view connectionMessage = "ConnectionMessage";
    std::string_view offlineMessage = "OfflineMessage";
    std::string_view serverMessage = "ServerMessage";
    // The node's name in lower case; the animation that runs on it is "Offline" with a capital, so
    // the two are not interchangeable.
    std::string_view offlinePlug = "offline";
    std::string_view plug = "Plug_2";
    std::string_view particle = "Particle_1";
    std::string_view server = "Server";
    std::string_view welcomeBonus = "WelcomeBonus";
    std::string_view collectButton = "CollectButton";
    std::string_view collectBonusGlow = "CollectBonusGlow";
    std::string_view blackoutForCollect = "BlackoutForCollect";
    // Exists under both welcomeBonus and midSection, so it is only meaningful with its parent in
    // the path.
    std::string_view pointer = "Pointer";
    std::string_view midSection = "MidSection";
    std::string_view playNow = "PlayNow";
    std::string_view playGlow = "PlayGlow";
    std::string_view blackoutForPlay = "BlackoutForPlay";
    std::string_view inviteFriends = "InviteFriends";
    std::string_view buyCoins = "Buy Coins";
    std::string_view settings = "Settings";
    std::string_view leaderBoard = "LeaderBoard";
    std::string_view help = "Help";
    std::string_view buttonsPanel = "ButtonsPanel";
    // Appears twice in its path, "ButtonsPanel/BackBtn/BackBtn": the button sits inside a node of
    // the same name. The settings button is nested likewise.
    std::string_view backBtn = "BackBtn";
    std::string_view settingBtn = "SettingBtn";
    std::string_view practicePopup = "PracticePopup";
    std::string_view yesBtn = "YesBtn";
    std::string_view noBtn = "NoBtn";
    // Child of the root node, unlike the two nodes named by pointer.
    std::string_view profilePointer = "ProfilePointer";

    // Bet selection.
    std::array<std::string_view, 6> betButtons{"Bet100Btn",  "Bet250Btn",  "Bet500Btn",
                                               "Bet1000Btn", "Bet2500Btn", "Bet5000Btn"};
    // Bets 0 and 1 have no lock mark.
    std::array<std::string_view, 6> betLocks{
        "", "", "Bet500BtnLocked", "Bet1000BtnLocked", "Bet2500BtnLocked", "Bet5000BtnLocked"};
    std::array<std::string_view, 6> betGlows{"Bet1Glow", "Bet2Glow", "Bet3Glow",
                                             "Bet4Glow", "Bet5Glow", "Bet6Glow"};
    std::string_view betAmount = "bet_amt";
    std::string_view lockLevel = "Level";
    std::string_view levelUpMessage = "LevelUpMessage";
    std::string_view betBlackOut = "BlackOut";

    // Custom node readers of the panels the lobby's scene files embed.
    std::array<std::string_view, 10> readers{
        "BuyScreenReader",    "SettingnewNodeReader", "BonusCollectNewReader",  "BalanceNodeReader",
        "PlayerNodeReader",   "MyprofileNodeReader",  "LeaderBoardFinalReader", "HelpNewReader",
        "InviteFriendReader", "LevelNodeReader"};

    // Sounds.
    std::string_view woshIn = "Audio/LobbyAudio/WoshIn.wav";
    std::string_view woshOut = "Audio/LobbyAudio/WoshOut.wav";
    std::string_view balanceUpdate = "Audio/LobbyAudio/BalanceUpdate.wav";
    std::string_view welcomeBonusSound = "Audio/LobbyAudio/WelcomeBonus.wav";

    // Stored settings of the lobby.
    std::string_view bonusButtonKey = "bonusButton";
    // True from the opening of the feedback panel to its closing; the feedback button uses it to
    // choose between the two.
    std::string_view feedValueKey = "feedValue";
    // Once true, playButtonAppear no longer starts the profile pointer.
    std::string_view profileHandShownKey = "PROFILE_HAND_SHOWN";
    std::string_view firstPlayKey = "FIRST_PLAY";

    // Alert texts.
    std::string_view outOfGameTitle = "Out of Game";
    std::string_view outOfGameMessage = "Sorry, Looks like You missed multiple turns.";
    std::string_view ok = "Ok";
    std::string_view unlockTitle = "Unlock";
    std::string_view unlockMessage = "Unlock this bet at Level ";
    std::string_view purchaseFailedTitle = "Purchase Failed";
    std::string_view contactUs = "Contacs Us";
    std::string_view purchaseFailedLine1 = "Sorry, We've had trouble validating this purchase.";
    std::string_view purchaseFailedLine2 = "Please contact us at";
    std::string_view purchaseFailedLine4 = "to report this issue.";
    std::string_view betPrefix = "$";

    // The back key's exit confirmation.
    std::string_view backToast = "Please click BACK again to exit";
    // Class path in JNI form, with slashes instead of dots. If class, method and signature do not
    // match a Java method, no toast appears, but the second press still exits.
    std::string_view toastClass = "com/varnholt/network/CppHelper";
    std::string_view toastMethod = "displayToast";
    // One String argument and no result, which is what the call through CallStaticVoidMethod
    // requires.
    std::string_view toastSignature = "(Ljava/lang/String;)V";
};
