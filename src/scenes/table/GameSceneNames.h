/*
 * Gathers the literal texts of the table screen into constexpr records whose members carry default
 * values, so a table built with {} is complete at compile time. The last record nests the others
 * by value and has one shared instance, while GameScene also keeps static copies built from the
 * same defaults. Some members are whole names; others are pieces to be joined with a number, a
 * side or an extension. The compiler checks member names but not the texts, so a text that no
 * longer matches its asset still builds and shows up as a failed lookup at run time.
 */
#pragma once

#include <array>
#include <string_view>

// The texts the table scene finds its nodes, timelines, images and sounds by. Each table is a
// record in the order the game documents list it; where a text appears twice it is two members.

// Widgets the player can touch.
struct TouchEventObjectNames {
    // The view points at a string literal, which lives as long as the program, so copying these
    // tables or keeping a view from them cannot dangle. A string_view does not convert to
    // std::string by itself: a call that takes const std::string& needs an explicit
    // std::string(...).
    std::string_view ClosedDeckCard = "ClosedDeckCard";
    std::string_view OpenDeck = "OpenDeck";
    // Prefix of nodes that are not the player's cards.
    std::string_view Spread = "Spread";
    // Begins with the Spread prefix above, so a prefix test catches this button as well as nodes
    // such as SpreadRow1Left. HitBtn is outside that test.
    std::string_view SpreadBtn = "SpreadBtn";
    std::string_view HitBtn = "HitBtn";
    // A complete name, equal to what the prefix SceneNodeNames::Card gives with the number 1. The
    // face set folder "Card1/" in TableTexts is a separate text with a trailing slash.
    std::string_view Card1 = "Card1";
    std::string_view Buttons = "Buttons";
    std::string_view PassBtn = "PassBtn";
    std::string_view Knock = "Knock";
    std::string_view Tonk = "Tonk";
    std::string_view ChangeOpponentBtn = "ChangeOpponentBtn";
    std::string_view BackBtn = "BackBtn";
    std::string_view LeaveOkBtn = "LeaveOkBtn";
    std::string_view LeaveCancelBtn = "LeaveCancelBtn";
    std::string_view HelpBtn = "HelpBtn";
    std::string_view SettingBtn = "SettingBtn";
    std::string_view BuyBtn = "BuyBtn";
    std::string_view LobbyBtn = "LobbyBtn";
    std::string_view ChatBtn = "ChatBtn";
    std::string_view ChatBg = "ChatBg";
    std::string_view RateNowBtn = "RateNowBtn";
    // ChatTouchNames holds the same text. GameScene keeps its button handlers in a map keyed by
    // widget name alone, so both members lead to one entry, and two popups with a close button of
    // this name cannot have separate handlers.
    std::string_view CloseBtn = "CloseBtn";
    std::string_view BackToLobbyBtn = "BackToLobbyBtn";
    // Repeated in SceneNodeNames::SortBy. When the node is renamed both must change, or one user
    // of the name stops finding it.
    std::string_view SortBy = "SortBy";
    std::string_view ShuffleBtn = "ShuffleBtn";
};

// Children of a card node.
struct CardFaceNames {
    // Many card nodes can hold a child of this name, so a search has to start at the card
    // concerned; a search from the scene's root could return the child of another card.
    std::string_view CardBack = "CardBack";
    std::string_view CardFront = "CardFront";
    std::string_view Score1 = "Score1";
    std::string_view Score = "Score";
    std::string_view card_touch = "card_touch";
    std::string_view Blackout = "Blackout";
    std::string_view Blackout_small = "Blackout_small";
    std::string_view counterBg = "counterBg";
    std::string_view Counter = "Counter";
};

// Nodes of the table's scene file, and prefixes completed with a table position or a number.
struct SceneNodeNames {
    std::string_view TimerPlayer1 = "TimerPlayer1";
    // Same text as TimerPlayer1 but an independent member: editing one leaves the other on the old
    // name.
    std::string_view TimerPlayer1Again = "TimerPlayer1";
    std::string_view Time = "Time";
    // A prefix: with table position 3 appended it gives "TimerPlayer3", and with 1 it gives the
    // same text as TimerPlayer1.
    std::string_view TimerPlayer = "TimerPlayer";
    // Completed with a number, for example "Card" and 7 give "Card7". Used as a plain prefix test
    // it also matches CardBack, CardFront and CardSelectorGlow, so such a test should look at what
    // follows.
    std::string_view Card = "Card";
    std::string_view CenterCardPlayer = "CenterCardPlayer";
    std::string_view OpenDeckCenter = "OpenDeckCenter";
    std::string_view Deadwood = "Deadwood";
    // Shares its text with Deadwood above. Where one such node lies below another, the node the
    // search starts from decides which is found.
    std::string_view DeadwoodLabel = "Deadwood";
    std::string_view PointsPlayer = "PointsPlayer";
    std::string_view DeadwoodPlayer = "DeadwoodPlayer";
    std::string_view CenterPointsPlayer = "CenterPointsPlayer";
    // Both a prefix for a position ("Player2") and the beginning of "PlayersTurn" and
    // "PlayersWinGlow", so a prefix match alone does not prove that a node is a seat.
    std::string_view Player = "Player";
    std::string_view OpponentsTurn = "OpponentsTurn";
    std::string_view OpponentLeft = "OpponentLeft";
    std::string_view Player1 = "Player1";
    std::string_view PlayersTurn = "PlayersTurn";
    std::string_view TakeCardLeft = "TakeCardLeft";
    std::string_view TakeCardRight = "TakeCardRight";
    std::string_view RemoveCard = "RemoveCard";
    std::string_view ClickButton = "ClickButton";
    std::string_view LeftCardsContainer = "LeftCardsContainer";
    std::string_view RightCardsContainer = "RightCardsContainer";
    // Spelled with "Selector", while the timeline file in AnimationNames is spelled
    // "CardSelecterGlow". Neither text can be derived from the other.
    std::string_view CardSelectorGlow = "CardSelectorGlow";
    std::string_view CardsCollectiveOpponent = "CardsCollectiveOpponent";
    std::string_view CardsCollectiveOpponentAni = "CardsCollectiveOpponentAni";
    std::string_view MyDeadwood = "MyDeadwood";
    std::string_view OpponentDeadwood = "OpponentDeadwood";
    std::string_view TotalDeadwood = "TotalDeadwood";
    std::string_view TotalDeadwoodAgain = "TotalDeadwood";
    std::string_view ExtraWin = "ExtraWin";
    std::string_view Amount = "Amount";
    std::string_view Win = "Win";
    std::string_view Gin = "Gin";
    std::string_view BigGin = "BigGin";
    std::string_view TonkPlayer = "TonkPlayer";
    std::string_view BackToLobby = "BackToLobby";
    std::string_view RestoringGame = "RestoringGame";
    std::string_view RematchText = "RematchText";
    std::string_view InfiniteProgress = "InfiniteProgress";
    std::string_view GameDraw = "GameDraw";
    std::string_view PotPlayer = "PotPlayer";
    std::string_view Glow = "Glow";
    std::string_view VerdictGlow = "VerdictGlow";
    std::string_view LevelupPopup = "LevelupPopup";
    // The node text differs by one letter from the file name ChampionLeague.csb, so keep the two
    // as separate literals.
    std::string_view ChampiomLeague = "ChampiomLeague";
    std::string_view ProLeague = "ProLeague";
    std::string_view InsuffMsgNode = "InsuffMsgNode";
    std::string_view ChatPopup = "ChatPopup";
    std::string_view MessagePlayer1 = "MessagePlayer1";
    // Takes a table position: position 4 gives "MessagePlayer4". MessagePlayer1 spells out the
    // result for position 1.
    std::string_view MessagePlayer = "MessagePlayer";
    std::string_view WinParticle = "WinParticle";
    std::string_view WinCoinsParticles = "WinCoinsParticles";
    std::string_view WinAgain = "Win";
    std::string_view RateUsPopup = "RateUsPopup";
    std::string_view OpponentPassKnock = "OpponentPassKnock";
    std::string_view GamePot = "GamePot";
    // GamePot is a prefix of this text, so the two can only be told apart by comparing whole
    // names.
    std::string_view GamePot_All = "GamePot_All";
    std::string_view PotBg_All = "PotBg_All";
    std::string_view Bet = "Bet";
    std::string_view SortBy = "SortBy";
    std::string_view PlayersWinGlow = "PlayersWinGlow";
    std::string_view SpreadRow1Left = "SpreadRow1Left";
    // Middle piece of a row name: "SpreadRow", 1 and "Left" make "SpreadRow1Left", the text of the
    // member above. The side comes from Right or Left below.
    std::string_view SpreadRow = "SpreadRow";
    std::string_view Right = "Right";
    std::string_view Left = "Left";
    std::string_view Shuffle = "Shuffle";
    std::string_view Spread = "Spread";
    std::string_view Hit = "Hit";
    std::string_view TonkKnock = "TonkKnock";
    std::string_view Turn = "Turn";
};

// Timeline files, the animations inside them and images, in the documents' order.
struct AnimationNames {
    std::string_view Timer = "Timer";
    // Timer is a prefix of this name, so an animation that has just ended must be compared by its
    // full name.
    std::string_view TimerEnd = "TimerEnd";
    std::string_view CountdownTimerFile = "Timer/CountdownTimer.csb";
    std::string_view FlipToFront = "FlipToFront";
    std::string_view CardFile = "Cards/Card.csb";
    // Short names like this recur in several timeline files; SpreadIn, HitIn and ShuffleIn hold
    // the same text. A name means something only together with the file whose timeline plays it.
    std::string_view In = "In";
    std::string_view Out = "Out";
    std::string_view CardsCollectiveOpponentFile = "GameScene/CardsCollectiveOpponent.csb";
    std::string_view OpenDeckFetchAnimation1 = "OpenDeckFetchAnimation1";
    std::string_view CloseDeckFetchAnimation1 = "CloseDeckFetchAnimation1";
    std::string_view OpenDeckDiscardAnimation1 = "OpenDeckDiscardAnimation1";
    std::string_view OppDeckState = "OppDeckState";
    std::string_view PlayersTurnFile = "Players/PlayersTurn.csb";
    std::string_view PlayersTurn = "PlayersTurn";
    std::string_view OpponentsTurnFile = "Players/OpponentsTurn.csb";
    // Reads "PlayersTurn", although a separate member further down holds "OpponentsTurn". Picking
    // the animation by the file's name would therefore give a different text.
    std::string_view OpponentsTurnPlayersTurn = "PlayersTurn";
    std::string_view PartnersTurnFile = "Players/PartnersTurn.csb";
    std::string_view PartnersWinGlowFile = "Players/PartnersWinGlow.csb";
    std::string_view PlayersWinGlowFile = "Players/PlayersWinGlow.csb";
    std::string_view PlayersWinGlow = "PlayersWinGlow";
    std::string_view CardSelecterGlowFile = "GameScene/CardSelecterGlow.csb";
    std::string_view glow = "glow";
    std::string_view ArrowFile = "GameScene/Arrow.csb";
    std::string_view DragFlowFile = "DragFlow/DragFlow.csb";
    std::string_view ArrowMove = "ArrowMove";
    std::string_view PreDeadwoodStart = "PreDeadwoodStart";
    std::string_view DeadwoodStart = "DeadwoodStart";
    std::string_view DeadwoodAdd = "DeadwoodAdd";
    std::string_view ExtraPointsAdd = "ExtraPointsAdd";
    std::string_view WinPlayer1 = "WinPlayer1";
    // Prefix for a seat's win animation: with 2 it gives "WinPlayer2", with 1 the text of
    // WinPlayer1. "WinAnimation" does not belong to this family.
    std::string_view WinPlayer = "WinPlayer";
    std::string_view Win1File = "winScene/Win1/Win1.csb";
    std::string_view WinAnimation = "WinAnimation";
    std::string_view GinFile = "Gin/Gin.csb";
    std::string_view TonkFile = "winScene/Win1/Tonk.csb";
    // There is no trailing slash, so whatever is appended continues the name instead of naming a
    // file inside a folder: adding ".csb" gives exactly TonkFile.
    std::string_view TonkFolder = "winScene/Win1/Tonk";
    std::string_view ButtonsAppear = "ButtonsAppear";
    std::string_view ButtonsDisappear = "ButtonsDisappear";
    std::string_view BackToLobbyFile = "BackToLobby/BackToLobby.csb";
    std::string_view MessageStart = "MessageStart";
    std::string_view MessageEnd = "MessageEnd";
    std::string_view OpponentLeft = "OpponentLeft";
    std::string_view RestoringGameFile = "RestoringGame/RestoringGame.csb";
    std::string_view RestoringGameAppear = "RestoringGameAppear";
    std::string_view RestoringGameDisappear = "RestoringGameDisappear";
    std::string_view KnockBtnImage = "GameScene/Graphics And Particles/KnockBtn.png";
    std::string_view KnockTonkFile = "GameScene/KnockTonk.csb";
    std::string_view GinBtnImage = "GameScene/Graphics And Particles/GinBtn.png";
    std::string_view BigGinBtnImage = "GameScene/Graphics And Particles/BigGinBtn.png";
    // The folder ends in 1 and the file in 3, so the path has to stay written out and cannot be
    // built from one number.
    std::string_view InfiniteLoaderFile = "LoaderScene/LoaderInfiniteNode1/LoaderInfiniteNode3.csb";
    std::string_view InfiniteLoaderAnimation = "InfiniteLoaderAnimation";
    std::string_view GameDrawFile = "GameDraw/GameDraw.csb";
    std::string_view DrawGameAppear = "DrawGameAppear";
    std::string_view DrawGameDisappear = "DrawGameDisappear";
    std::string_view LevelUpdatePopupFile = "LevelUpdatePopupScene/LevelUpdatePopup1/LevelUpdatePopup1.csb";
    std::string_view LevelUpdatePopup = "LevelUpdatePopup";
    std::string_view ChampionLeagueFile = "LeagueUnlocked/ChampionLeague.csb";
    std::string_view ProLeagueFile = "LeagueUnlocked/ProLeague.csb";
    std::string_view InsufficientBalanceFile = "SelectBet/InsufficientBalance.csb";
    // Same text as MessageStart but meant for another timeline file, so one animation can be
    // renamed without touching the other.
    std::string_view InsufficientMessageStart = "MessageStart";
    std::string_view InsufficientMessageEnd = "MessageEnd";
    std::string_view ChatPopupFile = "ChatPopup And Messages/ChatPopup.csb";
    std::string_view SettingsStart = "SettingsStart";
    std::string_view SettingsEnd = "SettingsEnd";
    std::string_view MessageFile = "ChatPopup And Messages/Message.csb";
    std::string_view MyMessage = "MyMessage";
    std::string_view OpponentMessage = "OpponentMessage";
    // Ends in a slash, so a picture's file name is appended directly; another slash would double
    // it.
    std::string_view ChatPictureFolder = "ChatPopup And Messages/Graphics And Particles/";
    std::string_view RateUsFile = "RateUs/RateUs.csb";
    std::string_view RateUsSettingsStart = "SettingsStart";
    std::string_view RateUsSettingsEnd = "SettingsEnd";
    std::string_view OpponentPassKnockFile = "OpponentPassKnock/OpponentPassKnock.csb";
    std::string_view OpponentPassKnockAppear = "OpponentPassKnockAppear";
    // Stops in the middle of a name, without a slash, so a suffix extends "Knock" itself.
    std::string_view OpponentPassKnockFolder = "OpponentPassKnock/Knock";
    std::string_view Knock = "Knock";
    std::string_view SuitBtnImage = "GameScene/Graphics And Particles/SuitBtn.png";
    // The marker sits before ".png", so this path cannot be made by appending to SuitBtnImage.
    std::string_view SuitBtnClickedImage = "GameScene/Graphics And Particles/SuitBtnClicked.png";
    std::string_view RankBtnImage = "GameScene/Graphics And Particles/RankBtn.png";
    std::string_view RankBtnClickedImage = "GameScene/Graphics And Particles/RankBtnClicked.png";
    std::string_view Dealer = "Dealer";
    std::string_view DealerFile = "Players/Dealer.csb";
    std::string_view DealerAppear = "DealerAppear";
    std::string_view BetFile = "GameScene/Bet.csb";
    std::string_view OpponentsTurn = "OpponentsTurn";
    std::string_view Tap = "Tap";
    std::string_view DoubleTap = "DoubleTap";
    std::string_view CardsMove = "CardsMove";
    std::string_view SpreadFile = "Spread And Hit/Spread.csb";
    std::string_view HitFile = "Spread And Hit/Hit.csb";
    std::string_view SpreadGlowFile = "Spread And Hit/SpreadGlow.csb";
    std::string_view HitGlowFile = "Spread And Hit/HitGlow.csb";
    std::string_view Glow = "Glow";
    std::string_view SpreadIn = "In";
    std::string_view HitIn = "In";
    std::string_view SpreadPlayer = "SpreadPlayer";
    // SpreadFile and HitFile start with this folder but are complete paths already; joining them
    // to it would repeat the folder.
    std::string_view SpreadAndHitFolder = "Spread And Hit/";
    std::string_view HitPlayer = "HitPlayer";
    std::string_view Show = "Show";
    std::string_view ShuffleFile = "Shuffle/Shuffle.csb";
    std::string_view ShuffleIn = "In";
    std::string_view ShuffleOut = "Out";
};

// The chat popup's buttons; M1 to M6 are also the codes chat travels as.
struct ChatTouchNames {
    std::string_view CloseBtn = "CloseBtn";
    // Because chat travels as these codes, changing one alters what other clients receive, not
    // just a local lookup.
    std::string_view M1 = "M1";
    std::string_view M2 = "M2";
    std::string_view M3 = "M3";
    std::string_view M4 = "M4";
    std::string_view M5 = "M5";
    std::string_view M6 = "M6";
};

// Meld markers inside a card node, and their prefix.
struct ColorGroupNodeNames {
    std::string_view Group1 = "Group1";
    std::string_view Group2 = "Group2";
    std::string_view Group3 = "Group3";
    std::string_view Group4 = "Group4";
    std::string_view Group5 = "Group5";
    std::string_view Group6 = "Group6";
    // With a number from 1 to 6 it gives one of the six names above, for example "Group" and 4
    // give "Group4". A higher number names no member of this table.
    std::string_view Group = "Group";
};

// Paths are written out whole because they share neither one folder nor one extension:
// BalanceUpdate lies under LobbyAudio and AlertBeep is an mp3 among wav files.
struct AudioPaths {
    std::string_view CardFlip = "Audio/GameScene/CardFlip.wav";
    std::string_view CardOut = "Audio/GameScene/CardOut.wav";
    std::string_view KnockBtn = "Audio/GameScene/KnockBtn.wav";
    std::string_view PlayerFound = "Audio/GameScene/PlayerFound.wav";
    std::string_view PointsCombined = "Audio/GameScene/PointsCombined.wav";
    std::string_view Increment = "Audio/GameScene/Increment.wav";
    std::string_view PotGlow = "Audio/GameScene/PotGlow.wav";
    std::string_view Shuffling = "Audio/GameScene/Shuffling.wav";
    std::string_view WoshIn = "Audio/GameScene/WoshIn.wav";
    std::string_view WoshOut = "Audio/GameScene/WoshOut.wav";
    std::string_view BigGin = "Audio/GameScene/BigGin.wav";
    std::string_view Gin = "Audio/GameScene/Gin.wav";
    std::string_view Win = "Audio/GameScene/Win.wav";
    std::string_view LevelUp = "Audio/GameScene/LevelUp.wav";
    std::string_view BalanceUpdate = "Audio/LobbyAudio/BalanceUpdate.wav";
    std::string_view AlertBeep = "Audio/GameScene/AlertBeep.mp3";
};

// Texts the other tables do not cover: the card images, seat markers, picture keys, the labels
// and animations the scene file carries for the waiting state and the deal.
struct TableTexts {
    // The image pieces carry their own separators: this folder and the face sets end in a slash
    // and the extension starts with its dot. Plain joining gives "Cards/Graphics And
    // Particles/Card1/", then the image name, then ".png".
    std::string_view cardImageFolder = "Cards/Graphics And Particles/";
    std::string_view normalFaceSet = "Card1/";
    std::string_view bigFaceSet = "Card2/";
    std::string_view cardImageExtension = ".png";
    // The index is the table position minus 2: position 4 is at index 2, "OPP_PIC4". Position 1
    // has no entry and would index below zero.
    std::array<std::string_view, 3> opponentPictureKeys = {"OPP_PIC2", "OPP_PIC3", "OPP_PIC4"};
    // With a position appended it gives the same texts as the array above, so the two must change
    // together.
    std::string_view opponentPictureKeyPrefix = "OPP_PIC";
    std::string_view PlayerInactive = "PlayerInactive";
    std::string_view PlayerActive = "PlayerActive";
    std::string_view PlayerWin = "PlayerWin";
    std::string_view AvtarName = "AvtarName";
    std::string_view Star = "Star";
    std::string_view Level = "Level";
    std::string_view avtarImage = "avtarImage";
    std::string_view MidMsgContainer = "MidMsgContainer";
    std::string_view Message = "Message";
    std::string_view SceneNameLabel = "SceneNameLabel";
    std::string_view Background = "Background";
    std::string_view iPhoneRestoreBackground = "Backgroud/Graphics And Particles/Background2.jpg";
    std::string_view GameStart = "GameStart";
    std::string_view MidMessageDisappear = "MidMessageDisappear";
    std::string_view PotAndCardAppear = "PotAndCardAppear";
    std::string_view FlipToBack = "FlipToBack";
    std::string_view moneyPrefix = "$";
    // A prefix test with this accepts both http and https addresses, since it stops before the
    // colon.
    std::string_view httpMark = "http";
    // Frame events of the main timeline.
    std::string_view pot_appear = "pot_appear";
    // Event names are compared as exact text, lower case and underscore included; a renamed event
    // raises no error, its reaction just stays away.
    std::string_view card_shuffle = "card_shuffle";
    std::string_view points_combine = "points_combine";
    std::string_view play_sound = "play_sound";
    // Callback names the scene file binds to the button handler.
    std::string_view card_back_touch = "card_back_touch";
    // Compares directly with the std::string that onLocateTouchCallback receives, without building
    // a temporary.
    std::string_view passBtnTouch = "passBtnTouch";
};

// Every name table of the table scene, built once.
struct GameSceneNames {
    TouchEventObjectNames touch;
    CardFaceNames cardFace;
    SceneNodeNames nodes;
    AnimationNames animations;
    ChatTouchNames chatTouch;
    // The line breaks are part of the texts and split them on screen. GameScene::_chatMessage
    // copies this array with its size, 6, written out again, so adding a message means changing
    // both sizes or the build fails.
    std::array<std::string_view, 6> chatMessage = {
        "This is awesome!",
        "Why so long buddy,\n need help?",
        "Yes! I got \nthe perfect card.",
        "You are in \ntrouble now.",
        "One more card \nplease.",
        "Any good cards \nout there?",
    };
    ColorGroupNodeNames colorGroups;
    AudioPaths audio;
    TableTexts texts;
};

// Being inline, it is one object for the whole program however many sources include the header;
// being constexpr, it is ready before any code runs and can be read from other static
// initialisers.
inline constexpr GameSceneNames gameSceneNames{};
