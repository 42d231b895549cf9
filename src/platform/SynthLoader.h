#pragma once

#include <QObject>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/Synth.h"

namespace corvel {

// Loads synths (LoadSynth: the soundfont read, no audio device) one after the
// other on a worker thread, so that reading a soundfont never holds up the
// window. Each is handed over, in order, on the thread that made the loader,
// through its request's hand-over call; a synth that could not be loaded is
// handed over as empty parts. One worker for all: FluidSynth is not asked to
// read two soundfonts at once, and the game keeps a core for itself.
class SynthLoader final : public QObject {
public:
    using HandOver = std::function<void(SynthParts loaded)>;
    struct Request {
        MusicOutput output;
        HandOver handOver;
    };

    // Starts loading at once.
    explicit SynthLoader(std::vector<Request> requests);
    // Waits for the worker; a synth loaded but not yet handed over is released,
    // and no hand-over call comes after this.
    ~SynthLoader() override;
    SynthLoader(const SynthLoader&) = delete;
    SynthLoader& operator=(const SynthLoader&) = delete;

    // Whether every request has been handed over.
    bool Finished() const { return handedOver_ == requests_.size(); }

private:
    void Work();
    // On the owner's thread: hands over what the worker has finished.
    void HandOverLoaded();

    std::vector<Request> requests_;
    std::size_t handedOver_ = 0;
    std::mutex mutex_;
    std::vector<std::optional<SynthParts>> loaded_; // by request, filled by the worker
    std::thread worker_;                            // last: starts once the rest exists
};

} // namespace corvel
