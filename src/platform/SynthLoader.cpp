/*
 * A single worker thread loads each request in turn, stores the result in that request's slot of
 * loaded_ under the mutex, and queues a call to HandOverLoaded after each one. HandOverLoaded
 * passes the slots on in request order and stops at the first slot that is still empty.
 */
#include "platform/SynthLoader.h"

namespace corvel {

SynthLoader::SynthLoader(std::vector<Request> requests)
    : requests_(std::move(requests)), loaded_(requests_.size()), worker_([this] { Work(); }) {}

SynthLoader::~SynthLoader() {
    if (worker_.joinable()) worker_.join();
    // The hand-over calls still queued die with this object.
    for (std::optional<SynthParts>& parts : loaded_)
        if (parts) ReleaseSynth(*parts);
}

void SynthLoader::Work() {
    for (std::size_t i = 0; i < requests_.size(); ++i) {
        SynthParts parts;
        // Reset so that a failed load is stored as default, empty parts.
        if (!LoadSynth(requests_[i].output, parts)) parts = SynthParts{};
        {
            const std::lock_guard lock(mutex_);
            loaded_[i] = parts;
        }
        QMetaObject::invokeMethod(
            this, [this] { HandOverLoaded(); }, Qt::QueuedConnection);
    }
}

void SynthLoader::HandOverLoaded() {
    while (handedOver_ < requests_.size()) {
        SynthParts parts;
        {
            const std::lock_guard lock(mutex_);
            std::optional<SynthParts>& next = loaded_[handedOver_];
            // This slot is not loaded yet, so stop here; a later queued call picks up from this
            // point.
            if (!next) return;
            parts = *next;
            next.reset();
        }
        const HandOver& handOver = requests_[handedOver_].handOver;
        ++handedOver_;
        if (handOver)
            handOver(parts);
        else
            ReleaseSynth(parts);
    }
}

} // namespace corvel
