// SPDX-License-Identifier: MIT
// Fuzzes the dialog template parser: any bytes either parse into a template
// whose items are all inside it, or are refused; nothing outside is read
// (AddressSanitizer sees to that, since the input is copied to a buffer of
// exactly its size).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/core/class_names.h"
#include "platform/dialog/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::vector<std::uint8_t> const bytes(data, data + size);
  auto const t = tav::dialog::parse_dialog_template(bytes.data(), bytes.size());
  if (t) {
    if (t->items.empty() || t->items[0].class_name != tav::core::frame_class)
      std::abort();
    if (14 + t->items.size() * 30 > size)
      std::abort();
  }
  return 0;
}
