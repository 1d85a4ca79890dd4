// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// vortlebee-sim as other tools use it: its command line, its script, its
// interactive mode and the lines it prints.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "hall/ReplayFile.h"
#include "menu/Storage.h"
#include "platform/Random.h"
#include "platform/doubles/Doubles.h"
#include "sim/SimOptions.h"
#include "tests/TempFolder.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Runs the built vortlebee-sim as a child process and holds its exit status, standard output and
// standard error against what callers depend on. RunSim starts the driver through a shell and
// gathers the three results in a SimRun; Lines and Contains then take the text apart. Each call
// has its own scratch folder, so two runs share state just when a test hands both the same
// --folder or script. A few checks skip the process and call the sim parsers directly.
struct SimRun {
  // Stays -1 when there is no exit status to report: popen failed, or the shell was ended by a
  // signal. Neither can then pass for a 0 or a 2.
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the driver with the given arguments (and standard input, if any).
SimRun RunSim(const std::string& args, const std::string& input = {}) {
  // The arguments go into the shell command unquoted. That lets one string carry several options,
  // and it means that a path inside it must hold no blanks or shell characters.
  TempFolder scratch;
  const std::string err = scratch.File("err");
  const std::string in = scratch.File("in");
  // Written even when the input is empty, so the driver meets end of file at once instead of
  // reading the terminal the tests run in.
  WriteBytes(in, input);
  // A driver that hangs fails the test instead of holding up the whole run.
  const std::string command = "timeout 120 " + std::string(VORTLEBEE_BIN_DIR) + "/vortlebee-sim " +
                              args + " < " + in + " 2> " + err;
  SimRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buf[4096];
  // Reads until the driver closes its output. Draining the pipe before pclose matters, since a
  // driver with much to say would block on a full pipe and never exit. Standard error goes to a
  // file, so there is no second pipe that could fill up meanwhile.
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) run.out.append(buf, n);
  const int status = pclose(pipe);
  // If the time limit strikes, timeout itself exits with 124, so a hang shows up here as a status
  // no test expects.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read after pclose has waited for the child, when the file has its final content.
  std::ifstream e(err);
  run.err.assign(std::istreambuf_iterator<char>(e), {});
  return run;
}

// Cuts at newlines and drops whatever follows the last one: "a\n\nb" gives "a" and "", and an
// empty text gives no lines. A count of 1 therefore also shows that the message ended in a
// newline.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(SimCli, BadOptionsGiveOneLineAndStatusTwo) {
  // The mix covers an unknown option, numbers just outside a range, words and fractions where a
  // whole number belongs, an option without its value, and --script together with --interactive.
  // "2x" catches a parser that stops at the first character that is no digit.
  const char* cases[] = {"--bogus 1",  "--type 6",       "--type -1",   "--speed 4",
                         "--size 3",   "--difficulty 3", "--control 4", "--frames abc",
                         "--seed 1.5", "--every",        "--speed 2x",  "--script x --interactive"};
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const SimRun run = RunSim(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  }
}

TEST(SimCli, HelpPrintsTheUsageAndPlaysNothing) {
  // The second case shows that --help wins even after valid options that would otherwise start a
  // game.
  for (const char* args : {"--help", "--type 2 --seed 7 --help"}) {
    SCOPED_TRACE(args);
    const SimRun run = RunSim(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.empty()) << run.err;
    // rfind with position 0 can match at the very start and nowhere else, so this is a "starts
    // with" test; the same idiom is used further down.
    EXPECT_EQ(run.out.rfind("usage: vortlebee-sim ", 0), 0u) << run.out;
    for (const char* option :
         {"--type", "--speed", "--size", "--difficulty", "--control", "--seed", "--frames",
          "--script", "--interactive", "--folder", "--every", "--png", "--help"})
      EXPECT_TRUE(Contains(run.out, option)) << option;
    // The lines a game prints are JSON objects, so a line opening with a brace would mean that
    // something was played.
    for (const std::string& line : Lines(run.out)) EXPECT_NE(line.rfind('{', 0), 0u) << line;
  }
}

TEST(SimCli, AScriptLineThatCannotBeReadIsNamedAndNothingRuns) {
  TempFolder folder;
  const std::string script =
      folder.FileHolding("script", "# steer\n10 down Left\n\n20 sideways Left\n");
  const SimRun run = RunSim("--script " + script);
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.out.empty());
  EXPECT_TRUE(Contains(run.err, "line 4")) << run.err;
}

TEST(SimCli, ScriptLines) {
  struct Case {
    // ok says that the line is accepted, event that it also yields something to do. Blank lines
    // and comments are accepted without an event.
    const char* line;
    bool ok;
    bool event;
  };
  // Frame 0 is valid and a key may be given as a number, as in "0 down 65"; close takes no key. A
  // negative frame, an unknown verb or key, and a missing key are errors.
  const Case cases[] = {{"", true, false},
                        {"   ", true, false},
                        {"# comment", true, false},
                        {"5 down Left", true, true},
                        {"5 up Right", true, true},
                        {"0 down 65", true, true},
                        {"7 close", true, true},
                        {"5 down", false, false},
                        {"x down Left", false, false},
                        {"5 press Left", false, false},
                        {"5 down Middle", false, false},
                        {"-1 down Left", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto parsed = sim::ParseScriptLine(c.line);
    // The value is an optional inside an optional: the outer one is empty on an error, the inner
    // one when the line holds no event. The check has to be an ASSERT because the next step
    // dereferences the outer one.
    ASSERT_EQ(parsed.value.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(parsed.value->has_value(), c.event);
    }
  }
}

TEST(SimCli, SameOptionsGiveTheSameOutputByteForByte) {
  TempFolder folder;
  const std::string script =
      folder.FileHolding("script", "15 down Right\n40 up Right\n60 down F1\n");
  const std::string args = "--type 2 --seed 7 --frames 300 --every 5 --script " + script;
  const SimRun first = RunSim(args);
  const SimRun second = RunSim(args);
  // Two runs that failed alike would also print the same, so success is made sure of first.
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.out, second.out);
  // A different seed has to change the output; without this, a driver that ignored --seed would
  // pass the comparison above.
  EXPECT_NE(first.out, RunSim("--type 2 --seed 8 --frames 300 --every 5 --script " + script).out);
}

TEST(SimCli, StateLinesEveryKthFrameAndTheEndLine) {
  const SimRun run = RunSim("--frames 20 --every 10");
  ASSERT_EQ(run.status, 0);
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;  // music, frames 10 and 20, the end
  EXPECT_TRUE(Contains(lines[0], "\"music\":\"play\""));
  EXPECT_EQ(lines[1].rfind("{\"frame\":10,\"heading\":", 0), 0u);
  // Entries that include a value pin it: with no game options given, the speed is 2, the game type
  // 0 and the multiplier 1. The others just have to be present, whatever their value.
  for (const char* field :
       {"\"turnSteps\":",      "\"stepX\":",        "\"stepY\":",       "\"headIndex\":",
        "\"wormLength\":",     "\"growth\":",       "\"levelGrowth\":", "\"score\":",
        "\"applesEaten\":",    "\"doorOpen\":",     "\"appleX\":",      "\"appleY\":",
        "\"appleW\":",         "\"appleH\":",       "\"appleKind\":",   "\"redraw\":",
        "\"running\":",        "\"shakeCount\":",   "\"midiName\":",    "\"midiNumber\":",
        "\"shrinkTick\":",     "\"shrinkPeriod\":", "\"daggerTick\":",  "\"daggerPeriod\":",
        "\"ringSize\":10000",  "\"head\":{\"x\":",  "\"daggers\":[{",   "\"scaleWidth\":254",
        "\"scaleHeight\":183", "\"left\":",         "\"top\":",         "\"width\":3900",
        "\"height\":3150",     "\"speed\":2",       "\"multiplier\":1", "\"gameType\":0",
        "\"level\":1"})
    EXPECT_TRUE(Contains(lines[1], field)) << field;
  // Compared whole, so the order of the keys, the spacing and the six high scores are part of what
  // other tools can count on.
  EXPECT_EQ(lines[3],
            "{\"end\":\"frames\",\"frames\":20,\"score\":0,\"highScores\":[0,0,0,0,0,0]}");
}

TEST(SimCli, RefusedStartWritesNothing) {
  TempFolder folder;
  // The lowest speed with size 2 and difficulty 0 brings the multiplier under 1, which the game
  // will not start with. A refusal is a normal outcome, so the exit status is still 0.
  const SimRun run = RunSim("--speed 0 --size 2 --difficulty 0 --folder " + folder.Path().string());
  ASSERT_EQ(run.status, 0);
  const auto lines = Lines(run.out);
  // Two lines and no more: the message and the end. No music line comes first, so the refusal
  // happens before the music starts.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "{\"frame\":0,\"message\":\"Settings too easy, please make the multiplier atleast "
            "equal to 1.\",\"title\":\"Vortlebee\"}");
  EXPECT_TRUE(Contains(lines[1], "\"end\":\"refused\""));
  EXPECT_FALSE(std::filesystem::exists(folder.File("scores.ini")));
}

TEST(SimCli, StartReadsTheHighScoresAndWritesTheChoices) {
  TempFolder folder;
  platform::doubles::VirtualClock clock;
  platform::Random random(clock);
  // The score is stored by the game's own writer, so the driver reads a file in the form the game
  // really leaves behind.
  game::SaveScore("950", "2", "2L", folder.File("scores.ini"), random);
  // Straight up into the top wall: a game over with a score of 0.
  const SimRun run = RunSim("--type 1 --speed 3 --size 0 --control 2 --every 0 --folder " +
                            folder.Path().string());
  ASSERT_EQ(run.status, 0);
  std::ifstream ini(folder.File("scores.ini"));
  const std::string text(std::istreambuf_iterator<char>(ini), {});
  // DIF=1 was not asked for on the command line: a choice left at its default is written as well.
  for (const char* line : {"DIF=1", "GAMETYPE=1", "SPEED=3", "SIZE=0", "CONTROL=2"})
    EXPECT_TRUE(Contains(text, line)) << line;
  EXPECT_TRUE(Contains(run.out, "\"end\":\"gameover\""));
  // The stored 950 comes back as the third number, and this game's 0 neither replaces it nor shows
  // up as a new best elsewhere.
  EXPECT_TRUE(Contains(run.out, "\"highScores\":[0,0,950,0,0,0]")) << run.out;
}

// A game whose saves all fail (a folder stands where scores.ini should be):
// the driver says so once, in one line on its standard error, and its output
// is the same game as where the saves succeed.
TEST(SimCli, AFailedSaveIsOneLineOnStderrAndTheGameIsTheSame) {
  // Ends in a blank so that the folder option can be joined on. The fixed seed makes the two runs
  // comparable.
  const std::string game = "--type 5 --speed 3 --size 0 --control 2 --every 25 --seed 7 ";
  TempFolder good;
  const SimRun saved = RunSim(game + "--folder " + good.Path().string());
  ASSERT_EQ(saved.status, 0);
  // Makes sure this game ends with a new high score, so that the failing run below also gets as
  // far as trying to save one.
  ASSERT_TRUE(Contains(saved.out, "You got a new highscore!")) << saved.out;

  TempFolder bad;
  // A folder of that name makes opening the file for writing fail for every user, root included,
  // which taking away permissions would not.
  std::filesystem::create_directory(bad.File("scores.ini"));
  const SimRun failed = RunSim(game + "--folder " + bad.Path().string());
  EXPECT_EQ(failed.status, 0);
  EXPECT_EQ(failed.out, saved.out);
  // The whole text is compared: the choices at the start and the score at the end are separate
  // saves, yet the message must come once.
  EXPECT_EQ(failed.err, "vortlebee-sim: Vortlebee could not save your scores in " +
                            bad.Path().string() + ": a folder stands where the file should be.\n");
  EXPECT_EQ(saved.err, "");
}

TEST(SimCli, PauseCloseAndAnExhaustedScript) {
  TempFolder folder;
  // The script ends while the game is paused, so the run stops there with the frame count still at
  // 5.
  const std::string paused = folder.FileHolding("paused", "5 down P\n");
  SimRun run = RunSim("--every 0 --script " + paused);
  EXPECT_TRUE(Contains(run.out, "{\"end\":\"paused\",\"frames\":5,")) << run.out;

  // Both presses of P carry frame 5, because the count stands still during a pause. The second one
  // resumes, and the game goes on to the close at frame 30.
  const std::string resumed = folder.FileHolding("resumed", "5 down P\n5 down P\n30 close\n");
  run = RunSim("--every 0 --script " + resumed);
  EXPECT_TRUE(Contains(run.out, "{\"end\":\"closed\",\"frames\":30,")) << run.out;
  // Closing the game is not losing it.
  EXPECT_FALSE(Contains(run.out, "You lose!"));

  // No frame runs while paused, so a later event can never come: the run
  // ends paused instead of waiting for it for ever.
  const std::string stuck = folder.FileHolding("stuck", "5 down P\n9 down Left\n");
  run = RunSim("--every 0 --script " + stuck);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Contains(run.out, "{\"end\":\"paused\",\"frames\":5,")) << run.out;
}

TEST(SimCli, InteractiveModeReadsALinePerFrame) {
  // Two frames, a pause, a resume, then end of input.
  const SimRun run = RunSim("--interactive", "down Right\n\ndown P\ndown P\n");
  ASSERT_EQ(run.status, 0);
  const auto lines = Lines(run.out);
  std::vector<std::string> kinds;
  for (const std::string& l : lines) {
    // Tested first, so a paused line that also carries a heading counts as paused. Lines of no
    // listed kind, such as music, are passed over.
    if (Contains(l, "\"paused\":true"))
      kinds.push_back("paused");
    else if (Contains(l, "\"heading\":"))
      kinds.push_back("state");
    else if (Contains(l, "\"end\":"))
      kinds.push_back("end");
  }
  const std::vector<std::string> expected = {"state", "state", "state", "paused", "state", "end"};
  EXPECT_EQ(kinds, expected) << run.out;
}

TEST(SimCli, InteractiveLineThatCannotBeReadIsRefusedWholeAndNamed) {
  // Line 2 would hold Right down before its bad word; none of it may count.
  const std::string bad = "\ndown Right down Middle\n\n";
  const std::string blank = "\n\n\n";
  // Both inputs have three lines for three frames, so the runs end at the same point and can be
  // compared whole.
  const SimRun refused = RunSim("--interactive --frames 3", bad);
  const SimRun plain = RunSim("--interactive --frames 3", blank);
  ASSERT_EQ(refused.status, 0);
  // The refused line still uses up its frame, exactly as a blank one does. Unlike a bad script
  // line, it does not end the run, so the status is 0.
  EXPECT_EQ(refused.out, plain.out);
  EXPECT_EQ(refused.err, "vortlebee-sim: input line 2: unknown key Middle\n");
  EXPECT_TRUE(plain.err.empty()) << plain.err;
}

TEST(SimCli, PngOfTheBackBuffer) {
  TempFolder folder;
  const std::string png = folder.File("arena.png");
  const SimRun run = RunSim("--frames 3 --every 0 --png " + png);
  ASSERT_EQ(run.status, 0);
  std::ifstream in(png, std::ios::binary);
  // Filled with zeros beforehand, so a missing or short file compares unequal.
  std::string head(8, '\0');
  in.read(head.data(), 8);
  // The fixed eight-byte signature that opens a PNG file.
  EXPECT_EQ(head, std::string("\x89PNG\r\n\x1a\n", 8));
}

// The lines of a run that are not sound or music.
std::string WithoutAudio(const std::string& out) {
  std::string kept;
  for (const std::string& line : Lines(out))
    if (!Contains(line, "\"sound\":") && !Contains(line, "\"music\":")) kept += line + "\n";
  return kept;
}

// The counterpart of WithoutAudio with the same test turned round: each complete line of a run
// lands in exactly one of the two results.
std::vector<std::string> AudioLines(const std::string& out) {
  std::vector<std::string> audio;
  for (const std::string& line : Lines(out))
    if (Contains(line, "\"sound\":") || Contains(line, "\"music\":")) audio.push_back(line);
  return audio;
}

TEST(SimCli, MSilencesTheGameChangesNoRuleAndIsRememberedForTheNextRun) {
  TempFolder folder;
  const std::string plain = folder.File("plain");
  const std::string muted = folder.File("muted");
  const std::string steer = "12 down Right\n30 up Right\n";
  WriteBytes(plain, steer);
  // M comes before the steering, so the two scripts drive the worm alike.
  WriteBytes(muted, "5 down M\n5 up M\n" + steer);
  const std::string options = "--type 1 --speed 1 --control 2 --seed 42 --frames 400 --every 3 ";
  const SimRun heard = RunSim(options + "--script " + plain);
  const SimRun silent =
      RunSim(options + "--folder " + folder.Path().string() + " --script " + muted);
  ASSERT_EQ(heard.status, 0) << heard.err;
  ASSERT_EQ(silent.status, 0) << silent.err;
  const std::vector<std::string> heardAudio = AudioLines(heard.out);
  ASSERT_GE(heardAudio.size(), 3u) << heard.out;  // music, a gulp at least, the music's stop
  const std::string playAtStart = "{\"frame\":0,\"music\":\"play\"";
  // What follows the prefix in this line names the tune. It is cut off and put behind a stop at
  // frame 5, giving the exact line expected when M is pressed.
  ASSERT_EQ(heardAudio[0].rfind(playAtStart, 0), 0u);
  const std::string stopAtM =
      "{\"frame\":5,\"music\":\"stop\"" + heardAudio[0].substr(playAtStart.size());
  // Exactly these two lines: after the stop no gulp is heard, and the end of the game does not
  // stop the music a second time.
  EXPECT_EQ(AudioLines(silent.out), (std::vector<std::string>{heardAudio[0], stopAtM}));
  EXPECT_EQ(WithoutAudio(silent.out), WithoutAudio(heard.out));
  EXPECT_TRUE(Contains(ReadBytes(folder.File("scores.ini")), "SOUND=0"));

  // The next run in that folder starts silent and plays the same game (only
  // the high score it has to beat is new).
  const SimRun next = RunSim(options + "--folder " + folder.Path().string() + " --script " + plain);
  EXPECT_TRUE(AudioLines(next.out).empty()) << next.out;
  const auto states = [](const std::string& out) {
    std::vector<std::string> kept;
    for (const std::string& line : Lines(out))
      if (Contains(line, "\"heading\":")) kept.push_back(line);
    return kept;
  };
  EXPECT_EQ(states(next.out), states(heard.out));
  // Two empty lists would be equal too, so there must be states to compare.
  EXPECT_FALSE(states(next.out).empty());
}

TEST(SimCli, MInAnInteractiveLine) {
  // A letter key stands for its character code, which is 77 for M.
  EXPECT_EQ(sim::ParseKey("M"), 77);
  // The blank line is frame 1 and the line with M is frame 2, where the stop is expected. M goes
  // down and up in one line and must still count.
  const SimRun run = RunSim("--interactive", "\ndown M up M\n\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  const std::vector<std::string> audio = AudioLines(run.out);
  ASSERT_EQ(audio.size(), 2u) << run.out;
  EXPECT_TRUE(Contains(audio[0], "{\"frame\":0,\"music\":\"play\""));
  EXPECT_TRUE(Contains(audio[1], "{\"frame\":2,\"music\":\"stop\""));
}

// A file the driver is given to play that is no replay it can read is
// refused at once, in one line, before anything of it is read: a pipe would
// hold the driver for ever, a device never end, and a file longer than any
// replay would be read whole into memory for nothing.
struct RefusedReplay {
  // Becomes part of the test's name, so it may hold letters and digits but no blanks or dots.
  const char* name;
  // Called inside the test, since the folder it fills does not exist before then.
  std::function<std::string(TempFolder&)> make;  // the path given
  const char* says;
};

class RefusedReplays : public ::testing::TestWithParam<RefusedReplay> {};

TEST_P(RefusedReplays, AreRefusedInOneLineWithoutBeingRead) {
  TempFolder folder;
  const std::string path = GetParam().make(folder);
  // Opening a pipe that has no writer blocks. A driver that tried it would be ended by the time
  // limit in RunSim and fail on the status.
  const SimRun run = RunSim("--replay " + path);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  EXPECT_TRUE(Contains(run.err, "vortlebee-sim: ")) << run.err;
  EXPECT_TRUE(Contains(run.err, GetParam().says)) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    NotReplays, RefusedReplays,
    ::testing::Values(
        RefusedReplay{"Missing", [](TempFolder& f) { return f.File("none.txt"); },
                      "no such replay"},
        RefusedReplay{"AFolder", [](TempFolder& f) { return f.Path().string(); }, "not a file"},
        RefusedReplay{"APipe",
                      [](TempFolder& f) {
                        const std::string fifo = f.File("pipe.txt");
                        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
                        return fifo;
                      },
                      "not a file"},
        RefusedReplay{"ADevice", [](TempFolder&) { return std::string("/dev/zero"); },
                      "not a file"},
        RefusedReplay{
            "LongerThanAnyReplay",
            [](TempFolder& f) {
              // Sparse: it takes no room on the disk.
              const std::string big = f.FileHolding("big.txt", "Vortlebee replay\n");
              // One byte over the limit, behind a proper first line, so that it is the length and
              // not the content that gets the file refused.
              EXPECT_EQ(truncate(big.c_str(), static_cast<off_t>(game::kMaxReplayBytes + 1)), 0);
              return big;
            },
            "too long for a replay"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
