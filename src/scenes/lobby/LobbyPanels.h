#pragma once

// The lobby's calls to the panels it embeds, each through that panel's controller. A panel that
// is not there (its scene file or its controller) skips the call; a balance change still reaches
// the stored balance.
namespace LobbyPanels {

// Registers the panel readers the lobby's scene files name, before a file is loaded.
void registerReaders();

void showBuyScreen();
void showBonusNode();
void hideBonusNode();
void setBonusTimer();
void increaseBalance(int amount);
void refreshPlayerIdentity();
void showSettings();
void showLeaderboard();
void showHelp();
void showInviteFriend();
// The practice table replaces the lobby.
void showPracticeScene();

} // namespace LobbyPanels
