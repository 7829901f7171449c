/*
 * Checks the AMF3 dump at two levels: the conversion of a value graph to JSON, and the command
 * line tool built on it. The first test converts one graph holding many kinds of value and
 * compares the text. The second writes files, runs the tool through a shell and checks its exit
 * status and what it prints.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "runtime/storage/Amf3.hpp"
#include "runtime/storage/Folders.hpp"
#include "tools/amf3dump/Amf3Json.hpp"

using rt::Value;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

TEST(Amf3Dump, ShowsEveryKindOfValue) {
    Value bytes(std::make_shared<rt::ByteArrayData>());
    bytes.asByteArray()->bytes = {0x00, 0xFF, 0x10};
    Value dict = Value::dictionary(true);
    dict.asDictionary()->set(Value(7), Value("seven"));
    Value assoc = Value::array();
    assoc.asArray()->dense.push_back(1);
    assoc.asArray()->assoc.emplace_back("name", "x");
    Value rec = Value::object("screeens.chords::CHordVO");
    rec.set("key", "C");
    Value shared = Value::array();
    // One container stored under two names further down. Copies of a Value share their container,
    // so the dump must show it once with an $id and then as a $ref.
    shared.asArray()->dense.push_back(true);

    Value root = Value::object();
    root.set("undef", Value());
    root.set("null", Value::null());
    root.set("int", -3);
    root.set("real", 0.5);
    root.set("nan", std::nan(""));
    // On IEEE systems HUGE_VAL is infinity. JSON has no number for it or for NaN, hence the
    // $double wrapper with text.
    root.set("inf", -HUGE_VAL);
    // The added 5 is milliseconds and must survive as .005 in the printed time.
    root.set("when", rt::Date{1714564800000.0 + 5});
    root.set("never", rt::Date{std::nan("")});
    root.set("bytes", bytes);
    root.set("dict", dict);
    root.set("assoc", assoc);
    root.set("rec", rec);
    root.set("a", shared);
    root.set("b", shared);
    // Closes a cycle, so the conversion has to write a reference to end at all. It is also why the
    // root carries $id 1, while containers met once have no $id.
    root.set("self", root);

    Json expected = Json::parse(R"({
        "$id": 1,
        "undef": {"$undefined": true}, "null": null, "int": -3, "real": 0.5,
        "nan": {"$double": "NaN"}, "inf": {"$double": "-Infinity"},
        "when": {"$date": "2024-05-01T12:00:00.005Z"}, "never": {"$date": "Invalid Date"},
        "bytes": {"$bytes": "00ff10"},
        "dict": {"$dictionary": [{"key": 7, "value": "seven"}], "$weakKeys": true},
        "assoc": {"$array": [1], "$assoc": {"name": "x"}},
        "rec": {"$alias": "screeens.chords::CHordVO", "key": "C"},
        "a": {"$id": 2, "$array": [true]}, "b": {"$ref": 2},
        "self": {"$ref": 1}
    })");
    // The ordered JSON type keeps members in the order written, so comparing text also checks
    // their order.
    EXPECT_EQ(amf3dump::toJson(root).dump(2), expected.dump(2));
    rt::releaseValueGraph(root);  // built here with its cycle; nothing else uses it
}

namespace {

// A status of -1 means the tool gave no exit code: it could not be started, or it did not exit
// normally.
struct ToolRun {
    int status;
    std::string out;
};

// With `errors`, what the tool says on stderr is read instead of its output.
ToolRun runDump(const std::string& args, bool errors = false) {
    // The order of redirections matters: stderr is first joined to the pipe, then stdout alone
    // goes to /dev/null. Reversed, both would be thrown away. The arguments reach the shell
    // unquoted, so a space separates two of them.
    std::string cmd = std::string(AMF3DUMP_PATH) + " " + args + (errors ? " 2>&1 >/dev/null" : " 2>/dev/null");
    ToolRun r{-1, {}};
    std::FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    int st = pclose(p);
    // pclose returns a wait status, from which the exit code has to be extracted.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace

TEST(Amf3Dump, ToolExitStatusAndOutput) {
    fs::path dir = fs::path(TUNER_TEST_OUTPUT_DIR) / "amf3dump";
    fs::create_directories(dir / "dravlen_mirokat_model");
    // The settings copy as the settings store writes it: {userData: dictionary}.
    Value fields = Value::dictionary();
    fields.asDictionary()->set(Value("version"), Value(20334));
    Value root = Value::object();
    root.set("userData", fields);
    fs::path good = dir / "dravlen_mirokat_model" / "save_1.dat";
    ASSERT_TRUE(rt::writeFileAtomic(good, rt::amf3Encode(root)));
    fs::path bad = dir / "bad.amf3";
    ASSERT_TRUE(rt::writeTextFileAtomic(bad, "\x0A\x0B\x01\x03"));

    ToolRun ok = runDump(good.string());
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(Json::parse(ok.out),
              Json::parse(R"({"userData": {"$dictionary": [{"key": "version", "value": 20334}]}})"));

    // Status 1 stands for a file that cannot be read or decoded; the wrong command lines further
    // down give 2.
    EXPECT_EQ(runDump(bad.string()).status, 1);
    // A file that cannot be read is named with the system's reason.
    for (auto [path, reason] : {std::pair{dir / "missing", "No such file or directory"},
                                std::pair{dir, "Is a directory"}, std::pair{bad / "x", "Not a directory"}}) {
        ToolRun r = runDump(path.string(), true);
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_EQ(r.out, "amf3dump: " + path.string() + ": cannot read the file: " + reason + "\n");
    }
    EXPECT_EQ(runDump("").status, 2);
    // Two file names are refused just like none: the tool takes exactly one.
    EXPECT_EQ(runDump("a b").status, 2);
    EXPECT_EQ(runDump("--bogus").status, 2);
    ToolRun help = runDump("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("$dictionary"), std::string::npos);
}
