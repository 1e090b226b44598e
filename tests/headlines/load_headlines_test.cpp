// SPDX-License-Identifier: MIT
// LoadHeadlines against fixture files of every shape: whole and partial
// records, NULs, control bytes, and names that are not regular files. Every
// load goes into a real owner-drawn list box that already holds an item, so
// a row also shows that the list is emptied first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "shell/tavrine.h"
#include "tests/support/headless_session.h"
#include "tests/support/host/list_host.h"

namespace {

using tav::testing::HeadlessSession;
using tav::testing::ListHost;

// The list as the headlines dialog holds it.
constexpr tav::testing::ListKind headlines_list { LS_OWNERDRAW, IDL_HEADLINES };

constexpr std::size_t record_length = 77;

MRESULT host_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Record n of a file: 77 bytes, none of them NUL, each record different.
std::string record(int n)
{
  char head[16];
  std::snprintf(head, sizeof head, "Headline %03d ", n);
  std::string r(head);
  while (r.size() < record_length - 2)
    r += static_cast<char>('a' + (n + static_cast<int>(r.size())) % 26);
  return r + "\r\n";
}

std::string records(int first, int count)
{
  std::string all;
  for (int i = first; i < first + count; ++i)
    all += record(i);
  return all;
}

// The items that records first .. first + count - 1 make, top first.
std::vector<std::string> items_of(int first, int count)
{
  std::vector<std::string> items;
  for (int i = first + count; i-- > first;)
    items.push_back(record(i));
  return items;
}

std::string with_byte(std::string r, std::size_t at, char byte)
{
  r[at] = byte;
  return r;
}

// Runs the load on a thread of its own so that a load that blocks fails the
// test instead of hanging it. A load blocked on a FIFO is released by
// opening the FIFO's other end.
SHORT load_with_deadline(HWND host, bool& blocked)
{
  std::packaged_task<SHORT()> task([host] { return LoadHeadlines(host); });
  auto result = task.get_future();
  std::thread loader(std::move(task));
  blocked = result.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
  if (blocked) {
    int const fd = open("items.txt", O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
      close(fd);
  }
  loader.join();
  return result.get();
}

struct LoadCase {
  const char* name;
  std::function<void(HeadlessSession&)> make_file;
  SHORT result;
  std::vector<std::string> items; // top first
};

std::vector<LoadCase> load_cases()
{
  std::string const r0 = record(0);
  std::string const r1 = record(1);
  std::string const r2 = record(2);
  auto write = [](std::string bytes) { return [bytes](HeadlessSession& s) { s.write_items(bytes); }; };
  auto link_to = [](std::string target) {
    return [target](HeadlessSession& s) { std::filesystem::create_symlink(target, s.directory() / "items.txt"); };
  };
  std::string const control = with_byte(with_byte(with_byte(r1, 10, '\r'), 11, '\n'), 12, '\x1A');

  return {
    { "empty file", write(""), 0, {} },
    { "76 bytes: no whole record", write(r0.substr(0, 76)), 0, {} },
    { "one record of 77 bytes", write(r0), 0, { r0 } },
    { "three records, last one first", write(records(0, 3)), 0, { r2, r1, r0 } },
    { "three records and 1 byte", write(records(0, 3) + "x"), 0, { r2, r1, r0 } },
    { "three records and 76 bytes", write(records(0, 3) + r0.substr(0, 76)), 0, { r2, r1, r0 } },
    // The file is read in blocks of 851 records.
    { "851 records: one whole block", write(records(0, 851)), 0, items_of(0, 851) },
    { "852 records: a block and one", write(records(0, 852)), 0, items_of(0, 852) },
    { "1,702 records and 76 bytes", write(records(0, 1702) + r0.substr(0, 76)), 0, items_of(0, 1702) },
    { "NUL at byte 0", write(r0 + with_byte(r1, 0, '\0')), 0, { "", r0 } },
    { "NUL at byte 20", write(with_byte(r0, 20, '\0') + r1), 0, { r1, r0.substr(0, 20) } },
    { "NUL at byte 76", write(with_byte(r0, 76, '\0')), 0, { r0.substr(0, 76) } },
    { "CR, LF and 0x1A inside a record", write(r0 + control + r2), 0, { r2, control, r0 } },
    { "0x1A opening a record", write(r0 + with_byte(r1, 0, '\x1A')), 0, { with_byte(r1, 0, '\x1A'), r0 } },
    { "missing file", [](HeadlessSession&) {}, 1, {} },
    { "directory named items.txt",
        [](HeadlessSession& s) { std::filesystem::create_directory(s.directory() / "items.txt"); }, 1, {} },
    { "FIFO with no writer",
        [](HeadlessSession& s) { ASSERT_EQ(mkfifo((s.directory() / "items.txt").c_str(), 0600), 0); }, 1, {} },
    { "symlink to /dev/zero", link_to("/dev/zero"), 1, {} },
    { "symlink to /dev/full", link_to("/dev/full"), 1, {} },
    { "symlink to /dev/null: an empty list", link_to("/dev/null"), 0, {} },
    { "dangling symlink", link_to("no-such-file"), 1, {} },
    { "symlink to a regular file",
        [](HeadlessSession& s) {
          {
            std::FILE* f = std::fopen((s.directory() / "headlines.dat").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::string const bytes = records(0, 2);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
          }
          std::filesystem::create_symlink("headlines.dat", s.directory() / "items.txt");
        },
        0, { r1, r0 } },
  };
}

TEST(LoadHeadlines, LoadsEveryFixtureTwiceWithOneItemPerRecord)
{
  for (auto const& c : load_cases()) {
    SCOPED_TRACE(c.name);
    HeadlessSession session;
    HAB const hab = session.start();
    ListHost const host(hab, host_proc, 0, {}, headlines_list);
    ASSERT_NE(host.list(), NULLHANDLE);
    c.make_file(session);
    host.insert(LIT_END, "left from before");

    // The second load into the same list must give the same items, not
    // twice as many.
    for (int load = 1; load <= 2; ++load) {
      SCOPED_TRACE("load " + std::to_string(load));
      bool blocked = false;
      SHORT const result = load_with_deadline(host.parent(), blocked);
      EXPECT_FALSE(blocked) << "the load blocked";
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(host.items(), c.items);
    }
  }
}

TEST(LoadHeadlines, ListHoldsAtMostItsCapAndRefusesTheNextInsertion)
{
  HeadlessSession session;
  HAB const hab = session.start();
  ListHost const host(hab, host_proc, 0, {}, headlines_list);
  for (int i = 0; i < LIST_MAX_ITEMS; ++i) {
    auto const at = static_cast<SHORT>(SHORT1FROMMR(host.insert(0, "item")));
    ASSERT_EQ(at, 0) << "insertion " << i;
  }
  EXPECT_EQ(host.count(), LIST_MAX_ITEMS);
  EXPECT_LT(static_cast<SHORT>(SHORT1FROMMR(host.insert(0, "one too many"))), 0);
  EXPECT_LT(static_cast<SHORT>(SHORT1FROMMR(host.insert(LIT_END, "one too many"))), 0);
  EXPECT_EQ(host.count(), LIST_MAX_ITEMS);
  EXPECT_EQ(host.item(0), "item");
  EXPECT_EQ(host.item(LIST_MAX_ITEMS - 1), "item");
}

TEST(LoadHeadlines, FileLongerThanTheListLoadsTheFirstRecordsUpToTheCap)
{
  HeadlessSession session;
  HAB const hab = session.start();
  ListHost const host(hab, host_proc, 0, {}, headlines_list);
  session.write_items(records(0, 40000));

  // A load that went on after the list refused a record would never end;
  // the deadline only tells a hang from a load.
  bool blocked = false;
  SHORT const result = load_with_deadline(host.parent(), blocked);
  if (blocked) {
    std::fputs("LoadHeadlines did not end on a file of 40,000 records\n", stderr);
    std::abort();
  }
  EXPECT_EQ(result, 0);
  ASSERT_EQ(host.count(), LIST_MAX_ITEMS);
  EXPECT_EQ(host.item(0), record(LIST_MAX_ITEMS - 1));
  EXPECT_EQ(host.item(LIST_MAX_ITEMS - 1), record(0));
}

}
