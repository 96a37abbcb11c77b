#pragma once

struct StorageNames {};
struct DefaultPlayerData {};
struct RateOptions {};
