/*
 * Translates analyzer commands and outputs to generic values and back. The controller's side
 * builds a command with sampleDataCommand() and decodes replies with outputOf(); the worker's side
 * executes the command with runCommand() and wraps each output with result(). The two kinds of
 * output are told apart by class alias: a pitch result has one, a level has none. Member names are
 * plain strings repeated in each writer and its reader, so both must change together.
 */
#include "core/utils/AnalyzerMessages.hpp"

#include <cstring>
#include <memory>
#include <vector>

#include "runtime/storage/Amf3.hpp"

namespace {

// A missing vector becomes null and not an empty array, so that numbersFrom() can give back a null
// pointer for the one and an empty vector for the other.
rt::Value numbers(const std::shared_ptr<std::vector<double>>& v) {
    if (!v) return rt::Value::null();
    rt::Value a = rt::Value::array();
    for (double x : *v) a.asArray()->dense.emplace_back(x);
    return a;
}

std::shared_ptr<std::vector<double>> numbersFrom(const rt::Value& v) {
    if (!v.isArray()) return nullptr;
    auto out = std::make_shared<std::vector<double>>();
    for (const rt::Value& x : v.asArray()->dense) out->push_back(x.toNumber(0));
    return out;
}

// A typed object with sealed members, as the records are written.
rt::Value record(const char* alias, std::vector<std::pair<std::string, rt::Value>> members) {
    // The order of `members` becomes the order of the sealed names.
    rt::Value o = rt::Value::object(alias);
    o.asObject()->dynamic = false;
    for (auto& [name, value] : members) {
        o.asObject()->sealed.push_back(name);
        o.set(name, std::move(value));
    }
    return o;
}

rt::Value peachVO(const PeachVO& p) {
    return record(AnalyzerMessages::PEACH_VO, {{"i", p.i},
                                               {"freq", p.freq},
                                               {"freqOrig", p.freqOrig},
                                               {"mag", p.mag},
                                               {"diffl", p.diffl},
                                               {"sumDist", p.sumDist},
                                               {"sum", p.sum},
                                               {"width", p.width},
                                               {"startI", static_cast<int>(p.startI)},
                                               {"cropN", static_cast<int>(p.cropN)}});
}

PeachVO peachVOFrom(const rt::Value& v) {
    PeachVO p;
    p.i = v.get("i").toNumber(0);
    p.freq = v.get("freq").toNumber(0);
    // The fallback is the NaN that a new PeachVO starts with, not 0 as for the other members, so
    // that an unset freqOrig is not mistaken for a measured 0.
    p.freqOrig = v.get("freqOrig").toNumber(p.freqOrig);
    p.mag = v.get("mag").toNumber(0);
    p.diffl = v.get("diffl").toNumber(0);
    p.sumDist = v.get("sumDist").toNumber(0);
    p.sum = v.get("sum").toNumber(0);
    p.width = v.get("width").toNumber(0);
    p.startI = static_cast<std::int32_t>(v.get("startI").toNumber(0));
    p.cropN = static_cast<std::int32_t>(v.get("cropN").toNumber(0));
    return p;
}

rt::Value peachRes(const PeachRes& r) {
    rt::Value ba = rt::Value::null();
    // The bytes are copied into a new object, so the message shares no storage with the record.
    if (r.magnitudesBA) ba = rt::Value(std::make_shared<rt::ByteArrayData>(rt::ByteArrayData{*r.magnitudesBA}));
    return record(AnalyzerMessages::PEACH_RES, {{"magnitudes", numbers(r.magnitudes)},
                                                {"magnitudesBA", ba},
                                                {"foundPeach", r.foundPeach ? peachVO(*r.foundPeach) : rt::Value::null()},
                                                {"maxMag", r.maxMag},
                                                {"magnitudesFFT", numbers(r.magnitudesFFT)},
                                                {"maxAmpl", r.maxAmpl},
                                                {"medAmpl", r.medAmpl}});
}

// The return type with const matters: outputOf() stores it in a std::any, and the receivers cast
// to exactly std::shared_ptr<const PeachRes>. Returning a pointer to non-const would make that
// cast fail.
std::shared_ptr<const PeachRes> peachResFrom(const rt::Value& v) {
    auto r = std::make_shared<PeachRes>();
    r->magnitudes = numbersFrom(v.get("magnitudes"));
    if (const rt::Value ba = v.get("magnitudesBA"); ba.isByteArray())
        r->magnitudesBA = std::make_shared<std::vector<std::uint8_t>>(ba.asByteArray()->bytes);
    // Anything but an object leaves foundPeach empty, the state that peachRes() writes as null.
    if (const rt::Value p = v.get("foundPeach"); p.isObject()) r->foundPeach = peachVOFrom(p);
    r->maxMag = v.get("maxMag").toNumber(0);
    r->magnitudesFFT = numbersFrom(v.get("magnitudesFFT"));
    r->maxAmpl = v.get("maxAmpl").toNumber(0);
    r->medAmpl = v.get("medAmpl").toNumber(0);
    return r;
}

// The level object is a plain object with the keys the level meter reads.
rt::Value level(const AnalyzerLevel& l) {
    rt::Value o = rt::Value::object();
    o.set("minVolume", l.minVolume);
    o.set("medCV", l.medCV);
    o.set("med", l.med);
    o.set("max", l.max);
    o.set("DB", l.DB);
    return o;
}

// The values are positional, so their order must follow the member declarations of AnalyzerLevel.
// A swapped pair would still compile.
AnalyzerLevel levelFrom(const rt::Value& v) {
    return AnalyzerLevel{v.get("minVolume").toNumber(0), v.get("medCV").toNumber(0), v.get("med").toNumber(0),
                         v.get("max").toNumber(0), v.get("DB").toNumber(0)};
}

}  // namespace

void AnalyzerMessages::registerClassAliases() {
    for (const char* alias : {PEACH_RES, PEACH_EVENT, PEACH_VO, SIGNAL_EVENT, CYCLE_VECTOR})
        rt::registerClassAlias(alias);
}

rt::Value AnalyzerMessages::sampleDataCommand(std::span<const float> block, bool downsample, bool noiseCancel,
                                              bool recordNoise, double minDB) {
    auto bytes = std::make_shared<rt::ByteArrayData>();
    // Four bytes for each sample, in the machine's own byte order: a block of 2048 samples becomes
    // 8192 bytes.
    bytes->bytes.resize(block.size_bytes());
    // An empty span may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!block.empty()) std::memcpy(bytes->bytes.data(), block.data(), block.size_bytes());
    rt::Value args = rt::Value::array();
    // The elements of a braced list are const, so the loop takes each by value to have a copy it
    // can move from. Their order is the one runCommand() checks and reads by index.
    for (rt::Value a : {rt::Value(std::move(bytes)), rt::Value(downsample), rt::Value(noiseCancel),
                        rt::Value(recordNoise), rt::Value(minDB)})
        args.asArray()->dense.push_back(std::move(a));
    rt::Value message = rt::Value::object();
    message.set("command", ON_MIC_SAMPLE_DATA);
    message.set("args", args);
    return message;
}

bool AnalyzerMessages::runCommand(const rt::Value& message, SigAnalyzerWorker& analyzer,
                                  const SigAnalyzerWorker::SendHandler& send) {
    const rt::Value command = message.get("command");
    const rt::Value args = message.get("args");
    if (!command.isString() || command.asString() != ON_MIC_SAMPLE_DATA || !args.isArray()) return false;
    const std::vector<rt::Value>& a = args.asArray()->dense;
    // The count is tested first, since the checks after it index up to a[4]. An added argument has
    // to be entered here, in sampleDataCommand() and in the call below.
    if (a.size() != 5 || !a[0].isByteArray() || !a[1].isBool() || !a[2].isBool() || !a[3].isBool() ||
        !a[4].isNumber())
        return false;
    analyzer.onMicSampleData(std::span<const std::uint8_t>(a[0].asByteArray()->bytes), a[1].asBool(), a[2].asBool(),
                             a[3].asBool(), a[4].toNumber(0), send);
    // True says that the command was recognised and run, not that the analyzer gave any output.
    return true;
}

rt::Value AnalyzerMessages::result(const std::any& output) {
    rt::Value carried;
    // The pointer form of any_cast gives null on a mismatch instead of throwing. It matches the
    // exact type only, so pointers to const and non-const PeachRes need a test each. A null
    // pointer of either kind ends as undefined.
    if (const auto* l = std::any_cast<AnalyzerLevel>(&output))
        carried = level(*l);
    else if (const auto* r = std::any_cast<std::shared_ptr<const PeachRes>>(&output); r && *r)
        carried = peachRes(**r);
    else if (const auto* r2 = std::any_cast<std::shared_ptr<PeachRes>>(&output); r2 && *r2)
        carried = peachRes(**r2);
    else
        return rt::Value();
    rt::Value message = rt::Value::object();
    message.set("result", carried);
    return message;
}

std::any AnalyzerMessages::outputOf(const rt::Value& message) {
    const rt::Value carried = message.get("result");
    // An undefined result, as result() gives for unknown outputs, has no object to decode and
    // yields an empty std::any.
    if (!carried.isObject()) return {};
    if (carried.asObject()->alias == PEACH_RES) return peachResFrom(carried);
    // Any object without an alias is read as a level, whatever its keys, so a new kind of result
    // needs an alias of its own.
    if (carried.asObject()->alias.empty()) return levelFrom(carried);
    return {};
}
