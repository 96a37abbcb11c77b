#pragma once

// The lobby's calls to the panels it embeds, each through that panel's controller (which does
// nothing without a panel; a balance change still reaches the stored balance), and its way to the
// practice table.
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
