// SPDX-License-Identifier: MIT
#include "platform/access/atk/atk_toolkit.h"

#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "platform/access/atk/bus_service.h"
#include "platform/access/atk/host.h"

namespace tav::access::atk {

namespace {

AtkObject* get_root()
{
  auto* t = toolkit();
  return t ? t->tree().root() : nullptr;
}

gchar const* get_toolkit_name()
{
  // The platform has no name of its own to give: the application's, as
  // the program gives it (the class it registered). ATK copies it at once.
  static std::string name;
  std::optional<Facts> const application = host::describe(NodeRef {});
  name = application ? application->name : std::string {};
  return name.c_str();
}

gchar const* get_toolkit_version()
{
  return "1.0";
}

guint add_global_event_listener(GSignalEmissionHook listener, gchar const* event)
{
  auto* t = toolkit();
  return t && event ? t->add_listener(listener, event) : 0;
}

void remove_global_event_listener(guint id)
{
  if (auto* t = toolkit())
    t->remove_listener(id);
}

guint add_key_event_listener(AtkKeySnoopFunc listener, gpointer data)
{
  auto* t = toolkit();
  return t && listener ? t->add_key_listener(listener, data) : 0;
}

void remove_key_event_listener(guint id)
{
  if (auto* t = toolkit())
    t->remove_key_listener(id);
}

bool watch_key(void* state, tav::display::KeyReport const& key, std::int64_t time) noexcept
{
  // A listener is the bridge's (C), which throws nothing; the record is
  // built without allocating.
  return static_cast<AtkToolkit*>(state)->tell_key(key, time);
}

}

namespace {
// The toolkit while it lives, from its construction to the end of its
// destructor's body: ATK and the bridge call in without a context, and
// the bridge's goodbye comes while the window system tears its layers down.
AtkToolkit* g_live = nullptr;

void end_toolkit(void* state) noexcept
{
  std::unique_ptr<AtkToolkit> const ended { static_cast<AtkToolkit*>(state) };
}
}

AtkToolkit* toolkit()
{
  if (g_live || !host::system_running())
    return g_live;
  // Owned by the window system from here: it ends the toolkit at
  // WinTerminate.
  try {
    auto made = std::make_unique<AtkToolkit>();
    if (host::end_at_terminate(end_toolkit, made.get()))
      return made.release();
  } catch (std::bad_alloc const&) {
  }
  return nullptr;
}

AtkToolkit::AtkToolkit()
{
  // ATK asks its util class for the root and the listeners; the class is
  // ATK's own, kept for the life of the process, so setting its functions
  // again for a later window system changes nothing.
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = get_root;
  util->get_toolkit_name = get_toolkit_name;
  util->get_toolkit_version = get_toolkit_version;
  util->add_global_event_listener = add_global_event_listener;
  util->remove_global_event_listener = remove_global_event_listener;
  util->add_key_event_listener = add_key_event_listener;
  util->remove_key_event_listener = remove_key_event_listener;
  g_type_class_unref(util);
  g_live = this;
}

AtkToolkit::~AtkToolkit()
{
  // The bridge first, while the tree it may ask about is whole.
  m_bus.reset();
  if (!m_key_listeners.empty())
    host::watch_keys(nullptr, nullptr);
  m_key_listeners.clear();
  for (auto const& [id, listener] : m_listeners)
    g_signal_remove_emission_hook(listener.signal, listener.hook);
  m_listeners.clear();
  g_live = nullptr;
}

guint AtkToolkit::add_listener(GSignalEmissionHook listener, char const* event)
{
  // "Toolkit:Type:signal"; the older "window:create" form names no type,
  // and a caller that gets 0 for it asks again in the newer form.
  std::string const name = event;
  auto const first = name.find(':');
  auto const second = first == std::string::npos ? std::string::npos : name.find(':', first + 1);
  if (second == std::string::npos)
    return 0;
  std::string const type_name = name.substr(first + 1, second - first - 1);
  std::string const signal_name = name.substr(second + 1);
  GType const type = g_type_from_name(type_name.c_str());
  if (!type)
    return 0;
  // A signal is known once its type's class (or an interface's default
  // table) has been made.
  gpointer klass = G_TYPE_IS_INTERFACE(type) ? g_type_default_interface_ref(type) : g_type_class_ref(type);
  guint const signal = g_signal_lookup(signal_name.c_str(), type);
  if (G_TYPE_IS_INTERFACE(type))
    g_type_default_interface_unref(klass);
  else
    g_type_class_unref(klass);
  if (!signal)
    return 0;
  gulong const hook = g_signal_add_emission_hook(signal, 0, listener, nullptr, nullptr);
  guint const id = m_next_listener++;
  m_listeners[id] = { signal, hook };
  return id;
}

void AtkToolkit::remove_listener(guint id)
{
  auto const it = m_listeners.find(id);
  if (it == m_listeners.end())
    return;
  g_signal_remove_emission_hook(it->second.signal, it->second.hook);
  m_listeners.erase(it);
}

guint AtkToolkit::add_key_listener(AtkKeySnoopFunc listener, gpointer data)
{
  // The window system is asked to show the keys from the first listener
  // on, so that without one no key waits for anyone.
  if (m_key_listeners.empty() && !host::watch_keys(watch_key, this))
    return 0;
  guint const id = m_next_listener++;
  m_key_listeners[id] = { listener, data };
  return id;
}

void AtkToolkit::remove_key_listener(guint id)
{
  if (m_key_listeners.erase(id) && m_key_listeners.empty())
    host::watch_keys(nullptr, nullptr);
}

bool AtkToolkit::tell_key(display::KeyReport const& key, std::int64_t time)
{
  // As desktop toolkits fill it: the modifiers in X's mask (which GDK's
  // is), the typed text when it is a graphic character, else the
  // symbol's name.
  AtkKeyEventStruct event {};
  event.type = key.release ? ATK_KEY_EVENT_RELEASE : ATK_KEY_EVENT_PRESS;
  event.state = key.modifiers;
  event.keyval = key.symbol;
  char const* text = key.text[0] ? key.text.data() : key.name.data();
  event.string = const_cast<gchar*>(text);
  event.length = static_cast<gint>(std::strlen(text));
  event.keycode = key.code;
  event.timestamp = static_cast<guint32>(time);
  // Every listener hears every key, as in other toolkits; any may take it.
  // A listener may add or remove listeners while it runs, so the next is
  // found again after each.
  bool taken = false;
  for (auto it = m_key_listeners.begin(); it != m_key_listeners.end();) {
    auto const [id, listener] = *it;
    taken = listener.first(&event, listener.second) != 0 || taken;
    it = m_key_listeners.upper_bound(id);
  }
  return taken;
}

char const* AtkToolkit::serve_bus()
{
  if (m_bus)
    return nullptr;
  auto bus = std::make_unique<BusService>(m_tree);
  if (char const* why = bus->start())
    return why;
  m_bus = std::move(bus);
  return nullptr;
}

AtkTree* tree()
{
  auto* t = toolkit();
  return t ? &t->tree() : nullptr;
}

}
