// Reads the built Vantorix.exe as Windows sees it: the PE header, what it
// imports, and each of its resources checked against the design.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it builds on.
#include <objbase.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/ResourceIds.h"
#include "tests/support/TestFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

// An activation context made from the manifest resource, as Windows makes
// one at start-up; released with the object.
class ManifestContext {
public:
    ManifestContext() {
        const std::wstring exe = testing_support::TestFile(L"Vantorix.exe");
        ACTCTXW request{};
        request.cbSize = sizeof request;
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = exe.c_str();
        request.lpResourceName = MAKEINTRESOURCEW(1);
        context_ = CreateActCtxW(&request);
    }
    ManifestContext(const ManifestContext&) = delete;
    ManifestContext& operator=(const ManifestContext&) = delete;
    ~ManifestContext() {
        if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
    }
    HANDLE get() const { return context_; }

    // What QueryActCtxW says of the whole context in `information`'s class.
    std::vector<std::uint8_t> Query(ACTIVATION_CONTEXT_INFO_CLASS information) const {
        SIZE_T needed = 0;
        QueryActCtxW(0, context_, nullptr, information, nullptr, 0, &needed);
        std::vector<std::uint8_t> buffer(needed);
        if (needed == 0 || !QueryActCtxW(0, context_, nullptr, information, buffer.data(), needed, nullptr))
            buffer.clear();
        return buffer;
    }

private:
    HANDLE context_ = INVALID_HANDLE_VALUE;
};

class Executable : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        image = ReadFile(testing_support::TestFile(L"Vantorix.exe"));
        // As data, by full path: nothing of it runs and no DLL is searched for.
        module = LoadLibraryExW(testing_support::TestFile(L"Vantorix.exe").c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    }
    static void TearDownTestSuite() { FreeLibrary(module); }

    static const IMAGE_NT_HEADERS32& Headers() {
        const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
        return *reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.data() + dos.e_lfanew);
    }

    // The one language a resource has, and its bytes.
    static std::map<WORD, Bytes> Resource(LPCWSTR type, LPCWSTR name) {
        std::map<WORD, Bytes> byLanguage;
        struct Context {
            LPCWSTR type, name;
            std::map<WORD, Bytes>* out;
        } context{type, name, &byLanguage};
        struct Visit {
            static BOOL CALLBACK Language(HMODULE m, LPCWSTR t, LPCWSTR n, WORD language, LONG_PTR parameter) {
                auto& c = *reinterpret_cast<Context*>(parameter);
                HRSRC found = FindResourceExW(m, t, n, language);
                const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(m, found)));
                (*c.out)[language] = Bytes(data, data + SizeofResource(m, found));
                return TRUE;
            }
        };
        EnumResourceLanguagesW(module, type, name, &Visit::Language, reinterpret_cast<LONG_PTR>(&context));
        return byLanguage;
    }

    // "DLL!function" for every function imported by name ("DLL!#n" by ordinal),
    // DLL names in capitals, sorted.
    static std::vector<std::string> Imports() {
        std::vector<std::string> imports;
        // By full path, its imports left unloaded: no DLL is searched for, so none can be planted.
        HMODULE mapped =
            LoadLibraryExW(testing_support::TestFile(L"Vantorix.exe").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
        if (!mapped) return imports;
        const auto* base = reinterpret_cast<const std::uint8_t*>(mapped);
        const auto& nt = *reinterpret_cast<const IMAGE_NT_HEADERS32*>(
            base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const auto& directory = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
             entry->Name; ++entry) {
            std::string dll = reinterpret_cast<const char*>(base + entry->Name);
            for (char& c : dll) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            const DWORD names = entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk;
            for (auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + names); thunk->u1.AddressOfData;
                 ++thunk) {
                if (IMAGE_SNAP_BY_ORDINAL32(thunk->u1.Ordinal))
                    imports.push_back(dll + "!#" + std::to_string(IMAGE_ORDINAL32(thunk->u1.Ordinal)));
                else
                    imports.push_back(
                        dll + "!" +
                        reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + thunk->u1.AddressOfData)->Name);
            }
        }
        FreeLibrary(mapped);
        std::sort(imports.begin(), imports.end());
        return imports;
    }

    // The encoded identities of the assemblies an activation context holds.
    static std::vector<std::wstring> AssemblyIdentities(HANDLE context) {
        std::vector<std::wstring> identities;
        SIZE_T needed = 0;
        QueryActCtxW(0, context, nullptr, ActivationContextDetailedInformation, nullptr, 0, &needed);
        std::vector<std::uint8_t> buffer(std::max<SIZE_T>(needed, sizeof(ACTIVATION_CONTEXT_DETAILED_INFORMATION)));
        if (!QueryActCtxW(0, context, nullptr, ActivationContextDetailedInformation, buffer.data(), buffer.size(),
                          nullptr))
            return identities;
        const DWORD count =
            reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(buffer.data())->ulAssemblyCount;
        for (DWORD index = 1; index <= count; ++index) {
            QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, nullptr, 0, &needed);
            buffer.assign(needed, 0);
            if (!QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, buffer.data(),
                              buffer.size(), nullptr))
                continue;
            const auto& assembly =
                *reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
            if (assembly.lpAssemblyEncodedAssemblyIdentity)
                identities.emplace_back(assembly.lpAssemblyEncodedAssemblyIdentity);
        }
        return identities;
    }

    static inline Bytes image;
    static inline HMODULE module = nullptr;
};

TEST_F(Executable, IsAHardenedPe32GuiProgramOfItsOwn) {
    ASSERT_GT(image.size(), 4096u);
    EXPECT_LE(image.size(), 300u * 1024) << "Vantorix.exe has outgrown 300 KiB (docs/benchmarks.md, its size)";
    const IMAGE_NT_HEADERS32& nt = Headers();
    EXPECT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    // Windows 7 SP1, the oldest Windows it runs on, and not the linker's NT 4.0, for which Windows
    // keeps old programs' window-frame metrics; Terminal Server aware, so no Terminal Server
    // compatibility shims (INI files and registry redirected per user) are applied.
    EXPECT_EQ(nt.OptionalHeader.MajorSubsystemVersion, 6);
    EXPECT_EQ(nt.OptionalHeader.MinorSubsystemVersion, 1);
    EXPECT_EQ(nt.OptionalHeader.MajorOperatingSystemVersion, 6);
    EXPECT_EQ(nt.OptionalHeader.MinorOperatingSystemVersion, 1);
    EXPECT_EQ(nt.FileHeader.TimeDateStamp, 0u) << "linked without a time stamp";
    const WORD flags = nt.OptionalHeader.DllCharacteristics;
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_NO_SEH);
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE);
    EXPECT_FALSE(nt.FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED) << "ASLR needs relocations";

    const auto* section = IMAGE_FIRST_SECTION(&nt);
    for (int i = 0; i < nt.FileHeader.NumberOfSections; ++i, ++section) {
        const std::string name(reinterpret_cast<const char*>(section->Name),
                               strnlen(reinterpret_cast<const char*>(section->Name), 8));
        EXPECT_FALSE((section->Characteristics & IMAGE_SCN_MEM_WRITE) &&
                     (section->Characteristics & IMAGE_SCN_MEM_EXECUTE))
            << "writable and executable section " << name;
    }
}

// Windows takes a DLL that is not a KnownDLL from the program's folder first
// (Dynamic-Link Library Search Order), where a download may stand beside it:
// the program imports KnownDLLs only and loads any other at run time, from the
// system folder. The list holds the names that both a 32-bit Windows 7 SP1
// and Windows 10 and 11 list under
// HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs; the list
// changes between versions (10 no longer has LPK, USP10, WININET, URLMON or
// IERTUTIL), and Microsoft documents the key, not its contents.
TEST_F(Executable, ImportsOnlyKnownDllsOfWindows7To11) {
    const std::set<std::string> knownDlls{"ADVAPI32.DLL", "CLBCATQ.DLL", "COMDLG32.DLL", "DIFXAPI.DLL",  "GDI32.DLL",
                                          "IMAGEHLP.DLL", "IMM32.DLL",   "KERNEL32.DLL", "MSCTF.DLL",    "MSVCRT.DLL",
                                          "NORMALIZ.DLL", "NSI.DLL",     "OLE32.DLL",    "OLEAUT32.DLL", "PSAPI.DLL",
                                          "RPCRT4.DLL",   "SECHOST.DLL", "SETUPAPI.DLL", "SHELL32.DLL",  "SHLWAPI.DLL",
                                          "USER32.DLL",   "WLDAP32.DLL", "WS2_32.DLL"};
    std::set<std::string> dlls;
    for (const std::string& import : Imports()) dlls.insert(import.substr(0, import.find('!')));
    ASSERT_TRUE(dlls.count("USER32.DLL")) << "the import list was not read";
    for (const std::string& name : dlls)
        EXPECT_TRUE(knownDlls.count(name))
            << "imports " << name << ", not a KnownDLL: a DLL of that name beside the program would load";
}

// Every function the program imports was checked against Windows 7 SP1 when
// it entered the list; a new one shows up here and in review.
TEST_F(Executable, ImportsExactlyTheListedFunctions) {
    const std::wstring imports = testing_support::TestFile(L"imports.txt");
    std::ifstream file{std::filesystem::path(imports)};
    ASSERT_TRUE(file) << "cannot read " << imports;
    std::vector<std::string> listed;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) listed.push_back(line);
    }
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << "keep " << imports << " sorted";

    const std::vector<std::string> imported = Imports();
    std::string difference;
    for (const std::string& name : imported)
        if (!std::binary_search(listed.begin(), listed.end(), name)) difference += "\n  + " + name + "  (new)";
    for (const std::string& name : listed)
        if (!std::binary_search(imported.begin(), imported.end(), name))
            difference += "\n  - " + name + "  (no longer imported)";
    EXPECT_TRUE(difference.empty()) << "Vantorix.exe's imports differ from " << imports << ":" << difference
                                    << "\nCheck each new function against Windows 7 SP1, then update the list.";
}

// The manifest resource as Windows reads it at start-up: an activation context
// that resolves the version 6 common controls and redirects comctl32.dll.
TEST_F(Executable, ManifestMakesAnActivationContextWithVersion6CommonControls) {
    const ManifestContext manifest;
    const HANDLE context = manifest.get();
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "CreateActCtx failed, error " << GetLastError();

    ULONG_PTR cookie = 0;
    ASSERT_TRUE(ActivateActCtx(context, &cookie));
    ACTCTX_SECTION_KEYED_DATA found{};
    found.cbSize = sizeof found;
    const bool redirected =
        FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll", &found);
    DeactivateActCtx(0, cookie);
    EXPECT_TRUE(redirected) << "the activation context does not redirect comctl32.dll";

    std::vector<std::wstring> identities = AssemblyIdentities(context);
    bool version6 = false;
    for (std::wstring& identity : identities) {
        for (wchar_t& c : identity) c = static_cast<wchar_t>(towlower(c));
        version6 |= identity.find(L"microsoft.windows.common-controls") != std::wstring::npos &&
                    identity.find(L"version=\"6.") != std::wstring::npos;
    }
    EXPECT_TRUE(version6) << "no version 6 common-controls assembly among " << identities.size();
}

TEST_F(Executable, HasExactlyTheDesignedResources) {
    ASSERT_NE(module, nullptr);
    std::set<std::uintptr_t> types;
    struct Visit {
        static BOOL CALLBACK Type(HMODULE, LPWSTR type, LONG_PTR parameter) {
            reinterpret_cast<std::set<std::uintptr_t>*>(parameter)->insert(
                IS_INTRESOURCE(type) ? reinterpret_cast<std::uintptr_t>(type) : 0);
            return TRUE;
        }
    };
    EnumResourceTypesW(module, &Visit::Type, reinterpret_cast<LONG_PTR>(&types));
    EXPECT_EQ(types, (std::set<std::uintptr_t>{2, 3, 14, 16, 24}));  // bitmap, icon, group, version, manifest

    const Bytes ico = ReadFile(testing_support::TestFile(L"Vantorix.ico"));
    const auto icon = Resource(RT_ICON, MAKEINTRESOURCEW(IDI_VANTORIX_IMAGE));
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon.begin()->first, 0) << "neutral";
    EXPECT_EQ(icon.begin()->second.size(), 7336u);
    EXPECT_EQ(icon.begin()->second, Bytes(ico.begin() + 22, ico.end()));

    const auto group = Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_VANTORIX));
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group.begin()->first, 0);
    const Bytes expectedGroup{0, 0, 1, 0, 1, 0, 48, 48, 0, 0, 1, 0, 24, 0, 0xA8, 0x1C, 0, 0, 0x31, 0x75};
    EXPECT_EQ(group.begin()->second, expectedGroup);

    const Bytes bmp = ReadFile(testing_support::TestFile(L"background.bmp"));
    const auto bitmap = Resource(RT_BITMAP, MAKEINTRESOURCEW(IDB_BACKGROUND));
    ASSERT_EQ(bitmap.size(), 1u);
    EXPECT_EQ(bitmap.begin()->second, Bytes(bmp.begin() + 14, bmp.end()));

    const auto manifest = Resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
    ASSERT_EQ(manifest.size(), 1u);
    EXPECT_EQ(manifest.begin()->first, 1033);
    const Bytes& text = manifest.begin()->second;
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(Bytes(text.begin(), text.begin() + 3), (Bytes{0xEF, 0xBB, 0xBF})) << "UTF-8 with a byte-order mark";
    const std::string xml(text.begin(), text.end());
    EXPECT_NE(xml.find(R"(manifestVersion="1.0")"), std::string::npos);
    EXPECT_NE(xml.find(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"), std::string::npos);
    EXPECT_NE(xml.find(R"(publicKeyToken="6595b64144ccf1df")"), std::string::npos);
    EXPECT_EQ(text, ReadFile(testing_support::TestFile(L"manifest.xml")));
}

// One node of a version block: key, value bytes, children in file order.
struct VersionNode {
    std::wstring key;
    Bytes value;
    WORD type = 0;
    std::vector<VersionNode> children;
};

VersionNode ParseVersion(const std::uint8_t* at) {
    const auto word = [&](size_t offset) { return *reinterpret_cast<const WORD*>(at + offset); };
    VersionNode node;
    const WORD length = word(0), valueLength = word(2);
    node.type = word(4);
    size_t offset = 6;
    for (; word(offset); offset += 2) node.key += static_cast<wchar_t>(word(offset));
    offset = (offset + 2 + 3) & ~size_t{3};
    const size_t valueBytes = node.type == 1 ? valueLength * 2 : valueLength;
    node.value.assign(at + offset, at + offset + valueBytes);
    offset = (offset + valueBytes + 3) & ~size_t{3};
    while (offset < length) {
        node.children.push_back(ParseVersion(at + offset));
        offset = (offset + *reinterpret_cast<const WORD*>(at + offset) + 3) & ~size_t{3};
    }
    return node;
}

std::wstring StringValue(const VersionNode& node) {
    std::wstring text(reinterpret_cast<const wchar_t*>(node.value.data()), node.value.size() / 2);
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

TEST_F(Executable, VersionBlockAsDesigned) {
    const auto version = Resource(RT_VERSION, MAKEINTRESOURCEW(1));
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(version.begin()->first, 2052) << "Chinese (PRC)";
    const VersionNode root = ParseVersion(version.begin()->second.data());
    EXPECT_EQ(root.key, L"VS_VERSION_INFO");
    ASSERT_EQ(root.value.size(), sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, root.value.data(), sizeof fixed);
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0x00000002u);
    EXPECT_EQ(fixed.dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed.dwProductVersionLS, 0x00000002u);
    EXPECT_EQ(fixed.dwFileFlagsMask, 0u);
    EXPECT_EQ(fixed.dwFileFlags, 0u);
    EXPECT_EQ(fixed.dwFileOS, 4u);
    EXPECT_EQ(fixed.dwFileType, 1u);
    EXPECT_EQ(fixed.dwFileSubtype, 0u);
    EXPECT_EQ(fixed.dwFileDateMS | fixed.dwFileDateLS, 0u);

    std::vector<std::pair<std::wstring, std::wstring>> strings;
    Bytes translation;
    for (const VersionNode& child : root.children) {
        if (child.key == L"StringFileInfo") {
            ASSERT_EQ(child.children.size(), 1u);
            EXPECT_EQ(child.children[0].key, L"080404B0");
            for (const VersionNode& entry : child.children[0].children)
                strings.emplace_back(entry.key, StringValue(entry));
        }
        if (child.key == L"VarFileInfo") translation = child.children.at(0).value;
    }
    const std::vector<std::pair<std::wstring, std::wstring>> expected{{L"ProductName", L"Vantorix"},
                                                                      {L"FileVersion", L"1.00.0002"},
                                                                      {L"ProductVersion", L"1.00.0002"},
                                                                      {L"InternalName", L"Vantorix"},
                                                                      {L"OriginalFilename", L"Vantorix.exe"}};
    EXPECT_EQ(strings, expected);
    EXPECT_EQ(translation, (Bytes{0x04, 0x08, 0xB0, 0x04}));
}

// A setting of the manifest as the side-by-side loader reads it, or "" where
// it has none.
std::wstring ManifestSetting(const wchar_t* settingsNamespace, const wchar_t* name) {
    const ManifestContext context;
    if (context.get() == INVALID_HANDLE_VALUE) return L"(no activation context)";
    wchar_t value[128] = {};
    SIZE_T written = 0;
    const bool found = QueryActCtxSettingsW(0, context.get(), settingsNamespace, name, value, 128, &written);
    return found ? value : L"";
}

TEST_F(Executable, ManifestAsksForPerMonitorAwarenessWithSystemAwarenessBefore) {
    // Windows 10 1607 and later read dpiAwareness, from the first mode they
    // know; older ones read dpiAware, where 8.1 takes "/pm" as per-monitor and
    // Vista to 8 take "true" as system-aware.
    EXPECT_EQ(ManifestSetting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(ManifestSetting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"true/pm");
}

// Without a requested level a 32-bit program runs with UAC's file and
// registry virtualisation and under installer detection.
TEST_F(Executable, ManifestAsksToRunAsInvokerWithoutUiAccess) {
    const ManifestContext context;
    ASSERT_NE(context.get(), INVALID_HANDLE_VALUE) << "CreateActCtx failed, error " << GetLastError();
    const auto buffer = context.Query(RunlevelInformationInActivationContext);
    ASSERT_GE(buffer.size(), sizeof(ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION));
    const auto& level = *reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION*>(buffer.data());
    EXPECT_EQ(level.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER) << "0: no level asked for";
    EXPECT_EQ(level.UiAccess, 0u);
}

// The supportedOS identifiers of an activation context's compatibility
// information. Windows 10 1903 added MaxVersionTested to each element (Wine
// too); earlier ones lack it. The size tells which.
std::set<std::wstring> SupportedOsIds(const std::vector<std::uint8_t>& buffer) {
    struct ElementWithMaxVersion {
        GUID Id;
        ACTCTX_COMPATIBILITY_ELEMENT_TYPE Type;
        ULONGLONG MaxVersionTested;
    };
    struct InformationWithMaxVersion {
        DWORD ElementCount;
        ElementWithMaxVersion Elements[1];
    };
    std::set<std::wstring> ids;
    if (buffer.size() < sizeof(DWORD)) return ids;
    DWORD count = 0;
    std::memcpy(&count, buffer.data(), sizeof count);
    const auto add = [&](const GUID& id, ACTCTX_COMPATIBILITY_ELEMENT_TYPE type) {
        wchar_t text[40] = {};
        if (type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS && StringFromGUID2(id, text, 40)) ids.insert(text);
    };
    const size_t newHeader = offsetof(InformationWithMaxVersion, Elements);
    if (buffer.size() == newHeader + count * sizeof(ElementWithMaxVersion)) {
        const auto* elements = reinterpret_cast<const ElementWithMaxVersion*>(buffer.data() + newHeader);
        for (DWORD k = 0; k < count; ++k) add(elements[k].Id, elements[k].Type);
    } else if (buffer.size() == sizeof(DWORD) + count * sizeof(COMPATIBILITY_CONTEXT_ELEMENT)) {
        const auto* elements = reinterpret_cast<const COMPATIBILITY_CONTEXT_ELEMENT*>(buffer.data() + sizeof(DWORD));
        for (DWORD k = 0; k < count; ++k) add(elements[k].Id, elements[k].Type);
    }
    return ids;
}

// Microsoft's identifiers of Windows 7, 8, 8.1 and 10 (11 shares 10's).
TEST_F(Executable, ManifestNamesEverySupportedWindows) {
    const ManifestContext context;
    ASSERT_NE(context.get(), INVALID_HANDLE_VALUE) << "CreateActCtx failed, error " << GetLastError();
    const std::set<std::wstring> expected{
        L"{35138B9A-5D96-4FBD-8E2D-A2440225F93A}",  // Windows 7
        L"{4A2F28E3-53B9-4441-BA9C-D69D4A4A6E38}",  // Windows 8
        L"{1F676C76-80E1-4239-95BB-83D0F6D0DA78}",  // Windows 8.1
        L"{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}",  // Windows 10 and 11
    };
    EXPECT_EQ(SupportedOsIds(context.Query(CompatibilityInformationInActivationContext)), expected);
}

// The functions imported by name, by DLL (upper case), from Imports()'s list.
std::map<std::string, std::set<std::string>> ImportedFunctions(const std::vector<std::string>& imports) {
    std::map<std::string, std::set<std::string>> byDll;
    for (const std::string& import : imports) {
        const size_t bang = import.find('!');
        if (import.compare(bang + 1, 1, "#") != 0) byDll[import.substr(0, bang)].insert(import.substr(bang + 1));
    }
    return byDll;
}

TEST_F(Executable, ImportsNoDpiFunctionThatWindows7Lacks) {
    // Windows 8.1's and 10's DPI functions are looked up at run time; an
    // import of one would keep the program from starting on Windows 7 SP1.
    const auto imports = ImportedFunctions(Imports());
    ASSERT_TRUE(imports.count("USER32.DLL"));
    EXPECT_TRUE(imports.at("USER32.DLL").count("CreateWindowExW")) << "the import list was not read";
    const std::set<std::string> newerThan7{"GetDpiForWindow",
                                           "GetDpiForSystem",
                                           "AdjustWindowRectExForDpi",
                                           "GetSystemMetricsForDpi",
                                           "SystemParametersInfoForDpi",
                                           "EnableNonClientDpiScaling",
                                           "SetProcessDpiAwarenessContext",
                                           "SetThreadDpiAwarenessContext",
                                           "GetThreadDpiAwarenessContext",
                                           "GetWindowDpiAwarenessContext",
                                           "GetAwarenessFromDpiAwarenessContext",
                                           "LogicalToPhysicalPointForPerMonitorDPI",
                                           "PhysicalToLogicalPointForPerMonitorDPI",
                                           "GetDpiForMonitor",
                                           "SetProcessDpiAwareness"};
    for (const auto& [dll, functions] : imports)
        for (const std::string& function : functions)
            EXPECT_FALSE(newerThan7.count(function)) << dll << " " << function << " is missing on Windows 7 SP1";
}

}  // namespace
