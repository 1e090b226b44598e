// SPDX-License-Identifier: MIT
/* FindKeyword: where a keyword first occurs in a text, as a byte offset, or
   -1. A plain left-to-right scan that tries every start position in turn,
   comparing bytes for equality only; it reads neither string beyond its
   terminator and allocates nothing. */
#include <string.h>

#include "shell/tavrine.h"

extern "C" SHORT FindKeyword(PCSZ pszText, PCSZ pszKeyword)
{
  size_t cchKeyword = strlen(pszKeyword);
  SHORT sPos;
  size_t n;

  for (sPos = 0; pszText[sPos] != '\0'; sPos++) {
    /* The equality is tested first: a NUL in the text can only equal the
       keyword's own terminator, where the count stops. */
    for (n = 0; pszText[sPos + n] == pszKeyword[n] && pszKeyword[n] != '\0'; n++)
      ;
    if (n == cchKeyword)
      return sPos;
    if (sPos == 32767)
      break;
  }
  return -1;
}
