/*
 * Builds the shared session on first use and keeps it.
 */
#include "platform/plugins/PluginSession.h"

namespace plugins {

PluginSession& PluginSession::getInstance() {
    static PluginSession session;
    return session;
}

} // namespace plugins
