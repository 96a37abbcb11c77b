#pragma once

struct FrameworkPacketParamNames {};
struct GamePacketParamNames {};
