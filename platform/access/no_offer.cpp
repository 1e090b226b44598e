// SPDX-License-Identifier: MIT
// The terminal program's accessibility: the cursor on the focus, which the
// cell device places; nothing to serve beside it.
#include "platform/access/offer.h"

void tav::access::offer_accessibility()
{
}
