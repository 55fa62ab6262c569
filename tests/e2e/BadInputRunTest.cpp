// Runs of the game with bad input: what cannot give a playable level is refused with exit 3,
// a command line that cannot do what it asks for with exit 2, and a report that cannot be
// written in full with exit 1; each says why in one line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "store/TempDir.h"

using e2e::RunGame;
using e2e::RunResult;
using nlohmann::json;
using testutil::ReadBytes;
using testutil::TempDir;

namespace {

// Reads the whole file through stream-buffer iterators, which keep whitespace. The path starts at
// HS_SOURCE_DIR, so the working directory does not matter. A file that cannot be opened gives an
// empty string, on which json::parse throws in the test that calls this.
std::string ShippedLevelText() {
    std::ifstream in(std::string(HS_SOURCE_DIR) + "/data/level.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first newline must also be the last character: "a\n" passes, while "a\nb\n" finds index 1
// instead of 3 and fails. Text without a newline fails too, since npos cannot equal size() - 1 for
// a non-empty string.
bool OneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}

TEST(BadInputRun, LevelsThatCannotBePlayedAreRefusedWithThreeNamingTheField) {
    json mazeAsTemplate = json::parse(ShippedLevelText());
    for (std::size_t i = 0; i < mazeAsTemplate["objects"].size(); ++i) {
        if (mazeAsTemplate["objects"][i]["id"] == "maze") {
            // The object is copied into the templates before it is erased, so the scene still
            // holds the maze's data but no longer places it. The loop stops there because erasing
            // shifts the later indices.
            mazeAsTemplate["templates"].push_back(mazeAsTemplate["objects"][i]);
            mazeAsTemplate["objects"].erase(i);
            break;
        }
    }
    const std::string whole = ShippedLevelText();
    struct Case {
        const char* name;
        std::string sceneText;  // written to scene.json and loaded when not empty
        std::vector<std::string> args;
        std::string fault;  // part of the fault lines
    };
    // The cases with --set change one field of the level that loads without --scene. The expected
    // path /objects/13/components/1 counts positions in the level file, so reordering its objects
    // or their components means updating that text.
    const std::vector<Case> cases = {
        {"the maze among the templates", mazeAsTemplate.dump(), {}, "the scene has no MazeGenerator"},
        {"no unit to place", "", {"--set", "Spawner._units=[]"},
         "_units = []: the player and the ghosts to place"},
        {"a cell size that puts books outside the maze", "", {"--set", "MazeGenerator.CellSize=10000"},
         "CellSize = 10000: a number in 0.001 ... 2"},
        {"no navigation surface", "", {"--set", "MazeGenerator._surface=null"},
         "_surface = null: the id of an object with a NavSurface component: MazeGenerator cannot work without it"},
        {"no maze to place on", "", {"--set", "Spawner._mazeGenerator=null"}, "Spawner cannot work without it"},
        {"no catch", "", {"--set", "PlayerAttack._attackHandler=null"}, "PlayerAttack cannot work without it"},
        {"a book's vanishing without its animator", "", {"--set", "bookMint:BookDeactivating._animator=null"},
         "/objects/13/components/1/_animator: _animator = null"},
        {"a light brighter than white", "", {"--set", "DirectionalLight.colour=[2,1,1,1]"},
         "colour = [2,1,1,1]: an array of 3 or 4 numbers in 0 ... 1"},
        {"a file cut short", whole.substr(0, whole.size() / 2), {},
         "not valid JSON: the text ends before its JSON does"},
        {"a misspelt field", "", {"--set", "AIOptionsLoader._timeToChse=2"},
         "_timeToChse = 2: unknown field of AIOptionsLoader; did you mean \"_timeToChase\"?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so a store left by one run cannot fail the check on the
        // next.
        TempDir dir;
        // The three frames keep the run short if a bad level is accepted after all.
        std::vector<std::string> args = {"--headless", "--frames", "3", "--store", dir / "s.db"};
        if (!c.sceneText.empty()) {
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before the game starts.
            std::ofstream(dir / "scene.json") << c.sceneText;
            args.insert(args.end(), {"--scene", "scene.json"});
        }
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult run = RunGame(dir, args);
        EXPECT_EQ(run.exitCode, 3) << run.err.substr(0, 2000);
        EXPECT_NE(run.err.find(c.fault), std::string::npos) << run.err.substr(0, 2000);
        // The refusal has to come before the store is opened, so a bad level leaves no database
        // behind.
        EXPECT_FALSE(std::filesystem::exists(dir / "s.db"));
    }
}

TEST(BadInputRun, PointerScriptsAreBoundedAndTheirFaultsNamed) {
    TempDir dir;
    // 1e400 is beyond the largest double, about 1.8e308. Entries count from 0, so the second one
    // is entry 1, and its number starts at column 32 of the text, as the expected fault says.
    std::ofstream(dir / "huge.json") << R"([{"t": 0, "type": "up"}, {"t": 1e400, "type": "up"}])";
    std::filesystem::create_directory(dir / "scripts");
    struct Case {
        const char* input;
        std::string fault;
    };
    // Each input fails differently: a value that does not fit, a folder in place of a file, and a
    // device that never ends, which would keep the game reading without the 16 MiB bound.
    const std::vector<Case> cases = {
        {"huge.json", "--input huge.json: pointer script entry 1: not valid JSON at line 1, column 32: number overflow"},
        {"scripts", "--input scripts: the pointer script cannot be read (it is a folder)"},
        {"/dev/zero", "--input /dev/zero: a pointer script of at most 16 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        RunResult run = RunGame(dir, {"--headless", "--input", c.input, "--store", dir / "s.db"});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        // rfind with position 0 can match only at the start, so this is a prefix test; more detail
        // may follow the fault on the same line.
        EXPECT_EQ(run.err.rfind(c.fault, 0), 0u) << run.err;
        EXPECT_TRUE(OneLine(run.err)) << run.err;
    }
}

TEST(BadInputRun, TheCommandLineRefusesWhatItCannotDoAndMakesNoFolder) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string fault;
    };
    const std::vector<Case> cases = {
        {{"--frames", "2", "--frames", "3"}, "--frames is given more than once"},
        {{"--bot", "--input", "p.json"}, "--bot: the autopilot plays through the pointer itself; drop --bot or --input"},
        {{"--at-frame", "2"}, "--at-frame: it names the frame of a screenshot; add --screenshot FILE.png"},
        {{"--screenshot", "shot.jpg"}, "--screenshot: 'shot.jpg' is not a .png file name (the screenshot is a PNG)"},
        {{"--dump", "typo/d.json"}, "--dump: 'typo/d.json': the folder 'typo' does not exist"},
        {{"--events", "typo/e.jsonl"}, "--events: 'typo/e.jsonl': the folder 'typo' does not exist"},
        {{"--store", "typo/p.db"}, "--store: 'typo/p.db': the folder 'typo' does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::vector<std::string> args = c.args;
        // The case about --store brings its own; a second one would make it a repeated option, the
        // kind of fault the first case provokes with --frames.
        if (c.args[0] != "--store") args.insert(args.end(), {"--store", dir / "s.db"});
        RunResult run = RunGame(dir, args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        // The whole error text is compared, which also proves that it is one line. The program
        // name stands in front here, unlike in the pointer script faults.
        EXPECT_EQ(run.err, "hollow-stacks: " + c.fault + "\n");
        // The folder is shared by all cases, so anything created by one run would fail the later
        // ones as well.
        EXPECT_FALSE(std::filesystem::exists(dir / "typo"));
        EXPECT_FALSE(std::filesystem::exists(dir / "s.db"));
    }
    RunResult help = RunGame(dir, {"-h"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: hollow-stacks", 0), 0u) << help.out;
    RunResult version = RunGame(dir, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("hollow-stacks ", 0), 0u) << version.out;
    EXPECT_TRUE(OneLine(version.out)) << version.out;
}

TEST(BadInputRun, ReportsThatCannotBeWrittenInFullExitWithOneAndTheirTargetsStayWhatTheyWere) {
    TempDir dir;
    // A full device takes nothing: each report fails with one line, and the run with 1.
    for (const std::string option : {"--dump", "--events"}) {
        SCOPED_TRACE(option);
        // The store is named after the option, so the second run does not continue from the first
        // one's progress.
        RunResult run = RunGame(dir, {"--headless", "--bot", "--frames", "30", "--dt", "0.1", option,
                                      "/dev/full", "--store", dir / (option + ".db")});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        // Every write to /dev/full fails with the system's "No space left on device" error, which
        // gives a full disk without filling one.
        EXPECT_EQ(run.err.rfind(option + " /dev/full: cannot write it: No space left on device", 0), 0u)
            << run.err;
        EXPECT_TRUE(OneLine(run.err)) << run.err;
    }
    // A link keeps being a link, with the dump in the file it names; /dev/stdout is fed, not
    // replaced.
    std::ofstream(dir / "target.json") << "old";
    std::filesystem::create_symlink(dir / "target.json", dir / "link.json");
    RunResult linked = RunGame(dir, {"--headless", "--frames", "2", "--dump", "link.json", "--store",
                                     dir / "l.db"});
    EXPECT_EQ(linked.exitCode, 0) << linked.err;
    // Writing a new file and renaming it over the path would fail here, as the link would become a
    // regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.json"));
    // The old content was not JSON, so finding the maze shows that the dump went through the link
    // and replaced it.
    EXPECT_TRUE(e2e::ReadJson(dir / "target.json").contains("maze"));
    RunResult out = RunGame(dir, {"--headless", "--frames", "2", "--dump", "/dev/stdout", "--store",
                                  dir / "o.db"});
    EXPECT_EQ(out.exitCode, 0) << out.err;
    // Other output may come before the dump on the same stream, so parsing starts at the first
    // brace. Text before it must therefore hold no brace, and text after the dump would make the
    // parse fail.
    const std::size_t brace = out.out.find('{');
    ASSERT_NE(brace, std::string::npos) << out.out;
    // With exceptions off, a failed parse gives a discarded value that contains nothing, so the
    // check fails and prints the output instead of throwing.
    EXPECT_TRUE(json::parse(out.out.substr(brace), nullptr, false).contains("maze")) << out.out;
}

}  // namespace
