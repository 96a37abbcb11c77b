#include "platform/engine/SceneReader.h"

namespace engine {

void SceneReader::purgeCache() {}

} // namespace engine
