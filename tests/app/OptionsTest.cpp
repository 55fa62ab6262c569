/*
 * Checks how command-line arguments and environment variables become an Options value or a
 * one-line error, and what the help text must mention. The tests are mostly tables: each case's
 * arguments go through ParseOptions together with a lookup that stands in for the real
 * environment, so results do not depend on the machine. A result holds options on success and
 * otherwise an error, so each table loop asserts which one it got before looking further. Parsing
 * never starts a game here.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <map>

using app::Options;
using app::ParseOptions;

namespace {

// Builds an environment lookup from a map, so a test decides exactly which variables exist.
app::EnvLookup Env(std::map<std::string, std::string> vars) {
    // The map is captured by copy because the returned function outlives the parameter. A name
    // that is not in the map gives nullopt, which keeps an unset variable apart from one that is
    // set to something.
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

// Only HOME is set, so a parse without --store puts its default under /home/p.
const app::EnvLookup kHome = Env({{"HOME", "/home/p"}});

// Flattens an override into one string so that a single comparison covers all four parts. An
// override without an object id starts with the bar, as in "|MazeOptionsLoader|_mazeWidth|8".
std::string Describe(const platform::FieldOverride& o) {
    return o.objectId + "|" + o.component + "|" + o.field + "|" + o.valueText;
}

}  // namespace

// Each case carries its own check, since the options touch different fields. A failed ASSERT
// inside a check leaves only that check, and the loop goes on to the next case.
TEST(Options, ParsesEachOptionIntoItsField) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(const Options&)> check;
    };
    const std::vector<Case> cases = {
        {{}, [](const Options& o) {
             EXPECT_FALSE(o.headless);
             EXPECT_FALSE(o.bot);
             // This asks whether a count was given at all, not whether it is zero.
             EXPECT_FALSE(o.frames);
             EXPECT_FLOAT_EQ(o.dt, 1.0f / 60.0f);
             EXPECT_TRUE(o.scenePath.empty());
             EXPECT_TRUE(o.overrides.empty());
             EXPECT_EQ(o.width, 540);
             EXPECT_EQ(o.height, 960);
         }},
        {{"--headless", "--bot", "--frames", "12", "--dt", "0.02"}, [](const Options& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_TRUE(o.bot);
             EXPECT_FALSE(o.debugOverlay);
             EXPECT_EQ(o.frames, 12);
             EXPECT_FLOAT_EQ(o.dt, 0.02f);
         }},
        {{"--debug-overlay"}, [](const Options& o) {
             EXPECT_TRUE(o.debugOverlay);
             EXPECT_FALSE(o.headless);
         }},
        {{"--frames=0", "--dt=1e-3"}, [](const Options& o) {
             // An explicit zero must arrive as a set value. An empty optional would not equal 0,
             // so this also keeps "no frames" apart from "no limit given".
             EXPECT_EQ(o.frames, 0);
             EXPECT_FLOAT_EQ(o.dt, 0.001f);
         }},
        {{"--scene", "a.json", "--store", "s.db", "--dump", "d.json", "--events", "e.jsonl"}, [](const Options& o) {
             EXPECT_EQ(o.scenePath, "a.json");
             EXPECT_EQ(o.storePath, "s.db");
             EXPECT_EQ(o.dumpPath, "d.json");
             EXPECT_EQ(o.eventsPath, "e.jsonl");
         }},
        {{"--input", "p.txt", "--size", "720x1280", "--screenshot", "s.png", "--at-frame", "30"},
         [](const Options& o) {
             EXPECT_EQ(o.inputPath, "p.txt");
             EXPECT_EQ(o.width, 720);
             EXPECT_EQ(o.height, 1280);
             EXPECT_EQ(o.screenshotPath, "s.png");
             EXPECT_EQ(o.atFrame, 30);
         }},
        // Overrides keep command-line order, with --seed standing for its field; only --set
        // may repeat.
        {{"--seed", "-3", "--set", "MazeOptionsLoader._mazeWidth=8", "--set=cam:FollowCamera._speed=2.5",
          "--set", "MazeOptionsLoader._seedNumber=0"},
         [](const Options& o) {
             // The size is asserted first because the lines below index the list. Both writes to
             // _seedNumber must survive, -3 at the front and 0 at the end; the parser neither
             // merges nor reorders them.
             ASSERT_EQ(o.overrides.size(), 4u);
             EXPECT_EQ(Describe(o.overrides[0]), "|MazeOptionsLoader|_seedNumber|-3");
             EXPECT_EQ(Describe(o.overrides[1]), "|MazeOptionsLoader|_mazeWidth|8");
             EXPECT_EQ(Describe(o.overrides[2]), "cam|FollowCamera|_speed|2.5");
             EXPECT_EQ(Describe(o.overrides[3]), "|MazeOptionsLoader|_seedNumber|0");
         }},
        {{"--help"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
        {{"-h"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
        {{"--version"}, [](const Options& o) {
             EXPECT_TRUE(o.version);
             EXPECT_FALSE(o.help);
         }},
        {{"--screenshot", "Shot.PNG", "--dump", "/tmp/d.json"}, [](const Options& o) {
             EXPECT_EQ(o.screenshotPath, "Shot.PNG");
             EXPECT_EQ(o.dumpPath, "/tmp/d.json");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        auto result = ParseOptions(c.args, kHome);
        // Guards the dereference below; a refused case ends the whole test and prints the parser's
        // error.
        ASSERT_TRUE(result.options) << result.error;
        c.check(*result.options);
    }
}

// A refusal must tell the user which option was wrong and, in most cases, which value, so the
// wording is checked by key words and not in full.
TEST(Options, RefusesMalformedArgumentsNamingOptionAndValue) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> mentions;
    };
    // Each mention is looked for anywhere in the error, so the quoted '0' for --dt asks for more
    // than a stray digit. The value 99999999999 is above 2147483647, the largest 32-bit int, and
    // must be reported as out of range. A seed may be negative, so its low end reads "too small",
    // while a negative frame count is told ">= 0" however large it is.
    const std::vector<Case> cases = {
        {{"--frames", "abc"}, {"--frames", "abc"}},
        {{"--frames", "-1"}, {"--frames", "-1"}},
        {{"--frames", "3x"}, {"--frames", "3x"}},
        {{"--frames"}, {"--frames", "needs a value"}},
        {{"--dt", "0"}, {"--dt", "'0'"}},
        {{"--dt", "nan"}, {"--dt", "nan"}},
        {{"--dt", "-0.1"}, {"--dt", "-0.1"}},
        {{"--seed", "1.5"}, {"--seed", "1.5"}},
        {{"--seed", "99999999999"}, {"--seed", "99999999999"}},
        {{"--size", "540"}, {"--size", "540"}},
        {{"--size", "0x960"}, {"--size", "0x960"}},
        {{"--size", "540x960x2"}, {"--size", "540x960x2"}},
        {{"--at-frame", "soon"}, {"--at-frame", "soon"}},
        {{"--set", "nodot=3"}, {"--set", "nodot=3"}},
        {{"--store", ""}, {"--store"}},
        {{"--headless=yes"}, {"--headless", "yes"}},
        {{"--bogus"}, {"--bogus"}},
        {{"--frames", "99999999999"}, {"--frames", "99999999999", "too large"}},
        {{"--at-frame", "99999999999"}, {"--at-frame", "too large"}},
        {{"--seed", "-99999999999"}, {"--seed", "too small"}},
        {{"--frames", "-99999999999"}, {"--frames", ">= 0"}},
        // Pairs that cannot be honoured are refused before anything runs.
        {{"--headless", "--screenshot", "s.png"}, {"--screenshot", "--headless"}},
        {{"--at-frame", "2", "--headless"}, {"--at-frame", "--headless"}},
        {{"--frames", "3", "--screenshot", "s.png", "--at-frame", "99"}, {"--at-frame", "99", "3"}},
        {{"level.json"}, {"level.json"}},
        // A second value would silently win over the first.
        {{"--frames", "3", "--frames", "4"}, {"--frames", "more than once"}},
        {{"--seed", "2", "--seed=3"}, {"--seed", "more than once"}},
        {{"--bot", "--headless", "--bot"}, {"--bot", "more than once"}},
        {{"-h", "--help"}, {"--help", "more than once"}},
        // The autopilot drives the pointer; a script would fight it.
        {{"--bot", "--input", "p.json"}, {"--bot", "--input"}},
        {{"--frames", "3", "--at-frame", "2"}, {"--at-frame", "--screenshot"}},
        {{"--screenshot", "shot.jpg"}, {"--screenshot", "shot.jpg", ".png"}},
        {{"--screenshot", "png"}, {"--screenshot", ".png"}},
        // No folder is made for a misspelt path.
        {{"--dump", "/no-such-folder-hs/d.json"}, {"--dump", "/no-such-folder-hs", "does not exist"}},
        {{"--events", "/no-such-folder-hs/e.jsonl"}, {"--events", "/no-such-folder-hs"}},
        {{"--store", "/no-such-folder-hs/p.db"}, {"--store", "/no-such-folder-hs"}},
        {{"--dump", "/dev/null/d.json"}, {"--dump", "/dev/null", "not a folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        auto result = ParseOptions(c.args, kHome);
        ASSERT_FALSE(result.options);
        // The error has to fit on one line, whatever the arguments were.
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
        for (const std::string& word : c.mentions) {
            EXPECT_NE(result.error.find(word), std::string::npos) << result.error;
        }
    }
}

// The upper bound is inclusive: frame 3 of 3 is accepted, while the table of refusals has frame 99
// of 3.
TEST(Options, ScreenshotFrameUpToTheLastFrameIsAccepted) {
    auto result = ParseOptions({"--frames", "3", "--screenshot", "s.png", "--at-frame", "3"}, kHome);
    ASSERT_TRUE(result.options) << result.error;
    EXPECT_EQ(result.options->atFrame, 3);
}

// XDG_DATA_HOME is preferred and HOME is the fallback, with .local/share added to it.
TEST(Options, DefaultStoreFollowsTheDataHomeConvention) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string expected;
    };
    // A relative XDG_DATA_HOME is ignored and not joined to the working directory, so "relative"
    // gives the same path as having HOME alone. Having neither variable is no parse error.
    const std::vector<Case> cases = {
        {{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}}, "/x/data/hollow-stacks/progress.db"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/hollow-stacks/progress.db"},
        {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/p"}}, "/home/p/.local/share/hollow-stacks/progress.db"},
        {{{"HOME", "/home/p"}}, "/home/p/.local/share/hollow-stacks/progress.db"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto result = ParseOptions({}, Env(c.env));
        ASSERT_TRUE(result.options);
        EXPECT_EQ(result.options->storePath, c.expected);
    }
    // An explicit --store wins over the default and is kept as typed; the relative name is not
    // moved under the data home.
    auto given = ParseOptions({"--store", "mine.db"}, Env({{"HOME", "/home/p"}}));
    EXPECT_EQ(given.options->storePath, "mine.db");
}

TEST(Options, HelpListsEveryOptionOnItsOwnLine) {
    std::string help = app::HelpText();
    for (const char* name : {"--headless", "--frames", "--dt", "--scene", "--store", "--seed", "--set",
                             "--dump", "--events", "--input", "--bot", "--debug-overlay", "--size", "--screenshot", "--at-frame", "--help",
                             "--version"}) {
        // The line break and two spaces tie the name to the start of an entry, so a mention inside
        // another option's description does not count. The space after it stops a longer option
        // with the same beginning from matching.
        EXPECT_NE(help.find(std::string("\n  ") + name + " "), std::string::npos) << name;
    }
    // Where the pointer-script format is written down, and why --dt matters for a window.
    EXPECT_NE(help.find("docs/pointer-script.md"), std::string::npos);
    EXPECT_NE(help.find("wall"), std::string::npos);
}

TEST(Options, FramesASecondAreAWindowsWholeNumberAndHelpTellsTheExitCodes) {
    auto given = ParseOptions({"--fps", "30"}, Env({}));
    ASSERT_TRUE(given.options) << given.error;
    EXPECT_EQ(given.options->fps, 30);
    // Zero can stand for "not given" because --fps 0 is itself refused below.
    EXPECT_EQ(ParseOptions({}, Env({})).options->fps, 0) << "paced by the display by default";
    // The first list spells out its type so that the loop can deduce the element type for the
    // rest. The cases cover a value below and one above the range, a fraction, an option standing
    // where the value belongs, and a pairing with --headless. A following option is not swallowed
    // as the value, although --seed does accept -3.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--fps", "0"}, {"--fps", "1001"}, {"--fps", "2.5"}, {"--fps", "--headless"},
          {"--headless", "--fps", "30"}}) {
        // Every list above has at least two entries, so both indexes exist.
        SCOPED_TRACE(args[0] + " " + args[1]);
        auto result = ParseOptions(args, Env({}));
        EXPECT_FALSE(result.options);
        EXPECT_NE(result.error.find("--fps"), std::string::npos) << result.error;
    }
    const std::string help = app::HelpText();
    EXPECT_NE(help.find("\n  --fps N"), std::string::npos);
    // These phrases are matched word for word, so rewording the help text means changing them here
    // too.
    for (const char* code : {"6 the display connection", "7 the last progress could not be saved",
                             "in use by another game", "empty wallet"}) {
        EXPECT_NE(help.find(code), std::string::npos) << code;
    }
}
