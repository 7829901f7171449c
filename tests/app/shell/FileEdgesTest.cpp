// The app binary at every edge where it meets a file: the command line's files, the
// stored files and the application folder's, each replaced by a named pipe, a directory
// or a huge sparse file (or damaged). Every run must end in time, with its one line and
// the exit status of a bad value (2) for the command line's files, and the run going on
// for the others. And a stop signal while a long recording is decoded ends the run soon.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/media/WavDecoder.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct AppRun {
    int status = -1;  // -1: killed at the time limit, or by a signal
    std::string out;  // stdout and stderr
    double seconds = 0;
};

// Runs the binary with `args`, sends `signal` after `signalAfter` seconds when given, and
// kills it if it outlives `limit` seconds.
AppRun runApp(const std::vector<std::string>& args, double limit, int signal = 0, double signalAfter = 0) {
    const fs::path log = fs::path(TUNER_TEST_OUTPUT_DIR) / "file-edges" /
                         (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".log");
    fs::create_directories(log.parent_path());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> all{TUNER_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    AppRun r;
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawn(&pid, TUNER_BINARY, &actions, nullptr, argv.data(), environ) != 0) return r;
    posix_spawn_file_actions_destroy(&actions);
    bool signalled = signal == 0;
    int status = 0;
    for (;;) {
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            r.seconds = t;
            break;
        }
        if (!signalled && t >= signalAfter) {
            ::kill(pid, signal);
            signalled = true;
        }
        if (t > limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            r.seconds = t;
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (status != -1 && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    r.out = ss.str();
    return r;
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The ways a file is replaced.
enum class Kind { Pipe, Directory, Huge };
const char* kindName(Kind k) {
    return k == Kind::Pipe ? "pipe" : k == Kind::Directory ? "directory" : "huge";
}

void replaceBy(const fs::path& p, Kind kind) {
    fs::remove_all(p);
    switch (kind) {
        case Kind::Pipe:
            ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
            break;
        case Kind::Directory:
            fs::create_directory(p);
            break;
        case Kind::Huge:
            std::ofstream(p).put('x');
            fs::resize_file(p, std::uint64_t{6} << 30);  // sparse: no disk
            break;
    }
}

std::string reasonFor(Kind kind) {
    return kind == Kind::Pipe        ? "not a regular file (a named pipe)"
           : kind == Kind::Directory ? "Is a directory"
                                     : "too large (6442450944 bytes";
}

// An application folder whose files are links to the shipped ones, so that one of them
// can be replaced.
fs::path appFolder(const fs::path& dir) {
    const fs::path app = dir / "app";
    fs::remove_all(app);
    fs::create_directories(app / "assets");
    const fs::path shipped = fs::path(TUNER_SOURCE_DIR) / "assets";
    for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
        const fs::path to = app / "assets" / fs::relative(entry.path(), shipped);
        if (entry.is_directory())
            fs::create_directories(to);
        else
            fs::create_symlink(entry.path(), to);
    }
    return app;
}

// Through the notice to the tuner, which loads the strings' note recordings.
std::vector<std::string> tunerRun(const fs::path& dir, const fs::path& app) {
    return {"--headless",
            "--run-ms",
            "10000",
            "--storage-dir",
            (dir / "store").string(),
            "--app-dir",
            app.string(),
            "--tap",
            "6000:359,943",
            "--tap",
            "8000:240,800",
            "--shot",
            "9900:" + (dir / "tuner.png").string()};
}

}  // namespace

TEST(FileEdges, CommandLineFilesThatAreNotRegularFilesAreBadValues) {
    const fs::path dir = fs::path(TUNER_TEST_OUTPUT_DIR) / "file-edges" / "command-line";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path target = dir / "target";
    struct Option {
        const char* name;
        std::function<std::vector<std::string>()> args;
        const char* verb;
    };
    const Option options[] = {
        {"--mic-file",
         [&] {
             return std::vector<std::string>{"--mic-file", target.string()};
         },
         "read"},
        {"--record",
         [&] {
             return std::vector<std::string>{"--record", target.string()};
         },
         "write"},
        {"--shot",
         [&] {
             return std::vector<std::string>{"--shot", "100:" + target.string()};
         },
         "write"},
    };
    for (const Option& o : options)
        for (Kind kind : {Kind::Pipe, Kind::Directory, Kind::Huge}) {
            replaceBy(target, kind);
            std::vector<std::string> args{"--headless", "--run-ms", "300", "--storage-dir", (dir / "store").string()};
            for (auto& a : o.args()) args.push_back(a);
            const AppRun r = runApp(args, 10);
            const std::string what = std::string(o.name) + " as a " + kindName(kind) + ": " + r.out;
            if (kind == Kind::Huge && std::string(o.verb) == "write") {
                // A regular file, however large, is simply written over.
                EXPECT_EQ(r.status, 0) << what;
                EXPECT_LT(fs::file_size(target), std::uint64_t{1} << 30) << what;
                continue;
            }
            EXPECT_EQ(r.status, 2) << what;
            // A WAV file is streamed whatever its size: these zeros are no WAV file.
            const std::string line =
                kind == Kind::Huge ? "not a WAV file"
                                   : "cannot " + std::string(o.verb) + " " + target.string() + ": " + reasonFor(kind);
            EXPECT_NE(r.out.find(line), std::string::npos) << what;
            EXPECT_EQ(countOf(r.out, "\n"), 1) << what;
            if (kind == Kind::Pipe) {
                EXPECT_TRUE(fs::is_fifo(target)) << what;
            }
        }
}

TEST(FileEdges, WriteFailuresGiveTheReason) {
    const fs::path dir = fs::path(TUNER_TEST_OUTPUT_DIR) / "file-edges" / "write-failures";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string png = (dir / "no-such-dir" / "x.png").string();
    const AppRun r = runApp({"--headless", "--no-mic", "--run-ms", "300", "--storage-dir", (dir / "store").string(),
                             "--shot", "100:" + png},
                            10);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("tuner: cannot write " + png + ": No such file or directory\n"), std::string::npos) << r.out;
}

// The app folder's files and the stored ones: the run goes on without them, saying once
// which file it could not use and why.
TEST(FileEdges, AppAndStoredFilesThatCannotBeUsedAreNamedOnceAndTheRunGoesOn) {
    const fs::path dir = fs::path(TUNER_TEST_OUTPUT_DIR) / "file-edges" / "app-files";
    struct Edge {
        const char* file;  // under the application folder, or the storage folder when stored
        bool stored;
        const char* prefix;  // of the line that names the file
    };
    const Edge edges[] = {
        {"assets/chords/guitar.json", false, "tuner: the chord database: cannot read "},
        {"assets/notes/E2.mp3", false, "sound: cannot read "},
        {"assets/ui/bg.jpg", false, "picture: cannot read "},
        {"assets/privacyPolicy.html", false, "tuner: cannot read "},
        {"dravlen_mirokat_model.amf3", true, "storage: "},
        {"model.ChordsBookmarks.amf3", true, "storage: "},
        {"model.UserData.amf3", true, "storage: "},
        // The settings' copy, read when the settings file is gone (as in this fresh folder).
        {"dravlen_mirokat_model/save_1.dat", true, "storage: cannot read "},
    };
    for (const Edge& e : edges)
        for (Kind kind : {Kind::Pipe, Kind::Directory, Kind::Huge}) {
            fs::remove_all(dir);
            fs::create_directories(dir / "store");
            const fs::path app = appFolder(dir);
            const fs::path file = (e.stored ? dir / "store" : app) / e.file;
            fs::create_directories(file.parent_path());
            replaceBy(file, kind);
            const AppRun r = runApp(tunerRun(dir, app), 20);
            const std::string what = std::string(e.file) + " as a " + kindName(kind) + ": " + r.out;
            EXPECT_EQ(r.status, 0) << what;
            EXPECT_EQ(countOf(r.out, e.prefix + file.string() + ": " + reasonFor(kind)), 1) << what;
            EXPECT_TRUE(fs::exists(dir / "tuner.png")) << what;
        }
}

// Damaged files say which file, once; libjpeg's own bare complaint is not printed.
TEST(FileEdges, DamagedPicturesAndSoundsNameTheFileOnce) {
    const fs::path dir = fs::path(TUNER_TEST_OUTPUT_DIR) / "file-edges" / "damaged";
    struct Damage {
        const char* file;
        std::function<void(const fs::path&, const fs::path&)> make;  // (file, shipped original)
        std::string line;                                            // after the file's name
    };
    auto cutShort = [](const fs::path& f, const fs::path& original) {
        fs::remove(f);
        fs::copy_file(original, f);
        fs::resize_file(f, fs::file_size(original) / 2);
    };
    auto garbage = [](const fs::path& f, const fs::path&) {
        fs::remove(f);
        std::ofstream(f) << std::string(5000, 'g');
    };
    const Damage damages[] = {
        {"assets/ui/bg.jpg", cutShort, ": JPEG: Premature end of JPEG file"},
        {"assets/ui/bg.jpg", garbage, "not a JPEG or PNG file: "},
        {"assets/notes/E2.mp3", garbage, ": no MP3 audio in the file"},
        {"assets/notes/E2.mp3", [](const fs::path& f, const fs::path&) { fs::remove(f); },
         ": No such file or directory"},
    };
    for (const Damage& d : damages) {
        fs::remove_all(dir);
        fs::create_directories(dir / "store");
        const fs::path app = appFolder(dir);
        const fs::path file = app / d.file;
        d.make(file, fs::path(TUNER_SOURCE_DIR) / d.file);
        const AppRun r = runApp(tunerRun(dir, app), 20);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(countOf(r.out, file.string()), 1) << r.out;
        EXPECT_EQ(countOf(r.out, "\n"), 1) << r.out;
        EXPECT_NE(r.out.find(d.line), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("\nPremature"), std::string::npos) << r.out;
        EXPECT_TRUE(r.out.rfind("picture: ", 0) == 0 || r.out.rfind("sound: ", 0) == 0) << r.out;
    }
}

// Eleven gigabytes of recording (sparse), as the microphone: the decode takes minutes, and
// a stop signal must end it, and the run, at once, with the recording left whole.
TEST(FileEdges, AStopSignalDuringALongDecodeEndsTheRunSoon) {
    const fs::path dir = fs::path(TUNER_TEST_OUTPUT_DIR) / "file-edges" / "long-decode";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path wav = dir / "long.wav";
    {
        // 384 kHz, stereo, 64-bit float; the data size 0 of a recorder that was cut off
        // makes the decoder read to the end of the file.
        auto le = [](std::ostream& o, std::uint64_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) o.put(char(v >> (8 * i)));
        };
        std::ofstream o(wav, std::ios::binary);
        o << "RIFF";
        le(o, 0xFFFFFFFF, 4);
        o << "WAVEfmt ";
        le(o, 16, 4);
        le(o, 3, 2);
        le(o, 2, 2);
        le(o, 384000, 4);
        le(o, 384000 * 16, 4);
        le(o, 16, 2);
        le(o, 64, 2);
        o << "data";
        le(o, 0, 4);
    }
    fs::resize_file(wav, 44 + (std::uint64_t{11} << 30));
    for (int sig : {SIGINT, SIGTERM}) {
        const fs::path rec = dir / "rec.wav";
        const AppRun r = runApp({"--headless", "--run-ms", "5000", "--storage-dir", (dir / "store").string(),
                                 "--mic-file", wav.string(), "--record", rec.string()},
                                30, sig, 1.0);
        EXPECT_EQ(r.status, 0) << sig << ": " << r.out;
        // Seconds, not the minutes the decode would take (generous for a sanitized build).
        EXPECT_LT(r.seconds, 10.0) << sig;
        EXPECT_EQ(r.out, "") << sig;
        const rt::WavResult written = rt::readWavFile(rec);
        EXPECT_TRUE(written.ok()) << written.error;
    }
}
