/*
 * Builds a time-temperature plot as SVG text, with logarithmic time to the right, linear
 * temperature upwards, a legend beside the plot and notes below it. The constructor fixes the axis
 * ranges; begin() must follow, since it sets the vertical layout that later coordinates use and
 * starts body_ afresh. Drawing and legend calls then append to body_, so later shapes cover
 * earlier ones, except that tags with a halo go to overlay_, which lies above them all. finish()
 * places the notes, joins the parts and returns the document. Text widths are estimated from font
 * tables, and wrapping, shrinking and label placement rest on those estimates.
 */
#include "writers/svg_plot.hpp"
#include "shared/utf8.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <ferrokin/model/text.hpp>

namespace ferrokin {
namespace {

using namespace plot_layout;

// Plot area: its top below the title's last line.
constexpr double kPlotHeight = 470.0;
constexpr double kTitleToPlot = 40.0;  // from the last title baseline to the plot's top
constexpr double kLegendNoteSize = 12.0;
// Labels inside the plot.
constexpr double kLabelSize = 12.0;
constexpr double kTagSize = 11.0;

constexpr std::int32_t kMostDecadeLabels = 12;
constexpr std::int32_t kMostTemperatureTicks = 12;
// Must stay ascending: the constructor takes the first step that fits and falls back on the last.
constexpr std::array<double, 11> kTemperatureTicks{1,  2,   5,   10,  20, 25,
                                                   50, 100, 200, 250, 500};  // C

const char* const kFont = "font-family=\"sans-serif\"";

// Advance widths of DejaVu Sans and DejaVu Sans Bold, thousandths of an em,
// for the printable ASCII characters from the blank to '~'.
constexpr std::array<std::int32_t, 95> kRegularWidths{
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361,  318, 337, 636, 636, 636,
    636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531, 1000, 684, 686, 698, 770, 632,
    575, 775, 752, 295, 295, 656, 557, 863, 748, 787, 603, 787, 695, 635,  611, 732, 684, 989, 685,
    611, 685, 390, 337, 390, 838, 500, 500, 613, 635, 550, 635, 615, 352,  635, 634, 278, 278, 579,
    278, 974, 634, 612, 635, 635, 411, 521, 392, 634, 592, 818, 592, 592,  525, 636, 337, 636, 838};
// Indexed like the regular table, by character code minus 0x20, so 'A' (0x41) is entry 33 in both.
constexpr std::array<std::int32_t, 95> kBoldWidths{
    348,  456, 521, 838, 696, 1002, 872, 306,  457, 457, 523, 838, 380, 415,  380, 365,
    696,  696, 696, 696, 696, 696,  696, 696,  696, 696, 400, 400, 838, 838,  838, 580,
    1000, 774, 762, 734, 830, 683,  683, 821,  837, 372, 372, 775, 637, 995,  837, 850,
    733,  850, 770, 720, 682, 812,  774, 1103, 771, 724, 725, 457, 365, 457,  838, 500,
    500,  675, 716, 593, 716, 678,  435, 716,  712, 343, 343, 665, 343, 1042, 712, 687,
    716,  716, 493, 595, 478, 712,  652, 924,  645, 652, 582, 712, 365, 712,  838};
// Other characters: the degree sign, micro sign and the like are narrower
// than this, none of the plots' characters wider.
constexpr std::int32_t kOtherWidth = 1000;
// Room for the differences between renderers' glyphs and hinting.
constexpr double kWidthSlack = 1.04;

std::string dash_attr(std::string_view dash) {
  return dash.empty() ? std::string() : svg_attribute("stroke-dasharray", dash);
}

std::string stroke_attrs(const TimeTemperaturePlot::LineStyle& style) {
  return svg_attribute("stroke", style.colour) +
         svg_attribute("stroke-width", svg_number(style.width)) + dash_attr(style.dash);
}

// Splits at blanks only; runs of blanks vanish, and tabs or line breaks stay inside a word. The
// views point into `text`, which must outlive them.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> found;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', i);
    if (start == std::string_view::npos) {
      break;
    }
    // After the last word find() returns npos, which the minimum turns into the end of the text.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    found.push_back(text.substr(start, end - start));
    i = end;
  }
  return found;
}

// The font size, at most `font_size`, at which the text is no wider than `room`.
double fitted_size(std::string_view text, double room, double font_size) {
  const double width = text_width(text, font_size);
  // Width is proportional to font size, so one scaling is enough: a text 80 wide at size 12 in a
  // room of 60 gets size 9. With no room at all the size is left alone, as scaling would make it
  // zero or negative.
  return width > room && room > 0.0 ? font_size * room / width : font_size;
}

}  // namespace

// Coordinates with two decimals: finer than any screen, and short.
std::string svg_number(double value) {
  return fixed_text(value, 2);
}

// The leading blank lets attributes be joined without separators. Only the value is escaped, so
// the name must already be a valid XML name.
std::string svg_attribute(std::string_view name, std::string_view value) {
  return std::string(" ") + std::string(name) + "=\"" + xml_escape(value) + "\"";
}

// A text element of one or more lines, each line a tspan at its own baseline;
// every line but the last keeps the blank it was broken at, so that the
// element's text is the text it was made from.
std::string svg_text(std::string_view css_class, double x, double y, double font_size,
                     double line_height, const std::vector<std::string>& lines,
                     std::string_view extra) {
  // `extra` is written as it stands, so it must bring its own leading blank and already escaped
  // values.
  std::string out = "<text" + svg_attribute("class", css_class) + " x=\"" + svg_number(x) +
                    "\" y=\"" + svg_number(y) + "\" " + kFont + " font-size=\"" +
                    svg_number(font_size) + "\"" + std::string(extra) + ">";
  if (lines.size() == 1) {
    out += xml_escape(lines.front());
  } else {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Each tspan repeats x and gives its own y, since SVG would otherwise go on along the same
      // baseline.
      out += "<tspan x=\"" + svg_number(x) + "\" y=\"" +
             svg_number(y + static_cast<double>(i) * line_height) + "\">" + xml_escape(lines[i]) +
             (i + 1 < lines.size() ? " " : "") + "</tspan>";
    }
  }
  return out + "</text>\n";
}

double text_width(std::string_view text, double font_size, bool bold) {
  const auto& widths = bold ? kBoldWidths : kRegularWidths;
  std::int64_t units = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Works on UTF-8 bytes: continuation bytes (10xxxxxx) add nothing, so a degree sign of two
    // bytes counts once, with kOtherWidth. A regular 'A' at size 12 gives 684 / 1000 * 12 * 1.04,
    // about 8.54.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      units += widths[c - 0x20];
    } else if ((c & 0xc0) != 0x80) {
      units += kOtherWidth;  // the first byte of a character beyond ASCII
    }
  }
  return static_cast<double>(units) / 1000.0 * font_size * kWidthSlack;
}

// First shrinks the font until the widest word fits, then fills the lines greedily at that size.
// There is at least one line, an empty one for blank text, and callers rely on this when they
// subtract 1 from the unsigned line count.
WrappedText wrap_text(std::string_view text, double width, double font_size, bool bold) {
  WrappedText wrapped;
  wrapped.font_size = font_size;
  const std::vector<std::string_view> all = words(text);
  for (const std::string_view word : all) {
    // Measured at the size already reduced, so the size only falls as far as needed. With a width
    // of 100, words of 200 and 150 halve the size once: the second then measures 75 and fits.
    const double w = text_width(word, wrapped.font_size, bold);
    if (w > width) {
      wrapped.font_size *= width / w;
    }
  }
  std::string line;
  for (const std::string_view word : all) {
    const std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
    // A word on an empty line is accepted without a test, so rounding in the shrunk size cannot
    // push out an empty line.
    if (!line.empty() && text_width(longer, wrapped.font_size, bold) > width) {
      wrapped.lines.push_back(line);
      line = std::string(word);
    } else {
      line = longer;
    }
  }
  wrapped.lines.push_back(line);
  return wrapped;
}

std::string xml_escape(std::string_view raw) {
  // A label read from a user's file may hold any bytes; the document must
  // stay well-formed XML whatever they are.
  const std::string text = valid_utf8(raw);
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // The cast matters where char is signed: the bytes of characters beyond ASCII would be
    // negative there and be taken for control characters.
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      out += "\xEF\xBF\xBD";  // no control character is allowed in XML 1.0
      continue;
    }
    // Both kinds of quote are escaped as well, so the result can stand in an attribute value or
    // between tags.
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

PlotLineStyle line_style(std::string_view meaning) {
  const PlotLine& line = plot_line(meaning);
  return {line.colour, line.width, line.dash};
}

const std::vector<std::string_view>& TimeTemperaturePlot::palette() {
  return plot_palette();
}

// Widens the ranges to whole decades and whole temperature steps. Both times must be positive for
// the logarithm: 0.5 s to 2000 s gives the decades -1 to 4.
TimeTemperaturePlot::TimeTemperaturePlot(double shortest, double longest, double lowest,
                                         double highest) {
  low_decade_ = static_cast<std::int32_t>(std::floor(std::log10(shortest)));
  high_decade_ = static_cast<std::int32_t>(std::ceil(std::log10(longest)));
  // Two times at the same power of ten, such as 10 s and 10 s, would give an axis of no length,
  // and x() divides by that length.
  if (high_decade_ <= low_decade_) {
    high_decade_ = low_decade_ + 1;
  }
  // Equal temperatures are spread by 10 C each way, 400 becoming 390 to 410, because y() divides
  // by the range.
  if (!(highest > lowest)) {
    lowest -= 10.0;
    highest += 10.0;
  }
  tick_celsius_ = kTemperatureTicks.back();
  for (const double tick : kTemperatureTicks) {
    // From 320 to 910 C the range of 590 needs 23.6 steps of 25 but 11.8 of 50, so 50 is taken and
    // the axis runs from 300 to 950. The rounding outwards follows the choice, so the axis may
    // hold slightly more steps than the limit.
    if ((highest - lowest) / tick <= kMostTemperatureTicks) {
      tick_celsius_ = tick;
      break;
    }
  }
  low_celsius_ = std::floor(lowest / tick_celsius_) * tick_celsius_;
  high_celsius_ = std::ceil(highest / tick_celsius_) * tick_celsius_;
}

bool TimeTemperaturePlot::shows_time(double seconds) const {
  // Written as a negation so that NaN is refused too; the logarithm below needs a positive finite
  // time.
  if (!(seconds > 0.0) || !std::isfinite(seconds)) {
    return false;
  }
  const double decade = std::log10(seconds);
  // Both ends count as shown, so a point exactly on the frame is drawn.
  return decade >= low_decade_ && decade <= high_decade_;
}

// Needs a positive time and does not clamp: a time outside the axis gives a position outside the
// frame. On the decades -1 to 4, 10 s lies at (1 + 1) / 5, or 0.4 of the width.
double TimeTemperaturePlot::x(double seconds) const {
  const double decade = std::log10(seconds);
  return kLeft + (decade - low_decade_) / (high_decade_ - low_decade_) * (kRight - kLeft);
}

double TimeTemperaturePlot::y(double celsius) const {
  // SVG's y grows downwards, so the temperature is subtracted from bottom_. top_ and bottom_ have
  // their values only after begin().
  return bottom_ - (celsius - low_celsius_) / (high_celsius_ - low_celsius_) * (bottom_ - top_);
}

void TimeTemperaturePlot::begin(std::string_view title, std::string_view x_label,
                                std::string_view y_label) {
  title_ = std::string(title);
  const WrappedText lines = wrap_text(title, kWidth - 2 * kMargin, kTitleSize);
  // Each further title line pushes the plot down by kTitleLine, so a long title does not run into
  // the frame.
  top_ = kTitleBaseline + static_cast<double>(lines.lines.size() - 1) * kTitleLine + kTitleToPlot;
  bottom_ = top_ + kPlotHeight;
  legend_y_ = top_ + 10.0;
  // Starting at the plot's top keeps an empty legend from moving the notes down in finish().
  legend_bottom_ = top_;
  // An assignment, not an append: whatever was drawn before begin() is dropped.
  body_ = svg_text("title", kWidth / 2, kTitleBaseline, lines.font_size, kTitleLine, lines.lines,
                   " text-anchor=\"middle\"");
  axes(x_label, y_label);
}

// Gathers grid, ticks and labels in separate strings so that each group can carry its shared
// attributes once and the grid is painted first. begin() calls it before any curve, which leaves
// the axes beneath the data.
void TimeTemperaturePlot::axes(std::string_view x_label, std::string_view y_label) {
  std::string grid;
  std::string ticks;
  std::string labels;
  const std::int32_t decades = high_decade_ - low_decade_;
  // Division rounded up: 12 decades give (12 + 11) / 12 = 1, a label on each, while 13 give 24 /
  // 12 = 2, a label on every second one.
  const std::int32_t label_every = (decades + kMostDecadeLabels - 1) / kMostDecadeLabels;
  for (std::int32_t d = low_decade_; d <= high_decade_; ++d) {
    const double px = x(std::pow(10.0, d));
    grid += "<line x1=\"" + svg_number(px) + "\" y1=\"" + svg_number(top_) + "\" x2=\"" +
            svg_number(px) + "\" y2=\"" + svg_number(bottom_) + "\"/>\n";
    ticks += "<line x1=\"" + svg_number(px) + "\" y1=\"" + svg_number(bottom_) + "\" x2=\"" +
             svg_number(px) + "\" y2=\"" + svg_number(bottom_ + 7) + "\"/>\n";
    if ((d - low_decade_) % label_every == 0) {
      labels += "<text class=\"x-tick\" x=\"" + svg_number(px) + "\" y=\"" +
                svg_number(bottom_ + 25) +
                "\" text-anchor=\"middle\">10<tspan dy=\"-7\" font-size=\"10\">" +
                std::to_string(d) + "</tspan></text>\n";
    }
    // The small ticks at 2 to 9 times a power of ten are dropped once labels are skipped, as the
    // decades are narrow then. After the last decade they would run past the right edge.
    if (d < high_decade_ && label_every == 1) {
      for (std::int32_t m = 2; m <= 9; ++m) {
        const double mx = x(m * std::pow(10.0, d));
        ticks += "<line x1=\"" + svg_number(mx) + "\" y1=\"" + svg_number(bottom_) + "\" x2=\"" +
                 svg_number(mx) + "\" y2=\"" + svg_number(bottom_ + 4) + "\"/>\n";
      }
    }
  }
  // The extra half step keeps the topmost tick however the repeated additions round, and is too
  // small to let in another one.
  for (double c = low_celsius_; c <= high_celsius_ + tick_celsius_ / 2; c += tick_celsius_) {
    const double py = y(c);
    grid += "<line x1=\"" + svg_number(kLeft) + "\" y1=\"" + svg_number(py) + "\" x2=\"" +
            svg_number(kRight) + "\" y2=\"" + svg_number(py) + "\"/>\n";
    ticks += "<line x1=\"" + svg_number(kLeft - 6) + "\" y1=\"" + svg_number(py) + "\" x2=\"" +
             svg_number(kLeft) + "\" y2=\"" + svg_number(py) + "\"/>\n";
    labels += "<text class=\"y-tick\" x=\"" + svg_number(kLeft - 10) + "\" y=\"" +
              svg_number(py + 4) + "\" text-anchor=\"end\">" + shortest_text(c) + "</text>\n";
  }
  body_ += "<g class=\"grid\" stroke=\"#e3e3e3\" stroke-width=\"1\">\n" + grid + "</g>\n";
  body_ += "<g class=\"ticks\" stroke=\"#000000\" stroke-width=\"1\">\n" + ticks + "</g>\n";
  body_ += std::string("<g class=\"tick-labels\" ") + kFont +
           " font-size=\"13\" fill=\"#000000\">\n" + labels + "</g>\n";
  body_ += "<rect class=\"frame\" x=\"" + svg_number(kLeft) + "\" y=\"" + svg_number(top_) +
           "\" width=\"" + svg_number(kRight - kLeft) + "\" height=\"" +
           svg_number(bottom_ - top_) +
           "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.2\"/>\n";
  body_ += svg_text("x-label", (kLeft + kRight) / 2, bottom_ + 55, 15, 0, {std::string(x_label)},
                    " text-anchor=\"middle\"");
  const double label_y = (top_ + bottom_) / 2;
  // Turned by -90 degrees about its own anchor, so the label reads upwards and stays centred on
  // the plot's height.
  body_ +=
      svg_text("y-label", 28, label_y, 15, 0, {std::string(y_label)},
               " text-anchor=\"middle\" transform=\"rotate(-90 28 " + svg_number(label_y) + ")\"");
}

void TimeTemperaturePlot::shade_below(double celsius, std::string_view label) {
  // Clamped to the frame: a temperature above the axis shades the whole plot, one below it gives a
  // rectangle of no height.
  const double top = std::clamp(y(celsius), top_, bottom_);
  body_ += "<rect class=\"below-ms\" x=\"" + svg_number(kLeft) + "\" y=\"" + svg_number(top) +
           "\" width=\"" + svg_number(kRight - kLeft) + "\" height=\"" + svg_number(bottom_ - top) +
           "\" fill=\"#9e9e9e\" fill-opacity=\"0.22\"/>\n";
  // A strip of 24 or less is too low for the label with its margins, so it stays unlabelled.
  if (bottom_ - top > 24) {
    body_ += svg_text("below-ms-label", kRight - 8, bottom_ - 8, kLabelSize, 0,
                      {std::string(label)}, " fill=\"#555555\" text-anchor=\"end\"");
  }
}

// Draws one path that is broken wherever a point is missing or outside the axes, so no line
// bridges a gap. Points A, B, a gap and C give "M A L B M C" and a dot at C.
void TimeTemperaturePlot::curve(const std::vector<std::optional<Point>>& points,
                                std::string_view colour, std::string_view css_class, double width,
                                std::string_view dash) {
  std::string d;
  std::string dots;
  std::size_t run = 0;  // points in the current piece
  std::optional<Point> lone;
  auto close_piece = [&] {
    // `lone` holds the last point accepted, which is the piece's only one when run is 1.
    if (run == 1 && lone) {
      // A piece of one point draws nothing as a path: a dot shows it.
      dots += "<circle cx=\"" + svg_number(x(lone->seconds)) + "\" cy=\"" +
              svg_number(y(lone->celsius)) + "\" r=\"" + svg_number(width + 0.8) + "\" fill=\"" +
              std::string(colour) + "\"/>\n";
    }
    run = 0;
  };
  for (const auto& p : points) {
    if (!p || !shows(*p)) {
      close_piece();
      continue;
    }
    // The first point of a piece moves the pen, the others draw to it; the blank before M is
    // needed only after an earlier piece.
    d += (run == 0 ? (d.empty() ? "M" : " M") : " L") + svg_number(x(p->seconds)) + "," +
         svg_number(y(p->celsius));
    lone = p;
    ++run;
  }
  close_piece();
  body_ += "<path" + svg_attribute("class", css_class) + svg_attribute("d", d) + " fill=\"none\"" +
           svg_attribute("stroke", colour) + svg_attribute("stroke-width", svg_number(width)) +
           dash_attr(dash) + " stroke-linejoin=\"round\"/>\n";
  body_ += dots;
}

// Fills the area between two lines whose points belong together by index. An index where either
// point is missing or not shown ends the piece, so the fill has gaps even where one of the lines
// goes on.
void TimeTemperaturePlot::band(const std::vector<std::optional<Point>>& from,
                               const std::vector<std::optional<Point>>& to, std::string_view colour,
                               std::string_view css_class) {
  std::string d;
  std::vector<std::size_t> piece;
  const auto close_piece = [&] {
    // Down one line and back along the other; one point alone has no area.
    if (piece.size() > 1) {
      for (std::size_t k = 0; k < piece.size(); ++k) {
        // Only indexes with both points set enter `piece`, which is what allows the dereferences
        // here and in the way back.
        const Point& p = *from[piece[k]];
        d += (k == 0 ? (d.empty() ? "M" : " M") : " L") + svg_number(x(p.seconds)) + "," +
             svg_number(y(p.celsius));
      }
      // Counts down on an unsigned index without wrapping: a piece of 3 gives 2, 1, 0.
      for (std::size_t k = piece.size(); k-- > 0;) {
        const Point& p = *to[piece[k]];
        d += " L" + svg_number(x(p.seconds)) + "," + svg_number(y(p.celsius));
      }
      d += " Z";
    }
    piece.clear();
  };
  // Stops at the shorter list; surplus points of the longer one are not filled.
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
    if (from[i] && to[i] && shows(*from[i]) && shows(*to[i])) {
      piece.push_back(i);
    } else {
      close_piece();
    }
  }
  close_piece();
  if (!d.empty()) {
    body_ += "<path" + svg_attribute("class", css_class) + svg_attribute("d", d) +
             svg_attribute("fill", colour) + " fill-opacity=\"0.12\" stroke=\"none\"/>\n";
  }
}

void TimeTemperaturePlot::dots(const std::vector<std::optional<Point>>& points,
                               std::string_view colour, std::string_view css_class) {
  for (const auto& p : points) {
    if (p && shows(*p)) {
      body_ += "<circle" + svg_attribute("class", css_class) + " cx=\"" +
               svg_number(x(p->seconds)) + "\" cy=\"" + svg_number(y(p->celsius)) + "\" r=\"3.5\"" +
               svg_attribute("fill", colour) + "/>\n";
    }
  }
}

// The position is not clamped, so callers test shows_temperature first. The label avoids the tags
// placed so far; a tag added later is not taken into account.
void TimeTemperaturePlot::horizontal_line(double celsius, std::string_view label,
                                          std::string_view css_class, const LineStyle& style,
                                          Side side) {
  const double py = y(celsius);
  body_ += "<line" + svg_attribute("class", css_class) + " x1=\"" + svg_number(kLeft) + "\" y1=\"" +
           svg_number(py) + "\" x2=\"" + svg_number(kRight) + "\" y2=\"" + svg_number(py) + "\"" +
           stroke_attrs(style) + "/>\n";
  // The 12 covers the inset of 6 at either end of the line.
  const double size = fitted_size(label, kRight - kLeft - 12, kLabelSize);
  // Above the line, or below it where the line runs along the top of the plot.
  const double baseline = py - 5 - size < top_ ? py + 5 + size : py - 5;
  const double width = text_width(label, size);
  // Estimates the label's box on one side: a font size above the baseline and 0.3 of it below for
  // descenders.
  const auto box_at = [&](Side at) {
    const double left = at == Side::right ? kRight - 6 - width : kLeft + 6;
    return Box{left, baseline - size, left + width, baseline + 0.3 * size};
  };
  const Side other = side == Side::right ? Side::left : Side::right;
  // The label changes sides only when that helps; with tags on both sides it stays where it was
  // asked for.
  if (under_a_tag(box_at(side)) && !under_a_tag(box_at(other))) {
    side = other;
  }
  body_ += svg_text(std::string(css_class) + "-label", side == Side::right ? kRight - 6 : kLeft + 6,
                    baseline, size, 0, {std::string(label)},
                    side == Side::right ? " text-anchor=\"end\"" : "");
}

bool TimeTemperaturePlot::under_a_tag(const Box& box) const {
  return std::any_of(tags_.begin(), tags_.end(), [&](const Box& tag) { return tag.overlaps(box); });
}

void TimeTemperaturePlot::label_beside(double px, double py, double clearance,
                                       std::string_view text, std::string_view css_class,
                                       double font_size) {
  // To the right of the point where the label fits there, else to its left;
  // above it unless that leaves the plot.
  const double right_room = kRight - 4 - (px + clearance);
  const double left_room = px - clearance - (kLeft + 4);
  // The right side is also kept when the text fits nowhere and the right has at least as much
  // room. A text 120 wide with 80 right and 300 left goes left; with 80 right and 60 left it stays
  // right and is wrapped.
  const bool right = text_width(text, font_size) <= right_room || right_room >= left_room;
  // The lower bound of 1 keeps the width positive at the very edge, since wrap_text scales the
  // font by it.
  const WrappedText wrapped =
      wrap_text(text, std::max(right ? right_room : left_room, 1.0), font_size);
  const double line = wrapped.font_size + 2;
  // svg_text takes the baseline of the first line, so the height of the further lines is
  // subtracted to let the last one end just above the point.
  const double above = static_cast<double>(wrapped.lines.size() - 1) * line;
  double baseline = py - clearance - above;
  if (baseline - wrapped.font_size < top_ + 2) {
    // Below the point the first baseline is lowered by a font size as well, so that the glyphs
    // clear the point and not just their baseline.
    baseline = py + clearance + wrapped.font_size;
  }
  body_ += svg_text(css_class, right ? px + clearance : px - clearance, baseline, wrapped.font_size,
                    line, wrapped.lines, right ? "" : " text-anchor=\"end\"");
}

// Draws without asking shows(), so the caller must pass a point within the axes.
void TimeTemperaturePlot::marker(Point p, std::string_view label, std::string_view css_class) {
  const double px = x(p.seconds);
  const double py = y(p.celsius);
  body_ += "<circle" + svg_attribute("class", css_class) + " cx=\"" + svg_number(px) + "\" cy=\"" +
           svg_number(py) + "\" r=\"5\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"2\"/>\n";
  label_beside(px, py, 8, label, std::string(css_class) + "-label", 13);
}

void TimeTemperaturePlot::measured(const std::vector<MeasuredPoint>& points) {
  for (const MeasuredPoint& m : points) {
    // A point outside the axes is skipped together with its label.
    if (!shows(Point{m.seconds, m.temperature_C})) {
      continue;
    }
    const double px = x(m.seconds);
    const double py = y(m.temperature_C);
    body_ += "<path class=\"measured\" d=\"M" + svg_number(px) + "," + svg_number(py - 6) + " L" +
             svg_number(px + 6) + "," + svg_number(py) + " L" + svg_number(px) + "," +
             svg_number(py + 6) + " L" + svg_number(px - 6) + "," + svg_number(py) +
             " Z\" fill=\"#ffd400\" stroke=\"#000000\" stroke-width=\"1.3\"/>\n";
    if (!m.label.empty()) {
      label_beside(px, py, 8, m.label, "measured-label", kTagSize);
    }
  }
}

void TimeTemperaturePlot::tag(Point p, std::string_view text, bool halo) {
  // Upright along the right of the curve's end, reading upwards; smaller
  // where the plot is not tall enough for it.
  const double py = y(p.celsius) - 6;
  // The text runs upwards, so its room is the height between the curve's end and 4 below the
  // plot's top.
  const double size = fitted_size(text, py - top_ - 4, kTagSize);
  // The glyphs lie left of the baseline px, up to a size from it.
  double px = x(p.seconds) + 12;
  // If the descenders would cross the right frame, the tag moves to the left of the curve's end.
  if (px + 0.3 * size > kRight - 2) {
    px = x(p.seconds) - 4;
  }
  // In the turned text the width becomes the height: size 11 and width 50 at px 300, py 400 cover
  // 289 to 303.3 across and 350 to 400 down. The box is stored for halo tags and plain ones alike,
  // for horizontal_line to consult.
  tags_.push_back(Box{px - size, py - text_width(text, size), px + 0.3 * size, py});
  const std::string rotate =
      " transform=\"rotate(-90 " + svg_number(px) + " " + svg_number(py) + ")\"";
  if (!halo) {
    body_ += svg_text("tag", px, py, size, 0, {std::string(text)}, " fill=\"#555555\"" + rotate);
    return;
  }
  const Box& box = tags_.back();
  // The halo and its text go to overlay_, so curves drawn after this call cannot cross them; a
  // plain tag in body_ can be crossed.
  overlay_ += "<rect class=\"tag-halo\" x=\"" + svg_number(box.left) + "\" y=\"" +
              svg_number(box.top) + "\" width=\"" + svg_number(box.right - box.left) +
              "\" height=\"" + svg_number(box.bottom - box.top) +
              "\" fill=\"#ffffff\" fill-opacity=\"0.8\"/>\n";
  overlay_ += svg_text("tag", px, py, size, 0, {std::string(text)}, " fill=\"#555555\"" + rotate);
}

// Every legend entry ends here: the text is written at the cursor legend_y_, wrapped to the room
// left, and the cursor then moves on by a row plus the wrapped lines.
void TimeTemperaturePlot::legend_text(std::string_view text, double left,
                                      std::string_view css_class, double font_size, bool bold) {
  const WrappedText wrapped = wrap_text(text, kLegendRight - left, font_size, bold);
  body_ += svg_text(css_class, left, legend_y_ + 4, wrapped.font_size, kLegendLine, wrapped.lines,
                    std::string(bold ? " font-weight=\"bold\"" : "") +
                        (css_class == "legend-note" ? " fill=\"#333333\"" : ""));
  const double extra = static_cast<double>(wrapped.lines.size() - 1) * kLegendLine;
  // Taken from the cursor before it advances, so it marks the lower edge of this entry and not of
  // the next, still empty row.
  legend_bottom_ = legend_y_ + 8 + extra;
  legend_y_ += kLegendRow + extra;
}

void TimeTemperaturePlot::legend_heading(std::string_view text) {
  legend_text(text, kLegendX, "legend-heading", kLegendSize, true);
}

void TimeTemperaturePlot::legend_line(std::string_view text, const LineStyle& style) {
  // The sample must be drawn before legend_text, which moves legend_y_ to the next row; the
  // marker, measured, dot and shade entries keep the same order.
  body_ += "<line class=\"legend-line\" x1=\"" + svg_number(kLegendX) + "\" y1=\"" +
           svg_number(legend_y_) + "\" x2=\"" + svg_number(kLegendX + 30) + "\" y2=\"" +
           svg_number(legend_y_) + "\"" + stroke_attrs(style) + "/>\n";
  legend_text(text, kLegendTextX, "legend-text", kLegendSize, false);
}

void TimeTemperaturePlot::legend_marker(std::string_view text) {
  body_ += "<circle class=\"legend-marker\" cx=\"" + svg_number(kLegendX + 15) + "\" cy=\"" +
           svg_number(legend_y_) +
           "\" r=\"5\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"2\"/>\n";
  legend_text(text, kLegendTextX, "legend-text", kLegendSize, false);
}

void TimeTemperaturePlot::legend_measured(std::string_view text) {
  const double cx = kLegendX + 15;
  // Repeats the shape and colours of measured(); a change in one needs the same in the other.
  body_ += "<path class=\"legend-measured\" d=\"M" + svg_number(cx) + "," +
           svg_number(legend_y_ - 6) + " L" + svg_number(cx + 6) + "," + svg_number(legend_y_) +
           " L" + svg_number(cx) + "," + svg_number(legend_y_ + 6) + " L" + svg_number(cx - 6) +
           "," + svg_number(legend_y_) +
           " Z\" fill=\"#ffd400\" stroke=\"#000000\" stroke-width=\"1.3\"/>\n";
  legend_text(text, kLegendTextX, "legend-text", kLegendSize, false);
}

void TimeTemperaturePlot::legend_dot(std::string_view text, std::string_view colour) {
  body_ += "<circle class=\"legend-dot\" cx=\"" + svg_number(kLegendX + 15) + "\" cy=\"" +
           svg_number(legend_y_) + "\" r=\"3.5\"" + svg_attribute("fill", colour) + "/>\n";
  legend_text(text, kLegendTextX, "legend-text", kLegendSize, false);
}

void TimeTemperaturePlot::legend_shade(std::string_view text) {
  // Uses the grey and opacity of shade_below, which it explains, so the two have to change
  // together.
  body_ += "<rect class=\"legend-shade\" x=\"" + svg_number(kLegendX) + "\" y=\"" +
           svg_number(legend_y_ - 7) +
           "\" width=\"30\" height=\"14\" fill=\"#9e9e9e\" fill-opacity=\"0.22\"/>\n";
  legend_text(text, kLegendTextX, "legend-text", kLegendSize, false);
}

void TimeTemperaturePlot::legend_note(std::string_view text) {
  legend_text(text, kLegendX, "legend-note", kLegendNoteSize, false);
}

void TimeTemperaturePlot::legend_gap() {
  // legend_bottom_ is left alone, so a gap after the last entry does not push the notes down.
  legend_y_ += kLegendRow / 2;
}

void TimeTemperaturePlot::note(std::string_view text, bool emphasis) {
  // Only stored here: the place of a note depends on the final height of the legend, which is
  // known in finish().
  notes_.push_back({std::string(text), emphasis});
}

std::string TimeTemperaturePlot::finish() {
  std::string notes;
  // The x-axis label's descent, or the legend's, whichever lies lower.
  double ink = std::max(bottom_ + 60, legend_bottom_);
  // The first note goes below both the axis label and the legend, whichever reaches lower.
  double baseline = std::max(bottom_ + kNotesBelowPlot, legend_bottom_ + kNoteLine);
  for (const Note& n : notes_) {
    // Measured in bold where the note is drawn bold, since the wider glyphs would otherwise
    // overrun the margin.
    const WrappedText wrapped = wrap_text(n.text, kWidth - 2 * kMargin, kNoteSize, n.emphasis);
    notes += svg_text(n.emphasis ? "note-emphasis" : "note", kMargin, baseline, wrapped.font_size,
                      kNoteLine, wrapped.lines,
                      n.emphasis ? " font-weight=\"bold\" fill=\"#8b0000\"" : " fill=\"#333333\"");
    const double last = baseline + static_cast<double>(wrapped.lines.size() - 1) * kNoteLine;
    // Moves the lower edge of the page to the last line of this note, with 4 for descenders; the
    // page height is taken from it after the loop.
    ink = last + 4;
    baseline = last + kNoteLine + kNoteGap;
  }
  const std::string svg =
      svg_document(title_, kWidth, std::ceil(ink + 12), body_ + overlay_ + notes);
  // With the buffers emptied, begin() has to run again before another plot is drawn; a second
  // finish() alone would return a page without plot or notes.
  body_.clear();
  overlay_.clear();
  notes_.clear();
  return svg;
}

// Wraps finished markup into a complete document. The title is escaped here, but the body is
// inserted as it is and must already be well-formed.
std::string svg_document(std::string_view title, double width, double height,
                         std::string_view body) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  // The viewBox equals the size, so one unit of the drawing is one pixel at natural scale.
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + svg_number(width) +
         "\" height=\"" + svg_number(height) + "\" viewBox=\"0 0 " + svg_number(width) + " " +
         svg_number(height) + "\">\n";
  svg += "<title>" + xml_escape(title) + "</title>\n";
  // Painted first so that it lies behind the body; without it the page would be transparent.
  svg += "<rect x=\"0\" y=\"0\" width=\"" + svg_number(width) + "\" height=\"" +
         svg_number(height) + "\" fill=\"#ffffff\"/>\n";
  svg += body;
  svg += "</svg>\n";
  return svg;
}

}  // namespace ferrokin
