/*
 * Declares an empty type that has no members or state.
 */
#pragma once

struct CustomListenerNames {};
