// The record of the terminal state the shell's programs set: what a pop-up must put aside before
// it draws and give back afterwards, beside the screen mirror's cells. It is kept from the tokens
// of every byte of the shell's output (pty/output_tokens), in bounded memory: the character sets and
// their shift, the modes that change how text is written (insert, origin, auto-wrap, reverse
// screen), the scroll region, the full SGR pen (dim, concealed, overline and the underline's
// colour included), whether the cursor waits to wrap after the last column, the cursor's shape as
// set (and whether it ever was), the input modes that would send reports into a pop-up, and a
// string (DCS, OSC, APC, PM, SOS) that is still open.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pty/output_tokens.h"

namespace pty {

// The SGR pen. A colour is kept as the parameters that set it ("31", "38;5;208", "38:2::9:8:7");
// empty is the terminal's default.
struct OutputPen {
  bool Bold = false, Dim = false, Italic = false, Blink = false, RapidBlink = false;
  bool Reverse = false, Conceal = false, Strike = false, Overline = false;
  std::string Underline;  // the parameter that set it ("4", "21", "4:3"); empty: none
  std::string Foreground, Background, UnderlineColour;
  bool operator==(const OutputPen&) const = default;
};

// libvterm keeps no dim, concealed or overline look per cell, no dotted or dashed underline and
// no underline colour, but it keeps a font (SGR 10-19) that no program here uses: the screen
// mirror is given those looks as a font, set after each SGR of the output that changes them,
// resets the pen while one of them holds, or names a font. Font n is entry n of the record's
// table, taken as a pen needs it (0: none of these looks); when all nine are taken, the one used
// longest ago goes to the new looks (cells that still show the old ones then show the new).
struct MirrorLooks {
  bool Dim = false, Conceal = false, Overline = false;
  std::string Underline;        // a style libvterm does not keep ("4:4", "4:5"); else empty
  std::string UnderlineColour;  // as the pen keeps it ("58;5;196", "58:2::1:2:3")
  bool operator==(const MirrorLooks&) const = default;
};
struct MirrorFonts {
  std::array<MirrorLooks, 10> Looks;
  std::array<uint32_t, 10> Used{};
  uint32_t Clock = 0;
  bool operator==(const MirrorFonts&) const = default;
};
// The font of the pen's looks, its entry taken or refreshed.
int MirrorFont(MirrorFonts& fonts, const OutputPen& pen);
// The pen has a look of the table (most have none: their font is 0).
inline bool HasMirrorLooks(const OutputPen& pen) {
  return pen.Dim || pen.Conceal || pen.Overline || !pen.UnderlineColour.empty() ||
         (pen.Underline.size() == 3 && (pen.Underline[2] == '4' || pen.Underline[2] == '5'));
}

// A string sequence still open at the end of the output so far.
enum class OpenString : uint8_t { None, Dcs, Osc, Apc, Pm, Sos };

// The input modes whose reports would reach a pop-up as keys.
enum InputMode : uint16_t {
  MouseX10 = 1 << 0,        // ?9
  MouseNormal = 1 << 1,     // ?1000
  MouseHighlight = 1 << 2,  // ?1001
  MouseButton = 1 << 3,     // ?1002
  MouseAny = 1 << 4,        // ?1003
  FocusEvents = 1 << 5,     // ?1004
  BracketedPaste = 1 << 6,  // ?2004
};

// What DECSC (and ?1048, ?1049) saves and DECRC gives back.
struct SavedCursorState {
  int Column = 0;
  OutputPen Pen;
  std::array<std::string, 4> Designations{"(B", ")B", "*B", "+B"};
  int Shift = 0;
  bool Origin = false;
  int Font = 0;  // the mirror's font for the pen
  bool operator==(const SavedCursorState&) const = default;
};

struct OutputState {
  int Rows = 25, Columns = 80;
  // The terminal scrolls blank rows in with the background colour set (terminfo bce), as
  // libvterm does; else they come in the default colour, and the mirror is given them so.
  bool BackColourErase = true;

  // G0-G3 as designated: the bytes after Esc ("(B", ")0", "-A"); GL is Shift (SI 0, SO 1,
  // LS2 2, LS3 3).
  std::array<std::string, 4> Designations{"(B", ")B", "*B", "+B"};
  int Shift = 0;

  bool Insert = false;         // IRM (4)
  bool Origin = false;         // DECOM (?6)
  bool AutoWrap = true;        // DECAWM (?7)
  bool ReverseScreen = false;  // DECSCNM (?5)
  bool CursorVisible = true;   // DECTCEM (?25)
  bool AlternateScreen = false;
  uint16_t InputModes = 0;     // InputMode bits
  int ModifyOtherKeys = 0;     // CSI > 4 ; n m: keys with modifiers sent as sequences
  int RegionTop = 0, RegionBottom = 0;  // 1-based; 0: the whole screen
  bool LeftRightMode = false;            // DECLRMM (?69): left and right margins may be set
  int MarginLeft = 0, MarginRight = 0;   // DECSLRM, 1-based; 0: the whole width
  OutputPen Pen;

  // The cursor's column (0-based, -1 when it cannot be known) and whether it waits after the
  // last column for the next character to wrap.
  int Column = 0;
  bool PendingWrap = false;

  int CursorShape = 0;  // the last DECSCUSR parameter
  bool CursorShapeSet = false;

  OpenString String = OpenString::None;

  SavedCursorState Saved[2];  // the normal and the alternate screen's

  // The parser between two pieces of output.
  struct Parser {
    OutputTokenizer Tokens;
    bool StringHeld = false;    // String is one the tokenizer does not follow (APC, PM, SOS, a
                                // DCS past a BEL): the record follows it alone
    bool StringEnding = false;  // an Esc has ended String once its sequence ends
    uint32_t CodePoint = 0;     // a UTF-8 character in progress
    int Continuation = 0;       // its bytes still to come
    int LastWidth = 1;          // of the last character written (for REP)
    int Font = 0;               // the mirror's font for the pen
    bool TabsChanged = false;   // tab stops other than every eight columns
    bool FontDue = false;       // an SGR has just ended that may leave the mirror's font
                                // other than the pen's looks
    bool PenDue = false;        // and one libvterm misreads: the mirror is given the whole pen
                                // (FontDue is set with it)
    bool BlankDue = false;      // a scroll comes without bce while a background is set: the
                                // mirror takes it in the default colour (FontDue is set with it)
    bool ClearDue = false;      // DECCOLM (?3), which libvterm ignores, has cleared the screen
                                // and homed the cursor (FontDue is set with it)
    bool operator==(const Parser&) const = default;
  } P;

  // Kept apart from the fields the loop over the tokens reads:
  // The piece the output broke off in (an escape, a control sequence, a string, a UTF-8
  // character), from its first byte and at most UnfinishedBound bytes of it; UnfinishedCut: it
  // is longer. Kept at the end of each TrackOutput, never in its loop.
  std::string Unfinished;
  bool UnfinishedCut = false;

  // The hyperlink the output left open (OSC 8): its parameters and URI ("8;id=1;http://..."),
  // empty when none is open.
  std::string Link;

  std::string LinkBytes;  // an OSC in progress that may set a hyperlink, as it came
  bool LinkCollecting = false;
  MirrorFonts Fonts;  // the looks the mirror's fonts stand for
  bool operator==(const OutputState&) const = default;
};

// Feeds the record with bytes the shell wrote, in order.
void TrackOutput(OutputState& state, std::string_view bytes);

// The same, giving the bytes for the screen mirror: the output with an SGR of the font after
// each SGR that needs one; empty when none does (the mirror takes the output itself).
void TrackOutput(OutputState& state, std::string_view bytes, std::string& mirror);
// The bytes that end whatever the terminal may still hold open, before anything else is drawn:
// a sequence cancelled (CAN), a string ended (ST) even where the record has it ended already (a
// terminal may hold a DCS open over later escapes). The record is left as it is: the piece the
// output broke off in is sent again afterwards (UnfinishedBytes).
std::string_view EndAnyStringBytes();
inline constexpr size_t UnfinishedBound = 256;
// A hyperlink longer than this is not followed.
inline constexpr size_t LinkBound = 2048;
// The bytes that put the terminal back inside the piece the output broke off in, so that the
// rest of it completes as if nothing had come between: the piece itself, or, for a string longer
// than UnfinishedBound, an opening of the same kind that no terminal acts on, which takes the
// rest up to its terminator. None when the output ended outside any piece.
std::string UnfinishedBytes(const OutputState& state);
// The terminal has a new size: the scroll region is the whole screen again.
void ResizeOutput(OutputState& state, int rows, int columns);

// Applies the parameters of an SGR sequence (what lies between CSI and "m") to the pen, and
// says what else a terminal did with them: reset its pen (a parameter 0 or none), or may have
// chosen a font (a parameter 10-19, or more parameters than a terminal keeps); and whether
// libvterm 0.1.4 misreads them (sub-parameters, the underline's colour), taking the numbers of a
// colour for looks ("58;5;196" as blink) or a colour for another.
enum SgrTouched { SgrReset = 1, SgrFont = 2, SgrMisread = 4 };
constexpr size_t SgrParamsKept = 16;
int ApplySgr(OutputPen& pen, std::string_view params);
// The SGR sequence that sets exactly this pen from any other ("\x1b[0;...m").
std::string OutputPenSgr(const OutputPen& pen);
// The same in the forms libvterm 0.1.4 reads, as much of the pen as it keeps per cell, the
// looks it does not keep given as the font (MirrorFont).
std::string MirrorPenSgr(const OutputPen& pen, int font);

// The screen's columns a character takes (0 for combining marks, 2 for wide ones).
int CharacterWidth(uint32_t codePoint);

}  // namespace pty
