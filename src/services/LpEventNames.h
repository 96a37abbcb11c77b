#pragma once

struct LpEventNames {};
