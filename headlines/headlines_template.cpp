// SPDX-License-Identifier: MIT
/* The dialog template IDD_HEADLINES: a frame with a dialog border holding
   the owner-drawn headline list and the title above it. 125 bytes, laid out
   as the platform's template parser reads them (see
   platform/dialog/dialog_template.h): a 14-byte header, three 30-byte items,
   then the texts and the frame's control data. */
#include "platform/classic/tavres.h"
#include "shell/tavrine.h"

#define LO(w) (BYTE)((w)&0xFF)
#define HI(w) (BYTE)(((w) >> 8) & 0xFF)
#define W(w) LO(w), HI(w)
#define L(l) W((l)&0xFFFF), W(((l) >> 16) & 0xFFFF)

extern "C" const BYTE abHeadlinesTemplate[125] = {
  /* 0: header */
  W(125), /* template size */
  W(0), /* template type */
  W(850), /* code page */
  W(14), /* offset of the first item */
  W(1), /* template status */
  W(0xFFFF), /* focus item: none named */
  W(0), /* presentation parameters: none */

  /* 14: the dialog frame, with 2 children */
  W(0), W(2), W(0), W(1), W(0), W(104), L(0x94000090UL), W(5), W(7), W(416), W(130), W(IDD_HEADLINES), W(0xFFFF),
  W(105),

  /* 44: the headline list */
  W(0), W(0), W(0), W(7), W(0), W(109), L(0x80020002UL), W(1), W(1), W(412), W(110), W(IDL_HEADLINES), W(0xFFFF),
  W(0xFFFF),

  /* 74: the title */
  W(0), W(0), W(0), W(5), W(14), W(110), L(0x80010501UL), W(1), W(115), W(410), W(14), W(IDT_HEADLINES), W(0xFFFF),
  W(0xFFFF),

  /* 104: the frame's empty text, 105: its control data (no frame flags),
     109: the list's empty text, 110: the title and its terminator */
  0, 0, 0, 0, 0, 0, 'N', 'e', 'w', 's', ' ', 'H', 'e', 'a', 'd', 'l', 'i', 'n', 'e', 's', 0
};

TAV_RESOURCE(RT_DIALOG, IDD_HEADLINES, abHeadlinesTemplate, sizeof abHeadlinesTemplate);
