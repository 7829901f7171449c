/*
 * Runs the experiment as a chain of timer callbacks on the main loop: initialize picks a source,
 * sweep and playFrequency call each other until the last tone, then finish hands over to
 * startLearning. Meanwhile the sound pulls sine frames through onSampleData, and onPeaches files
 * each posted peak list under the generator's current frequency. With useNetwork set, or training
 * data at hand, the sweep is skipped. The callbacks share the generator, the sample list and the
 * _filling flag, and a weak pointer to _alive tells pending timers whether the instance still
 * exists.
 */
#include "core/learning/LController.hpp"

#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>

#include "core/MainFacade.hpp"
#include "core/model/PeachVO.hpp"
#include "core/utils/algs/PeachDetector.hpp"
#include "runtime/audio/AudioOutput.hpp"
#include "runtime/audio/DynamicSound.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/storage/Folders.hpp"

namespace {

constexpr int kGeneratedPerRequest = 8192;
constexpr int kFramesPerRequest = 4096;
constexpr double kToneVolume = 0.5;

std::unique_ptr<LController>& slot() {
    static std::unique_ptr<LController> c;
    return c;
}

// An empty array passes, so callers that need values test for emptiness themselves.
bool isNumberList(const nlohmann::json& j) {
    if (!j.is_array()) return false;
    for (const auto& v : j)
        if (!v.is_number() || !std::isfinite(v.get<double>())) return false;
    return true;
}

}  // namespace

LController& LController::inst() {
    if (!slot()) slot().reset(new LController());
    return *slot();
}

void LController::reset() { slot().reset(); }

LController::~LController() {
    *_alive = false;
    // The listener captures this, so it must be removed before the object goes; id 0 stands for
    // not registered.
    if (_peachesListener) MainFacade::instance().removeEventListener(_peachesListener);
    if (_channel) _channel->stop();
}

void LController::say(const std::string& text) const {
    if (log)
        log(text);
    else
        std::cerr << text << "\n";
}

void LController::fail(const std::string& text) {
    error = text;
    say("error: " + text);
}

// The sum runs over the whole list but is divided by 3 whatever its length: {0.44, 0.88, 1.32}
// becomes {0.44, 0.88, 1.32, 2.64, 0.88}. In a longer list, the values at indices 3 and 4 are
// counted and then overwritten.
std::vector<double> LController::fixInput(std::vector<double> values, double out) {
    double sum = 0;
    for (double& v : values) {
        v = std::round(v * 10000) / 10000;
        sum += v;
    }
    // Indices 3 and 4 take the sum and the mean: the list must reach that far.
    if (values.size() < 5) values.resize(5, 0.0);
    // With out 0.44 a mean of 0.88 is 100 % off, so the first three turn into 0.44; the sum and
    // mean stored below still describe the values before that.
    if (out > 0 && std::abs(sum / 3 - out) / out > 0.1) values[0] = values[1] = values[2] = out;
    values[3] = sum;
    values[4] = sum / 3;
    return values;
}

// All or nothing: one bad entry discards the pairs read before it. An empty list in the file is
// valid and leaves problem untouched, so callers tell failure by problem, not by an empty result.
std::vector<LController::TrainPair> LController::parseTrainData(const std::string& text, std::string& problem) {
    std::vector<TrainPair> pairs;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        problem = std::string(TRAIN_DATA_FILE) + " is not valid JSON: " + e.what();
        return {};
    }
    if (!j.is_array()) {
        problem = std::string(TRAIN_DATA_FILE) + " must hold a list of [input, output] pairs";
        return {};
    }
    for (std::size_t k = 0; k < j.size(); ++k) {
        const auto& e = j[k];
        if (!e.is_array() || e.size() != 2 || !isNumberList(e[0]) || !isNumberList(e[1]) || e[0].empty() ||
            e[1].empty()) {
            problem = std::string(TRAIN_DATA_FILE) + ": entry " + std::to_string(k) +
                      " is not a pair of non-empty lists of numbers";
            return {};
        }
        pairs.push_back({e[0].get<std::vector<double>>(), e[1].get<std::vector<double>>()});
    }
    return pairs;
}

void LController::initialize() {
    _peachesListener = MainFacade::instance().addEventListener(PeachDetector::ON_PEACHES_FOUND,
                                                               [this](rt::Event& e) { onPeaches(e); });
    // Stays unset when there is no file, which leads to the sweep unless useNetwork is set; a file
    // with an empty list does set it and goes straight to learning.
    std::optional<std::vector<TrainPair>> data;
    if (useTrainData) {
        const rt::fs::path path = rt::Folders::appDir() / TRAIN_DATA_FILE;
        if (rt::fs::exists(path)) {
            const auto text = rt::readTextFile(path);
            std::string problem;
            if (text) data = parseTrainData(*text, problem);
            if (!text) problem = "cannot read " + path.string();
            if (!problem.empty()) {
                fail(problem);
                return;
            }
        }
    }
    if (useNetwork || data) {
        startLearning(data);
        return;
    }
    sound = rt::DynamicSound::create();
    sound->addEventListener(rt::audio::SampleDataEvent::SAMPLE_DATA,
                            [this](rt::Event& e) { onSampleData(static_cast<rt::audio::SampleDataEvent&>(e)); });
    // Set before play, because a request that finds it false writes no frames and so ends the
    // sound.
    _filling = true;
    _channel = sound->play();
    sweep();
}

// Steps before playing, so the first tone is 100.5 and the last 600. The generator cuts fractions,
// so 101 and 101.5 both sound as 101 Hz. At 2.5 seconds a step, the 1,000 steps take about 42
// minutes.
void LController::sweep() {
    sweepFrequency += SWEEP_STEP;
    if (sweepFrequency > SWEEP_END) {
        finish();
        return;
    }
    playFrequency(sweepFrequency);
}

void LController::playFrequency(double f) {
    generator.volume = 0;
    std::weak_ptr<bool> alive = _alive;
    rt::Loop::main().setTimeout(SILENCE_MS, [this, alive, f] {
        // reset() may destroy the instance while a timer waits, so no member may be touched before
        // this check.
        if (alive.expired()) return;
        generator.setFrequency(f);
        generator.volume = kToneVolume;
        rt::Loop::main().setTimeout(TONE_MS, [this, alive] {
            if (!alive.expired()) sweep();
        });
    });
}

void LController::finish() {
    // Ends the sound at its next request; peak lists that arrive during the delay are still
    // recorded.
    _filling = false;
    std::weak_ptr<bool> alive = _alive;
    rt::Loop::main().setTimeout(LEARN_DELAY_MS, [this, alive] {
        if (!alive.expired()) startLearning(std::nullopt);
    });
}

void LController::onSampleData(rt::audio::SampleDataEvent& e) {
    if (!_filling) return;  // writing nothing ends the sound
    const std::vector<double> s = generator.getSamples(kGeneratedPerRequest, e.position());
    for (int i = 0; i < kFramesPerRequest; ++i) e.writeFrame(static_cast<float>(s[i]), static_cast<float>(s[i]));
}

void LController::onPeaches(rt::Event& e) {
    std::vector<double> input;
    if (const auto* numbers = std::any_cast<std::vector<double>>(&e.data())) {
        for (double v : *numbers) input.push_back(v / 1000);
    } else if (const auto* peaks = std::any_cast<std::vector<PeachVO>>(&e.data())) {
        // Gives three inputs whatever the peak count: peaks at 440 and 880 Hz give {0.44, 0.88,
        // 0}.
        for (std::size_t k = 0; k < 3; ++k) input.push_back(k < peaks->size() ? (*peaks)[k].freq / 1000 : 0);
    } else {
        say("ON_PEACHES_FOUND without a list of numbers or peaks: ignored");
        return;
    }
    samples.push_back({{generator.frequency() / 1000.0}, input});
    if (network) {
        try {
            network->run(fixInput(input));  // the result is not used
        } catch (const std::invalid_argument& ex) {
            fail(std::string("network not run: ") + ex.what());
        }
    }
}

// The sources rank in this order: network file, given pairs, recorded samples. A network file that
// cannot be read or parsed leaves learned false.
void LController::startLearning(const std::optional<std::vector<TrainPair>>& data) {
    if (useNetwork) {
        const rt::fs::path path = rt::Folders::appDir() / NETWORK_FILE;
        const auto text = rt::readTextFile(path);
        if (!text) {
            fail("cannot read " + path.string());
            return;
        }
        try {
            network = std::make_shared<rt::Perceptron>(rt::Perceptron::fromJson(nlohmann::json::parse(*text)));
        } catch (const std::exception& ex) {
            fail(std::string(NETWORK_FILE) + ": " + ex.what());
            return;
        }
        say("network read from " + path.string());
        learned = true;
        return;
    }
    if (data) {
        network = buildNetwork(*data);
        learned = true;
        return;
    }
    std::vector<TrainPair> pairs;
    nlohmann::json out = nlohmann::json::array();
    for (const Sample& s : samples) {
        // A Sample lists its output first, while pairs, in memory and in the file, put the input
        // first, as parseTrainData expects.
        pairs.push_back({s.input, s.output});
        out.push_back({s.input, s.output});
    }
    // The application folder is read-only: what the experiment makes goes to storage.
    const rt::fs::path dir = rt::Folders::storageDir();
    // A failed write is reported but does not stop the training.
    if (!rt::writeTextFileAtomic(dir / TRAIN_DATA_FILE, out.dump(4) + "\n"))
        fail("cannot write " + (dir / TRAIN_DATA_FILE).string());
    network = buildNetwork(pairs);
    if (!rt::writeTextFileAtomic(dir / NETWORK_FILE, network->toJson().dump(4) + "\n"))
        fail("cannot write " + (dir / NETWORK_FILE).string());
    learned = true;
}

std::shared_ptr<rt::Perceptron> LController::buildNetwork(const std::vector<TrainPair>& pairs) {
    rt::TrainingSet recorded;
    for (const TrainPair& p : pairs) {
        if (recorded.inputs.size() == MAX_PAIRS) break;
        recorded.inputs.push_back({fixInput(p.input)[0]});
        recorded.outputs.push_back(p.output);
    }
    say("recorded pairs: " + std::to_string(pairs.size()) + ", kept " + std::to_string(recorded.inputs.size()));
    // The experiment then trains exclusive-or, whatever it recorded.
    const rt::TrainingSet xorSet{{{0, 0}, {0, 1}, {1, 0}, {1, 1}}, {{0}, {1}, {1}, {0}}};
    // The layer sizes must fit the exclusive-or set: two inputs, one output.
    auto net = std::make_shared<rt::Perceptron>(std::vector<unsigned>{2, 4, 1}, seed);
    rt::TrainingOptions options;
    options.logEvery = 20;
    options.targetError = 0.000001;
    options.maxIterations = 2000;
    options.learningRate = 0.3;
    options.ratePolicy = rt::TrainingOptions::RatePolicy::Exponential;
    training = net->train(xorSet, options, [this](int it, double err) {
        say("iteration " + std::to_string(it) + " error " + std::to_string(err));
    });
    const double first = net->run(xorSet.inputs.front())[0];
    say("trained: " + std::to_string(training->iterations) + " iterations, error " + std::to_string(training->error) +
        (training->reachedTarget ? " (target reached)" : " (iteration limit)") + "; 0 xor 0 gives " +
        std::to_string(first));
    return net;
}
