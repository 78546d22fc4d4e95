// DOS names to host paths: drives, folders, device names and the current folder, and host
// errors to DOS errors.
#include "platform/host/dos_names.hpp"

#include <gtest/gtest.h>
#include <cerrno>

#include <map>
#include <set>

#include "platform/host/dos_faults.hpp"

namespace platform {
namespace {

// A made-up host tree: every path listed exists; directories are the paths with children.
class Tree {
 public:
  explicit Tree(std::set<std::string> paths) : paths_(std::move(paths)) {}
  NameLookup lookup() {
    // Both callables capture this, so the Tree must outlive the lookup it hands out. The absence
    // question is left unset, which the NameCache tests use further down.
    return {[this](const std::string& p) { return paths_.count(p) > 0; },
            [this](const std::string& dir) -> std::optional<std::vector<std::string>> {
              // The closing slash keeps "/home/username" from counting as a child of "/home/user".
              // The root already ends in one, and adding another would give "//", which matches no
              // path.
              const std::string prefix = dir == "/" ? "/" : dir + "/";
              std::vector<std::string> names;
              // Keeps direct children only: for "/home", the path "/home/user" gives "user", while
              // "/home/user/quotes" has a further slash and is passed over.
              for (const auto& p : paths_)
                if (p.rfind(prefix, 0) == 0 && p.size() > prefix.size() &&
                    p.find('/', prefix.size()) == std::string::npos)
                  names.push_back(p.substr(prefix.size()));
              // An unknown folder gives nullopt, as opposed to an empty listing. The root can be
              // listed even in an empty tree, and a listed path without children gives an empty
              // list.
              if (names.empty() && dir != "/" && !paths_.count(dir)) return std::nullopt;
              return names;
            }};
  }

 private:
  std::set<std::string> paths_;
};

// One name and what it should resolve to from /home/user/quotes. The two paths are expected even
// when found is false, since a file about to be created needs them; parentFound then tells whether
// its folder exists.
struct Case {
  const char* name;
  const char* hostPath;
  const char* dosPath;
  bool found;
  bool parentFound;
};

TEST(DosNames, ResolvesAgainstTheHostTree) {
  // "readme" and "README" differ only in case, to test which one wins. "D" is there for names with
  // a trailing dot, and "Data" for a folder whose host spelling must replace the one asked for.
  Tree tree({"/home", "/home/user", "/home/user/quotes", "/home/user/quotes/DJNR.PRN",
             "/home/user/quotes/D", "/home/user/quotes/Data", "/home/user/quotes/Data/prices.csv",
             "/home/user/quotes/readme", "/home/user/quotes/README", "/home/user/other"});
  const Case cases[] = {
      {"djnr.prn", "/home/user/quotes/DJNR.PRN", "C:\\HOME\\USER\\QUOTES\\DJNR.PRN", true, true},
      {"D.", "/home/user/quotes/D", "C:\\HOME\\USER\\QUOTES\\D", true, true},
      {"d.", "/home/user/quotes/D", "C:\\HOME\\USER\\QUOTES\\D", true, true},
      // A name spelled as the host spells it wins over one that differs only in case.
      {"readme", "/home/user/quotes/readme", "C:\\HOME\\USER\\QUOTES\\README", true, true},
      {"ReadMe", "/home/user/quotes/README", "C:\\HOME\\USER\\QUOTES\\README", true, true},
      {"DATA\\PRICES.CSV", "/home/user/quotes/Data/prices.csv",
       "C:\\HOME\\USER\\QUOTES\\DATA\\PRICES.CSV", true, true},
      {"data/Prices.csv", "/home/user/quotes/Data/prices.csv",
       "C:\\HOME\\USER\\QUOTES\\DATA\\PRICES.CSV", true, true},
      {"C:\\HOME\\USER\\QUOTES\\D", "/home/user/quotes/D", "C:\\HOME\\USER\\QUOTES\\D", true, true},
      {"c:/home/user/quotes/./data/../d", "/home/user/quotes/D", "C:\\HOME\\USER\\QUOTES\\D", true,
       true},
      {"..\\OTHER", "/home/user/other", "C:\\HOME\\USER\\OTHER", true, true},
      {"C:..\\..\\..", "/", "C:\\", true, true},
      {"New.Csv", "/home/user/quotes/New.Csv", "C:\\HOME\\USER\\QUOTES\\NEW.CSV", false, true},
      {"e.", "/home/user/quotes/e", "C:\\HOME\\USER\\QUOTES\\E", false, true},
      {"data\\New.Csv", "/home/user/quotes/Data/New.Csv", "C:\\HOME\\USER\\QUOTES\\DATA\\NEW.CSV",
       false, true},
      {"Nodir\\x.txt", "/home/user/quotes/Nodir/x.txt", "C:\\HOME\\USER\\QUOTES\\NODIR\\X.TXT",
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ResolvedName r = resolveDosName(c.name, "/home/user/quotes", tree.lookup());
    EXPECT_EQ(r.error, kNoError);
    EXPECT_EQ(r.device, DeviceName::None);
    EXPECT_EQ(r.hostPath, c.hostPath);
    EXPECT_EQ(r.dosPath, c.dosPath);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.parentFound, c.parentFound);
  }
}

TEST(DosNames, OtherDrivesAndPathsAboveTheRootDoNotResolve) {
  Tree tree({"/quotes"});
  // The folder /quotes exists, yet "d:\quotes" must fail because of its drive. From /quotes one
  // ".." reaches the root, so the second of the three already goes above it; "\..\x" does so at
  // its first step.
  for (const char* name : {"A:FILE", "d:\\quotes", "\\..\\x", "..\\..\\..\\x"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(resolveDosName(name, "/quotes", tree.lookup()).error, kPathNotFound);
  }
}

TEST(DosNames, DeviceNamesInAnyDirectoryCaseAndExtension) {
  // The last component decides, without its extension: "NUL\FILE" names a file called FILE, and
  // "DJNR.PRN" has a device name only as its extension. The whole base name must match, so "NULL"
  // and "PRN2" are ordinary names.
  const std::pair<const char*, DeviceName> cases[] = {
      {"NUL", DeviceName::Nul},
      {"nul.txt", DeviceName::Nul},
      {"C:\\ANY\\Dir\\Nul", DeviceName::Nul},
      {"prn", DeviceName::Printer},
      {"LPT1.DAT", DeviceName::Printer},
      {"CON", DeviceName::Console},
      {"aux", DeviceName::Serial},
      {"COM1", DeviceName::Serial},
      {"NULL", DeviceName::None},
      {"PRN2", DeviceName::None},
      {"NUL\\FILE", DeviceName::None},
      {"DJNR.PRN", DeviceName::None},
  };
  for (const auto& [name, device] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(deviceOf(name), device);
  }
  // Neither /w nor x exists in this empty tree. A device still resolves, its DOS path loses folder
  // and extension, and lpt1 comes out as PRN.
  Tree tree({});
  EXPECT_EQ(resolveDosName("lpt1", "/w", tree.lookup()).dosPath, "C:\\PRN");
  EXPECT_EQ(resolveDosName("x\\nul.txt", "/w", tree.lookup()).dosPath, "C:\\NUL");
}

// A host that counts what it is asked: each path looked at, each folder listed.
struct CountingHost {
  // The value is the errno the host gives for that path.
  std::map<std::string, int> errors;  // paths not named here exist
  std::map<std::string, std::vector<std::string>> folders;
  // Counted before the answer is worked out, so failed looks and listings count too.
  std::map<std::string, int> looks, listings;
  // The callables read the maps through this at each call, so a test can change the host after the
  // cache is built. The CountingHost must outlive that cache.
  NameCache::Host host() {
    return {[this](const std::string& path) {
              ++looks[path];
              const auto e = errors.find(path);
              return e == errors.end() ? 0 : e->second;
            },
            [this](const std::string& dir) -> std::optional<std::vector<std::string>> {
              ++listings[dir];
              const auto f = folders.find(dir);
              if (f == folders.end()) return std::nullopt;
              return f->second;
            }};
  }
};

TEST(NameCache, EachPathAndFolderIsAskedOnceARun) {
  CountingHost counting;
  // "data.prn" is missing in that spelling, but the listing holds "DATA.PRN", so it has to be
  // found through the folder. "IN" matches nothing in the listing and is absent.
  counting.errors = {{"/w/IN", ENOENT}, {"/w/data.prn", ENOENT}};
  counting.folders = {{"/w", {".", "..", "DATA.PRN"}}};
  NameCache cache(counting.host());
  // The first round may ask the host; the two after it must be answered from the cache alone.
  for (int i = 0; i < 3; ++i) {
    const ResolvedName in = resolveDosName("IN", "/w", cache.lookup());
    EXPECT_TRUE(in.parentFound);
    EXPECT_FALSE(in.found);
    EXPECT_TRUE(in.absent);
    const ResolvedName data = resolveDosName("data.prn", "/w", cache.lookup());
    EXPECT_TRUE(data.found);
    EXPECT_EQ(data.hostPath, "/w/DATA.PRN");
  }
  // Comparing the whole map also rules out extra questions: "/w/DATA.PRN" is not in it, so a name
  // taken from the listing is not looked at again.
  EXPECT_EQ(counting.looks,
            (std::map<std::string, int>{{"/w", 1}, {"/w/IN", 1}, {"/w/data.prn", 1}}));
  EXPECT_EQ(counting.listings, (std::map<std::string, int>{{"/w", 1}}));
}

TEST(NameCache, TheProgramsNewEntryIsLookedForAgain) {
  CountingHost counting;
  counting.errors = {{"/w/new", ENOENT}, {"/w/NEW", ENOENT}};
  counting.folders = {{"/w", {}}};
  NameCache cache(counting.host());
  // Puts the missing path and the empty listing into the cache, so that the later lookups would go
  // wrong if either were kept.
  EXPECT_TRUE(resolveDosName("new", "/w", cache.lookup()).absent);
  // The program makes "new": the folder's listing and what was known of the path go.
  counting.errors.erase("/w/new");
  counting.folders["/w"] = {"new"};
  // Changing the host alone does not reach the cache; this call makes it drop its stale answers.
  cache.entryMade("/w/new");
  EXPECT_TRUE(resolveDosName("new", "/w", cache.lookup()).found);
  // "/w/NEW" still gives ENOENT, so this name can be found only through the fresh listing, under
  // the host's spelling "new".
  const ResolvedName other = resolveDosName("NEW", "/w", cache.lookup());
  EXPECT_TRUE(other.found);
  EXPECT_EQ(other.hostPath, "/w/new");
  // One listing before the entry was made and one after it; the lookup of "NEW" shares the second.
  EXPECT_EQ(counting.listings["/w"], 2);
}

TEST(NameCache, OnlyAPathTheHostSaysIsNotThereIsAbsent) {
  // A folder that can be listed but not searched: the name's entry may be there, unseen.
  CountingHost counting;
  // The three paths differ in what is known: "locked" gives an error other than ENOENT, "gone"
  // gives ENOENT in a folder that lists as empty, and "/x/f" gives ENOENT in a folder with no
  // listing. Absence needs both the ENOENT and the listing.
  counting.errors = {{"/w/locked", EACCES}, {"/w/gone", ENOENT}, {"/x/f", ENOENT}};
  counting.folders = {{"/w", {}}};
  NameCache cache(counting.host());
  const ResolvedName locked = resolveDosName("locked", "/w", cache.lookup());
  EXPECT_TRUE(locked.parentFound);
  EXPECT_FALSE(locked.absent);
  EXPECT_TRUE(resolveDosName("gone", "/w", cache.lookup()).absent);
  // A folder that cannot be listed says nothing of its entries.
  EXPECT_FALSE(resolveDosName("\\x\\f", "/w", cache.lookup()).absent);
  // A lookup without the absence question never calls a name absent.
  Tree tree({"/w"});
  EXPECT_FALSE(resolveDosName("gone", "/w", tree.lookup()).absent);
}

TEST(DosNames, CurrentDirectoryInDosForm) {
  // The result has no drive letter, so callers that want a full path put "C:" in front.
  EXPECT_EQ(dosDirectoryOf("/home/user/quotes"), "\\HOME\\USER\\QUOTES");
  EXPECT_EQ(dosDirectoryOf("/"), "\\");
}

TEST(DosFaults, ErrnoMapsToDosErrorsAndCriticalErrors) {
  struct Row {
    int err;
    HostCall call;
    DosError error;
    bool critical;
    std::uint8_t type;
    bool shortWrite;
  };
  // The same errno can map differently by call: EROFS is a plain error 5 on Open but critical on
  // Write and Create, and EIO is a different error for Read than for Write. ENOSPC on Write is
  // reported as a short write with error 0, while on Create it is error 5.
  const Row rows[] = {
      {ENOENT, HostCall::Open, 2, false, 0, false},
      {ENOTDIR, HostCall::Open, 3, false, 0, false},
      {ENAMETOOLONG, HostCall::Open, 3, false, 0, false},
      {EMFILE, HostCall::Open, 4, false, 0, false},
      {ENFILE, HostCall::Create, 4, false, 0, false},
      {EACCES, HostCall::Open, 5, false, 0, false},
      {EPERM, HostCall::Write, 5, false, 0, false},
      {EISDIR, HostCall::Open, 5, false, 0, false},
      {EROFS, HostCall::Open, 5, false, 0, false},
      {EROFS, HostCall::Write, kWriteProtected, true, 0, false},
      {EROFS, HostCall::Create, kWriteProtected, true, 0, false},
      {ENOMEDIUM, HostCall::Read, kDriveNotReady, true, 2, false},
      {ENXIO, HostCall::Open, kDriveNotReady, true, 2, false},
      {EIO, HostCall::Read, kCrcError, true, 4, false},
      {EIO, HostCall::Write, kGeneralFailure, true, 12, false},
      {ENOSPC, HostCall::Write, 0, false, 0, true},
      {ENOSPC, HostCall::Create, 5, false, 0, false},
  };
  for (const Row& r : rows) {
    // Several rows share an errno, so the trace needs the call as well to tell which row failed.
    SCOPED_TRACE(testing::Message() << "errno " << r.err << " call " << int(r.call));
    const DosFault f = faultOf(r.err, r.call);
    EXPECT_EQ(f.error, r.error);
    EXPECT_EQ(f.critical, r.critical);
    // The type is compared for critical errors alone; the 0 in the other rows is a filler and
    // promises nothing about the field.
    if (r.critical) {
      EXPECT_EQ(f.errorType, r.type);
    }
    EXPECT_EQ(f.shortWrite, r.shortWrite);
  }
}

}  // namespace
}  // namespace platform
