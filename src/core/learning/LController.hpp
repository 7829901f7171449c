// The tone-learning experiment: sweeps a sine tone from 100 Hz to 600 Hz in half-hertz
// steps, records the peak lists posted on the facade as "ON_PEACHES_FOUND" for each tone,
// and trains a small perceptron. Nothing in the app starts it; tools/tonelearn does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/learning/ToneGenerator.hpp"
#include "runtime/core/EventDispatcher.hpp"
#include "runtime/neural/Perceptron.hpp"

namespace rt {
class DynamicSound;
class SoundChannel;
namespace audio {
class SampleDataEvent;
}
}  // namespace rt

class LController {
public:
    static constexpr const char* TRAIN_DATA_FILE = "trainData.json";
    static constexpr const char* NETWORK_FILE = "network.json";
    static constexpr double SWEEP_STEP = 0.5;
    static constexpr double SWEEP_END = 600;
    static constexpr double SILENCE_MS = 1000;
    static constexpr double TONE_MS = 1500;
    static constexpr double LEARN_DELAY_MS = 500;
    static constexpr std::size_t MAX_PAIRS = 4000;

    // One recorded sample: the generator's frequency / 1000, and the input list.
    struct Sample {
        std::vector<double> output;
        std::vector<double> input;
    };
    struct TrainPair {
        std::vector<double> input;
        std::vector<double> output;
    };

    static LController& inst();
    // Drops the instance, its listeners and its sound (tests, the tool).
    static void reset();

    std::shared_ptr<rt::Perceptron> network;
    std::shared_ptr<rt::DynamicSound> sound;
    ToneGenerator generator;
    double sweepFrequency = 100;
    bool useNetwork = false;
    bool useTrainData = true;
    std::vector<Sample> samples;
    // Seed of the network's first weights.
    std::uint64_t seed = 1;
    // Progress and problems; stderr when unset.
    std::function<void(const std::string&)> log;
    // Set once learning has ended, with the outcome of training (none when the network
    // was read instead of trained).
    bool learned = false;
    std::optional<rt::TrainingOutcome> training;
    // The last problem (a malformed file, a network run on input of the wrong size).
    std::string error;

    // Reads "trainData.json" from the application folder, then learns from it or sweeps.
    // A malformed file stops the experiment with an error and is left as it is.
    void initialize();

    // Rounds to 4 decimals; index 3 becomes the sum and index 4 the sum / 3; with out > 0
    // the first three become `out` when their mean is more than 10 % off it.
    static std::vector<double> fixInput(std::vector<double> values, double out = -1);
    // Pairs as the experiment writes them, or what is wrong with the file's text.
    static std::vector<TrainPair> parseTrainData(const std::string& text, std::string& problem);

    ~LController();

private:
    LController() = default;
    void sweep();
    void playFrequency(double f);
    void finish();
    void startLearning(const std::optional<std::vector<TrainPair>>& data);
    std::shared_ptr<rt::Perceptron> buildNetwork(const std::vector<TrainPair>& pairs);
    void onPeaches(rt::Event& e);
    void onSampleData(rt::audio::SampleDataEvent& e);
    void say(const std::string& text) const;
    void fail(const std::string& text);

    bool _filling = false;
    std::shared_ptr<rt::SoundChannel> _channel;
    rt::ListenerId _peachesListener = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
