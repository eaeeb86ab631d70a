// The journals' folder's access list. Wine keeps a registry key's list as given but a folder's only
// as its Unix mode bits, so the rules are shown on a key (the same code, another object type) and
// the folder itself where the system keeps what was set.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "automation/Text.h"
#include "platform/Platform.h"
#include "platform/win32/AccessList.h"
#include "platform/win32/LocalMemory.h"

using namespace fr;
using fr::platform::LocalMemory;

namespace {
constexpr DWORD kModify = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;
constexpr BYTE kInherited = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
const std::wstring kEveryone = L"S-1-1-0", kAuthenticated = L"S-1-5-11", kUsers = L"S-1-5-32-545",
                   kSystem = L"S-1-5-18", kAdmins = L"S-1-5-32-544";

struct Entry {
    std::wstring Sid;
    DWORD Mask;
    BYTE Flags;
    bool operator==(const Entry&) const = default;
};
struct List {
    bool Protected = false;
    std::vector<Entry> Entries;
    const Entry* of(const std::wstring& sid) const {
        for (const Entry& e : Entries)
            if (e.Sid == sid) return &e;
        return nullptr;
    }
};
void PrintTo(const Entry& e, std::ostream* os) { *os << utf16ToUtf8(std::u16string(e.Sid.begin(), e.Sid.end())) << " " << std::hex << e.Mask; }

std::u16string u(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

List readList(SE_OBJECT_TYPE type, const std::wstring& name) {
    PACL dacl = nullptr;
    LocalMemory sd;
    EXPECT_EQ(GetNamedSecurityInfoW(name.c_str(), type, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                    reinterpret_cast<PSECURITY_DESCRIPTOR*>(&sd.p)),
              ERROR_SUCCESS);
    List list;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (sd.p && GetSecurityDescriptorControl(sd.p, &control, &revision)) list.Protected = control & SE_DACL_PROTECTED;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace) || static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        LocalMemory text;
        ConvertSidToStringSidW(&allowed->SidStart, reinterpret_cast<wchar_t**>(&text.p));
        list.Entries.push_back({static_cast<wchar_t*>(text.p), allowed->Mask, allowed->Header.AceFlags});
    }
    return list;
}

// Sets exactly these entries, inherited by what the object holds, and nothing inherited from above.
void setList(SE_OBJECT_TYPE type, const std::wstring& name, const std::vector<std::pair<std::wstring, DWORD>>& grants) {
    std::vector<LocalMemory> sids(grants.size());
    std::vector<EXPLICIT_ACCESSW> entries(grants.size());
    for (size_t i = 0; i < grants.size(); ++i) {
        ASSERT_TRUE(ConvertStringSidToSidW(grants[i].first.c_str(), reinterpret_cast<PSID*>(&sids[i].p)));
        entries[i].grfAccessPermissions = grants[i].second;
        entries[i].grfAccessMode = SET_ACCESS;
        entries[i].grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
        entries[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entries[i].Trustee.ptstrName = static_cast<LPWSTR>(sids[i].p);
    }
    LocalMemory acl;
    ASSERT_EQ(SetEntriesInAclW(static_cast<ULONG>(entries.size()), entries.data(), nullptr, reinterpret_cast<PACL*>(&acl.p)),
              ERROR_SUCCESS);
    std::wstring path = name;
    ASSERT_EQ(SetNamedSecurityInfoW(path.data(), type, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, static_cast<PACL>(acl.p), nullptr),
              ERROR_SUCCESS);
}

// The local name of BUILTIN\Users ("Users", "Пользователи"): a group every Windows has.
std::u16string usersGroupName() {
    LocalMemory sid;
    ConvertStringSidToSidW(kUsers.c_str(), reinterpret_cast<PSID*>(&sid.p));
    wchar_t name[256], domain[256];
    DWORD n = 256, d = 256;
    SID_NAME_USE use;
    if (!LookupAccountSidW(nullptr, sid.p, name, &n, domain, &d, &use)) return u"Users";
    return u(name);
}

// The list the till's users get: protected, SYSTEM and Administrators full, the group modify.
void expectTillList(const List& list, const std::wstring& group) {
    EXPECT_EQ(list.of(kEveryone), nullptr);
    ASSERT_NE(list.of(group), nullptr);
    EXPECT_EQ(*list.of(group), (Entry{group, kModify, kInherited}));
    ASSERT_NE(list.of(kSystem), nullptr);
    EXPECT_EQ(list.of(kSystem)->Mask, static_cast<DWORD>(FILE_ALL_ACCESS));
    ASSERT_NE(list.of(kAdmins), nullptr);
    EXPECT_EQ(list.of(kAdmins)->Mask, static_cast<DWORD>(FILE_ALL_ACCESS));
    EXPECT_EQ(list.Entries.size(), 3u);
}

// A key of the test's own under HKEY_CURRENT_USER, removed with what it holds.
class KeyList : public ::testing::Test {
protected:
    const std::wstring Sub = L"Software\\fr_vornlex_test\\journals-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring Name = L"CURRENT_USER\\" + Sub;
    void SetUp() override {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\fr_vornlex_test"); }
    std::u16string open(const std::u16string& group) {
        return platform::openToTillUsers(SE_REGISTRY_KEY, u(Name), group);
    }
    List list() { return readList(SE_REGISTRY_KEY, Name); }
};
}  // namespace

TEST_F(KeyList, OpenToEveryoneBecomesTheTillUsersOnly) {
    // As the common folder hands it down: Everyone full control.
    setList(SE_REGISTRY_KEY, Name, {{kEveryone, GENERIC_ALL}, {kSystem, GENERIC_ALL}});
    EXPECT_EQ(open(u""), u"");
    expectTillList(list(), kAuthenticated);

    // Everyone's right to add a file is enough to lay a record.
    setList(SE_REGISTRY_KEY, Name, {{kEveryone, FILE_ADD_FILE}, {kUsers, kModify}});
    open(u"");
    expectTillList(list(), kAuthenticated);
}

TEST_F(KeyList, TheInstallersGroupInsteadOfAuthenticatedUsers) {
    setList(SE_REGISTRY_KEY, Name, {{kEveryone, GENERIC_ALL}});
    EXPECT_EQ(open(usersGroupName()), u"");
    expectTillList(list(), kUsers);
    EXPECT_EQ(list().of(kAuthenticated), nullptr);

    // A group named later narrows a list open to every authenticated user...
    setList(SE_REGISTRY_KEY, Name, {{kEveryone, GENERIC_ALL}});
    open(u"");
    expectTillList(list(), kAuthenticated);
    open(usersGroupName());
    expectTillList(list(), kUsers);
    // ...and one no longer named does not widen it again.
    open(u"");
    expectTillList(list(), kUsers);
}

TEST_F(KeyList, AGroupNotKnownHereIsSaidAndAuthenticatedUsersGetAccess) {
    setList(SE_REGISTRY_KEY, Name, {{kEveryone, GENERIC_ALL}});
    const std::u16string note = open(u"Кассиры-нет-такой-группы");
    EXPECT_NE(note.find(u"Кассиры-нет-такой-группы"), std::u16string::npos) << utf16ToUtf8(note);
    expectTillList(list(), kAuthenticated);
}

TEST_F(KeyList, AStricterListIsKeptAsItIs) {
    // An administrator's: no Everyone, the till's users read only, one group writes.
    setList(SE_REGISTRY_KEY, Name, {{kSystem, GENERIC_ALL}, {kUsers, GENERIC_READ}, {kAdmins, kModify}});
    const List before = list();
    for (const std::u16string group : {u"", u"Кассиры-нет-такой-группы"}) {
        EXPECT_EQ(open(group), u"");
        EXPECT_EQ(list().Entries, before.Entries);
    }
    // Everyone may read: nothing to write a record with, kept too.
    setList(SE_REGISTRY_KEY, Name, {{kEveryone, GENERIC_READ | GENERIC_EXECUTE}, {kUsers, kModify}});
    const List readable = list();
    open(u"");
    EXPECT_EQ(list().Entries, readable.Entries);
}

// The folder itself, where the system keeps a folder's list as set (Windows; not Wine 8, which
// maps it to the Unix mode bits and reads back an Everyone entry of its own).
TEST(JournalsFolder, OpenedToTheTillUsersAndStillWritable) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fr-journals-" + std::to_string(GetCurrentProcessId())) / "Journals";
    std::filesystem::create_directories(folder);
    const std::u16string name = folder.u16string();
    platform::grantEveryoneFullAccess(name);  // as the common folder hands it down
    EXPECT_EQ(platform::openJournalsFolder(name, u""), u"");
    // The driver keeps writing there: a register's folder and a journal in it.
    std::filesystem::create_directories(folder / "SN-1");
    platform::writeFileAtomically((folder / "SN-1" / "money-journal.json").u16string(), "{}");
    EXPECT_EQ(platform::readWholeFile((folder / "SN-1" / "money-journal.json").u16string()), std::string("{}"));
    const List list = readList(SE_FILE_OBJECT, folder.wstring());
    const bool kept = list.Protected || list.of(kAuthenticated);
    std::filesystem::remove_all(folder.parent_path());
    if (!kept) GTEST_SKIP() << "this system does not keep a folder's access list as set (Wine 8: Unix mode bits)";
    expectTillList(list, kAuthenticated);
}

// What the x64 package writes is read first, by both bitnesses; the x86 package's otherwise.
TEST(JournalsGroup, TheInstallersChoiceFromEitherView) {
    const wchar_t* key = L"Software\\Eqdr\\fr_vornlex";
    auto set = [&](REGSAM view, const wchar_t* group) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(k, L"JournalsGroup", 0, REG_SZ, reinterpret_cast<const BYTE*>(group),
                       static_cast<DWORD>((wcslen(group) + 1) * sizeof(wchar_t)));
        RegCloseKey(k);
    };
    auto drop = [&](REGSAM view) { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key, view, 0); };
    drop(KEY_WOW64_64KEY);
    drop(KEY_WOW64_32KEY);
    EXPECT_EQ(platform::journalsGroup(), u"");
    set(KEY_WOW64_32KEY, L"Кассиры x86");
    EXPECT_EQ(platform::journalsGroup(), u"Кассиры x86");
    set(KEY_WOW64_64KEY, L"Кассиры");
    EXPECT_EQ(platform::journalsGroup(), u"Кассиры");
    drop(KEY_WOW64_64KEY);
    drop(KEY_WOW64_32KEY);
}
