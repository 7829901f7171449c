// Laying out a long word-wrapped text, as the privacy notice does at start-up: setting the
// text of a multi-line field 800 px wide and measuring it. The cost must grow linearly with
// the text's length (compare the per-byte figures across sizes), for a page of many
// paragraphs and for one long paragraph (a page whose CR LF line ends were removed).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "runtime/display/TextField.hpp"

using namespace rt;

namespace {

enum class Page { Paragraphs, OneParagraph, ShortLines, OneWord };

std::string page(std::size_t bytes, Page kind) {
    const std::string sentence = kind == Page::OneWord ? "Privacy" : "The tuner listens through the microphone only while its screen is open. ";
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) {
        text += kind == Page::ShortLines ? "Your privacy\n" : sentence;
        if (kind == Page::Paragraphs && i % 4 == 3) text += "\n";
    }
    text.resize(bytes);
    return text;
}

void layOut(benchmark::State& state, Page kind) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::string text = page(static_cast<std::size_t>(state.range(0)) * 1024, kind);
    TextFormat f;
    f.size = 37;
    f.align = "center";
    for (auto _ : state) {
        TextField field(800, 600);
        field.setFormat(f);
        field.setMultiline(true);
        field.setWordWrap(true);
        field.setText(text);
        benchmark::DoNotOptimize(field.textHeight());
        benchmark::DoNotOptimize(field.maxScrollV());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_LayOutParagraphs(benchmark::State& state) { layOut(state, Page::Paragraphs); }
void BM_LayOutOneParagraph(benchmark::State& state) { layOut(state, Page::OneParagraph); }
void BM_LayOutShortLines(benchmark::State& state) { layOut(state, Page::ShortLines); }
void BM_LayOutOneWord(benchmark::State& state) { layOut(state, Page::OneWord); }

}  // namespace

BENCHMARK(BM_LayOutParagraphs)->Arg(3)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOutOneParagraph)->Arg(3)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOutShortLines)->Arg(3)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOutOneWord)->Arg(3)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
