// SPDX-License-Identifier: MIT
// A key that only its owner can make. A constructor that takes one is
// public, so that std::make_unique can call it, yet only the owner's own
// members (its open() or make()) can build the key to call it with.
#pragma once

namespace tav::display {

template <class Owner> class PassKey {
  friend Owner;
  PassKey() = default;
};

}
