/*
 * Creates loading bars for scene files and forwards start-up portions to the latest one through a
 * pointer it does not own. The bar's destructor calls forget, which keeps that pointer from
 * dangling.
 */
#include "ui/LoaderProgressReader.h"

#include "services/LPHelper.h"
#include "ui/LoaderProgress.h"

#include <memory>

namespace {

std::unique_ptr<LoaderProgressReader>& instance() {
    static std::unique_ptr<LoaderProgressReader> reader;
    return reader;
}

} // namespace

LoaderProgressReader* LoaderProgressReader::getInstance() {
    if (!instance())
        instance() = std::make_unique<LoaderProgressReader>();
    return instance().get();
}

void LoaderProgressReader::purge() {
    instance().reset();
}

engine::RefPtr<engine::Node> LoaderProgressReader::createNodeWithSceneFile(const engine::CustomNodeInfo&) {
    auto bar = LoaderProgress::create();
    // A newer bar replaces the older one as the target.
    currentBar_ = bar.get();
    return bar;
}

void LoaderProgressReader::runProgressBar(int portion, std::function<void()> done) {
    if (!currentBar_) {
        LPHelper().printLog("LoaderProgressReader: no loading bar to advance; going on at once");
        if (done)
            done();
        return;
    }
    currentBar_->updateProgressbar(portion, std::move(done));
}

void LoaderProgressReader::forget(const LoaderProgress* bar) {
    // Reads the holder directly, because getInstance would build a new reader for a bar destroyed
    // after purge. The comparison lets an older bar go without dropping a newer one.
    auto& reader = instance();
    if (reader && reader->currentBar_ == bar)
        reader->currentBar_ = nullptr;
}
