// SPDX-License-Identifier: MIT
/* The painting of one headline for WM_DRAWITEM: the whole line in the
   colours of the item's state, then the keyword once more over its first
   occurrence, in the highlight colour. */
#include <string.h>

#include "shell/tavrine.h"

extern "C" MRESULT DrawHeadline(POWNERITEM poi, PCSZ pszKeyword)
{
  CHAR szText[80];
  RECTL rcl;
  LONG clrFore;
  LONG clrBack;
  SHORT sIndex;

  if (poi->fsState == 1) {
    clrFore = SYSCLR_HILITEFOREGROUND;
    clrBack = SYSCLR_HILITEBACKGROUND;
  } else {
    clrFore = CLR_NEUTRAL;
    clrBack = CLR_BACKGROUND;
  }

  WinSendMsg(poi->hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(poi->idItem, sizeof szText), MPFROMP(szText));

  rcl = poi->rclItem;
  WinDrawText(poi->hps, -1, szText, &rcl, clrFore, clrBack, DT_ERASERECT | DT_VCENTER);

  sIndex = FindKeyword(szText, pszKeyword);
  if (sIndex >= 0) {
    /* Placed by the measured character width, in 32-bit two's complement:
       the arithmetic is done unsigned, so it wraps instead of overflowing. */
    rcl.xLeft = (LONG)((ULONG)rcl.xLeft + (ULONG)(LONG)sIndex * (ULONG)lCharWidth);
    rcl.xRight = (LONG)((ULONG)rcl.xLeft + (ULONG)strlen(pszKeyword) * (ULONG)lCharWidth);
    clrFore = SYSCLR_HELPHILITE;
    WinDrawText(poi->hps, (LONG)strlen(pszKeyword), pszKeyword, &rcl, clrFore, clrBack, DT_ERASERECT | DT_VCENTER);
  }

  poi->fsStateOld = 0;
  poi->fsState = 0;
  return (MRESULT)TRUE;
}
