#pragma once

struct UrlTable {};
struct RequestParamNames {};
struct ResponseParamNames {};
struct ResponseDataValues {};
