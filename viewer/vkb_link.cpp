#include "vkb_link.h"

#include <dlfcn.h>

#include <string>

#include "common/html_form_request.h"
#include "common/utf_text.h"
#include "module_check.h"

namespace {

template <typename Function>
Function Resolve(void* handle, const char* name) {
    return reinterpret_cast<Function>(dlsym(handle, name));
}

// The module name buffer of an InitializeRequest, in UTF-16 code units.
constexpr size_t kModuleNameUnits = 260;

}  // namespace

CVkbLink::CVkbLink() : CVkbLink(kLibraryFile, kLibrarySoname) {}

CVkbLink::CVkbLink(const char* libraryFile, const char* fallbackFile) {
    m_handle = dlopen(libraryFile, RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr && fallbackFile != nullptr)
        m_handle = dlopen(fallbackFile, RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) return;
    m_entries.initialize = Resolve<decltype(m_entries.initialize)>(m_handle, "vkbInitialize");
    m_entries.begin = Resolve<decltype(m_entries.begin)>(m_handle, "vkbBegin");
    m_entries.getFileVersion = Resolve<decltype(m_entries.getFileVersion)>(m_handle, "vkbGetFileVersion");
}

CVkbLink::CVkbLink(const VkbEntries& entries) : m_entries(entries) {}

CVkbLink::~CVkbLink() {
    // The handle is null when entries were passed in, so nothing is unloaded then.
    if (m_handle != nullptr) dlclose(m_handle);
    m_handle = nullptr;
}

int32_t CVkbLink::InitLibrary(std::string_view moduleName, bool testModule) {
    if (m_entries.initialize == nullptr) return -1;
    if (testModule) {
        const std::optional<uint32_t> expected = ExpectedModuleChecksum(moduleName);
        // A module with no expected checksum fails the test before the library is called.
        if (!expected) return -1;
        std::u16string name = vkbclient::Utf8ToUtf16(moduleName);
        const int32_t checksum = Begin(VKB_CMD_FILE_CHECKSUM, name.data());
        // The checksum arrives in a signed result; the cast restores values from 0x80000000 up.
        if (static_cast<uint32_t>(checksum) != *expected) return -1;
    }
    const std::u16string name = vkbclient::Utf8ToUtf16(moduleName);
    // Counted in UTF-16 units: 259 fit and 260 are refused, which keeps a terminating zero in the
    // buffer.
    if (name.size() >= kModuleNameUnits) return -1;
    char16_t buffer[kModuleNameUnits] = {};
    name.copy(buffer, name.size());
    const InitializeRequest request{buffer};
    return m_entries.initialize(&request);
}

int32_t CVkbLink::SetHtmlForm(bool japanese, uint32_t formId) {
    HtmlFormRequest request = vkbclient::MakeHtmlFormRequest(japanese, formId);
    return Begin(VKB_CMD_LOAD_HTML_TEMPLATE, &request);
}

int32_t CVkbLink::Begin(uint32_t command, void* request) {
    if (m_entries.begin == nullptr) return -1;
    return m_entries.begin(command, request);
}

int32_t CVkbLink::GetFileVersion(const char16_t* fileName, int32_t* major, int32_t* minor, int32_t* build,
                                 int32_t* revision) {
    if (m_entries.getFileVersion == nullptr) return -1;
    return m_entries.getFileVersion(fileName, major, minor, build, revision);
}
