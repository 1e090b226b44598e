// SPDX-License-Identifier: MIT
// The program of a layer's link check: it links every object of one layer
// with only the layers below it, so a layer that calls up into one above it
// fails to link. It is built, never run; the screen device, which a real
// program links beside the layers, is one that never opens, and the offer
// of the accessibility tree offers nothing.
#include "platform/access/offer.h"
#include "platform/display/device_registry.h"

std::unique_ptr<tav::display::Device> tav::display::open_screen_device(std::string& error)
{
  error = "no screen";
  return nullptr;
}

void tav::access::offer_accessibility()
{
}

int main()
{
  return 0;
}
