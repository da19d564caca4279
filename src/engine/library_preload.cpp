#include "engine/library_preload.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstring>
#include <utility>

namespace qm::engine {

#if !defined(_WIN32)
namespace {

// A read-only view of a whole file, unmapped with it.
class MappedFile {
public:
    explicit MappedFile(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_size > 0) {
            void* at = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                data_ = static_cast<const unsigned char*>(at);
                size_ = static_cast<size_t>(info.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile()
    {
        if (data_)
            ::munmap(const_cast<unsigned char*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // `count` objects of `T` at `offset`, or null when they do not lie
    // wholly inside the file.
    template <typename T>
    const T* at(uint64_t offset, uint64_t count = 1) const
    {
        if (!data_ || offset > size_ || count > (size_ - offset) / sizeof(T) || offset % alignof(T) != 0)
            return nullptr;
        return reinterpret_cast<const T*>(data_ + offset);
    }
    size_t size() const { return size_; }

private:
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace
#endif

std::vector<std::string> neededLibraries(const std::string& path)
{
    std::vector<std::string> names;
#if !defined(_WIN32)
    const MappedFile file(path);
    const auto* header = file.at<ElfW(Ehdr)>(0);
    // This machine's kind of shared library only: what the loader would take.
    if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32)
        || header->e_type != ET_DYN || header->e_shentsize != sizeof(ElfW(Shdr)))
        return names;
    const auto* sections = file.at<ElfW(Shdr)>(header->e_shoff, header->e_shnum);
    if (!sections)
        return names;
    for (ElfW(Half) i = 0; i < header->e_shnum; ++i) {
        const ElfW(Shdr)& dynamic = sections[i];
        if (dynamic.sh_type != SHT_DYNAMIC || dynamic.sh_link >= header->e_shnum)
            continue;
        const ElfW(Shdr)& strings = sections[dynamic.sh_link];
        const auto* entries = file.at<ElfW(Dyn)>(dynamic.sh_offset, dynamic.sh_size / sizeof(ElfW(Dyn)));
        const char* text = file.at<char>(strings.sh_offset, strings.sh_size);
        if (!entries || !text)
            return names;
        for (uint64_t e = 0; e < dynamic.sh_size / sizeof(ElfW(Dyn)) && entries[e].d_tag != DT_NULL; ++e) {
            if (entries[e].d_tag != DT_NEEDED)
                continue;
            const uint64_t offset = entries[e].d_un.d_val;
            // A name ends inside the string table, or it is no name.
            const void* end = offset < strings.sh_size ? std::memchr(text + offset, '\0', strings.sh_size - offset)
                                                       : nullptr;
            if (!end)
                return {};
            names.emplace_back(text + offset);
        }
        break;
    }
#else
    (void)path;
#endif
    return names;
}

void LibraryPreload::start(const std::string& path)
{
#if !defined(_WIN32)
    if (std::exchange(started_, true))
        return;
    thread_ = std::thread([path] {
        for (const std::string& name : neededLibraries(path))
            // Kept loaded: the application library needs it for the life of
            // the process. One that cannot be loaded here is reported when
            // the application library is loaded.
            (void)::dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
    });
#else
    (void)path;
#endif
}

void LibraryPreload::finish()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace qm::engine
