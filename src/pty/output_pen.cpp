// The SGR pen of the output record: the parameters of SGR applied to it, and the one sequence
// that sets it again.
#include "pty/output_state.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace pty {

namespace {

// The parameters of an SGR, split at ';' (at most one more than the bytes of the sequence),
// kept as places in them.
struct SgrTokens {
  std::string_view Params;
  uint32_t Start[65];
  uint32_t Length[65];
  size_t Count = 0;
  bool Colon = false;  // sub-parameters among them
  size_t size() const { return Count; }
  std::string_view operator[](size_t i) const { return Params.substr(Start[i], Length[i]); }
};

SgrTokens Split(std::string_view params) {
  SgrTokens tokens;
  tokens.Params = params;
  size_t start = 0;
  for (size_t i = 0; i <= params.size() && tokens.Count < std::size(tokens.Start); ++i) {
    if (i == params.size() || params[i] == ';') {
      tokens.Start[tokens.Count] = static_cast<uint32_t>(start);
      tokens.Length[tokens.Count++] = static_cast<uint32_t>(i - start);
      start = i + 1;
    } else if (params[i] == ':') {
      tokens.Colon = true;
    }
  }
  return tokens;
}

int TokenNumber(std::string_view token) {
  int value = 0;
  for (char ch : token) {
    if (ch < '0' || ch > '9') break;
    value = std::min(value * 10 + (ch - '0'), 99999);
  }
  return value;
}

// A colour of 38, 48 or 58: the whole token when it carries sub-parameters, else the token and
// the two (5;n) or four (2;r;g;b) after it.
std::string TakeColour(const SgrTokens& tokens, size_t& i) {
  std::string colour(tokens[i]);
  if (colour.find(':') != std::string::npos || i + 1 >= tokens.size()) return colour;
  int kind = TokenNumber(tokens[i + 1]);
  size_t extra = kind == 5 ? 2 : kind == 2 ? 4 : 1;
  for (size_t k = 1; k <= extra && i + 1 < tokens.size(); ++k) {
    colour += ';';
    colour += tokens[++i];
  }
  return colour;
}

// The pen as a fresh one, its strings emptied where they are rather than made anew: an SGR 0
// comes with nearly every colour change.
void ResetPen(OutputPen& pen) {
  pen.Bold = pen.Dim = pen.Italic = pen.Blink = pen.RapidBlink = false;
  pen.Reverse = pen.Conceal = pen.Strike = pen.Overline = false;
  pen.Underline.clear();
  pen.Foreground.clear();
  pen.Background.clear();
  pen.UnderlineColour.clear();
}

// One parameter, but a colour of 38, 48 or 58 (which takes the parameters after it).
void ApplyParam(OutputPen& pen, int n, std::string_view token, int& touched) {
  if (n >= 10 && n <= 19) touched |= SgrFont;
  switch (n) {
    case 0:
      ResetPen(pen);
      touched |= SgrReset;
      break;
    case 1: pen.Bold = true; break;
    case 2: pen.Dim = true; break;
    case 3: pen.Italic = true; break;
    case 4:
      if (token == "4:0") pen.Underline.clear();
      else pen.Underline.assign(token);
      break;
    case 5: pen.Blink = true; break;
    case 6:
      pen.RapidBlink = true;
      touched |= SgrMisread;  // libvterm keeps no rapid blink: the mirror's cell blinks
      break;
    case 7: pen.Reverse = true; break;
    case 8: pen.Conceal = true; break;
    case 9: pen.Strike = true; break;
    case 21: pen.Underline.assign("21"); break;
    case 22: pen.Bold = pen.Dim = false; break;
    case 23: pen.Italic = false; break;
    case 24: pen.Underline.clear(); break;
    case 25: pen.Blink = pen.RapidBlink = false; break;
    case 27: pen.Reverse = false; break;
    case 28: pen.Conceal = false; break;
    case 29: pen.Strike = false; break;
    case 39: pen.Foreground.clear(); break;
    case 49: pen.Background.clear(); break;
    case 53: pen.Overline = true; break;
    case 55: pen.Overline = false; break;
    case 59:
      pen.UnderlineColour.clear();
      touched |= SgrMisread;
      break;
    default:
      if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) pen.Foreground.assign(token);
      if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) pen.Background.assign(token);
      break;  // fonts and the rarer looks are not followed
  }
}

bool TakesColour(int n) { return n == 38 || n == 48 || n == 58; }

// Any SGR: its parameters split first, so that a colour can take those after it.
int ApplySgrInFull(OutputPen& pen, std::string_view params) {
  SgrTokens tokens = Split(params);
  // A terminal takes so many parameters only in part: what it did with the font is not known.
  int touched = tokens.size() > SgrParamsKept ? SgrFont : 0;
  if (tokens.Colon) touched |= SgrMisread;
  for (size_t i = 0; i < tokens.size(); ++i) {
    std::string_view token = tokens[i];
    int n = TokenNumber(token);
    if (!TakesColour(n)) {
      ApplyParam(pen, n, token, touched);
      continue;
    }
    std::string colour = TakeColour(tokens, i);
    if (n == 38) pen.Foreground = std::move(colour);
    if (n == 48) pen.Background = std::move(colour);
    if (n == 58) {
      pen.UnderlineColour = std::move(colour);
      touched |= SgrMisread;
    }
  }
  // What a terminal made of so many parameters is not known either: the mirror keeps its own.
  if (tokens.size() > SgrParamsKept) touched &= ~SgrMisread;
  return touched;
}

}  // namespace

// Most SGRs are a few numbers without sub-parameters or colours of 38, 48, 58: they are read
// in one pass. Any other goes to the full reading from its start, which may apply the first
// parameters again: each sets what it sets whatever came before, so twice is as once.
int ApplySgr(OutputPen& pen, std::string_view params) {
  int touched = 0, value = 0;
  size_t count = 0, start = 0;
  bool number = true;  // the parameter so far is digits (a number ends at any other byte)
  for (size_t i = 0;; ++i) {
    if (i == params.size() || params[i] == ';') {
      if (TakesColour(value) || ++count > SgrParamsKept) return ApplySgrInFull(pen, params);
      ApplyParam(pen, value, params.substr(start, i - start), touched);
      if (i == params.size()) return touched;
      start = i + 1;
      value = 0;
      number = true;
    } else if (params[i] == ':') {
      return ApplySgrInFull(pen, params);
    } else if (number && params[i] >= '0' && params[i] <= '9') {
      value = std::min(value * 10 + (params[i] - '0'), 99999);
    } else {
      number = false;
    }
  }
}

namespace {

// A colour of the pen ("31", "38;5;208", "38:2::9:8:7", "38:2:0:9:8:7") in libvterm's forms:
// parameters split by ';', an RGB colour without a colour space.
void AppendMirrorColour(std::string& sgr, std::string_view colour) {
  if (colour.find(':') == std::string_view::npos) {
    sgr += ';';
    sgr += colour;
    return;
  }
  std::string_view parts[8];
  size_t count = 0;
  for (size_t start = 0; count < std::size(parts);) {
    size_t end = colour.find(':', start);
    parts[count++] = colour.substr(start, end == std::string_view::npos ? end : end - start);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  int kind = count > 1 ? TokenNumber(parts[1]) : 0;
  if (kind == 5 && count >= 3) {
    sgr += ';' + std::string(parts[0]) + ";5;" + std::string(parts[2]);
  } else if (kind == 2 && count >= 5) {
    size_t r = count >= 6 ? 3 : 2;  // with a colour space (empty or not) before the three
    sgr += ';' + std::string(parts[0]) + ";2";
    for (size_t k = r; k < r + 3; ++k) sgr += ';' + std::to_string(TokenNumber(parts[k]));
  }
}

}  // namespace

std::string MirrorPenSgr(const OutputPen& pen, int font) {
  std::string sgr = "\x1b[0";
  if (pen.Bold) sgr += ";1";
  if (pen.Italic) sgr += ";3";
  if (!pen.Underline.empty()) {
    if (pen.Underline == "21" || pen.Underline == "4:2") sgr += ";21";
    else if (pen.Underline == "4:3") sgr += ";4:3";
    else sgr += ";4";
  }
  if (pen.Blink || pen.RapidBlink) sgr += ";5";
  if (pen.Reverse) sgr += ";7";
  if (pen.Strike) sgr += ";9";
  sgr += ";1" + std::to_string(font);
  if (!pen.Foreground.empty()) AppendMirrorColour(sgr, pen.Foreground);
  if (!pen.Background.empty()) AppendMirrorColour(sgr, pen.Background);
  return sgr + "m";
}

namespace {

// An underline style libvterm does not keep: dotted, dashed ("4:4", "4:5"; the pen keeps no
// other of three bytes).
bool UnderlineBeyondMirror(const std::string& underline) {
  return underline.size() == 3 && (underline[2] == '4' || underline[2] == '5');
}

}  // namespace

int MirrorFont(MirrorFonts& fonts, const OutputPen& pen) {
  bool beyond = UnderlineBeyondMirror(pen.Underline);
  if (!HasMirrorLooks(pen)) return 0;
  MirrorLooks looks;
  looks.Dim = pen.Dim;
  looks.Conceal = pen.Conceal;
  looks.Overline = pen.Overline;
  if (beyond) looks.Underline = pen.Underline;
  looks.UnderlineColour = pen.UnderlineColour;
  size_t font = 1;
  for (size_t n = 1; n < fonts.Looks.size(); ++n) {
    if (fonts.Used[n] != 0 && fonts.Looks[n] == looks) {
      font = n;
      break;
    }
    if (fonts.Used[n] < fonts.Used[font]) font = n;  // the free or oldest so far
  }
  fonts.Looks[font] = looks;
  fonts.Used[font] = ++fonts.Clock;
  return static_cast<int>(font);
}

std::string OutputPenSgr(const OutputPen& pen) {
  std::string sgr = "\x1b[0";
  auto add = [&sgr](std::string_view param) {
    sgr += ';';
    sgr += param;
  };
  if (pen.Bold) add("1");
  if (pen.Dim) add("2");
  if (pen.Italic) add("3");
  if (!pen.Underline.empty()) add(pen.Underline);
  if (pen.Blink) add("5");
  if (pen.RapidBlink) add("6");
  if (pen.Reverse) add("7");
  if (pen.Conceal) add("8");
  if (pen.Strike) add("9");
  if (pen.Overline) add("53");
  if (!pen.Foreground.empty()) add(pen.Foreground);
  if (!pen.Background.empty()) add(pen.Background);
  if (!pen.UnderlineColour.empty()) add(pen.UnderlineColour);
  return sgr + "m";
}

}  // namespace pty
