#pragma once

class BootMonitor;
class PlayTranscript;
namespace shell {
class DesktopWindow;
}

// The ways a person plays `kestrel play`, once the library has been launched; each answers the
// program's exit code.

// In the window, in real time, until it is closed.
int playInWindow(shell::DesktopWindow& window, PlayTranscript& transcript, const BootMonitor& monitor);

// At the terminal, in real time: the table printed after every change, the commands read from
// `input` (a file descriptor, standard input in the program) and made into taps. The lobby's taps
// ("PlayNow", the bet of `betIndex`) are made for the player; "leave" or the end of the input
// leaves the table, and the run ends back in the lobby.
int playAtTerminal(int input, int betIndex, PlayTranscript& transcript, const BootMonitor& monitor);
