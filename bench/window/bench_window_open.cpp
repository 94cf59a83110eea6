// From start to the first row shown, for dictionaries of 10,000 and 100,000 textures: the main
// window is built, shown (which opens the file named on the command line), the list's model reset
// and the first texture displayed and painted. Beside it a second open in the same window, the
// document's open alone, and a bare window over a plain model of as many rows (the floor of Qt's
// own work), so the window's own share shows as a ratio.
#include "app/about_dialog.h"
#include "app/alpha_mix_window.h"
#include "app/header_info_window.h"
#include "app/main_window.h"
#include "app/texture_list.h"
#include "kit/application.h"
#include "tests/support/txd_builder.h"

#include <QAbstractTableModel>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <map>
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
    std::optional<std::string> getText(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
};

const std::string& bigDictionary(int textures)
{
    static TempDir dir;
    static std::map<int, std::string> paths;
    auto& path = paths[textures];
    if (path.empty()) {
        DictionarySpec spec;
        for (int i = 0; i < textures; ++i)
            spec.textures.push_back({.name = "texture" + std::to_string(i),
                                     .alphaName = "alpha" + std::to_string(i),
                                     .depth = static_cast<uint8_t>(i % 2 ? 8 : 32),
                                     .width = 16,
                                     .height = 16});
        path = dir.file("big" + std::to_string(textures) + ".txd");
        writeFile(path, buildDictionary(spec));
    }
    return path;
}

struct Windows {
    Windows(Dialogs& dialogs, const std::string& path)
        : main(std::make_unique<MainWindow>(dialogs, std::vector<std::string>{path})),
          info(std::make_unique<HeaderInfoWindow>(main.get())),
          about(std::make_unique<AboutDialog>(dialogs, main.get())),
          alpha(std::make_unique<AlphaMixWindow>(main.get()))
    {
        main->setWindows(info.get(), about.get(), alpha.get());
    }
    ~Windows()
    {
        alpha.reset();
        about.reset();
        info.reset();
        main.reset();
    }
    bool showsFirstOf(int textures) const
    {
        return main->textureList->model()->rowCount() == textures && main->selectedRow() == 0u;
    }
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<HeaderInfoWindow> info;
    std::unique_ptr<AboutDialog> about;
    std::unique_ptr<AlphaMixWindow> alpha;
};

void BM_StartToFirstRowShown(benchmark::State& state)
{
    const int textures = static_cast<int>(state.range(0));
    const std::string path = bigDictionary(textures);
    SilentDialogs dialogs;
    for (auto _ : state) {
        auto windows = std::make_unique<Windows>(dialogs, path);
        windows->main->show();
        windows->main->repaint();
        QCoreApplication::processEvents();
        if (!windows->showsFirstOf(textures)) state.SkipWithError("the list is not as expected");
        state.PauseTiming();
        windows.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstRowShown)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Another open in the window that shows the same number of rows: the model is reset, not refilled.
void BM_OpenAgainInTheSameWindow(benchmark::State& state)
{
    const int textures = static_cast<int>(state.range(0));
    const std::string path = bigDictionary(textures);
    SilentDialogs dialogs;
    Windows windows(dialogs, path);
    windows.main->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        windows.main->open(path);
        windows.main->repaint();
        if (!windows.showsFirstOf(textures)) state.SkipWithError("the list is not as expected");
    }
}
BENCHMARK(BM_OpenAgainInTheSameWindow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor: a bare main window with a tree view over a plain table model of as many rows, each
// cell's text made when it is painted, built, shown and painted with its first row current.
class PlainModel : public QAbstractTableModel {
public:
    explicit PlainModel(int rows) : rows_(rows) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 8; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return index.column() == 0 ? QString("texture%1").arg(index.row()) : QString::number(index.row() * 16);
    }

private:
    int rows_;
};

void BM_BareWindowFirstRowShown(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        auto* view = new QTreeView(window.get());
        view->setUniformRowHeights(true);
        view->setRootIsDecorated(false);
        auto* model = new PlainModel(rows);
        model->setParent(view);
        view->setModel(model);
        window->setCentralWidget(view);
        window->resize(900, 480);
        window->show();
        view->setCurrentIndex(model->index(0, 0));
        window->repaint();
        QCoreApplication::processEvents();
        if (view->model()->rowCount() != rows) state.SkipWithError("the list is not as expected");
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareWindowFirstRowShown)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DocumentOpenAlone(benchmark::State& state)
{
    const std::string path = bigDictionary(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Document document;
        benchmark::DoNotOptimize(document.open(path));
        benchmark::DoNotOptimize(document.rowCount());
    }
}
BENCHMARK(BM_DocumentOpenAlone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    KitApplication app(argc, argv);
    // The windows remember files and geometry: in a folder of this run, never the user's settings.
    QStandardPaths::setTestModeEnabled(true);
    const TempDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settings.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
