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
