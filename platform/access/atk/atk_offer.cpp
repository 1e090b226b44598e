// The window program's accessibility: the tree on the accessibility bus.
#include "platform/access/atk/atk_toolkit.h"
#include "platform/access/offer.h"

void tav::access::offer_accessibility()
{
  if (auto* toolkit = atk::toolkit())
    toolkit->serve_bus();
}
