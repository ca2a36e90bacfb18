/*
 * Checks how a terminal is picked from the output path, the list of available terminals and the
 * requested size, and which commands a terminal yields. The tests share no state and judge by the
 * returned status, message, terminal name and command text.
 */
#include "plot/terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shipopt::detail {

namespace {

using shipopt::detail::PlotStatus;

TEST(ChooseTerminal, FollowsTheExtension) {
  const std::vector<std::string> full = {"svg", "png", "pngcairo", "dumb"};
  const std::vector<std::string> noCairo = {"svg", "png"};
  const std::vector<std::string> svgOnly = {"svg"};
  struct Case {
    const char* path;
    const std::vector<std::string>* available;
    PlotStatus status;
    const char* terminal;
  };
  // Letter case is ignored and only the end of the last path component counts, so dir.png/run.svg
  // is an svg while a bare svg has no extension. For a .png path, pngcairo wins over png when both
  // are listed. A known extension without a listed terminal gives kTerminalMissing, not
  // kUnknownFormat.
  const Case cases[] = {
      {"run.svg", &full, PlotStatus::kOk, "svg"},
      {"RUN.SVG", &full, PlotStatus::kOk, "svg"},
      {"dir.png/run.svg", &full, PlotStatus::kOk, "svg"},
      {"run.png", &full, PlotStatus::kOk, "pngcairo"},
      {"run.Png", &noCairo, PlotStatus::kOk, "png"},
      {"run.png", &svgOnly, PlotStatus::kTerminalMissing, ""},
      {"run.jpg", &full, PlotStatus::kUnknownFormat, ""},
      {"svg", &full, PlotStatus::kUnknownFormat, ""},
      {"run.svg.txt", &full, PlotStatus::kUnknownFormat, ""},
      {"run.svg/", &full, PlotStatus::kUnknownFormat, ""},
      {"", &full, PlotStatus::kUnknownFormat, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    shipopt::detail::Terminal terminal;
    const shipopt::detail::PlotOutcome outcome =
        shipopt::detail::chooseTerminal(c.path, *c.available, {}, terminal);
    EXPECT_EQ(c.status, outcome.status) << outcome.message;
    if (c.status == PlotStatus::kOk) {
      EXPECT_EQ(c.terminal, terminal.name);
    } else {
      EXPECT_NE(std::string::npos, outcome.message.find(c.path));
    }
  }
}

TEST(ChooseTerminal, RefusesSizesGnuplotCannotDraw) {
  // The path and the terminal list are valid here, so the size alone causes the refusal; one bad
  // dimension is enough.
  const shipopt::detail::PlotSize sizes[] = {{199, 600}, {800, 0}, {10001, 600}, {-5, -5}};
  for (const shipopt::detail::PlotSize& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    shipopt::detail::Terminal terminal;
    EXPECT_EQ(PlotStatus::kBadFigure,
              shipopt::detail::chooseTerminal("a.svg", {"svg"}, size, terminal).status);
  }
}

TEST(TerminalCommands, OutputGoesToStandardOutputAtTheRequestedSize) {
  const std::string commands = shipopt::detail::terminalCommands({"pngcairo", {900, 500}});
  // Index 0 means the terminal must be set before any other command.
  EXPECT_EQ(0u, commands.find("set terminal pngcairo size 900,500 "));
  EXPECT_NE(std::string::npos, commands.find("\nset output\n"));
  // With noenhanced, gnuplot prints characters such as _ and ^ in labels as they are instead of
  // reading them as markup.
  EXPECT_NE(std::string::npos, commands.find(" noenhanced"));
}

}  // namespace

}  // namespace shipopt::detail
