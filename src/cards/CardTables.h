#pragma once

struct CardTypeNames {};
struct GameSettingNames {};
