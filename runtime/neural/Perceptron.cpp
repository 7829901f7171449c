/*
 * Builds, runs, trains and serialises a sigmoid network held by the FANN library. The constructor
 * and fromJson both pass the layout through checkLayers before the library allocates anything, so
 * later code can rely on at least two layers without an empty one. Weights travel as one flat list
 * in the library's connection order, which weights(), toJson() and fromJson() share. run() and
 * train() compare sizes first, because the library reads plain pointers that carry no length.
 */
#include "runtime/neural/Perceptron.hpp"

#include <doublefann.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

namespace rt {

namespace {

// FANN's sigmoid is 1 / (1 + exp(-2 * steepness * x)), so 0.5 gives the plain logistic function 1
// / (1 + exp(-x)).
constexpr double kSteepness = 0.5;
constexpr double kInitRange = 0.1;

void checkLayers(const std::vector<unsigned>& layers) {
    if (layers.size() < 2 || layers.size() > Perceptron::kMaxLayers)
        throw std::invalid_argument("a network needs 2 to 16 layers");
    for (unsigned n : layers)
        if (n == 0 || n > Perceptron::kMaxNodesPerLayer)
            throw std::invalid_argument("every layer needs 1 to 4096 nodes");
    std::size_t connections = 0;
    // The extra 1 is the bias that feeds every node of the next layer. Layers 2, 3, 1 give (2 + 1)
    // * 3 + (3 + 1) * 1 = 13 connections.
    for (std::size_t k = 0; k + 1 < layers.size(); ++k) connections += (layers[k] + 1ull) * layers[k + 1];
    if (connections > Perceptron::kMaxConnections)
        throw std::invalid_argument("a network may have at most 1000000 connections");
}

}  // namespace

void Perceptron::Free::operator()(fann* f) const { fann_destroy(f); }

Perceptron::Perceptron(std::vector<unsigned> layers, std::uint64_t seed) : layers_(std::move(layers)) {
    // Reads the member, since the parameter has already been moved from.
    checkLayers(layers_);
    ann_.reset(fann_create_standard_array(static_cast<unsigned>(layers_.size()), layers_.data()));
    if (!ann_) throw std::runtime_error("the network could not be made");
    fann_set_activation_function_hidden(ann_.get(), FANN_SIGMOID);
    fann_set_activation_function_output(ann_.get(), FANN_SIGMOID);
    fann_set_activation_steepness_hidden(ann_.get(), kSteepness);
    fann_set_activation_steepness_output(ann_.get(), kSteepness);
    fann_set_training_algorithm(ann_.get(), FANN_TRAIN_INCREMENTAL);
    // Our own seeded draw: the library would seed itself from the clock.
    std::mt19937_64 rng(seed);
    std::vector<fann_type> w(fann_get_total_connections(ann_.get()));
    // The top 53 bits of a draw fill a double exactly and give a value in [0, 1), which is
    // stretched to [-1, 1) and scaled. A draw of 0 becomes -0.1, one of 2^63 becomes 0.5 and then
    // 0. The generator's sequence is fixed by the C++ standard, so a seed gives the same weights
    // with another standard library too.
    for (fann_type& v : w) v = (static_cast<double>(rng() >> 11) * 0x1.0p-53 * 2 - 1) * kInitRange;
    std::vector<fann_connection> conns(w.size());
    // Fetched first because each entry also names the two neurons it joins, and the library finds
    // the weight to set by that pair.
    fann_get_connection_array(ann_.get(), conns.data());
    for (std::size_t k = 0; k < conns.size(); ++k) conns[k].weight = w[k];
    fann_set_weight_array(ann_.get(), conns.data(), static_cast<unsigned>(conns.size()));
}

Perceptron::~Perceptron() = default;
// A move takes both the handle and the layer list. The source is then fit only for destruction or
// a new assignment, as the size getters need a non-empty list.
Perceptron::Perceptron(Perceptron&&) noexcept = default;
Perceptron& Perceptron::operator=(Perceptron&&) noexcept = default;

std::vector<double> Perceptron::run(std::span<const double> input) {
    if (input.size() != inputSize())
        throw std::invalid_argument("the network takes " + std::to_string(inputSize()) + " inputs, not " +
                                    std::to_string(input.size()));
    std::vector<fann_type> in(input.begin(), input.end());
    const fann_type* out = fann_run(ann_.get(), in.data());
    // Copied out because the library returns its own output buffer, which the next run overwrites.
    return std::vector<double>(out, out + outputSize());
}

TrainingOutcome Perceptron::train(const TrainingSet& set, const TrainingOptions& options,
                                  const std::function<void(int, double)>& log) {
    const std::size_t n = set.inputs.size();
    if (n == 0 || set.outputs.size() != n) throw std::invalid_argument("the training set is empty or uneven");
    for (std::size_t k = 0; k < n; ++k)
        if (set.inputs[k].size() != inputSize() || set.outputs[k].size() != outputSize())
            throw std::invalid_argument("training pattern " + std::to_string(k) + " does not fit the network");
    // The deleter frees the library's copy of the set on every way out, also when the log callback
    // throws.
    std::unique_ptr<fann_train_data, void (*)(fann_train_data*)> data(
        fann_create_train(static_cast<unsigned>(n), static_cast<unsigned>(inputSize()),
                          static_cast<unsigned>(outputSize())),
        fann_destroy_train);
    for (std::size_t k = 0; k < n; ++k) {
        std::copy(set.inputs[k].begin(), set.inputs[k].end(), data->input[k]);
        std::copy(set.outputs[k].begin(), set.outputs[k].end(), data->output[k]);
    }
    // With maxIterations below 1 this is returned untouched: an error of 0 then means that nothing
    // was measured, and reachedTarget stays false.
    TrainingOutcome outcome;
    double rate = options.learningRate;
    for (int it = 1; it <= options.maxIterations; ++it) {
        // Set again for each pass because the rate may have decayed. Starting from 0.3 with a
        // decay of 0.999, the second pass uses 0.2997.
        fann_set_learning_rate(ann_.get(), static_cast<float>(rate));
        fann_train_epoch(ann_.get(), data.get());
        // The error of the weights as they now stand, not the running one of the pass.
        outcome.error = fann_test_data(ann_.get(), data.get());
        outcome.iterations = it;
        // Comes before the target test, so a final pass that falls on a multiple of logEvery is
        // still reported. Testing logEvery > 0 first keeps 0 away from the remainder.
        if (log && options.logEvery > 0 && it % options.logEvery == 0) log(it, outcome.error);
        // An error that has become NaN fails this comparison, so such a training goes on to
        // maxIterations.
        if (outcome.error <= options.targetError) {
            outcome.reachedTarget = true;
            break;
        }
        if (options.ratePolicy == TrainingOptions::RatePolicy::Exponential) rate *= options.rateDecay;
    }
    return outcome;
}

std::vector<double> Perceptron::weights() const {
    std::vector<fann_connection> conns(fann_get_total_connections(ann_.get()));
    fann_get_connection_array(ann_.get(), conns.data());
    std::vector<double> w;
    w.reserve(conns.size());
    for (const auto& c : conns) w.push_back(c.weight);
    return w;
}

nlohmann::json Perceptron::toJson() const {
    return {{"layers", layers_}, {"activation", "sigmoid"}, {"steepness", kSteepness}, {"weights", weights()}};
}

Perceptron Perceptron::fromJson(const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("a network must be a JSON object");
    const auto layersIt = j.find("layers");
    if (layersIt == j.end() || !layersIt->is_array()) throw std::invalid_argument("\"layers\" must be a list of node counts");
    std::vector<unsigned> layers;
    for (const auto& v : *layersIt) {
        // Read as a signed number before the conversion to unsigned, so that -1 is refused as
        // below 1 and does not wrap to a huge count.
        if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > kMaxNodesPerLayer)
            throw std::invalid_argument("every layer needs 1 to 4096 nodes");
        layers.push_back(v.get<unsigned>());
    }
    checkLayers(layers);
    if (j.value("activation", std::string()) != "sigmoid")
        throw std::invalid_argument("\"activation\" must be \"sigmoid\"");
    const auto steep = j.find("steepness");
    // Exact comparison works here: 0.5 has an exact binary form and comes back unchanged from what
    // toJson writes.
    if (steep == j.end() || !steep->is_number() || steep->get<double>() != kSteepness)
        throw std::invalid_argument("\"steepness\" must be 0.5");
    const auto wIt = j.find("weights");
    if (wIt == j.end() || !wIt->is_array()) throw std::invalid_argument("\"weights\" must be a list of numbers");
    // The seed does not matter, as every weight drawn from it is replaced below.
    Perceptron p(layers, 0);
    std::vector<fann_connection> conns(fann_get_total_connections(p.ann_.get()));
    if (wIt->size() != conns.size())
        throw std::invalid_argument("\"weights\" must hold " + std::to_string(conns.size()) + " numbers for these layers");
    fann_get_connection_array(p.ann_.get(), conns.data());
    for (std::size_t k = 0; k < conns.size(); ++k) {
        const auto& v = (*wIt)[k];
        // JSON text has no NaN or infinity, but a json value built in memory can hold one.
        if (!v.is_number() || !std::isfinite(v.get<double>()))
            throw std::invalid_argument("weight " + std::to_string(k) + " is not a finite number");
        conns[k].weight = v.get<double>();
    }
    fann_set_weight_array(p.ann_.get(), conns.data(), static_cast<unsigned>(conns.size()));
    return p;
}

}  // namespace rt
