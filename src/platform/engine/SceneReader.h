#pragma once

namespace engine {

class SceneReader {
public:
    static void purgeCache();
};

} // namespace engine
