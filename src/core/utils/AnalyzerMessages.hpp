// The messages between the microphone controller and the analyzer running in a
// background worker, as values for the AMF3 channel. A command carries the block as the
// bytes of its 32-bit float samples; a result carries the level object or the pitch
// result, the latter under its record's class alias.
#pragma once

#include <any>
#include <span>
#include <string>

#include "SigAnalyzerWorker.hpp"
#include "runtime/core/Value.hpp"

class AnalyzerMessages {
public:
    // The command that runs onMicSampleData in the worker.
    static constexpr const char* ON_MIC_SAMPLE_DATA = "onMicSampleData";
    // The entry that a worker module names to run the analyzer.
    static constexpr const char* WORKER_ENTRY = "SigAnalyzerWorker";

    // Qualified class names of the analysis records.
    static constexpr const char* PEACH_RES = "core.model::PeachRes";
    static constexpr const char* PEACH_EVENT = "core.model::PeachEvent";
    static constexpr const char* PEACH_VO = "core.model::PeachVO";
    static constexpr const char* SIGNAL_EVENT = "core.model::SignalEvent";
    static constexpr const char* CYCLE_VECTOR = "core::CycleVector";
    // Registers the five with the serialiser, so that they keep their class when decoded.
    static void registerClassAliases();

    // {command: "onMicSampleData", args: [block bytes, downsample, noiseCancel,
    // recordNoise, minDB]}.
    static rt::Value sampleDataCommand(std::span<const float> block, bool downsample, bool noiseCancel,
                                       bool recordNoise, double minDB);
    // Runs a command on `analyzer`, giving each output to `send`; false when the message
    // is no command the analyzer knows, or its arguments are not the expected ones.
    static bool runCommand(const rt::Value& message, SigAnalyzerWorker& analyzer,
                           const SigAnalyzerWorker::SendHandler& send);

    // {result: ...} for an analyzer output (an AnalyzerLevel or a pitch result); undefined
    // for anything else.
    static rt::Value result(const std::any& output);
    // The output a result message carries, as the analyzer gave it: an AnalyzerLevel or a
    // std::shared_ptr<const PeachRes>. Empty for any other message (progress reports).
    static std::any outputOf(const rt::Value& message);
};
