/*
 * Picks a gnuplot terminal from the picture's file name and the terminals available, then writes
 * the commands that set it up. The choice fills a Terminal, whose name later decides the font
 * scale and the extra options.
 */
#include "plot/terminal.h"

#include <algorithm>
#include <cctype>

namespace shipopt::detail {
namespace {

// Only the text is lowered, so the suffix must be given in lower case: "A.SVG" matches ".svg". The
// length test keeps the subtraction from reaching before the start of a short text.
bool endsWithIgnoringCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
    return a == std::tolower(static_cast<unsigned char>(b));
  });
}

bool has(const std::vector<std::string>& available, const std::string& name) {
  return std::find(available.begin(), available.end(), name) != available.end();
}

}  // namespace

PlotOutcome chooseTerminal(const std::string& path, const std::vector<std::string>& available,
                           PlotSize size, Terminal& terminal) {
  if (size.width < kMinPlotSide || size.width > kMaxPlotSide || size.height < kMinPlotSide ||
      size.height > kMaxPlotSide) {
    return {PlotStatus::kBadFigure, "a plot must be " + std::to_string(kMinPlotSide) + " to " +
                                        std::to_string(kMaxPlotSide) + " pixels on each side"};
  }
  std::string name;
  if (endsWithIgnoringCase(path, ".svg")) {
    name = "svg";
  } else if (endsWithIgnoringCase(path, ".png")) {
    // pngcairo is preferred and png is the fallback; the check below still refuses when neither is
    // available.
    name = has(available, "pngcairo") ? "pngcairo" : "png";
  } else {
    return {PlotStatus::kUnknownFormat,
            "cannot tell the picture format of '" + path + "': the name must end in .svg or .png"};
  }
  if (!has(available, name)) {
    return {PlotStatus::kTerminalMissing,
            "this gnuplot cannot draw '" + path + "': it has no " + name + " terminal"};
  }
  // Written only on success, so after a refusal the caller's terminal is unchanged.
  terminal = Terminal{name, size};
  return {};
}

std::string fontOf(const Terminal& terminal, int points, const std::string& family) {
  const double scale = terminal.name == "svg" ? kSvgFontScale : 1.0;
  // Adding 0.5 before the cast rounds a positive size to the nearest whole one: 13.6 gives 14,
  // 13.3 gives 13.
  return "font '" + family + "," + std::to_string(static_cast<int>(points * scale + 0.5)) + "'";
}

std::string terminalCommands(const Terminal& terminal) {
  const std::string size =
      " size " + std::to_string(terminal.size.width) + "," + std::to_string(terminal.size.height);
  const std::string font = " " + fontOf(terminal, kFontPoints, "Sans");
  // noenhanced: names from the user's files are shown as written, '_' and '^' included.
  std::string line = "set terminal " + terminal.name + size + font + " noenhanced";
  if (terminal.name == "svg") line += " fixed background rgb 'white'";
  if (terminal.name == "png") line += " truecolor";  // shading needs an alpha channel
  // Without a file name, "set output" sends the picture to standard output.
  return line + "\nset output\nset encoding utf8\n";
}

}  // namespace shipopt::detail
