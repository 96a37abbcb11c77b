#include "app/SceneReaders.h"

#include "platform/engine/SceneReader.h"
#include "ui/LoaderProgressInfiniteReader.h"
#include "ui/LoaderProgressReader.h"

#include <string>

void registerSceneReaders() {
    using engine::SceneReader;
    SceneReader::registerReader(std::string(LoaderProgressInfiniteReader::NAME),
                                [] { return LoaderProgressInfiniteReader::getInstance(); });
    SceneReader::registerReader(std::string(LoaderProgressReader::NAME),
                                [] { return LoaderProgressReader::getInstance(); });
}
