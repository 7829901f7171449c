// A fully connected multi-layer perceptron (sigmoid units), trained by back-propagation
// one pattern at a time, with a JSON form of its layout and weights.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <vector>

struct fann;

namespace rt {

struct TrainingSet {
    std::vector<std::vector<double>> inputs;
    std::vector<std::vector<double>> outputs;
};

struct TrainingOptions {
    enum class RatePolicy { Fixed, Exponential };
    int logEvery = 20;           // iterations between log calls; 0 for none
    double targetError = 1e-6;   // mean squared error that ends the training
    int maxIterations = 2000;    // passes over the set
    double learningRate = 0.3;
    RatePolicy ratePolicy = RatePolicy::Fixed;
    double rateDecay = 0.999;    // per iteration, with the exponential policy
};

struct TrainingOutcome {
    int iterations = 0;
    double error = 0;  // mean squared error after the last iteration
    bool reachedTarget = false;
};

class Perceptron {
public:
    static constexpr unsigned kMaxNodesPerLayer = 4096;
    static constexpr std::size_t kMaxLayers = 16;
    static constexpr std::size_t kMaxConnections = 1000000;

    // layers: node counts, the input layer first. Initial weights are uniform in
    // [-0.1, 0.1], drawn from `seed`. Throws std::invalid_argument for fewer than two or
    // more than kMaxLayers layers, a layer of 0 or more than kMaxNodesPerLayer nodes, or
    // more than kMaxConnections connections.
    Perceptron(std::vector<unsigned> layers, std::uint64_t seed);
    ~Perceptron();
    Perceptron(Perceptron&&) noexcept;
    Perceptron& operator=(Perceptron&&) noexcept;

    const std::vector<unsigned>& layers() const { return layers_; }
    std::size_t inputSize() const { return layers_.front(); }
    std::size_t outputSize() const { return layers_.back(); }

    // Throws std::invalid_argument when the input's size is not the network's.
    std::vector<double> run(std::span<const double> input);
    // Throws std::invalid_argument for an empty set or patterns of the wrong sizes.
    TrainingOutcome train(const TrainingSet& set, const TrainingOptions& options,
                          const std::function<void(int iteration, double error)>& log = {});

    std::vector<double> weights() const;
    // {"layers": [...], "activation": "sigmoid", "steepness": s, "weights": [...]}, the
    // weights in connection order (layer by layer, each neuron's inputs then its bias).
    nlohmann::json toJson() const;
    // Throws std::invalid_argument saying what is wrong with a malformed description.
    static Perceptron fromJson(const nlohmann::json& j);

private:
    struct Free {
        void operator()(fann* f) const;
    };
    std::unique_ptr<fann, Free> ann_;
    std::vector<unsigned> layers_;
};

}  // namespace rt
