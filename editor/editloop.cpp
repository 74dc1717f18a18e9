// SPDX-License-Identifier: MIT
// The editing loop and its key dispatch: every key goes from the keyboard through here into
// the line buffer, the document, the counters and the screen.
#include "editloop.h"

#include <array>

#include "clipboard.h"
#include "dirscr.h"
#include "filecmds.h"
#include "help.h"
#include "lineops.h"
#include "menu_man.h"
#include "platform/conio.h"
#include "platform/pc_keys.h"
#include "platform/program.h"
#include "printcmd.h"
#include "search.h"
#include "statusrow.h"
#include "tamil.h"
#include "texts.h"
#include "typing.h"
#include "write.h"

namespace {

using platform::alt_scan;
using platform::PcKeyId;

// The editing keys of the line buffer, by scan code 0-134: Home, Up, Left, Right, End, Down,
// Ins, Del, F11, F12.
constexpr std::array<bool, 135> make_edit_keys() {
  std::array<bool, 135> keys{};
  for (int scan : {platform::kScanHome, platform::kScanUp, platform::kScanLeft,
                   platform::kScanRight, platform::kScanEnd, platform::kScanDown,
                   platform::kScanIns, platform::kScanDel, platform::kScanF11, platform::kScanF12})
    keys[static_cast<std::size_t>(scan)] = true;
  return keys;
}
constexpr std::array<bool, 135> kEditKeys = make_edit_keys();

}  // namespace

int IsEditKey(int ch) {
  return ch >= 0 && ch < 135 && kEditKeys[static_cast<std::size_t>(ch)] ? 1 : 0;
}

int MenuPop(MenuBar& M, int item) {
  M.BouncingBar(item);
  const int r = p[item] ? p[item]() : -1;
  M.ResetBar(item);
  return r;
}

int MenuPopLR(MenuBar& M, int Pick) {
  int r;
  do {
    r = MenuPop(M, Pick);
    if (r == 100) Pick = Pick == 0 ? M.MaxEntries() - 1 : Pick - 1;
    if (r == 101) Pick = Pick == M.MaxEntries() - 1 ? 0 : Pick + 1;
  } while (r >= 100);
  return r;
}

void check_ext_key(MenuBar M, int ch) {
  switch (ch) {
    case platform::kScanF3:
      HLite.BeginBlock(wherex(), T.RetLineNo());
      break;
    case platform::kScanF4:
      HLite.EndBlock(wherex(), T.RetLineNo());
      HLite.PaintBack(7);
      break;
    case alt_scan(PcKeyId::f4):
      HLite.EndBlock(wherex(), T.RetLineNo());
      HLite.PaintBack(1);
      break;
    case platform::kScanF7:
      tamilon = tamilon ? 0 : 1;
      dwritestr(1, 0, tamilon ? kTamilLabel : kEnglishLabel);
      break;
    case platform::kScanF10: {
      const int chosen = M.Selection(0);
      if (chosen != -1) MenuPopLR(M, chosen);
      break;
    }
    // The Alt-letters of the main menu's entries, in bar order.
    case alt_scan(PcKeyId::j):
      MenuPopLR(M, 0);
      break;
    case alt_scan(PcKeyId::h):
      MenuPopLR(M, 1);
      break;
    case alt_scan(PcKeyId::g):
      MenuPopLR(M, 2);
      break;
    case alt_scan(PcKeyId::i):
      MenuPopLR(M, 3);
      break;
    case alt_scan(PcKeyId::d):
      MenuPopLR(M, 4);
      break;
    case platform::kScanPgUp:
      PageUp();
      break;
    case platform::kScanPgDn:
      PageDown();
      break;
    case platform::kScanF1:
      PrintBoard();
      break;
    case platform::kScanF2: {
      const char* question[] = {kOpenAnotherQuestion, ""};
      if (DialogBox(question) == 0) {
        T.ResetLineInfo();
        OpenNewFile();
      }
      break;
    }
    case platform::kScanF5:
      CopyBlock();
      break;
    case platform::kScanF6:
    case alt_scan(PcKeyId::f5):
      FindText();
      break;
    case alt_scan(PcKeyId::f6):
      FindReplace();
      break;
    case platform::kScanF9:
      SaveFileNew();
      break;
    case alt_scan(PcKeyId::n):
      InsertFile();
      break;
    case platform::kScanF8:
      Printing();
      break;
    case platform::kCtrlInsScan:
      CopyToClipboard();
      break;
    case platform::kPasteScan:
      PasteText(platform::take_paste());
      break;
    default:
      break;
  }
}

int EditKey(MenuBar& M, int ch) {
  if (ch < 0) return 0;  // no keyboard at all
  if (ch == platform::kEsc) {
    // Leaving asks first, then offers to print; the document is saved afterwards whatever
    // the answer. A close of the window comes here as well: this is its question.
    platform::take_close_request();
    if (MakeSure() == 0) {
      Printing();
      return 0;
    }
    DisplayLineInfo();
    return 1;
  }
  if (ch != 0) {
    TypeKey(ch);
  } else {
    const int scan = getch();
    // A key that does not reach the composition ends the syllable being typed, so that a
    // vowel typed after it never rewrites bytes before the new cursor position.
    ResetComposition();
    if (IsEditKey(scan))
      editor(scan, 0);
    else
      check_ext_key(M, scan);
  }
  DisplayLineInfo();
  return 1;
}

void entertext(MenuBar M) {
  for (;;) {
    // A close of the window whose Esc a prompt or a menu took (cancelling what was open)
    // still asks whether to leave.
    const int ch = platform::close_requested() ? platform::kEsc : getch();
    if (!EditKey(M, ch)) return;
  }
}
