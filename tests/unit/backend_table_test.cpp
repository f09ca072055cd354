// The back-end table the public interface chooses from: one entry for each public back end, named
// as GLIFOZA_BACKEND names them, with what each can do; and glz_open going by it.
#include "platform/shared/backend_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "glifoza/glifoza.h"

namespace {

void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");
#else
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
#endif
}

TEST(BackendTable, HoldsEachPublicBackEndOnceUnderItsName) {
  struct Expected {
    const char* name;
    int backend;
  };
  constexpr Expected kExpected[] = {
      {"window", GLZ_BACKEND_WINDOW},
      {"terminal", GLZ_BACKEND_TERMINAL},
      {"headless", GLZ_BACKEND_HEADLESS},
  };
  std::set<std::string> names;
  std::set<int> backends;
  for (const BackendEntry& entry : BackendTable()) {
    ASSERT_NE(entry.name, nullptr);
    ASSERT_NE(entry.description, nullptr);
    ASSERT_NE(entry.unavailable, nullptr);
    ASSERT_NE(entry.available, nullptr);
    ASSERT_NE(entry.open, nullptr);
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    EXPECT_TRUE(backends.insert(entry.backend).second) << entry.name;
  }
  for (const Expected& e : kExpected) {
    bool found = false;
    for (const BackendEntry& entry : BackendTable())
      if (entry.backend == e.backend) {
        EXPECT_STREQ(entry.name, e.name);
        found = true;
      }
    EXPECT_TRUE(found) << e.name;
  }
}

TEST(BackendTable, SaysWhatEachCanDo) {
  for (const BackendEntry& entry : BackendTable()) {
    SCOPED_TRACE(entry.name);
    if (entry.backend == GLZ_BACKEND_HEADLESS) {
      // Nobody types on it, it shares nothing of the process, and it is chosen only by name.
      EXPECT_TRUE(entry.picture);
      EXPECT_FALSE(entry.keys);
      EXPECT_FALSE(entry.usesConsole);
      EXPECT_FALSE(entry.automatic);
      EXPECT_TRUE(entry.available());
    } else {
      EXPECT_TRUE(entry.keys);
      EXPECT_TRUE(entry.usesConsole);
      EXPECT_TRUE(entry.automatic);
      EXPECT_EQ(entry.picture, entry.backend == GLZ_BACKEND_WINDOW);
    }
  }
}

TEST(BackendTable, TheAutomaticChoiceEndsAtAnEntryThatIsAlwaysThere) {
  // The last automatic entry (the terminal or console) opens where nothing else can.
  const BackendEntry* last = nullptr;
  for (const BackendEntry& entry : BackendTable())
    if (entry.automatic) last = &entry;
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->available());
}

TEST(BackendTable, OpensHeadlessScreensOfTheirOwn) {
  OpenedBackend a, b;
  const BackendRequest request = {40, 10, false, false};
  ASSERT_TRUE(kHeadlessBackend.open(request, &a));
  ASSERT_TRUE(kHeadlessBackend.open(request, &b));
  EXPECT_NE(a.own, b.own);
  EXPECT_NE(a.services.console, b.services.console);
  ASSERT_NE(a.release, nullptr);
  a.release(a.own);
  b.release(b.own);
}

// GLIFOZA_BACKEND's words are the table's names: an unknown word is passed over, a known one
// chooses its entry.
TEST(BackendTable, TheUsersListGoesByTheNames) {
  struct Case {
    const char* list;
    int backend;
  };
  constexpr Case kCases[] = {
      {"headless", GLZ_BACKEND_HEADLESS},
      {"nonsense,headless", GLZ_BACKEND_HEADLESS},
      {"headless,terminal", GLZ_BACKEND_HEADLESS},
  };
  const char* before = std::getenv("GLIFOZA_BACKEND");
  const std::string saved = before ? before : "";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.list);
    SetVariable("GLIFOZA_BACKEND", c.list);
    glz_screen* screen = nullptr;
    ASSERT_EQ(glz_open(nullptr, &screen), GLZ_OK) << glz_last_error();
    glz_screen_info info = GLZ_SCREEN_INFO_INIT;
    ASSERT_EQ(glz_get_info(screen, &info), GLZ_OK);
    EXPECT_EQ(info.backend, c.backend);
    glz_close(screen);
  }
  SetVariable("GLIFOZA_BACKEND", before ? saved.c_str() : nullptr);
}

}  // namespace
