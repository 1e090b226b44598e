// SPDX-License-Identifier: MIT
#include "platform/access/atk/dbus_wire.h"

#include <cstring>

namespace tav::access::atk::dbus {

namespace {

// Turns method calls into D-Bus bytes and received bytes into messages, without touching a socket.
// encode() fills a Writer, leaving zeros for two lengths that are known only once the fields and
// body are laid out. Reading takes two steps: message_size() learns from the fixed header how long
// the message is, then decode() takes exactly that many bytes and walks them with a Reader, whose
// failure flag it checks before it returns a message. Both count alignment from their first byte,
// so each must start at the beginning of a message.
constexpr std::size_t k_fixed_header = 16;
constexpr std::uint8_t k_version = 1;
constexpr std::uint8_t k_flag_no_auto_start = 0x2;

// The header fields' codes.
enum Field : std::uint8_t {
  Path = 1,
  Interface = 2,
  Member = 3,
  ErrorName = 4,
  ReplySerial = 5,
  Destination = 6,
  Sender = 7,
  Signature = 8,
  UnixFds = 9,
};

class Writer {
  public:
  void byte(std::uint8_t b) { m_out.push_back(static_cast<char>(b)); }
  // Adds zeros up to the next multiple: 13 bytes padded to 8 become 16.
  void pad(std::size_t to)
  {
    while (m_out.size() % to)
      byte(0);
  }
  void u32(std::uint32_t v)
  {
    pad(4);
    for (int i = 0; i < 4; ++i)
      byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Overwrites four bytes already written, in the same little-endian order as u32(); it neither
  // grows nor aligns the buffer, so the place must exist.
  void put_u32(std::size_t at, std::uint32_t v)
  {
    for (int i = 0; i < 4; ++i)
      m_out[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
  }
  void string(std::string_view s)
  {
    u32(static_cast<std::uint32_t>(s.size()));
    m_out.append(s);
    byte(0);
  }
  // Unlike string(), the length is a single byte with no alignment, so a signature holds at most
  // 255 characters.
  void signature(std::string_view s)
  {
    byte(static_cast<std::uint8_t>(s.size()));
    m_out.append(s);
    byte(0);
  }
  // A field is a structure on an 8-byte boundary: its code, then a variant, which is a one-letter
  // signature followed by the value in that type's form.
  void field(Field code, char type, std::string_view value)
  {
    pad(8);
    byte(code);
    signature(std::string_view(&type, 1));
    if (type == 'g')
      signature(value);
    else
      string(value);
  }
  std::size_t size() const { return m_out.size(); }
  std::string take() { return std::move(m_out); }

  private:
  std::string m_out;
};

// A bounded reader over one message, in the message's byte order. Every
// read checks the bytes are there; the first that is not spoils the rest.
class Reader {
  public:
  Reader(std::string_view bytes, bool big)
      : m_bytes(bytes)
      , m_big(big)
  {
  }

  bool ok() const { return m_ok; }
  std::size_t at() const { return m_at; }
  void fail() { m_ok = false; }

  // Position 13 aligned to 8 becomes 16. Landing exactly on the end is allowed, as after the
  // header of a message with no body.
  void align(std::size_t to)
  {
    std::size_t const next = (m_at + to - 1) / to * to;
    if (next > m_bytes.size())
      fail();
    else
      m_at = next;
  }
  std::uint8_t byte()
  {
    if (!m_ok || m_at >= m_bytes.size()) {
      fail();
      return 0;
    }
    return static_cast<std::uint8_t>(m_bytes[m_at++]);
  }
  std::uint32_t u32()
  {
    align(4);
    // m_at never passes the end, so the subtraction cannot wrap.
    if (!m_ok || m_bytes.size() - m_at < 4) {
      fail();
      return 0;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      auto const b = static_cast<std::uint8_t>(m_bytes[m_at + static_cast<std::size_t>(i)]);
      // The bytes 00 00 01 00 read as 256 in big-endian order and as 65536 in little-endian order.
      v |= static_cast<std::uint32_t>(b) << (8 * (m_big ? 3 - i : i));
    }
    m_at += 4;
    return v;
  }
  // A string of the given length, then its terminating nul; a nul inside
  // breaks the format.
  std::string text(std::size_t length)
  {
    // The comparison keeps room for the nul: a length of 3 needs 4 bytes left. Subtracting,
    // instead of adding length to m_at, keeps a huge length from overflowing.
    if (!m_ok || m_bytes.size() - m_at <= length || m_bytes[m_at + length] != '\0') {
      fail();
      return {};
    }
    std::string_view const s = m_bytes.substr(m_at, length);
    if (s.find('\0') != std::string_view::npos) {
      fail();
      return {};
    }
    m_at += length + 1;
    return std::string(s);
  }
  std::string string() { return text(u32()); }
  std::string signature() { return text(byte()); }
  // A value of a string-like type (s, o, g).
  std::string value(char type) { return type == 'g' ? signature() : string(); }

  private:
  std::string_view m_bytes;
  bool m_big;
  std::size_t m_at { 0 };
  bool m_ok { true };
};

bool string_like(char type)
{
  return type == 's' || type == 'o' || type == 'g';
}

}

std::string encode(Call const& call, std::uint32_t serial)
{
  Writer w;
  w.byte('l');
  w.byte(static_cast<std::uint8_t>(Type::Call));
  w.byte(call.no_auto_start ? k_flag_no_auto_start : 0);
  w.byte(k_version);
  w.u32(0); // the body's length, set below
  w.u32(serial);
  w.u32(0); // the fields' length, set below
  std::size_t const fields = w.size();
  w.field(Path, 'o', call.path);
  w.field(Interface, 's', call.interface);
  w.field(Member, 's', call.member);
  w.field(Destination, 's', call.destination);
  // One s for each argument, so two give "ss". A call without arguments has no body and leaves the
  // field out.
  if (!call.args.empty())
    w.field(Signature, 'g', std::string(call.args.size(), 's'));
  // Taken before the padding, which the fields' length does not count.
  std::size_t const fields_end = w.size();
  w.pad(8);
  std::size_t const body = w.size();
  for (std::string_view arg : call.args)
    w.string(arg);
  w.put_u32(4, static_cast<std::uint32_t>(w.size() - body));
  w.put_u32(12, static_cast<std::uint32_t>(fields_end - fields));
  return w.take();
}

std::optional<std::size_t> message_size(std::string_view bytes)
{
  if (bytes.size() < k_fixed_header)
    return 0;
  if ((bytes[0] != 'l' && bytes[0] != 'B') || static_cast<std::uint8_t>(bytes[3]) != k_version)
    return std::nullopt;
  Reader r(bytes.substr(0, k_fixed_header), bytes[0] == 'B');
  r.byte();
  r.byte();
  r.byte();
  r.byte();
  // Held in 64 bits, since two lengths near 4 GiB would wrap a 32-bit sum and slip under the
  // bound.
  std::uint64_t const body = r.u32();
  r.u32();
  std::uint64_t const fields = r.u32();
  // The fields are rounded up to 8 before the body is added: with 110 bytes of fields and 20 of
  // body, 126 becomes 128 and the total is 148.
  std::uint64_t const total = (k_fixed_header + fields + 7) / 8 * 8 + body;
  if (total > k_most_message)
    return std::nullopt;
  return static_cast<std::size_t>(total);
}

std::optional<Message> decode(std::string_view whole)
{
  auto const size = message_size(whole);
  // A successful size is at least the fixed header, so reading whole[0] below is within bounds.
  if (!size || *size == 0 || *size != whole.size())
    return std::nullopt;
  Reader r(whole, whole[0] == 'B');
  Message m;
  r.byte();
  std::uint8_t const type = r.byte();
  if (type < 1 || type > 4)
    return std::nullopt;
  m.type = static_cast<Type>(type);
  r.byte();
  r.byte();
  std::uint32_t const body_length = r.u32();
  m.serial = r.u32();
  std::uint32_t const fields_length = r.u32();
  std::size_t const fields_end = k_fixed_header + fields_length;
  if (m.serial == 0)
    return std::nullopt;
  // Each round consumes bytes or spoils the reader, so the loop ends on malformed input too.
  while (r.ok() && r.at() < fields_end) {
    r.align(8);
    std::uint8_t const code = r.byte();
    std::string const sig = r.signature();
    if (!r.ok() || sig.size() != 1)
      return std::nullopt;
    char const t = sig[0];
    // The type decides how the value is read, the code only where it is kept. A number under
    // another code is read past and dropped.
    if (t == 'u') {
      std::uint32_t const v = r.u32();
      if (code == ReplySerial)
        m.reply_serial = v;
      continue;
    }
    if (!string_like(t))
      return std::nullopt; // no standard field is of another type
    std::string v = r.value(t);
    switch (code) {
    case Path:
      m.path = std::move(v);
      break;
    case Interface:
      m.interface = std::move(v);
      break;
    case Member:
      m.member = std::move(v);
      break;
    case ErrorName:
      m.error_name = std::move(v);
      break;
    case Sender:
      m.sender = std::move(v);
      break;
    case Signature:
      m.signature = std::move(v);
      break;
    default:
      break;
    }
  }
  // The last field must end exactly where the header said; one that runs into the padding or the
  // body is refused.
  if (!r.ok() || r.at() != fields_end)
    return std::nullopt;
  r.align(8);
  if (!r.ok() || whole.size() - r.at() != body_length)
    return std::nullopt;
  // Reading stops at the first type it cannot step over: "sus" yields one string, and the rest of
  // the body stays unread.
  for (char const t : m.signature) {
    if (!string_like(t))
      break;
    m.strings.push_back(r.value(t));
    if (!r.ok())
      return std::nullopt;
  }
  // An answer that names no call could not be matched to its question.
  if ((m.type == Type::Return || m.type == Type::Error) && m.reply_serial == 0)
    return std::nullopt;
  if (m.type == Type::Error && m.error_name.empty())
    return std::nullopt;
  return m;
}

}
