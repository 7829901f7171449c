// The shell's parts on their own: the notice's page and panel, the tips, the command
// line, keep-awake and the platform pieces, and the determinism of headless runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

#include "core/MainFacade.hpp"
#include "google/AppOpenController.hpp"
#include "google/ConsentWindow.hpp"
#include "google/GADSenseAdMob.hpp"
#include "google/IAppOpenController.hpp"
#include "google/IGADSense.hpp"
#include "google/share/ShareController.hpp"
#include "main/ActivityController.hpp"
#include "main/AppOptions.hpp"
#include "main/FacadeInit.hpp"
#include "main/LoadingScreen.hpp"
#include "main/MotivationTips.hpp"
#include "main/PrivacyScreen.hpp"
#include "model/AppTexts.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Screen.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/mic/Microphone.hpp"
#include "runtime/platform/Platform.hpp"
#include "runtime/storage/Folders.hpp"
#include "support/AppHarness.hpp"
#include "view/NativeHTMLView.hpp"
#include "view/Sizes.hpp"
#include "view/ViewUtils.hpp"

// Only the pair \r\n is turned into \n: the lone \r at the end of the second sample stays. The
// size goes in as a plain whole number, here 37.
TEST(PrivacyPage, FirstPlaceholderOnlyAndWindowsLineEndsBecomePlainOnes) {
    EXPECT_EQ(PrivacyScreen::preparePage("a TEXT_SIZE b TEXT_SIZE", 37), "a 37 b TEXT_SIZE");
    EXPECT_EQ(PrivacyScreen::preparePage("one\r\ntwo\nthree\r", 1), "one\ntwo\nthree\r");
    EXPECT_EQ(PrivacyScreen::preparePage("", 1), "");
}

// The smaller of two terms wins. The density term is 14 x 440 / 160 = 38.5 at 440 DPI, where the
// long side's 37.33 is smaller and gives 37; at 160 DPI it is 14 and wins itself.
TEST(PrivacyPage, TextSizeFollowsTheLongSideAndTheDensity) {
    double dpi = rt::Screen::dpi();
    rt::Screen::setDpi(440);
    // Needed after every setDpi(), at the end too, so that ViewUtils does not go on with what it
    // worked out for the earlier density.
    ViewUtils::resetForTests();
    EXPECT_EQ(PrivacyScreen::textSize(1920), 37);  // min(37.33, 38.5)
    rt::Screen::setDpi(160);
    ViewUtils::resetForTests();
    EXPECT_EQ(PrivacyScreen::textSize(1920), 14);
    rt::Screen::setDpi(dpi);
    ViewUtils::resetForTests();
}

TEST(PrivacyPage, ShippedPageFitsTheNoticeAtTheSmallestStage) {
    // The smallest stage the app lays out is 480 x 800 at density 1.
    auto bytes = rt::readFileBytes(std::filesystem::path(TUNER_SOURCE_DIR) / PrivacyScreen::PAGE);
    ASSERT_TRUE(bytes);
    std::string page(bytes->begin(), bytes->end());
    EXPECT_NE(page.find("microphone"), std::string::npos);
    // The text size at density 1, also used as the margin. The field is 0.8 x 480 - 28 = 356 wide
    // and min(280, 224) - 28 = 196 high.
    int s = 14;
    rt::TextField tf(0.8 * 480 - 2 * 14, std::min(0.35 * 800, 14.0 * 16) - 2 * 14, PrivacyScreen::preparePage(page, s),
                     rt::TextFormat{.font = "Roboto Medium", .size = double(s), .align = "center"});
    // The text has to wrap at the field's width, or its height would say nothing about whether the
    // page fits.
    tf.setMultiline(true);
    tf.setWordWrap(true);
    // Leaves 14 + 4 pixels of the box unused: of 196 the text may fill 178.
    EXPECT_LE(tf.textHeight(), tf.boxHeight() - 14 - 4) << "the notice's text is too long";
}

namespace {

// A privacy notice on a native stage with the application folder at `root`; what it said
// on stderr while it was made is in `err`.
struct OpenedNotice {
    // Members are destroyed in reverse order, so the notice's reference goes before the stage's.
    // The stage holds the notice as a child too, which is why the tests call removeChildren() and
    // reset the facade when done.
    std::shared_ptr<rt::NativeStage> native;
    std::shared_ptr<PrivacyScreen> notice;
    std::string err;
};
// Builds only as much of the app as the notice needs. The order matters: the facade is reset, then
// given its stage and sizes, and the application folder is set before the notice is made, since
// what goes wrong with the page is said by the time err is taken.
OpenedNotice openNotice(const std::filesystem::path& root, bool drawn, int width = 720, int height = 1280) {
    MainFacade::resetForTests();
    OpenedNotice o{std::make_shared<rt::NativeStage>(width, height), nullptr, {}};
    MainFacade::instance().init(o.native);
    MainFacade::instance().sizes = std::make_shared<Sizes>(o.native);
    rt::Folders::setAppDir(root);
    testing::internal::CaptureStderr();
    o.notice = std::make_shared<PrivacyScreen>();
    o.native->addChild(o.notice);
    // Drawing makes the text go through layout and rendering while stderr is still captured, so
    // complaints from the text libraries end up in err as well.
    if (drawn) {
        rt::Bitmap shot(720, 1280);
        shot.draw(*o.native);
    }
    o.err = testing::internal::GetCapturedStderr();
    // The folder is a process-wide setting and goes back to its default before the caller checks
    // anything.
    rt::Folders::setAppDir({});
    return o;
}

}  // namespace

// The shipped page is read whole without scrolling (the notice has no scroll thumb) on the
// phone stages either way round and on a tablet.
TEST(PrivacyNotice, ShippedPageFitsTheNoticeOnEveryStage) {
    struct Stage {
        int width, height;
        double dpi;
    };
    // Each size comes both ways round, because the box depends on width and height separately; the
    // density changes the text size along with them.
    const Stage stages[] = {{480, 800, 160},  {800, 480, 160},   {720, 1280, 320},
                            {1280, 720, 320}, {1536, 2048, 264}, {2048, 1536, 264}};
    const double dpi = rt::Screen::dpi();
    for (const auto& st : stages) {
        SCOPED_TRACE(std::to_string(st.width) + "x" + std::to_string(st.height) + "@" + std::to_string(int(st.dpi)));
        rt::Screen::setDpi(st.dpi);
        ViewUtils::resetForTests();
        auto [native, notice, err] = openNotice(TUNER_SOURCE_DIR, false, st.width, st.height);
        EXPECT_EQ(err, "");
        const auto& tf = notice->panel()->htmlTF;
        // Scroll positions count lines from 1, so a maximum of 1 means that there is nothing to
        // scroll to.
        EXPECT_EQ(tf->maxScrollV(), 1) << "the notice's text is cut off";
        EXPECT_LE(tf->textHeight(), tf->boxHeight());
        // Each pass takes its notice off the stage and resets the facade, so that the next size
        // starts with neither.
        native->removeChildren();
        MainFacade::resetForTests();
    }
    rt::Screen::setDpi(dpi);
    ViewUtils::resetForTests();
}

// Each case puts something else in the page's place, the first one nothing at all. The whole of
// stderr is compared, so a second line would fail, and the notice must still be usable: both
// buttons on the stage and the agreement sent once.
TEST(PrivacyNotice, UnreadablePageLeavesTheTextEmptyAndBothButtons) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(TUNER_TEST_OUTPUT_DIR) / "privacy-page";
    const fs::path page = root / PrivacyScreen::PAGE;
    // How the page is made unusable, and the reason the one line gives.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] {}, "No such file or directory"},
        {[&] { ASSERT_EQ(::mkfifo(page.c_str(), 0600), 0); }, "not a regular file (a named pipe)"},
        {[&] { fs::create_directory(page); }, "Is a directory"},
        // Sparse: a page this size once took the app down after most of a minute.
        {[&] {
             // One byte is written and the file is then stretched to 20 x 1048576 = 20971520
             // bytes, which costs hardly any disk space. The size alone must be enough to refuse
             // it.
             std::ofstream(page).put('<');
             fs::resize_file(page, std::uint64_t{20} << 20);
         },
         "too large (20971520 bytes; at most 256 KiB)"},
    };
    for (const auto& [make, reason] : cases) {
        // Clears away what the previous case made, be it a pipe, a folder or a file, before the
        // next one takes the same path.
        fs::remove_all(root);
        fs::create_directories(page.parent_path());
        make();
        auto [native, notice, err] = openNotice(root, false);
        EXPECT_EQ(err, "tuner: cannot read " + page.string() + ": " + reason +
                           "; the privacy notice shows without its page\n");
        EXPECT_EQ(notice->panel()->htmlTF->text(), "") << reason;
        ASSERT_TRUE(notice->linkButton() && notice->continueButton());
        EXPECT_TRUE(notice->linkButton()->isOnStage());
        EXPECT_TRUE(notice->continueButton()->isOnStage());
        int agreed = 0;
        notice->addEventListener(PrivacyScreen::ON_AGREED, [&](rt::Event&) { ++agreed; });
        // The click is sent to the button directly, as there is no harness here to tap with.
        notice->continueButton()->dispatchEvent(rt::SimpleButton::CLICK);
        EXPECT_EQ(agreed, 1) << reason;
        native->removeChildren();
        MainFacade::resetForTests();
    }
}

// A page of random bytes is shown as text with replacement characters, said in one line;
// Pango is never handed what it would warn about (once for every piece of the layout).
TEST(PrivacyNotice, APageThatIsNotTextGivesOneLine) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(TUNER_TEST_OUTPUT_DIR) / "privacy-binary";
    const fs::path page = root / PrivacyScreen::PAGE;
    fs::create_directories(page.parent_path());
    std::string bytes;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::uint32_t x = 12345;
    // The top byte of the state is taken because the low bits of such a generator repeat after
    // short periods. At 60000 bytes the page stays below the 256 KiB limit, so it is refused
    // neither for its size nor for its kind.
    for (int i = 0; i < 60000; ++i) bytes += char((x = x * 1103515245u + 12345u) >> 24);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the notice reads it.
    std::ofstream(page, std::ios::binary) << bytes;
    // Drawn, unlike in the tests above, because warnings about bad text would come from layout and
    // rendering.
    auto [native, notice, err] = openNotice(root, true);
    EXPECT_EQ(
        err, "tuner: " + page.string() + " is not UTF-8 text; the bytes that are not show as replacement characters\n");
    EXPECT_GT(notice->panel()->htmlTF->numLines(), 1);
    native->removeChildren();
    MainFacade::resetForTests();
}

// The redraw count goes up with a changed size and not with each call: two equal calls make 1, and
// a single pixel more in width makes 2. The constructor's flag decides whether there is a scroll
// thumb.
TEST(PrivacyNotice, PanelRedrawsOnlyForANewSize) {
    NativeHTMLView view(false);
    view.resize(300, 200);
    view.resize(300, 200);
    EXPECT_EQ(view.redraws(), 1);
    view.resize(301, 200);
    EXPECT_EQ(view.redraws(), 2);
    EXPECT_FALSE(view.thumb());
    NativeHTMLView scrolled(true);
    scrolled.resize(300, 200);
    EXPECT_TRUE(scrolled.thumb());
}

// The keys "1" to "100" must be there without a gap, and 62 different texts mean that 38 keys
// repeat a tip. The first and the last key share one.
TEST(Tips, HundredKeysOverSixtyTwoTipsOfTheFixedLengths) {
    const auto& tips = AppTexts::inst().tips;
    ASSERT_EQ(tips.size(), 100u);
    std::set<std::string> distinct;
    for (int k = 1; k <= 100; ++k) {
        auto it = tips.find(std::to_string(k));
        ASSERT_NE(it, tips.end()) << k;
        // Characters, not bytes: the typographic apostrophe is one.
        std::size_t chars = 0;
        // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). An apostrophe stored
        // as E2 80 99 adds 1 for E2 and nothing for the other two.
        for (unsigned char c : it->second) chars += (c & 0xC0) != 0x80;
        EXPECT_GE(chars, 36u) << it->second;
        EXPECT_LE(chars, 76u) << it->second;
        distinct.insert(it->second);
    }
    EXPECT_EQ(distinct.size(), 62u);
    EXPECT_EQ(tips.at("1"), tips.at("100"));
}

TEST(CommandLine, OptionsAndTheirBadValues) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        // A part of the expected message, looked for anywhere in the text, and ignored when the
        // options are good. Where several entries share an option, the part is chosen to tell
        // which refusal was meant.
        std::string error;
    } cases[] = {
        {{"--headless", "--run-ms", "9000", "--shot", "5000:a.png", "--tap", "6000:360,900", "--key", "7000:back"},
         true,
         ""},
        {{"--stage", "1080x1920", "--dpi", "440", "--platform", "android", "--record", "out.wav"}, true, ""},
        {{"--renderer", "software"}, true, ""},
        {{"--renderer", "vulkan"}, false, "--renderer is auto, gl or software"},
        {{"--run-ms"}, false, "missing value for --run-ms"},
        {{"--run-ms", "soon"}, false, "--run-ms needs a number of milliseconds"},
        // Times past a day: a headless run would spin through app time for ever.
        {{"--run-ms", "86400000", "--shot", "86400000:a.png", "--tap", "86400000:1,1", "--key", "86400000:back"},
         true,
         ""},
        {{"--run-ms", "1e308"},
         false,
         "--run-ms needs a number of milliseconds from 0 to 86400000 (a day), not \"1e308\""},
        {{"--run-ms", "99999999999999999999"}, false, "from 0 to 86400000 (a day), not \"99999999999999999999\""},
        {{"--run-ms", "86400000.5"}, false, "--run-ms needs"},
        {{"--shot", "86400001:a.png"}, false, "--shot needs MS:FILE with MS from 0 to 86400000"},
        {{"--tap", "1e20:1,1"}, false, "--tap needs MS:X,Y with MS from 0 to 86400000"},
        {{"--key", "1e308:back"}, false, "--key needs MS:back with MS from 0 to 86400000"},
        {{"--shot", "5000"}, false, "--shot needs MS:FILE"},
        {{"--shot", "-1:a.png"}, false, "--shot needs MS:FILE"},
        {{"--tap", "100:5"}, false, "--tap needs MS:X,Y"},
        {{"--key", "100:home"}, false, "--key needs MS:back"},
        {{"--stage", "720"}, false, "--stage needs WxH"},
        {{"--stage", "0x0"}, false, "--stage needs WxH"},
        {{"--dpi", "0"}, false, "--dpi needs a density"},
        {{"--platform", "amiga"}, false, "--platform is desktop, android, ios or windows"},
        {{"--mic-file", "a.wav", "--no-mic"}, false, "exclude each other"},
        {{"--bogus"}, false, "unknown option --bogus"},
        // An empty name would quietly mean the default: the user's real settings folder,
        // the installed application folder, the real microphone, no recording.
        {{"--storage-dir", ""}, false, "--storage-dir needs a folder, not \"\""},
        {{"--app-dir", ""}, false, "--app-dir needs a folder, not \"\""},
        {{"--mic-file", ""}, false, "--mic-file needs a file, not \"\""},
        {{"--record", ""}, false, "--record needs a file, not \"\""},
        // Quoted values cannot drive the terminal.
        {{"--dpi", "\x1b[2J"}, false, "not \"\\x1b[2J\""},
        {{"--renderer", "\x1b[2J\x07"}, false, "--renderer is auto, gl or software, not \"\\x1b[2J\\x07\""},
    };
    for (const auto& c : cases) {
        // The program's name goes first, as in main(). No null pointer ends this list, so parse()
        // has to go by the count it is given.
        std::vector<const char*> argv{"tuner"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // New options for every case, so that nothing set by one command line reaches the next.
        AppOptions o;
        std::string error;
        bool ok = o.parse(int(argv.size()), argv.data(), error);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(ok, c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    // The table above checks only acceptance and messages; this part checks that the values land
    // in the right fields, with 6000:360,900 split into time, x and y.
    AppOptions o;
    std::vector<const char*> argv{"tuner", "--tap", "6000:360,900", "--stage", "1080x1920"};
    std::string error;
    ASSERT_TRUE(o.parse(int(argv.size()), argv.data(), error));
    ASSERT_EQ(o.taps.size(), 1u);
    EXPECT_EQ(o.taps[0].ms, 6000);
    EXPECT_EQ(o.taps[0].x, 360);
    EXPECT_EQ(o.taps[0].y, 900);
    EXPECT_EQ(o.stageWidth, 1080);
}

struct BinaryRun {
    // The exit status, or -1 when the binary could not be run through a pipe or was ended by a
    // signal. No real exit status is negative, so -1 cannot be mistaken for one.
    int status;
    std::string out;
};

// `env` comes before the binary: "env -u DISPLAY", "SDL_VIDEODRIVER=offscreen".
BinaryRun runBinary(const std::string& args, const std::string& env = "") {
    // The shell runs this line, which is what makes a VAR=value prefix and the redirection work.
    // Standard error is folded into standard output, so both arrive in the one pipe.
    std::string cmd = env + " " + std::string(TUNER_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, ""};
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    // Waits for the binary to end. The pipe has been read to its end by then, so the binary cannot
    // be stuck on a full one.
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// What the app itself said: the lines starting "tuner: " (libraries below it may add
// their own).
std::string tunerLines(const std::string& out) {
    std::istringstream in(out);
    std::string said;
    // getline() drops the line end and it is put back here, so the result can be compared with
    // whole lines; a last line that had none gains one.
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("tuner: ")) said += line + "\n";
    return said;
}

// Deletes whatever an earlier run left under this name, so two tests must not use the same name.
// The folders made in LifetimeTest.cpp lie below "lifetime" and do not collide.
std::filesystem::path freshDir(const std::string& name) {
    const auto dir = std::filesystem::path(TUNER_TEST_OUTPUT_DIR) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs of the binary over one storage folder, each with the exit status and the lines it
// should give.
struct BinaryCase {
    std::string env, args;
    // Status 2 goes with a start that is refused for its options or surroundings, 1 with a run
    // that could not deliver what was asked for. An empty text beside it means that the app must
    // print no line of its own.
    int status;
    std::string said;
};

// The cases run in order over one store, so each finds the settings the earlier ones left. The
// app's lines are compared whole, and the full output is printed on a failure.
void expectRuns(const std::filesystem::path& dir, const std::vector<BinaryCase>& cases) {
    for (const BinaryCase& c : cases) {
        const BinaryRun r = runBinary(c.args + " --storage-dir " + (dir / "store").string(), c.env);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        EXPECT_EQ(tunerLines(r.out), c.said) << r.out;
    }
}

TEST(CommandLine, BinaryExitsWithStatusTwoAndOneLineOnABadValue) {
    const BinaryRun r = runBinary("--stage big");
    EXPECT_EQ(r.status, 2);
    // The raw output is compared here, not just the app's own lines, so nothing else may be
    // printed either.
    EXPECT_EQ(r.out, "tuner: --stage needs WxH in whole pixels from 100 to 8192, not \"big\"; see --help\n");
}

// A start that cannot be made for a reason the user can mend says so plainly, in one
// line: these are expected, not "unexpected error"s.
TEST(CommandLine, StartFailuresTheUserCanMendAreOnePlainLine) {
    const auto dir = freshDir("start-failures");
    const std::string junk = (dir / "junk.wav").string();
    std::ofstream(junk) << "not a recording";
    // The runs are 10 ms long, so a start that succeeds by mistake ends soon. The last case leaves
    // out --headless and takes away the variables that lead to a window system.
    expectRuns(
        dir,
        {
            {"", "--headless --run-ms 10 --mic-file /nonexistent/take.wav", 2,
             "tuner: microphone file: cannot read /nonexistent/take.wav: No such file or directory; see --help\n"},
            {"", "--headless --run-ms 10 --mic-file " + junk, 2,
             "tuner: microphone file: " + junk + ": not a WAV file: no RIFF WAVE header; see --help\n"},
            {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--run-ms 10", 2,
             "tuner: cannot open a display (no window system found); run with --headless to use the app without one\n"},
        });
}

// A run that ends before one of its shots names the shots not taken and fails, headless
// or in a window (the offscreen video driver, chosen by the user, stands in for one).
TEST(CommandLine, ARunEndingBeforeItsShotsNamesThemAndFails) {
    namespace fs = std::filesystem;
    const auto dir = freshDir("run-before-shots");
    const std::string early = (dir / "early.png").string(), late = (dir / "late.png").string(),
                      last = (dir / "last.png").string();
    // The message lists the shots in the order of the command line, not by time: the one at 2500
    // ms comes before the one at 2000 ms. A shot at 1000 ms in a run of 1000 ms still counts as
    // reached.
    expectRuns(
        dir,
        {
            {"", "--headless --no-mic --run-ms 1000 --shot 2000:" + late, 1,
             "tuner: the run ended at 1000 ms (--run-ms); 1 later --shot was not taken: " + late + "\n"},
            {"",
             "--headless --no-mic --run-ms 1000 --shot 500:" + early + " --shot 2500:" + last + " --shot 2000:" + late,
             1,
             "tuner: the run ended at 1000 ms (--run-ms); 2 later --shots were not taken: " + last + ", " + late +
                 "\n"},
            // A shot at the very end is still taken.
            {"", "--headless --no-mic --run-ms 1000 --shot 1000:" + last, 0, ""},
            {"SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy", "--no-mic --run-ms 300 --shot 60000:" + late, 1,
             "tuner: the run ended at 300 ms (--run-ms); 1 later --shot was not taken: " + late + "\n"},
        });
    // The early shot comes from the second case and the last one from the third, whose run reaches
    // it. The late one lies beyond the end of every run that names it.
    EXPECT_TRUE(fs::exists(early));
    EXPECT_TRUE(fs::exists(last));
    EXPECT_FALSE(fs::exists(late));
}

// The back key on the home screen leaves the app: a later --shot cannot be taken, and
// the run says so and fails like a shot that cannot be written.
TEST(CommandLine, LeavingTheAppEarlySaysWhichShotsWereNotTaken) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(TUNER_TEST_OUTPUT_DIR) / "left-early";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // On the app's clock: the notice is accepted at 6000 ms, home is shot at 7000, the back key
    // leaves at 7500, and the shots at 8000 and 8500 are lost although the run was allowed 9000.
    const BinaryRun r =
        runBinary("--headless --no-mic --run-ms 9000 --storage-dir " + (dir / "store").string() + " --app-dir " +
                  TUNER_SOURCE_DIR + " --tap 6000:359,943 --key 7500:back --shot 7000:" + (dir / "home.png").string() +
                  " --shot 8000:" + (dir / "later.png").string() + " --shot 8500:" + (dir / "last.png").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("tuner: the app was left at 7500 ms (the back key on the home screen); 2 later --shots were "
                         "not taken: " +
                         (dir / "later.png").string() + ", " + (dir / "last.png").string() + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(fs::exists(dir / "home.png"));
    EXPECT_FALSE(fs::exists(dir / "later.png"));
}

TEST(CommandLine, ARecordingThatCannotBeWrittenEndsTheRunAtOnceWithStatusOne) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(TUNER_TEST_OUTPUT_DIR) / "record-unwritable";
    fs::create_directories(dir);
    // The folder in between is never made, so opening the recording has to fail.
    const std::string wav = (dir / "no-such-dir" / "out.wav").string();
    // A whole minute of app time is asked for and a shot at 100 ms, so the absence of that picture
    // shows that the run stopped before it got going.
    const BinaryRun r = runBinary("--headless --no-mic --run-ms 60000 --storage-dir " + (dir / "store").string() +
                                  " --shot 100:" + (dir / "shot.png").string() + " --record " + wav);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("tuner: cannot write " + wav + ": No such file or directory\n"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "shot.png")) << "the run should not have started";

    // A recording over the microphone file would empty it before it is heard.
    const fs::path mic = dir / "mic.wav";
    // Works on a copy, so that a failing test empties the copy and not the fixture. The folder is
    // not cleared beforehand, hence the permission to overwrite.
    fs::copy_file(fs::path(TUNER_SOURCE_DIR) / "tests/fixtures/guitar-e2-swell.wav", mic,
                  fs::copy_options::overwrite_existing);
    const auto size = fs::file_size(mic);
    // The recording's path has an extra "." in it: the same file under another spelling, so
    // comparing the two names as text would not notice the clash.
    const BinaryRun over = runBinary("--headless --run-ms 100 --storage-dir " + (dir / "store").string() +
                                     " --mic-file " + mic.string() + " --record " + (dir / "." / "mic.wav").string());
    EXPECT_EQ(over.status, 2);
    EXPECT_NE(over.out.find("is the --mic-file"), std::string::npos) << over.out;
    // An output file opened for writing is cut to nothing at once, so an unchanged size shows that
    // the refusal came before the opening.
    EXPECT_EQ(fs::file_size(mic), size);
}

TEST(CommandLine, HeadlessRunsAreDeterministic) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(TUNER_TEST_OUTPUT_DIR) / "determinism";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Each run gets a store of its own; with a shared one the second run would start from the
    // settings of the first. The first shot falls before the tap at 6000 ms, the second after it.
    auto runOnce = [&](const std::string& tag) {
        std::string store = (dir / ("store-" + tag)).string();
        std::string cmd = std::string(TUNER_BINARY) + " --headless --no-mic --run-ms 7000 --storage-dir " + store +
                          " --app-dir " + TUNER_SOURCE_DIR + " --shot 3000:" + (dir / (tag + "-a.png")).string() +
                          " --tap 6000:359,943 --shot 6900:" + (dir / (tag + "-b.png")).string() + " --record " +
                          (dir / (tag + ".wav")).string() + " 2>/dev/null";
        return std::system(cmd.c_str());
    };
    ASSERT_EQ(runOnce("one"), 0);
    ASSERT_EQ(runOnce("two"), 0);
    auto bytes = [](const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    for (const char* name : {"-a.png", "-b.png", ".wav"}) {
        auto one = bytes(dir / (std::string("one") + name)), two = bytes(dir / (std::string("two") + name));
        // A file that is missing reads as an empty string, and two missing files would pass as
        // equal without this check.
        EXPECT_FALSE(one.empty()) << name;
        EXPECT_EQ(one, two) << name;
    }
}

// Three activations at one moment make a single change of mode. The check for sleep is called by
// hand on both sides of the limit: after exactly 60000 ms the mode stays, one millisecond later it
// goes back to normal.
TEST(KeepAwake, ActivityAsksOnlyWhenNotAwakeAndSleepsAfterAMinute) {
    rt::Platform::reset();
    auto& a = ActivityController::inst();
    a.activate();
    a.activate();
    a.activate();
    EXPECT_EQ(rt::Platform::idleModeChanges(), 1);
    EXPECT_EQ(rt::Platform::systemIdleMode(), rt::Platform::IdleMode::KeepAwake);
    rt::Loop::main().runFor(60000);
    a.checkForSleep();
    EXPECT_EQ(rt::Platform::systemIdleMode(), rt::Platform::IdleMode::KeepAwake);
    rt::Loop::main().runFor(1);
    a.checkForSleep();
    EXPECT_EQ(rt::Platform::systemIdleMode(), rt::Platform::IdleMode::Normal);
    // The idle mode and its counter belong to the whole process, so they are reset before and
    // after.
    rt::Platform::reset();
}

TEST(PlatformPieces, UrlsAreRecordedAndIdentityFollowsThePlatform) {
    rt::Platform::reset();
    // An empty address is refused and leaves no entry, so the list compared below holds just the
    // one that was accepted.
    EXPECT_FALSE(rt::Platform::openURL(""));
    EXPECT_TRUE(rt::Platform::openURL("https://example.org/privacy"));
    EXPECT_EQ(rt::Platform::openedURLs(), std::vector<std::string>{"https://example.org/privacy"});
    struct Case {
        const char* name;
        const char* versionStart;
        bool windows;
    } cases[] = {{"android", "AND", false}, {"ios", "IOS", false}, {"windows", "WIN", true}, {"desktop", "LNX", false}};
    for (auto c : cases) {
        rt::Platform::Kind k;
        ASSERT_TRUE(rt::Platform::parseKind(c.name, k));
        rt::Platform::present(k);
        // rfind() with position 0 can match only at the very start, which makes this a test for
        // the prefix.
        EXPECT_EQ(rt::Platform::runtimeVersion().rfind(c.versionStart, 0), 0u) << c.name;
        std::string os = rt::Platform::osName();
        EXPECT_EQ(os.find("Windows") != std::string::npos, c.windows) << os;
    }
    // The presented platform is process-wide as well, and later tests must not inherit the last
    // one from the table.
    rt::Platform::reset();
}

TEST(FacadeInitTest, OnlyPhonesGetTheRealServicesAndEveryoneGetsThePacing) {
    for (const char* platform : {"desktop", "windows", "android", "ios"}) {
        SCOPED_TRACE(platform);
        AppHarness app(AppHarness::Options{.storage = "facade-init", .platform = platform});
        // Long enough for the services to exist but well before the notice is accepted, so the ads
        // must still be uninitialized on every platform.
        app.run(50);
        auto& f = app.facade();
        ASSERT_TRUE(f.settings && f.sizes && f.intController() && f.consentWindow && f.shareCntrl());
        EXPECT_TRUE(f.settings->guitarTuning());
        EXPECT_TRUE(f.settings->chordsDb);
        // Phones run the real services (over the stand-ins of their native services); every
        // other platform the do-nothing ones. The ads start only after the consent step.
        const bool phone = std::string(platform) == "android" || std::string(platform) == "ios";
        EXPECT_EQ(FacadeInit::usesRealServices(), phone);
        // The cast gives null for any other implementation, so each of these lines tells the real
        // service from its replacement, and must do so both ways: present on phones, absent
        // elsewhere.
        EXPECT_EQ(dynamic_cast<GADSenseAdMob*>(f.gAdsense().get()) != nullptr, phone);
        EXPECT_EQ(dynamic_cast<AppOpenController*>(f.appOpen().get()) != nullptr, phone);
        EXPECT_EQ(dynamic_cast<ConsentWindow*>(f.consentWindow.get()) != nullptr, phone);
        EXPECT_EQ(dynamic_cast<ShareController*>(f.shareCntrl().get()) != nullptr, phone);
        EXPECT_FALSE(f.gAdsense()->initialized());
        // Unlike the ads, this service is active on phones from the start.
        EXPECT_EQ(f.appOpen()->isActive(), phone);
    }
}

namespace {
// The loading screen on a bare native stage.
struct LoadingFixture {
    // The members are initialized before the constructor's body runs, so the loading screen is
    // made before the facade is reset and given this stage. It joins the stage only after both.
    std::shared_ptr<rt::NativeStage> native = std::make_shared<rt::NativeStage>(720, 1280);
    std::shared_ptr<LoadingScreen> screen = std::make_shared<LoadingScreen>(5000);
    int completes = 0;
    LoadingFixture() {
        MainFacade::resetForTests();
        MainFacade::instance().init(native);
        native->start();
        native->addChild(screen);
        // The handler keeps a pointer to the fixture to count with, so the fixture has to stay
        // where it was made and must not be copied.
        screen->addEventListener(LoadingScreen::COMPLETE_LOADING, [this](rt::Event&) { ++completes; });
    }
    // Takes the screen off the stage and resets the facade, which is shared by the whole process,
    // so that the next test starts clean.
    ~LoadingFixture() {
        native->removeChildren();
        MainFacade::resetForTests();
    }
};
}  // namespace

// The first phase fills half the bar in the 5000 ms given to the constructor, so 3000 ms make 0.3.
// finishLoading() takes seconds and spreads what is left over them: after 1 of 5 s the bar is at
// 0.3 + 0.7 / 5 = 0.44.
TEST(LoadingScreenTest, SecondPhaseRestartsFromWhereTheBarIsAndCompletesOnce) {
    LoadingFixture f;
    f.screen->startLoading();
    rt::Loop::main().runFor(3000);
    EXPECT_NEAR(f.screen->percent(), 0.3, 0.01);
    f.screen->finishLoading(5);
    rt::Loop::main().runFor(1000);
    EXPECT_NEAR(f.screen->percent(), 0.44, 0.01);
    f.screen->finishLoading(3);
    // The second call starts again from 0.44 with 3 s to go: 2900 ms reach about 0.98, and the 200
    // ms after that pass the end. Had the earlier 5 s still applied, the bar would not be full by
    // then.
    rt::Loop::main().runFor(2900);
    EXPECT_LT(f.screen->percent(), 1);
    EXPECT_EQ(f.completes, 0);
    rt::Loop::main().runFor(200);
    EXPECT_EQ(f.screen->percent(), 1);
    EXPECT_EQ(f.completes, 1);
    // Running on past the end must not send the event again.
    rt::Loop::main().runFor(5000);
    EXPECT_EQ(f.completes, 1);
    // The coloured copy shows as far as the bar goes.
    EXPECT_NEAR(f.screen->barMask()->width(),
                f.screen->textGroup()->getChildAt(1)->width() / f.screen->textGroup()->getChildAt(1)->scaleX(), 0.5);
}

TEST(LoadingScreenTest, WithoutTheSecondPhaseTheBarStaysHalfFull) {
    LoadingFixture f;
    f.screen->startLoading();
    // Four times the length of the first phase: the bar holds at 0.5 and waits for
    // finishLoading(), without which loading never counts as complete.
    rt::Loop::main().runFor(20000);
    EXPECT_DOUBLE_EQ(f.screen->percent(), 0.5);
    EXPECT_EQ(f.completes, 0);
}

TEST(LoadingScreenTest, ResizeRecentresTheTextAndTheTips) {
    LoadingFixture f;
    // The stage is turned from 720 x 1280 to 1280 x 720 with the screen already on it, so the new
    // centre is 640 and the tips belong at 0.22 x 720 = 158.4.
    f.native->setSize(1280, 720);
    auto group = f.screen->textGroup()->getBounds(nullptr);
    EXPECT_NEAR(group.x + group.width / 2, 640, 2);
    EXPECT_NEAR(f.screen->backdrop()->width(), 1280, 1e-9);
    EXPECT_NEAR(f.screen->tips()->y(), 0.22 * 720, 1e-9);
    EXPECT_NEAR(f.screen->tips()->x() + f.screen->tips()->field()->boxWidth() / 2, 640, 1e-9);
    // The fixture still holds the screen, so it can be asked for its parent and its tips after
    // destroy(); the tips must be disposed of along with it.
    f.screen->destroy();
    EXPECT_FALSE(f.screen->parent());
    EXPECT_TRUE(f.screen->tips()->disposed());
}

TEST(CommandLine, HeadlessRunHearsASilentMicrophoneUnlessToldOtherwise) {
    AppOptions o;
    o.headless = true;
    o.storageDir = (std::filesystem::path(TUNER_TEST_OUTPUT_DIR) / "app-storage" / "silent-mic").string();
    o.appDir = TUNER_SOURCE_DIR;
    {
        TunerApp app(o);
        auto mic = rt::Microphone::getMicrophone();
        ASSERT_TRUE(mic) << rt::Microphone::lastError();
    }
    o.noMic = true;
    // The same options with only noMic added. The first app lives in a block of its own and is
    // gone by now, so its microphone cannot be the one asked for here.
    TunerApp none(o);
    EXPECT_FALSE(rt::Microphone::getMicrophone());
}
