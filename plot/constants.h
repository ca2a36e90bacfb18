#ifndef SHIPOPT_PLOT_CONSTANTS_H_
#define SHIPOPT_PLOT_CONSTANTS_H_

namespace shipopt::detail {

// A picture the user asks for without a size: two panels side by side stay legible at this.
constexpr int kDefaultPlotWidth = 1280;  // pixels
constexpr int kDefaultPlotHeight = 720;  // pixels
// gnuplot draws nothing useful below this and refuses sizes far above it.
constexpr int kMinPlotSide = 200;
constexpr int kMaxPlotSide = 10000;

constexpr int kFontPoints = 10;      // tics, keys and axis labels
// A line of text across a figure is broken before it grows longer than this many characters:
// the most that fit across the narrowest picture (1280 pixels) in the text font, with room.
constexpr size_t kMaxFigureLineCharacters = 130;
// The same for a title centred over a panel that leaves room for a colour box: at 1280 pixels
// its centre has 570 pixels on either side, about 165 characters of the title font in all.
constexpr size_t kMaxPanelTitleCharacters = 160;
constexpr int kLabelFontPoints = 9;  // contour and boundary labels
// Average advance of a Sans glyph, in pixels per point of font size, as pngcairo draws it;
// a little wide, so that a label kept inside the axes by it is inside.
constexpr double kGlyphWidthPerPoint = 0.75;
// The svg terminal takes a font size as pixels, pngcairo as points at 96 dpi: this scale makes
// both pictures alike.
constexpr double kSvgFontScale = 4.0 / 3.0;

// A run of gnuplot that has not ended by then is stopped: a plot must never hang a run.
constexpr double kGnuplotTimeoutSeconds = 60.0;
// gnuplot's message is shown up to this length, as any echoed text, once its control bytes are
// escaped: its last line holds the error, and a flood of blank lines or zero bytes before it
// must not fill the screen.
constexpr size_t kMaxGnuplotMessage = 200;
// Of what gnuplot writes to its standard error only the last this many bytes are kept, enough
// for the message with room for the blank lines that end it: a gnuplot that floods it must
// not fill the memory.
constexpr size_t kGnuplotMessageTail = 40 * kMaxGnuplotMessage;
// A picture of the largest size in the densest of our figures is a few megabytes; a gnuplot
// that writes more than this is stopped, as one that floods its output.
constexpr size_t kMaxPictureBytes = size_t{64} << 20;

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_CONSTANTS_H_
