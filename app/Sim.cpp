/*
 * Plays a script against a freshly made world and turns the outcome into an exit status. The
 * script is loaded before the scene because it can supply the scene's name, and a recorder, if
 * asked for, joins the world before that scene loads. A step that fails on the way prints its
 * reason where it has one and returns 2.
 */
#include "app/Commands.h"
#include "app/Record.h"
#include "app/ScenarioRunner.h"

#include <iostream>

namespace hh::app {

int runSim(const HostOptions& options, const std::string& scene, const std::string& script, const std::string& record,
           int digestEvery) {
    HostOptions o = options;
    if (!record.empty()) prepareRecording(o);
    auto world = makeWorld(o);
    if (!world) return 2;
    ScenarioRunner runner(*world, options.dt);
    std::string error;
    if (!runner.load(script, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    std::string name = scene.empty() ? runner.scene() : scene;
    Recorder* recorder = nullptr;
    if (!record.empty()) {
        auto r = Recorder::open(*world, o, name, record, error);
        if (!r) {
            std::cerr << "hushhouse: " << error << "\n";
            return 2;
        }
        r->setDigestEvery(digestEvery);
        // The world owns the recorder from here on; this pointer is only borrowed for finish()
        // below.
        recorder = &world->provide(std::move(r));
    }
    std::vector<std::string> errors;
    if (!world->scenes().loadNow(name, LoadMode::Single, &errors)) {
        for (auto& e : errors) std::cerr << e << "\n";
        return 2;
    }
    int status = runner.run(options.trace);
    // A failed script still gets its recording finished. The script's own nonzero status wins over
    // a recording error.
    if (recorder && !recorder->finish(*world) && status == 0) status = 2;
    return status;
}

}  // namespace hh::app
