// From start to the first row shown, for a dictionary of 10,000 textures: the main window is built,
// shown (which opens the file named on the command line), the list filled and the first texture
// displayed and painted. Beside it the index walk alone, so the window's own share shows as a ratio.
#include "app/Unit1.h"
#include "app/Unit_info.h"
#include "app/about.h"
#include "app/alphaview.h"
#include "dictionary/opening.h"
#include "kit/application.h"
#include "tests/support/txd_builder.h"

#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

class SilentDialogs : public Dialogs {
public:
    std::optional<std::string> openFile(const std::string&, std::string&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const std::string&, std::string&) override { return std::nullopt; }
    void message(const std::string&) override {}
    bool confirm(const std::string&) override { return false; }
    std::string inputQuery(const std::string&, const std::string&, const std::string& initial) override
    {
        return initial;
    }
};

class NoProcess : public ProcessControl {
public:
    std::string ownExecutable() override { return "pelvanox"; }
    void start(const std::vector<std::string>&) override {}
    void terminate() override {}
};

const std::string& bigDictionary()
{
    static TempDir dir;
    static const std::string path = [] {
        DictionarySpec spec;
        for (int i = 0; i < 10000; ++i)
            spec.textures.push_back({.name = "texture" + std::to_string(i),
                                     .alphaName = "alpha" + std::to_string(i),
                                     .depth = static_cast<uint8_t>(i % 2 ? 8 : 32),
                                     .width = 16,
                                     .height = 16});
        writeFile(dir.file("big.txd"), buildDictionary(spec));
        return dir.file("big.txd");
    }();
    return path;
}

void BM_StartToFirstRowShown(benchmark::State& state)
{
    const std::string path = bigDictionary();
    SilentDialogs dialogs;
    NoProcess process;
    for (auto _ : state) {
        auto main = std::make_unique<TPelvanox_wnd>(dialogs, process, std::vector<std::string>{path});
        auto info = std::make_unique<Twnd_info>(main.get());
        auto about = std::make_unique<Tabout_wnd>(dialogs, main.get());
        auto alpha = std::make_unique<Twnd_alpha>(main.get());
        main->setWindows(info.get(), about.get(), alpha.get());
        main->show();
        main->repaint();
        QCoreApplication::processEvents();
        if (main->ListView1->topLevelItemCount() != 10000 || main->selectedItem() != main->ListView1->topLevelItem(0))
            state.SkipWithError("the list is not as expected");
        state.PauseTiming();
        alpha.reset();
        about.reset();
        info.reset();
        main.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstRowShown)->Unit(benchmark::kMillisecond);

void BM_IndexWalkAlone(benchmark::State& state)
{
    const std::string path = bigDictionary();
    for (auto _ : state) {
        OpenResult r = indexDictionary(path, {});
        benchmark::DoNotOptimize(r.rows.data());
    }
}
BENCHMARK(BM_IndexWalkAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    KitApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
